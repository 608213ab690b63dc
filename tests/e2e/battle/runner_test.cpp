// The battle runner program: its arguments, its reports and the reproducibility of a battle.
#include "runner_support.hpp"

#include "campaign/TroopRoster.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using e2e::runBattle;

// Each case runs the real program once and expects the same shape of refusal: exit status 2,
// nothing on standard output and a single error line holding the expected words. The input files
// are all written before the table is built, because the table stores their paths.
TEST(BattleRunner, BadArgumentsSayWhatIsWrongAndExitWithTwo) {
    e2e::TempDir dir;
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned and the runner can read it.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    // Cut off in the middle of an entry, so parsing itself fails; the next file parses well but
    // holds an object where a list is needed.
    const std::string notJson = write("bad.json", "[{\"troop\": 0, ");
    const std::string notList = write("object.json", "{\"troop\": 0}");
    // Entry 0 is good and entry 1 is bad, which pins that the message counts entries from zero and
    // names the one at fault.
    const std::string badEntry = write(
        "entry.json", "[{\"troop\": 0, \"x\": 11, \"z\": 1}, {\"troop\": \"one\", \"x\": 1, \"z\": 1}]");
    const std::string unknownKey = write("key.json", "[{\"troop\": 0, \"x\": 11, \"z\": 1, \"facing\": 3}]");
    // The index goes into both the file name and the JSON text. Separate names matter because all
    // the files are written before the first case runs: with one shared name, the three cases
    // would all read the last text written.
    auto troop = [&](const std::string& index) {
        return write("troop" + index + ".json", "[{\"troop\": 0, \"x\": 11, \"z\": 1}, {\"troop\": " + index +
                                                    ", \"x\": 13, \"z\": 1}]");
    };
    // A folder with a file's name: the path exists, so it must be refused for its kind and not as
    // a missing file.
    std::filesystem::create_directory(dir / "folder.json");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Several rows sit just past a limit: level 108 against a last level of 107, 2001 against
    // 2000, 200001 against 200000, and a frame time of 0.00009 against 0.0001. If a range changes,
    // change both the value and the quoted range in its row.
    const Case cases[] = {
        {{}, "--auto, --placement FILE, --army CODE, --mass N, --mass-scene N or --custom FILE"},
        {{"--auto"}, "--level N is needed"},
        {{"--level"}, "--level needs a value"},
        {{"--level", "108", "--auto"}, "from 0 to 107"},
        {{"--level", "-1", "--auto"}, "from 0 to 107"},
        {{"--level", "3x", "--auto"}, "from 0 to 107"},
        {{"--level", "3", "--auto", "--speed", "3"}, "0.5, 1, 1.5 or 2"},
        {{"--level", "3", "--auto", "--speed", "fast"}, "0.5, 1, 1.5 or 2"},
        {{"--level", "3", "--auto", "--frame-time", "0"}, "--frame-time"},
        {{"--level", "3", "--auto", "--frame-time", "nan"}, "--frame-time"},
        {{"--level", "3", "--auto", "--frame-time", "1e-300"}, "from 0.0001 to 1"},
        {{"--level", "3", "--auto", "--frame-time", "0.00009"}, "from 0.0001 to 1"},
        {{"--level", "3", "--auto", "--frame-time", "1.5"}, "from 0.0001 to 1"},
        {{"--level", "3", "--auto", "--max-seconds", "-5"}, "--max-seconds"},
        {{"--level", "3", "--auto", "--seed", "11"}, "--seed is taken only with --mass or --custom"},
        {{"--mass", "10", "--seed", "-1"}, "--seed needs"},
        {{"--level", "3", "--mass-scene", "0"}, "from 1 to 2000"},
        {{"--level", "3", "--mass-scene", "2001"}, "from 1 to 2000"},
        {{"--mass", "0"}, "from 1 to 200000"},
        {{"--mass", "200001"}, "from 1 to 200000"},
        {{"--mass", "10", "--threads", "0"}, "--threads needs"},
        {{"--mass", "10", "--screenshot", "x.png", "--screenshot-end"}, "scene battles only"},
        {{"--level", "3", "--auto", "--mass", "10"}, "choose one of"},
        {{"--describe"}, "--describe needs --level"},
        {{"--describe", "--level", "2", "--auto"}, "--describe takes only --level, not --auto"},
        {{"--describe", "--level", "2", "--speed", "2"}, "--describe takes only --level, not --speed"},
        {{"--describe", "--level", "2", "--frame-time", "0.1"}, "not --frame-time"},
        {{"--describe", "--level", "2", "--max-seconds", "3"}, "not --max-seconds"},
        {{"--describe", "--level", "2", "--screenshot-seconds", "3"}, "not --screenshot-seconds"},
        {{"--level", "3", "--auto", "--turbo"}, "unknown option --turbo"},
        {{"--level", "3", "--placement", (dir / "missing.json").string()}, "cannot read the placement file"},
        {{"--level", "3", "--placement", notJson}, "is not JSON"},
        {{"--level", "3", "--placement", notList}, "must hold a JSON list"},
        {{"--level", "3", "--placement", badEntry}, "entry 1: \"troop\" must be a whole number"},
        {{"--level", "3", "--placement", unknownKey}, "unknown key \"facing\""},
        {{"--level", "3", "--placement", (dir / "folder.json").string()}, "not a regular file"},
        {{"--level", "3", "--placement", troop("5")}, "entry 1: \"troop\" 5 is no troop index (0 to 4)"},
        {{"--level", "3", "--placement", troop("-1")}, "entry 1: \"troop\" -1 is no troop index"},
        {{"--level", "3", "--placement", troop("1000000")}, "entry 1: \"troop\" 1000000 is no troop index"},
    };
    for (const Case& c : cases) {
        // Only a label for failure messages; the command line itself is put together and quoted by
        // runBattle.
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const auto r = runBattle(c.args);
        // runBattle reports -1 when the program could not be started or did not exit normally, so
        // a crash cannot pass for a refusal.
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Exactly one line break means the message ends its line and is followed by no usage text
        // or second complaint.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

TEST(BattleRunner, DescribeReportsBudgetTroopsAndGrid) {
    const auto r = runBattle({"--describe", "--level", "40"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each float in its shortest form that reads back the same (not the widened double's noise).
    EXPECT_NE(r.out.find("\"reach\":1.8,"), std::string::npos) << r.out;
    // A float printed as a double shows its rounding: 1.8 becomes 1.7999999523..., caught by the
    // nines, and 2.2 becomes 2.2000000476..., caught by the zeros. Both checks search the raw
    // text, since parsing would hide the difference. They cover the whole report, so an honest
    // value such as 100000 would fail here too.
    EXPECT_EQ(r.out.find("99999"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("00000"), std::string::npos) << r.out;
    const sf::Json j = r.json();
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["level"], 40);
    EXPECT_EQ(j["scene"], "Hills");
    // Levels count from 0 in the arguments and the report but from 1 in the caption, so level 40
    // reads as 41.
    EXPECT_EQ(j["caption"], "Level 41 - Hills");
    EXPECT_GT(j["coins"].get<int>(), 0);
    // Stops the test on a mismatch, because the loop below indexes the report by roster position.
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
    // With ten cells a side around x = 20, and cells 2 wide, the cell centres run from 11 to 29
    // along x and from -9 to 9 along z. The placement test below relies on these numbers.
    EXPECT_EQ(j["grid"]["center"], (sf::Json{20.0, 0.0, 0.0}));
    EXPECT_EQ(j["grid"]["cellsPerSide"], 10);
    EXPECT_EQ(j["grid"]["gridMode"], true);
    int soldiers = 0;
    for (const auto& n : j["enemy"]["byTroop"])
        soldiers += n.get<int>();
    // The counts per troop must add up to the enemy's total, so no soldier is missing from the
    // breakdown or counted twice.
    EXPECT_EQ(soldiers, j["enemy"]["soldiers"].get<int>());
}

// Turkey's eighteenth level is a level like the others: the battle scene plays it, and its caption
// in the battle (the runner's result) and in --describe is the same.
TEST(BattleRunner, LastLevelIsPlayedAndBothCaptionsAgree) {
    const sf::Json described = runBattle({"--describe", "--level", "107"}).json();
    ASSERT_TRUE(described.is_object());
    EXPECT_EQ(described["caption"], "Level 108 - Steppe");
    // One second is enough to read the caption and the deployed armies. The exit status is still 0
    // when the limit ends a battle that nobody has won.
    const auto r = runBattle({"--level", "107", "--auto", "--max-seconds", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json played = r.json();
    EXPECT_EQ(played["caption"], described["caption"]);
    EXPECT_GT(played["playerPlaced"].get<int>(), 0);
    EXPECT_GT(played["enemyDeployed"].get<int>(), 0);
}

TEST(BattleRunner, PlacementFileBuysOnlyWhatAPlayerCanBuy) {
    e2e::TempDir dir;
    // Two swordsmen and a spearman on cell centres of the grid (odd coordinates from 11 to 29
    // along x, -9 to 9 along z). Refused, as a player's tap or pointer could not buy them: one on
    // the enemy's half, one too close to the first, one off every cell centre (in no other
    // soldier's range), two in one cell (neither at its centre, 2.5 apart), and a second one on
    // a cell centre already taken.
    const std::string file = (dir / "placement.json").string();
    // Cell edges lie on even coordinates. So (16, 4) is a corner where four cells meet, while
    // (20.1, 4.1) and (21.9, 5.9) both fall in the cell centred on (21, 5), about 2.55 apart. The
    // last entry repeats the third one's position, so it depends on the list being bought in
    // order.
    std::ofstream(file) << R"([{"troop": 0, "x": 11, "z": 1, "rotation": -90},
                              {"troop": 0, "x": 11, "z": -1, "rotation": -90},
                              {"troop": 1, "x": 13, "z": 1},
                              {"troop": 0, "x": -15, "z": 0},
                              {"troop": 0, "x": 11.5, "z": 1.2},
                              {"troop": 0, "x": 16, "z": 4},
                              {"troop": 0, "x": 20.1, "z": 4.1},
                              {"troop": 0, "x": 21.9, "z": 5.9},
                              {"troop": 1, "x": 13, "z": 1}])";
    const auto r = runBattle({"--level", "0", "--placement", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    // Three placed and six refused account for all nine entries. Refusals are counted in the
    // report and do not make the run fail.
    EXPECT_EQ(j["playerPlaced"], 3);
    EXPECT_EQ(j["refused"], 6);
    // The budget is read from the program and the costs from the roster, so rebalancing either
    // does not break the test. Only the three soldiers bought are charged for.
    const int budget = runBattle({"--describe", "--level", "0"}).json()["coins"].get<int>();
    EXPECT_EQ(j["coinsLeft"].get<int>(),
              budget - 2 * game::troopRoster()[0].cost - game::troopRoster()[1].cost);
    EXPECT_NE(j["winner"], "none");
}

TEST(BattleRunner, WithoutGridModeAPlacementFileBuysOnlyOnThePlayersHalf) {
    // The shipped catalogue places on a grid; a copy of the content with grid mode off takes the
    // free placement path, where a player's pointer buys on the player's half (x > 0) only.
    e2e::TempDir dir;
    // The change is made in a copy inside the temporary folder, so the content used by other tests
    // keeps its grid.
    const auto content = dir / "content";
    std::filesystem::copy(e2e::contentRoot(), content, std::filesystem::copy_options::recursive);
    const auto catalogue = content / "data" / "Level data.json";
    sf::Json levels = sf::Json::parse(e2e::readFile(catalogue));
    // Guards the point of the test: if the catalogue had no grid to begin with, switching it off
    // would prove nothing. A missing key counts as false and fails here as well.
    ASSERT_TRUE(levels.value("grid", false));
    levels["grid"] = false;
    // Opening the file for writing empties it, so the catalogue has to be parsed before this line.
    std::ofstream(catalogue) << levels.dump();
    const std::string file = (dir / "placement.json").string();
    // The two entries differ only in the sign of x, so the side of the field alone decides which
    // one is bought.
    std::ofstream(file) << R"([{"troop": 0, "x": 12.5, "z": 0.7},
                              {"troop": 0, "x": -12.5, "z": 0.7}])";
    // The runner is a child process and inherits this environment, which is how it finds the copy.
    // The final 1 replaces any value already set.
    ASSERT_EQ(::setenv("SF_CONTENT_DIR", content.c_str(), 1), 0);
    const auto r = runBattle({"--level", "0", "--placement", file});
    ::unsetenv("SF_CONTENT_DIR");
    // Checked only after the variable is cleared: a failing ASSERT leaves the test at once and
    // would otherwise leave later tests running on a deleted folder.
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    // Off every cell centre: bought only because the copy's catalogue turned the grid off.
    EXPECT_EQ(j["playerPlaced"], 1) << "off a cell centre is fine without the grid";
    EXPECT_EQ(j["refused"], 1) << "the enemy's half is no place a player can buy";
}

TEST(BattleRunner, EmptyArmyLosesAndTimeLimitStopsWithNoWinner) {
    e2e::TempDir dir;
    const std::string empty = (dir / "none.json").string();
    // An empty list is a valid placement, unlike the object refused above: the battle is played
    // and lost.
    std::ofstream(empty) << "[]";
    const sf::Json lost = runBattle({"--level", "5", "--placement", empty}).json();
    EXPECT_EQ(lost["winner"], "enemy");
    EXPECT_EQ(lost["playerLeft"], 0);
    const sf::Json stopped = runBattle({"--level", "5", "--auto", "--max-seconds", "1"}).json();
    EXPECT_EQ(stopped["winner"], "none");
    // The tolerance is one fixed step of 0.02 s.
    EXPECT_NEAR(stopped["seconds"].get<double>(), 1.0, 0.02);
    EXPECT_GT(stopped["playerLeft"].get<int>(), 0);
    EXPECT_GT(stopped["enemyLeft"].get<int>(), 0);
    // At one frame a second the limit is still game seconds of fixed steps (not 0.16 s of them
    // per 1 s counted).
    const sf::Json slow =
        runBattle({"--level", "5", "--auto", "--max-seconds", "5", "--frame-time", "1"}).json();
    EXPECT_EQ(slow["winner"], "none");
    // A one-second frame advances the battle by at most 0.16 s, which is 8 steps of 0.02 s, so the
    // end may miss the limit by one frame's worth. The next line allows the same in steps: 5 /
    // 0.02 = 250, give or take 8. Counting frame time instead would stop after five frames, at
    // about 40 steps.
    EXPECT_NEAR(slow["seconds"].get<double>(), 5.0, 0.161);
    EXPECT_NEAR(slow["fixedSteps"].get<double>(), 250, 8);
}

/// The parts of a report that must not depend on the run (timings do).
sf::Json outcome(const sf::Json& j) {
    // The frame count is left out on purpose, since it changes with frame time and speed. The
    // replay test compares with this same selection.
    return sf::Json{{"winner", j["winner"]},       {"playerLeft", j["playerLeft"]},
                    {"enemyLeft", j["enemyLeft"]}, {"decidedSeconds", j["decidedSeconds"]},
                    {"digest", j["digest"]},       {"coinsLeft", j["coinsLeft"]}};
}

TEST(BattleRunner, SameInputsGiveTheSameBattle) {
    for (const char* level : {"7", "44"}) {
        SCOPED_TRACE(level);
        const auto a = runBattle({"--level", level, "--auto"});
        const auto b = runBattle({"--level", level, "--auto"});
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(outcome(a.json()), outcome(b.json()));
        // Frames are compared only between these two identical runs; the variants below draw a
        // different number of them for the same battle.
        EXPECT_EQ(a.json()["frames"], b.json()["frames"]);
        // The battle is stepped at a fixed 0.02 s whatever the frame time and speed: the same
        // soldiers survive, where they stood when it was decided.
        for (std::vector<std::string> extra :
             {std::vector<std::string>{"--frame-time", "0.03333333333333333"},
              std::vector<std::string>{"--speed", "2"},
              std::vector<std::string>{"--speed", "0.5", "--frame-time", "0.01"}}) {
            std::vector<std::string> args = {"--level", level, "--auto"};
            args.insert(args.end(), extra.begin(), extra.end());
            const auto c = runBattle(args);
            ASSERT_EQ(c.status, 0) << c.err;
            // Each variant is held against the first plain run. The message reads two elements of
            // extra, so a variant needs at least an option and its value.
            EXPECT_EQ(outcome(c.json()), outcome(a.json())) << extra[0] << " " << extra[1];
        }
    }
}

TEST(BattleRunner, MassBattleReportsTheCostOfAStep) {
    const auto r = runBattle({"--level", "0", "--mass-scene", "60", "--max-seconds", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    // The number given to --mass-scene is the size of each army, not of both together.
    EXPECT_EQ(j["playerPlaced"], 60);
    EXPECT_EQ(j["enemyDeployed"], 60);
    // 3 s at 0.02 s a step is exactly 150, with no tolerance, so the battle has to run for the
    // full limit.
    EXPECT_EQ(j["fixedSteps"], 150);
    EXPECT_GT(j["stepMeanMs"].get<double>(), 0.0);
    EXPECT_GE(j["stepWorstMs"].get<double>(), j["stepMeanMs"].get<double>());
}

} // namespace

TEST(BattleRunner, StatsAddUpAndLeaveTheBattleAsItIs) {
    // Level 40 fields four troop types on the player's side, archers among them.
    const auto plain = runBattle({"--level", "40", "--auto"});
    // Speed is changed along with counting, so the equal digests below show that neither one
    // alters the battle.
    const auto counted = runBattle({"--level", "40", "--auto", "--stats", "--speed", "2"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(counted.status, 0) << counted.err;
    const sf::Json p = plain.json(), c = counted.json();
    // The block appears only when it is asked for.
    EXPECT_FALSE(p.contains("stats"));
    EXPECT_EQ(p["digest"], c["digest"]) << "counting does not change the battle";
    EXPECT_EQ(p["winner"], c["winner"]);
    ASSERT_TRUE(c.contains("stats")) << counted.out;
    const sf::Json& s = c["stats"];
    // Allows one fixed step of 0.02 s and a little rounding.
    EXPECT_NEAR(s["seconds"].get<double>(), c["decidedSeconds"].get<double>(), 0.021);
    const sf::Json& player = s["armies"]["player"];
    const sf::Json& enemy = s["armies"]["enemy"];
    int soldiers = 0, coins = 0, survivors = 0, enemySoldiers = 0, arrowsFired = 0;
    double dealt = 0, enemyTaken = 0;
    for (const sf::Json& t : player["troops"]) {
        soldiers += t["soldiers"].get<int>();
        coins += t["coins"].get<int>();
        survivors += t["survivors"].get<int>();
        dealt += t["damageDealt"].get<double>();
        arrowsFired += t["arrowsFired"].get<int>();
        EXPECT_LE(t["arrowsHit"].get<int>(), t["arrowsFired"].get<int>()) << t.dump();
    }
    for (const sf::Json& t : enemy["troops"]) {
        enemySoldiers += t["soldiers"].get<int>();
        enemyTaken += t["damageTaken"].get<double>();
    }
    // From here the totals per troop are checked against figures the report gives elsewhere, so a
    // soldier left out of the statistics shows up as a difference.
    EXPECT_EQ(soldiers, c["playerPlaced"].get<int>());
    EXPECT_EQ(enemySoldiers, c["enemyDeployed"].get<int>());
    EXPECT_GT(arrowsFired, 0);
    EXPECT_GT(coins, 0);
    // What was spent is the budget less what is left (the troops cost what the roster says).
    const auto described = runBattle({"--describe", "--level", "40"});
    ASSERT_EQ(described.status, 0) << described.err;
    EXPECT_EQ(coins + c["coinsLeft"].get<int>(), described.json()["coins"].get<int>());
    // What one army deals the other must have taken. The margin grows by 0.05 for each troop entry
    // of the player's, so four entries allow 0.2.
    EXPECT_NEAR(dealt, enemyTaken, 0.05 * double(player["troops"].size()));
    // One entry for each soldier fielded by either army, the fallen included, since the sums count
    // everyone placed or deployed.
    EXPECT_EQ(s["soldiers"].size(), std::size_t(soldiers + enemySoldiers));
    ASSERT_TRUE(player.contains("topDamage"));
    double most = 0;
    for (const sf::Json& x : s["soldiers"])
        if (x["army"] == "player")
            most = std::max(most, x["damageDealt"].get<double>());
    // Compares the amount of damage and not which soldier did it, so a tie for first place cannot
    // fail the test.
    EXPECT_DOUBLE_EQ(player["topDamage"]["damageDealt"].get<double>(), most);
    EXPECT_EQ(survivors, c["playerLeft"].get<int>());
}

TEST(BattleRunner, ReplayPlaysTheRecordedBattleAndSaysWhenItDiffers) {
    e2e::TempDir dir;
    const std::string file = (dir / "level7.replay.json").string();
    const auto recorded = runBattle({"--level", "7", "--auto", "--record", file});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // No level or placement is given: both come from the recorded file, and the speed is free to
    // differ from the recording's.
    const auto again = runBattle({"--replay", file, "--speed", "2"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(outcome(again.json()), outcome(recorded.json())) << "the same battle at another speed";
    EXPECT_EQ(again.json()["playerPlaced"], recorded.json()["playerPlaced"]);

    // A recorded result this build does not reach: exit 3, saying why (and, from another
    // version, that the game changed since).
    sf::Json j = sf::Json::parse(e2e::readFile(file));
    // The recording must carry this build's version, so that the first altered file differs in its
    // digest alone.
    ASSERT_EQ(j["version"].get<std::string>(), SF_VERSION);
    // Only the expected result is changed. The file still loads and the battle is played to its
    // end, which is why the status is 3 and not the 2 of a refused file.
    j["digest"] = "0123456789abcdef";
    const std::string tampered = (dir / "tampered.json").string();
    std::ofstream(tampered) << j.dump();
    const auto differs = runBattle({"--replay", tampered});
    EXPECT_EQ(differs.status, 3);
    EXPECT_NE(differs.err.find("did not end as recorded"), std::string::npos) << differs.err;
    // The wrong digest is still in j, so this file fails for the same reason; the older version
    // only adds to the explanation.
    j["version"] = "0.0.1";
    const std::string older = (dir / "older.json").string();
    std::ofstream(older) << j.dump();
    const auto old = runBattle({"--replay", older});
    EXPECT_EQ(old.status, 3);
    EXPECT_NE(old.err.find("recorded by version 0.0.1"), std::string::npos) << old.err;

    // Files that are no replay are refused with exit 2 and a line naming the file.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"{\"replay\": 1}", "\"level\""},
        {"[1, 2]", "not a JSON object"},
        {"{\"replay\": 1, \"level\": 3, \"digest\": \"0123456789abcdef\", \"version\": \"1\", "
         "\"placement\": [{\"troop\": 9, \"x\": 1, \"z\": 1}]}",
         "troop"},
        {"not json", "not a JSON object"}};
    // The cases are a missing level, a list in place of an object, a troop index of 9 where the
    // roster ends at 4, and text that is not JSON, which gets the same message as the list. They
    // can share one file name because runBattle waits for the program to finish before the next
    // text overwrites it.
    for (const auto& [text, says] : bad) {
        SCOPED_TRACE(text);
        const std::string f = (dir / "bad.json").string();
        std::ofstream(f) << text;
        const auto r = runBattle({"--replay", f});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    }
}
