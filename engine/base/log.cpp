/*
 * Sends each message to stderr, a log file and a callback, as far as each is set up. One State
 * object, built on first use, holds the settings and takes its starting level from the
 * SF_LOG_LEVEL environment variable. write drops messages below the level, then holds the mutex
 * over all three outputs, so that lines from several threads stay whole and the file or sink
 * cannot change halfway through.
 */
#include <sf/log.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace sf::log {
namespace {

struct State {
    std::mutex mutex;
    Level level = Level::Info;
    bool stderrEnabled = true;
    std::FILE* file = nullptr;
    Sink sink = nullptr;
    void* sinkUser = nullptr;

    State() {
        if (const char* env = std::getenv("SF_LOG_LEVEL")) {
            struct {
                const char* name;
                Level level;
            } names[] = {{"debug", Level::Debug},
                         {"info", Level::Info},
                         {"warning", Level::Warning},
                         {"error", Level::Error},
                         {"off", Level::Off}};
            // Names must match exactly; an unknown value leaves the level at Info.
            for (auto& n : names)
                if (std::strcmp(env, n.name) == 0)
                    level = n.level;
        }
    }
    ~State() {
        if (file)
            std::fclose(file);
    }
};

State& state() {
    static State s;
    return s;
}

const char* levelName(Level l) {
    switch (l) {
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warning:
        return "warning";
    case Level::Error:
        return "error";
    case Level::Off:
        break;
    }
    return "off";
}

} // namespace

void setLevel(Level l) {
    state().level = l;
}
Level level() {
    return state().level;
}
void setStderrEnabled(bool enabled) {
    state().stderrEnabled = enabled;
}

void setSink(Sink sink, void* user) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = sink;
    s.sinkUser = user;
}

bool setLogFile(const std::string& path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The old file is closed even if the new one fails to open; an empty path just turns file
    // logging off.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) {
        // Printed directly because the mutex is already held and write would lock it again.
        std::fprintf(stderr, "[error] cannot open log file %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void write(Level l, std::string_view message) {
    State& s = state();
    if (l < s.level)
        return;
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled)
        std::fprintf(stderr, "[%s] %.*s\n", levelName(l), int(message.size()), message.data());
    if (s.file) {
        auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        std::fprintf(s.file, "%s [%s] %.*s\n", stamp, levelName(l), int(message.size()), message.data());
        // Flushed per line so that the message survives a std::abort right after it.
        std::fflush(s.file);
    }
    // Runs with the mutex held, so a sink must not log or call setSink itself.
    if (s.sink)
        s.sink(l, message, s.sinkUser);
}

} // namespace sf::log
