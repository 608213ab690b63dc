// Big battles through the runner: --mass and --custom on the mass battle simulation, their load
// errors, and the same battle at any number of threads.
#include "runner_support.hpp"

#include <sf/render/image.hpp>

#include <fstream>

namespace {

using e2e::runBattle;

// The three runs share one size and one seed, so the thread count is all that differs between
// them. A digest that depends on how the work is split among threads therefore fails here.
TEST(MassRunner, AMassBattleRunsToItsEndWithTheSameDigestAtOneTwoAndEightThreads) {
    std::string digest;
    for (const char* threads : {"1", "2", "8"}) {
        SCOPED_TRACE(threads);
        const auto r = runBattle({"--mass", "400", "--seed", "5", "--threads", threads});
        ASSERT_EQ(r.status, 0) << r.err;
        const sf::Json j = r.json();
        ASSERT_TRUE(j.is_object()) << r.out;
        EXPECT_EQ(j["simulation"], "mass");
        // The number after --mass counts one side, so 400 puts 800 soldiers on the field.
        EXPECT_EQ(j["playerPlaced"], 400);
        EXPECT_EQ(j["enemyPlaced"], 400);
        EXPECT_EQ(j["refused"], 0);
        EXPECT_TRUE(j["decided"].get<bool>());
        EXPECT_NE(j["winner"], "none");
        EXPECT_GT(j["arrowsFired"].get<int>(), 0);
        // A decided battle must have wiped out at least one side; a winner declared while both
        // armies still stand fails here.
        EXPECT_TRUE(j["playerLeft"] == 0 || j["enemyLeft"] == 0);
        EXPECT_GT(j["bytesPerSoldier"].get<int>(), 0);
        // The first pass, with one thread, supplies the reference, so its own comparison below
        // holds trivially. The passes with 2 and 8 threads are the ones that test something.
        if (digest.empty())
            digest = j["digest"];
        EXPECT_EQ(j["digest"], digest);
    }
}

TEST(MassRunner, AScreenshotOfAMassBattleShowsBothArmies) {
    e2e::TempDir dir;
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "wide");
        const std::string file = (dir / (close ? "close.png" : "wide.png")).string();
        std::vector<std::string> args = {"--mass", "300", "--screenshot", file, "--screenshot-seconds", "1"};
        if (close)
            args.push_back("--screenshot-close");
        const auto r = runBattle(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.json()["screenshot"], file);
        const sf::render::ImageResult img = sf::render::loadImage(file);
        // This must stop the test rather than just record a failure, because the loops below read
        // the image's size and pixels.
        ASSERT_TRUE(img.ok) << img.error;
        int blue = 0, red = 0;
        for (int y = 0; y < img.image.height; ++y)
            for (int x = 0; x < img.image.width; ++x) {
                const sf::Color c = img.image.pixel(x, y);
                // Each comparison adds 0 or 1. The margins ask for a clear lead over the other
                // channels instead of an exact shade, so lighting may vary: (0.2, 0.3, 0.5) counts
                // as blue, while a grey such as (0.5, 0.5, 0.5) counts for neither army.
                blue += c.b > c.r + 0.15f && c.b > c.g + 0.05f;
                red += c.r > c.b + 0.2f && c.r > c.g + 0.15f;
            }
        EXPECT_GT(blue, 500);
        EXPECT_GT(red, 500);
    }
}

