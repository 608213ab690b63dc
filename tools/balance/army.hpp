#pragma once
// An army as the balance tool searches over it: rows of one troop type each, front row first,
// every row centred on the player's grid. What a row holds and where it stands is all a trial
// needs to buy the soldiers as a player would (battle::Placement).
#include "battle_runner.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balance {

/// One row of the player's grid: `count` soldiers of troop index `troop`, centre outwards.
struct Row {
    int troop = 0;
    int count = 0;
    bool operator==(const Row&) const = default;
};

/// Rows front (nearest the enemy) to back; row k stands in the grid's k-th row of cells.
struct Army {
    std::vector<Row> rows;
    bool operator==(const Army&) const = default;
};

/// The player's grid and the prices a search works with (from the level's scene).
struct Market {
    /// Coins per soldier, troop index order.
    std::vector<int> costs;
    /// Troop names, troop index order ("Heavy Knight").
    std::vector<std::string> names;
    sf::Vec3 gridCenter{0, 0, 0};
    /// Cells per side of the player's grid: most soldiers in a row and most rows.
    int cellsPerSide = 0;
};

int armyCost(const Army& army, const Market& market);
int soldierCount(const Army& army);
/// Whether every soldier is of one troop type.
bool oneTroopType(const Army& army);
/// Whether the army fits the grid: at most cellsPerSide rows of 1..cellsPerSide soldiers, troops
/// the market sells.
bool fits(const Army& army, const Market& market);
/// A short stable text: "3:4,0:10" (troop:count per row, front first); the trial cache's key.
std::string armyKey(const Army& army);
/// The army of an armyKey text; nullopt when the text is not one.
std::optional<Army> armyFromKey(std::string_view key);
/// For people: "4 Heavy Knight + 10 Swordsman" (rows front first; consecutive rows of one type
/// are joined: "20 Swordsman (2 rows)").
std::string describeArmy(const Army& army, const Market& market);
/// The soldiers to buy: row k at x = centre x + 1 - n + 2k (n = cellsPerSide), its soldiers in the
/// row's middle cells first (alternating outwards), all facing the enemy (-90).
std::vector<battle::Placement> armyPlacements(const Army& army, const Market& market);
/// `n` soldiers of one troop in full rows front to back (the last row partial).
Army rowsOf(int troop, int n, int cellsPerSide);
/// Adjacent rows of one troop type merged where both fit in one row (the same soldiers).
Army tidy(const Army& army, int cellsPerSide);

} // namespace balance
