#pragma once
// The program's options and its headless run. The windowed run reuses the same World::frame loop
// (see runFrames): feed World::input() from the window's events, then call world.frame(dt).
#include <sf/core/headless.hpp>

#include <iosfwd>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    /// Scene to start in; empty: the scene at position 0 of the scene list.
    std::string scene;
    /// Frames to run in headless mode (default: 3 s at 60 frames per second).
    int frames = 180;
    /// Seconds of real time per headless frame.
    double frameTime = 1.0 / 60.0;
    /// Whether --frames was given (the windowed run otherwise goes on until the window closes).
    bool framesGiven = false;
    /// Windowed: write the last frame as a PNG to this file and exit (frames default 60, each
    /// 1/60 s of game time, so the picture is the same on every run).
    std::string screenshot;
    /// Windowed: window size in pixels and full screen.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

/// Parses the command line; false with `error` set on a bad option.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
std::string usage();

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
};

/// Runs `frames` frames of the world at `frameTime` (stops when the game asks to quit).
int runFrames(sf::World& world, int frames, double frameTime);

/// Loads the start scene into a headless host and runs it; prints one line to `out`.
/// Returns the process exit code (1 when the scene does not load).
int runHeadless(const Options& options, std::ostream& out, std::ostream& err);

std::string formatReport(const RunReport& r);

} // namespace app
