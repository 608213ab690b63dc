#pragma once
#include <sf/core/world.hpp>

namespace game {

/// Removes a short-lived object (an effect) a fixed time after its first frame.
class DeleteParticles final : public sf::Behaviour {
  public:
    /// Seconds of game time from the object's first frame to its destruction.
    float lifetime = 1;

    void onFirstFrame() override;
};

} // namespace game
