/*
 * Sets up one battle in a game host of its own, plays it frame by frame and reports the outcome.
 * The command line, a placement file, an army code or a replay file all end up in one Options
 * value; from it the level is loaded, the soldiers are placed through the game's placement
 * controller and the start button is clicked. The order is fixed: catalogue edits and the stored
 * level come before the scene loads, the purchases before the click. The outcome then becomes a
 * JSON line or a replay file, and a replay read back fills the same Options again.
 */
#include "battle_runner.hpp"

#include "battle/ArmyPlacement.hpp"

#include "mass_runner.hpp"

#include "battle/ArmyPlacement.hpp"
#include "battle/BattleDigest.hpp"
#include "battle/BattleSpeed.hpp"
#include "battle/BattleStatsPage.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/ReplayDirector.hpp"
#include "campaign/Campaign.hpp"
#include "campaign/LevelData.hpp"
#include "campaign/TroopRoster.hpp"
#include "host/GameHost.hpp"
#include "replay/ReplayFile.hpp"
#include "simulation/soldiers/EnemyArmy.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/core/json.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/platform/window.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/render_system.hpp>
#include <sf/ui/ui.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace battle {

namespace {

constexpr const char* kLevelKey = "level";
// The error text in parseOptions and the usage text name this limit as plain 2000, so they change
// with it.
constexpr int kMaxMassScene = 2000;
/// Bounds of --frame-time, real seconds.
constexpr double kMinFrameTime = 1e-4;
constexpr double kMaxFrameTime = 1.0;

/// A preference store folder of the run's own, removed at the end: a fresh folder inside
/// $SF_DATA_DIR when that is set, else inside the system's temporary folder.
class RunFolder {
  public:
    // Failures do not throw from the file system calls; they leave path() empty, which the callers
    // test before loading a level.
    RunFolder() {
        std::filesystem::path base;
        // A variable that is set but empty counts as not set.
        if (const char* d = std::getenv("SF_DATA_DIR"); d && *d)
            base = d;
        std::error_code ec;
        if (base.empty())
            base = std::filesystem::temp_directory_path(ec);
        std::filesystem::create_directories(base, ec);
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer. It
        // creates a folder that did not exist before, which keeps runs at the same time apart.
        std::string pattern = (base / "sixfronts-battle-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    // Uses the error code form because an exception leaving a destructor would end the program.
    // With an empty path no folder was made and there is nothing to remove.
    ~RunFolder() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    // Two copies would share one path, and the first to be destroyed would delete the folder under
    // the other.
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Accepts a number only when it fills the whole text: "", "+5", " 5" and "5x" fail. `out` may have
// been changed when the range test fails, so read it only after true.
bool parseInt(const char* s, long long lo, long long hi, long long& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// strtod sets errno but does not clear it, so it is zeroed first; "1e999" then fails through
// errno. `end != s` refuses empty text, and isfinite refuses "inf" and "nan", which strtod reads
// as valid.
bool parseDouble(const char* s, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && errno == 0 && std::isfinite(out);
}

/// Index of the roster entry whose player or enemy template is `name`; -1 when none.
int rosterIndex(std::string_view name) {
    // The subtraction relies on findTroopType returning a pointer into the roster's own array.
    const game::TroopType* t = game::findTroopType(name);
    return t ? int(t - game::troopRoster().data()) : -1;
}

/// The ground point under (x, z) from 100 units up; nullopt when the ray meets nothing.
std::optional<sf::Vec3> groundBelow(sf::World& w, float x, float z) {
    // A world without a physics system gives nullopt as well, the same as a ray that hits nothing.
    auto* physics = w.system<sf::physics::PhysicsSystem>();
    auto hit = physics ? physics->raycast(sf::Vec3{x, 100, z}, sf::Vec3{0, -1, 0}) : std::nullopt;
    if (!hit)
        return std::nullopt;
    return hit->point;
}

/// A float as the JSON number with the fewest digits that reads back as the same float (1.8, not
/// the double 1.7999999523162842 that the float widens to).
sf::Json shortest(float f) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(f))
        return nullptr;
    // fmt prints the shortest decimal that reads back as the same float. Parsing that text as a
    // double gives the double nearest to 1.8, which JSON output prints as 1.8 again.
    const std::string text = fmt::format("{}", f);
    return std::strtod(text.c_str(), nullptr);
}

using game::BattleObserver;
using game::survivorsDigest;

/// The scene of a level, loaded with "level" stored, and its controller; with a hidden window
/// around the world when the run takes a picture.
struct LoadedLevel {
    // Members are destroyed in reverse order of declaration, so this has to stay above `host`.
    std::unique_ptr<sf::platform::Window> window; // outlives the host (its OpenGL context)
    std::unique_ptr<game::GameHost> host;
    game::LevelData* catalogue = nullptr;
    const game::EnemyArmyLevel* record = nullptr;
    sf::Ref<game::CharacterPlacement> controller;
    sf::Ref<game::EnemyArmy> army;
};

// Builds the host, edits its copy of the level record, stores the level and loads the scene, in
// that order. On failure it returns nullopt with `error` set, and the partly built host goes with
// the local. With `withFormation` false the enemy grid is emptied.
std::optional<LoadedLevel> loadLevel(const Options& o, const std::filesystem::path& dataDir,
                                     bool withFormation, std::string& error) {
    LoadedLevel L;
    game::GameHostOptions ho;
    ho.dataDir = dataDir;
    // A window is made only for a picture, since drawing needs its OpenGL context. It stays
    // hidden, and with vSync 0 frames do not wait for a display.
    if (!o.screenshot.empty()) {
        sf::platform::WindowDesc desc;
        desc.hidden = true;
        desc.vSync = 0;
        auto created = sf::platform::Window::create(desc);
        if (!created.window) {
            error = "no window for the screenshot: " + created.error;
            return std::nullopt;
        }
        L.window = std::move(created.window);
        ho.rendering = true;
    }
    L.host = game::GameHost::create(ho, &error);
    if (!L.host)
        return std::nullopt;
    // Takes the size in pixels, which can differ from the window's size on high-density displays.
    if (L.window)
        L.host->setScreenSize(sf::Vec2(L.window->drawableSize()));
    L.catalogue = game::loadLevelData(L.host->assets());
    if (!L.catalogue) {
        error = "no level catalogue \"Level data\" in " + L.host->assets().root().string();
        return std::nullopt;
    }
    L.record = L.catalogue->level(o.level);
    // Also guards the direct index into `levels` below, which has no range test of its own.
    if (!L.record) {
        error =
            fmt::format("level {} is not in the catalogue ({} levels)", o.level, L.catalogue->levelCount());
        return std::nullopt;
    }
    // The benchmark's armies replace the formation (the catalogue is this process's own copy).
    game::EnemyArmyLevel& record = L.catalogue->levels[std::size_t(o.level)];
    // A grid of 0 cells per side leaves the scene with no enemy formation, so the armies from
    // placeMass stand alone.
    if (!withFormation)
        record.gridSize = 0;
    // The two parts are independent: a negative playerCoins keeps the level's budget, and a
    // negative gridSize keeps its formation. An override may change one and leave the other.
    if (o.levelOverride) {
        const LevelOverride& v = *o.levelOverride;
        if (v.playerCoins >= 0)
            record.playerCoins = v.playerCoins;
        if (v.gridSize >= 0) {
            // A grid of 8 needs 64 names. Longer lists are accepted, and a grid of 0 is valid too:
            // it needs no names and makes an empty formation.
            if (v.units.size() < std::size_t(v.gridSize) * std::size_t(v.gridSize)) {
                error = fmt::format("the formation given for level {} has {} cells, a grid of {} needs {}",
                                    o.level, v.units.size(), v.gridSize, v.gridSize * v.gridSize);
                return std::nullopt;
            }
            std::vector<sf::TemplateRef> units;
            for (const std::string& name : v.units) {
                sf::TemplateRef t;
                // An empty name adds an empty reference instead of being skipped, so the names
                // after it keep their cell positions.
                if (!name.empty()) {
                    std::string why;
                    t = L.host->assets().loadTemplate(name, &why);
                    if (!t) {
                        error =
                            fmt::format("the formation given for level {}: no soldier template \"{}\": {}",
                                        o.level, name, why);
                        return std::nullopt;
                    }
                }
                units.push_back(t);
            }
            record.gridSize = v.gridSize;
            record.units = std::move(units);
        }
    }

    sf::store::Preferences& prefs = L.host->preferences();
    // The scene takes its level from the preferences, so the index is stored before the scene
    // loads. The folder belongs to this run, so no player's saved progress is touched.
    prefs.setInt(kLevelKey, o.level);
    sf::Status s = L.host->loadScene(L.record->scene);
    if (!s) {
        error = s.message();
        return std::nullopt;
    }
    sf::World& w = L.host->world();
    L.controller = w.findComponent<game::CharacterPlacement>();
    // The army may be missing; waitForPlacementPhase then takes the formation as complete. A
    // missing controller is an error, because purchases and the battle's state go through it.
    L.army = w.findComponent<game::EnemyArmy>();
    if (!L.controller) {
        error = "scene " + L.record->scene + " has no CharacterPlacement";
        return std::nullopt;
    }
    // The scene can load and still turn the level down; the controller is then already on its way
    // to another scene.
    if (L.controller->leavingScene()) {
        error = "the battle scene refused level " + std::to_string(o.level);
        return std::nullopt;
    }
    return L;
}

/// Runs the placement phase until the troop buttons are built and the formation is complete (at
/// most 30 s of game time).
void waitForPlacementPhase(LoadedLevel& L, double dt) {
    // Ends early once both conditions hold. Running into a limit is not an error: the battle goes
    // on with whatever has been built by then.
    sf::World& w = L.host->world();
    const float buttons = L.controller->levelData ? L.controller->levelData->buttonEffectTime : 0;
    double t = 0;
    // Two limits, because game time and frame count differ: with frames of 0.0001 s, 100000 frames
    // cover just 10 s, so the frame limit ends the wait before the 30 s are reached.
    for (int i = 0; i < 100000 && t < 30; ++i) {
        w.frame(dt);
        t += w.time().deltaTime;
        const bool formed = !L.army || L.army->formationComplete();
        if (formed && t > double(buttons) + 0.05)
            break;
    }
}

/// Buys one soldier as a player could: see runBattle. False when nothing was bought.
bool buyAsPlayer(LoadedLevel& L, const Placement& p) {
    // Sets the chosen troop and turn on the controller as the player's choice, then judges success
    // by whether placedUnits has grown. `p.troop` must be a valid index into the controller's
    // troops; runBattle tests that first.
    sf::World& w = L.host->world();
    game::CharacterPlacement& cp = *L.controller;
    cp.selected = p.troop;
    cp.rotation = p.rotation;
    const std::size_t before = cp.placedUnits.size();
    if (cp.levelData && cp.levelData->grid) {
        // Grid mode: the pointer snaps to cell centres and a tap buys at one, so only the centre
        // of a cell of the player's grid is a point a player can buy at.
        const int gs = cp.gridSize;
        // Turns a world position back into a row and column, the reverse of the formula in
        // autoPlacement. With the centre at x = 10 and 4 cells a side, row 0 lies at x = 7 and
        // cells are 2 apart: x = 9 gives row 1, while x = 8 gives 0.5, which is no cell centre.
        const double fr = (double(p.x) - double(cp.gridCenter.x + 1.0f - float(gs))) * 0.5;
        const double fc = (double(p.z) - double(cp.gridCenter.z + 1.0f - float(gs))) * 0.5;
        const double r = std::round(fr), c = std::round(fc);
        constexpr double kCentreTolerance = 1e-3; // cells; placement files hold decimal numbers
        if (std::fabs(fr - r) > kCentreTolerance || std::fabs(fc - c) > kCentreTolerance || r < 0 || c < 0 ||
            r >= gs || c >= gs)
            return false;
        // The panel's children lie row by row: with 4 cells a side, row 1 and column 2 give child
        // 6.
        const int index = int(r) * gs + int(c);
        sf::Object* panel = cp.gridPanel.get();
        // A panel that is missing or has fewer children than the index needs gives no cell, and
        // the purchase is refused rather than reading past the end.
        sf::Object* cell =
            panel && index < int(panel->childCount()) ? panel->child(std::size_t(index)) : nullptr;
        if (!cell)
            return false;
        // A tap on a cell showing its icon erases the soldier there: a second soldier in one
        // cell is no purchase a player can make.
        if (const sf::Object* icon = cell->child(0); icon && icon->activeSelf())
            return false;
        cp.gridClick(index, cell->ref());
        return cp.placedUnits.size() != before;
    }
    // Free placement: the pointer buys on the ground tagged "Battle ground", on the player's half,
    // within placeRange of the main camera (the pointer moved off the user interface first).
    const auto hit = sf::physics::raycast(w, sf::Vec3{p.x, 100, p.z}, sf::Vec3{0, -1, 0},
                                          sf::physics::kUnlimitedDistance, sf::physics::kAllLayers, false);
    if (!hit || !hit->object || !hit->object->compareTag("Battle ground") || !(hit->point.x > 0))
        return false;
    const sf::render::Camera* camera = sf::render::Camera::main(w);
    if (!camera || !cp.levelData ||
        glm::distance(camera->transform().position(), hit->point) > float(cp.levelData->placeRange))
        return false;
    cp.placeUnit(hit->point, true);
    return cp.placedUnits.size() != before;
}

// A speed without an entry of its own falls back to the normal one. From the command line this
// does not arise, since parseOptions admits five values.
int speedIndex(float speed) {
    return game::speedValue(speed).value_or(int(game::SpeedChoice::Normal));
}

/// The benchmark's armies: N soldiers a side, the five troop types mixed 4:2:2:1:1 (swordsmen,
/// spearmen, archers, heavy knights, riders), in blocks 1.5 units apart on each half.
void placeMass(LoadedLevel& L, int n, std::vector<sf::ObjectRef>& enemies) {
    // Clones soldiers directly rather than buying them, so neither price nor grid limits them. The
    // player's side goes into placedUnits; the enemy's side is handed back in `enemies`, because
    // runBattle must enable it after the start. Both sides use the same pattern and mirrored rows,
    // so the armies match.
    sf::World& w = L.host->world();
    game::CharacterPlacement& cp = *L.controller;
    // Roster indices, interleaved rather than grouped so that small armies are mixed too: 5
    // soldiers a side come out as 0, 1, 0, 2, 0.
    static constexpr int kPattern[10] = {0, 1, 0, 2, 0, 1, 3, 2, 0, 4};
    // The square root of 2n makes a block about twice as wide as it is deep: 200 soldiers stand in
    // 20 columns and 10 rows. The cap of 59 columns keeps the width at 58 gaps of 1.5, that is 87
    // units; larger armies grow in depth.
    const int cols = std::clamp(int(std::ceil(std::sqrt(2.0 * n))), 1, 59);
    const float pitch = 1.5f;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < n; ++i) {
            const int row = i / cols, col = i % cols;
            // The front rows stand at x = 4 and x = -4, and further rows lie 1.5 units deeper on
            // their own side.
            const float x = (4.0f + pitch * float(row)) * (side == 0 ? 1.0f : -1.0f);
            // Centres the row on z = 0: with 20 columns, z runs from -14.25 to 14.25.
            const float z = (float(col) - float(cols - 1) * 0.5f) * pitch;
            // Where the ray finds no ground, the soldier is put at height 0 instead of being left
            // out.
            const sf::Vec3 p = groundBelow(w, x, z).value_or(sf::Vec3{x, 0, z});
            const game::TroopType& type = game::troopRoster()[std::size_t(kPattern[i % 10])];
            if (side == 0) {
                const sf::TemplateRef t = cp.troops[std::size_t(kPattern[i % 10])].deployableTroops;
                sf::Object* s = w.clone(t, p, sf::fromEuler({0, float(cp.rotation), 0}));
                // A failed clone is left out without an error, so a side can end up smaller than
                // n. The report counts what stands, not what was asked for.
                if (!s)
                    continue;
                cp.disableUnit(s->ref());
                cp.updateRotation(s->ref());
                cp.placedUnits.push_back(s->ref());
            } else {
                const sf::TemplateRef t = w.assets().loadTemplate(type.enemyTemplate);
                sf::Object* s = w.clone(t, p, sf::fromEuler({0, game::EnemyArmy::kCloneYaw, 0}));
                if (!s)
                    continue;
                cp.disableUnit(s->ref());
                // Remembered because these soldiers were just disabled and are in no list of the
                // controller's.
                enemies.push_back(s->ref());
            }
        }
    }
}

} // namespace

