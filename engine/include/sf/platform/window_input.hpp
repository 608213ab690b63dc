#pragma once
// Feeds the window's events into the host's Input: key names mapped ("keypad 1" -> "[1]"),
// positions flipped to the host's bottom-left origin, key repeats dropped, mouse events the system
// made from touches dropped (the touches are reported themselves), everything released when the
// window loses focus.
#include <sf/platform/window.hpp>

#include <string>
#include <vector>

namespace sf {
class Input;
}

namespace sf::platform {

struct WindowInputResult {
    bool quit = false;    ///< a Quit event was among them
    bool resized = false; ///< a Resized event was among them
};

/// `windowSize`: window pixels (Window::size()), to flip y.
WindowInputResult feedInput(const std::vector<WindowEvent>& events, Input& input, Vec2 windowSize);
/// The host's name for a window key name; empty when the host has no such key.
std::string inputKeyName(const std::string& windowKey);

} // namespace sf::platform
