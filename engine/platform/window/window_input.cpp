/*
 * Replays a batch of window events, in order, as calls on an Input object. Key names go through
 * inputKeyName, and pointer positions are flipped vertically before they are passed on. Resize and
 * quit requests are not acted on here: they come back as flags for the caller to handle.
 */
#include <sf/platform/window_input.hpp>

#include <sf/core/input.hpp>

namespace sf::platform {

// Returns an empty string for a key that Input has no name for, which feedInput takes as a signal
// to drop the event. "keypad 5" becomes "[5]", "keypad enter" shares the name "enter", and "keypad
// plus" gives an empty string.
std::string inputKeyName(const std::string& windowKey) {
    // The window's names are the host's, except for the keypad.
    if (windowKey.rfind("keypad ", 0) == 0) {
        std::string rest = windowKey.substr(7);
        if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9')
            return "[" + rest + "]";
        if (rest == "enter")
            return "enter";
        return {};
    }
    return Input::keyIndex(windowKey) >= 0 ? windowKey : std::string();
}

WindowInputResult feedInput(const std::vector<WindowEvent>& events, Input& input, Vec2 windowSize) {
    WindowInputResult result;
    // Measures y from the opposite edge: in a window 600 high, y = 10 becomes 590.
    auto flip = [&](Vec2 p) { return Vec2(p.x, windowSize.y - p.y); };
    for (const WindowEvent& e : events) {
        switch (e.type) {
        case EventType::KeyDown:
        case EventType::KeyUp: {
            // A held key was already set by its first press, so repeats change nothing.
            if (e.repeat)
                break;
            std::string name = inputKeyName(e.key);
            if (!name.empty())
                input.setKey(name, e.type == EventType::KeyDown);
            break;
        }
        case EventType::MouseDown:
        case EventType::MouseUp:
            if (e.fromTouch)
                break; // the touch itself is reported
            // Buttons outside 0 to 2 are dropped, but the pointer position below is still updated.
            if (e.button >= 0 && e.button <= 2)
                input.setMouseButton(e.button, e.type == EventType::MouseDown);
            input.setMousePosition(flip(e.position));
            break;
        case EventType::MouseMove:
            if (e.fromTouch)
                break;
            input.setMousePosition(flip(e.position));
            break;
        case EventType::MouseWheel:
            if (!e.fromTouch)
                input.addScroll(e.delta.y);
            break;
        case EventType::TouchDown:
            input.setTouchSupported(true);
            input.touchBegan(int(e.touchId), flip(e.position));
            break;
        case EventType::TouchMove:
            input.touchMoved(int(e.touchId), flip(e.position));
            break;
        case EventType::TouchUp:
            input.touchEnded(int(e.touchId), flip(e.position));
            break;
        case EventType::FocusLost:
            input.releaseAll();
            break;
        case EventType::Resized:
            result.resized = true;
            break;
        case EventType::PadAdded:
            // For the two pad connection events the button field carries the number of pads.
            input.setPadCount(e.button);
            break;
        case EventType::PadRemoved:
            // What the unplugged controller held would stay held: let go of everything the
            // gamepad holds (another one still plugged in reports its own on its next change).
            input.releasePad();
            input.setPadCount(e.button);
            break;
        case EventType::PadButtonDown:
        case EventType::PadButtonUp:
            input.setPadButton(e.key, e.type == EventType::PadButtonDown);
            break;
        case EventType::PadAxis:
            input.setPadAxis(e.key, e.delta.x);
            break;
        case EventType::Quit:
            result.quit = true;
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace sf::platform
