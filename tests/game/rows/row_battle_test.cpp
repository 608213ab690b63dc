// Campaign battles on rows in a small battle scene (the soldier tests' battlefield: real templates,
// physics, navigation mesh, animation): the soldiers' objects as views of their rows, reach and
// continuous damage, the nearest rule against a plain search, archers' arrows, deaths with and
// without ragdolls, statistics, clicking a soldier, and the turret following the rows.
#include "battlefield.hpp"

#include "simulation/rows/CampaignRows.hpp"
#include "simulation/rows/FallingBody.hpp"
#include "simulation/rows/RowBattle.hpp"
#include "simulation/soldiers/Archer.hpp"
#include "simulation/soldiers/Unit.hpp"
#include "simulation/targeting/TargetSelection.hpp"
#include "simulation/turret/TurretRotation.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/physics/scene/collider.hpp>
#include <sf/physics/scene/rigid_body.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace simtest {
namespace {

using game::Unit;
using game::mass::kNoRow;
using game::mass::Row;
using game::mass::State;
using game::rows::RowBattle;

Unit& unitOf(sf::Object& o) {
    return *o.getComponent<Unit>();
}

/// Calls a function in every fixed step, after the objects created before it (the row battle).
class StepProbe final : public sf::Behaviour {
  public:
    std::function<void()> onStep;
    void onFixedStep() override {
        if (onStep)
            onStep();
    }
};

/// Wakes the placed soldiers and puts them on rows, as the battle start does.
RowBattle& startRows(Battlefield& f, int threads = 1) {
    f.start();
    game::rows::CampaignRowsOptions o;
    o.threads = threads;
    std::string error;
    RowBattle* b = RowBattle::start(f.world(), o, &error);
    EXPECT_NE(b, nullptr) << error;
    return *b;
}

TEST(RowBattle, ThreeSoldiersFightOnRowsThroughTheirViews) {
    Battlefield f;
    sf::Object& k1 = f.place("Swordsman", {6, 0, -2}, -90);
    sf::Object& k2 = f.place("Swordsman", {6, 0, 0}, -90);
    sf::Object& k3 = f.place("Swordsman", {6, 0, 2}, -90);
    sf::Object& enemy = f.place("Enemy Swordsman", {-6, 0, 0}, 90);
    RowBattle& rows = startRows(f);
    ASSERT_EQ(rows.battle().size(), 4u);
    for (sf::Object* s : {&k1, &k2, &k3, &enemy}) {
        SCOPED_TRACE(s->name());
        EXPECT_NE(rows.rowOf(*s), kNoRow);
        EXPECT_FALSE(s->getComponent<sf::nav::NavAgent>()->enabled()) << "no crowd agent";
        for (auto* c : s->getComponents<sf::physics::Collider>())
            EXPECT_FALSE(c->enabled()) << "no capsule in the step";
        EXPECT_TRUE(unitOf(*s).rowView());
    }
    EXPECT_EQ(rows.rowOf(k1), 0u) << "rows in creation order";

    // Per fixed step: the views follow the rows, and while all three fight the enemy it loses
    // 3 x 20 lives per second, 1.2 per 0.02 s step.
    const float reach = 1.8f + game::mass::MassBattle::kReachSlack;
    const sf::ObjectRef enemyRef(enemy);
    float before = unitOf(enemy).lives;
    int checkedSteps = 0, attackingSteps = 0;
    auto& probe = f.world().createObject("Probe").addComponent<StepProbe>();
    probe.onStep = [&] {
        const auto& b = rows.battle();
        for (Row r = 0; r < b.size(); ++r) {
            sf::Object* o = rows.objectOf(r);
            if (!o || b.states()[r] == State::Fallen)
                continue;
            EXPECT_EQ(o->transform().position(), b.positions()[r]) << "the view stands on its row";
            EXPECT_EQ(unitOf(*o).lives, b.lives()[r]);
            const Row t = b.targets()[r];
            EXPECT_EQ(unitOf(*o).currentTarget.get(), t == kNoRow ? nullptr : rows.objectOf(t));
            const bool attacking = b.states()[r] == State::Attacking;
            EXPECT_EQ(o->getComponent<sf::anim::Animator>()->getBool("Attacking"), attacking);
            // (In the step its target falls a row still shows the attack, with no target left.)
            if (attacking && t != kNoRow) {
                ++attackingSteps;
                EXPECT_LE(glm::distance(b.positions()[r], b.positions()[t]), reach)
                    << "attacks within reach only";
            }
        }
        if (!enemyRef || unitOf(enemy).dead)
            return;
        const Row e = rows.rowOf(enemy);
        int attackers = 0;
        for (Row r = 0; r < 3; ++r)
            attackers += b.hits()[r] == e ? 1 : 0;
        if (attackers == 3) {
            EXPECT_NEAR(before - unitOf(enemy).lives, 1.2f, 1e-4f);
            ++checkedSteps;
        }
        before = unitOf(enemy).lives;
    };
    f.frames(1);
    for (sf::Object* k : {&k1, &k2, &k3})
        EXPECT_EQ(unitOf(*k).currentTarget.get(), &enemy) << "nearest rule, no spread";
    EXPECT_EQ(unitOf(enemy).currentTarget.get(), &k2) << "the nearest of the three";

    ASSERT_LT(f.framesUntil(3000, [&] { return !enemyRef || unitOf(enemy).dead; }), 3000)
        << "the enemy falls";
    EXPECT_GT(checkedSteps, 10);
    EXPECT_GT(attackingSteps, 0);
    EXPECT_EQ(f.world().countWithTag("Enemy"), 0u) << "a fallen soldier counts for no army";
    EXPECT_EQ(f.world().countWithTag("Knight"), 3u);
    EXPECT_LT(unitOf(k2).lives, unitOf(k2).startLives) << "the enemy fought k2";
    EXPECT_TRUE(unitOf(k2).health.get()->activeSelf()) << "a damaged soldier shows its bar";
    EXPECT_FALSE(unitOf(k1).health.get()->activeSelf()) << "an untouched one does not";

    const game::BattleStats& stats = f.soldiers().stats();
    int kills = 0;
    double dealt = 0, taken = 0;
    for (const game::SoldierStats& s : stats.soldiers()) {
        kills += s.kills;
        dealt += s.damageDealt;
        taken += s.damageTaken;
    }
    EXPECT_EQ(kills, 1);
    EXPECT_NEAR(dealt, taken, 1e-3);
    EXPECT_TRUE(stats.decided());
}

TEST(RowBattle, FirstTargetsAreThoseOfThePlainNearestRule) {
    // Thirty soldiers scattered, ties included (two enemies mirrored about a soldier): after the
    // first step every row's target is the opposing soldier nearest by straight-line distance,
    // the earliest created among equals, as a plain search over the objects finds it.
    Battlefield f;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 15; ++i) {
        f.place(i % 4 == 0 ? "Archer" : "Swordsman", {4 + next() * 20, 0, -15 + next() * 30}, -90);
        f.place(i % 5 == 0 ? "Enemy Archer" : "Enemy Spearman", {-4 - next() * 20, 0, -15 + next() * 30}, 90);
    }
    f.place("Swordsman", {8, 0, 18}, -90);
    f.place("Enemy Swordsman", {-8, 0, 16}, 90);
    f.place("Enemy Swordsman", {-8, 0, 20}, 90);
    RowBattle& rows = startRows(f);
    const auto& b = rows.battle();
    const std::vector<sf::Vec3> start(b.positions().begin(), b.positions().end());
    f.frames(1);
    ASSERT_GE(b.stepCount(), 1u);
    int ties = 0;
    for (Row r = 0; r < b.size(); ++r) {
        Row best = kNoRow;
        float bestD = std::numeric_limits<float>::max();
        int equal = 0;
        for (Row o = 0; o < b.size(); ++o) {
            if (b.armies()[o] == b.armies()[r])
                continue;
            const float d = game::targeting::soldierDistance(start[r], start[o]);
            if (d < bestD) {
                best = o;
                bestD = d;
                equal = 0;
            } else if (d == bestD) {
                ++equal;
            }
        }
        ties += equal;
        EXPECT_EQ(b.targets()[r], best) << "row " << r;
    }
    EXPECT_GT(ties, 0) << "the fixture holds a tie";
}

