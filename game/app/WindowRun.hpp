#pragma once
// The windowed run: a window with an OpenGL context, a GameHost that draws into it and plays
// sound, and the same World::frame loop as the headless run, with input fed from the window's
// events (through the touch emulation with --phone).
#include "app/App.hpp"

#include <sf/platform/window.hpp>

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace game::app {

/// Returned by runWindowed when no window can be opened (no display, no offscreen driver): the
/// caller may fall back to the headless run. Also returned for a live run with no display
/// (displayAvailable()). Never returned in screenshot mode (that is an error).
inline constexpr int kNoWindow = 75;

/// Whether a live window can be seen here: on Linux an X or Wayland display, or a video driver
/// chosen through SDL_VIDEODRIVER. Screenshots need none (they draw off screen).
bool displayAvailable();

/// Files and text dropped on the window: army codes for the battle scene's placement phase
/// (ArmyCodePanel); anywhere else they are ignored with a log line. Returns how many were taken.
int takeDroppedArmies(const std::vector<sf::platform::WindowEvent>& events, sf::World& world);

/// The window's icon inside the content folder (drawn by scripts/icons.sh from the desktop icon).
inline constexpr const char* kWindowIcon = "pictures/icon.png";
/// Gives the window the game's icon from `contentRoot`; false (logged, the window keeps no icon)
/// when the picture cannot be read.
bool setWindowIcon(sf::platform::Window& window, const std::filesystem::path& contentRoot);

/// Runs until the window is closed or the game quits, or for --frames frames. With --screenshot
/// the frames are 1/60 s of game time each and the last is written as a PNG. Returns the exit code.
int runWindowed(const Options& options, std::ostream& out, std::ostream& err);

/// Scales the pointer and touch positions (and movements) of window events from window pixels to
/// drawable pixels (`scale` = drawable size / window size; 1 except on high-density screens).
/// Wheel steps are left alone.
void toDrawablePixels(std::vector<sf::platform::WindowEvent>& events, sf::Vec2 scale);

} // namespace game::app
