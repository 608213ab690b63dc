#pragma once
// The runner's big battles: `--mass N` and `--custom FILE` play one battle on the mass battle
// simulation (game/simulation/mass): no scene object per soldier, the battlefield's navigation
// mesh baked over as much ground as the armies need.
//
// A custom battle file (docs/content.md, "Custom battle files"):
//   {"battlefield": "Plains", "seed": 7, "spread": true, "maxSeconds": 600,
//    "player": {"soldiers": 10000, "mix": {"Swordsman": 4, "Archer": 1},
//               "blocks": [{"troop": "Archer", "x": 40, "z": 0, "columns": 40, "rows": 5}]},
//    "enemy":  {"soldiers": 10000}}
#include "simulation/mass/MassBattle.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace battlerun {

/// Most soldiers a side in a mass battle.
inline constexpr int kMaxMassPerSide = 200000;

/// A rectangle of one troop: `columns` along z by `rows` along x, `spacing` metres apart, centred
/// at (x, z), facing the enemy. The player's blocks lie at x > 0, the enemy's at x < 0.
struct TroopBlock {
    int troop = 0;
    float x = 0, z = 0;
    int columns = 1, rows = 1;
    float spacing = 1.5f;
};

struct MassArmy {
    /// Soldiers in the default formation (behind the army's blocks, front rows first).
    int soldiers = 0;
    /// Weight of each troop in the default formation, in troop order; all zero: 4:2:2:1:1.
    std::vector<int> mix;
    std::vector<TroopBlock> blocks;
};

struct CustomBattle {
    std::string battlefield = "Plains";
    std::optional<std::uint64_t> seed;
    bool spread = true;
    std::optional<double> maxSeconds;
    MassArmy armies[2]; ///< player, enemy
};

/// Reads and checks a custom battle file. False with `error` naming the file, the field and what
/// was expected.
bool readCustomBattle(const std::string& file, CustomBattle& out, std::string& error);
/// The battle of `--mass N`: N a side in the default formation, mixed 4:2:2:1:1.
CustomBattle massBattle(int soldiersPerSide, const std::string& battlefield);

struct MassRunOptions {
    std::uint64_t seed = 0x5EED5EEDull;
    double maxSeconds = 600;
    int threads = 0; ///< 0: every core
    /// Non-empty: stop after screenshotSeconds of battle and draw it off screen into this PNG,
    /// high over the field (or close to the front line with screenshotClose).
    std::string screenshot;
    double screenshotSeconds = 3;
    bool screenshotClose = false;
};

struct MassResult {
    std::string battlefield;
    std::string winner = "none";
    double seconds = 0;
    bool decided = false;
    std::uint64_t fixedSteps = 0;
    std::size_t playerPlaced = 0, enemyPlaced = 0, refused = 0;
    std::size_t playerLeft = 0, enemyLeft = 0;
    std::uint64_t arrowsFired = 0;
    double stepMeanMs = 0, stepWorstMs = 0;
    double setupSeconds = 0;
    std::size_t bytesPerSoldier = 0;
    std::uint64_t digest = 0;
    std::uint64_t seed = 0;
    int threads = 0;
    std::string screenshot; ///< the picture written
};

/// Bakes the battlefield, places both armies and steps the battle until one army has no living
/// soldier or maxSeconds have passed. Nullopt with `error` when the battlefield cannot be built.
std::optional<MassResult> runMassBattle(const CustomBattle& battle, const MassRunOptions& options,
                                        std::string& error);
std::string formatMassResult(const MassResult& r);

/// The troops of the mass battle, in troop order, from the game's roster.
std::vector<game::mass::TroopStats> massTroops();
/// Troop index of a roster name ("Swordsman", "Heavy Knight", ...), -1 when none.
int massTroopIndex(const std::string& name);

} // namespace battlerun
