// eulerRotation must give exactly sf::fromEuler's bits: animation writes use it in place of
// fromEuler, and the battle is compared bit for bit between builds and runs.
#include <sf/anim/euler_rotation.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace sf::anim {
namespace {

bool sameBits(Quat a, Quat b) {
    return std::memcmp(&a, &b, sizeof(Quat)) == 0;
}

TEST(EulerRotation, SameBitsAsFromEuler) {
    // Angles the clips key and blend to, the signs of zero, the turns, tiny and huge values.
    std::vector<float> angles = {0.0f,   -0.0f,  1e-30f, -1e-30f, 1e-40f, 0.5f,    1.0f,   -1.0f,  2.0f,
                                 4.0f,   -4.0f,  5.0f,   25.0f,   -25.0f, 30.0f,   -30.0f, 45.0f,  89.99f,
                                 90.0f,  -90.0f, 135.0f, -160.0f, 180.0f, -180.0f, 270.0f, 350.0f, 359.999f,
                                 360.0f, 370.0f, 720.0f, -720.0f, 1e6f,   -3.5e7f};
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                const Vec3 d{x, y, z};
                ASSERT_TRUE(sameBits(eulerRotation(d), fromEuler(d))) << x << ", " << y << ", " << z;
            }
    // And a spread of arbitrary values (a fixed sequence, so any failure repeats).
    std::uint32_t s = 12345u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return (float(s >> 8) / float(1u << 24)) * 1440.0f - 720.0f;
    };
    for (int i = 0; i < 200000; ++i) {
        const Vec3 d{next(), next(), next()};
        ASSERT_TRUE(sameBits(eulerRotation(d), fromEuler(d))) << d.x << ", " << d.y << ", " << d.z;
    }
    // Values that are not numbers give the same (not-a-number) bits too.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vec3 d : {Vec3{nan, 0, 0}, Vec3{0, inf, 0}, Vec3{0, 0, -inf}})
        EXPECT_TRUE(sameBits(eulerRotation(d), fromEuler(d)));
}

} // namespace
} // namespace sf::anim