// The limits in this text are plain words; the tests stand in parseOptions and partly use
// constants such as kMaxMassPerSide. Change both together.
std::string usage() {
    return "usage: sixfronts-battle --level N (--auto | --placement FILE | --mass-scene N) [--speed S] "
           "[--frame-time T]\n"
           "                        [--max-seconds M] [--screenshot FILE [--screenshot-seconds S]]\n"
           "       sixfronts-battle (--mass N | --custom FILE) [--level N] [--seed K] [--max-seconds M]\n"
           "                        [--threads N]\n"
           "       sixfronts-battle --describe --level N\n"
           "  --level N          level index 0..107\n"
           "  --auto             buy and place with the built-in strategy\n"
           "  --placement FILE   buy and place the soldiers of a JSON list of {\"troop\", \"x\", \"z\", "
           "\"rotation\"}\n"
           "  --army CODE|@FILE  place an army code (docs/army-codes.md) as the game's Import does;\n"
           "                     the report's \"army\" is the code of what was placed\n"
           "  --mass N           N against N mixed soldiers on the mass battle simulation (1..200000)\n"
           "  --mass-scene N     N against N mixed soldiers as scene objects instead of the level's armies\n"
           "                     (1..2000)\n"
           "  --custom FILE      a custom battle (battlefield, armies, troop mix, blocks) on the mass\n"
           "                     battle simulation; the format is in docs/content.md\n"
           "  --threads N        threads of the battle simulation (default: every core)\n"
           "  --seed K           the mass battle's random numbers (--mass and --custom only: nothing\n"
           "                     random decides a scene battle)\n"
           "  --speed S          game speed through the speed control: 0.25, 0.5, 1, 1.5 or 2 (default 1)\n"
           "  --frame-time T     real seconds per frame, 0.0001 to 1 (default 1/60)\n"
           "  --max-seconds M    game seconds of battle before it stops with winner \"none\" (default 600)\n"
           "  --screenshot FILE  draw the battle off screen and write a PNG after --screenshot-seconds of\n"
           "                     battle (default 3; 0: the placement phase), then stop\n"
           "  --screenshot-close with --mass or --custom: the picture from close to the front line\n"
           "  --screenshot-end   with --screenshot: play the battle to its end and draw the end panel\n"
           "  --screenshot-stats the same with the end panel's statistics page open\n"
           "  --record FILE      write the battle's setup and result to a replay file\n"
           "  --replay FILE      play a replay file's battle again; exit 3 when its result differs\n"
           "  --stats            add the battle's statistics (per troop type and per soldier) to the report\n"
           "  --describe         print the level's budget, troops and grid as JSON\n"
           "  --version          print the version and exit\n"
           "Prints one JSON line. Exit status 0 after a battle (whoever won), 1 when the battle cannot be\n"
           "set up, 2 for bad arguments.\n";
}

