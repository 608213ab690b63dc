#pragma once
// SF_ASSERT: for our own programming errors only (never for bad content or runtime failures,
// which are reported through Status values and the log). The message should say how to fix it.
#include <fmt/format.h>
#include <string>

namespace sf::detail {
[[noreturn]] void assertFailed(const char* condition, const char* file, int line, const std::string& message);
} // namespace sf::detail

#define SF_ASSERT(cond, ...)                                                                                 \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::sf::detail::assertFailed(#cond, __FILE__, __LINE__, ::fmt::format(__VA_ARGS__));               \
    } while (0)
