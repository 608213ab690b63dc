#pragma once
// NavSystem: the navigation of a world. Register it once: world.addSystem<NavSystem>().
//
// When a scene has loaded it bakes the navigation mesh, with the scene's NavMeshSettings, from
//  - the live NavSurface (walkable box) and NavObstacle (solid box) components, and
//  - unless NavMeshSettings::bakeColliders is off, the scene's static physics colliders: live,
//    not triggers, on objects without a RigidBody and not part of an object with a NavAgent (a
//    soldier's own collider), and not on an object that has a NavSurface or NavObstacle (the
//    description wins). Boxes are baked as boxes (their tops walkable, their insides solid),
//    spheres and capsules as their bounding boxes, meshes as their triangles, an endless plane as
//    a square of NavMeshSettings::planeSize.
// It then makes a crowd sized by NavMeshSettings::maxAgents. In every fixed step, after physics,
// it steps the crowd and writes each live NavAgent's position and facing to its object. A scene
// with the same geometry as the last bake (a retried level) reuses that mesh.
#include <sf/core/system.hpp>
#include <sf/nav/nav_crowd.hpp>
#include <sf/nav/nav_mesh.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sf {
class Transform;
} // namespace sf

namespace sf::nav {

class NavAgent;

class NavSystem final : public System {
  public:
    int order() const override { return SystemOrder::Navigation; }
    void onSceneLoaded(const std::string& name) override;
    void onSceneUnloaded(const std::string& name) override;
    void onFixedStep() override;

    /// Bakes again from the current scene's components (a scene built in code, or changed
    /// obstacles) and puts every live agent into a new crowd where its object stands.
    const NavBakeResult& rebuild();
    /// The result of the last bake (status NoWalkableSurface with no NavSurface in the scene).
    const NavBakeResult& lastBake() const { return bake_; }
    /// The baked mesh, null before a successful bake.
    const NavMesh* mesh() const { return mesh_.get(); }
    /// The crowd, null before a successful bake.
    NavCrowd* crowd() { return crowd_.get(); }
    const NavCrowd* crowd() const { return crowd_.get(); }
    /// Live agents listed (on or off the mesh).
    std::size_t liveAgentCount() const { return agents_.size(); }
    /// Bakes done so far (cache hits are not counted).
    int bakeCount() const { return bakes_; }

  private:
    friend class NavAgent;
    void attach(NavAgent& agent);
    void detach(NavAgent& agent);
    void forget(NavAgent& agent);
    bool inCrowd(const NavAgent& agent) const;
    void addToCrowd(NavAgent& agent);
    void syncParams(NavAgent& agent);
    void dropCrowd();

    std::shared_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::uint64_t epoch_ = 1;       // bumped with every crowd; agents' ids carry the epoch
    std::vector<NavAgent*> agents_; // live agents in the order they came alive

    // One fixed step's copy of what the write-back after the crowd's step needs, gathered by the
    // pass before it (nothing runs between the two), so that the write-back never visits the agents.
    struct StepAgent {
        NavAgent* agent;
        Transform* transform;
        float baseOffset;
        float writtenYaw;
        bool updatePosition;
        bool updateRotation;
    };
    std::vector<StepAgent> stepAgents_;
    std::vector<NavAgentId> stepIds_;
    std::vector<NavAgentPose> stepPoses_;
    NavBakeResult bake_;
    std::uint64_t cachedHash_ = 0;
    NavBakeConfig cachedConfig_;
    int bakes_ = 0;
};

} // namespace sf::nav
