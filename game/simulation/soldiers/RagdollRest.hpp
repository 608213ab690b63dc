#pragma once
// RagdollRest: on a ragdoll template. Once the body has settled (every bone and body slower than
// `restSpeed`) or at the latest after `maxFallTime`, it leaves the physics simulation and stays
// where it lies: a dead soldier costs nothing afterwards, however many fall (a hundred bodies in
// the simulation at once cost as much as the rest of a battle of a thousand a side). Counted in
// fixed steps, so it happens at the same step at any frame rate. Optionally removes the object later.
// The SoldierSystem, where there is one, limits how many fall at once (maxFallingRagdolls).
#include <sf/core/world.hpp>

#include <vector>

namespace sf {
namespace physics {
class Ragdoll;
class RigidBody;
} // namespace physics
} // namespace sf

namespace game {

class RagdollRest final : public sf::Behaviour {
  public:
    /// Game seconds before the body may come to rest (it falls for at least this long).
    float minFallTime = 0.8f;
    /// Game seconds after which it rests however it moves.
    float maxFallTime = 3.0f;
    /// Metres per second: the body has settled once no part moves faster.
    float restSpeed = 0.25f;
    /// Game seconds after which the object is destroyed; 0 keeps it for ever.
    float removeAfter = 0.0f;

    void onFixedStep() override;

    /// The body has left the simulation.
    bool resting() const { return resting_; }
    /// It has fallen for minFallTime and may be put to rest early (SoldierSystem's limit).
    bool mayRest() const { return !resting_ && gathered_ && elapsed_ >= double(minFallTime); }
    /// Leaves the simulation now and stays where it lies.
    void rest();

  private:
    bool settled() const;

    double elapsed_ = 0;
    bool resting_ = false;
    bool gathered_ = false;
    std::vector<sf::Ref<sf::physics::Ragdoll>> ragdolls_;
    std::vector<sf::Ref<sf::physics::RigidBody>> bodies_;
};

} // namespace game
