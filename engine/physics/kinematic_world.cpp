#include "kinematic_world.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstddef>

namespace sf::physics::detail {

namespace {

// Thousands of bodies, each in its own heap block with its shape, broad-phase proxy and tree leaf
// elsewhere: the loops below wait on memory, not on arithmetic. Fetching a few bodies ahead
// overlaps the waits (no effect on results).
constexpr int kAhead = 8;

void prefetchObject(const btCollisionObject* o) {
    const char* p = reinterpret_cast<const char*>(o);
    for (std::size_t off = 0; off < sizeof(btCollisionObject); off += 64)
        __builtin_prefetch(p + off);
}

void prefetchProxy(const btCollisionObject* o) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    __builtin_prefetch(o->getCollisionShape());
    if (!proxy)
        return;
    __builtin_prefetch(proxy);
    __builtin_prefetch(reinterpret_cast<const char*>(proxy) + 64);
    if (proxy->leaf)
        __builtin_prefetch(proxy->leaf);
}

} // namespace

void KinematicWorld::updateAabbs() {
    if (!skipResting_) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // The library's loop (same order, same condition), minus kinematic bodies not placed since.
    const int n = m_collisionObjects.size();
    for (int i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n)
            prefetchObject(m_collisionObjects[i + 2 * kAhead]);
        if (i + kAhead < n)
            prefetchProxy(m_collisionObjects[i + kAhead]);
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive())
            continue;
        const int marks = o->getUserIndex2();
        if (o->isKinematicObject() && !(marks & kBoundsStale) && split_->keepMoving(o->getBroadphaseHandle()))
            continue;
        o->setUserIndex2(marks & ~kBoundsStale);
        updateSingleAabb(o);
    }
}

void KinematicWorld::saveKinematicState(btScalar timeStep) {
    if (!skipResting_) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    // The library visits every collision object (a body's kind may change while in the world);
    // only kinematic bodies with a save due are visited here.
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* p = reinterpret_cast<const char*>(m_nonStaticRigidBodies[i + kAhead]);
            for (std::size_t off = 0; off < sizeof(btRigidBody); off += 64)
                __builtin_prefetch(p + off);
        }
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isKinematicObject() || body->getActivationState() == ISLAND_SLEEPING)
            continue;
        const int marks = body->getUserIndex2();
        const int due = (marks & kSavesMask) >> kSavesShift;
        if (due == 0)
            continue;
        body->saveKinematicState(timeStep);
        body->setUserIndex2((marks & ~kSavesMask) | ((due - 1) << kSavesShift));
    }
}

namespace {

// The island a joint belongs to: its first body's, or its second's when the first is static or
// kinematic (the library's rule, also used to sort the joints).
int islandOf(const btTypedConstraint* c) {
    const int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

struct ByIsland {
    bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const {
        return islandOf(l) < islandOf(r);
    }
};

} // namespace

void KinematicWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (!jointCursor_) {
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
        return;
    }
    // The library's steps: joints sorted by island (its own sort, so equal islands keep the
    // library's order), the solver told the sizes, islands handed over, the last batch solved.
    const int n = m_constraints.size();
    m_sortedConstraints.resize(n);
    for (int i = 0; i < n; ++i)
        m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    islands_.info = &solverInfo;
    islands_.solver = m_constraintSolver;
    islands_.dispatcher = getDispatcher();
    islands_.debugDrawer = getDebugDrawer();
    islands_.sorted = n ? &m_sortedConstraints[0] : nullptr;
    islands_.count = n;
    islands_.cursor = 0;
    islands_.lastIsland = -1;
    islands_.bodies.resize(0);
    islands_.manifolds.resize(0);
    islands_.joints.resize(0);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
    islands_.flush();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void KinematicWorld::IslandSolver::processIsland(btCollisionObject** islandBodies, int numBodies,
                                                 btPersistentManifold** islandManifolds, int numManifolds,
                                                 int islandId) {
    if (islandId < 0) {
        // Islands not split: everything in one group.
        solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, sorted, count, *info,
                           debugDrawer, dispatcher);
        return;
    }
    // Islands arrive in increasing id; should one ever come out of order, search from the start.
    if (islandId < lastIsland)
        cursor = 0;
    lastIsland = islandId;
    while (cursor < count && islandOf(sorted[cursor]) < islandId)
        ++cursor;
    btTypedConstraint** first = nullptr;
    int own = 0;
    if (cursor < count && islandOf(sorted[cursor]) == islandId) {
        first = &sorted[cursor];
        while (cursor + own < count && islandOf(sorted[cursor + own]) == islandId)
            ++own;
    }
    if (info->m_minimumSolverBatchSize <= 1) {
        solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, first, own, *info,
                           debugDrawer, dispatcher);
        return;
    }
    for (int i = 0; i < numBodies; ++i)
        bodies.push_back(islandBodies[i]);
    for (int i = 0; i < numManifolds; ++i)
        manifolds.push_back(islandManifolds[i]);
    for (int i = 0; i < own; ++i)
        joints.push_back(first[i]);
    if (joints.size() + manifolds.size() > info->m_minimumSolverBatchSize)
        flush();
}

void KinematicWorld::IslandSolver::flush() {
    solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                       manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(),
                       joints.size() ? &joints[0] : nullptr, joints.size(), *info, debugDrawer, dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
    joints.resize(0);
}

} // namespace sf::physics::detail
