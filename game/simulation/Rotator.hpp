#pragma once
#include <sf/core/world.hpp>

namespace game {

/// Spins its object at a constant rate about the object's own axes.
class Rotator final : public sf::Behaviour {
  public:
    /// Euler-angle rates (x, y, z) per unit of `speed`, about the object's own axes.
    sf::Vec3 direction{0, 0, 0};
    /// Multiplier of `direction`; degrees per second of game time when `direction` is a unit axis.
    float speed = 0;

    void onFrame() override;
};

} // namespace game
