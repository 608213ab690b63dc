// The fast implementation against the plain one on random battles: both get the same soldiers,
// moves, deaths, arrivals, (de)activations and lost targets; every soldier without a target
// searches in host order within the step, each choice is set before the next soldier searches,
// and every choice, every limit, every count and every "Infinite loop" line must agree.
// Positions are mostly integer grid points, so exact distance ties are frequent.
#include "support/log_capture.hpp"

#include "simulation/targeting/FastTargetSelection.hpp"
#include "simulation/targeting/PlainTargetSelection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

namespace game::targeting {
namespace {

using sf::test::LogCapture;

struct BattleConfig {
    const char* name;
    int knights, enemies; ///< starting soldiers per army
    int steps;
    int range;          ///< integer coordinates start within [-range, range]
    int gap;            ///< the armies start this far either side of x = 0 (then x within range)
    double archerShare; ///< of the knights; enemies always use the nearest rule
    double enemyDeaths; ///< chance per step that an enemy is removed
    double knightDeaths;
    double arrivals;      ///< chance per step and army that 1-3 soldiers are added
    bool expectPassLimit; ///< the battle must hit the 300-pass limit at least once
};

void PrintTo(const BattleConfig& c, std::ostream* os) {
    *os << c.name;
}

class Battle {
  public:
    Battle(const BattleConfig& c, std::uint64_t seed) : c_(c), rng_(seed) {}

    void run() {
        for (int i = 0; i < c_.knights; ++i)
            spawn(Army::Knight);
        for (int i = 0; i < c_.enemies; ++i)
            spawn(Army::Enemy);
        for (int step = 0; step < c_.steps && !::testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            this->step();
        }
    }

    int passLimitHits() const { return passLimitHits_; }
    int ties() const { return ties_; }
    int searches() const { return searches_; }
    int raises() const { return raises_; }

