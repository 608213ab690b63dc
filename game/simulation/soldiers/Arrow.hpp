#pragma once
// Arrow: on a flying arrow (with a RigidBody and a trigger collider). It sticks into the first
// soldier of the other army it touches (stops, turns kinematic, becomes that soldier's child and
// goes with it), vanishes on touching the battle ground, and flies through its own army and
// through anything else. It removes itself 5 s of game time after its first frame.
#include <sf/core/world.hpp>

#include <cstdint>
#include <string>

namespace game {

class Arrow final : public sf::Behaviour {
  public:
    /// Seconds of game time an arrow lives after its first frame.
    static constexpr double kLifetime = 5.0;

    /// The archer that fired it; set right after cloning (setOwner).
    sf::ObjectRef arrowOwner;
    /// The owner's army tag, read on the first frame (and when the owner is set, so that an
    /// archer destroyed before the arrow's first frame still leaves its army behind).
    std::string archerTag;
    /// Statistics only: the owner's id in the world's BattleStats (kNoStats: not counted).
    std::int32_t ownerStats = -1;

    /// Sets arrowOwner and remembers its tag.
    void setOwner(sf::ObjectRef owner);

    void onFirstFrame() override;
    void onTriggerContact(sf::Object& other) override;

  private:
    bool stuck_ = false; ///< counted as a hit already
};

} // namespace game
