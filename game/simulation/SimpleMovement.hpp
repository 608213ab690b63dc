#pragma once
#include <sf/core/world.hpp>

namespace game {

/// Lets the keyboard drive its object: "Horizontal" turns, "Vertical" moves along the heading on
/// the ground plane, Q moves up and E down (Q wins when both are held).
class SimpleMovement final : public sf::Behaviour {
  public:
    /// World units per second.
    float moveSpeed = 0;
    /// Degrees per second of turning at full axis input.
    float rotationSpeed = 0;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    sf::Transform* transf = nullptr; // the object's own transform, taken on the first frame
};

} // namespace game
