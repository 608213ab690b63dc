#include <sf/platform/clipboard.hpp>

#include <SDL.h>

#include <cstring>

namespace sf::platform {

const char* toString(ClipboardStatus status) {
    switch (status) {
    case ClipboardStatus::Ok:
        return "ok";
    case ClipboardStatus::Unavailable:
        return "no clipboard in this run";
    case ClipboardStatus::Empty:
        return "the clipboard holds no text";
    case ClipboardStatus::Failed:
        return "the clipboard refused";
    }
    return "?";
}

namespace {

// SDL's clipboard calls need its video subsystem; starting it here would open a connection to
// the display from a headless program, so only a running one is used.
bool videoRunning() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

ClipboardStatus setClipboardText(const std::string& text, std::string* error) {
    if (!videoRunning())
        return ClipboardStatus::Unavailable;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (error)
            *error = SDL_GetError();
        return ClipboardStatus::Failed;
    }
    return ClipboardStatus::Ok;
}

ClipboardText clipboardText(std::size_t maxBytes) {
    ClipboardText out;
    if (!videoRunning())
        return out;
    if (SDL_HasClipboardText() != SDL_TRUE) {
        out.status = ClipboardStatus::Empty;
        return out;
    }
    char* raw = SDL_GetClipboardText(); // an empty string (never null) on failure; ours to free
    if (!raw) {
        out.status = ClipboardStatus::Failed;
        out.error = SDL_GetError();
        return out;
    }
    const std::size_t n = std::strlen(raw);
    out.truncated = n > maxBytes;
    out.text.assign(raw, out.truncated ? maxBytes : n);
    SDL_free(raw);
    out.status = out.text.empty() && !out.truncated ? ClipboardStatus::Empty : ClipboardStatus::Ok;
    return out;
}

} // namespace sf::platform