// Tells unreadable file, not JSON, not a list and bad entry apart, so the message says what to
// correct. The text is read once and handed to the shared parser unchanged.
bool readPlacements(const std::string& file, std::vector<Placement>& out, std::string& error) {
    // Only a regular file: a folder fails mid-read, a FIFO would block.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A path that does not exist passes this test on purpose of the open below, which reports it
    // with the plain message.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = "cannot read the placement file " + file + ": not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the placement file " + file;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error in the middle looks like the end of the text to the iterators; the stream's bad
    // state is what tells the two apart.
    if (in.bad()) {
        error = "cannot read the placement file " + file;
        return false;
    }
    // Parsed here just for the clearer messages about the file as a whole. The entries are parsed
    // from the text again by parsePlacementList.
    sf::Json j = sf::Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "the placement file " + file + " is not JSON";
        return false;
    }
    if (!j.is_array()) {
        error = "the placement file " + file +
                " must hold a JSON list of {\"troop\", \"x\", \"z\", \"rotation\"}";
        return false;
    }
    // The entries go through the replay files' own checks (one parser for both).
    std::string why;
    if (!game::replay::parsePlacementList(text, out, why)) {
        error = fmt::format("the placement file {}: {}", file, why);
        return false;
    }
    return true;
}

// Works in two stages: the loop checks a value on its own, and the rules about combinations follow
// once the whole line is read, since options may come in any order. On false, `error` is set and
// `o` may be partly filled.
bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    // Kept apart from `o.placementFile`, because readReplay fills that field too and it cannot
    // tell whether --placement was given.
    bool placementGiven = false, seedGiven = false;
    // The first option given that only a battle takes (--describe refuses it).
    std::string battleOnly;
    auto takesBattleOnly = [&](const std::string& option) {
        if (battleOnly.empty())
            battleOnly = option;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Returns null with `error` already set when the option is the last argument; the callers
        // then just return false.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        long long n = 0;
        double d = 0;
        if (a == "--level") {
            const char* v = value();
            if (!v)
                return false;
            if (!parseInt(v, 0, game::kLevelCount - 1, n)) {
                error = std::string("--level needs a level index from 0 to 107, got ") + v;
                return false;
            }
            o.level = int(n);
            o.levelGiven = true;
        } else if (a == "--screenshot-stats" || a == "--screenshot-end") {
            // Both options play on to the end panel; the page flag alone tells them apart. When
            // both are given, the later one decides whether the statistics page is opened.
            o.screenshotStats = true;
            o.screenshotPage = a == "--screenshot-stats";
            takesBattleOnly(a);
        } else if (a == "--record") {
            const char* v = value();
            if (!v)
                return false;
            o.recordFile = v;
            takesBattleOnly(a);
        } else if (a == "--replay") {
            const char* v = value();
            if (!v)
                return false;
            std::string replayError;
            // The file is read at once, not after the loop: it supplies the level and marks it as
            // given, so --replay works without --level.
            if (!readReplay(v, o, replayError)) {
                error = replayError;
                return false;
            }
            takesBattleOnly(a);
        } else if (a == "--screenshot-close") {
            o.screenshotClose = true;
        } else if (a == "--stats") {
            o.stats = true;
            takesBattleOnly(a);
        } else if (a == "--auto") {
            o.autoPlace = true;
            takesBattleOnly(a);
        } else if (a == "--army") {
            const char* v = value();
            if (!v)
                return false;
            o.armyCode = v;
            o.armyGiven = true;
            takesBattleOnly(a);
        } else if (a == "--placement") {
            const char* v = value();
            if (!v)
                return false;
            o.placementFile = v;
            placementGiven = true;
            takesBattleOnly(a);
        } else if (a == "--speed") {
            const char* v = value();
            if (!v)
                return false;
            // Exact comparison works here because the five speeds are sums of powers of two and
            // have exact binary forms.
            if (!parseDouble(v, d) || (d != 0.25 && d != 0.5 && d != 1 && d != 1.5 && d != 2)) {
                error = std::string("--speed needs 0.25, 0.5, 1, 1.5 or 2, got ") + v;
                return false;
            }
            o.speed = float(d);
            takesBattleOnly(a);
        } else if (a == "--frame-time") {
            const char* v = value();
            if (!v)
                return false;
            // Below 0.1 ms a battle takes millions of frames; above 1 s a frame is no frame rate.
            if (!parseDouble(v, d) || d < kMinFrameTime || d > kMaxFrameTime) {
                error = std::string("--frame-time needs real seconds per frame from 0.0001 to 1, got ") + v;
                return false;
            }
            o.frameTime = d;
            takesBattleOnly(a);
        } else if (a == "--seed") {
            const char* v = value();
            if (!v)
                return false;
            const char* end = v + std::strlen(v);
            // Parsed on its own because parseInt works in signed numbers and would stop at
            // 9223372036854775807. As the type is unsigned, "-1" fails.
            std::uint64_t seed = 0;
            auto [p, ec] = std::from_chars(v, end, seed);
            if (ec != std::errc() || p != end) {
                error = std::string("--seed needs a whole number from 0 to 18446744073709551615, got ") + v;
                return false;
            }
            o.seed = seed;
            seedGiven = true;
            takesBattleOnly(a);
        } else if (a == "--max-seconds") {
            const char* v = value();
            if (!v)
                return false;
            if (!parseDouble(v, d) || d <= 0 || d > 1e6) {
                error = std::string("--max-seconds needs game seconds above 0 (at most 1e6), got ") + v;
                return false;
            }
            o.maxSeconds = d;
            takesBattleOnly(a);
        } else if (a == "--mass") {
            const char* v = value();
            if (!v)
                return false;
            // The lower bound of 1 matters beyond the range itself: later tests take `o.mass > 0`
            // as the sign that the option was given.
            if (!parseInt(v, 1, kMaxMassPerSide, n)) {
                error = fmt::format("--mass needs a number of soldiers a side from 1 to {}, got {}",
                                    kMaxMassPerSide, v);
                return false;
            }
            o.mass = int(n);
            takesBattleOnly(a);
        } else if (a == "--mass-scene") {
            const char* v = value();
            if (!v)
                return false;
            if (!parseInt(v, 1, kMaxMassScene, n)) {
                error =
                    std::string("--mass-scene needs a number of soldiers a side from 1 to 2000, got ") + v;
                return false;
            }
            o.massScene = int(n);
            takesBattleOnly(a);
        } else if (a == "--custom") {
            const char* v = value();
            if (!v)
                return false;
            o.customFile = v;
            takesBattleOnly(a);
        } else if (a == "--threads") {
            const char* v = value();
            if (!v)
                return false;
            if (!parseInt(v, 1, 1024, n)) {
                error = std::string("--threads needs a number of threads from 1 to 1024, got ") + v;
                return false;
            }
            o.threads = int(n);
            takesBattleOnly(a);
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v)
                return false;
            o.screenshot = v;
            takesBattleOnly(a);
        } else if (a == "--screenshot-seconds") {
            const char* v = value();
            if (!v)
                return false;
            if (!parseDouble(v, d) || d < 0 || d > 1e6) {
                error = std::string(
                            "--screenshot-seconds needs game seconds from 0 (the placement phase), got ") +
                        v;
                return false;
            }
            o.screenshotSeconds = d;
            takesBattleOnly(a);
        } else if (a == "--describe") {
            o.mode = Mode::Describe;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Returns before the rules on armies, since a description needs none. `battleOnly` holds the
    // first refused option, which the message names.
    if (o.mode == Mode::Describe) {
        if (!o.levelGiven) {
            error = "--describe needs --level N";
            return false;
        }
        if (!battleOnly.empty()) {
            error = "--describe takes only --level, not " + battleOnly;
            return false;
        }
        return true;
    }
    // Counts the sources of the player's army; exactly one is allowed. "--auto --mass 100" gives 2
    // and is refused, and a line with none gives 0 and a message of its own.
    const int ways = int(o.autoPlace) + int(placementGiven) + int(o.armyGiven) + int(o.mass > 0) +
                     int(o.massScene > 0) + int(!o.customFile.empty()) + int(!o.replayFile.empty());
    // Nothing random decides a battle of the scene's soldiers (their wandering draws random
    // numbers only once one army is gone), so a seed changed no result there: only the mass
    // battle takes one.
    if (seedGiven && o.mass == 0 && o.customFile.empty()) {
        error = "--seed is taken only with --mass or --custom: nothing random decides a scene battle, "
                "the same inputs always give the same battle";
        return false;
    }
    if (ways != 1) {
        error = ways == 0
                    ? "say how to place the player's army: --auto, --placement FILE, --army CODE, --mass N, "
                      "--mass-scene N or --custom FILE"
                    : "choose one of --auto, --placement FILE, --army CODE, --replay FILE, --mass N, "
                      "--mass-scene N and --custom FILE";
        return false;
    }
    if ((o.mass > 0 || !o.customFile.empty()) && o.screenshotStats) {
        error = "--screenshot-end and --screenshot-stats draw scene battles only (not --mass or --custom)";
        return false;
    }
    // The mass modes and a custom battle can do without a level, and a replay has set `levelGiven`
    // itself.
    if (!o.levelGiven && o.mass == 0 && o.massScene == 0 && o.customFile.empty()) {
        error = "--level N is needed (0..107)";
        return false;
    }
    // These inputs are opened once the combination of options is settled, so a wrong command line
    // is reported before a wrong file.
    if (placementGiven && !readPlacements(o.placementFile, o.placements, error))
        return false;
    if (o.armyGiven && !readArmy(o.armyCode, o.army, error))
        return false;
    return true;
}

