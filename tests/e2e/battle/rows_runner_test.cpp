// Campaign battles on rows through the battle runner: the level's scene, controller
// and formation, the soldiers' objects as views of their rows. One battle is one battle whatever
// the number of threads, the game speed and the frame time.
#include "runner_support.hpp"

#include <string>
#include <vector>

namespace {

/// The parts of a report that must not depend on threads, speed or frame time.
sf::Json outcome(const sf::Json& j) {
    return sf::Json{{"winner", j["winner"]},
                    {"playerLeft", j["playerLeft"]},
                    {"enemyLeft", j["enemyLeft"]},
                    {"decidedSeconds", j["decidedSeconds"]},
                    {"digest", j["digest"]},
                    {"enemyDeployed", j["enemyDeployed"]},
                    {"playerPlaced", j["playerPlaced"]}};
}

TEST(RowsRunner, OneBattleAtAnyThreadsSpeedAndFrameTime) {
    // Level 40: every troop type, archers on both sides, a turret and scenery on the field.
    const auto reference = e2e::runBattle({"--level", "40", "--auto", "--threads", "1"});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const sf::Json ref = reference.json();
    ASSERT_TRUE(ref.is_object()) << reference.out;
    EXPECT_EQ(ref["simulation"], "rows");
    EXPECT_EQ(ref["winner"], "player");
    EXPECT_GT(ref["enemyDeployed"].get<int>(), 10);
    const sf::Json want = outcome(ref);
    const std::vector<std::vector<std::string>> variants = {
        {"--threads", "2"},
        {"--threads", "8"},
        {"--speed", "2"},
        {"--speed", "2", "--threads", "8", "--frame-time", "0.1"},
        {"--speed", "0.5", "--frame-time", "0.006944444444444444"},
    };
    for (const auto& v : variants) {
        std::vector<std::string> args = {"--level", "40", "--auto"};
        args.insert(args.end(), v.begin(), v.end());
        std::string label;
        for (const auto& a : v)
            label += a + " ";
        SCOPED_TRACE(label);
        const auto r = e2e::runBattle(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(outcome(r.json()), want) << r.out;
    }
}

TEST(RowsRunner, StatsOnRowsAddUp) {
    const auto r = e2e::runBattle({"--level", "40", "--auto", "--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    ASSERT_TRUE(j.contains("stats")) << r.out;
    const sf::Json& s = j["stats"];
    int kills = 0, deaths = 0, fired = 0, hit = 0;
    double dealt = 0, taken = 0;
    for (const char* army : {"player", "enemy"})
        for (const sf::Json& t : s["armies"][army]["troops"]) {
            kills += t["kills"].get<int>();
            deaths += t["soldiers"].get<int>() - t["survivors"].get<int>();
            fired += t["arrowsFired"].get<int>();
            hit += t["arrowsHit"].get<int>();
            dealt += t["damageDealt"].get<double>();
            taken += t["damageTaken"].get<double>();
        }
    EXPECT_EQ(kills, deaths) << "every death is somebody's kill";
    EXPECT_EQ(deaths,
              j["playerPlaced"].get<int>() - j["playerLeft"].get<int>() + j["enemyDeployed"].get<int>());
    EXPECT_NEAR(dealt, taken, 0.05);
    EXPECT_GT(fired, 0);
    EXPECT_GT(hit, 0);
    EXPECT_LE(hit, fired);
    EXPECT_NEAR(s["seconds"].get<double>(), j["decidedSeconds"].get<double>(), 1e-9);
}

TEST(RowsRunner, OnlyTheBaselineBattleIsPlayedPerSoldier) {
    // --mass-scene is the per-soldier design the benchmarks compare with; a campaign battle is rows.
    const auto baseline = e2e::runBattle({"--level", "0", "--mass-scene", "20", "--max-seconds", "2"});
    ASSERT_EQ(baseline.status, 0) << baseline.err;
    EXPECT_EQ(baseline.json()["simulation"], "scene") << baseline.out;
    const auto campaign = e2e::runBattle({"--level", "0", "--auto"});
    ASSERT_EQ(campaign.status, 0) << campaign.err;
    EXPECT_EQ(campaign.json()["simulation"], "rows") << campaign.out;
    const auto gone = e2e::runBattle({"--level", "0", "--auto", "--sim", "scene"});
    EXPECT_EQ(gone.status, 2);
    EXPECT_NE(gone.err.find("unknown option --sim"), std::string::npos) << gone.err;
}

} // namespace
