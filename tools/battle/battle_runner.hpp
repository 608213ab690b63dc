#pragma once
// The headless battle runner behind `sixfronts-battle`: one battle through the real battlefield
// scene, battle controller and soldiers, with no window, GPU or sound card.
//
// A battle: "level" = N is stored in a preference store of its own (SF_DATA_DIR when set, else a
// temporary folder removed afterwards: a player's progress is never touched), the level's scene is
// loaded, the frames of the placement phase run until the troop buttons and the enemy formation
// are complete, the soldiers are bought through the controller's placeUnit (with `selected` and
// `rotation` set first), the speed goes through the speed drop-down and setSpeed, the start button
// is clicked, and frames run until the controller ends the battle (victory or defeat) or
// maxSeconds of game time have passed. The result is one JSON line (formatResult).
//
// Level 107: the battle scene sends a stored level of 107 to "End screen" when it is created (the
// campaign's last level is never played from a battle scene). The runner still plays that level's
// formation and budget: it stores 106 while the scene is created and 107 before its first frame,
// when the controller reads the budget and the enemy army reads its formation.
#include "campaign/ArmyCode.hpp"
#include "replay/ReplayFile.hpp"
#include "simulation/soldiers/BattleStats.hpp"

#include <sf/core/json.hpp>
#include <sf/math.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sf {
class World;
}

