#pragma once
// Small services of the operating system that no library here covers.
#include <filesystem>
#include <string>

namespace sf::platform {

/// The user's data folder for this game: $SF_DATA_DIR when set (tests point it at a temporary
/// folder), else $XDG_DATA_HOME/sixfronts, else ~/.local/share/sixfronts. Created when missing.
std::filesystem::path userDataDir();

enum class OpenUrlStatus { Ok, Rejected, Failed };
/// Opens an http(s) address in the system's browser (xdg-open run directly, never through a
/// shell). Anything but an http:// or https:// address with no control characters is Rejected.
/// A file:// address to an existing local file is accepted too (shipped pages).
OpenUrlStatus openUrl(const std::string& url);

} // namespace sf::platform
