/*
 * Turns the command line into an Options value and carries out the run without a window.
 * parseOptions fills the options, and the layout choice and the host are set up before
 * loadStartScene puts a scene into the host's world. runReported then steps that world and takes
 * figures before and after, which formatReport turns into one line. Failures travel back as an
 * error string or an sf::Status; only runHeadless prints them and turns them into an exit code.
 */
#include "app/App.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ostream>

#include "battle/MassBattleController.hpp"
#include "battle/ReplaySession.hpp"
#include "camera/PhoneLayout.hpp"

namespace game::app {

// The defaults quoted here (180 frames, 1280 x 720) are plain text, so they have to be changed
// together with the initial values in Options.
std::string usage() {
    return "usage: sixfronts [--headless] [--scene NAME] [--frames N] [--screenshot FILE]\n"
           "                 [--width W] [--height H] [--fullscreen] [--phone] [--threads N]\n"
           "                 [--custom FILE] [--replay FILE] [--version]\n"
           "  --headless         run without a window and print what happened\n"
           "  --scene NAME       start in this scene (default: position 0 of content/scenes.json)\n"
           "  --frames N         frames to run (headless default 180, 1/60 s each; windowed: until closed)\n"
           "  --screenshot FILE  draw the scene for --frames frames (default 60) and write the last as a "
           "PNG\n"
           "  --width W, --height H  window size in pixels (default 1280 x 720)\n"
           "  --replay FILE      watch a battle's replay file (the data folder's replays/ keeps the\n"
           "                     last 20 battles) in its battle scene, then compare its end\n"
           "  --threads N        threads the battle simulation may use (default: every core)\n"
           "  --custom FILE      start in the custom battle of this file (its battlefield, armies\n"
           "                     and troop mix; the Custom battle screen saves the same format)\n"
           "  --fullscreen       start in full screen (F11 or Alt+Return toggles)\n"
           "  --phone            the phone layout: touch joystick in battles; the left mouse button\n"
           "                     is a finger, with ctrl held two fingers (pinch)\n"
           "  --version          print the version and exit\n"
           "  --help             print this help and exit\n";
}

const char* version() {
    return SF_VERSION;
}

namespace {

// A whole decimal number in [min, max], nothing after it.
bool parseInt(const char* text, int min, int max, int& out) {
    // from_chars needs an explicit end, which also lets the check below see whether the whole text
    // was used.
    const char* end = text + std::char_traits<char>::length(text);
    int n = 0;
    auto [p, ec] = std::from_chars(text, end, n);
    // For "60x" the parse stops at the x, so p differs from end and the text is refused. Empty
    // text and numbers too large for an int come back as an error code.
    if (ec != std::errc() || p != end || p == text || n < min || n > max)
        return false;
    // Written only on success, so a refused text leaves the caller's default in place.
    out = n;
    return true;
}

} // namespace

// Walks the arguments once, storing each option as it is met, so a repeated option keeps its last
// value and a failure leaves the earlier ones already stored. --help does not end the walk: a bad
// option after it still fails.
bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Fetches the argument after the current option, or sets the error and returns null when
        // the line ends there.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            // Moves the loop's own index, so the value is not read again as an option. It is taken
            // whatever it looks like: "--scene --phone" asks for a scene called "--phone".
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--scene") {
            const char* v = value("a scene name");
            if (!v)
                return false;
            // An empty scene name means "not given" in Options, so accepting one would quietly
            // start the default scene.
            if (!*v) {
                error = "--scene needs a scene name, got an empty one";
                return false;
            }
            o.scene = v;
        } else if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v)
                return false;
            if (!parseInt(v, 0, 100'000'000, o.frames)) {
                error = std::string("--frames needs a whole number >= 0, got ") + v;
                return false;
            }
            o.framesGiven = true;
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v)
                return false;
            if (!*v) {
                error = "--screenshot needs a file name, got an empty one";
                return false;
            }
            o.screenshot = v;
        } else if (a == "--width" || a == "--height") {
            const char* v = value("a number of pixels");
            if (!v)
                return false;
            // Both options share the range and the parser; the conditional picks the field that
            // receives the number.
            if (!parseInt(v, 16, 16384, a == "--width" ? o.width : o.height)) {
                error = a + " needs a whole number of pixels from 16 to 16384, got " + v;
                return false;
            }
        } else if (a == "--replay") {
            const char* v = value("a replay file");
            if (!v)
                return false;
            // The replay is read during parsing, so an unreadable file counts as a bad command
            // line. It goes into a local first, and the options change only once the read has
            // succeeded.
            game::replay::Replay replay;
            if (!game::replay::readReplayFile(v, replay, error))
                return false;
            o.replayFile = v;
            o.replay = std::move(replay);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--phone") {
            o.phone = true;
        } else if (a == "--threads") {
            const char* v = value("a number of threads");
            if (!v)
                return false;
            // 0 is refused here although Options uses it for every core; leaving the option out is
            // how to get that.
            if (!parseInt(v, 1, 1024, o.threads)) {
                error = a + " needs a whole number of threads from 1 to 1024, got " + v;
                return false;
            }
        } else if (a == "--custom") {
            const char* v = value("a custom battle file");
            if (!v)
                return false;
            if (!*v) {
                error = "--custom needs a custom battle file, got an empty name";
                return false;
            }
            // Only the name is kept. The file is read in loadStartScene, so a bad one fails the
            // run there, not the parsing.
            o.custom = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // The combinations are checked after the loop so that the order of the options does not
    // matter.
    if (!o.custom.empty() && !o.scene.empty()) {
        error = "--custom starts on its own battlefield; it cannot be combined with --scene";
        return false;
    }
    if (o.replay && (!o.scene.empty() || !o.custom.empty())) {
        error = "--replay opens its own battle scene; it cannot be combined with --scene or --custom";
        return false;
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot draws in a window; it cannot be combined with --headless";
        return false;
    }
    return true;
}

