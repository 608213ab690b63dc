#pragma once
// Small services of the operating system that no library here covers. Library sf_platform_system.
#include <cstdint>
#include <filesystem>
#include <string>

namespace sf::platform {

/// The user's data folder for this game: $SF_DATA_DIR when set (tests point it at a temporary
/// folder), else $XDG_DATA_HOME/sixfronts (only when it is an absolute path, as the XDG rules
/// say), else $HOME/.local/share/sixfronts (the home folder of the password database when HOME is
/// unset). Empty variables count as unset. Created (with its parents) when missing; when that
/// fails the path is still returned and the failure is logged, so callers see the error on their
/// first write.
std::filesystem::path userDataDir();

/// The folder for the game's state that is not worth keeping (the log): $SF_DATA_DIR when set
/// (a test's or a portable copy's one folder for everything), else $XDG_STATE_HOME/sixfronts (when
/// absolute), else $HOME/.local/state/sixfronts. Created like userDataDir().
std::filesystem::path userStateDir();

enum class OpenUrlStatus {
    /// The browser launcher was started (it runs on; whether a page opens is up to it).
    Ok,
    /// Not an address this game opens; nothing was started.
    Rejected,
    /// The launcher could not be started (xdg-open missing from PATH, not executable).
    Failed,
};
const char* toString(OpenUrlStatus status);

/// Checks an address without opening it: Ok or Rejected (the rules of openUrl).
/// Accepted: http:// and https:// (scheme in any case) with a non-empty host, and file:// with an
/// absolute path (optionally file://localhost/...) whose %-decoded form names an existing regular
/// file. Every byte must be printable ASCII (0x21..0x7E): no spaces, no control characters, no
/// raw non-ASCII (percent-encode it). At most 4096 bytes.
OpenUrlStatus validateUrl(const std::string& url);

/// Opens an address in the system's browser: xdg-open is found on PATH and started with the
/// address as its single argument (posix_spawnp with an argument vector, never a shell, so ; $ `
/// & and quotes arrive as they are). Does not wait for it; a background thread reaps it when it
/// ends, so no zombie is left. The launcher gets stdin from /dev/null, none of our other file
/// descriptors, default signal handling and a process group of its own.
OpenUrlStatus openUrl(const std::string& url);

/// Appends the host's log to userStateDir()/"sixfronts.log" (sf::log::setLogFile). A log that has
/// grown beyond kLogRotateBytes is first renamed to "sixfronts.log.1" (replacing an older one),
/// so the log never grows without bound. Returns the log's path, or an empty path when it cannot
/// be opened (the log then goes to stderr only).
std::filesystem::path openDefaultLogFile();
inline constexpr std::uintmax_t kLogRotateBytes = 1024 * 1024;

} // namespace sf::platform