// Text that starts with "@" names a file holding the code; other text is the code itself. `out` is
// assigned only after the code has been decoded, so a failure leaves it as it was.
bool readArmy(const std::string& codeOrFile, std::vector<game::ArmySoldier>& out, std::string& error) {
    std::string text = codeOrFile;
    if (!codeOrFile.empty() && codeOrFile[0] == '@') {
        const std::string file = codeOrFile.substr(1);
        std::error_code ec;
        const auto status = std::filesystem::status(file, ec);
        if (ec || !std::filesystem::is_regular_file(status)) {
            error = "--army: cannot read " + file + (ec ? ": " + ec.message() : ": not a regular file");
            return false;
        }
        std::ifstream in(file, std::ios::binary);
        constexpr std::size_t kMaxBytes = 64 * 1024; // the game's limit for a dropped file
        // Room for one byte more than the limit: 65536 bytes read means the file just fits, 65537
        // means it is too large. The resize below cuts off the zeros that were not overwritten.
        text.assign(kMaxBytes + 1, '\0');
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(std::size_t(in.gcount()));
        // A file shorter than the buffer sets both the fail and the end flag, which is the normal
        // case. Failure without the end flag means the file did not open or the read broke off.
        if (!in && !in.eof()) {
            error = "--army: cannot read " + file;
            return false;
        }
        if (text.size() > kMaxBytes) {
            error = "--army: " + file + " is too large to hold an army code";
            return false;
        }
    }
    const game::ArmyCodeResult r = game::ArmyCode::decode(text);
    if (!r.ok()) {
        error = "--army: " + r.message;
        return false;
    }
    out = r.soldiers;
    return true;
}

