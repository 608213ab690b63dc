/*
 * Turns the scene's navigation settings into the bake and crowd configurations that
 * NavSystem::rebuild() uses. Bake values pass through unchanged, while most crowd values are
 * forced into range. Both are read during a rebuild, so a field edited later has no effect until
 * the next one.
 */
#include <sf/nav/scene/nav_mesh_settings.hpp>

#include <sf/core/world.hpp>

#include <algorithm>

namespace sf::nav {

SF_COMPONENT(
    NavMeshSettings, "The scene's navigation-mesh bake and crowd settings",
    SF_FIELD(cellSize, "m, horizontal voxel size of the bake, > 0"),
    SF_FIELD(cellHeight, "m, vertical voxel size of the bake, > 0"),
    SF_FIELD(agentRadius, "m, how far the mesh keeps from walls and obstacles"),
    SF_FIELD(agentHeight, "m, headroom agents need"),
    SF_FIELD(agentMaxClimb, "m, highest step agents walk up"),
    SF_FIELD(maxSlope, "degrees, steepest walkable ground, [0, 90)"),
    SF_FIELD(bakeColliders, "bake the scene's static physics colliders as well"),
    SF_FIELD(planeSize, "m, side of the square baked for an endless plane collider"),
    SF_FIELD(maxAgents, "most agents of the scene at once, on or off, 1..16383"),
    SF_FIELD(maxAgentRadius, "m, the largest agent radius of the scene"),
    SF_FIELD(placementSearch, "half sizes (m) of the box searched to put an agent on the mesh"),
    SF_FIELD(avoidance, "how agents avoid each other: None, Separation, Low, Medium, High"),
    SF_FIELD(coarseSamplingThreshold,
             "above this many agents on the mesh, coarser sampling and stepping in turns"),
    SF_FIELD(separationOnlyThreshold, "above this many agents on the mesh, separation-only steering"),
    SF_FIELD(separationOnlyStepInterval,
             "in such a separation-only crowd each agent is stepped every this many fixed steps, 1..4"));

// rebuild() compares this result with the one behind the cached mesh, so a change to a value
// copied here forces a new bake. bakeColliders and planeSize act through the collected geometry
// instead.
NavBakeConfig NavMeshSettings::bakeConfig() const {
    NavBakeConfig c;
    c.cellSize = cellSize;
    c.cellHeight = cellHeight;
    c.agentRadius = agentRadius;
    c.agentHeight = agentHeight;
    c.agentMaxClimb = agentMaxClimb;
    c.maxSlope = maxSlope;
    return c;
}

NavCrowdConfig NavMeshSettings::crowdConfig() const {
    NavCrowdConfig c;
    c.capacity = std::clamp(maxAgents, 1, NavCrowd::kMaxCapacity);
    // Zero or a negative radius keeps the default of NavCrowdConfig.
    c.maxAgentRadius = maxAgentRadius > 0 ? maxAgentRadius : c.maxAgentRadius;
    // Keeps the search box from going flat on an axis: (2, 0, 2) becomes (2, 0.01, 2).
    c.placementHalfExtents = glm::max(placementSearch, Vec3(0.01f));
    c.avoidance = avoidance;
    c.separationOnlyThreshold = std::max(separationOnlyThreshold, 0);
    c.separationOnlyStepInterval = std::clamp(separationOnlyStepInterval, 1, NavCrowd::kMaxStepInterval);
    c.coarseSamplingThreshold = std::max(coarseSamplingThreshold, 0);
    // Must follow the clamp of separationOnlyStepInterval: the coarse interval may not exceed it,
    // so a setting of 1 caps both at 1.
    c.coarseSamplingStepInterval = std::min(c.coarseSamplingStepInterval, c.separationOnlyStepInterval);
    return c;
}

} // namespace sf::nav
