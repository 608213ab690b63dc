// The ray from a camera through a screen point, checked against the view's geometry and against
// the ground of a real world.
#include "physics_test_util.hpp"

#include <sf/physics/camera_ray.hpp>

#include <cmath>

namespace sf::physics::test {
namespace {

constexpr Vec2 kScreen{1280, 720};

TEST(CameraRayTest, ScreenPointsMapToTheirViewDirections) {
    CameraView cam;
    cam.position = {1, 2, 3};
    cam.verticalFov = 60;
    cam.aspect = kScreen.x / kScreen.y;
    cam.nearPlane = 0.5f;
    float tanHalf = std::tan(30 * kDegToRad);
    struct Case {
        const char* name;
        Vec2 point;
        Vec3 local; // expected direction in the camera frame, before normalising
    };
    const Case cases[] = {
        {"centre", {640, 360}, {0, 0, 1}},
        {"top centre", {640, 720}, {0, tanHalf, 1}},
        {"bottom centre", {640, 0}, {0, -tanHalf, 1}},
        {"right middle", {1280, 360}, {tanHalf * cam.aspect, 0, 1}},
        {"bottom left corner", {0, 0}, {-tanHalf * cam.aspect, -tanHalf, 1}},
        {"a quarter in", {320, 540}, {-0.5f * tanHalf * cam.aspect, 0.5f * tanHalf, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ray r = screenPointToRay(cam, c.point, kScreen);
        Vec3 want = glm::normalize(c.local);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::dot(r.direction, want), 1.0f, 1e-6f);
        // Starts on the near plane.
        EXPECT_NEAR(glm::dot(r.origin - cam.position, kForward), cam.nearPlane, 1e-5f);
    }
}

TEST(CameraRayTest, FollowsTheCameraRotation) {
    CameraView cam;
    cam.rotation = fromEuler({0, 90, 0}); // yaw 90: looks along +x
    Ray r = screenPointToRay(cam, kScreen * 0.5f, kScreen);
    EXPECT_NEAR(r.direction.x, 1.0f, 1e-6f);
    // The top of the screen is still up.
    Ray top = screenPointToRay(cam, {640, 720}, kScreen);
    EXPECT_GT(top.direction.y, 0.1f);
    // The right of the screen lies towards -z when looking along +x (left-handed: right = up x forward).
    Ray right = screenPointToRay(cam, {1280, 360}, kScreen);
    EXPECT_LT(right.direction.z, -0.1f);
}

TEST(CameraRayTest, RayThroughTheScreenFindsTheGroundUnderIt) {
    PhysicsWorld w;
    addGround(w);
    CameraView cam;
    cam.position = {0, 10, -10};
    cam.rotation = fromEuler({45, 0, 0}); // pitched down 45 degrees towards the origin
    Ray r = screenPointToRay(cam, kScreen * 0.5f, kScreen);
    RayQuery q;
    q.origin = r.origin;
    q.direction = r.direction;
    auto hit = w.raycast(q);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 0.0f, 1e-4f);
    // A point lower on the screen lands nearer the camera.
    Ray low = screenPointToRay(cam, {640, 100}, kScreen);
    q.origin = low.origin;
    q.direction = low.direction;
    EXPECT_LT(w.raycast(q)->point.z, -1.0f);
}

TEST(CameraRayTest, DegenerateViewsGiveTheForwardRay) {
    CameraView cam;
    cam.rotation = fromEuler({0, 180, 0});
    for (Vec2 size : {Vec2(0, 720), Vec2(1280, 0)}) {
        Ray r = screenPointToRay(cam, {10, 10}, size);
        EXPECT_NEAR(r.direction.z, -1.0f, 1e-6f);
    }
    cam.verticalFov = 0;
    EXPECT_NEAR(screenPointToRay(cam, {10, 10}, kScreen).direction.z, -1.0f, 1e-6f);
}

} // namespace
} // namespace sf::physics::test