// 10,000 a side, wide and close, as a player sees it: each army in its own part of the picture,
// the battlefield's ground and scenery drawn, heads in skin colour (the army colour tints the
// tunics only), the far soldiers on their few triangles in the wide view and near ones posed in
// the close view, no OpenGL error, and draw calls that do not follow the 20,000 soldiers.
TEST(MassRunner, TenThousandASideWideAndCloseShowArmiesGroundAndScenery) {
    e2e::TempDir dir;
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "wide");
        const std::string file = (dir / (close ? "close.png" : "wide.png")).string();
        std::vector<std::string> args = {"--mass", "10000", "--screenshot", file, "--screenshot-seconds",
                                         "2"};
        if (close)
            args.push_back("--screenshot-close");
        const auto r = runBattle(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const sf::Json j = r.json();
        ASSERT_TRUE(j.contains("picture")) << r.out;
        const sf::Json& p = j["picture"];
        EXPECT_EQ(p["glErrors"], 0);
        EXPECT_GT(p["sceneryParts"].get<int>(), 50) << "the battlefield's own meshes";
        // The limit is a fixed number, not a share of the soldiers, so drawing each soldier with a
        // call of its own would exceed it at once.
        EXPECT_LE(p["drawCalls"].get<int>(), 80) << "five troops, two armies, two levels, arrows, scenery";
        const int visible = p["visible"], far = p["far"];
        if (close) {
            // The far soldiers are part of the visible count, so the difference is the number
            // drawn near.
            EXPECT_GT(visible - far, 300) << "near soldiers on the posed mesh";
        } else {
            EXPECT_GT(visible, 15000) << "the whole field in view";
            // Whole-number arithmetic: with 16000 visible, more than 14400 must be far.
            EXPECT_GT(far, visible * 9 / 10) << "far soldiers on their few triangles";
        }

        const sf::render::ImageResult img = sf::render::loadImage(file);
        ASSERT_TRUE(img.ok) << img.error;
        const int w = img.image.width, h = img.image.height;
        // Counts per half of the picture (top, bottom) and per kind of pixel.
        int blue[2] = {0, 0}, red[2] = {0, 0}, grass = 0, skin = 0, sky = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const sf::Color c = img.image.pixel(x, y);
                // Row 0 is the top of the picture. With an odd height the middle row goes to the
                // bottom half: of 5 rows, 0 and 1 are top and 2 to 4 are bottom.
                const int half = y < h / 2 ? 0 : 1;
                // The chain gives a pixel to the first kind that fits, so the order matters:
                // strong reds are taken before skin is tried. The two extra limits on blue keep
                // pale sky out of the army: (0.6, 0.7, 0.8) leads in blue but has too much green.
                // A tone such as (0.8, 0.65, 0.5) is not red enough for the red army and ends up
                // as skin.
                if (c.b > c.r + 0.15f && c.b > c.g + 0.05f && c.b > 0.45f && c.g < 0.6f)
                    ++blue[half];
                else if (c.r > c.b + 0.25f && c.r > c.g + 0.2f)
                    ++red[half];
                else if (c.g > c.r + 0.05f && c.g > c.b + 0.05f)
                    ++grass;
                else if (c.r > 0.55f && c.r > c.g + 0.08f && c.g > c.b + 0.05f && c.r < c.g + 0.35f)
                    ++skin;
                // This stands outside the chain, so bright pixels are counted here whatever kind
                // they were given above. White passes too, which lets the check also catch a blank
                // white picture.
                if (c.b > 0.75f && c.g > 0.65f && c.r > 0.55f)
                    ++sky;
            }
        // The limits below are shares of the picture, so they do not depend on the screenshot's
        // size.
        const int area = w * h;
        EXPECT_GT(grass, area / 20) << "the ground";
        EXPECT_LT(sky, area * 6 / 10) << "not a blank sky";
        if (close) {
            // The front line from the player's side: blue in front (bottom), red beyond (top).
            EXPECT_GT(blue[1], area / 20);
            EXPECT_GT(red[0] + red[1], area / 100);
            EXPECT_GT(skin, area / 200) << "heads and hands keep their skin colour";
        } else {
            // From behind the player's army: blue nearer (the bottom half), red beyond it.
            EXPECT_GT(blue[1], blue[0]);
            EXPECT_GT(red[0], red[1]);
            // Comparing the halves alone would pass with a single blue pixel against none; these
            // two floors of 2% of the picture require armies that can really be seen.
            EXPECT_GT(blue[1], area / 50);
            EXPECT_GT(red[0], area / 50);
        }
    }
}

