#pragma once
// WalkArea: the box in which soldiers without an opposing army left wander. One per battle scene.
#include <sf/core/world.hpp>

namespace game {

class WalkArea final : public sf::Behaviour {
  public:
    /// World position of the box's centre, metres.
    sf::Vec3 center{0, 0, 0};
    /// Full size of the box along x, y and z, metres (>= 0). Wandering probes start at the top
    /// (center.y + area.y / 2) and reach down area.y.
    sf::Vec3 area{0, 0, 0};
};

} // namespace game
