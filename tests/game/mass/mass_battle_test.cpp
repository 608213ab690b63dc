// The rules of combat applied to rows: target choice as the soldiers' fast targeting, reach and
// continuous damage, simultaneous resolution, deaths at the end of the step, walking around
// obstacles, arrows, wandering.
#include "mass_fixtures.hpp"

#include "simulation/targeting/FastTargetSelection.hpp"

#include <cmath>
#include <limits>
#include <random>

namespace game::mass {
namespace {

using test::bakedField;
using test::rosterTroops;

MassConfig oneThread() {
    MassConfig c;
    c.threads = 1;
    return c;
}

TEST(MassBattle, NearestTargetTiesGoToTheEarlierRowAndTargetsStay) {
    MassBattle b(bakedField(20, 10), rosterTroops(), oneThread());
    const Row p = b.add(Army::Player, 0, 0, 0, -90);
    const Row e1 = b.add(Army::Enemy, 0, -6, 3, 90); // at the same distance as e2
    const Row e2 = b.add(Army::Enemy, 0, -6, -3, 90);
    b.step();
    EXPECT_EQ(b.targets()[p], e1);
    EXPECT_EQ(b.targets()[e1], p);
    EXPECT_EQ(b.targets()[e2], p);
    // A nearer enemy arriving later does not steal the target.
    const Row e3 = b.add(Army::Enemy, 0, -1, 0, 90);
    b.step();
    EXPECT_EQ(b.targets()[p], e1);
    EXPECT_EQ(b.targets()[e3], p);
}

TEST(MassBattle, SpreadRuleSharesEnemiesAsTheSoldiersDo) {
    // Three player melee soldiers, enemies A (nearer to all) and B: A, B, then A with the limit 2.
    MassConfig c = oneThread();
    c.spreadPlayer = true;
    MassBattle b(bakedField(30, 10), rosterTroops(), c);
    const Row k0 = b.add(Army::Player, 0, 10, 0, -90);
    const Row k1 = b.add(Army::Player, 0, 10, 1, -90);
    const Row k2 = b.add(Army::Player, 0, 10, -1, -90);
    const Row a = b.add(Army::Enemy, 0, 0, 0, 90);
    const Row bb = b.add(Army::Enemy, 0, -5, 0, 90);
    b.step();
    EXPECT_EQ(b.targets()[k0], a);
    EXPECT_EQ(b.targets()[k1], bb);
    EXPECT_EQ(b.targets()[k2], a);
    // Without spreading every one of them takes the nearest.
    c.spreadPlayer = false;
    MassBattle n(bakedField(30, 10), rosterTroops(), c);
    for (float z : {0.0f, 1.0f, -1.0f})
        n.add(Army::Player, 0, 10, z, -90);
    n.add(Army::Enemy, 0, 0, 0, 90);
    n.add(Army::Enemy, 0, -5, 0, 90);
    n.step();
    for (Row r = 0; r < 3; ++r)
        EXPECT_EQ(n.targets()[r], 3u);
}

TEST(MassBattle, ContinuousDamageWithinReachAndDeathsAtTheEndOfTheStep) {
    // Two swordsmen within reach: each takes 20 x 0.02 lives per step from the other, the same
    // step, whatever their rows' order; lives of exactly 1 keep a soldier alive.
    for (bool playerFirst : {true, false}) {
        MassBattle b(bakedField(20, 10), rosterTroops(), oneThread());
        const Row first = b.add(playerFirst ? Army::Player : Army::Enemy, 0, 0.5f, 0, -90);
        const Row second = b.add(playerFirst ? Army::Enemy : Army::Player, 0, -0.5f, 0, 90);
        b.step();
        EXPECT_FLOAT_EQ(b.lives()[first], 100 - 0.4f);
        EXPECT_FLOAT_EQ(b.lives()[second], 100 - 0.4f);
        EXPECT_EQ(b.states()[first], State::Attacking);
        int steps = 1;
        while (!b.decided() && steps < 1000) {
            b.step();
            ++steps;
        }
        // 100 / 0.4 = 250 steps bring both to about 0 in the same step: neither gains from going first.
        EXPECT_EQ(b.states()[first], State::Fallen);
        EXPECT_EQ(b.states()[second], State::Fallen);
        EXPECT_EQ(b.alive(Army::Player), 0u);
        EXPECT_EQ(b.alive(Army::Enemy), 0u);
        EXPECT_GE(steps, 247);
        EXPECT_LE(steps, 249);
    }
}

TEST(MassBattle, FallenSoldiersAreNeitherChosenNorHitAndAttackersLookAgain) {
    std::vector<TroopStats> troops = rosterTroops();
    troops[0].lives = 1.2f; // falls after the first step within reach of a 20 / s attacker
    MassBattle b(bakedField(20, 10), troops, oneThread());
    const Row p = b.add(Army::Player, 1, 0.5f, 0, -90); // a spearman
    const Row weak = b.add(Army::Enemy, 0, -0.8f, 0, 90);
    const Row other = b.add(Army::Enemy, 0, -8, 0, 90);
    b.step(); // 1.2 - 26 x 0.02 = 0.68: falls at the end of this step
    EXPECT_FLOAT_EQ(b.lives()[weak], 1.2f - 0.52f);
    EXPECT_EQ(b.states()[weak], State::Fallen);
    EXPECT_EQ(b.targets()[p], kNoRow); // cleared at the end of the step it fell in
    EXPECT_EQ(b.targets()[other], p);
    b.step();
    EXPECT_EQ(b.targets()[p], other);
    const float weakLives = b.lives()[weak];
    for (int s = 0; s < 20; ++s)
        b.step();
    EXPECT_EQ(b.lives()[weak], weakLives); // nobody hits a fallen soldier
    EXPECT_EQ(b.states()[weak], State::Fallen);
    EXPECT_EQ(b.alive(Army::Enemy), 1u);
}

TEST(MassBattle, SoldiersWalkAroundAnObstacleToTheirTarget) {
    // A wall between them, open only at its ends: the straight line is blocked, so both walk
    // down their distance fields around it; nobody ever stands in a blocked cell.
    MassBattle b(bakedField(20, 12, {{{0, 1, 0}, {0.5f, 1.5f, 8}}}), rosterTroops(), oneThread());
    const Row p = b.add(Army::Player, 0, 6, 0, -90);
    const Row e = b.add(Army::Enemy, 0, -6, 0, 90);
    bool met = false;
    for (int s = 0; s < 50 * 30 && !met; ++s) {
        b.step();
        for (Row r : {p, e})
            ASSERT_TRUE(b.field().walkable(b.positions()[r].x, b.positions()[r].z)) << "step " << s;
        met = b.states()[p] == State::Attacking && b.states()[e] == State::Attacking;
    }
    EXPECT_TRUE(met);
    // They met beyond an end of the wall (|z| > 8) or by passing one.
    const float d =
        std::hypot(b.positions()[p].x - b.positions()[e].x, b.positions()[p].z - b.positions()[e].z);
    EXPECT_LE(d, 1.8f + MassBattle::kReachSlack + 0.01f);
}

TEST(MassBattle, AvoidanceKeepsSoldiersApart) {
    // Twenty soldiers on one spot spread out to about their radii.
    MassConfig c = oneThread();
    MassBattle b(bakedField(20, 10), rosterTroops(), c);
    for (int i = 0; i < 20; ++i)
        b.add(Army::Player, 0, 0.01f * float(i % 3), 0.01f * float(i / 3), 0);
    for (int s = 0; s < 200; ++s)
        b.step();
    float closest = 1e9f;
    for (Row i = 0; i < 20; ++i)
        for (Row j = i + 1; j < 20; ++j)
            closest = std::min(closest, glm::length(b.positions()[i] - b.positions()[j]));
    EXPECT_GT(closest, 0.8f); // radii 0.5 + 0.5
}

TEST(MassBattle, ArchersShootOnTheirCycleAndArrowsStickInEnemiesOnly) {
    MassBattle b(bakedField(30, 10), rosterTroops(), oneThread());
    const Row archer = b.add(Army::Player, 2, 8, 0, -90);
    const Row enemy = b.add(Army::Enemy, 3, 0, 0, 90); // a heavy knight, slow and strong
    b.add(Army::Player, 0, 4, 0.0f, -90);              // a swordsman of the archer's own army in between
    std::uint64_t firedAt = 0;
    bool stuck = false, stuckInOwn = false;
    for (int s = 0; s < 400; ++s) {
        b.step();
        if (b.arrowsFired() > 0 && firedAt == 0)
            firedAt = b.stepCount();
        const ArrowView a = b.arrows();
        for (std::size_t k = 0; k < b.arrowCount(); ++k) {
            EXPECT_LE(a.age[k], 5.0f);
            if (a.state[k] == ArrowState::Stuck) {
                stuck = true;
                stuckInOwn |= b.armies()[a.stuckIn[k]] == Army::Player;
                // A stuck arrow moves with its soldier.
                EXPECT_LT(glm::length(a.position[k] - b.positions()[a.stuckIn[k]]), 2.5f);
            }
        }
    }
    EXPECT_EQ(b.states()[archer] == State::Attacking || b.states()[archer] == State::Fallen, true);
    EXPECT_GT(firedAt, 0u);
    EXPECT_TRUE(stuck);
    EXPECT_FALSE(stuckInOwn);
    (void)enemy;
}

TEST(MassBattle, OneArrowPerCycleAndNoneWithoutAttacking) {
    // An archer 10 m from a target that cannot reach it (walled off): attacks from the start;
    // 1.2 s cycle, release at 95 %: arrows at 1.14 s, 2.34 s, ... of attacking.
    MassBattle b(bakedField(30, 10, {{{5, 1, 0}, {0.5f, 1.5f, 20}}}), rosterTroops(), oneThread());
    b.add(Army::Player, 2, 10, 0, -90);
    b.add(Army::Enemy, 3, 0, 0, 90);
    for (int s = 0; s < 50 * 5; ++s)
        b.step();
    // Attacking from step 1 (phase 0); shots when the phase reaches 1.14, 2.34, 3.54, 4.74 s.
    EXPECT_EQ(b.arrowsFired(), 4u);
    // Arrows meet the wall's ground or the knight; none lives beyond 5 s.
}

TEST(MassBattle, SurvivorsWanderInsideTheWalkArea) {
    MassConfig c = oneThread();
    c.walkCenter = {0, 0, 0};
    c.walkSize = {20, 0, 10};
    MassBattle b(bakedField(20, 10), rosterTroops(), c);
    b.add(Army::Player, 4, 0, 0, 0);
    b.add(Army::Player, 0, 3, 3, 0);
    sf::Vec3 start = b.positions()[0];
    float moved = 0;
    for (int s = 0; s < 500; ++s) {
        b.step();
        moved = std::max(moved, glm::length(b.positions()[0] - start));
        for (Row r = 0; r < 2; ++r) {
            EXPECT_LE(std::fabs(b.positions()[r].x), 11.0f);
            EXPECT_LE(std::fabs(b.positions()[r].z), 6.0f);
        }
    }
    EXPECT_GT(moved, 3.0f);
}

TEST(MassBattle, RefusesSoldiersOffTheFieldOrOfUnknownTroops) {
    MassBattle b(bakedField(20, 10, {{{0, 1, 0}, {1, 1, 1}}}), rosterTroops(), oneThread());
    EXPECT_EQ(b.add(Army::Player, 0, 0, 0, 0), kNoRow);  // inside the obstacle
    EXPECT_EQ(b.add(Army::Player, 0, 50, 0, 0), kNoRow); // beyond the field
    EXPECT_EQ(b.add(Army::Player, 9, 5, 0, 0), kNoRow);
    EXPECT_EQ(b.add(Army::Player, -1, 5, 0, 0), kNoRow);
    EXPECT_EQ(b.add(Army::Player, 0, 5, 0, 0), 0u);
    EXPECT_EQ(b.size(), 1u);
}

TEST(FastTargetSelection, SharedNearestGivesTheSameAnswersAsNearest) {
    game::targeting::FastTargetSelection s;
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> c(-40, 40);
    for (int i = 0; i < 3000; ++i) {
        game::targeting::SoldierDef d;
        d.army = i % 2 ? game::targeting::Army::Enemy : game::targeting::Army::Knight;
        d.position = {float(c(rng)), 0, float(c(rng))}; // grid points: many exact ties
        s.add(d);
    }
    for (int round = 0; round < 3; ++round) {
        for (game::targeting::SoldierId id = 0; id < 3000; id += 7)
            s.setPosition(id, {float(c(rng)) * 2, 0, float(c(rng))});
        for (game::targeting::SoldierId id = 5; id < 3000; id += 97)
            s.remove(id);
        s.prepareShared();
        std::vector<game::targeting::SoldierId> shared;
        for (game::targeting::SoldierId id = 0; id < 3000; ++id)
            shared.push_back(s.findNearestShared(id));
        for (game::targeting::SoldierId id = 0; id < 3000; ++id)
            ASSERT_EQ(shared[id], s.findNearest(id)) << "soldier " << id << " round " << round;
    }
}

TEST(FastTargetSelection, PositionsPushedInTwoHalvesLeaveTheStateOfSetPosition) {
    // One selection moved by setPosition, the other by moveShared (in reverse order, as another
    // thread's share may come first) and finishMove for the flagged: small moves within a cell,
    // moves across cells, far beyond the laid-out box and back, bad positions, removed soldiers.
    namespace gt = game::targeting;
    using gt::SoldierId, gt::Vec3;
    gt::FastTargetSelection plain, halves;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-30, 30), small(-0.05f, 0.05f);
    constexpr SoldierId kN = 2000;
    for (SoldierId i = 0; i < kN; ++i) {
        gt::SoldierDef d;
        d.army = i % 2 ? gt::Army::Enemy : gt::Army::Knight;
        d.position = {u(rng), 0, u(rng)};
        plain.add(d);
        halves.add(d);
    }
    for (int round = 0; round < 6; ++round) {
        std::vector<Vec3> to(kN);
        for (SoldierId i = 0; i < kN; ++i) {
            const Vec3 p = plain.position(i);
            switch ((i + SoldierId(round)) % 9) {
            case 0:
                to[i] = {u(rng) * 8, 0, u(rng) * 8};
                break; // far outside
            case 1:
                to[i] = {u(rng), 0, u(rng)};
                break; // another cell
            case 2:
                to[i] = p;
                break; // unchanged
            case 3:
                to[i] = {std::numeric_limits<float>::infinity(), 0, 0};
                break; // refused
            default:
                to[i] = {p.x + small(rng), p.y, p.z + small(rng)};
                break; // within a cell
            }
        }
        for (SoldierId i = 0; i < kN; ++i)
            plain.setPosition(i, to[i]);
        std::vector<std::uint8_t> flagged(kN, 0);
        for (SoldierId i = kN; i-- > 0;)
            flagged[i] = halves.moveShared(i, to[i]) ? 1 : 0;
        for (SoldierId i = 0; i < kN; ++i)
            if (flagged[i])
                halves.finishMove(i);
        ASSERT_EQ(halves.check(), "") << "round " << round;
        for (SoldierId i = 0; i < kN; ++i)
            ASSERT_EQ(halves.position(i), plain.position(i)) << "soldier " << i;
        for (int a = 0; a < 2; ++a) {
            const gt::SoldierGrid::Layout lp = plain.grid(gt::Army(a)).layout();
            const gt::SoldierGrid::Layout lh = halves.grid(gt::Army(a)).layout();
            EXPECT_EQ(lh.cellsX, lp.cellsX);
            EXPECT_EQ(lh.cellsZ, lp.cellsZ);
            EXPECT_EQ(lh.relayouts, lp.relayouts);
        }
        for (SoldierId i = 0; i < kN; ++i) {
            ASSERT_EQ(halves.findNearest(i), plain.findNearest(i)) << "soldier " << i << " round " << round;
            const SoldierId t = plain.findSpread(i);
            ASSERT_EQ(halves.findSpread(i), t) << "soldier " << i << " round " << round;
            plain.setTarget(i, t);
            halves.setTarget(i, t);
        }
        for (SoldierId i = SoldierId(round); i < kN; i += 131) {
            plain.remove(i);
            halves.remove(i);
        }
    }
}

} // namespace
} // namespace game::mass
