#pragma once
// RowBattle: a campaign battle played on the battle simulation for numbers. At the battle start it
// turns every soldier of the scene into a row (CampaignRows.hpp) and from then on the rows decide
// everything: target choice, movement, continuous damage, archers' arrows, deaths. Each soldier's
// scene object becomes a view of its row: no navigation agent, collider or archer behaviour of
// its own takes part any more, and in every fixed step, after the rows' step, the view gets
//
//  - its transform from the row's position and yaw;
//  - its Unit's fields mirrored from the row (lives, currentTarget, maxAlliesPerEnemy, dead), so
//    health bars, statistics panels, the follow camera and tests read what they read before; a
//    write to a Unit's lives between steps (a test, a cheat) goes into its row before the next;
//  - the animation controller's bool "Attacking" from the row's state, the attack and run clips
//    as the Unit played them, dust while it moves, the health bar shown once it is damaged,
//    facing away from the camera; an archer's bow arrow shown from a quarter of each cycle until
//    the release.
//
// Deaths: a row that falls (lives below 1 at the end of a step) stops counting for its army at
// once: its view either gives way to the soldier's ragdoll, when it falls within ragdollDistance
// of the main camera and fewer than maxRagdolls ragdolls are still falling, or, otherwise, stays
// as a body that falls by animation (FallingBody) with its tag cleared ("Untagged"), so the
// controller, the map and the turret no longer see it. Neither choice touches the rows, so the
// battle is the same whatever the camera does.
//
// Arrows are rows too (ballistic, tested against the soldiers' bodies); they are drawn through a
// pool of arrow objects cloned once from the archers' arrow template with their physics switched
// off, placed every frame.
//
// Statistics: the world's SoldierSystem::stats() counts as with the per-soldier step: time alive
// and distance per step, damage dealt and taken per hit, the kill to the hardest hitter of the
// death step (the lowest row among equal hits), arrows fired, arrows that stuck in a soldier.
//
// Determinism: everything that decides the battle happens in the rows' fixed steps, whose result
// is the same at any thread count, frame rate and game speed.
#include "simulation/mass/MassBattle.hpp"
#include "simulation/rows/CampaignRows.hpp"
#include "simulation/soldiers/BattleStats.hpp"

#include <sf/core/world.hpp>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {
class SoldierSystem;
}

namespace game::rows {

class RowBattle final : public sf::Behaviour {
  public:
    /// A fallen soldier gets its ragdoll only this close to the main camera, world units.
    float ragdollDistance = 60;
    /// Most ragdolls falling at once (the rest fall by animation), >= 0.
    int maxRagdolls = 12;

    /// Builds the rows of every soldier of the world (battleSoldiers) and takes them over, on a
    /// new scene object "Row Battle". Null with `error` set when the rows cannot be built (see
    /// buildCampaignRows): the soldiers are then left as they were.
    static RowBattle* start(sf::World& world, const CampaignRowsOptions& options = {},
                            std::string* error = nullptr);
    /// The battle start's step: start() when the world's SoldierSystem plays battles on rows
    /// (SoldierSystem::simulation), with the threads of its row options. When the rows cannot be
    /// built the reason is logged and the soldiers keep their per-soldier step.
    static RowBattle* startIfChosen(sf::World& world);
    /// The world's row battle, null when none was started.
    static RowBattle* of(sf::World& world);

    void onFixedStep() override;
    void onFrame() override;

    const game::mass::MassBattle& battle() const { return *rows_.battle; }
    /// The soldier object of a row; null when it is gone (a ragdoll replaced it).
    sf::Object* objectOf(game::mass::Row row) const;
    /// The row of a soldier object, kNoRow when it has none.
    game::mass::Row rowOf(const sf::Object& soldier) const;
    /// The living soldier whose body (a capsule of the troop's height and hit radius, widened by
    /// `slack`) the ray from `origin` along `direction` meets first within maxDistance; null when
    /// none. For clicking soldiers: their views carry no collider during the battle.
    sf::Object* pick(sf::Vec3 origin, sf::Vec3 direction, float maxDistance, float slack = 0) const;
    /// Ragdolls cloned so far, and soldiers that fell by animation.
    std::size_t ragdollsCloned() const { return ragdollsCloned_; }
    std::size_t animatedFalls() const { return animatedFalls_; }

  private:
    void takeOver(CampaignRows rows);
    void count(game::BattleStats& stats);
    void fall(game::mass::Row row, SoldierSystem* system);
    void updateView(game::mass::Row row, std::optional<sf::Vec3> camera);
    void placeArrows();
    bool ragdollAllowed(sf::Vec3 at, std::optional<sf::Vec3> camera);

    CampaignRows rows_;
    std::vector<StatsId> statsIds_;
    std::vector<std::uint8_t> fallen_;
    std::vector<std::uint8_t> wasAttacking_;
    std::vector<float> shownLives_; ///< the lives last written to each view's Unit
    std::unordered_map<std::uint64_t, game::mass::Row> rowBySerial_;
    std::vector<sf::ObjectRef> ragdolls_; ///< still falling, in the order they were cloned
    std::vector<sf::ObjectRef> arrowViews_;
    sf::TemplateRef arrowTemplate_;
    std::size_t ragdollsCloned_ = 0, animatedFalls_ = 0;
};

} // namespace game::rows
