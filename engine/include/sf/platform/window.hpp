#pragma once
// The game's window: an SDL window with an OpenGL 3.3 core context, v-sync, optional multisampling,
// full-screen toggle, and an event pump that reports input in a plain form the host's Input reads.
//
// Positions are window pixels with the origin at the top-left corner, x right, y down; consumers
// that want y up (the host's pointer convention) flip with size().y. Works with no display at all
// under SDL_VIDEODRIVER=offscreen (Mesa llvmpipe through EGL).
#include <sf/math.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sf::platform {

struct WindowDesc {
    std::string title = "Six Fronts";
    int width = 1280; ///< window pixels
    int height = 720;
    bool resizable = true;
    bool fullscreen = false; ///< borderless full screen on the current display
    bool hidden = false;     ///< no visible window (tests, screenshots)
    int msaaSamples = 0;     ///< multisampling of the window's own framebuffer; the renderer does its
                             ///< own anti-aliasing off screen, so the game leaves this 0
    int vSync = 1;           ///< vertical blanks per swap: 0 off, 1, 2
};

enum class WindowStatus {
    Ok,
    VideoUnavailable, ///< SDL video could not start (no display and no offscreen driver)
    WindowFailed,
    ContextFailed, ///< no OpenGL 3.3 core context could be made
};

enum class EventType {
    KeyDown,    ///< key, repeat
    KeyUp,      ///< key
    MouseDown,  ///< button, position
    MouseUp,    ///< button, position
    MouseMove,  ///< position, delta
    MouseWheel, ///< delta (x right, y away from the user = positive), position
    TouchDown,  ///< touchId, position
    TouchMove,  ///< touchId, position, delta
    TouchUp,    ///< touchId, position
    TextInput,  ///< text (UTF-8)
    Resized,    ///< position = new window size in pixels
    FocusLost,
    FocusGained,
    Quit,          ///< the window was closed or the system asked the game to quit
    PadAdded,      ///< a game controller was plugged in (or found at start); button = controllers now
    PadRemoved,    ///< a game controller was unplugged; button = controllers left
    PadButtonDown, ///< key = the host's gamepad button name ("a", "start", "dpad up", ...)
    PadButtonUp,   ///< key
    PadAxis,       ///< key = axis name ("left x", "right trigger", ...), delta.x = value: sticks
                   ///< in [-1, 1] with y up (pushed away from the player), triggers in [0, 1]
    FileDropped,   ///< text = the path of a file dropped on the window (one event per file)
    TextDropped,   ///< text = text dragged from another program and dropped on the window
};

struct WindowEvent {
    EventType type = EventType::Quit;
    std::string
        key; ///< lower-case key name: "w", "x", "1", "space", "left shift", "escape", "return", "up", "f11"
    bool repeat = false;      ///< key held down: repeated KeyDown from the system
    int button = 0;           ///< 0 left, 1 right, 2 middle, 3 and 4 the side buttons
    Vec2 position{0};         ///< window pixels, top-left origin, y down
    Vec2 delta{0};            ///< motion in pixels (y down) or wheel steps
    std::int64_t touchId = 0; ///< stable while the finger stays down
    bool fromTouch = false;   ///< a mouse event the system made from a touch (the touch is reported too)
    std::string text;
};

class Window {
  public:
    struct CreateResult {
        WindowStatus status = WindowStatus::VideoUnavailable;
        std::string error;
        std::unique_ptr<Window> window;
    };
    /// Opens the window and makes its OpenGL context current on this thread.
    static CreateResult create(const WindowDesc& desc = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Appends every pending event to `out` (in order). Resize and quit are also kept as state.
    void pollEvents(std::vector<WindowEvent>& out);
    bool quitRequested() const { return quit_; }
    void clearQuit() { quit_ = false; }

    /// Shows the frame drawn since the last swap (waits for v-sync when it is on).
    void swap();
    void makeCurrent();

    bool setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    bool toggleFullscreen() { return setFullscreen(!fullscreen_); }

    /// 0 off, 1 every blank, 2 every other; falls back to 1 when the driver refuses 2 or more.
    /// Returns the interval in use.
    int setVSync(int count);
    int vSync() const { return vSync_; }

    /// Window size in pixels (input coordinates) and drawable size (render target pixels; larger on
    /// high-density screens).
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    void setSize(int width, int height);
    void setTitle(const std::string& title);
    /// The window's icon (task bar, title bar, window switcher) from straight RGBA pixels, 4 bytes
    /// a pixel, rows top to bottom. False (and nothing changed) for an empty or short picture.
    bool setIcon(const std::uint8_t* rgba, int width, int height, std::size_t bytes);
    /// Mouse position in window pixels right now.
    Vec2 mousePosition() const;
    /// The OpenGL version string of the context, e.g. "4.5 (Core Profile) Mesa 22.3.6".
    std::string glVersion() const;
    int samples() const { return samples_; }
    /// Whether the system reports a touch screen (the game's phone layout reads it through Input).
    bool touchScreen() const;

  private:
    Window() = default;
    void openPad(int deviceIndex, std::vector<WindowEvent>& out);
    void closePad(std::int32_t instanceId, std::vector<WindowEvent>& out);

    void* window_ = nullptr;                           // SDL_Window*
    void* context_ = nullptr;                          // SDL_GLContext
    bool padsReady_ = false;                           // the game-controller subsystem started
    std::vector<std::pair<std::int32_t, void*>> pads_; // joystick instance id, SDL_GameController*
    bool quit_ = false;
    bool fullscreen_ = false;
    int vSync_ = 0;
    int samples_ = 0;
};

/// Lower-case name of an SDL key code (the names WindowEvent::key uses). Exposed for tests.
std::string keyName(std::int32_t sdlKeycode);
/// The host's name of an SDL game-controller button / axis; empty for one the host does not use.
std::string padButtonName(int sdlButton);
std::string padAxisName(int sdlAxis);

} // namespace sf::platform
