// One battle at every frame time and speed: levels 86 and 104 (two of the largest formations that
// the built-in placement still wins within the tuned budgets) played from 144 frames a second down
// to one, at half, normal and double speed, give one outcome and one digest. Below about 6 frames
// a second the game used to drop fixed steps but not game time, so the placement phase's limit and
// the enemy formation (one soldier a frame) came out differently and a large level was lost at
// 1 s frames. Labelled "slow" (30 battles; the sanitizer suite leaves them out).
#include "runner_support.hpp"

#include <string>

namespace {

/// The parts of a report that must not depend on the frame time or speed.
sf::Json outcome(const sf::Json& j) {
    return sf::Json{{"winner", j["winner"]},
                    {"playerLeft", j["playerLeft"]},
                    {"enemyLeft", j["enemyLeft"]},
                    {"decidedSeconds", j["decidedSeconds"]},
                    {"digest", j["digest"]},
                    {"coinsLeft", j["coinsLeft"]},
                    {"enemyDeployed", j["enemyDeployed"]}};
}

class ClockBattles : public testing::TestWithParam<int> {};

TEST_P(ClockBattles, EveryFrameTimeAndSpeedGivesOneBattle) {
    const std::string level = std::to_string(GetParam());
    const auto reference = e2e::runBattle({"--level", level, "--auto"});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const sf::Json want = outcome(reference.json());
    EXPECT_EQ(want["winner"], "player") << reference.out;
    for (const char* frameTime : {"0.006944444444444444", "0.1", "0.3", "0.55", "1"}) {
        for (const char* speed : {"0.5", "1", "2"}) {
            SCOPED_TRACE(std::string(frameTime) + " s frames at speed " + speed);
            const auto r =
                e2e::runBattle({"--level", level, "--auto", "--frame-time", frameTime, "--speed", speed});
            ASSERT_EQ(r.status, 0) << r.err;
            const sf::Json j = r.json();
            EXPECT_EQ(outcome(j), want) << r.out;
            // The report's game seconds follow the soldiers' steps (0.02 s each), at most one
            // frame's worth (0.16 s) more.
            const double stepped = 0.02 * j["fixedSteps"].get<double>();
            EXPECT_NEAR(j["seconds"].get<double>(), stepped, 0.161) << r.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ClockBattles, testing::Values(86, 104));

} // namespace