TEST(MassRunner, CustomBattleFilesAreCheckedWithClearErrors) {
    e2e::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the runner opens the file.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    // The text of a battle file and a fragment that the error output must contain. Only a fragment
    // is compared, so the rest of the message may be reworded freely.
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"{\"player\": ", "is not JSON"},
        {"[1, 2]", "expected an object"},
        {"{\"player\": {\"soldiers\": 10}}", "\"enemy\" is missing"},
        {"{\"battlefield\": \"Moon\", \"player\": {\"soldiers\": 1}, \"enemy\": {\"soldiers\": 1}}",
         "\"battlefield\" must be one of Plains"},
        {"{\"player\": {\"soldiers\": -3}, \"enemy\": {\"soldiers\": 1}}",
         "\"player\": \"soldiers\" must be a whole number"},
        {"{\"player\": {\"soldiers\": 300000}, \"enemy\": {\"soldiers\": 1}}", "from 0 to 200000"},
        {"{\"player\": {\"soldiers\": 5, \"mix\": {\"Wizard\": 1}}, \"enemy\": {\"soldiers\": 1}}",
         "unknown troop \"Wizard\""},
        {"{\"player\": {\"soldiers\": 5}, \"enemy\": {\"blocks\": [{\"troop\": \"Archer\", \"x\": 10, \"z\": "
         "0, "
         "\"columns\": 3, \"rows\": 2}]}}",
         "\"enemy\": \"blocks\" entry 0: the enemy's blocks must lie wholly at x < 0"},
        {"{\"player\": {\"soldiers\": 5}, \"enemy\": {\"blocks\": [{\"troop\": \"Archer\", \"x\": -10, "
         "\"z\": 0}]}}",
         "\"columns\" must be a whole number"},
        {"{\"player\": {\"soldiers\": 0}, \"enemy\": {\"soldiers\": 3}}", "\"player\" has no soldier"},
        {"{\"player\": {\"soldiers\": 1}, \"enemy\": {\"soldiers\": 1}, \"weather\": \"rain\"}",
         "unknown key \"weather\""},
        {"{\"player\": {\"soldiers\": 1, \"size\": 3}, \"enemy\": {\"soldiers\": 1}}",
         "unknown key \"size\""},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a file name of its own, so finding that path in the error output shows
        // that the message names the file actually passed.
        const std::string file = write("case" + std::to_string(k++) + ".json", c.text);
        const auto r = runBattle({"--custom", file});
        EXPECT_EQ(r.status, 2);
        // A refused battle prints nothing on standard output, so a program reading the result
        // there never receives a partial one.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    }
    // Nothing has written this name into the directory, so the read itself fails before there is
    // any content to check.
    const auto missing = runBattle({"--custom", (dir / "none.json").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the custom battle file"), std::string::npos);
}

TEST(MassRunner, ACustomBattleWithBlocksAndAMixPlacesEverySoldier) {
    e2e::TempDir dir;
    const auto file = (dir / "battle.json").string();
    std::ofstream(file) << R"({"battlefield": "Hills", "seed": 3, "spread": false, "maxSeconds": 4,
        "player": {"soldiers": 120, "mix": {"Heavy Knight": 1, "Spearman": 2},
                   "blocks": [{"troop": "Archer", "x": 30, "z": 0, "columns": 10, "rows": 3, "spacing": 1.5}]},
        "enemy": {"soldiers": 200, "mix": {"Rider": 1}}})";
    const auto r = runBattle({"--custom", file, "--threads", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const sf::Json j = r.json();
    EXPECT_EQ(j["battlefield"], "Hills");
    // Blocks come on top of the "soldiers" count: 120 from the mix plus 10 columns by 3 rows of
    // archers gives 150.
    EXPECT_EQ(j["playerPlaced"], 150);
    EXPECT_EQ(j["enemyPlaced"], 200);
    EXPECT_EQ(j["seed"], 3);
    // 200 steps in 4 s is 50 steps a second, so this number has to change along with the step
    // length or "maxSeconds".
    EXPECT_EQ(j["fixedSteps"], 200); // stopped at its 4 s
    // The time limit ends the battle with no side beaten, and the run still counts as a success
    // with status 0.
    EXPECT_EQ(j["winner"], "none");
}

} // namespace
