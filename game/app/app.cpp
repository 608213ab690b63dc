/*
 * Turns the command line into an Options and plays a scene for a set number of frames without a
 * window. runHeadless reads the Options that parseOptions filled, loads the start scene and steps
 * it through runFrames. It samples the world before and after that loop into a RunReport, which
 * formatReport makes into one line of text. A scene that fails to load ends the run with exit code
 * 1 before any frame is stepped.
 */
#include "app.hpp"

#include <fmt/format.h>

#include <charconv>
#include <ostream>

namespace app {

// The defaults quoted here are plain text: a change to those in Options (180 frames, 1280 x 720)
// has to be repeated here.
std::string usage() {
    return "usage: sixfronts [--headless] [--scene NAME] [--frames N] [--screenshot FILE]\n"
           "                 [--width W] [--height H] [--fullscreen]\n"
           "  --headless         run without a window and print what happened\n"
           "  --scene NAME       start in this scene (default: position 0 of content/scenes.json)\n"
           "  --frames N         frames to run (headless default 180, 1/60 s each; windowed: until closed)\n"
           "  --screenshot FILE  draw the scene for --frames frames (default 60) and write the last as a PNG\n"
           "  --width W, --height H  window size in pixels (default 1280 x 720)\n"
           "  --fullscreen       start in full screen (F11 or Alt+Return toggles)\n";
}

// Options are written as they are met, so a repeated option keeps its last value, and a false
// return leaves the earlier ones already set.
bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read it again as an option. On null the error is already set, and the caller just
        // returns false.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            const char* v = value("a scene name");
            if (!v) return false;
            o.scene = v;
        } else if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v) return false;
            int n = 0;
            auto [p, ec] = std::from_chars(v, v + std::char_traits<char>::length(v), n);
            // from_chars stops at the first character that is not part of the number, so the end
            // test refuses "12x"; ec catches empty text and values too big for int. 0 is accepted.
            if (ec != std::errc() || *p != '\0' || n < 0) {
                error = std::string("--frames needs a whole number >= 0, got ") + v;
                return false;
            }
            o.frames = n;
            // Lets the windowed run tell an explicit 180 from the untouched default.
            o.framesGiven = true;
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--width" || a == "--height") {
            const char* v = value("a number of pixels");
            if (!v) return false;
            int n = 0;
            auto [p, ec] = std::from_chars(v, v + std::char_traits<char>::length(v), n);
            if (ec != std::errc() || *p != '\0' || n < 16 || n > 16384) {
                error = a + " needs a whole number of pixels from 16 to 16384, got " + v;
                return false;
            }
            (a == "--width" ? o.width : o.height) = n;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// The quit request is tested before each frame, so the result can be less than `frames`, and is 0
// if the world already wants to quit.
int runFrames(sf::World& world, int frames, double frameTime) {
    int i = 0;
    for (; i < frames && !world.quitRequested(); ++i) world.frame(frameTime);
    return i;
}

std::string formatReport(const RunReport& r) {
    return fmt::format("sixfronts --headless: scene {}, {} frames, {:.2f} s game time, {} fixed steps, "
                       "{} objects at start, {} at end, {} scene loads, ended in {}",
                       r.scene, r.frames, r.gameTime, r.fixedSteps, r.objectsAtStart, r.objectsAtEnd, r.sceneLoads,
                       r.finalScene);
}

int runHeadless(const Options& o, std::ostream& out, std::ostream& err) {
    sf::HeadlessHost host;
    sf::World& world = host.world();
    sf::Status s = o.scene.empty() ? host.loadScene(0) : host.loadScene(o.scene);
    if (!s) {
        err << "sixfronts: " << s.message() << "\n";
        return 1;
    }
    RunReport r;
    // Copied before the run because the game may change scenes; finalScene is read afterwards for
    // comparison.
    r.scene = world.sceneName();
    r.objectsAtStart = world.objectCount();
    // The start scene's own load is left out of the report: a counter at 1 here and 3 at the end
    // gives 2 scene loads.
    const std::uint64_t loadsBefore = world.sceneLoadCount();
    r.frames = runFrames(world, o.frames, o.frameTime);
    r.gameTime = world.time().time;
    r.fixedSteps = world.time().fixedStepCount;
    r.objectsAtEnd = world.objectCount();
    r.sceneLoads = world.sceneLoadCount() - loadsBefore;
    r.finalScene = world.sceneName();
    out << formatReport(r) << "\n";
    return 0;
}

} // namespace app
