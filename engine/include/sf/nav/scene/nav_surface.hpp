#pragma once
// NavSurface: marks its object as walkable ground for the navigation-mesh bake: a box (by default
// the object's unit primitive cube, scaled and turned with the object) whose top agents walk on.
// Put it beside the ground's physics collider (the battlefield, a walkable platform). Read when
// the NavSystem bakes (scene load, or NavSystem::rebuild); later changes need a rebuild.
#include <sf/core/component.hpp>
#include <sf/math.hpp>

namespace sf::nav {

class NavSurface final : public Component {
  public:
    Vec3 center{0, 0, 0}; ///< box centre in the object's local frame
    Vec3 size{1, 1, 1};   ///< box size in the object's local frame (scaled by the object)
};

} // namespace sf::nav
