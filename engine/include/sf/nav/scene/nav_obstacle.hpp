#pragma once
// NavObstacle: marks its object as a solid the navigation-mesh bake keeps agents out of (by their
// radius): a box, by default the object's unit primitive cube scaled and turned with the object
// (rocks, walls, buildings, turrets). Obstacles lower than the agents' climb are stepped over.
// Read when the NavSystem bakes (scene load, or NavSystem::rebuild); later changes need a rebuild.
#include <sf/core/component.hpp>
#include <sf/math.hpp>

namespace sf::nav {

class NavObstacle final : public Component {
  public:
    Vec3 center{0, 0, 0}; ///< box centre in the object's local frame
    Vec3 size{1, 1, 1};   ///< box size in the object's local frame (scaled by the object)
};

} // namespace sf::nav
