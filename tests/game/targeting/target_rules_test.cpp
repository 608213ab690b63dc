// The target rules' cases, run on both implementations: the plain one is the rules as they
// read, the fast one must agree with it in every case.
#include "support/log_capture.hpp"

#include "simulation/targeting/FastTargetSelection.hpp"
#include "simulation/targeting/PlainTargetSelection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace game::targeting {
namespace {

using sf::test::LogCapture;

template <class T> class TargetRules : public ::testing::Test {
  protected:
    T sel;

    SoldierId add(Army army, Vec3 p, bool archer = false, std::uint64_t order = kAutoOrder) {
        Status why = Status::Ok;
        const SoldierId id =
            sel.add({.army = army, .archer = archer, .position = p, .hostOrder = order}, &why);
        EXPECT_EQ(why, Status::Ok) << statusName(why);
        return id;
    }
    SoldierId knight(Vec3 p, bool archer = false) { return add(Army::Knight, p, archer); }
    SoldierId enemy(Vec3 p, bool archer = false) { return add(Army::Enemy, p, archer); }

    void TearDown() override {
        if constexpr (std::is_same_v<T, FastTargetSelection>) {
            EXPECT_EQ(sel.check(), "");
        }
    }
};

using Implementations = ::testing::Types<PlainTargetSelection, FastTargetSelection>;
class ImplementationNames {
  public:
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, PlainTargetSelection> ? "Plain" : "Fast";
    }
};
TYPED_TEST_SUITE(TargetRules, Implementations, ImplementationNames);

// ---- Nearest rule ---------------------------------------------------------------------------

struct TieCase {
    const char* name;
    std::vector<Vec3> enemies;         // added in this order
    std::vector<std::uint64_t> orders; // host-order keys (empty: add order)
    std::size_t expected;              // index into enemies
};

TYPED_TEST(TargetRules, NearestTakesTheNearestAndExactTiesGoToTheEarlierInHostOrder) {
    const TieCase cases[] = {
        {"equal distance, add order", {{3, 0, 4}, {-5, 0, 0}}, {}, 0},
        {"equal distance, host order reversed by keys", {{3, 0, 4}, {-5, 0, 0}}, {20, 10}, 1},
        {"three at distance 5, one above", {{0, 0, 5}, {4, 0, -3}, {0, 5, 0}}, {30, 10, 20}, 1},
        {"strictly nearer beats earlier", {{0, 0, 2}, {1, 0, 0}}, {}, 1},
        {"nearer one last of many", {{9, 0, 0}, {0, 0, 9}, {-9, 0, 0}, {0, 0, -9}, {0, 1, 0}}, {}, 4},
        {"same point twice", {{2, 0, 2}, {2, 0, 2}}, {7, 3}, 1},
    };
    for (const TieCase& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam sel;
        const SoldierId me = sel.add({.army = Army::Knight, .position = {0, 0, 0}});
        std::vector<SoldierId> ids;
        for (std::size_t i = 0; i < c.enemies.size(); ++i)
            ids.push_back(sel.add({.army = Army::Enemy,
                                   .position = c.enemies[i],
                                   .hostOrder = c.orders.empty() ? kAutoOrder : c.orders[i]}));
        EXPECT_EQ(sel.findNearest(me), ids[c.expected]);
        EXPECT_EQ(sel.findTarget(me, Rule::Nearest), ids[c.expected]);
    }
}

