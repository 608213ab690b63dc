#include <sf/ui/format.hpp>

#include <charconv>
#include <cmath>

namespace sf::ui {

std::string formatNumber(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f)
        return "0"; // also -0
    char buf[64];
    const float mag = std::abs(value);
    const bool exponent = mag >= 1e15f || mag < 1e-5f;
    // Without a precision, to_chars gives the shortest digits that read back as the same float.
    auto r = std::to_chars(buf, buf + sizeof buf, value,
                           exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == 'e')
            c = 'E';
    return s;
}

std::string formatNumber(int value) {
    return std::to_string(value);
}

} // namespace sf::ui