  private:
    double uniform() { return double(rng_() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return uniform() < p; }
    int integer(int lo, int hi) { return lo + int(rng_() % std::uint64_t(hi - lo + 1)); }

    Vec3 randomPosition(Army army) {
        const int side = army == Army::Knight ? 1 : -1;
        Vec3 p{float(side * (c_.gap + integer(0, c_.range))), 0.0f, float(integer(-c_.range, c_.range))};
        if (chance(0.15))
            p.y = float(integer(-1, 2));
        if (chance(0.1))
            p += Vec3{float(uniform()), float(uniform()), float(uniform())}; // off the grid
        return p;
    }

    // Applies the same call to both and checks the outcome agrees.
    template <class F> auto both(F f) {
        const auto a = f(static_cast<TargetSelection&>(plain_));
        const auto b = f(static_cast<TargetSelection&>(fast_));
        EXPECT_EQ(a, b);
        return a;
    }

    void spawn(Army army) {
        SoldierDef d;
        d.army = army;
        d.archer = army == Army::Knight && chance(c_.archerShare);
        d.position = randomPosition(army);
        d.active = !chance(0.03);
        if (chance(0.3))
            d.hostOrder = rng_() % (std::uint64_t(1) << 12); // out of creation order, may collide
        Status sa = Status::Ok, sb = Status::Ok;
        const SoldierId a = plain_.add(d, &sa);
        const SoldierId b = fast_.add(d, &sb);
        ASSERT_EQ(a, b);
        ASSERT_EQ(sa, sb);
        if (a == kNoSoldier)
            return;
        alive_.push_back(a);
        if (spreads_.size() <= a)
            spreads_.resize(a + 1, false);
        spreads_[a] = army == Army::Knight && !d.archer; // only the player's melee soldiers spread
    }

    void step() {
        // Movement: a step on the grid, now and then far away and back (outside the grid's box).
        for (SoldierId id : alive_) {
            Vec3 p = plain_.position(id);
            if (chance(0.004))
                p = Vec3{float(integer(-1, 1)) * 1.0e5f, 0, float(integer(-1, 1)) * 3.0e7f};
            else if (std::abs(p.x) > 1000 && chance(0.2))
                p = randomPosition(plain_.army(id));
            else if (chance(0.6))
                p += Vec3{float(integer(-1, 1)), 0, float(integer(-1, 1))};
            both([&](TargetSelection& s) { return s.setPosition(id, p); });
        }
        // Deaths, arrivals, activity, lost targets, limits reset as by a fresh first frame.
        for (std::size_t i = 0; i < alive_.size();) {
            const double p = plain_.army(alive_[i]) == Army::Enemy ? c_.enemyDeaths : c_.knightDeaths;
            if (chance(p)) {
                const SoldierId id = alive_[i];
                both([&](TargetSelection& s) { return s.remove(id); });
                alive_[i] = alive_.back();
                alive_.pop_back();
            } else {
                ++i;
            }
        }
        for (Army army : {Army::Knight, Army::Enemy})
            if (chance(c_.arrivals))
                for (int n = integer(1, 3); n > 0; --n)
                    spawn(army);
        for (SoldierId id : alive_) {
            if (chance(0.01)) {
                const bool active = !plain_.isActive(id);
                both([&](TargetSelection& s) { return s.setActive(id, active); });
            }
            if (chance(0.07))
                both([&](TargetSelection& s) { return s.clearTarget(id); });
            if (chance(0.003)) {
                const std::int32_t limit = integer(0, 4);
                both([&](TargetSelection& s) { return s.setMaxAlliesPerEnemy(id, limit); });
            }
        }

        // Searches one after another in host order; each choice is set before the next search.
        std::vector<SoldierId> order = alive_;
        std::sort(order.begin(), order.end(),
                  [&](SoldierId a, SoldierId b) { return plain_.hostOrder(a) < plain_.hostOrder(b); });
        for (SoldierId id : order) {
            if (!plain_.isActive(id) || plain_.target(id) != kNoSoldier)
                continue;
            if (plain_.activeCount(opposing(plain_.army(id))) == 0)
                continue;
            Rule rule = spreads_[id] ? Rule::Spread : Rule::Nearest;
            if (chance(0.05))
                rule = rule == Rule::Spread ? Rule::Nearest : Rule::Spread;
            search(id, rule);
            if (::testing::Test::HasFailure())
                return;
        }

        // Random probes of canAttack, and every count and limit.
        for (int i = 0; i < 20 && !alive_.empty(); ++i) {
            const SoldierId a = alive_[std::size_t(integer(0, int(alive_.size()) - 1))];
            const SoldierId t = alive_[std::size_t(integer(0, int(alive_.size()) - 1))];
            EXPECT_EQ(plain_.canAttack(a, t), fast_.canAttack(a, t));
        }
        for (SoldierId id = 0; id < plain_.idCount(); ++id) {
            ASSERT_EQ(plain_.target(id), fast_.target(id)) << "soldier " << id;
            ASSERT_EQ(plain_.attackersOf(id), fast_.attackersOf(id)) << "soldier " << id;
            ASSERT_EQ(plain_.maxAlliesPerEnemy(id), fast_.maxAlliesPerEnemy(id)) << "soldier " << id;
        }
        ASSERT_EQ(fast_.check(), "");
    }

    void search(SoldierId id, Rule rule) {
        const std::int32_t limitBefore = plain_.maxAlliesPerEnemy(id);
        const int logBefore = log_.errors("Infinite loop");
        const SoldierId a = plain_.findTarget(id, rule);
        const int logPlain = log_.errors("Infinite loop");
        const SoldierId b = fast_.findTarget(id, rule);
        const int logFast = log_.errors("Infinite loop");
        ASSERT_EQ(a, b) << "soldier " << id << (rule == Rule::Spread ? " spread" : " nearest");
        ASSERT_EQ(plain_.maxAlliesPerEnemy(id), fast_.maxAlliesPerEnemy(id)) << "soldier " << id;
        ASSERT_EQ(logPlain - logBefore, logFast - logPlain);
        ++searches_;
        passLimitHits_ += logPlain - logBefore;
        if (plain_.maxAlliesPerEnemy(id) != limitBefore)
            ++raises_;
        if (a == kNoSoldier)
            return;
        // Count choices made among exact ties (another candidate at the same distance).
        const float d = soldierDistance(plain_.position(id), plain_.position(a));
        for (SoldierId other : plain_.tagQuery(opposing(plain_.army(id))))
            if (other != a && soldierDistance(plain_.position(id), plain_.position(other)) == d) {
                ++ties_;
                break;
            }
        both([&](TargetSelection& s) { return s.setTarget(id, a); });
    }

    BattleConfig c_;
    std::mt19937_64 rng_;
    LogCapture log_;
    PlainTargetSelection plain_;
    FastTargetSelection fast_;
    std::vector<SoldierId> alive_;
    std::vector<bool> spreads_; ///< by id
    int passLimitHits_ = 0, ties_ = 0, searches_ = 0, raises_ = 0;
};

class FastMatchesPlain : public ::testing::TestWithParam<BattleConfig> {};

TEST_P(FastMatchesPlain, ChoiceByChoice) {
    const BattleConfig& c = GetParam();
    int passLimitHits = 0, ties = 0, searches = 0, raises = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 20261222u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Battle battle(c, seed);
        battle.run();
        if (HasFailure())
            return;
        passLimitHits += battle.passLimitHits();
        ties += battle.ties();
        searches += battle.searches();
        raises += battle.raises();
    }
    RecordProperty("searches", searches);
    RecordProperty("ties", ties);
    RecordProperty("raises", raises);
    RecordProperty("passLimitHits", passLimitHits);
    EXPECT_GT(searches, 0);
    if (c.knights + c.enemies > 4) {
        EXPECT_GT(ties, 0) << "the battle should choose among exact ties";
    }
    if (c.expectPassLimit) {
        EXPECT_GT(passLimitHits, 0);
    }
    if (c.knights > c.enemies) {
        EXPECT_GT(raises, 0) << "more melee than enemies must raise limits";
    }
}

const BattleConfig kBattles[] = {
    // name        knights enemies steps range gap archers eDeath kDeath arrivals passLimit
    {"OneOnOne", 1, 1, 60, 3, 0, 0.0, 0.05, 0.05, 0.3, false},
    {"OneOnThree", 1, 3, 60, 2, 0, 0.0, 0.05, 0.02, 0.2, false},
    {"FiveOnFive", 5, 5, 60, 3, 0, 0.2, 0.05, 0.05, 0.3, false},
    {"TwentyOnEight", 20, 8, 60, 4, 0, 0.2, 0.04, 0.02, 0.3, false},
    {"Sixty", 60, 60, 50, 8, 0, 0.2, 0.03, 0.03, 0.5, false},
    {"Crowded", 120, 3, 50, 2, 0, 0.1, 0.05, 0.01, 0.3, false},
    {"HundredFifty", 150, 100, 30, 20, 0, 0.25, 0.03, 0.03, 0.5, false},
    {"ManyOnOne", 340, 1, 12, 3, 0, 0.05, 0.0, 0.0, 0.0, true},
    {"ThreeHundred", 300, 300, 12, 30, 0, 0.2, 0.03, 0.03, 0.5, false},
    {"FiveHundred", 500, 500, 6, 40, 0, 0.2, 0.03, 0.03, 0.5, false},
    {"FourHundredOnTwoHundred", 400, 200, 8, 25, 0, 0.1, 0.04, 0.01, 0.5, false},
    {"FacingFormations", 400, 350, 8, 30, 40, 0.2, 0.03, 0.01, 0.5, false},
};

INSTANTIATE_TEST_SUITE_P(RandomBattles, FastMatchesPlain, ::testing::ValuesIn(kBattles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace game::targeting
