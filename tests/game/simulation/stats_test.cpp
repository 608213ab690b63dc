// Battle statistics: the figures add up across the two armies (what one deals the other takes,
// every death is somebody's kill, survivors lived the whole battle), and counting them leaves the
// battle exactly as it is without counting.
#include "battlefield.hpp"

#include "campaign/TroopRoster.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace simtest {
namespace {

// Plays the same small battle with the statistics on or off and returns its length, a hash of the
// survivors' state and a copy of the statistics. One test checks the figures against each other,
// against the troop roster and against the step count. The other compares a counted battle with an
// uncounted one, where equal steps and hashes show that counting does not alter the fight.
struct Outcome {
    std::uint64_t steps = 0;
    std::uint64_t digest = 0; ///< survivors' positions and lives, bit for bit
    game::BattleStats stats;
};

/// Two swordsmen and an archer against three enemy swordsmen, 14 m apart, played until one army
/// is gone; `counting` switches the statistics.
Outcome play(bool counting) {
    Battlefield f;
    // Set before the first soldier is placed, so the whole battle runs with one setting.
    f.soldiers().stats().enabled = counting;
    f.place("Swordsman", {7, 0, -1}, -90);
    f.place("Swordsman", {7, 0, 1}, -90);
    f.place("Archer", {12, 0, 0}, -90);
    for (float z : {-2.0f, 0.0f, 2.0f})
        f.place("Enemy Swordsman", {-7, 0, z}, 90);
    f.start();
    // The frame limit ends a battle that neither army wins; the caller then sees it as undecided.
    f.framesUntil(120 * 50, [&] {
        return f.world().countWithTag("Knight") == 0 || f.world().countWithTag("Enemy") == 0;
    });
    Outcome o;
    o.steps = f.world().time().fixedStepCount;
    std::uint64_t h = 1469598103934665603ull;
    // Folds the bits of one float into the hash. Each result feeds the next, so the order of the
    // values counts, and the unsigned multiplication simply wraps on overflow.
    auto mix = [&](float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        h = (h ^ b) * 1099511628211ull;
    };
    for (const char* tag : {"Knight", "Enemy"})
        for (sf::Object* s : f.world().findAllWithTag(tag)) {
            const sf::Vec3 p = s->transform().position();
            mix(p.x);
            mix(p.y);
            mix(p.z);
            mix(s->getComponent<game::Unit>()->lives);
        }
    o.digest = h;
    // Copied by value, because the battlefield is destroyed when this function returns.
    o.stats = f.soldiers().stats();
    return o;
}

TEST(BattleStats, FiguresAddUpAcrossTheArmies) {
    const Outcome o = play(true);
    const game::BattleStats& s = o.stats;
    ASSERT_EQ(s.soldiers().size(), 6u);
    // The checks below rely on a finished battle, such as the minimum of three deaths.
    ASSERT_TRUE(s.decided());
    EXPECT_TRUE(s.living(0) == 0 || s.living(1) == 0);

    double dealt[2] = {0, 0}, taken[2] = {0, 0};
    int kills = 0, deaths = 0;
    for (const game::SoldierStats& x : s.soldiers()) {
        SCOPED_TRACE(game::BattleStats::label(x));
        dealt[x.army] += x.damageDealt;
        taken[x.army] += x.damageTaken;
        kills += x.kills;
        deaths += x.alive ? 0 : 1;
        // The index must not be negative before it is cast to an unsigned type and used on the
        // roster.
        ASSERT_GE(x.troop, 0);
        const game::TroopType& t = game::troopRoster()[std::size_t(x.troop)];
        if (x.alive) {
            // The tolerance is one fixed step of 0.02 s plus a little for rounding.
            EXPECT_NEAR(x.timeAlive, s.battleSeconds(), 0.021) << "a survivor lived the whole battle";
        } else {
            // Death comes below 1 life, not at 0: a soldier with 100 lives must have taken more
            // than 99 damage.
            EXPECT_GT(x.damageTaken, double(t.lives) - 1.0) << "it died below 1 life";
            EXPECT_LT(x.timeAlive, s.battleSeconds() + 0.021);
        }
        EXPECT_GT(x.distance, 1.0) << "everyone walked towards the enemy";
        EXPECT_LT(x.distance, 200.0);
        if (t.kind == game::TroopKind::Archer) {
            EXPECT_GT(x.arrowsFired, 0);
            EXPECT_LE(x.arrowsHit, x.arrowsFired);
        } else {
            EXPECT_EQ(x.arrowsFired, 0);
        }
    }
    // Dealt and taken are summed separately per army, so a hit booked on one side only shows up
    // here.
    EXPECT_NEAR(dealt[0], taken[1], 1e-3) << "the player's damage is what the enemy took";
    EXPECT_NEAR(dealt[1], taken[0], 1e-3);
    EXPECT_GT(dealt[0], 0);
    EXPECT_GT(dealt[1], 0);
    EXPECT_EQ(kills, deaths) << "every death is one soldier's kill";
    // Each army starts with three soldiers and one of them is gone.
    EXPECT_GE(deaths, 3);
    EXPECT_GT(s.battleSeconds(), 1.0);
    EXPECT_LE(s.battleSeconds(), double(o.steps) * 0.02);

    // Per troop type: the player's rows hold 2 swordsmen (20 coins) and 1 archer (16 coins).
    const auto player = s.byTroop(0), enemy = s.byTroop(1);
    // There is a row for every roster entry, in roster order, even with no soldiers of that type,
    // so rows can be indexed like the roster.
    ASSERT_EQ(player.size(), game::troopRoster().size());
    EXPECT_EQ(player[0].soldiers, 2);
    EXPECT_EQ(player[0].coins, 2 * game::troopRoster()[0].cost);
    EXPECT_EQ(player[2].soldiers, 1);
    EXPECT_EQ(player[2].coins, game::troopRoster()[2].cost);
    EXPECT_EQ(enemy[0].soldiers, 3);
    EXPECT_EQ(enemy[3].soldiers, 0);
    // The same damage grouped by troop must give the army's total again.
    EXPECT_NEAR(player[0].damageDealt + player[2].damageDealt, dealt[0], 1e-6);
    const game::SoldierStats* top = s.topDamage();
    ASSERT_NE(top, nullptr);
    for (const game::SoldierStats& x : s.soldiers())
        EXPECT_LE(x.damageDealt, top->damageDealt);
}

TEST(BattleStats, CountingLeavesTheBattleAsItIs) {
    const Outcome counted = play(true);
    const Outcome plain = play(false);
    EXPECT_EQ(counted.steps, plain.steps);
    EXPECT_EQ(counted.digest, plain.digest);
    // Also proves that the second battle really ran with counting off, so the comparison above
    // means something.
    EXPECT_TRUE(plain.stats.soldiers().empty()) << "switched off, nothing is counted";
}

} // namespace
} // namespace simtest
