#pragma once
// CustomBattle: a big battle set up by hand, the one setup both ways of starting it share: the
// runner's `sixfronts-battle --custom FILE` reads it from a file (docs/content.md, "Custom battle
// files") and the game's Custom battle screen builds it from its controls (and saves and loads it
// in the same format), so the screen and the file can never disagree.
//
//   {"battlefield": "Plains", "seed": 7, "spread": true, "maxSeconds": 600,
//    "player": {"soldiers": 10000, "mix": {"Swordsman": 4, "Archer": 1},
//               "blocks": [{"troop": "Archer", "x": 40, "z": 0, "columns": 40, "rows": 5}]},
//    "enemy":  {"soldiers": 10000}}
//
// Also here: where each soldier of a setup stands (the blocks, then the default formation behind
// them) and the mass battle's troops from the game's roster.
#include "simulation/mass/MassBattle.hpp"

#include <sf/core/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::mass {

/// Most soldiers a side in a mass battle.
inline constexpr int kMaxMassPerSide = 200000;

/// The battlefield scenes a custom battle may name, in campaign order.
inline constexpr std::array<std::string_view, 6> kCustomBattlefields = {"Plains", "Snowfield", "Hills",
                                                                        "Desert", "Hedgerows", "Steppe"};

/// A rectangle of one troop: `columns` along z by `rows` along x, `spacing` metres apart, centred
/// at (x, z), facing the enemy. The player's blocks lie at x > 0, the enemy's at x < 0.
struct TroopBlock {
    int troop = 0;
    float x = 0, z = 0;
    int columns = 1, rows = 1;
    float spacing = 1.5f;
    bool operator==(const TroopBlock&) const = default;
};

struct MassArmy {
    /// Soldiers in the default formation (behind the army's blocks, front rows first).
    int soldiers = 0;
    /// Weight of each troop in the default formation, in troop order; all zero: 4:2:2:1:1.
    std::vector<int> mix;
    std::vector<TroopBlock> blocks;
    bool operator==(const MassArmy&) const = default;
};

struct CustomBattle {
    std::string battlefield = "Plains";
    std::optional<std::uint64_t> seed;
    bool spread = true;
    std::optional<double> maxSeconds;
    MassArmy armies[2]; ///< player, enemy
    bool operator==(const CustomBattle&) const = default;
};

/// Reads and checks a custom battle file. False with `error` naming the file, the field and what
/// was expected.
bool readCustomBattle(const std::string& file, CustomBattle& out, std::string& error);
/// The same from JSON text; `where` names it in errors ("the custom battle file x.json").
bool parseCustomBattle(std::string_view text, const std::string& where, CustomBattle& out,
                       std::string& error);
/// The file form of a setup (every key written; mix weights by troop name, zero weights left out).
/// Reading it back gives the same setup.
sf::Json customBattleJson(const CustomBattle& battle);
/// Writes customBattleJson to a file; false with `error` when it cannot be written.
bool writeCustomBattle(const std::string& file, const CustomBattle& battle, std::string& error);

/// The battle of `--mass N`: N a side in the default formation, mixed 4:2:2:1:1.
CustomBattle massBattle(int soldiersPerSide, const std::string& battlefield);

/// The troops of the mass battle, in troop order, from the game's roster.
std::vector<TroopStats> massTroops();
/// Troop index of a roster name ("Swordsman", "Heavy Knight", ...), -1 when none.
int massTroopIndex(std::string_view name);

/// Where one soldier of a setup stands before the battle (x, z on the ground).
struct SoldierSpot {
    int troop = 0;
    float x = 0, z = 0;
};
/// Every soldier of both armies: each army's blocks, then its default formation behind them
/// (rows along z 1.5 m apart, the front row 4 m from x = 0), and the half-extents (metres from the
/// origin along x and z) that hold them all.
struct SetupSpots {
    std::vector<SoldierSpot> armies[2];
    float halfX = 0, halfZ = 0;
};
SetupSpots setupSpots(const CustomBattle& battle);

/// Soldiers of each troop (roster order) in an army's default formation (its blocks not counted).
std::vector<int> formationCounts(const MassArmy& army);

/// Soldiers of an army in all (formation and blocks).
long long armySoldiers(const MassArmy& army);

/// A soldier count as the screens show it, thousands grouped by commas: 12345 -> "12,345".
std::string groupedCount(long long n);

} // namespace game::mass