TYPED_TEST(TargetRules, TiesAcrossTheWholeFieldGoToTheEarliestInHostOrder) {
    // Twenty enemies at exactly distance 25 (integer points on the circle), among 600 farther
    // ones that spread the index over many cells and blocks. Whichever of the twenty is earliest
    // in host order must win, wherever it lies, by both rules.
    const Vec3 ring[] = {{7, 0, 24},    {-7, 0, 24},   {7, 0, -24},  {-7, 0, -24}, {24, 0, 7},
                         {-24, 0, 7},   {24, 0, -7},   {-24, 0, -7}, {15, 0, 20},  {-15, 0, 20},
                         {15, 0, -20},  {-15, 0, -20}, {20, 0, 15},  {-20, 0, 15}, {20, 0, -15},
                         {-20, 0, -15}, {25, 0, 0},    {-25, 0, 0},  {0, 0, 25},   {0, 0, -25}};
    const std::size_t n = std::size(ring);
    for (std::size_t earliest = 0; earliest < n; ++earliest) {
        SCOPED_TRACE("earliest " + std::to_string(earliest));
        TypeParam sel;
        const SoldierId me = sel.add({.army = Army::Knight, .position = {0, 0, 0}, .hostOrder = 0});
        for (int i = 0; i < 600; ++i) {
            const float angle = float(i) * 0.7f, radius = 26.0f + float(i % 97);
            sel.add({.army = Army::Enemy,
                     .position = {radius * std::cos(angle), 0, radius * std::sin(angle)},
                     .hostOrder = 100 + std::uint64_t(i)});
        }
        SoldierId expected = kNoSoldier;
        for (std::size_t k = 0; k < n; ++k) {
            // Host order: `earliest` first, the others after it in a shuffled order, all after
            // the filler so that add order and host order disagree.
            const std::uint64_t key = k == earliest ? 1 : 10 + (k * 7) % n;
            const SoldierId id = sel.add({.army = Army::Enemy, .position = ring[k], .hostOrder = key});
            if (k == earliest)
                expected = id;
        }
        EXPECT_EQ(sel.findNearest(me), expected);
        EXPECT_EQ(sel.findSpread(me), expected);
        // Take it: the spread rule moves on to the next earliest of the ring.
        ASSERT_EQ(sel.setTarget(sel.add({.army = Army::Knight, .position = {1, 0, 1}}), expected),
                  Status::Ok);
        const SoldierId second = sel.findSpread(me);
        EXPECT_NE(second, expected);
        EXPECT_EQ(soldierDistance({0, 0, 0}, sel.position(second)), 25.0f);
        // Keys of the others are 10 + 7k mod 20: k = 0 has 10, k = 3 has 11.
        EXPECT_EQ(sel.hostOrder(second), earliest == 0 ? 11u : 10u);
        if constexpr (std::is_same_v<TypeParam, FastTargetSelection>) {
            EXPECT_EQ(sel.check(), "");
        }
    }
}

TYPED_TEST(TargetRules, TiesAreDecidedOnTheRoundedDistanceNotTheSquaredOne) {
    // (1, 0, 0) is at distance exactly 1. (1, 0, z) with z * z close to 2^-23 has a squared
    // distance of 1 + 2^-23 (larger), whose single-precision root rounds to 1 as well: the two
    // are tied in the compared distance, so the earlier one in host order wins.
    const Vec3 farther{1, 0, 0.000345267f};
    const Vec3 nearer{1, 0, 0};
    ASSERT_EQ(soldierDistance({0, 0, 0}, farther), soldierDistance({0, 0, 0}, nearer));
    ASSERT_GT(farther.z * farther.z + 1.0f, 1.0f);

    const SoldierId me = this->knight({0, 0, 0});
    const SoldierId first = this->enemy(farther);
    this->enemy(nearer);
    EXPECT_EQ(this->sel.findNearest(me), first);
    EXPECT_EQ(this->sel.findSpread(me), first);
}

TYPED_TEST(TargetRules, NearestSeesOnlyActiveOpposingSoldiers) {
    auto& sel = this->sel;
    const SoldierId me = this->knight({0, 0, 0});
    EXPECT_EQ(sel.findNearest(me), kNoSoldier) << "no enemy yet";
    this->knight({1, 0, 0}); // an ally right beside is never a candidate
    const SoldierId nearE = this->enemy({2, 0, 0});
    const SoldierId farE = this->enemy({6, 0, 0});
    EXPECT_EQ(sel.findNearest(me), nearE);
    ASSERT_EQ(sel.setActive(nearE, false), Status::Ok);
    EXPECT_EQ(sel.findNearest(me), farE);
    ASSERT_EQ(sel.setActive(nearE, true), Status::Ok);
    EXPECT_EQ(sel.findNearest(me), nearE);
    ASSERT_EQ(sel.remove(nearE), Status::Ok);
    EXPECT_EQ(sel.findNearest(me), farE);
    ASSERT_EQ(sel.setPosition(me, {100, 0, 0}), Status::Ok);
    EXPECT_EQ(sel.findNearest(me), farE);
    ASSERT_EQ(sel.remove(farE), Status::Ok);
    EXPECT_EQ(sel.findNearest(me), kNoSoldier);
}