TEST(RowBattle, LivesWrittenToAUnitGoIntoItsRow) {
    Battlefield f;
    sf::Object& k = f.place("Swordsman", {10, 0, 0}, -90);
    sf::Object& e = f.place("Enemy Swordsman", {-10, 0, 0}, 90);
    RowBattle& rows = startRows(f);
    f.frames(2);
    unitOf(k).lives = 40; // wounded from outside the battle
    f.frames(1);
    EXPECT_EQ(rows.battle().lives()[rows.rowOf(k)], 40.0f);
    EXPECT_EQ(unitOf(k).lives, 40.0f);
    EXPECT_TRUE(unitOf(k).health.get()->activeSelf()) << "its bar shows";
    const sf::ObjectRef enemy(e);
    unitOf(e).lives = 0.5f; // falls at the end of the next step
    f.frames(1);
    EXPECT_TRUE(!enemy || unitOf(e).dead) << "fell (its view gave way to a ragdoll, or lies)";
    EXPECT_EQ(rows.battle().states()[1], State::Fallen);
    EXPECT_EQ(f.world().countWithTag("Enemy"), 0u);
}

TEST(RowBattle, SpreadingSoldiersShareOutTheEnemiesThroughTheirViews) {
    // The level's spreadUnits reaches the rows through Unit::spread: three melee soldiers, enemy A
    // nearer to each than B. The first takes A, the second finds A taken and takes B, the third
    // finds both taken, raises its limit to 2 and takes A. An archer among them takes the nearest.
    Battlefield f;
    sf::Object& k1 = f.place("Swordsman", {6, 0, 0}, -90, true);
    sf::Object& k2 = f.place("Swordsman", {6, 0, 1}, -90, true);
    sf::Object& k3 = f.place("Swordsman", {6, 0, -1}, -90, true);
    sf::Object& archer = f.place("Archer", {7, 0, 3}, -90, true);
    sf::Object& a = f.place("Enemy Swordsman", {-6, 0, 0}, 90);
    sf::Object& b = f.place("Enemy Swordsman", {-6, 0, 6}, 90);
    RowBattle& rows = startRows(f);
    EXPECT_TRUE(rows.battle().config().spreadPlayer);
    f.frames(1);
    EXPECT_EQ(unitOf(k1).currentTarget.get(), &a);
    EXPECT_EQ(unitOf(k2).currentTarget.get(), &b);
    EXPECT_EQ(unitOf(k3).currentTarget.get(), &a);
    EXPECT_EQ(unitOf(k3).maxAlliesPerEnemy, 2);
    EXPECT_EQ(unitOf(k1).maxAlliesPerEnemy, 1);
    EXPECT_EQ(unitOf(archer).currentTarget.get(), &a) << "archers take the nearest";
    EXPECT_EQ(unitOf(a).currentTarget.get(), &k1) << "enemies take the nearest";
}

