#pragma once
// NavMeshSettings: the scene's navigation settings, on any one object of the scene (the first
// live one counts). Without it the NavSystem uses these defaults.
#include <sf/core/component.hpp>
#include <sf/core/reflect.hpp>
#include <sf/math.hpp>
#include <sf/nav/nav_crowd.hpp>
#include <sf/nav/nav_mesh.hpp>

namespace sf::nav {

SF_ENUM(NavAvoidance, None, Separation, Low, Medium, High)

class NavMeshSettings final : public Component {
  public:
    // The bake (see NavBakeConfig).
    float cellSize = 0.3f;      ///< m, horizontal voxel size; > 0
    float cellHeight = 0.2f;    ///< m, vertical voxel size; > 0
    float agentRadius = 0.5f;   ///< m, the mesh keeps this far from walls and obstacles
    float agentHeight = 2.0f;   ///< m, headroom agents need
    float agentMaxClimb = 0.4f; ///< m, highest step agents walk up
    float maxSlope = 45.0f;     ///< degrees, steepest walkable ground, [0, 90)
    /// Bake the scene's static physics colliders too (see NavSystem); NavSurface and NavObstacle
    /// are always baked.
    bool bakeColliders = true;
    float planeSize = 400.0f; ///< m, side of the square baked for an endless PlaneCollider

    // The crowd (see NavCrowdConfig).
    /// Most agents the scene holds at once, on or off: every soldier that may be placed or
    /// spawned. 1..16383; memory (about 3 KB each) is taken when the scene loads.
    int maxAgents = 4096;
    float maxAgentRadius = 0.6f; ///< m, the largest NavAgent::radius of the scene
    /// Agents placed farther than this box from the mesh stand still (one log line each). Half sizes, m.
    Vec3 placementSearch{2.0f, 4.0f, 2.0f};
    NavAvoidance avoidance = NavAvoidance::Medium;
    /// Above this many agents on the mesh the crowd steps with coarser sampling and in turns
    /// (see NavCrowdConfig::coarseSamplingThreshold), every this many fixed steps: the smaller of 2
    /// and separationOnlyStepInterval.
    int coarseSamplingThreshold = 1000;
    /// Above this many agents on the mesh the crowd switches to separation-only steering.
    int separationOnlyThreshold = 2000;
    /// In such a separation-only crowd each agent is stepped by the crowd every this many fixed steps, 1..4
    /// (a share of them each step; see NavCrowdConfig::separationOnlyStepInterval). 1: every step.
    int separationOnlyStepInterval = 2;

    NavBakeConfig bakeConfig() const;
    NavCrowdConfig crowdConfig() const;
};

} // namespace sf::nav
