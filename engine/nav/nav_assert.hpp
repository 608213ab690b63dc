#pragma once
// Assertion for our own bugs inside engine/nav: logs the message (which says how to fix it) and
// aborts. Kept in release builds: these guard library limits that would otherwise hang or corrupt.
#include <sf/log.hpp>

#include <cstdlib>

#define SF_NAV_ASSERT(cond, ...)                                                                             \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            ::sf::log::error("{}:{}: assertion '{}' failed: {}", __FILE__, __LINE__, #cond,                  \
                             ::fmt::format(__VA_ARGS__));                                                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