TYPED_TEST(TargetRules, NearestHasNoLimitPerEnemy) {
    auto& sel = this->sel;
    const SoldierId a = this->enemy({0, 0, 0});
    this->enemy({10, 0, 0});
    for (int i = 0; i < 20; ++i) {
        const SoldierId k = this->knight({1, 0, float(i % 3)});
        EXPECT_EQ(sel.acquireTarget(k, Rule::Nearest), a);
        EXPECT_EQ(sel.maxAlliesPerEnemy(k), 1);
    }
    EXPECT_EQ(sel.attackersOf(a), 20);
}

// ---- Spread rule ----------------------------------------------------------------------------

TYPED_TEST(TargetRules, SpreadThreeMeleeSoldiersOverTwoEnemies) {
    auto& sel = this->sel;
    const SoldierId k1 = this->knight({0, 0, 0});
    const SoldierId k2 = this->knight({0, 0, 1});
    const SoldierId k3 = this->knight({0, 0, 2});
    const SoldierId a = this->enemy({-5, 0, 1}); // nearer to each of the three
    const SoldierId b = this->enemy({-9, 0, 1});

    EXPECT_EQ(sel.acquireTarget(k1, Rule::Spread), a);
    EXPECT_EQ(sel.acquireTarget(k2, Rule::Spread), b) << "A is taken (1 of 1)";
    EXPECT_EQ(sel.maxAlliesPerEnemy(k2), 1);
    EXPECT_EQ(sel.acquireTarget(k3, Rule::Spread), a) << "both taken: limit 2, nearest again";
    EXPECT_EQ(sel.maxAlliesPerEnemy(k3), 2);
    EXPECT_EQ(sel.maxAlliesPerEnemy(k1), 1);
    EXPECT_EQ(sel.attackersOf(a), 2);
    EXPECT_EQ(sel.attackersOf(b), 1);

    // The raised limit stays for later searches: A holds 1 once k3 lets go, 1 < 2.
    ASSERT_EQ(sel.clearTarget(k3), Status::Ok);
    EXPECT_EQ(sel.findSpread(k3), a);
    EXPECT_EQ(sel.maxAlliesPerEnemy(k3), 2);
    // With k3 back on A and k2 gone from B, k2 at limit 1 finds B free.
    ASSERT_EQ(sel.setTarget(k3, a), Status::Ok);
    ASSERT_EQ(sel.clearTarget(k2), Status::Ok);
    EXPECT_EQ(sel.findSpread(k2), b) << "B now holds 0";
    EXPECT_EQ(sel.maxAlliesPerEnemy(k2), 1);
}

TYPED_TEST(TargetRules, SpreadPrefersTheNearestAmongThoseWithTheFewestWhenRaising) {
    auto& sel = this->sel;
    const SoldierId me = this->knight({0, 0, 0});
    const SoldierId near = this->enemy({1, 0, 0});
    const SoldierId mid = this->enemy({2, 0, 0});
    const SoldierId far = this->enemy({3, 0, 0});
    // near holds 3, mid 2, far 2: limit 1 fails twice, limit 3 takes mid (2 < 3).
    auto pile = [&](SoldierId t, int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(sel.setTarget(this->knight({0, 0, 5}), t), Status::Ok);
    };
    pile(near, 3);
    pile(mid, 2);
    pile(far, 2);
    EXPECT_EQ(sel.findSpread(me), mid);
    EXPECT_EQ(sel.maxAlliesPerEnemy(me), 3);
    // At limit 3 a later search keeps it and still takes mid.
    EXPECT_EQ(sel.findSpread(me), mid);
    EXPECT_EQ(sel.maxAlliesPerEnemy(me), 3);
    // A limit above every count takes the nearest.
    ASSERT_EQ(sel.setMaxAlliesPerEnemy(me, 4), Status::Ok);
    EXPECT_EQ(sel.findSpread(me), near);
}

