#pragma once
// SoldierSystem: the soldiers' shared services in one world. Register it on every world that runs a
// battle, after its PhysicsSystem: world.addSystem<game::SoldierSystem>().
//
// - Target choice. One FastTargetSelection mirrors what the target rules read about every soldier
//   of the two tag queries ("Knight", "Enemy"): army, archer or not, position, active flag, current
//   target and spread limit. It is brought in step lazily, once per fixed step, right before the
//   first search of that step (positions do not change while the soldiers' fixed-step hooks run),
//   by walking the two tag queries: so the library's membership and host order (the objects'
//   creation serials) are exactly those of World::findAllWithTag, and a step in which nobody
//   searches costs nothing. Targets chosen in a step are recorded at once, so a later soldier of
//   the same step counts them. A soldier leaves the selection when its object is destroyed (the
//   end of the frame in which it began to die), as its references then read empty.
// - Damage. Hits are gathered through a step and dealt at its end (hit), so both armies fight
//   from the lives at the start of each step and neither gains from the host's update order.
// - The main camera's position, looked up once per fixed step (health bars turn away from it).
// - The random numbers of the soldiers' wandering: a stream of its own, seeded from the world's
//   generator when the system is added, so that nothing drawn per frame elsewhere (a frame-rate
//   dependent number of draws) can change the fixed-step simulation.
#include <sf/core/handle.hpp>
#include <sf/core/random.hpp>
#include <sf/core/system.hpp>
#include <sf/math.hpp>

#include "simulation/soldiers/BattleStats.hpp"
#include "simulation/targeting/FastTargetSelection.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sf {
class Object;
}

namespace game {

class Unit;
class RagdollRest;

/// The tags of the two armies.
inline constexpr std::string_view kPlayerTag = "Knight";
inline constexpr std::string_view kEnemyTag = "Enemy";
inline constexpr std::string_view kGroundTag = "Battle ground";

/// When a dying soldier's object is destroyed.
enum class DeathTiming {
    /// At the end of the fixed step in which it began to die (after that step's physics,
    /// navigation and trigger contacts). Until then it finishes its own update, soldiers later in
    /// the step still see, count and hit it. The battle's outcome is then the same at every frame
    /// rate and game speed, since it depends on fixed steps only.
    EndOfStep,
    /// At the end of the frame in which it began to die: it keeps fighting, and counting for its
    /// army, through the remaining fixed steps of that frame, so the outcome depends on how many
    /// steps a frame holds (frame rate and game speed).
    EndOfFrame,
};

/// How the battle scene plays a battle (CharacterPlacement::startBattle).
enum class BattleSimulation {
    /// Every soldier as a row of the battle simulation for numbers; the soldiers' objects are
    /// views of their rows (game/simulation/rows/RowBattle.hpp).
    Rows,
    /// Every soldier's own Unit, navigation agent and physics body (the per-soldier step): no
    /// campaign battle plays it any more; it is the baseline the mass benchmarks compare with
    /// (the runner's --mass-scene) and what the soldier tests drive directly.
    PerSoldier,
};

class SoldierSystem final : public sf::System {
  public:
    /// See BattleSimulation.
    BattleSimulation simulation = BattleSimulation::Rows;
    /// Threads of the rows' step (0: every core); the battle is the same at any number.
    int rowThreads = 0;
    /// See DeathTiming; EndOfStep unless changed.
    DeathTiming deathTiming = DeathTiming::EndOfStep;
    /// Most fallen bodies (RagdollRest) simulated at once, >= 0; 0: no limit. Beyond it the
    /// oldest ones that have fallen for their minFallTime come to rest where they are, at the end
    /// of the step. Each body is 11 parts and 10 joints and does not reach sleep before it
    /// rests, so without a limit the hundreds that fall at once in a mass battle make the
    /// physics step its largest cost. Battles of a few hundred soldiers never reach it.
    int maxFallingRagdolls = 48;

    /// After the physics system; the value only orders this system's (empty) phase hooks.
    int order() const override { return sf::SystemOrder::Physics + 50; }
    /// Sets the battle's collision layers when the world already has a PhysicsSystem, and seeds
    /// the wandering random stream from the world's generator.
    void onAdded() override;

