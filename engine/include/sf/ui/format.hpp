#pragma once
// Numbers as the game writes them into text labels.
#include <string>

namespace sf::ui {

/// The host's default decimal form of a float: the shortest digits that read back as the same
/// float, without trailing zeros or a trailing point: 12.5 -> "12.5", 100 -> "100",
/// 0.25 -> "0.25", 0.1f -> "0.1", -3 -> "-3". Magnitudes from 1e15 up and below 1e-5 use the
/// exponent form ("1E+15", "1E-06"); -0 is "0"; not-a-number is "NaN"; infinities are
/// "Infinity" and "-Infinity".
std::string formatNumber(float value);

/// An int in decimal ("150", "-7").
std::string formatNumber(int value);

} // namespace sf::ui