TYPED_TEST(TargetRules, ArchersTakeNoPlaceAtAnEnemy) {
    auto& sel = this->sel;
    const SoldierId a = this->enemy({-5, 0, 0});
    const SoldierId b = this->enemy({-9, 0, 0});
    for (int i = 0; i < 3; ++i) {
        const SoldierId archer = this->knight({0, 0, float(i)}, true);
        EXPECT_EQ(sel.acquireTarget(archer, Rule::Nearest), a);
    }
    EXPECT_EQ(sel.attackersOf(a), 0);
    const SoldierId melee = this->knight({0, 0, 0});
    EXPECT_TRUE(sel.canAttack(melee, a));
    EXPECT_EQ(sel.acquireTarget(melee, Rule::Spread), a) << "three archers on A count for nothing";
    EXPECT_EQ(sel.attackersOf(a), 1);
    const SoldierId second = this->knight({0, 0, 0});
    EXPECT_FALSE(sel.canAttack(second, a));
    EXPECT_EQ(sel.acquireTarget(second, Rule::Spread), b);
    // An archer may search by the spread rule too (the caller keeps archers on the nearest rule;
    // the rules themselves do not care): its own target still counts for nothing.
    const SoldierId spreadingArcher = this->knight({0, 0, 0}, true);
    EXPECT_EQ(sel.acquireTarget(spreadingArcher, Rule::Spread), a);
    EXPECT_EQ(sel.maxAlliesPerEnemy(spreadingArcher), 2);
    EXPECT_EQ(sel.attackersOf(a), 1);
}

TYPED_TEST(TargetRules, EnemySoldiersAndArchersOnTheNearestRuleIgnoreCounts) {
    auto& sel = this->sel;
    const SoldierId k = this->knight({0, 0, 0});
    const SoldierId farK = this->knight({0, 0, 30});
    for (int i = 0; i < 5; ++i) {
        const SoldierId e = this->enemy({1, 0, float(i)}, i % 2 == 1);
        EXPECT_EQ(sel.acquireTarget(e, Rule::Nearest), k);
        EXPECT_EQ(sel.maxAlliesPerEnemy(e), 1);
    }
    EXPECT_EQ(sel.attackersOf(k), 3) << "two of the five are archers";
    EXPECT_EQ(sel.attackersOf(farK), 0);
}

struct PassLimitCase {
    const char* name;
    int enemies;        // all at distance 1..enemies from the searcher
    int alliesEach;     // melee allies already on every enemy
    std::int32_t limit; // the searcher's limit before the search
    bool found;
    std::int32_t limitAfter;
};

