#pragma once
// Collects the host log's lines of a level and above while alive, and keeps the log off stderr
// meanwhile (tests that provoke errors on purpose). The log has one sink: one capture at a time.
#include <sf/log.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sf::test {

class LogCapture {
  public:
    /// Keeps lines of level `min` and above (every line by default).
    explicit LogCapture(log::Level min = log::Level::Debug) : min_(min) {
        log::setStderrEnabled(false);
        log::setSink(&LogCapture::sink, this);
    }
    ~LogCapture() {
        log::setSink(nullptr, nullptr);
        log::setStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines; ///< the kept lines' text, in order
    std::vector<log::Level> levels; ///< the level of each kept line

    std::size_t size() const { return lines.size(); }
    /// Kept lines that contain `part`.
    std::size_t count(std::string_view part) const {
        std::size_t n = 0;
        for (const std::string& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
    /// Kept lines of exactly `level` that contain `part`.
    int count(log::Level level, std::string_view part) const {
        int n = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            n += levels[i] == level && lines[i].find(part) != std::string::npos;
        return n;
    }
    /// Error lines equal to `text`.
    int errors(std::string_view text) const {
        int n = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            n += levels[i] == log::Level::Error && lines[i] == text;
        return n;
    }

  private:
    static void sink(log::Level level, std::string_view message, void* user) {
        auto* self = static_cast<LogCapture*>(user);
        if (level < self->min_)
            return;
        self->lines.emplace_back(message);
        self->levels.push_back(level);
    }
    log::Level min_;
};

} // namespace sf::test
