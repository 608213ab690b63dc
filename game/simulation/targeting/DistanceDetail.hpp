#pragma once
// The one distance expression of the target rules, inlined into the library's search loops.
// Private to the library: both implementations include it, and the library is compiled with
// -ffp-contract=off so no multiply-add fusion can make one loop round differently from another.
#include <sf/math.hpp>

#include <cmath>

namespace game::targeting::detail {

using sf::Vec3;

inline float distance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace game::targeting::detail