    /// The target step of `unit` (whose currentTarget is empty): the nearest rule, or the spread
    /// rule when unit.spread is set, over the tag query of unit.attackTag. The choice is recorded
    /// as the unit's target for later searches of this step, and the unit's maxAlliesPerEnemy is
    /// updated by the spread rule. Null when nothing qualifies (or the spread search gave up).
    sf::Object* findTarget(Unit& unit);
    /// The unit's object is destroyed, or the unit itself: it leaves the selection.
    void forget(Unit& unit);
    /// The object's soldier parts changed (a Unit or an Archer was added): it is looked at afresh
    /// at the next search.
    void refresh(const sf::Object& object);

    /// `target` loses `lives` at the end of this fixed step, with every other hit of the step.
    /// Every soldier thus fights from the lives at the start of the step, whatever order the
    /// host calls the soldiers in: a soldier that loses its last life in a step still deals its
    /// own damage in it, and notices that it must die in its next step, whichever army acts first
    /// (outside a fixed step the lives fall at once).
    void hit(Unit& target, float lives);
    /// The same hit, counted in the statistics as dealt by `attacker`.
    void hit(Unit& attacker, Unit& target, float lives);
    /// Destroys the dying soldier's object as deathTiming says.
    void bury(sf::Object& soldier);
    /// Deals the step's hits, then destroys the soldiers that began to die in this step (after
    /// the physics' trigger contacts).
    void onAfterFixedStep() override;
    /// A fallen body starts its fall (RagdollRest's first step); see maxFallingRagdolls.
    void ragdollFalling(RagdollRest& body);
    /// Fallen bodies still in the simulation that this system counts.
    std::size_t fallingRagdolls() const { return falling_.size(); }

    /// The main camera's world position during this fixed step; none without a main camera.
    std::optional<sf::Vec3> mainCameraPosition();
    /// What each soldier did so far (BattleStats.hpp); read only by reports and panels.
    const BattleStats& stats() const { return stats_; }
    BattleStats& stats() { return stats_; }
    /// The statistics id of `unit`, enrolling it on first use; kNoStats for a soldier of no army.
    StatsId statsOf(Unit& unit);
    /// The statistics id of the soldier on `object` (enrolled as statsOf does); kNoStats when it
    /// carries no Unit.
    StatsId statsOf(const sf::Object* object);

    /// The random numbers of the fixed-step simulation.
    sf::Random& random() { return random_; }

    // --- Read by tests and benchmarks.
    const game::targeting::FastTargetSelection& selection() const { return selection_; }
    /// Fixed steps in which the selection was brought in step so far.
    std::uint64_t syncCount() const { return syncs_; }

  private:
    struct SlotEntry {
        std::uint32_t generation = 0; ///< of the object slot this entry describes; 0: none
        Unit* unit = nullptr;         ///< null: a tagged object that is no soldier
        game::targeting::SoldierId id = game::targeting::kNoSoldier;
    };
    struct Member {
        Unit* unit = nullptr; ///< valid while present (removed when it is destroyed)
        sf::ObjectRef object;
        std::uint32_t seen = 0; ///< sync stamp of the last tag query that returned it
        std::size_t presentIndex = 0;
    };

    void syncIfNeeded();
    void sync();
    SlotEntry& entryOf(const sf::Object& object);
    game::targeting::SoldierId idOf(const sf::Object* object) const;
    void removeMember(game::targeting::SoldierId id);
    sf::Object* plainNearest(Unit& unit);

    game::targeting::FastTargetSelection selection_;
    std::vector<SlotEntry> slots_; ///< by object slot index
    std::vector<Member> members_;  ///< by soldier id
    std::vector<game::targeting::SoldierId> present_;
    std::uint32_t stamp_ = 0;
    std::uint64_t syncedFrame_ = 0, syncedStep_ = ~std::uint64_t(0);
    std::uint64_t syncs_ = 0;
    std::uint64_t cameraFrame_ = 0, cameraStep_ = ~std::uint64_t(0);
    std::optional<sf::Vec3> camera_;
    std::vector<sf::ObjectRef> dying_;
    std::vector<sf::Ref<Unit>> hit_;            ///< soldiers hit in this step, in the order of first hits
    std::vector<sf::Ref<RagdollRest>> falling_; ///< in the order they started falling
    sf::Random random_;
    BattleStats stats_;
};

} // namespace game
