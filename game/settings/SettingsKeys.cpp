/*
 * Accepts the bare prefix, or the prefix followed by text that parses as one integer to its very
 * end.
 */
#include "settings/SettingsKeys.hpp"

#include <charconv>

namespace game::settings {

bool isProgressKey(std::string_view key) {
    constexpr std::string_view prefix = "level";
    if (key.substr(0, prefix.size()) != prefix)
        return false;
    std::string_view rest = key.substr(prefix.size());
    if (rest.empty())
        return true;
    int v = 0;
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    // "level5x" parses 5 but stops at the x, so it fails.
    return ec == std::errc() && p == rest.data() + rest.size();
}

} // namespace game::settings