TYPED_TEST(TargetRules, SpreadGivesUpAfterThreeHundredPasses) {
    const PassLimitCase cases[] = {
        {"298 on it: pass 299 succeeds", 1, 298, 1, true, 299},
        {"299 on it: the last pass succeeds", 1, 299, 1, true, 300},
        {"300 on it: every pass fails", 1, 300, 1, false, 301},
        {"two enemies, 300 on each", 2, 300, 1, false, 301},
        {"raised limit moves the edge", 1, 304, 5, false, 305},
        {"raised limit, last pass", 1, 303, 5, true, 304},
    };
    for (const PassLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam sel;
        const SoldierId me = sel.add({.army = Army::Knight, .position = {0, 0, 0}});
        ASSERT_EQ(sel.setMaxAlliesPerEnemy(me, c.limit), Status::Ok);
        std::vector<SoldierId> enemies;
        for (int e = 0; e < c.enemies; ++e) {
            enemies.push_back(sel.add({.army = Army::Enemy, .position = {float(e + 1), 0, 0}}));
            for (int i = 0; i < c.alliesEach; ++i) {
                const SoldierId ally = sel.add({.army = Army::Knight, .position = {0, 0, float(i % 7)}});
                ASSERT_EQ(sel.setTarget(ally, enemies.back()), Status::Ok);
            }
            // Archers pile on as well; they must not push the count over the edge.
            for (int i = 0; i < 3; ++i) {
                const SoldierId archer =
                    sel.add({.army = Army::Knight, .archer = true, .position = {0, 0, 1}});
                ASSERT_EQ(sel.setTarget(archer, enemies.back()), Status::Ok);
            }
        }
        LogCapture log;
        const SoldierId got = sel.findSpread(me);
        EXPECT_EQ(got, c.found ? enemies[0] : kNoSoldier);
        EXPECT_EQ(sel.maxAlliesPerEnemy(me), c.limitAfter);
        EXPECT_EQ(log.errors("Infinite loop"), c.found ? 0 : 1);
        if (!c.found) {
            // The limit stays raised: the next search goes through at once.
            EXPECT_EQ(sel.findSpread(me), enemies[0]);
            EXPECT_EQ(sel.maxAlliesPerEnemy(me), c.limitAfter);
            EXPECT_EQ(log.errors("Infinite loop"), 1);
        }
        if constexpr (std::is_same_v<TypeParam, FastTargetSelection>) {
            EXPECT_EQ(sel.check(), "");
        }
    }
}

TYPED_TEST(TargetRules, SpreadWithNoOpposingSoldierFindsNothingAndRaisesNothing) {
    auto& sel = this->sel;
    const SoldierId me = this->knight({0, 0, 0});
    const SoldierId e = this->enemy({1, 0, 0});
    ASSERT_EQ(sel.setActive(e, false), Status::Ok);
    LogCapture log;
    EXPECT_EQ(sel.findSpread(me), kNoSoldier);
    EXPECT_EQ(sel.acquireTarget(me, Rule::Spread), kNoSoldier);
    EXPECT_EQ(sel.maxAlliesPerEnemy(me), 1);
    EXPECT_EQ(log.size(), 0u);
}

TYPED_TEST(TargetRules, LimitSaturatesInsteadOfOverflowing) {
    auto& sel = this->sel;
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    const SoldierId me = this->knight({0, 0, 0});
    const SoldierId e = this->enemy({1, 0, 0});
    ASSERT_EQ(sel.setMaxAlliesPerEnemy(me, top), Status::Ok);
    EXPECT_EQ(sel.findSpread(me), e);
    EXPECT_EQ(sel.maxAlliesPerEnemy(me), top);
    EXPECT_EQ(raisedLimit(top - 10, kMaxSpreadPasses), top);
    EXPECT_EQ(raisedLimit(7), 8);
}

// ---- Counts -----------------------------------------------------------------------------------