// Buys by fixed shares of the coins, sorts the purchases from front to back and gives them the
// grid's cells in the same order. The result depends on coins, prices and grid alone, so equal
// input gives an equal plan. No troops or no cells give an empty plan.
std::vector<Placement> autoPlacement(int coins, const std::vector<int>& troopCosts,
                                     const std::vector<int>& enemyByTroop, sf::Vec3 gridCenter,
                                     int cellsPerSide) {
    (void)enemyByTroop;
    std::vector<Placement> out;
    const int troops = int(troopCosts.size());
    if (troops == 0 || cellsPerSide <= 0)
        return out;
    // A troop index beyond the price list costs 1 << 30, which puts it out of reach, so the fixed
    // indices below need no test on a shorter list.
    auto cost = [&](int t) { return t < troops ? troopCosts[std::size_t(t)] : 1 << 30; };
    // Heavy knights carry the most strength per coin; spearmen and archers add reach behind them;
    // whatever is left buys the cheapest soldiers.
    std::vector<int> buy;
    int left = coins;
    // Buys while both the share and the coins left allow it. `budget` is a copy, so an unspent
    // share is not lost but stays in `left`. Prices must be above 0 for the loop to end.
    auto take = [&](int t, int budget) {
        while (budget >= cost(t) && left >= cost(t)) {
            buy.push_back(t);
            budget -= cost(t);
            left -= cost(t);
        }
    };
    // With 1000 coins and prices of 90, 50 and 60 for troops 3, 1 and 2, the shares 600, 200 and
    // 200 buy 6, 4 and 3 soldiers for 540, 200 and 180. That leaves 80 coins, and a cheapest troop
    // at 30 adds 2 more.
    take(3, coins * 60 / 100);
    take(1, coins * 20 / 100);
    take(2, coins * 20 / 100);
    int cheapest = 0;
    // The strict comparison keeps the lower index when two troops cost the same.
    for (int t = 0; t < troops; ++t)
        if (cost(t) < cost(cheapest))
            cheapest = t;
    take(cheapest, left);

    // Cells front (nearest the enemy, smallest x) to back, centre outwards within a row; the
    // formation keeps heavy knights in front and archers at the back.
    const int gs = cellsPerSide;
    const int maxCells = gs * gs;
    // The order from front to back is troop 3, 1, 0, 4 and then the rest, which includes troop 2.
    // It must come before the cut below, which removes soldiers from the end.
    std::stable_sort(buy.begin(), buy.end(), [](int a, int b) {
        auto rank = [](int t) { return t == 3 ? 0 : t == 1 ? 1 : t == 0 ? 2 : t == 4 ? 3 : 4; };
        return rank(a) < rank(b);
    });
    // What does not fit is dropped from the back rows and its coins are not spent again: 70
    // purchases on an 8 by 8 grid lose the last 6. This also keeps `cells[i]` below within range.
    if (int(buy.size()) > maxCells)
        buy.resize(std::size_t(maxCells));
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < gs; ++r)
        for (int c = 0; c < gs; ++c)
            cells.push_back({r, c});
    std::stable_sort(cells.begin(), cells.end(), [gs](auto a, auto b) {
        if (a.first != b.first)
            return a.first < b.first;
        // Twice the distance from the middle, which stays a whole number for even grids: 4 columns
        // give 3, 1, 1, 3. With the stable sort the order becomes 1, 2, 0, 3.
        auto off = [gs](int c) { return std::abs(2 * c - (gs - 1)); };
        return off(a.second) < off(b.second);
    });
    for (std::size_t i = 0; i < buy.size(); ++i) {
        const auto [r, c] = cells[i];
        Placement p;
        p.troop = buy[i];
        // Cells are 2 units wide around the grid's centre: 4 a side give the offsets -3, -1, 1 and
        // 3. buyAsPlayer undoes this formula, so the two must change together.
        p.x = gridCenter.x + float(1 - gs + 2 * r);
        p.z = gridCenter.z + float(1 - gs + 2 * c);
        p.rotation = -90;
        out.push_back(p);
    }
    return out;
}

