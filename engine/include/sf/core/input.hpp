#pragma once
// Input: keys, mouse buttons, named axes, pointer position and touches, as seen by one frame.
//
// The platform (or a test) feeds events at any time with the feed methods; at the start of each
// frame World::frame calls update(), which turns what was fed into this frame's state. Queries
// are stable during the whole frame.
//
// Keys by name, lower case: "a".."z", "0".."9", "space", "return", "escape", "tab", "backspace",
// "delete", "insert", "home", "end", "page up", "page down", "up", "down", "left", "right",
// "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "f1".."f12",
// "-", "=", "[", "]", ";", "'", ",", ".", "/", "\\", "`", "[0".."[9" (keypad digits), "enter"
// (keypad). An unknown name logs one error and reads as not pressed.
// Mouse buttons: 0 left, 1 right, 2 middle.
// Axes, each in [-1, 1] for keys (no smoothing: full value while held):
//   "Horizontal"  +1 for d or right arrow, -1 for a or left arrow (both: 0);
//   "Vertical"    +1 for w or up arrow, -1 for s or down arrow;
//   "Mouse X", "Mouse Y"  pointer movement this frame in pixels × 0.1 (y up);
//   "Mouse ScrollWheel"   wheel notches this frame × 0.1 (positive away from the user).
// Pointer position in pixels, origin at the bottom-left corner of the window, y up (the window
// module converts from its top-left events).
// Gamepad (every connected game controller merged into one; a controller plugged in or out at any
// time): buttons by name "a", "b", "x", "y", "back", "guide", "start", "left stick", "right stick",
// "left shoulder", "right shoulder", "dpad up", "dpad down", "dpad left", "dpad right"; axes by
// name "left x", "left y", "right x", "right y" in [-1, 1] (x right, y up: pushed away from the
// player is positive) with a dead zone of kPadDeadZone taken out, and "left trigger", "right
// trigger" in [0, 1]. An unknown name logs one error and reads as not pressed / 0.
// "Back" is one action for every menu: Escape on the keyboard or B on a gamepad (backDown()).
// Touches: every finger down this frame, in the order they began; phase Began in the frame it
// went down, Moved when its position changed since the previous frame, Stationary otherwise,
// Ended in the frame it was lifted (then it is gone). delta is the movement since last frame.
#include <sf/math.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    Input();

    // --- Queries (this frame).
    /// Held down.
    bool key(std::string_view name) const;
    /// Went down in this frame. A press and release fed between two frames show as down (and
    /// held) in one frame and up in the next.
    bool keyDown(std::string_view name) const;
    /// Went up in this frame.
    bool keyUp(std::string_view name) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;
    /// A named axis (see above); 0 and one logged error for an unknown name.
    float axis(std::string_view name) const;
    /// Pixels, origin bottom-left.
    Vec2 mousePosition() const { return mouse_; }
    /// Pointer movement this frame in pixels.
    Vec2 mouseDelta() const { return mouseDelta_; }
    /// Wheel notches this frame.
    float scrollDelta() const { return scroll_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    /// The i-th touch (asserts on a bad index).
    const Touch& touch(int i) const;
    /// Whether the device has a touch screen (set by the platform; the phone layout reads it).
    bool touchSupported() const { return touchSupported_; }

    // --- Gamepad (this frame).
    bool padButton(std::string_view name) const;
    bool padButtonDown(std::string_view name) const;
    bool padButtonUp(std::string_view name) const;
    /// A stick axis (dead zone removed, rescaled to reach 1) or a trigger; 0 for an unknown name.
    float padAxis(std::string_view name) const;
    /// How many game controllers are connected now.
    int padCount() const { return padCount_; }
    /// The menu's back action went down this frame: Escape or the gamepad's B.
    bool backDown() const { return keyDown("escape") || padButtonDown("b"); }

    // --- Feeding (platform, tests). Each takes effect at the next update().
    void setKey(std::string_view name, bool down);
    void setMouseButton(int button, bool down);
    /// Absolute pointer position in pixels, origin bottom-left; movement is derived from it.
    void setMousePosition(Vec2 pixels);
    /// Extra relative movement (for captured pointers); added to the derived movement.
    void addMouseMotion(Vec2 pixels);
    void addScroll(float notches);
    void touchBegan(int id, Vec2 pixels);
    void touchMoved(int id, Vec2 pixels);
    void touchEnded(int id, Vec2 pixels);
    void setTouchSupported(bool supported) { touchSupported_ = supported; }
    void setPadButton(std::string_view name, bool down);
    /// Raw axis value: sticks in [-1, 1] (y up), triggers in [0, 1]; values beyond are clamped.
    void setPadAxis(std::string_view name, float value);
    void setPadCount(int count) { padCount_ = count < 0 ? 0 : count; }
    /// Releases every gamepad button and centres every axis (a controller was unplugged).
    void releasePad();
    /// Releases every key, button, touch and gamepad button (window lost focus).
    void releaseAll();

    /// Turns the fed events into this frame's state (called by World::frame).
    void update();

    /// Index of a key name, -1 when unknown (the window module maps its key codes through names).
    static int keyIndex(std::string_view name);
    static std::string_view keyName(int index);
    static int keyCount();
    /// Index of a gamepad button / axis name, -1 when unknown.
    static int padButtonIndex(std::string_view name);
    static int padAxisIndex(std::string_view name);
    static constexpr float kPadDeadZone = 0.2f;

  private:
    static constexpr int kMaxKeys = 128;
    static constexpr int kButtons = 3;
    /// Level changes fed since the last update that a frame has not shown yet, oldest first. Each
    /// update shows one, so a press and a release fed between two frames (a quick click, a
    /// touchpad tap) are held for one frame and released in the next: every click reaches code
    /// that reads the held state. More than kMaxQueued pending changes drop the newest
    /// press-release pair (the level fed last is kept).
    static constexpr int kMaxQueued = 8;
    struct KeyState {
        bool fedDown = false; // the level fed last
        std::array<bool, kMaxQueued> queued{};
        int queuedCount = 0;
        bool held = false; // this frame
        bool down = false;
        bool up = false;
    };
    static void feedLevel(KeyState& k, bool down);
    int lookup(std::string_view name) const;
    static void advance(KeyState& k);

    std::array<KeyState, kMaxKeys> keys_{};
    std::array<KeyState, kButtons> buttons_{};
    Vec2 fedMouse_{0, 0};
    Vec2 lastMouse_{0, 0};
    Vec2 fedMotion_{0, 0};
    float fedScroll_ = 0;
    Vec2 mouse_{0, 0};
    Vec2 mouseDelta_{0, 0};
    float scroll_ = 0;
    bool mouseKnown_ = false;

    struct FedTouch {
        int id;
        Vec2 position;
        Vec2 lastPosition;
        bool beganSinceUpdate;
        bool endedSinceUpdate;
        bool reported; // has been reported in a frame already
    };
    std::vector<FedTouch> fedTouches_;
    std::vector<Touch> touches_;
    bool touchSupported_ = false;

    static constexpr int kPadButtons = 15;
    static constexpr int kPadAxes = 6;
    std::array<KeyState, kPadButtons> padButtons_{};
    std::array<float, kPadAxes> fedPadAxes_{};
    std::array<float, kPadAxes> padAxes_{};
    int padCount_ = 0;
};