TYPED_TEST(TargetRules, CountsFollowTargetsRemovalsAndActivity) {
    auto& sel = this->sel;
    const SoldierId a = this->enemy({-5, 0, 0});
    const SoldierId b = this->enemy({-9, 0, 0});
    const SoldierId k1 = this->knight({0, 0, 0});
    const SoldierId k2 = this->knight({0, 0, 1});
    const SoldierId k3 = this->knight({0, 0, 2});
    ASSERT_EQ(sel.setTarget(k1, a), Status::Ok);
    ASSERT_EQ(sel.setTarget(k2, a), Status::Ok);
    ASSERT_EQ(sel.setTarget(k3, b), Status::Ok);
    EXPECT_EQ(sel.attackersOf(a), 2);
    ASSERT_EQ(sel.setMaxAlliesPerEnemy(k3, 3), Status::Ok);
    EXPECT_FALSE(sel.canAttack(k1, a));
    EXPECT_TRUE(sel.canAttack(k3, a));

    ASSERT_EQ(sel.setTarget(k2, b), Status::Ok); // switch
    EXPECT_EQ(sel.attackersOf(a), 1);
    EXPECT_EQ(sel.attackersOf(b), 2);
    ASSERT_EQ(sel.setTarget(k2, b), Status::Ok); // same again: nothing changes
    EXPECT_EQ(sel.attackersOf(b), 2);

    ASSERT_EQ(sel.setActive(k2, false), Status::Ok); // inactive: not in the own tag query
    EXPECT_EQ(sel.attackersOf(b), 1);
    EXPECT_EQ(sel.target(k2), b) << "keeps its target while inactive";
    ASSERT_EQ(sel.clearTarget(k2), Status::Ok);
    ASSERT_EQ(sel.setTarget(k2, a), Status::Ok);
    EXPECT_EQ(sel.attackersOf(a), 1);
    ASSERT_EQ(sel.setActive(k2, true), Status::Ok);
    EXPECT_EQ(sel.attackersOf(a), 2);

    ASSERT_EQ(sel.setActive(a, false), Status::Ok); // an inactive target keeps its attackers
    EXPECT_EQ(sel.target(k1), a);
    ASSERT_EQ(sel.setTarget(k3, a), Status::Ok);
    ASSERT_EQ(sel.setActive(a, true), Status::Ok);
    EXPECT_EQ(sel.attackersOf(a), 3);
    EXPECT_EQ(sel.findSpread(k1), b) << "A holds 3, B 0";

    ASSERT_EQ(sel.remove(k1), Status::Ok); // a destroyed attacker frees its place
    EXPECT_EQ(sel.attackersOf(a), 2);
    ASSERT_EQ(sel.remove(a), Status::Ok); // a destroyed target: its attackers read none
    EXPECT_EQ(sel.target(k2), kNoSoldier);
    EXPECT_EQ(sel.target(k3), kNoSoldier);
    EXPECT_EQ(sel.attackersOf(a), 0);
    EXPECT_FALSE(sel.canAttack(k2, a));
    EXPECT_EQ(sel.acquireTarget(k2, Rule::Spread), b);
    EXPECT_EQ(sel.attackersOf(b), 1);
    ASSERT_EQ(sel.clearTarget(k3), Status::Ok); // clearing a target that is gone changes nothing
    EXPECT_EQ(sel.attackersOf(b), 1);
}

TYPED_TEST(TargetRules, CanAttackCountsOnlyTheOwnArmy) {
    auto& sel = this->sel;
    const SoldierId k = this->knight({0, 0, 0});
    const SoldierId other = this->knight({1, 0, 0});
    const SoldierId e = this->enemy({2, 0, 0});
    ASSERT_EQ(sel.setTarget(e, k), Status::Ok);
    // No knight targets a knight, so a same-army "target" holds none of k's allies.
    EXPECT_TRUE(sel.canAttack(k, other));
    EXPECT_TRUE(sel.canAttack(k, k));
    EXPECT_TRUE(sel.canAttack(k, e));
    ASSERT_EQ(sel.setTarget(k, e), Status::Ok);
    EXPECT_FALSE(sel.canAttack(k, e)) << "its own target counts too";
    EXPECT_FALSE(sel.canAttack(kNoSoldier, e));
    EXPECT_FALSE(sel.canAttack(k, 999));
}

TYPED_TEST(TargetRules, AcquireKeepsALiveTargetAndReplacesAGoneOne) {
    auto& sel = this->sel;
    const SoldierId k = this->knight({0, 0, 0});
    EXPECT_EQ(sel.acquireTarget(k, Rule::Nearest), kNoSoldier);
    const SoldierId far = this->enemy({9, 0, 0});
    EXPECT_EQ(sel.acquireTarget(k, Rule::Nearest), far);
    const SoldierId near = this->enemy({1, 0, 0});
    EXPECT_EQ(sel.acquireTarget(k, Rule::Nearest), far) << "never switches while the target lives";
    ASSERT_EQ(sel.remove(far), Status::Ok);
    EXPECT_EQ(sel.acquireTarget(k, Rule::Nearest), near);
    EXPECT_EQ(sel.target(k), near);
}