class RowWandering : public ::testing::TestWithParam<bool> {};

TEST_P(RowWandering, SurvivorsWanderInTheWalkAreaOnlyWhenThereIsOne) {
    FieldOptions o;
    o.walkArea = GetParam(); // a box of 76 x 46 over the ground
    Battlefield f(o);
    sf::Object& k = f.place("Heavy Knight", {3, 0, 0}, -90);
    f.place("Enemy Swordsman", {-3, 0, 0}, 90);
    RowBattle& rows = startRows(f);
    ASSERT_LT(f.framesUntil(3000, [&] { return f.world().countWithTag("Enemy") == 0; }), 3000);
    f.frames(2);
    const sf::Vec3 from = k.transform().position();
    float farthest = 0;
    for (int i = 0; i < 300; ++i) {
        f.frames(1);
        const sf::Vec3 p = k.transform().position();
        farthest = std::max(farthest, glm::distance(p, from));
        EXPECT_LE(std::fabs(p.x), 38.01f);
        EXPECT_LE(std::fabs(p.z), 23.01f);
    }
    if (GetParam()) {
        EXPECT_GT(farthest, 3.0f) << "walks to random points of the area";
        EXPECT_FALSE(k.getComponent<sf::anim::Animator>()->getBool("Attacking"));
    } else {
        EXPECT_EQ(farthest, 0.0f) << "no walk area: stands still";
    }
    EXPECT_EQ(rows.battle().states()[rows.rowOf(k)] == State::Moving, GetParam());
}

