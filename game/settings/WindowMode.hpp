#pragma once
// The program window's full-screen state and size, as the settings menu offers them and the
// preference store remembers them across restarts ("fullScreen" 0/1, "windowWidth" and
// "windowHeight" in pixels).
//
// The windowed program installs its window (setWindowControl) before the first scene loads and
// applies the stored mode at start (storedWindowMode); a headless world has none, and the settings
// then only store what is chosen.
#include <optional>
#include <vector>

namespace sf {
namespace store {
class Preferences;
} // namespace store
} // namespace sf

namespace game {

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// The window sizes the settings menu offers, smallest first.
const std::vector<WindowSize>& windowSizes();
/// Position of `size` in windowSizes(), -1 when it is not one of them.
int windowSizeIndex(WindowSize size);

/// What the settings need of the program's window.
class WindowControl {
  public:
    virtual ~WindowControl() = default;
    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    /// The windowed size in pixels (the size the window returns to when it leaves full screen).
    virtual WindowSize size() const = 0;
    virtual void setSize(WindowSize size) = 0;
};

/// The process's window, null when none is installed (headless). Not owned.
WindowControl* windowControl();
void setWindowControl(WindowControl* control);

struct StoredWindowMode {
    std::optional<bool> fullscreen;
    std::optional<WindowSize> size; ///< only a size of windowSizes() or at least 320 x 240
};
/// What the store remembers; each part empty when absent or not a sound value.
StoredWindowMode storedWindowMode(const sf::store::Preferences& store);
/// Remembers the full-screen state / the windowed size.
void storeFullscreen(sf::store::Preferences& store, bool on);
void storeWindowSize(sf::store::Preferences& store, WindowSize size);

} // namespace game
