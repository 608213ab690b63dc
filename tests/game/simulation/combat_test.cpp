// Soldier combat on the real parts: target choice (nearest and spread), chase, continuous damage,
// death with its timing, the health bar, wandering once one army is gone, and the freeze and wake
// steps of placement.
#include "battlefield.hpp"

#include "simulation/soldiers/HealthBar.hpp"
#include "simulation/soldiers/SoldierSwitch.hpp"
#include "simulation/soldiers/Unit.hpp"
#include "simulation/soldiers/WalkArea.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/physics/scene/collider.hpp>
#include <sf/render/scene/particle_emitter.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace simtest {
namespace {

using game::Unit;

Unit& unitOf(sf::Object& o) {
    return *o.getComponent<Unit>();
}
sf::nav::NavAgent& agentOf(sf::Object& o) {
    return *o.getComponent<sf::nav::NavAgent>();
}

/// Calls a function in every fixed step, after the soldiers created before it.
class StepProbe final : public sf::Behaviour {
  public:
    std::function<void()> onStep;
    void onFixedStep() override {
        if (onStep)
            onStep();
    }
};

StepProbe& addProbe(Battlefield& f, std::function<void()> onStep) {
    auto& p = f.world().createObject("Probe").addComponent<StepProbe>();
    p.onStep = std::move(onStep);
    return p;
}

TEST(Combat, ThreeSoldiersBeatOneWithContinuousDamage) {
    Battlefield f;
    sf::Object& k1 = f.place("Swordsman", {6, 0, -2}, -90);
    sf::Object& k2 = f.place("Swordsman", {6, 0, 0}, -90);
    sf::Object& k3 = f.place("Swordsman", {6, 0, 2}, -90);
    sf::Object& enemy = f.place("Enemy Swordsman", {-6, 0, 0}, 90);
    const sf::ObjectRef enemyRef(enemy);
    f.start();
    f.frames(1);
    for (sf::Object* k : {&k1, &k2, &k3})
        EXPECT_EQ(unitOf(*k).currentTarget.get(), &enemy) << "nearest rule, no spread";
    EXPECT_EQ(unitOf(enemy).currentTarget.get(), &k2) << "the nearest of the three";

    // Once all three fight it, the enemy loses 3 x 20 lives per second: 1.2 per 0.02 s step.
    bool checked = false;
    const int frames = f.framesUntil(2000, [&] {
        if (!enemyRef)
            return true;
        const auto allAttacking = [&] {
            return unitOf(k1).attacking() && unitOf(k2).attacking() && unitOf(k3).attacking();
        };
        if (!checked && allAttacking()) {
            const float before = unitOf(enemy).lives;
            f.frames(1);
            if (enemyRef && allAttacking() && unitOf(enemy).lives >= 1) {
                EXPECT_NEAR(before - unitOf(enemy).lives, 1.2f, 1e-4f);
                checked = true;
            }
        }
        return !enemyRef;
    });
    ASSERT_LT(frames, 2000) << "the enemy dies";
    EXPECT_TRUE(checked);
    EXPECT_EQ(f.named("Enemy Swordsman Ragdoll(Clone)").size(), 1u);
    // The enemy only ever hit k2: the other two were never damaged and never showed their bar.
    EXPECT_LT(unitOf(k2).lives, 100.0f);
    EXPECT_GT(unitOf(k2).lives, 1.0f);
    for (sf::Object* k : {&k1, &k3}) {
        EXPECT_FLOAT_EQ(unitOf(*k).lives, 100.0f);
        EXPECT_FALSE(k->findChild("Health")->activeSelf()) << "never damaged: no health bar";
    }
    sf::Object* health = k2.findChild("Health");
    EXPECT_TRUE(health->activeSelf());
    const auto* bar = health->findChild("Healthbar")->getComponent<game::HealthBar>();
    EXPECT_FLOAT_EQ(bar->maxValue, 100.0f);
    // The bar shows the lives at the start of k2's last step; the enemy may have hit once since.
    EXPECT_GE(bar->value, unitOf(k2).lives);
    EXPECT_LE(bar->value, unitOf(k2).lives + 20 * 0.02f + 1e-4f);
    // The bar holder faces away from the camera, along the camera-to-soldier line.
    const sf::Vec3 camera = f.world().find("Main Camera")->transform().position();
    const sf::Vec3 away = glm::normalize(k2.transform().position() - camera);
    EXPECT_GT(glm::dot(health->transform().forward(), away), 0.999f);
}

TEST(Combat, TwoEnemiesAtTheSameDistanceTheEarlierCreatedIsChosen) {
    Battlefield f;
    sf::Object& k = f.place("Swordsman", {0, 0, 0}, -90);
    sf::Object& a = f.place("Enemy Swordsman", {-8, 0, 6}, 90);
    sf::Object& b = f.place("Enemy Swordsman", {-8, 0, -6}, 90);
    (void)b;
    f.start();
    f.frames(1);
    EXPECT_EQ(unitOf(k).currentTarget.get(), &a);
}

TEST(Combat, SpreadSharesOutEnemiesAndTheRaisedLimitStays) {
    Battlefield f;
    // A is nearer than B to each of the three.
    sf::Object& k1 = f.place("Swordsman", {6, 0, -1}, -90, true);
    sf::Object& k2 = f.place("Swordsman", {6, 0, 0}, -90, true);
    sf::Object& k3 = f.place("Swordsman", {6, 0, 1}, -90, true);
    sf::Object& a = f.place("Enemy Swordsman", {-4, 0, 0}, 90, true);
    sf::Object& b = f.place("Enemy Swordsman", {-4, 0, 9}, 90, true);
    f.start();
    f.frames(1);
    EXPECT_EQ(unitOf(k1).currentTarget.get(), &a);
    EXPECT_EQ(unitOf(k2).currentTarget.get(), &b) << "A is taken (1 of 1)";
    EXPECT_EQ(unitOf(k3).currentTarget.get(), &a) << "both taken: limit raised to 2";
    EXPECT_EQ(unitOf(k1).maxAlliesPerEnemy, 1);
    EXPECT_EQ(unitOf(k2).maxAlliesPerEnemy, 1);
    EXPECT_EQ(unitOf(k3).maxAlliesPerEnemy, 2);
    // Enemies never spread: both chose the nearest knight.
    EXPECT_FALSE(unitOf(a).spread);
    EXPECT_EQ(unitOf(a).currentTarget.get(), &k2);
    EXPECT_EQ(unitOf(b).currentTarget.get(), &k3);
    EXPECT_TRUE(unitOf(k1).canAttack(b) == false && unitOf(k3).canAttack(b));

    // A third enemy C, farther than A; k3 searches again: with its limit kept at 2 it takes A
    // (1 of 2 taken), not the free C it would take with a limit of 1.
    sf::Object& c = f.place("Enemy Swordsman", {-4, 0, -14}, 90, true);
    game::enableUnit(c);
    unitOf(k3).currentTarget = nullptr;
    f.frames(1);
    EXPECT_EQ(unitOf(k3).currentTarget.get(), &a);
    EXPECT_EQ(unitOf(k3).maxAlliesPerEnemy, 2);
}

TEST(Combat, NearestRuleWhenTheLevelDoesNotSpread) {
    Battlefield f;
    sf::Object& k1 = f.place("Swordsman", {6, 0, -1}, -90);
    sf::Object& k2 = f.place("Swordsman", {6, 0, 0}, -90);
    sf::Object& archer = f.place("Archer", {6, 0, 1}, -90, true);
    sf::Object& a = f.place("Enemy Swordsman", {-4, 0, 0}, 90);
    f.place("Enemy Swordsman", {-4, 0, 9}, 90);
    f.start();
    f.frames(1);
    EXPECT_EQ(unitOf(k1).currentTarget.get(), &a);
    EXPECT_EQ(unitOf(k2).currentTarget.get(), &a);
    EXPECT_FALSE(unitOf(archer).spread) << "archers never spread";
    EXPECT_EQ(unitOf(archer).currentTarget.get(), &a);
}

TEST(Combat, ArchersTakeNoPlaceAtAnEnemy) {
    Battlefield f;
    sf::Object& archer = f.place("Archer", {6, 0, -1}, -90, true);
    sf::Object& k = f.place("Swordsman", {6, 0, 1}, -90, true);
    sf::Object& a = f.place("Enemy Swordsman", {-4, 0, 0}, 90);
    f.place("Enemy Swordsman", {-4, 0, 12}, 90);
    f.start();
    f.frames(1);
    EXPECT_EQ(unitOf(archer).currentTarget.get(), &a);
    EXPECT_EQ(unitOf(k).currentTarget.get(), &a) << "the archer at A does not count";
    EXPECT_EQ(unitOf(k).maxAlliesPerEnemy, 1);
}

struct DeathCase {
    const char* name;
    game::DeathTiming timing;
    int hitsInLastFrame;     ///< steps of its dying frame in which the dying soldier still hits
    int countedStepsInFrame; ///< steps of that frame in which it still counts for its army
};

class DeathTimingTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(DeathTimingTest, DyingSoldierKeepsFightingUntilItsObjectGoes) {
    const DeathCase& c = GetParam();
    Battlefield f;
    f.soldiers().deathTiming = c.timing;
    sf::Object& k = f.place("Swordsman", {0.75f, 0, 0}, -90);
    sf::Object& e = f.place("Enemy Swordsman", {-0.75f, 0, 0}, 90);
    const sf::ObjectRef kRef(k);
    unitOf(e).lives = 1000;
    unitOf(k).lives = 1.05f; // below 1 after one hit of 20 x 0.02
    std::vector<int> knights;
    addProbe(f, [&] { knights.push_back(int(f.world().countWithTag("Knight"))); });
    f.start();
    f.frames(1); // one step: both hit, the knight falls to 0.65
    ASSERT_TRUE(kRef);
    EXPECT_NEAR(unitOf(k).lives, 0.65f, 1e-5f);
    EXPECT_FALSE(unitOf(k).dead);
    knights.clear();
    const float before = unitOf(e).lives;
    f.frames(1, 0.08); // four fixed steps in one frame; the knight begins to die in the first
    EXPECT_FALSE(kRef) << "gone after its dying frame";
    ASSERT_EQ(knights.size(), 4u);
    int counted = 0;
    for (int n : knights)
        counted += n;
    EXPECT_EQ(counted, c.countedStepsInFrame);
    // Hits are dealt at the end of each step: the enemy's lives after the frame hold them all.
    EXPECT_NEAR(before - unitOf(e).lives, float(c.hitsInLastFrame) * 20 * 0.02f, 1e-4f);
    EXPECT_EQ(f.named("Swordsman Ragdoll(Clone)").size(), 1u) << "dying starts once";
    EXPECT_EQ(f.world().countWithTag("Knight"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Timings, DeathTimingTest,
                         ::testing::Values(DeathCase{"EndOfFrame", game::DeathTiming::EndOfFrame, 4, 4},
                                           DeathCase{"EndOfStep", game::DeathTiming::EndOfStep, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LivesCase {
    float lives;
    bool dies;
};

class LivesThresholdTest : public ::testing::TestWithParam<LivesCase> {};

TEST_P(LivesThresholdTest, BelowOneStartsDyingOnceHoweverFarBelow) {
    const LivesCase& c = GetParam();
    Battlefield f;
    f.soldiers().deathTiming = game::DeathTiming::EndOfFrame;
    sf::Object& k = f.place("Spearman", {0, 0, 0});
    const sf::ObjectRef ref(k);
    unitOf(k).lives = c.lives;
    f.start();
    f.frames(1, 0.08); // four steps before the end of the frame
    EXPECT_EQ(bool(ref), !c.dies);
    EXPECT_EQ(f.named("Spearman Ragdoll(Clone)").size(), c.dies ? 1u : 0u);
    f.frames(10);
    EXPECT_EQ(bool(ref), !c.dies);
}

INSTANTIATE_TEST_SUITE_P(Lives, LivesThresholdTest,
                         ::testing::Values(LivesCase{1.0f, false}, LivesCase{1.5f, false},
                                           LivesCase{0.999f, true}, LivesCase{0.0f, true},
                                           LivesCase{-250.0f, true}));

TEST(Combat, OnceOneArmyIsGoneTheSurvivorsWander) {
    Battlefield f;
    sf::Object& s = f.place("Spearman", {2, 0, 0}, -90);
    sf::Object& e = f.place("Enemy Swordsman", {-2, 0, 0}, 90);
    const sf::ObjectRef eRef(e);
    unitOf(e).lives = 1.5f;
    unitOf(e).damage = 0;
    f.start();
    ASSERT_LT(f.framesUntil(500, [&] { return unitOf(s).attacking(); }), 500);
    const auto* source = s.getComponent<sf::audio::AudioSource>();
    EXPECT_EQ(source->clip, unitOf(s).attackAudio);
    ASSERT_LT(f.framesUntil(500, [&] { return !eRef; }), 500);
    f.frames(1);
    Unit& u = unitOf(s);
    EXPECT_FLOAT_EQ(agentOf(s).stoppingDistance, 2.0f) << "reach 2.8 capped at 2 while wandering";
    EXPECT_FALSE(u.attacking());
    EXPECT_EQ(source->clip, u.runAudio);
    EXPECT_TRUE(source->isPlaying());
    const auto* area = f.world().findComponent<game::WalkArea>();
    // Wandering destinations lie on the ground inside the walk area; a new one is drawn once
    // the soldier comes within 3 of the current one.
    int newPoints = 0;
    sf::Vec3 last = u.randomTarget;
    ASSERT_NE(last, sf::Vec3(0));
    for (int i = 0; i < 3000 && newPoints < 3; ++i) {
        const sf::Vec3 before = s.transform().position();
        f.frames(1);
        if (u.randomTarget != last) {
            EXPECT_LT(glm::length(before - last), 3.0f + 0.2f) << "new point only near the old one";
            last = u.randomTarget;
            ++newPoints;
            EXPECT_NEAR(last.y, 0.0f, 1e-3f);
            EXPECT_LE(std::abs(last.x - area->center.x), area->area.x / 2);
            EXPECT_LE(std::abs(last.z - area->center.z), area->area.z / 2);
        }
    }
    EXPECT_EQ(newPoints, 3);
    EXPECT_FLOAT_EQ(agentOf(s).stoppingDistance, 2.0f);
}

TEST(Combat, NoWalkAreaMeansStandingStill) {
    FieldOptions o;
    o.walkArea = false;
    Battlefield f(o);
    sf::Object& s = f.place("Swordsman", {2, 0, 0});
    f.start();
    f.frames(1); // placed onto the navigation mesh
    const sf::Vec3 at = s.transform().position();
    f.frames(100);
    EXPECT_EQ(s.transform().position(), at);
    EXPECT_EQ(unitOf(s).randomTarget, sf::Vec3(0));
}

TEST(Combat, TargetMovingOutOfReachIsChasedWithTheRunClip) {
    Battlefield f;
    sf::Object& k = f.place("Swordsman", {1, 0, 0}, -90);
    sf::Object& e = f.place("Enemy Swordsman", {-0.5f, 0, 0}, 90);
    unitOf(e).lives = 1e6f;
    unitOf(k).lives = 1e6f;
    f.start();
    f.frames(2);
    ASSERT_TRUE(unitOf(k).attacking());
    // The enemy is carried off (its own agent switched off so that it stays where it is put).
    agentOf(e).setEnabled(false);
    unitOf(e).setEnabled(false);
    e.transform().setPosition({-12, 0, 0});
    f.frames(1);
    EXPECT_FALSE(unitOf(k).attacking());
    EXPECT_EQ(k.getComponent<sf::audio::AudioSource>()->clip, unitOf(k).runAudio);
    EXPECT_EQ(unitOf(k).currentTarget.get(), &e) << "a target stays the target while it lives";
    const float gap = glm::length(k.transform().position() - e.transform().position());
    f.frames(100);
    EXPECT_LT(glm::length(k.transform().position() - e.transform().position()), gap - 2.0f);
}

TEST(Placement, FrozenSoldiersStandStillAndWakeWithEveryPart) {
    Battlefield f;
    sf::Object& a = f.place("Archer", {3, 0, 0}, -90, true);
    sf::Object& e = f.place("Enemy Swordsman", {-3, 0, 0}, 90, true);
    EXPECT_FALSE(agentOf(a).enabled());
    EXPECT_FALSE(unitOf(a).enabled());
    EXPECT_TRUE(unitOf(a).spread) << "copied from the level";
    EXPECT_FALSE(a.getComponent<sf::physics::Collider>()->enabled());
    EXPECT_FALSE(a.getComponent<sf::Behaviour>() == nullptr);
    EXPECT_FALSE(a.findChild("Health")->activeSelf());
    EXPECT_FALSE(a.findChild("dust")->activeSelf());
    EXPECT_FALSE(a.getComponent<sf::anim::Animator>()->getBool("Start"));
    // Rays pass through frozen soldiers.
    auto hit = f.physics().raycast(sf::Vec3(3, 10, 0), sf::Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->tag(), "Battle ground");
    f.frames(50);
    EXPECT_EQ(a.transform().position(), sf::Vec3(3, 0, 0));
    EXPECT_EQ(f.world().countWithTag("Knight"), 1u) << "frozen soldiers count for their army";

    f.start();
    EXPECT_TRUE(agentOf(a).enabled() && unitOf(a).enabled() &&
                a.getComponent<sf::physics::Collider>()->enabled());
    EXPECT_TRUE(a.findChild("dust")->activeSelf());
    EXPECT_TRUE(a.getComponent<sf::anim::Animator>()->getBool("Start"));
    EXPECT_TRUE(a.getComponent<sf::audio::AudioSource>()->isPlaying());
    hit = f.physics().raycast(sf::Vec3(3, 10, 0), sf::Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &a);
    f.frames(1);
    EXPECT_FALSE(a.findChild("Health")->activeSelf()) << "hidden again by the first active frame";
    EXPECT_FALSE(unitOf(a).spread) << "cleared for archers";
    EXPECT_FALSE(unitOf(e).spread) << "cleared for enemies";
    EXPECT_FLOAT_EQ(unitOf(a).startLives, 70.0f);
    EXPECT_FLOAT_EQ(unitOf(a).defaultStoppingDistance, 14.0f);
    EXPECT_TRUE(unitOf(a).dustEffect);
    EXPECT_TRUE(unitOf(a).area);
}

} // namespace
} // namespace simtest
