#pragma once
// Collects the host log's lines while alive (and keeps them off stderr).
#include <sf/log.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace sf::targeting::test {

class LogCapture {
public:
    LogCapture() {
        log::setStderrEnabled(false);
        log::setSink(&LogCapture::sink, this);
    }
    ~LogCapture() {
        log::setSink(nullptr, nullptr);
        log::setStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Number of error lines equal to `text` so far.
    int errors(std::string_view text) const {
        int n = 0;
        for (const auto& [level, line] : lines_)
            if (level == log::Level::Error && line == text) ++n;
        return n;
    }
    std::size_t size() const { return lines_.size(); }

private:
    static void sink(log::Level level, std::string_view message, void* user) {
        static_cast<LogCapture*>(user)->lines_.emplace_back(level, std::string(message));
    }
    std::vector<std::pair<log::Level, std::string>> lines_;
};

} // namespace sf::targeting::test