/// Scripted input for tests: events by frame number (frameCount of the frame that should see
/// them, 1 = the first frame). Install with World::setInputSource.
class InputSource {
  public:
    virtual ~InputSource() = default;
    /// Called at the start of each frame, before Input::update(), with the frame's frameCount.
    virtual void feed(Input& input, std::uint64_t frame) = 0;
};

class ScriptedInput final : public InputSource {
  public:
    /// Key down from frame `from` up to and including frame `to` (released in frame to + 1).
    ScriptedInput& holdKey(std::string key, std::uint64_t from, std::uint64_t to);
    ScriptedInput& pressKey(std::string key, std::uint64_t frame) {
        return holdKey(std::move(key), frame, frame);
    }
    ScriptedInput& holdMouseButton(int button, std::uint64_t from, std::uint64_t to);
    ScriptedInput& clickMouse(int button, std::uint64_t frame) {
        return holdMouseButton(button, frame, frame);
    }
    /// A press and its release both fed before frame `frame` (a click quicker than one frame).
    ScriptedInput& tapMouse(int button, std::uint64_t frame);
    ScriptedInput& moveMouse(Vec2 pixels, std::uint64_t frame);
    ScriptedInput& scroll(float notches, std::uint64_t frame);
    ScriptedInput& touch(int id, TouchPhase phase, Vec2 pixels, std::uint64_t frame);
    /// A gamepad button held from frame `from` to `to` (released in frame to + 1).
    ScriptedInput& holdPadButton(std::string button, std::uint64_t from, std::uint64_t to);
    ScriptedInput& pressPadButton(std::string button, std::uint64_t frame) {
        return holdPadButton(std::move(button), frame, frame);
    }
    /// A gamepad axis set to `value` from frame `frame` on.
    ScriptedInput& padAxis(std::string axis, float value, std::uint64_t frame);

    void feed(Input& input, std::uint64_t frame) override;

  private:
    enum class Kind {
        KeyDown,
        KeyUp,
        ButtonDown,
        ButtonUp,
        Mouse,
        Scroll,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        PadDown,
        PadUp,
        PadAxis
    };
    struct Event {
        std::uint64_t frame;
        Kind kind;
        std::string key;
        int button = 0;
        Vec2 v{0, 0};
        float amount = 0;
    };
    std::vector<Event> events_;
};

} // namespace sf
