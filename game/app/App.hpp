#pragma once
// The program's options, the world it runs (a GameHost: every system of the game) and its
// headless run. The windowed run (WindowRun.hpp) builds the same host with drawing and sound and
// calls the same World::frame in its loop after feeding World::input() from the window's events.
#include "host/GameHost.hpp"
#include "replay/ReplayFile.hpp"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false; ///< --version: print "sixfronts <version>" and exit
    /// Scene to start in; empty: the scene at position 0 of the scene list (the start-up scene).
    std::string scene;
    /// Frames to run in headless mode (default: 3 s at 60 frames per second), >= 0.
    int frames = 180;
    /// Seconds of real time per headless frame.
    double frameTime = 1.0 / 60.0;
    /// Whether --frames was given (the windowed run otherwise goes on until the window closes).
    bool framesGiven = false;
    /// Windowed: write the last frame as a PNG to this file and exit (frames default 60, each
    /// 1/60 s of game time, so the picture is the same on every run).
    std::string screenshot;
    /// Windowed: window size in pixels (16..16384) and full screen.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// The phone layout: battle scenes show the touch joystick instead of the keyboard-and-mouse
    /// camera rig, and in a window the left mouse button acts as a finger (ctrl: two fingers).
    bool phone = false;
    /// --replay FILE: the file and the replay read from it (through the game's one replay parser);
    /// the program opens the battle scene straight into it instead of the start scene.
    std::string replayFile;
    std::optional<game::replay::Replay> replay;
    /// Threads the battle simulation may use (1..1024); 0: every core.
    int threads = 0;
    /// --custom FILE: start in this custom battle (a custom battle file, docs/content.md) on its
    /// battlefield instead of the start-up scene; empty: none.
    std::string custom;
    /// Scenes that --scene may name besides those of the scene list: the ones whose behaviours
    /// only this program links (sixfronts-uidemo: "UiDemo"). Not a command-line option.
    std::vector<std::string> extraScenes;
};

/// Parses the command line (argv[0] is skipped); false with `error` set to one line naming the
/// bad option and what it needs.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string usage();

/// Exit status of a bad command line.
inline constexpr int kUsageError = 2;
/// The game's version (the build's project version, e.g. "0.9.0").
const char* version();

/// Sets the process-wide layout choice from the options (--phone: the phone layout; otherwise
/// the device decides: a touch screen gets the phone layout). Battle scenes read it as they are
/// created.
void applyLayout(const Options& options);

/// The headless world of the program: the layout applied (applyLayout), a GameHost with no window
/// and no sound card, the user interface laid out for the options' window size, and --phone
/// standing for a touch screen. Null with `error` set when the host cannot be built.
std::unique_ptr<game::GameHost> createHeadlessHost(const Options& options, std::string* error);

/// Loads the chosen start scene (with --replay, the replay's battle scene, watching it:
/// ReplaySession; Options::custom's battlefield with that battle requested, else
/// Options::scene, else position 0) into the host's world. A custom battle file that cannot be read
/// is refused with the reader's message (file, field, what was expected). A scene
/// file that is neither in the scene list nor in Options::extraScenes is refused with a message
/// saying so (the UI demo's file is in content/ but its behaviours are not in sixfronts).
sf::Status loadStartScene(game::GameHost& host, const Options& options);

/// What a run did, for the one-line report.
struct RunReport {
    std::string scene;
    int frames = 0;
    double gameTime = 0;
    std::uint64_t fixedSteps = 0;
    std::size_t objectsAtStart = 0;
    std::size_t objectsAtEnd = 0;
    std::size_t sceneLoads = 0;
    std::string finalScene;
    /// Active soldiers at the end: tagged "Knight" (the player's) and "Enemy".
    std::size_t knights = 0;
    std::size_t enemies = 0;
};

/// Runs `frames` frames of the world at `frameTime` (stops when the game asks to quit).
int runFrames(sf::World& world, int frames, double frameTime);

/// Runs the host's loaded scene for the options' frames and reports what happened.
RunReport runReported(game::GameHost& host, const Options& options);

/// Builds a headless GameHost (no window, no sound card), loads the start scene and runs it;
/// prints one line to `out`. Returns the process exit code (1 when the scene does not load).
int runHeadless(const Options& options, std::ostream& out, std::ostream& err);

std::string formatReport(const RunReport& r);

} // namespace game::app
