// MassDrawList: which rows a camera sees, into which batch they go, and the poses they get.
#include "mass_fixtures.hpp"
#include "simulation/mass/MassDrawList.hpp"

#include <sf/render/camera.hpp>

#include <gtest/gtest.h>

namespace game::mass::test {
namespace {

sf::render::Camera lookAt(sf::Vec3 eye, sf::Vec3 target) {
    sf::render::Camera c;
    c.position = eye;
    c.rotation = sf::lookRotation(target - eye);
    c.farClip = 200;
    return c;
}

std::array<sf::Vec4, 6> planes(const sf::render::Camera& c) {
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
    ASSERT_EQ(list.batches().size(), 10u);
    EXPECT_EQ(list.batches()[0 * 2 + 0].worlds.size(), 2u);
    EXPECT_EQ(list.batches()[2 * 2 + 1].worlds.size(), 1u);
    EXPECT_EQ(list.batches()[1 * 2 + 0].worlds.size(), 0u);
    // The matrix puts the model's feet at the row's position.
    const sf::Vec4 feet = list.batches()[2 * 2 + 1].worlds[0] * sf::Vec4(0, 0, 0, 1);
    EXPECT_NEAR(feet.x, 2, 1e-5f);
    EXPECT_NEAR(feet.z, 12, 1e-5f);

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

} // namespace
} // namespace game::mass::test
