#pragma once
// The dynamics world of a PhysicsWorld: the library's discrete world, except that kinematic bodies
// left where they are cost nothing per step.
//
// Each step the library recomputes the bounds of every awake body and the speed of every
// kinematic body (from its last two poses). Kinematic bodies never sleep, so thousands of soldiers
// standing still (fighting) were visited every step for results that could not change. Here every
// body carries two marks (in the collision object's second user index, see markPlaced):
// - bounds stale: placed since its broad-phase bounds were last computed. A kinematic body whose
//   bounds are not stale keeps them: they are a function of its pose, which did not change. It
//   stays in the broad phase's moving set (SplitBroadphase::keepMoving), as it does when the
//   library updates it every step, so the broad phase, its pairs and their order stay the same.
// - kinematic saves due (0..2): the library's kinematic save derives the speed from the pose at
//   the previous save to the current one and then makes them equal. The first save after a move
//   gives the move's speed, the second the speed of no move; any later save repeats the second
//   bit for bit, so it is skipped. A body moved once and then left alone therefore gets exactly
//   the library's results: zero speed from the step after its move on.
// Dynamic and static bodies are handled exactly as by the library.
#include "split_broadphase.hpp"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace sf::physics::detail {

class KinematicWorld final : public btDiscreteDynamicsWorld {
  public:
    KinematicWorld(btDispatcher* dispatcher, SplitBroadphase* broadphase, btConstraintSolver* solver,
                   btCollisionConfiguration* config, bool skipResting, bool jointCursor)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), split_(broadphase),
          skipResting_(skipResting), jointCursor_(jointCursor) {}

    /// Marks a body as placed: its bounds and (if kinematic) its speed are brought up to date by the
    /// next step. Call on every change of pose, shape, kind or world membership.
    static void markPlaced(btCollisionObject& o) { o.setUserIndex2(kBoundsStale | (2 << kSavesShift)); }

    /// Updates one body's bounds now (a ray cast needs them before the step).
    void updateBounds(btCollisionObject& o) {
        o.setUserIndex2(o.getUserIndex2() & ~kBoundsStale);
        updateSingleAabb(&o);
    }

    void updateAabbs() override;

  protected:
    void saveKinematicState(btScalar timeStep) override;
    /// The library's solve, with each island's joints found by a cursor
    /// (ReferencePathSwitches::islandJointCursor).
    void solveConstraints(btContactSolverInfo& solverInfo) override;

  private:
    static constexpr int kBoundsStale = 1;
    static constexpr int kSavesShift = 1;
    static constexpr int kSavesMask = 3 << kSavesShift;

    // Hands the islands to the solver exactly as the library's island callback does (same
    // bodies, contacts and joints, the same batching into groups of at least
    // m_minimumSolverBatchSize), but finds an island's joints by moving a cursor along the
    // joints sorted by island, since islands arrive in increasing id. The library scans every
    // joint for every island: each arrow in flight is an island of its own, so a few hundred
    // arrows among a hundred falling bodies (a thousand joints) cost a few hundred thousand
    // checks per step.
    struct IslandSolver final : btSimulationIslandManager::IslandCallback {
        btContactSolverInfo* info = nullptr;
        btConstraintSolver* solver = nullptr;
        btDispatcher* dispatcher = nullptr;
        btIDebugDraw* debugDrawer = nullptr;
        btTypedConstraint** sorted = nullptr;
        int count = 0;
        int cursor = 0;
        int lastIsland = -1;
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> joints;

        void processIsland(btCollisionObject** islandBodies, int numBodies,
                           btPersistentManifold** islandManifolds, int numManifolds, int islandId) override;
        void flush();
    };

    SplitBroadphase* split_;
    bool skipResting_;
    bool jointCursor_;
    IslandSolver islands_;
};

} // namespace sf::physics::detail