INSTANTIATE_TEST_SUITE_P(WalkArea, RowWandering, ::testing::Bool(), [](const auto& i) {
    return i.param ? std::string("WithArea") : std::string("Without");
});

TEST(RowBattle, ArchersShootRowArrowsDrawnWithoutPhysics) {
    Battlefield f;
    sf::Object& archer = f.place("Archer", {10, 0, 0}, -90);
    sf::Object& enemy = f.place("Enemy Heavy Knight", {-10, 0, 0}, 90);
    RowBattle& rows = startRows(f);
    const Row a = rows.rowOf(archer);
    int shots = 0, maxFlying = 0;
    bool heldSeen = false, heldHidden = false;
    auto& probe = f.world().createObject("Probe").addComponent<StepProbe>();
    probe.onStep = [&] {
        shots += rows.battle().fired()[a];
        maxFlying = std::max<int>(maxFlying, int(rows.battle().arrowCount()));
    };
    f.framesUntil(600, [&] {
        if (sf::Object* held = archer.getComponent<game::Archer>()->animationArrow.get())
            (held->activeSelf() ? heldSeen : heldHidden) = true;
        return shots >= 3;
    });
    ASSERT_GE(shots, 3) << "the archer shoots at the end of its cycles";
    EXPECT_TRUE(heldSeen && heldHidden) << "the bow's arrow shows during the draw only";
    EXPECT_FALSE(archer.getComponent<game::Archer>()->enabled()) << "the rows shoot, not the behaviour";
    EXPECT_EQ(unitOf(archer).currentTarget.get(), &enemy);
    // The arrows on the field are views: placed where their rows are, without a body or trigger.
    f.frames(1);
    const auto arrows = rows.battle().arrows();
    const auto views = f.named("Arrow(Clone)");
    EXPECT_EQ(views.size(), arrows.position.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_FALSE(views[i]->getComponent<sf::physics::RigidBody>()->enabled());
        for (auto* c : views[i]->getComponents<sf::physics::Collider>())
            EXPECT_FALSE(c->enabled());
    }
    f.frames(150);
    const game::SoldierStats* s = nullptr;
    for (const game::SoldierStats& x : f.soldiers().stats().soldiers())
        if (x.name == archer.name())
            s = &x;
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->arrowsFired, 3);
    EXPECT_GE(s->arrowsHit, 1) << "arrows stick in the knight";
    EXPECT_LE(s->arrowsHit, s->arrowsFired);
    EXPECT_GT(s->damageDealt, 0) << "archers fight by the continuous rule, from their reach";
    EXPECT_EQ(std::uint64_t(s->arrowsFired), rows.battle().arrowsFired());
}

struct FallCase {
    const char* name;
    float ragdollDistance;
    int maxRagdolls;
    int ragdolls; ///< of the three enemies that fall
};

class RowFalls : public ::testing::TestWithParam<FallCase> {};

