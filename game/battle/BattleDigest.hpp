#pragma once
// The battle digest: one number that tells whether two battles ended alike. FNV-1a 64 over the
// living soldiers (host order: "Knight" then "Enemy", creation order within): name, position and
// lives as their bit patterns, taken in the fixed step in which one army lost its last living
// soldier. That step does not depend on the frame time or the game speed (the controller only
// notices the end in a later frame), so neither does the digest.
//
// BattleObserver takes it: created once every soldier of the battle exists (at the battle start,
// after the controller has woken both armies), it watches every fixed step. The battle runner,
// the game's replay files and Watch again all use it.
#include <sf/core/world.hpp>

#include <cstdint>

namespace game {

/// The digest of the soldiers alive now (see above).
std::uint64_t survivorsDigest(sf::World& world);

class BattleObserver final : public sf::Behaviour {
  public:
    /// One army had no living soldier left in a fixed step since startStep.
    bool decided = false;
    /// Fixed steps from startStep to the deciding one.
    std::uint64_t decidedStep = 0;
    /// The digest taken in the deciding step (0 until decided).
    std::uint64_t digest = 0;
    /// The world's fixed-step count when the battle started.
    std::uint64_t startStep = 0;

    void onFixedStep() override;

    /// Makes the observer on an object of its own, started at the current fixed step.
    static BattleObserver& create(sf::World& world);
    /// The decided digest, else the survivors' digest now (a battle not decided yet).
    std::uint64_t digestNow();
};

} // namespace game
