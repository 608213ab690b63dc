#pragma once
// The five troop types every army fields, with the values their soldier templates carry. One
// table, read by the content generators (soldier templates, battle scenes' troop lists, the level
// catalogue's coin budgets) so that costs and strengths never drift apart. docs/content.md holds
// the same table for authors.
#include <array>
#include <string_view>

namespace game {

enum class TroopKind { Swordsman, Spearman, Archer, HeavyKnight, Rider };

struct TroopType {
    TroopKind kind = TroopKind::Swordsman;
    /// The player's soldier template (tag "Knight", Unit.attackTag "Enemy").
    std::string_view playerTemplate;
    /// The enemy's soldier template (tag "Enemy", Unit.attackTag "Knight").
    std::string_view enemyTemplate;
    /// Picture asset of the troop's panel button and grid cells (Troop::buttonImage).
    std::string_view buttonImage;
    /// Coins per soldier (Troop::troopCosts); also what the level generator counts an enemy
    /// soldier as when it sets the player's budget.
    int cost = 0;
    /// Starting hit points (Unit.lives); the soldier dies below 1.
    float lives = 0;
    /// Lives taken per second of game time from a target within reach (Unit.damage).
    float damage = 0;
    /// World units: the navigation agent's stopping distance, within which the soldier hits.
    float reach = 0;
    /// World units per second: the navigation agent's top speed.
    float speed = 0;
    /// World units: the navigation agent's radius (the enemy grid's cells are 2 x 2).
    float radius = 0;
};

inline constexpr int kTroopTypeCount = 5;

/// The roster in troop-index order (the order of every battle scene's `troops` list).
const std::array<TroopType, kTroopTypeCount>& troopRoster();
/// The roster entry whose player or enemy template is called `templateName`; null when none.
const TroopType* findTroopType(std::string_view templateName);

} // namespace game
