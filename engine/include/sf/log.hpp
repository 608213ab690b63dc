#pragma once
// The host's log: one line per message, with a level, to stderr and to a file in the user's data
// folder (opened by the platform layer through setLogFile). Cheap when the level is filtered out.
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace sf::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

/// Messages below this level are dropped. Default Info; SF_LOG_LEVEL=debug|info|warning|error|off
/// in the environment overrides it at first use.
void setLevel(Level level);
Level level();
/// Also appends every message to this file (created with its folders). Empty path closes it.
/// Returns false (and logs to stderr) when the file cannot be opened.
bool setLogFile(const std::string& path);
/// Silences stderr output (tests that provoke errors on purpose); the file and the sink still get it.
void setStderrEnabled(bool enabled);

/// Every message is also passed to this sink when set (tests capture lines here). One sink at a time.
using Sink = void (*)(Level, std::string_view message, void* user);
void setSink(Sink sink, void* user);

void write(Level level, std::string_view message);

template <class... A> void debug(fmt::format_string<A...> f, A&&... a) {
    if (level() <= Level::Debug)
        write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void info(fmt::format_string<A...> f, A&&... a) {
    if (level() <= Level::Info)
        write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void warn(fmt::format_string<A...> f, A&&... a) {
    if (level() <= Level::Warning)
        write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void error(fmt::format_string<A...> f, A&&... a) {
    if (level() <= Level::Error)
        write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

} // namespace sf::log
