// The cheapest-army search against real battles: on fixture formations whose cheapest army is
// known, by argument and by trying every cheaper army, and its determinism over worker counts.
#include "balance_run.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using balance::Army;
using balance::Row;

battle::LevelOverride formation(int gridSize, std::vector<std::string> units) {
    battle::LevelOverride f;
    f.gridSize = gridSize;
    f.units = std::move(units);
    f.playerCoins = 200;
    return f;
}

/// Every army of at most `maxRows` rows that costs less than `below` (one troop type per row).
std::vector<Army> armiesCheaperThan(const balance::Market& m, int below, int maxRows) {
    std::vector<Army> out;
    std::function<void(Army&, int)> grow = [&](Army& a, int cost) {
        if (!a.rows.empty())
            out.push_back(a);
        if (int(a.rows.size()) == maxRows)
            return;
        for (int t = 0; t < int(m.costs.size()); ++t)
            for (int n = 1; n <= m.cellsPerSide && cost + n * m.costs[std::size_t(t)] < below; ++n) {
                a.rows.push_back({t, n});
                grow(a, cost + n * m.costs[std::size_t(t)]);
                a.rows.pop_back();
            }
    };
    Army a;
    grow(a, 0);
    return out;
}

TEST(ArmySearch, FindsTheKnownCheapestArmyOfFixtureFormations) {
    balance::prepareForThreads();
    struct Case {
        const char* what;
        battle::LevelOverride f;
        /// Known cheapest winning cost, or 0: the search's result is checked by trying every
        /// cheaper army of up to two rows.
        int cheapest;
    };
    const std::vector<Case> cases = {
        // A swordsman against a swordsman dies in the same step as its enemy (no winner), and no
        // other army costs less than one spearman (14), who outlasts a swordsman.
        {"one enemy swordsman", formation(1, {"Enemy Swordsman"}), 14},
        {"two enemy swordsmen", formation(2, {"Enemy Swordsman", "", "Enemy Swordsman", ""}), 0},
        {"an archer behind a spearman", formation(2, {"Enemy Spearman", "", "Enemy Archer", ""}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto trials = balance::LevelTrials::open(0, error, c.f);
        ASSERT_TRUE(trials) << error;
        EXPECT_EQ(trials->budget(), 200);
        const balance::SearchResult r = balance::searchCheapestArmy(*trials);
        ASSERT_TRUE(r.found);
        EXPECT_TRUE(trials->play(r.best).won);
        EXPECT_EQ(r.cost, balance::armyCost(r.best, trials->market()));
        if (c.cheapest > 0) {
            EXPECT_EQ(r.cost, c.cheapest);
            EXPECT_FALSE(trials->play(Army{{Row{0, 1}}}).won) << "a swordsman against a swordsman";
        }
        for (const Army& a : armiesCheaperThan(trials->market(), r.cost, 2))
            EXPECT_FALSE(trials->play(a).won)
                << balance::armyKey(a) << " is cheaper than " << r.cost << " and wins";
        // The one-type figures: every troop that wins alone needs at least the cheapest cost.
        ASSERT_EQ(r.oneType.size(), trials->market().costs.size());
        for (const balance::OneTypeArmy& o : r.oneType) {
            if (!o.wins)
                continue;
            const int cells = trials->market().cellsPerSide;
            EXPECT_GE(o.cost, r.cost);
            EXPECT_TRUE(trials->play(balance::rowsOf(o.troop, o.count, cells)).won);
            // The fewest: one soldier fewer of that troop loses.
            if (o.count > 1) {
                EXPECT_FALSE(trials->play(balance::rowsOf(o.troop, o.count - 1, cells)).won);
            }
        }
    }
}

TEST(ArmySearch, BadFixtureFormationIsRefusedWithItsName) {
    std::string error;
    EXPECT_FALSE(balance::LevelTrials::open(0, error, formation(1, {"Enemy Dragon"})));
    EXPECT_NE(error.find("Enemy Dragon"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(balance::LevelTrials::open(0, error, formation(2, {"Enemy Swordsman"})));
    EXPECT_NE(error.find("needs 4"), std::string::npos) << error;
}

TEST(ArmySearch, SameResultsAtAnyNumberOfWorkers) {
    const std::vector<int> levels = {0, 1, 18};
    balance::RunOptions one, three;
    one.workers = 1;
    three.workers = 3;
    one.search.maxBattles = three.search.maxBattles = 12;
    const auto a = balance::balanceLevels(levels, one);
    const auto b = balance::balanceLevels(levels, three);
    ASSERT_EQ(a.size(), levels.size());
    ASSERT_EQ(b.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i]);
        EXPECT_EQ(a[i].level, levels[i]);
        EXPECT_TRUE(a[i].search.found);
        EXPECT_EQ(a[i].search.best, b[i].search.best);
        EXPECT_EQ(a[i].search.cost, b[i].search.cost);
        EXPECT_EQ(a[i].search.steps, b[i].search.steps);
        EXPECT_EQ(a[i].search.battles, b[i].search.battles);
        EXPECT_EQ(a[i].search.trial.digest, b[i].search.trial.digest);
        EXPECT_EQ(a[i].search.oneTypeCost, b[i].search.oneTypeCost);
        EXPECT_EQ(a[i].autoWins, b[i].autoWins);
    }
    EXPECT_EQ(balance::resultsJson(a), balance::resultsJson(b));

    // A refresh of the record against the same catalogue replays the cheapest armies and --auto
    // and reports the same figures; a record of another formation is refused.
    std::vector<std::string> errors;
    EXPECT_EQ(balance::resultsJson(balance::refreshLevels(balance::resultsJson(a), levels, three, &errors)),
              balance::resultsJson(a));
    EXPECT_TRUE(errors.empty()) << errors.front();
    sf::Json other = balance::resultsJson(a);
    other[1]["enemyValue"] = other[1]["enemyValue"].get<int>() + 1;
    other[2]["army"] = "0:1";
    errors.clear();
    const auto refreshed = balance::refreshLevels(other, levels, one, &errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("formation differs"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("cost changed"), std::string::npos) << errors[1];
    EXPECT_TRUE(refreshed[0].search.found);
    EXPECT_FALSE(refreshed[2].search.found);
}

TEST(ArmySearch, NeighboursNeverCostMoreAndComeCheapestFirst) {
    balance::Market m;
    m.costs = {10, 14, 16, 40, 22};
    m.names = {"Swordsman", "Spearman", "Archer", "Heavy Knight", "Rider"};
    m.cellsPerSide = 10;
    const std::vector<Army> armies = {
        Army{{Row{0, 1}}},
        Army{{Row{3, 2}, Row{2, 3}}},
        Army{{Row{0, 10}, Row{0, 10}, Row{1, 7}}},
    };
    for (const Army& army : armies) {
        SCOPED_TRACE(balance::armyKey(army));
        const int cost = balance::armyCost(army, m);
        int last = 0;
        for (const Army& n : balance::neighbours(army, m)) {
            EXPECT_TRUE(balance::fits(n, m)) << balance::armyKey(n);
            const int c = balance::armyCost(n, m);
            EXPECT_LE(c, cost) << balance::armyKey(n);
            EXPECT_GE(c, last) << balance::armyKey(n);
            EXPECT_NE(n, army);
            last = c;
        }
    }
    // A lone soldier has nothing to drop, only cheaper troops to become (a spearman's 14 coins buy
    // one swordsman and nothing dearer).
    const auto lone = balance::neighbours(Army{{Row{1, 1}}}, m);
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0], (Army{{Row{0, 1}}}));
}

TEST(ArmySearch, PlacementsAreCellCentresFrontRowFirst) {
    balance::Market m;
    m.costs = {10, 14};
    m.names = {"Swordsman", "Spearman"};
    m.cellsPerSide = 10;
    m.gridCenter = sf::Vec3{20, 0, 0};
    const auto p = balance::armyPlacements(Army{{Row{1, 3}, Row{0, 2}}}, m);
    ASSERT_EQ(p.size(), 5u);
    // Front row x = 20 + 1 - 10; the middle cells (z = -1, 1) first, then outwards.
    EXPECT_EQ(p[0].troop, 1);
    EXPECT_FLOAT_EQ(p[0].x, 11);
    EXPECT_FLOAT_EQ(p[0].z, -1);
    EXPECT_FLOAT_EQ(p[1].z, 1);
    EXPECT_FLOAT_EQ(p[2].z, -3);
    EXPECT_EQ(p[3].troop, 0);
    EXPECT_FLOAT_EQ(p[3].x, 13);
    for (const auto& q : p)
        EXPECT_EQ(q.rotation, -90);
}

} // namespace