// Returns nullopt with `error` set when the battle cannot be set up or pictured; a lost or
// unfinished battle is a normal Result. `badInput` may be null and is set only when an entry names
// a troop the scene does not sell.
std::optional<Result> runBattle(const Options& o, std::string& error, bool* badInput) {
    // Declared before the loaded level so that it is destroyed after it: the host is gone before
    // its preference folder is deleted.
    RunFolder folder;
    if (folder.path().empty()) {
        error = "cannot make a temporary folder for the preference store";
        return std::nullopt;
    }
    auto loaded = loadLevel(o, folder.path(), o.massScene == 0, error);
    if (!loaded)
        return std::nullopt;
    LoadedLevel& L = *loaded;
    sf::World& w = L.host->world();
    const double dt = o.frameTime;

    // A replay of the game's (its soldiers carry the enemy count they were bought after) is bought
    // as the game watches it again: from the first frame, making the enemy's soldiers in between.
    const bool exact = o.massScene == 0 && !o.autoPlace &&
                       std::any_of(o.placements.begin(), o.placements.end(),
                                   [](const Placement& p) { return p.after.has_value() || p.y.has_value(); });
    if (exact)
        w.frame(dt);
    else
        waitForPlacementPhase(L, dt);
    game::CharacterPlacement& cp = *L.controller;

    Result r;
    r.level = o.level;
    r.scene = L.record->scene;
    if (const sf::ui::Text* caption = cp.levelInfo.get())
        r.caption = caption->text;
    r.speed = o.speed;
    r.frameTime = o.frameTime;
    // Decides which simulation plays the battle and is also written to replays, so that a battle
    // recorded in one is not played again in the other.
    r.rows = o.massScene == 0 && !o.replayPerSoldier;

    std::vector<sf::ObjectRef> massEnemies;
    if (o.massScene > 0) {
        placeMass(L, o.massScene, massEnemies);
    } else if (o.armyGiven) {
        // As the game's Import places it: refusals counted, what stands recorded as the plan.
        const game::ArmyPlacementReport placed = game::ArmyPlacement::place(cp, o.army);
        r.refused += placed.refusedTotal();
        for (const sf::ObjectRef& ref : cp.placedUnits)
            if (const sf::Object* s = ref.get()) {
                const sf::Vec3 p = s->transform().position();
                r.plan.push_back({cp.unitIndex(*s), p.x, p.z,
                                  game::ArmyCode::normalTurn(s->transform().localEulerAngles().y)});
            }
    } else {
        std::vector<Placement> plan = o.placements;
        if (o.autoPlace) {
            // Filled in the order of the controller's troops, so the indices autoPlacement returns
            // fit `cp.troops`.
            std::vector<int> costs, enemies(cp.troops.size(), 0);
            for (const game::Troop& t : cp.troops)
                costs.push_back(t.troopCosts);
            for (int x = 0; x < L.record->gridSize; ++x)
                for (int z = 0; z < L.record->gridSize; ++z)
                    if (sf::TemplateRef t = L.record->cell(x, z)) {
                        const int i = rosterIndex(t.name());
                        if (i >= 0 && std::size_t(i) < enemies.size())
                            ++enemies[std::size_t(i)];
                    }
            // The budget is read from the controller after the wait above, because the scene's
            // first frame is what sets it.
            plan = autoPlacement(cp.coins, costs, enemies, cp.gridCenter, cp.gridSize);
        }
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const Placement& p = plan[i];
            // Tested before the index reaches buyAsPlayer. Soldiers bought from earlier entries
            // need no undoing, since the whole host is thrown away on return. The flag lets a
            // caller tell faulty input from a failed setup.
            if (p.troop < 0 || std::size_t(p.troop) >= cp.troops.size()) {
                error = fmt::format("the placement file {}: entry {}: troop {} is not sold in scene {} "
                                    "(troops 0 to {})",
                                    o.placementFile, i, p.troop, r.scene, int(cp.troops.size()) - 1);
                if (badInput)
                    *badInput = true;
                return std::nullopt;
            }
            // A refused purchase is counted and the next entry is tried. For a recorded plan this
            // loop only tests the troop indices.
            if (!exact && !buyAsPlayer(L, p))
                ++r.refused;
        }
        // Placed in one call after the indices are known to be valid, because the recorded
        // purchases are mixed with the making of the enemy's soldiers.
        if (exact)
            r.refused = game::ReplayDirector::placeRecorded(cp, L.army.get(), plan);
        // Holds the plan as asked for, refused entries included, so a replay written from it meets
        // the same refusals.
        r.plan = plan;
    }
    r.playerPlaced = int(cp.placedUnits.size());
    if (const std::vector<game::ArmySoldier> army = game::ArmyPlacement::armyOf(cp); !army.empty())
        r.army = game::ArmyCode::encode(army);

    // The speed control, then the start button (its bindings and the controller's handler).
    if (sf::ui::Dropdown* d = cp.speedSetting.get())
        d->setValue(speedIndex(o.speed));
    // Called directly as well, so the speed is applied even in a scene without a speed dropdown.
    cp.setSpeed();
    sf::Object* start = cp.startbutton.get();
    sf::ui::Button* startButton = start ? start->getComponent<sf::ui::Button>() : nullptr;
    if (!startButton) {
        error = "scene " + r.scene + " has no start button";
        return std::nullopt;
    }
    // Takes the picture and notes its file in the result. The hook runs first, so a caller can
    // still change the world. A failure is reported with the file name in front of the renderer's
    // reason.
    auto shoot = [&]() -> bool {
        if (o.beforeShot)
            o.beforeShot(w);
        sf::render::RenderSystem* rs = L.host->renderer();
        if (!rs || !rs->saveScreenshot(o.screenshot, &error)) {
            if (error.empty())
                error = "no renderer for the screenshot";
            error = "screenshot " + o.screenshot + ": " + error;
            return false;
        }
        r.screenshot = o.screenshot;
        return true;
    };
    // Returns before the start button is clicked, so the result has no winner and no battle
    // figures, only what was deployed and the coins left.
    if (!o.screenshot.empty() && o.screenshotSeconds <= 0) {
        // The placement phase as the player leaves it: one more frame draws the bought soldiers.
        w.frame(dt);
        if (!shoot())
            return std::nullopt;
        r.enemyDeployed = w.countWithTag("Enemy");
        r.coinsLeft = cp.coins;
        return r;
    }
    // Chosen before the click that starts the battle, since that is the point from which the
    // soldiers fight.
    if (auto* soldiers = w.system<game::SoldierSystem>()) {
        soldiers->simulation = r.rows ? game::BattleSimulation::Rows : game::BattleSimulation::PerSoldier;
        soldiers->rowThreads = o.threads;
    }
    cp.updateStartButton(); // the mass armies are put in placedUnits directly
    if (!startButton->click()) {
        // Tells two refusals apart: with no soldier on the field the battle counts as lost after 0
        // frames, for example when the whole plan was refused. With soldiers there, a refused
        // click is an error of the setup.
        if (!cp.soldierOnField()) {
            // The start button waits for a soldier: an army that places none has lost.
            r.enemyDeployed = w.countWithTag("Enemy");
            r.enemyLeft = r.enemyDeployed;
            r.winner = "enemy";
            r.coinsLeft = cp.coins;
            r.digest = survivorsDigest(w);
            return r;
        }
        error = "scene " + r.scene + ": the start button refused the click";
        return std::nullopt;
    }
    // Undoes the disableUnit call in placeMass for the enemy's side, now that the battle is
    // running.
    for (const sf::ObjectRef& e : massEnemies)
        cp.enableUnit(e);
    r.enemyDeployed = w.countWithTag("Enemy");
    BattleObserver& observer = w.createObject("Battle Observer").addComponent<BattleObserver>();
    // The placement phase has already used up steps, so the count at the start of the battle is
    // noted.
    observer.startStep = w.time().fixedStepCount;

    using Clock = std::chrono::steady_clock;
    double wallSeconds = 0, worst = 0;
    // A plain screenshot ends the battle at its own moment: with 600 s allowed and a picture at 3
    // s, the limit is 3. For the end panel the battle needs its full time, so the limit stays 600.
    const double limit = o.screenshot.empty() || o.screenshotStats
                             ? o.maxSeconds
                             : std::min(o.maxSeconds, o.screenshotSeconds);
    // Compares game seconds, not wall-clock time. The test comes before the frame, so the total
    // can pass the limit by up to one frame.
    while (r.seconds < limit) {
        const auto t0 = Clock::now();
        w.frame(dt);
        const double frameWall = std::chrono::duration<double>(Clock::now() - t0).count();
        const auto steps = w.time().fixedStepsThisFrame;
        wallSeconds += frameWall;
        r.fixedSteps += steps;
        // A frame's time is shared among its steps: 12 ms with 4 steps counts as 3 ms. Frames
        // without a step are left out here, which avoids dividing by 0, but their time still
        // enters the mean.
        if (steps > 0)
            worst = std::max(worst, frameWall / double(steps));
        r.seconds += w.time().deltaTime;
        ++r.frames;
        // A controller that is gone counts as the end too, which is why the reference is tested
        // before it is used.
        if (!L.controller || !L.controller->battleStarted)
            break;
    }
    // Skipped when the time ran out first, because then no end panel comes up; the picture shows
    // the battle as it stands.
    if (o.screenshotStats && (!L.controller || !L.controller->battleStarted)) {
        // The end panel comes in, then its statistics page is opened as its button opens it.
        for (int i = 0; i < 90; ++i)
            w.frame(dt);
        // Null when just the end panel was asked for or the scene has no such page; the picture
        // then shows the panel without it.
        if (auto* page = o.screenshotPage ? w.findComponent<game::BattleStatsPage>() : nullptr)
            if (auto* b =
                    page->openButton.get() ? page->openButton.get()->getComponent<sf::ui::Button>() : nullptr)
                b->click();
        // Gives the opened page a few frames to be laid out and drawn before the picture.
        for (int i = 0; i < 3; ++i)
            w.frame(dt);
    }
    if (!o.screenshot.empty() && !shoot())
        return std::nullopt;
    r.playerLeft = w.countWithTag("Knight");
    r.enemyLeft = w.countWithTag("Enemy");
    const bool ended = !L.controller || !L.controller->battleStarted;
    // The player's side is tested first, so the enemy wins when both armies are gone. Without an
    // end of the battle the winner keeps its initial value.
    if (ended)
        r.winner = r.playerLeft == 0 ? "enemy" : (r.enemyLeft == 0 ? "player" : "none");
    r.coinsLeft = L.controller ? L.controller->coins : 0;
    // A battle without a single fixed step would divide by 0.
    r.stepMeanMs = r.fixedSteps ? wallSeconds * 1000.0 / double(r.fixedSteps) : 0;
    r.stepWorstMs = worst * 1000.0;
    r.decided = observer.decided;
    r.decidedSeconds = double(observer.decidedStep) * double(w.time().fixedDeltaTime);
    // Taken from the moment of decision when there was one. Afterwards the survivors wander by
    // random numbers, so a digest of the final state would not be repeatable. An undecided battle
    // has just its present state to describe.
    r.digest = observer.decided ? observer.digest : survivorsDigest(w);
    if (o.stats)
        if (const auto* soldiers = w.system<game::SoldierSystem>())
            r.stats = soldiers->stats();
    return r;
}