TEST_P(RowFalls, RagdollsOnlyNearTheCameraAndBounded) {
    const FallCase& c = GetParam();
    Battlefield f; // the camera stands at (0, 30, -30)
    std::vector<sf::ObjectRef> enemies;
    for (int i = 0; i < 3; ++i) {
        f.place("Heavy Knight", {3, 0, -4.0f + 4.0f * float(i)}, -90);
        f.place("Heavy Knight", {3.5f, 0, -4.0f + 4.0f * float(i)}, -90);
        enemies.push_back(f.place("Enemy Swordsman", {-3, 0, -4.0f + 4.0f * float(i)}, 90).ref());
    }
    RowBattle& rows = startRows(f);
    rows.ragdollDistance = c.ragdollDistance;
    rows.maxRagdolls = c.maxRagdolls;
    ASSERT_LT(f.framesUntil(3000, [&] { return f.world().countWithTag("Enemy") == 0; }), 3000);
    f.frames(2);
    EXPECT_EQ(int(rows.ragdollsCloned()), c.ragdolls);
    EXPECT_EQ(int(rows.animatedFalls()), 3 - c.ragdolls);
    EXPECT_EQ(int(f.named("Enemy Swordsman Ragdoll(Clone)").size()), c.ragdolls);
    int lying = 0;
    for (const sf::ObjectRef& e : enemies) {
        sf::Object* o = e.get();
        if (!o)
            continue; // gave way to its ragdoll
        EXPECT_EQ(o->tag(), "Untagged");
        EXPECT_TRUE(unitOf(*o).dead);
        ASSERT_NE(o->getComponent<game::rows::FallingBody>(), nullptr);
        f.frames(40);
        EXPECT_FLOAT_EQ(o->getComponent<game::rows::FallingBody>()->tipped(), 90.0f) << "lies on its back";
        EXPECT_GT(glm::dot(o->transform().forward(), sf::Vec3(0, 1, 0)), 0.99f) << "its front faces the sky";
        ++lying;
    }
    EXPECT_EQ(lying, 3 - c.ragdolls);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowFalls,
                         ::testing::Values(FallCase{"near", 1000, 8, 3}, FallCase{"far", 5, 8, 0},
                                           FallCase{"bounded", 1000, 1, 1}, FallCase{"none", 1000, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(RowBattle, AClickRayPicksTheSoldierItMeets) {
    Battlefield f;
    sf::Object& near = f.place("Swordsman", {10, 0, 0}, -90);
    sf::Object& behind = f.place("Swordsman", {20, 0, 0}, -90);
    f.place("Enemy Swordsman", {-10, 0, 0}, 90);
    RowBattle& rows = startRows(f);
    f.frames(1);
    const sf::Vec3 at = near.transform().position();
    // Along x through both bodies at chest height: the nearer one.
    EXPECT_EQ(rows.pick(at + sf::Vec3(-5, 1.2f, 0), {1, 0, 0}, 100), &near);
    EXPECT_EQ(rows.pick(behind.transform().position() + sf::Vec3(5, 1.2f, 0), {-1, 0, 0}, 100), &behind);
    // From above onto the head; past the body; too short a ray.
    EXPECT_EQ(rows.pick(at + sf::Vec3(0, 10, 0), {0, -1, 0}, 100), &near);
    EXPECT_EQ(rows.pick(at + sf::Vec3(0, 1.2f, 3), {1, 0, 0}, 100), nullptr);
    EXPECT_EQ(rows.pick(at + sf::Vec3(-5, 1.2f, 0), {1, 0, 0}, 3), nullptr);
    // Within the slack of the body.
    EXPECT_EQ(rows.pick(at + sf::Vec3(-5, 1.2f, 0.9f), {1, 0, 0}, 100, 0.6f), &near);
}

TEST(RowBattle, TheTurretStandsInTheWayAndFollowsTheNearestEnemyOnRows) {
    FieldOptions o;
    o.extraObjects = R"({"name": "Turret", "template": "Turret", "position": [6, 0, 20]})";
    Battlefield f(o);
    f.place("Heavy Knight", {5, 0, 0}, -90);
    f.place("Heavy Knight", {5, 0, 2}, -90);
    sf::Object& e1 = f.place("Enemy Swordsman", {-5, 0, 8}, 90);
    sf::Object& e2 = f.place("Enemy Swordsman", {-5, 0, -8}, 90);
    RowBattle& rows = startRows(f);
    // The tower is solid ground for nobody: the rows walk around its footing.
    EXPECT_FALSE(rows.battle().field().walkable(6, 20));
    EXPECT_FALSE(rows.battle().field().walkable(7.5f, 20));
    EXPECT_TRUE(rows.battle().field().walkable(6, 24));
    auto turrets = f.named("Turret");
    ASSERT_EQ(turrets.size(), 1u);
    auto* turret = turrets[0]->getComponent<game::TurretRotation>();
    ASSERT_NE(turret, nullptr);
    f.frames(3);
    EXPECT_EQ(turret->target.get(), &e1) << "the enemy nearer to the turret";
    const sf::ObjectRef e1Ref(e1);
    ASSERT_LT(f.framesUntil(3000, [&] { return !e1Ref || unitOf(e1).dead; }), 3000);
    f.frames(2);
    EXPECT_EQ(turret->target.get(), &e2) << "once it falls, the other";
    ASSERT_LT(f.framesUntil(3000, [&] { return f.world().countWithTag("Enemy") == 0; }), 3000);
    f.frames(2);
    EXPECT_EQ(turret->target.get(), nullptr) << "no enemy left";
}

TEST(CampaignRows, TroopsFromThePartsAndSoldiersOffTheMeshMoved) {
    FieldOptions o;
    // A wall too thin to stand on: its top and its sides are off the navigation mesh.
    o.extraObjects = R"({"name": "Wall", "position": [-10, 1.5, 0], "scale": [0.6, 3, 6],
                         "components": [{"type": "BoxCollider"}]})";
    Battlefield f(o);
    sf::Object& a = f.place("Swordsman", {8, 0, 0}, -90);
    sf::Object& b = f.place("Swordsman", {8, 0, 3}, -90);
    unitOf(b).lives = 50; // its own troop
    sf::Object& c = f.place("Archer", {10, 0, 0}, -90);
    sf::Object& inWall = f.place("Enemy Swordsman", {-10, 0, 0}, 90);
    f.start();
    std::string error;
    auto rows = game::rows::buildCampaignRows(f.world(), game::rows::battleSoldiers(f.world()), {}, error);
    ASSERT_TRUE(rows) << error;
    const auto& m = *rows->battle;
    ASSERT_EQ(m.size(), 4u);
    EXPECT_TRUE(rows->leftOut.empty());
    EXPECT_EQ(m.troopCount(), 3u) << "swordsman (both armies), swordsman with 50 lives, archer";
    EXPECT_EQ(m.troops()[0], m.troops()[3]) << "the army is the row's, not the troop's";
    EXPECT_NE(m.troops()[0], m.troops()[1]);
    EXPECT_EQ(m.lives()[1], 50);
    const auto& archer = m.troop(m.troops()[2]);
    EXPECT_TRUE(archer.archer);
    EXPECT_FLOAT_EQ(archer.reach, c.getComponent<sf::nav::NavAgent>()->stoppingDistance);
    EXPECT_FLOAT_EQ(m.troop(m.troops()[0]).speed, a.getComponent<sf::nav::NavAgent>()->speed);
    // The soldier in the wall stands on walkable ground beside it now, within the nudge.
    EXPECT_FALSE(m.field().walkable(-10, 0));
    const sf::Vec3 p = m.positions()[3];
    EXPECT_TRUE(m.field().walkable(p.x, p.z));
    EXPECT_GT(std::fabs(p.x + 10), 0.3f);
    EXPECT_LE(glm::distance(sf::Vec2(p.x, p.z), sf::Vec2(-10, 0)), game::rows::kNudgeMetres);
    EXPECT_EQ(rows->objects[3].get(), &inWall);
    EXPECT_FALSE(m.config().spreadPlayer);
}

} // namespace
} // namespace simtest
