// Archers and arrows on the real parts: the launch force from distance and height, arrows that
// stick into opposing soldiers, pass through their own army and vanish on the ground, the bow's
// arrow shown during the draw, and archers shooting in a real fight.
#include "battlefield.hpp"

#include "simulation/soldiers/Archer.hpp"
#include "simulation/soldiers/Arrow.hpp"
#include "simulation/soldiers/SoldierSwitch.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/physics/scene/collider.hpp>
#include <sf/physics/scene/rigid_body.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace simtest {
namespace {

using game::Archer;
using game::Unit;

constexpr float kArrowMass = 0.95f; // the Arrow template's
constexpr float kStep = 0.02f;

struct ForceCase {
    const char* name;
    float yaw;       ///< the archer's facing
    sf::Vec3 target; ///< the target's position (the archer stands at the origin)
    sf::Vec3 local;  ///< expected force in the archer's axes
};

class LaunchForceTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(LaunchForceTest, ArrowIsThrownWithTheForceOfDistanceAndHeight) {
    const ForceCase& c = GetParam();
    EXPECT_NEAR(glm::length(Archer::launchForce(glm::length(c.target), c.target.y) - c.local), 0.0f, 1e-3f);

    Battlefield f;
    sf::Object& archer = f.place("Archer", {0, 0, 0}, c.yaw);
    sf::Object& target = f.place("Enemy Swordsman", c.target, 0);
    // Only the archer's shooting runs: its Unit stays frozen (no turning, no walking), the target
    // is given by hand and the controller is put into its attack.
    archer.getComponent<Unit>()->currentTarget = target;
    auto* animator = archer.getComponent<sf::anim::Animator>();
    animator->setBool("Start", true);
    animator->setBool("Attacking", true);
    archer.getComponent<Archer>()->setEnabled(true);
    ASSERT_LT(f.framesUntil(300, [&] { return !f.named("Arrow(Clone)").empty(); }), 300)
        << "a shot at the cycle's end";
    sf::Object* arrow = f.named("Arrow(Clone)").front();
    EXPECT_EQ(arrow->getComponent<game::Arrow>()->arrowOwner.get(), &archer);
    EXPECT_FALSE(archer.getComponent<Archer>()->addArrowForce) << "the force followed in the same frame";
    EXPECT_NEAR(archer.getComponent<Archer>()->shootingForce, glm::length(c.target), 1e-4f);
    f.frames(1); // the force acts through one fixed step
    const sf::Vec3 v = arrow->getComponent<sf::physics::RigidBody>()->velocity();
    const sf::Vec3 expected = sf::fromEuler(sf::Vec3(0, c.yaw, 0)) * c.local * (kStep / kArrowMass) +
                              sf::Vec3(0, -9.81f * kStep, 0);
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shots, LaunchForceTest,
                         ::testing::Values(ForceCase{"SameHeightTenAway", 0, {0, 0, 10}, {0, 120, 550}},
                                           ForceCase{
                                               "TwoBelowTenAway", 0, {0, -2, std::sqrt(96.0f)}, {0, 30, 550}},
                                           ForceCase{"FacingPlusX", 90, {10, 0, 0}, {0, 120, 550}}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A frozen soldier whose collider is on, so that arrows can touch it.
sf::Object& standing(Battlefield& f, const char* name, sf::Vec3 at) {
    sf::Object& o = f.place(name, at, 0);
    for (sf::physics::Collider* c : o.getComponents<sf::physics::Collider>())
        c->setEnabled(true);
    return o;
}

/// An arrow of `owner` at `from`, flying straight at `velocity` (no gravity).
sf::Object& shot(Battlefield& f, sf::Object& owner, sf::Vec3 from, sf::Vec3 velocity) {
    sf::Object* a = f.world().clone(f.assets().loadTemplate("Arrow"), from, sf::Quat(1, 0, 0, 0));
    a->getComponent<game::Arrow>()->setOwner(owner);
    auto* body = a->getComponent<sf::physics::RigidBody>();
    body->useGravity = false;
    body->setVelocity(velocity);
    return *a;
}

struct ContactCase {
    const char* name;
    const char* archer; ///< template of the shooting archer
    const char* first;  ///< soldier first on the arrow's path (its own army)
    const char* second; ///< soldier behind it (the other army)
};

class ArrowContactTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ArrowContactTest, PassesItsOwnArmySticksInTheOtherAndGoesWithIt) {
    const ContactCase& c = GetParam();
    Battlefield f;
    sf::Object& archer = f.place(c.archer, {0, 0, -20});
    sf::Object& own = standing(f, c.first, {0, 0, 0});
    sf::Object& other = standing(f, c.second, {0, 0, 6});
    sf::Object& arrow = shot(f, archer, {0, 1, -4}, {0, 0, 20});
    const sf::ObjectRef ref(arrow);
    f.frames(30);
    ASSERT_TRUE(ref);
    EXPECT_EQ(arrow.getComponent<game::Arrow>()->archerTag, archer.tag());
    EXPECT_NE(arrow.parent(), &own) << "flies through its own army";
    ASSERT_EQ(arrow.parent(), &other) << "sticks in the first soldier of the other army";
    auto* body = arrow.getComponent<sf::physics::RigidBody>();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_LT(glm::length(body->velocity()), 1e-4f);
    EXPECT_LT(arrow.transform().position().z, 6.0f) << "stuck at the soldier's front";
    const sf::Vec3 offset = arrow.transform().position() - other.transform().position();
    other.transform().setPosition({5, 0, 6});
    f.frames(2);
    EXPECT_LT(glm::length(arrow.transform().position() - other.transform().position() - offset), 1e-4f);
    // It goes with its soldier.
    f.world().destroy(other.ref());
    f.frames(1);
    EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(
    Armies, ArrowContactTest,
    ::testing::Values(ContactCase{"PlayerArcher", "Archer", "Swordsman", "Enemy Spearman"},
                      ContactCase{"EnemyArcher", "Enemy Archer", "Enemy Rider", "Heavy Knight"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Arrows, VanishOnTheGroundAndAfterFiveSeconds) {
    Battlefield f;
    sf::Object& archer = f.place("Archer", {0, 0, -20});
    // Dropped: destroyed in the step it touches the battle ground.
    sf::Object& dropped = shot(f, archer, {3, 1, 3}, {0, -10, 0});
    const sf::ObjectRef droppedRef(dropped);
    ASSERT_LT(f.framesUntil(100, [&] { return !droppedRef; }), 100);
    EXPECT_LT(f.world().time().time, 0.2);
    // Flying up and away: its timer removes it 5 s after its first frame.
    sf::Object& away = shot(f, archer, {0, 3, 0}, {0, 5, 0});
    const sf::ObjectRef awayRef(away);
    f.frames(1);
    const double born = f.world().time().time;
    ASSERT_LT(f.framesUntil(400, [&] { return !awayRef; }), 400);
    EXPECT_NEAR(f.world().time().time - born, 5.0, 0.05);
}

TEST(Arrows, AnArcherKilledBeforeItsArrowsFirstFrameLeavesItsArmyOnTheArrow) {
    Battlefield f;
    sf::Object& archer = f.place("Enemy Archer", {0, 0, -20});
    sf::Object& arrow = shot(f, archer, {0, 1, -4}, {0, 0, 20});
    f.world().destroyNow(archer.ref());
    sf::Object& own = standing(f, "Enemy Swordsman", {0, 0, 0});
    f.frames(30);
    EXPECT_EQ(arrow.getComponent<game::Arrow>()->archerTag, "Enemy");
    EXPECT_NE(arrow.parent(), &own);
}

TEST(Archers, ShootAtTheEndOfEachAttackCycleAndHitTheirTarget) {
    Battlefield f;
    sf::Object& archer = f.place("Archer", {12, 0, 0}, -90);
    sf::Object& enemy = f.place("Enemy Swordsman", {-12, 0, 0}, 90);
    enemy.getComponent<Unit>()->damage = 0;
    enemy.getComponent<Unit>()->lives = 1e3f; // it reaches the archer but does no harm
    enemy.getComponent<sf::nav::NavAgent>()->speed = 0.5f;
    f.start();
    auto* a = archer.getComponent<Archer>();
    sf::Object* held = a->animationArrow.get();
    ASSERT_NE(held, nullptr);
    int shots = 0, stuck = 0, heldShown = 0, heldHidden = 0, hits = 0;
    double lastShot = -1;
    sf::ObjectRef lastArrow, lastStuck;
    for (int i = 0; i < 600; ++i) { // 12 s, one fixed step per frame
        f.frames(1);
        if (a->newArrow && !(a->newArrow == lastArrow)) {
            lastArrow = a->newArrow;
            ++shots;
            const double t = f.world().time().time;
            if (lastShot >= 0) {
                EXPECT_GE(t - lastShot, 0.5 - 1e-6) << "at most one shot per 0.5 s";
            }
            lastShot = t;
        }
        if (lastArrow && lastArrow->parent() == &enemy && !(lastArrow == lastStuck)) {
            lastStuck = lastArrow;
            ++stuck;
        }
        // "Attacking" after a step: the archer hit in that step.
        if (archer.getComponent<Unit>()->attacking()) {
            ++hits;
            (held->activeSelf() ? heldShown : heldHidden)++;
        }
    }
    EXPECT_GE(shots, 6) << "one arrow per 1.2 s attack cycle";
    EXPECT_GE(stuck, shots / 2) << "arrows land in the target";
    EXPECT_GT(heldShown, 0) << "the bow's arrow shows during the draw";
    EXPECT_GT(heldHidden, 0) << "and not after the release";
    // Arrows deal no damage of their own: the target lost exactly the Unit's damage per step.
    EXPECT_NEAR(1e3f - enemy.getComponent<Unit>()->lives, float(hits) * 15 * 0.02f, 0.05f);
}

} // namespace
} // namespace simtest