// Writes one line, because dump() without an indent adds no line breaks. The keys for decision
// time, army code, picture and statistics are left out when there is nothing to say, so a reader
// must allow for their absence.
std::string formatResult(const Result& r) {
    sf::Json j;
    j["level"] = r.level;
    j["scene"] = r.scene;
    j["caption"] = r.caption;
    j["winner"] = r.winner;
    // Rounds to three decimals, so 12.34567 becomes 12.346.
    j["seconds"] = std::round(r.seconds * 1000.0) / 1000.0;
    j["frames"] = r.frames;
    if (r.decided)
        j["decidedSeconds"] = std::round(r.decidedSeconds * 1000.0) / 1000.0;
    j["fixedSteps"] = r.fixedSteps;
    j["playerPlaced"] = r.playerPlaced;
    j["enemyDeployed"] = r.enemyDeployed;
    j["playerLeft"] = r.playerLeft;
    j["enemyLeft"] = r.enemyLeft;
    j["coinsLeft"] = r.coinsLeft;
    j["refused"] = r.refused;
    if (!r.army.empty())
        j["army"] = r.army;
    j["stepMeanMs"] = std::round(r.stepMeanMs * 1000.0) / 1000.0;
    j["stepWorstMs"] = std::round(r.stepWorstMs * 1000.0) / 1000.0;
    // Written as text of 16 hexadecimal digits, since many JSON readers keep numbers as doubles
    // and lose digits above 2^53. A digest of 255 reads "00000000000000ff".
    j["digest"] = fmt::format("{:016x}", r.digest);
    j["speed"] = shortest(r.speed);
    j["frameTime"] = r.frameTime;
    j["simulation"] = r.rows ? "rows" : "scene";
    if (!r.screenshot.empty())
        j["screenshot"] = r.screenshot;
    if (r.stats)
        j["stats"] = statsReport(*r.stats);
    return j.dump();
}

