/*
 * Holds the pointer to the installed window and moves the window mode in and out of the preference
 * store. Reading checks each entry and leaves a bad one unset, while the store functions write
 * what they are given.
 */
#include "settings/WindowMode.hpp"

#include "settings/SettingsKeys.hpp"

#include <sf/store/preferences.hpp>

#include <variant>

namespace game {

namespace {
WindowControl* gControl = nullptr;

std::optional<int> storedInt(const sf::store::Preferences& store, const char* key) {
    auto it = store.entries().find(key);
    if (it == store.entries().end())
        return std::nullopt;
    // An entry held under another type counts as absent.
    if (const int* v = std::get_if<int>(&it->second))
        return *v;
    return std::nullopt;
}
} // namespace

const std::vector<WindowSize>& windowSizes() {
    static const std::vector<WindowSize> sizes = {
        {1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}};
    return sizes;
}

int windowSizeIndex(WindowSize size) {
    const auto& s = windowSizes();
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == size)
            return int(i);
    return -1;
}

WindowControl* windowControl() {
    return gControl;
}
void setWindowControl(WindowControl* control) {
    gControl = control;
}

StoredWindowMode storedWindowMode(const sf::store::Preferences& store) {
    StoredWindowMode m;
    // A value other than 0 or 1 leaves the state unset instead of counting as on.
    if (auto f = storedInt(store, settings::kFullScreen); f && (*f == 0 || *f == 1))
        m.fullscreen = *f == 1;
    auto w = storedInt(store, settings::kWindowWidth);
    auto h = storedInt(store, settings::kWindowHeight);
    // A damaged entry is ignored rather than opening a window nobody can use.
    if (w && h && *w >= 320 && *h >= 240 && *w <= 16384 && *h <= 16384)
        m.size = WindowSize{*w, *h};
    return m;
}

void storeFullscreen(sf::store::Preferences& store, bool on) {
    store.setInt(settings::kFullScreen, on ? 1 : 0);
}

void storeWindowSize(sf::store::Preferences& store, WindowSize size) {
    // Groups both entries in one batch, since storedWindowMode drops a size that lacks either
    // half.
    sf::store::Preferences::Batch batch(store);
    store.setInt(settings::kWindowWidth, size.width);
    store.setInt(settings::kWindowHeight, size.height);
    batch.commit();
}

} // namespace game