namespace battle {

/// One soldier to buy: a troop index of the scene's list, a ground position (x, z; the height is
/// found below it) and the yaw in degrees (-90 faces the enemy). Entries of the game's replay files
/// also carry the height and the enemy soldiers deployed before it (see replay/ReplayFile.hpp):
/// such a placement is bought exactly as recorded (ReplayDirector::placeRecorded).
using Placement = game::replay::Placement;

enum class Mode { Battle, Describe };

/// A level played with its own budget or formation in place of the catalogue record's, for the
/// balance tool's trials and fixtures. Only the run's own copy of the catalogue changes; no file
/// is written.
struct LevelOverride {
    /// The player's coins; -1 keeps the record's.
    int playerCoins = -1;
    /// Side of the enemy formation's grid; -1 keeps the record's formation (and `units`).
    int gridSize = -1;
    /// Enemy template name per cell, cell (x, z) at index x * gridSize + z; "" is an empty cell.
    /// At least gridSize x gridSize entries.
    std::vector<std::string> units;
};

struct Options {
    Mode mode = Mode::Battle;
    /// Level index, 0..107.
    int level = 0;
    bool levelGiven = false;
    /// Soldiers to buy (from --placement); ignored with autoPlace or mass.
    std::vector<Placement> placements;
    bool autoPlace = false;
    std::string placementFile;
    /// --army CODE or --army @FILE: an army code (docs/army-codes.md) placed as the game's Import
    /// places it; `army` is the soldiers read from it.
    std::string armyCode;
    std::vector<game::ArmySoldier> army;
    bool armyGiven = false;
    /// Time scale through the speed drop-down: 0.5, 1, 1.5 or 2.
    float speed = 1;
    /// Real seconds per frame, 1e-4 to 1.
    double frameTime = 1.0 / 60.0;
    /// The mass battle's random numbers (--mass, --custom only).
    std::uint64_t seed = 0x5EED5EEDull;
    /// Game seconds of battle after which it stops with winner "none", > 0.
    double maxSeconds = 600;
    /// > 0: N against N mixed soldiers on the mass battle simulation (mass_runner.hpp), no scene
    /// object per soldier. 1..kMaxMassPerSide.
    int mass = 0;
    /// > 0: N against N mixed soldiers placed directly as scene objects, each stepped by its own
    /// Unit, navigation agent and physics body (the per-soldier design, the baseline the mass
    /// benchmarks compare with); the level's formation is left out.
    /// 1..2000.
    int massScene = 0;
    /// Non-empty: a custom battle file played on the mass battle simulation (mass_runner.hpp).
    std::string customFile;
    /// Threads of the battle simulation's step (mass battles and campaign battles on rows); 0:
    /// every core.
    int threads = 0;
    /// Non-empty: draw the battle in a hidden 1280 x 720 window and write the picture after
    /// screenshotSeconds of game time of battle (0: the placement phase, everything bought, just
    /// before the start), then stop. Needs a display or SDL_VIDEODRIVER=offscreen.
    std::string screenshot;
    double screenshotSeconds = 3;
    /// With screenshot: play to the end and draw the end panel (--screenshot-end, --screenshot-stats).
    bool screenshotStats = false;
    /// Mass battles: the screenshot from close to the front line instead of high over the field.
    bool screenshotClose = false;
    /// With screenshotStats: open the statistics page (else the end panel as it comes in).
    bool screenshotPage = false;
    /// Non-empty: write the battle's setup and result there (writeReplay).
    std::string recordFile;
    /// Set by --replay (readReplay): the file, the digest and the game version it recorded.
    std::string replayFile, replayDigest, replayVersion;
    /// Set by --replay for a replay played with every soldier's own step ("simulation": "scene",
    /// every replay of format 1): it is played so again.
    bool replayPerSoldier = false;
    /// Add the battle's statistics to the report (Result::stats).
    bool stats = false;
    /// With screenshot: called with the world (rendering on) just before the picture is taken.
    /// Benchmarks time frames of the scene there.
    std::function<void(sf::World&)> beforeShot;
    /// Set: the level's budget or formation replaced (no command-line option sets it).
    std::optional<LevelOverride> levelOverride;
};

/// Parses the command line (argv[0] is skipped). False with `error` set on a bad option, a missing
/// or unreadable placement file, or a bad combination. Reads the placement file.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string usage();

/// Reads a placement file: a JSON list of {"troop": int, "x": number, "z": number,
/// "rotation": number}. False with `error` naming the file and the entry on failure: not a
/// regular readable file, not JSON, a wrong field, or a troop index outside the roster.
bool readPlacements(const std::string& file, std::vector<Placement>& out, std::string& error);
/// Reads --army's value: a code, or "@FILE" for a file holding one (at most 64 KiB). False with
/// `error` set to "--army: " and the code's own message (or the file's failure).
bool readArmy(const std::string& codeOrFile, std::vector<game::ArmySoldier>& out, std::string& error);

struct Result {
    int level = 0;
    std::string scene;
    /// The battle scene's caption as its controller wrote it ("Level 108 - Steppe").
    std::string caption;
    /// "player", "enemy" or "none" (stopped at maxSeconds).
    std::string winner = "none";
    /// Game seconds from the battle start to its end.
    double seconds = 0;
    /// Frames from the battle start to its end.
    std::int64_t frames = 0;
    std::uint64_t fixedSteps = 0;
    std::size_t playerLeft = 0;
    std::size_t enemyLeft = 0;
    int playerPlaced = 0;
    std::size_t enemyDeployed = 0;
    int coinsLeft = 0;
    int refused = 0;
    /// Wall time of the battle's frames divided by the fixed steps they ran (a frame's own work
    /// beside its steps included), milliseconds; worst: the worst frame's share per step.
    double stepMeanMs = 0;
    double stepWorstMs = 0;
    /// Whether one army lost its last living soldier within the run, and after how many game
    /// seconds of battle (a whole number of fixed steps; the controller sees it a frame later).
    bool decided = false;
    double decidedSeconds = 0;
    /// FNV-1a 64 over the living soldiers (host order: "Knight" then "Enemy", creation order
    /// within): name, position and lives as their bit patterns, taken in the fixed step in which
    /// the battle was decided (so it is the same at every frame time and speed), or at the end of
    /// the run when it was not.
    std::uint64_t digest = 0;
    float speed = 1;
    double frameTime = 0;
    /// Played on rows (every campaign battle; not --mass-scene, the per-soldier baseline).
    bool rows = false;
    /// The picture written (screenshot runs only).
    std::string screenshot;
    /// What was bought, in order (the placement file's entries or the built-in plan).
    std::vector<Placement> plan;
    /// The army code of the soldiers placed (scene battles; empty when none stood).
    std::string army;
    /// The battle's statistics (with Options::stats).
    std::optional<game::BattleStats> stats;
};

/// A replay file (replay/ReplayFile.hpp: "replay", "version", "level", "placement", "seed",
/// "winner", "digest"), written atomically (sf::store::writeFileAtomically).
bool writeReplay(const std::string& file, const Options& options, const Result& result,
                 std::string_view version, std::string& error);
/// Reads a replay file into `options` (level, placements, seed, replay digest and version) through
/// the game's one replay parser. False with `error` naming the file and what is wrong.
bool readReplay(const std::string& file, Options& options, std::string& error);

/// The "stats" object of the report: the battle's length, per army one row per troop type and the
/// soldier who dealt the most damage, and one row per soldier.
sf::Json statsReport(const game::BattleStats& stats);

/// Plays one battle. Nullopt with `error` set when the battle cannot be set up (the scene does not
/// load, no controller, no catalogue record for the level), or when the placement names a troop
/// the level's scene does not sell: then `badInput` (when given) is set too.
///
/// Soldiers are bought as a player can buy them. In grid mode every point must be the centre of
/// a free cell of the player's grid, bought through the cell's tap (gridClick); without grid mode
/// the point must be on the player's half (x > 0), on the ground tagged "Battle ground" and within
/// the catalogue's placeRange of the main camera, bought as the pointer buys. Anything else, and a
/// purchase the controller refuses (no coins, another soldier in range), counts in `refused`.
std::optional<Result> runBattle(const Options& options, std::string& error, bool* badInput = nullptr);
/// The one-line JSON report.
std::string formatResult(const Result& r);

/// The --describe report of a level: the budget, the troops with their values, the player's grid
/// and the enemy formation, as one JSON line. Empty with `error` set on failure.
std::string describeLevel(const Options& options, std::string& error);

/// The built-in placement of --auto for a level: what to buy and where, in placing order.
/// `troopCosts` are the scene's troop costs in troop order; `enemyByTroop` the enemy formation's
/// soldiers per troop index; `gridCenter` and `cellsPerSide` the player's grid.
std::vector<Placement> autoPlacement(int coins, const std::vector<int>& troopCosts,
                                     const std::vector<int>& enemyByTroop, sf::Vec3 gridCenter,
                                     int cellsPerSide);

} // namespace battle