// Takes what was played from the result and the seed alone from the options. The fields set here
// are the ones readReplay restores, together with the winner and the digest to compare against.
bool writeReplay(const std::string& file, const Options& o, const Result& r, std::string_view version,
                 std::string& error) {
    game::replay::Replay replay;
    replay.version = std::string(version);
    replay.recorded = game::replay::utcNow();
    replay.level = r.level;
    replay.placement = r.plan;
    replay.seed = o.seed;
    replay.rows = r.rows;
    replay.winner = r.winner;
    replay.digest = game::replay::digestText(r.digest);
    const sf::store::AtomicWriteResult written = game::replay::writeReplayFile(file, replay);
    if (!written.ok()) {
        error = "cannot write the replay file " + file + ": " + written.message(file);
        return false;
    }
    return true;
}

// Leaves the options untouched when the file cannot be read. The recorded digest and version are
// kept beside the setup, so that the outcome can be compared after the battle.
bool readReplay(const std::string& file, Options& o, std::string& error) {
    game::replay::Replay replay;
    if (!game::replay::readReplayFile(file, replay, error))
        return false;
    o.level = replay.level;
    o.levelGiven = true;
    o.placements = std::move(replay.placement);
    // Set along with `replayFile` because runBattle names this file when an entry's troop is not
    // sold.
    o.placementFile = file;
    o.replayFile = file;
    o.replayDigest = replay.digest;
    o.replayVersion = replay.version;
    o.seed = replay.seed;
    // A replay recorded before campaign battles moved to rows plays per soldier, as it was played.
    o.replayPerSoldier = !replay.rows;
    return true;
}

// Builds two views of the same battle: totals per troop type within an army, and one flat list of
// soldiers with their army's name.
sf::Json statsReport(const game::BattleStats& stats) {
    auto round3 = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    // Generic over the type of `s`, so troop totals and single soldiers get the same seven keys
    // from fields of the same names.
    auto figures = [&](sf::Json& e, const auto& s) {
        e["damageDealt"] = round3(s.damageDealt);
        e["damageTaken"] = round3(s.damageTaken);
        e["kills"] = s.kills;
        e["timeAlive"] = round3(s.timeAlive);
        e["distance"] = round3(s.distance);
        e["arrowsFired"] = s.arrowsFired;
        e["arrowsHit"] = s.arrowsHit;
    };
    // The position is the army number used in the statistics: 0 is the player and 1 the enemy. The
    // order must not change.
    static constexpr const char* kArmies[game::kArmyCount] = {"player", "enemy"};
    sf::Json j;
    j["seconds"] = round3(stats.battleSeconds());
    sf::Json armies = sf::Json::object();
    for (int a = 0; a < game::kArmyCount; ++a) {
        sf::Json army;
        sf::Json troops = sf::Json::array();
        for (const game::TroopStats& t : stats.byTroop(a)) {
            sf::Json e;
            e["troop"] = std::string(game::troopRoster()[std::size_t(t.troop)].playerTemplate);
            e["soldiers"] = t.soldiers;
            e["survivors"] = t.survivors;
            e["coins"] = t.coins;
            figures(e, t);
            troops.push_back(e);
        }
        army["troops"] = troops;
        // An army without such a soldier has no "topDamage" key instead of an empty one.
        if (const game::SoldierStats* top = stats.topDamage(a))
            army["topDamage"] = sf::Json{{"soldier", game::BattleStats::label(*top)},
                                         {"damageDealt", round3(top->damageDealt)}};
        armies[kArmies[a]] = army;
    }
    j["armies"] = armies;
    sf::Json soldiers = sf::Json::array();
    for (const game::SoldierStats& s : stats.soldiers()) {
        sf::Json e;
        e["soldier"] = game::BattleStats::label(s);
        e["army"] = kArmies[s.army];
        e["alive"] = s.alive;
        figures(e, s);
        soldiers.push_back(e);
    }
    j["soldiers"] = soldiers;
    return j;
}

// Loads the level as for a battle but plays a single frame and buys nothing. An empty string means
// failure, with the reason in `error`.
std::string describeLevel(const Options& o, std::string& error) {
    RunFolder folder;
    if (folder.path().empty()) {
        error = "cannot make a temporary folder for the preference store";
        return {};
    }
    auto loaded = loadLevel(o, folder.path(), true, error);
    if (!loaded)
        return {};
    LoadedLevel& L = *loaded;
    L.host->world().frame(o.frameTime); // the first frame sets the budget
    const game::CharacterPlacement& cp = *L.controller;

    sf::Json j;
    j["level"] = o.level;
    j["scene"] = L.record->scene;
    j["caption"] = game::levelCaption(o.level, *L.record);
    j["coins"] = cp.coins;
    sf::Json troops = sf::Json::array();
    for (std::size_t i = 0; i < cp.troops.size(); ++i) {
        const game::Troop& t = cp.troops[i];
        sf::Json e;
        e["index"] = i;
        e["name"] = t.deployableTroops.name();
        e["cost"] = t.troopCosts;
        // A template without a root, unit or navigation component gives 0 for the figures that
        // depend on it, so the keys are present for every troop.
        const sf::Object* root = t.deployableTroops.root();
        const game::Unit* u = root ? root->getComponent<game::Unit>() : nullptr;
        const sf::nav::NavAgent* a = root ? root->getComponent<sf::nav::NavAgent>() : nullptr;
        e["lives"] = shortest(u ? u->lives : 0.0f);
        e["damage"] = shortest(u ? u->damage : 0.0f);
        // An agent stops this far from its target, and that distance is reported as the troop's
        // reach.
        e["reach"] = shortest(a ? a->stoppingDistance : 0.0f);
        e["speed"] = shortest(a ? a->speed : 0.0f);
        troops.push_back(e);
    }
    j["troops"] = troops;
    j["grid"] = sf::Json{
        {"center", {shortest(cp.gridCenter.x), shortest(cp.gridCenter.y), shortest(cp.gridCenter.z)}},
        {"cellsPerSide", cp.gridSize},
        {"gridMode", cp.levelData ? cp.levelData->grid : false}};
    sf::Json byTroop = sf::Json::array();
    // Sized by the whole roster, so absent troops appear as 0 and the position in "byTroop" is the
    // roster index. Cells whose template is not in the roster are left out of these counts.
    std::vector<int> counts(game::troopRoster().size(), 0);
    for (int x = 0; x < L.record->gridSize; ++x)
        for (int z = 0; z < L.record->gridSize; ++z)
            if (sf::TemplateRef t = L.record->cell(x, z))
                if (int i = rosterIndex(t.name()); i >= 0)
                    ++counts[std::size_t(i)];
    for (int c : counts)
        byTroop.push_back(c);
    j["enemy"] = sf::Json{
        {"gridSize", L.record->gridSize}, {"soldiers", L.record->soldierCount()}, {"byTroop", byTroop}};
    return j.dump();
}

} // namespace battle
