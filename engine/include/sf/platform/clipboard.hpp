#pragma once
// The system clipboard's text, through SDL. It works while SDL's video subsystem runs, that is
// while the game's window (sf::platform::Window) is open; headless programs and tests without a
// window get Unavailable and nothing is touched. Library sf_platform_clipboard (SDL only, no
// OpenGL, so headless programs may link it).
#include <cstddef>
#include <string>

namespace sf::platform {

enum class ClipboardStatus {
    Ok,
    /// No window system in this run (no window open): nothing was read or written.
    Unavailable,
    /// The clipboard holds no text (read only).
    Empty,
    /// The window system refused (the error says what it reported).
    Failed,
};
const char* toString(ClipboardStatus status);

struct ClipboardText {
    ClipboardStatus status = ClipboardStatus::Unavailable;
    /// UTF-8 as the window system gives it; at most the maxBytes asked for.
    std::string text;
    /// The clipboard held more than maxBytes: `text` is its beginning.
    bool truncated = false;
    /// Failed: what SDL reported.
    std::string error;
};

/// Puts `text` on the clipboard (a NUL in it ends the text there, as the window systems keep
/// C strings). Ok, Unavailable or Failed (with `error` set when given).
ClipboardStatus setClipboardText(const std::string& text, std::string* error = nullptr);

/// The clipboard's text, at most `maxBytes` of it.
ClipboardText clipboardText(std::size_t maxBytes = std::size_t(1) << 20);

} // namespace sf::platform