void applyLayout(const Options& o) {
    // This is process-wide state that battle scenes read as they are created, so it has to be set
    // before a scene loads.
    game::PhoneLayout::mode = o.phone ? game::LayoutMode::Phone : game::LayoutMode::Auto;
}

// Tries the sources in order: replay, custom battle, first listed scene, named scene. parseOptions
// has already refused combinations of them.
sf::Status loadStartScene(game::GameHost& host, const Options& o) {
    if (o.replay)
        return game::ReplaySession::watch(host.world(), *o.replay, true);
    if (!o.custom.empty()) {
        mass::CustomBattle setup;
        std::string error;
        if (!mass::readCustomBattle(o.custom, setup, error))
            return sf::Status::fail(error);
        // The file supplies both the battle to request and the battlefield scene to load, and a
        // failed read returns before either is used.
        MassBattleController::request(setup);
        return host.loadScene(setup.battlefield);
    }
    if (o.scene.empty())
        return host.loadScene(0);
    auto listed = [&](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), o.scene) != names.end();
    };
    // A file with no place in the list (the UI demo) may name behaviours this program does not
    // link: refuse it by name instead of failing on its first unknown component type. A name
    // with no file at all gets the loader's own message.
    if (host.assets().hasScene(o.scene) && !listed(host.assets().sceneList()) && !listed(o.extraScenes))
        return sf::Status::fail("scene '" + o.scene +
                                "' is not one of this game's scenes (content/scenes.json); the "
                                "user-interface demo 'UiDemo' plays in sixfronts-uidemo");
    return host.loadScene(o.scene);
}

// Returns the frames really run: if the game asks to quit during the 10th of 180, the result is
// 10. A world that already wants to quit, or a count of 0, runs none.
int runFrames(sf::World& world, int frames, double frameTime) {
    int i = 0;
    for (; i < frames && !world.quitRequested(); ++i)
        world.frame(frameTime);
    return i;
}

RunReport runReported(game::GameHost& host, const Options& o) {
    sf::World& world = host.world();
    RunReport r;
    r.scene = world.sceneName();
    r.objectsAtStart = world.objectCount();
    // The start scene is already loaded by now; subtracting this count leaves the loads that
    // happened during the run.
    const std::uint64_t loadsBefore = world.sceneLoadCount();
    r.frames = runFrames(world, o.frames, o.frameTime);
    r.gameTime = world.time().time;
    r.fixedSteps = world.time().fixedStepCount;
    r.objectsAtEnd = world.objectCount();
    r.sceneLoads = world.sceneLoadCount() - loadsBefore;
    r.finalScene = world.sceneName();
    r.knights = world.countWithTag("Knight");
    r.enemies = world.countWithTag("Enemy");
    return r;
}

std::string formatReport(const RunReport& r) {
    return fmt::format(
        "sixfronts --headless: scene {}, {} frames, {:.2f} s game time, {} fixed steps, "
        "{} objects at start, {} at end, {} scene loads, ended in {} with {} Knight and {} Enemy "
        "soldiers active",
        r.scene, r.frames, r.gameTime, r.fixedSteps, r.objectsAtStart, r.objectsAtEnd, r.sceneLoads,
        r.finalScene, r.knights, r.enemies);
}

// Leaves the world without a scene. The touch flag and screen size are set here so they are in
// place before the caller loads one.
std::unique_ptr<game::GameHost> createHeadlessHost(const Options& o, std::string* error) {
    applyLayout(o);
    std::unique_ptr<game::GameHost> host = game::GameHost::create({}, error);
    if (!host)
        return nullptr;
    // No touch screen here; --phone stands for one, so everything that asks sees a phone.
    host->world().input().setTouchSupported(o.phone);
    // No window either: the user interface lays out for the window size of the options.
    host->setScreenSize(sf::Vec2(o.width, o.height));
    return host;
}

// Errors go to `err` and give 1, the report goes to `out`. A game that quits before its frames are
// used up still gives 0.
int runHeadless(const Options& o, std::ostream& out, std::ostream& err) {
    std::string error;
    std::unique_ptr<game::GameHost> host = createHeadlessHost(o, &error);
    if (!host) {
        err << "sixfronts: " << error << "\n";
        return 1;
    }
    sf::Status s = loadStartScene(*host, o);
    if (!s) {
        err << "sixfronts: " << s.message() << "\n";
        return 1;
    }
    out << formatReport(runReported(*host, o)) << "\n";
    return 0;
}

} // namespace game::app
