#pragma once
// RagdollRest: on a ragdoll template. Once the body has settled (every bone asleep) or at the
// latest after `maxFallTime`, it leaves the physics simulation and stays where it lies: a dead
// soldier costs nothing afterwards, however many fall. Counted in fixed steps, so it happens at
// the same step at any frame rate. Optionally removes the whole object later.
#include <sf/core/world.hpp>

namespace game {

class RagdollRest final : public sf::Behaviour {
public:
    /// Game seconds before the body may come to rest (lets it fall and roll).
    float minFallTime = 1.0f;
    /// Game seconds after which it rests however it moves.
    float maxFallTime = 6.0f;
    /// Game seconds after which the object is destroyed; 0 keeps it for ever.
    float removeAfter = 0.0f;

    void onFixedStep() override;

    /// The body has left the simulation.
    bool resting() const { return resting_; }

private:
    double elapsed_ = 0;
    bool resting_ = false;
};

} // namespace game
