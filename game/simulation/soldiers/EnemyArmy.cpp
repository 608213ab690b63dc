#include "simulation/soldiers/EnemyArmy.hpp"

#include "simulation/soldiers/SoldierSwitch.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include "campaign/CampaignProgress.hpp"

#include <sf/log.hpp>
#include <sf/physics/scene/physics_system.hpp>

#include <algorithm>

namespace game {

sf::Vec3 EnemyArmy::probePoint(sf::Vec3 anchor, int gridSize, int x, int z) {
    // S = anchor + (g, 100 - anchor.y, g); cell (x, z) at S - (2x, 0, 2z).
    const float half = float(gridSize) * 0.5f * kCellPitch;
    return {anchor.x + half - kCellPitch * float(x), kProbeHeight, anchor.z + half - kCellPitch * float(z)};
}

void EnemyArmy::onFirstFrame() {
    levelData = loadLevelData(world().assets()); // logs why when there is none
    if (!levelData)
        return;
    sf::store::Preferences* store = StoreAccess::of(world());
    const int index = store ? CampaignProgress(*store).currentLevel() : 0;
    if (!levelData->level(index))
        return; // at or beyond the catalogue's end: no enemy
    levelIndex_ = index;
    anchor_ = transform().position();
    nextCell_ = 0;
    spawning_ = true;
    sequence_ = startSequence(spawnEnemies(index));
}

bool EnemyArmy::spawnCell(const EnemyArmyLevel& level, std::int64_t cell, bool& set) {
    set = false;
    if (cell >= static_cast<std::int64_t>(level.units.size())) {
        sf::log::error("EnemyArmy: level {} lists {} soldier cells but its grid of side {} has {}; the "
                       "formation stops there",
                       levelIndex_, level.units.size(), level.gridSize,
                       static_cast<long long>(level.gridSize) * level.gridSize);
        return false;
    }
    const sf::TemplateRef& unit = level.units[static_cast<std::size_t>(cell)];
    if (!unit)
        return true;
    set = true;
    const std::int64_t g = level.gridSize;
    spawnNew(probePoint(anchor_, level.gridSize, int(cell / g), int(cell % g)), unit);
    return true;
}

sf::Sequence EnemyArmy::spawnEnemies(int index) {
    const EnemyArmyLevel* level = levelData ? levelData->level(index) : nullptr;
    const std::int64_t g = level ? std::max(level->gridSize, 0) : 0;
    const std::int64_t cells = g * g;
    // The soldiers are due one spawnDelay apart in game time from the first one. A frame longer
    // than the delay clones every soldier due by its time, so the formation is complete after the
    // same game time at any frame rate (waiting after each clone would clone one per frame).
    const double delay = levelData ? std::max(0.0, double(levelData->spawnDelay)) : 0.0;
    double due = time().time;
    while (level && nextCell_ < cells) {
        const std::int64_t cell = nextCell_++;
        bool set = false;
        if (!spawnCell(*level, cell, set))
            break;
        // The pause follows every set cell, also one whose probe found no ground.
        if (!set)
            continue;
        due += delay;
        const double now = time().time;
        if (due > now + sf::kTimeEpsilon)
            co_await sf::wait(due - now);
    }
    spawning_ = false;
}

sf::Object* EnemyArmy::spawnNew(sf::Vec3 position, const sf::TemplateRef& unit) {
    // Soldiers cloned before (and the player's) have their colliders off, so the ray passes them.
    const auto hit = sf::physics::raycast(world(), position, sf::Vec3(0, -1, 0));
    if (!hit)
        return nullptr;
    sf::Object* clone = world().clone(unit, hit->point, sf::fromEuler(sf::Vec3(0, kCloneYaw, 0)));
    if (!clone)
        return nullptr;
    spawnedEnemies.push_back(clone);
    disableUnit(*clone, levelData && levelData->spreadUnits);
    return clone;
}

bool EnemyArmy::spawnNext() {
    if (!spawning_)
        return false;
    const EnemyArmyLevel* level = levelData ? levelData->level(levelIndex_) : nullptr;
    const std::int64_t g = level ? std::max(level->gridSize, 0) : 0;
    const std::size_t before = spawnedEnemies.size();
    while (level && nextCell_ < g * g) {
        bool set = false;
        if (!spawnCell(*level, nextCell_++, set))
            break;
        if (spawnedEnemies.size() > before)
            return true;
    }
    // Nothing left: the waiting sequence would find no cell either.
    stopSequence(sequence_);
    spawning_ = false;
    return false;
}

void EnemyArmy::startEnemies() {
    if (spawning_) {
        // The battle starts before the formation is complete: the rest of it comes at once.
        stopSequence(sequence_);
        const EnemyArmyLevel* level = levelData ? levelData->level(levelIndex_) : nullptr;
        const std::int64_t g = level ? std::max(level->gridSize, 0) : 0;
        while (level && nextCell_ < g * g) {
            bool set = false;
            if (!spawnCell(*level, nextCell_++, set))
                break;
        }
        spawning_ = false;
    }
    for (const sf::ObjectRef& enemy : spawnedEnemies) {
        if (sf::Object* o = enemy.get())
            enableUnit(*o);
    }
}

SF_BEHAVIOUR(EnemyArmy,
             "Deploys the current level's enemy formation beside its object and wakes it at the battle start",
             SF_OP(startEnemies, "wakes every enemy soldier (completing the formation first)"));

} // namespace game
