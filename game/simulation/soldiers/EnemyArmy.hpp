#pragma once
// EnemyArmy: deploys the current level's enemy formation. Its object's position is the anchor of
// the enemy half. On the first frame it reads the level record (the level catalogue "Level data",
// the level index stored under "level") and clones the formation's soldiers one by one, one every
// spawnDelay seconds of game time, onto the ground below the cells of a square grid beside the
// anchor; every clone is frozen at once (disableUnit). startEnemies, called by the battle start,
// wakes them all.
//
// Cell (x, z) of a grid of side g is probed straight down from (anchor.x + g - 2x, 100,
// anchor.z + g - 2z), from the absolute height 100; its template is units[x * g + z]; clones face
// +x (yaw 90). A battle started before the formation is complete gets the rest of it at once:
// startEnemies clones every remaining cell immediately, ends the spawning sequence, then wakes the
// whole army, so no soldier is left frozen (a frozen soldier counts for its army but never fights
// or dies, and the battle could not be won).
#include "campaign/LevelData.hpp"

#include <sf/core/world.hpp>

#include <cstdint>
#include <vector>

namespace game {

class EnemyArmy final : public sf::Behaviour {
  public:
    /// Cell pitch along x and z, metres.
    static constexpr float kCellPitch = 2.0f;
    /// Absolute world height of the downward probes.
    static constexpr float kProbeHeight = 100.0f;
    /// Yaw of every clone, degrees (they face +x, towards the player's half).
    static constexpr float kCloneYaw = 90.0f;

    // --- Run-time state.
    /// The level catalogue, loaded on the first frame; null when it did not load.
    LevelData* levelData = nullptr;
    /// Every enemy soldier cloned so far, in cloning order; never pruned (dead ones read empty).
    std::vector<sf::ObjectRef> spawnedEnemies;

    void onFirstFrame() override;

    /// The spawning sequence of one level: every set cell in order, a spawnDelay wait after each.
    sf::Sequence spawnEnemies(int levelIndex);
    /// Clones `unit` onto the first collider below `position` (unlimited ray), facing yaw 90, and
    /// freezes it; nothing when the ray hits nothing. Returns the clone (null when none).
    sf::Object* spawnNew(sf::Vec3 position, const sf::TemplateRef& unit);
    /// The battle starts: clones every cell the spawning sequence has not reached yet, ends the
    /// sequence, and wakes every soldier of spawnedEnemies, in order.
    void startEnemies();

    /// The probe point of cell (x, z) of a grid of side `gridSize` beside `anchor`.
    static sf::Vec3 probePoint(sf::Vec3 anchor, int gridSize, int x, int z);
    /// Whether the whole formation has been cloned (or there is none to clone).
    bool formationComplete() const { return !spawning_; }
    /// Clones the formation's next soldier now, ahead of its time (the cells with no soldier, or
    /// no ground, are passed over). False when the formation is complete. A battle watched again
    /// uses it to make both armies' soldiers in the order in which they were first made.
    bool spawnNext();

  private:
    /// Clones cell `cell` (index x * g + z) if it is set; false when the list ends before it.
    bool spawnCell(const EnemyArmyLevel& level, std::int64_t cell, bool& spawned);

    int levelIndex_ = -1;
    sf::Vec3 anchor_{0, 0, 0};  ///< the object's position when spawning began
    std::int64_t nextCell_ = 0; ///< the first cell the sequence has not visited
    bool spawning_ = false;
    sf::SequenceId sequence_ = 0;
};

} // namespace game
