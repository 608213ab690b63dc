/*
 * Pins down the rotation conventions that other code depends on. Angles are in degrees, and an
 * Euler triple holds pitch, yaw and roll as x, y and z. Quaternions are compared by the absolute
 * value of their dot product, because q and -q are the same rotation.
 */
#include <sf/math.hpp>

#include <gtest/gtest.h>

namespace sf {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, TurnSenseOfEachAxis) {
    // +y turns forward towards right; +x tips forward down; +z turns right towards up.
    expectNear(fromEuler({0, 90, 0}) * kForward, kRight);
    expectNear(fromEuler({90, 0, 0}) * kForward, {0, -1, 0});
    expectNear(fromEuler({0, 0, 90}) * kRight, kUp);
}

TEST(Math, EulerRoundTripsInto0To360) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {-45, 270, 5}, {80, -100, 359}, {300, 181, 90}};
    for (Vec3 e : cases) {
        // The triple may come back changed, as -100 and 260 are the same turn, so the rotations
        // are compared and not the angles.
        Vec3 back = toEuler(fromEuler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        Quat a = fromEuler(e), b = fromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Math, EulerOrderIsRollThenPitchThenYaw) {
    Quat q = fromEuler({30, 60, 45});
    // The rightmost factor acts first on a vector, hence roll is written last.
    Quat manual = angleAxis(60, kUp) * angleAxis(30, kRight) * angleAxis(45, kForward);
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
    // (150, 240, 225) is the same rotation; this expects the solution with pitch within 90 degrees
    // of level.
    expectNear(toEuler(q), {30, 60, 45}, 1e-3f);
}

TEST(Math, LookRotationPointsForwardWithUpKept) {
    Vec3 dir = glm::normalize(Vec3{1, 0, 1});
    Quat q = lookRotation(dir);
    expectNear(q * kForward, dir);
    expectNear(q * kUp, kUp);
    expectNear(toEuler(q), {0, 45, 0}, 1e-3f);
    // Straight up still gives a valid rotation.
    expectNear(lookRotation(kUp) * kForward, kUp);
}

TEST(Math, AngleHelpers) {
    EXPECT_FLOAT_EQ(wrap360(-90), 270);
    EXPECT_FLOAT_EQ(wrap360(720), 0);
    // Takes the short way across zero: 10 - 350 = -340, plus 360 is 20.
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // A full step would reach 12, so the result stops at the target.
    EXPECT_FLOAT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_NEAR(angleBetween(kForward, kRight), 90.0f, 1e-4f);
}

} // namespace
} // namespace sf