// ---- Ids and statuses -----------------------------------------------------------------------

TYPED_TEST(TargetRules, RefusedOperationsSayWhyAndChangeNothing) {
    auto& sel = this->sel;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const SoldierId k = this->add(Army::Knight, {0, 0, 0}, false, 50);
    const SoldierId e = this->enemy({3, 0, 0});
    const SoldierId gone = this->enemy({1, 0, 0});
    ASSERT_EQ(sel.remove(gone), Status::Ok);

    struct AddCase {
        SoldierDef def;
        Status expected;
    };
    const AddCase adds[] = {
        {{.position = {nan, 0, 0}}, Status::BadPosition},   {{.position = {0, inf, 0}}, Status::BadPosition},
        {{.position = {0, 0, -2e9f}}, Status::BadPosition}, {{.hostOrder = 50}, Status::OrderTaken},
        {{.maxAlliesPerEnemy = 0}, Status::BadLimit},
    };
    const std::size_t before = sel.idCount();
    for (const AddCase& c : adds) {
        Status why = Status::Ok;
        EXPECT_EQ(sel.add(c.def, &why), kNoSoldier);
        EXPECT_EQ(why, c.expected) << statusName(c.expected);
    }
    EXPECT_EQ(sel.idCount(), before);
    EXPECT_EQ(sel.activeCount(Army::Knight), 1u);

    struct OpCase {
        const char* name;
        Status got;
        Status expected;
    };
    const OpCase ops[] = {
        {"move to NaN", sel.setPosition(k, {nan, 0, 0}), Status::BadPosition},
        {"move beyond the limit", sel.setPosition(k, {0, 0, 1.5e9f}), Status::BadPosition},
        {"move a removed soldier", sel.setPosition(gone, {0, 0, 0}), Status::UnknownSoldier},
        {"move a never added id", sel.setPosition(12345, {0, 0, 0}), Status::UnknownSoldier},
        {"target the own army", sel.setTarget(k, k), Status::SameArmy},
        {"target a removed soldier", sel.setTarget(k, gone), Status::UnknownTarget},
        {"target for a removed soldier", sel.setTarget(gone, k), Status::UnknownSoldier},
        {"limit 0", sel.setMaxAlliesPerEnemy(k, 0), Status::BadLimit},
        {"deactivate a removed soldier", sel.setActive(gone, false), Status::UnknownSoldier},
        {"remove twice", sel.remove(gone), Status::UnknownSoldier},
        {"remove none", sel.remove(kNoSoldier), Status::UnknownSoldier},
    };
    for (const OpCase& c : ops)
        EXPECT_EQ(c.got, c.expected) << c.name << ": " << statusName(c.got);

    EXPECT_EQ(sel.position(k), Vec3(0, 0, 0));
    EXPECT_EQ(sel.target(k), kNoSoldier);
    EXPECT_EQ(sel.maxAlliesPerEnemy(k), 1);
    EXPECT_EQ(sel.findNearest(gone), kNoSoldier);
    EXPECT_EQ(sel.findSpread(gone), kNoSoldier);
    EXPECT_EQ(sel.acquireTarget(gone, Rule::Spread), kNoSoldier);
    EXPECT_EQ(sel.maxAlliesPerEnemy(gone), 0);
    EXPECT_EQ(sel.attackersOf(gone), 0);
    EXPECT_EQ(sel.findNearest(k), e);
    // A present soldier's host-order key is refused; a removed soldier's key (52: k has 50, e
    // got 51 automatically) may be used again.
    Status why = Status::Ok;
    EXPECT_EQ(sel.add({.hostOrder = sel.hostOrder(e)}, &why), kNoSoldier);
    EXPECT_EQ(why, Status::OrderTaken);
    EXPECT_EQ(sel.hostOrder(e), 51u);
    EXPECT_NE(sel.add({.hostOrder = 52}, &why), kNoSoldier);
    EXPECT_EQ(why, Status::Ok);
}

} // namespace
} // namespace game::targeting
