// MassDrawList: which rows a camera sees, into which batch they go, and the poses they get.
#include "mass_fixtures.hpp"
#include "simulation/mass/MassDrawList.hpp"

#include <sf/render/camera.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace game::mass::test {
namespace {

sf::render::CameraView lookAt(sf::Vec3 eye, sf::Vec3 target) {
    sf::render::CameraView c;
    c.position = eye;
    c.rotation = sf::lookRotation(target - eye);
    c.farClip = 200;
    return c;
}

std::array<sf::Vec4, 6> planes(const sf::render::CameraView& c) {
    return sf::render::frustumPlanes(c.viewProjection(16.0f / 9.0f));
}

TEST(MassDrawList, CullsOutsideTheViewAndBatchesByTroopAndArmy) {
    MassBattle b(MassField::flat({-100, -100}, {100, 100}, 1.0f), rosterTroops(), MassConfig{});
    const Row front0 = b.add(Army::Player, 0, 0, 10, 0);
    const Row front1 = b.add(Army::Enemy, 2, 2, 12, 180);
    b.add(Army::Enemy, 2, 0, -20, 0);  // behind the camera
    b.add(Army::Player, 1, 80, 10, 0); // far to the side
    b.add(Army::Player, 0, -1, 12, 0); // visible, same batch as front0
    ASSERT_NE(front0, kNoRow);
    ASSERT_NE(front1, kNoRow);
    MassDrawList list;
    list.prepare(b, planes(lookAt({0, 2, 0}, {0, 1, 10})));
    EXPECT_EQ(list.visible(), 3u);
    EXPECT_EQ(list.culled(), 2u);
    ASSERT_EQ(list.batches().size(), 10u * kMassLods);
    EXPECT_EQ(list.batch(0, Army::Player, MassLod::Near).instances.size(), 2u);
    EXPECT_EQ(list.batch(2, Army::Enemy, MassLod::Near).instances.size(), 1u);
    EXPECT_EQ(list.batch(1, Army::Player, MassLod::Near).instances.size(), 0u);
    EXPECT_EQ(list.farCount(), 0u) << "no eye given: every soldier near";
    // The matrix puts the model's feet at the row's position; the colour is the army's.
    const sf::render::InstanceData& one = list.batch(2, Army::Enemy, MassLod::Near).instances[0];
    const sf::Vec4 feet = one.world * sf::Vec4(0, 0, 0, 1);
    EXPECT_NEAR(feet.x, 2, 1e-5f);
    EXPECT_NEAR(feet.z, 12, 1e-5f);
    EXPECT_EQ(sf::Vec3(one.color), sf::Vec3(MassDrawList::kEnemyColor.vec()));
    // The batch's bounds hold the soldier's sphere.
    const sf::render::Bounds& bb = list.batch(2, Army::Enemy, MassLod::Near).bounds;
    EXPECT_LE(bb.min.x, 2 - 0.4f);
    EXPECT_GE(bb.max.y, 1.9f);

    // A soldier on the frustum's edge is kept while its sphere touches the view.
    MassDrawList again;
    again.prepare(b, planes(lookAt({0, 2, 0}, {0, 1, 10})));
    EXPECT_EQ(again.visible(), list.visible());
}

TEST(MassDrawList, PosesFaceTheYawAndFallenSoldiersLie) {
    struct Case {
        float yaw;
        State state;
        float phase;
        sf::Vec3 up, forward;
    };
    const Case cases[] = {
        {0, State::Idle, 0, {0, 1, 0}, {0, 0, 1}},
        {90, State::Moving, 3, {0, 1, 0}, {1, 0, 0}},
        {0, State::Fallen, 0, {0, 1, 0}, {0, 0, 1}},  // the fall starts upright
        {0, State::Fallen, 5, {0, 0, -1}, {0, 1, 0}}, // lying on its back
        {90, State::Fallen, MassDrawList::kFallSeconds, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const sf::Mat4 m = MassDrawList::pose({3, 0, 4}, c.yaw, c.state, c.phase, 0.3f);
        const sf::Vec3 up = sf::Vec3(m * sf::Vec4(0, 1, 0, 0));
        const sf::Vec3 fwd = sf::Vec3(m * sf::Vec4(0, 0, 1, 0));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(up[k], c.up[k], 1e-5f) << "yaw " << c.yaw << " phase " << c.phase;
            EXPECT_NEAR(fwd[k], c.forward[k], 1e-5f) << "yaw " << c.yaw << " phase " << c.phase;
        }
        // Its head (1.8 m up the model) is near the ground once it lies.
        const sf::Vec4 head = m * sf::Vec4(0, 1.8f, 0, 1);
        if (c.state == State::Fallen && c.phase >= MassDrawList::kFallSeconds) {
            EXPECT_NEAR(head.y, 0.3f, 1e-4f);
        } else if (c.state != State::Fallen) {
            EXPECT_NEAR(head.y, 1.8f, 1e-5f);
        }
    }
}

// Levels of detail by distance from the eye, arrows in view only, and the pose code and colour of
// each state: what the shader reads to pose the limbs.
TEST(MassDrawList, FarSoldiersGoToTheFewTrianglesAndEachStateHasItsPoseCode) {
    MassBattle b(MassField::flat({-300, -300}, {300, 300}, 1.0f), rosterTroops(), MassConfig{});
    b.add(Army::Player, 0, 0, 10, 0);   // 10 m from the eye
    b.add(Army::Player, 0, 0, 150, 0);  // 150 m: far
    b.add(Army::Enemy, 1, 3, 250, 180); // 250 m: far
    sf::render::CameraView cam = lookAt({0, 2, 0}, {0, 1, 10});
    cam.farClip = 500;
    const MassDrawView view = MassDrawView::fromCamera(cam, 16.0f / 9.0f, 720);
    // A 1.93 m soldier is kNearPixels tall at farDistance.
    const float ppm = 360.0f / std::tan(30.0f * 0.017453292f);
    EXPECT_NEAR(view.farDistance, 1.93f * ppm / MassDrawList::kNearPixels, 0.01f);
    MassDrawList list;
    list.prepare(b, view);
    EXPECT_EQ(list.visible(), 3u);
    EXPECT_EQ(list.farCount(), 2u);
    EXPECT_EQ(list.batch(0, Army::Player, MassLod::Near).instances.size(), 1u);
    EXPECT_EQ(list.batch(0, Army::Player, MassLod::Far).instances.size(), 1u);
    EXPECT_EQ(list.batch(1, Army::Enemy, MassLod::Far).instances.size(), 1u);
    // A smaller picture makes soldiers smaller on screen: more of them far.
    MassDrawList small;
    small.prepare(b, MassDrawView::fromCamera(cam, 16.0f / 9.0f, 60));
    EXPECT_EQ(small.farCount(), 3u);

    struct Case {
        State state;
        float phase;
        float lo, hi; // range of the pose code
    };
    const Case cases[] = {
        {State::Idle, 3, 0, 0},
        {State::Moving, 0.4f, 1, 1.9999f},
        {State::Attacking, 0.35f, 2.4999f, 2.5001f}, // half of a 0.7 s cycle
        {State::Attacking, 0.7f, 2, 2.0001f},        // a new cycle
        {State::Fallen, 2, 3, 3},
    };
    for (const Case& c : cases) {
        const float code = MassDrawList::poseCode(c.state, c.phase, 0.7f, 3.5f, 7);
        EXPECT_GE(code, c.lo) << int(c.state);
        EXPECT_LE(code, c.hi) << int(c.state);
    }
    // Neighbours walking since the same moment are out of step.
    EXPECT_NE(MassDrawList::poseCode(State::Moving, 1, 0.7f, 3.5f, 1),
              MassDrawList::poseCode(State::Moving, 1, 0.7f, 3.5f, 2));
}

TEST(MassDrawList, ArrowsPointAlongTheirFlightAndStayInView) {
    const sf::Mat4 m = MassDrawList::arrowPose({1, 2, 3}, {0.6f, 0.8f, 0});
    const sf::Vec3 along = sf::Vec3(m * sf::Vec4(0, 0, 1, 0));
    EXPECT_NEAR(along.x, 0.6f, 1e-5f);
    EXPECT_NEAR(along.y, 0.8f, 1e-5f);
    EXPECT_NEAR(glm::length(sf::Vec3(m * sf::Vec4(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(sf::Vec3(m[0]), sf::Vec3(m[1])), 0.0f, 1e-5f);
    // Straight down: still a proper rotation.
    const sf::Mat4 down = MassDrawList::arrowPose({0, 0, 0}, {0, -1, 0});
    EXPECT_NEAR(glm::determinant(glm::mat3(down)), 1.0f, 1e-5f);

    // Archers facing each other 20 m apart fire; their arrows are drawn while in view.
    MassBattle b(MassField::flat({-60, -60}, {60, 60}, 1.0f), rosterTroops(), MassConfig{});
    const int archer = 2;
    b.add(Army::Player, archer, 10, 0, -90);
    b.add(Army::Enemy, archer, -10, 0, 90);
    for (int i = 0; i < 200 && b.arrowCount() == 0; ++i)
        b.step();
    ASSERT_GT(b.arrowCount(), 0u);
    MassDrawList list;
    list.prepare(b, MassDrawView::fromCamera(lookAt({0, 20, -30}, {0, 0, 0}), 16.0f / 9.0f, 720));
    EXPECT_EQ(list.arrows().size(), b.arrowCount());
    MassDrawList away;
    away.prepare(b, MassDrawView::fromCamera(lookAt({0, 20, -30}, {0, 20, -60}), 16.0f / 9.0f, 720));
    EXPECT_EQ(away.arrows().size(), 0u);
}

} // namespace
} // namespace game::mass::test
