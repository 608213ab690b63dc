// The battle runner program: its arguments, its reports and the reproducibility of a battle.
#include "runner_support.hpp"

#include "campaign/TroopRoster.hpp"

#include <fstream>

namespace {

using e2e::runBattle;

TEST(BattleRunner, BadArgumentsSayWhatIsWrongAndExitWithTwo) {
    e2e::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    const std::string notJson = write("bad.json", "[{\"troop\": 0, ");
    const std::string notList = write("object.json", "{\"troop\": 0}");
    const std::string badEntry = write(
        "entry.json", "[{\"troop\": 0, \"x\": 11, \"z\": 1}, {\"troop\": \"one\", \"x\": 1, \"z\": 1}]");
    const std::string unknownKey = write("key.json", "[{\"troop\": 0, \"x\": 11, \"z\": 1, \"facing\": 3}]");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{}, "--auto, --placement FILE, --mass N, --mass-scene N or --custom FILE"},
        {{"--auto"}, "--level N is needed"},
        {{"--level"}, "--level needs a value"},
        {{"--level", "108", "--auto"}, "from 0 to 107"},
        {{"--level", "-1", "--auto"}, "from 0 to 107"},
        {{"--level", "3x", "--auto"}, "from 0 to 107"},
        {{"--level", "3", "--auto", "--speed", "3"}, "0.5, 1, 1.5 or 2"},
        {{"--level", "3", "--auto", "--speed", "fast"}, "0.5, 1, 1.5 or 2"},
        {{"--level", "3", "--auto", "--frame-time", "0"}, "--frame-time"},
        {{"--level", "3", "--auto", "--frame-time", "nan"}, "--frame-time"},
        {{"--level", "3", "--auto", "--max-seconds", "-5"}, "--max-seconds"},
        {{"--level", "3", "--auto", "--seed", "-1"}, "--seed"},
        {{"--level", "3", "--mass-scene", "0"}, "from 1 to 2000"},
        {{"--level", "3", "--mass-scene", "2001"}, "from 1 to 2000"},
        {{"--mass", "0"}, "from 1 to 200000"},
        {{"--mass", "200001"}, "from 1 to 200000"},
        {{"--mass", "10", "--threads", "0"}, "--threads needs"},
        {{"--mass", "10", "--screenshot", "x.png"}, "scene battles only"},
        {{"--level", "3", "--auto", "--mass", "10"}, "choose one of"},
        {{"--describe"}, "--describe needs --level"},
        {{"--describe", "--level", "2", "--auto"}, "--describe takes only --level"},
        {{"--level", "3", "--auto", "--turbo"}, "unknown option --turbo"},
        {{"--level", "3", "--placement", (dir / "missing.json").string()}, "cannot read the placement file"},
        {{"--level", "3", "--placement", notJson}, "is not JSON"},
        {{"--level", "3", "--placement", notList}, "must hold a JSON list"},
        {{"--level", "3", "--placement", badEntry}, "entry 1: \"troop\" must be a whole number"},
        {{"--level", "3", "--placement", unknownKey}, "unknown key \"facing\""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const auto r = runBattle(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

TEST(BattleRunner, DescribeReportsBudgetTroopsAndGrid) {
    const auto r = runBattle({"--describe", "--level", "40"});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["level"], 40);
    EXPECT_EQ(j["scene"], "Hills");
    EXPECT_EQ(j["caption"], "Level 41 - Hills");
    EXPECT_GT(j["coins"].get<int>(), 0);
    ASSERT_EQ(j["troops"].size(), game::troopRoster().size());
    for (std::size_t i = 0; i < game::troopRoster().size(); ++i) {
        const auto& t = game::troopRoster()[i];
        const sf::Json& e = j["troops"][i];
        EXPECT_EQ(e["index"], i);
        EXPECT_EQ(e["name"], std::string(t.playerTemplate));
        EXPECT_EQ(e["cost"], t.cost);
        EXPECT_FLOAT_EQ(e["lives"].get<float>(), t.lives);
        EXPECT_FLOAT_EQ(e["damage"].get<float>(), t.damage);
        EXPECT_FLOAT_EQ(e["reach"].get<float>(), t.reach);
        EXPECT_FLOAT_EQ(e["speed"].get<float>(), t.speed);
    }
    EXPECT_EQ(j["grid"]["center"], (sf::Json{20.0, 0.0, 0.0}));
    EXPECT_EQ(j["grid"]["cellsPerSide"], 10);
    EXPECT_EQ(j["grid"]["gridMode"], true);
    int soldiers = 0;
    for (const auto& n : j["enemy"]["byTroop"])
        soldiers += n.get<int>();
    EXPECT_EQ(soldiers, j["enemy"]["soldiers"].get<int>());
}

TEST(BattleRunner, PlacementFileBuysThroughTheControllerAndCountsRefusals) {
    e2e::TempDir dir;
    // Two swordsmen and a spearman on the grid; one on the enemy's half (off the grid), one too
    // close to the first, one of a troop the scene does not sell: three refusals.
    const std::string file = (dir / "placement.json").string();
    std::ofstream(file) << R"([{"troop": 0, "x": 11, "z": 1, "rotation": -90},
                              {"troop": 0, "x": 11, "z": -1, "rotation": -90},
                              {"troop": 1, "x": 13, "z": 1},
                              {"troop": 0, "x": -15, "z": 0},
                              {"troop": 0, "x": 11.5, "z": 1.2},
                              {"troop": 9, "x": 15, "z": 3}])";
    const auto r = runBattle({"--level", "0", "--placement", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    EXPECT_EQ(j["playerPlaced"], 3);
    EXPECT_EQ(j["refused"], 3);
    const int budget = runBattle({"--describe", "--level", "0"}).json()["coins"].get<int>();
    EXPECT_EQ(j["coinsLeft"].get<int>(),
              budget - 2 * game::troopRoster()[0].cost - game::troopRoster()[1].cost);
    EXPECT_NE(j["winner"], "none");
}

TEST(BattleRunner, EmptyArmyLosesAndTimeLimitStopsWithNoWinner) {
    e2e::TempDir dir;
    const std::string empty = (dir / "none.json").string();
    std::ofstream(empty) << "[]";
    const sf::Json lost = runBattle({"--level", "5", "--placement", empty}).json();
    EXPECT_EQ(lost["winner"], "enemy");
    EXPECT_EQ(lost["playerLeft"], 0);
    const sf::Json stopped = runBattle({"--level", "5", "--auto", "--max-seconds", "1"}).json();
    EXPECT_EQ(stopped["winner"], "none");
    EXPECT_NEAR(stopped["seconds"].get<double>(), 1.0, 0.02);
    EXPECT_GT(stopped["playerLeft"].get<int>(), 0);
    EXPECT_GT(stopped["enemyLeft"].get<int>(), 0);
}

/// The parts of a report that must not depend on the run (timings do).
sf::Json outcome(const sf::Json& j) {
    return sf::Json{{"winner", j["winner"]},       {"playerLeft", j["playerLeft"]},
                    {"enemyLeft", j["enemyLeft"]}, {"decidedSeconds", j["decidedSeconds"]},
                    {"digest", j["digest"]},       {"coinsLeft", j["coinsLeft"]}};
}

TEST(BattleRunner, SameInputsGiveTheSameBattle) {
    for (const char* level : {"7", "44"}) {
        SCOPED_TRACE(level);
        const auto a = runBattle({"--level", level, "--auto", "--seed", "11"});
        const auto b = runBattle({"--level", level, "--auto", "--seed", "11"});
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(outcome(a.json()), outcome(b.json()));
        EXPECT_EQ(a.json()["frames"], b.json()["frames"]);
        // The battle is stepped at a fixed 0.02 s whatever the frame time and speed: the same
        // soldiers survive, where they stood when it was decided.
        for (std::vector<std::string> extra :
             {std::vector<std::string>{"--frame-time", "0.03333333333333333"},
              std::vector<std::string>{"--speed", "2"},
              std::vector<std::string>{"--speed", "0.5", "--frame-time", "0.01"}}) {
            std::vector<std::string> args = {"--level", level, "--auto", "--seed", "11"};
            args.insert(args.end(), extra.begin(), extra.end());
            const auto c = runBattle(args);
            ASSERT_EQ(c.status, 0) << c.err;
            EXPECT_EQ(outcome(c.json()), outcome(a.json())) << extra[0] << " " << extra[1];
        }
    }
}

TEST(BattleRunner, MassBattleReportsTheCostOfAStep) {
    const auto r = runBattle({"--level", "0", "--mass-scene", "60", "--max-seconds", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    EXPECT_EQ(j["playerPlaced"], 60);
    EXPECT_EQ(j["enemyDeployed"], 60);
    EXPECT_EQ(j["fixedSteps"], 150);
    EXPECT_GT(j["stepMeanMs"].get<double>(), 0.0);
    EXPECT_GE(j["stepWorstMs"].get<double>(), j["stepMeanMs"].get<double>());
}

} // namespace
