// The command line: a table of good and bad argument lists through the parser and through the
// whole program (a bad one gives exactly one line naming the fault and exit status 2), and the real
// sixfronts binary's exit statuses.
#include "app/Program.hpp"
#include "app/WindowRun.hpp"
#include "app_support.hpp"

#include <sf/core/assets.hpp>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace apptest {
namespace {

// An argument list with a check of the options it yields. The check is a plain function pointer,
// so the lambdas in the table cannot capture anything.
struct GoodCase {
    std::vector<std::string> args;
    void (*check)(const game::app::Options&);
};

// Runs the parser alone, so nothing is started. Besides single options the table covers the
// defaults, the short form of help and a repeated --scene, where the last one wins.
TEST(AppOptions, GoodCommandLinesSetTheirFields) {
    const GoodCase cases[] = {
        {{},
         [](const game::app::Options& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_TRUE(o.scene.empty()) << "no --scene: the start-up scene (position 0)";
             // 180 frames are 3 s of game time at 60 frames per second.
             EXPECT_EQ(o.frames, 180);
             // Tells the default from a typed number; `frames` alone could not, since a player may
             // type 180 as well.
             EXPECT_FALSE(o.framesGiven);
             EXPECT_EQ(o.width, 1280);
             EXPECT_EQ(o.height, 720);
             EXPECT_FALSE(o.phone);
             EXPECT_EQ(o.threads, 0) << "every core";
         }},
        {{"--headless", "--threads", "3"}, [](const game::app::Options& o) { EXPECT_EQ(o.threads, 3); }},
        {{"--headless", "--frames", "0"},
         [](const game::app::Options& o) {
             EXPECT_TRUE(o.headless);
             // Zero is a valid count and must still be marked as given, so a test for a non-zero
             // number could not replace framesGiven.
             EXPECT_EQ(o.frames, 0);
             EXPECT_TRUE(o.framesGiven);
         }},
        {{"--scene", "End screen", "--phone"},
         [](const game::app::Options& o) {
             // The name contains a space and arrives as one argument; the parser must not split
             // it.
             EXPECT_EQ(o.scene, "End screen");
             EXPECT_TRUE(o.phone);
         }},
        {{"--screenshot", "a.png", "--frames", "30", "--width", "16", "--height", "16384", "--fullscreen"},
         [](const game::app::Options& o) {
             EXPECT_EQ(o.screenshot, "a.png");
             EXPECT_EQ(o.frames, 30);
             // 16 and 16384 are the two ends of the accepted size range. The bad table has 8 and
             // 16385 as values outside it.
             EXPECT_EQ(o.width, 16);
             EXPECT_EQ(o.height, 16384);
             EXPECT_TRUE(o.fullscreen);
         }},
        {{"--scene", "UiDemo", "--scene", "Plains"},
         [](const game::app::Options& o) { EXPECT_EQ(o.scene, "Plains"); }},
        {{"--help"}, [](const game::app::Options& o) { EXPECT_TRUE(o.help); }},
        {{"-h"}, [](const game::app::Options& o) { EXPECT_TRUE(o.help); }},
        {{"--version"}, [](const game::app::Options& o) { EXPECT_TRUE(o.version); }},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        CommandLine cl(c.args);
        // New options for every row, so a field set by one command line cannot satisfy the check
        // of the next.
        game::app::Options o;
        std::string error;
        // Stops the test on failure, because the check would otherwise look at options from a
        // rejected command line.
        ASSERT_TRUE(game::app::parseOptions(cl.argc(), cl.argv(), o, error)) << error;
        EXPECT_EQ(error, "");
        c.check(o);
    }
}

// An argument list that has to be refused, with the complete message and not a fragment of it.
struct BadCase {
    std::vector<std::string> args;
    const char* message; // the whole fault, as the player reads it after "sixfronts: "
};

// The number rows cover a missing value, an empty one, trailing letters, a negative one and one
// too large for a 32-bit int, which must be refused and not wrapped round. The last replay rows
// name a directory and a device: both exist, but neither is a regular file. These paths assume a
// POSIX system.
const BadCase kBadCases[] = {
    {{"--fly"}, "unknown option --fly"},
    {{"--threads", "0"}, "--threads needs a whole number of threads from 1 to 1024, got 0"},
    {{"--threads"}, "--threads needs a number of threads"},
    {{"--headless", "extra"}, "unknown option extra"},
    {{"--scene"}, "--scene needs a scene name"},
    {{"--scene", ""}, "--scene needs a scene name, got an empty one"},
    {{"--frames"}, "--frames needs a number of frames"},
    {{"--frames", "-3"}, "--frames needs a whole number >= 0, got -3"},
    {{"--frames", "12x"}, "--frames needs a whole number >= 0, got 12x"},
    {{"--frames", ""}, "--frames needs a whole number >= 0, got "},
    {{"--frames", "99999999999"}, "--frames needs a whole number >= 0, got 99999999999"},
    {{"--screenshot"}, "--screenshot needs a file name"},
    {{"--width", "wide"}, "--width needs a whole number of pixels from 16 to 16384, got wide"},
    {{"--height", "8"}, "--height needs a whole number of pixels from 16 to 16384, got 8"},
    {{"--width", "16385"}, "--width needs a whole number of pixels from 16 to 16384, got 16385"},
    {{"--headless", "--screenshot", "a.png"},
     "--screenshot draws in a window; it cannot be combined with --headless"},
    {{"--replay"}, "--replay needs a replay file"},
    {{"--replay", "/nonexistent/replay.json"},
     "cannot read the replay file /nonexistent/replay.json: No such file or directory"},
    {{"--replay", "/"}, "cannot read the replay file /: not a regular file"},
    {{"--replay", "/dev/null"}, "cannot read the replay file /dev/null: not a regular file"},
};

// Takes each row first through the parser, which returns the bare message, then through the whole
// program, which adds the prefix and the hint about --help.
TEST(AppOptions, BadCommandLinesGiveOneLineAndStatus2) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        CommandLine cl(c.args);
        game::app::Options o;
        std::string error;
        EXPECT_FALSE(game::app::parseOptions(cl.argc(), cl.argv(), o, error));
        // The replay rows expect their message here too, so the parser itself has to look at the
        // file and not leave that to the run.
        EXPECT_EQ(error, c.message);

        std::ostringstream out, err;
        EXPECT_EQ(game::app::run(cl.argc(), cl.argv(), out, err), game::app::kUsageError);
        EXPECT_EQ(out.str(), "") << "nothing runs";
        // Compares the complete stream, so a second line or a stray log message fails the test.
        EXPECT_EQ(err.str(),
                  std::string("sixfronts: ") + c.message + " (sixfronts --help lists the options)\n");
    }
}

TEST(AppOptions, HelpListsEveryOptionAndRunsNothing) {
    CommandLine cl({"--help"});
    std::ostringstream out, err;
    EXPECT_EQ(game::app::run(cl.argc(), cl.argv(), out, err), 0);
    EXPECT_EQ(err.str(), "");
    // The names are looked up as substrings, which leaves order and wording of the help text free.
    // An option added to the program is covered once its name is added to this list.
    for (const char* option : {"--headless", "--scene", "--frames", "--screenshot", "--width", "--height",
                               "--fullscreen", "--phone", "--replay", "--version"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option << " missing from\n" << out.str();
}

// Pointer positions reach the host in drawable pixels, so that on a high-density screen the
// pointer, the widgets and the picture stay in step; wheel steps are not pixels.
TEST(AppInput, WindowEventsAreScaledToDrawablePixels) {
    using sf::platform::EventType;
    using sf::platform::WindowEvent;
    struct Case {
        EventType type;
        sf::Vec2 position, delta;
        sf::Vec2 wantPosition, wantDelta;
    };
    // The expected values are for a scale of 2: position (10, 20) becomes (20, 40) and a move of
    // (1, -2) becomes (2, -4). The wheel row scales its position but keeps its step of 1, and the
    // Resized row passes through unchanged.
    const Case cases[] = {
        {EventType::MouseMove, {10, 20}, {1, -2}, {20, 40}, {2, -4}},
        {EventType::MouseDown, {10, 20}, {0, 0}, {20, 40}, {0, 0}},
        {EventType::MouseUp, {5, 5}, {0, 0}, {10, 10}, {0, 0}},
        {EventType::TouchDown, {3, 4}, {0, 0}, {6, 8}, {0, 0}},
        {EventType::TouchMove, {3, 4}, {1, 1}, {6, 8}, {2, 2}},
        {EventType::TouchUp, {3, 4}, {0, 0}, {6, 8}, {0, 0}},
        {EventType::MouseWheel, {10, 20}, {0, 1}, {20, 40}, {0, 1}},
        {EventType::Resized, {800, 600}, {0, 0}, {800, 600}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        std::vector<WindowEvent> events(1);
        events[0].type = c.type;
        events[0].position = c.position;
        events[0].delta = c.delta;
        game::app::toDrawablePixels(events, {2, 2});
        EXPECT_EQ(events[0].position, c.wantPosition);
        EXPECT_EQ(events[0].delta, c.wantDelta);
        // The call changes the events in place, so the inputs are put back first; otherwise the
        // second pass would start from the doubled values.
        events[0].position = c.position;
        events[0].delta = c.delta;
        game::app::toDrawablePixels(events, {1, 1});
        EXPECT_EQ(events[0].position, c.position) << "no change on an ordinary screen";
    }
}

using AppBinary = DataDirFixture;

// Starts the built binary through the shell, which covers what calls inside the test process
// cannot: the real exit status, the real output streams and the environment. Status 2 stands for a
// faulty command line, 1 for a scene that cannot be played and 0 for success.
TEST_F(AppBinary, ExitStatusesOfTheRealProgram) {
    // The two output fields are fragments to be found in the streams, not complete texts.
    struct Case {
        const char* env; // put before the program
        const char* args;
        int status;
        const char* inStdout;
        const char* inStderr;
    };
    // Removes the variables that would lead the program to a display, so these rows behave alike
    // on a desktop and on a machine without a screen.
    const char* noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    // In the 12-frame row, 12 / 60 gives 0.20 s, and 0.20 s at 50 steps per second gives 10 fixed
    // steps. In the first --frames row, -1 has to be read as the option's value despite its dash.
    const Case cases[] = {
        {"", "--fly", 2, "", "sixfronts: unknown option --fly (sixfronts --help lists the options)\n"},
        {"", "--frames -1 --headless", 2, "", "--frames needs a whole number >= 0, got -1"},
        {"", "--headless --scene 'No Such Scene'", 1, "", "No Such Scene"},
        // The demo scene's file is in content/, its behaviours only in sixfronts-uidemo.
        {"", "--headless --scene UiDemo", 1, "",
         "sixfronts: scene 'UiDemo' is not one of this game's scenes (content/scenes.json); the "
         "user-interface demo 'UiDemo' plays in sixfronts-uidemo\n"},
        {"", "--headless --frames 12", 0, ", 12 frames, 0.20 s game time, 10 fixed steps", ""},
        // A live game with no display falls back to the headless run and says why.
        {noDisplay, "--frames 6", 0, "sixfronts --headless: scene ", "no display"},
        // --help and --version answer without a display and without running anything.
        {noDisplay, "--version", 0, "sixfronts " SF_VERSION "\n", ""},
        {noDisplay, "--help", 0, "usage: sixfronts", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out, err;
        // The log level works after either form of prefix: without one the shell takes the
        // assignment, otherwise env does. Logging is off so that the line counts below see the
        // program's own messages and no log lines.
        const int status =
            runCommand(std::string(c.env) + " SF_LOG_LEVEL=off '" + SF_SIXFRONTS_BINARY + "' " + c.args,
                       dataDir, out, err);
        EXPECT_EQ(status, c.status) << out << err;
        EXPECT_NE(out.find(c.inStdout), std::string::npos) << out;
        EXPECT_NE(err.find(c.inStderr), std::string::npos) << err;
        // Help is the one successful answer that spans several lines, so it gets a lower bound;
        // --version and finished runs must print exactly one.
        if (std::string(c.args) == "--help") {
            EXPECT_GT(lineCount(out), 5);
        } else if (c.status == 0) {
            EXPECT_EQ(lineCount(out), 1) << "one line of what happened:\n" << out;
        } else {
            // A failed start keeps stdout empty and explains itself in a single line on stderr.
            EXPECT_EQ(out, "");
            EXPECT_EQ(lineCount(err), 1) << "one line saying what is wrong:\n" << err;
        }
    }
}

// Every scene of the list plays in the shipped program (none names a class only another program
// links), and the demo scene plays in the program made for it.
TEST_F(AppBinary, EveryListedScenePlaysInTheShippedProgramAndTheDemoInItsOwn) {
    std::vector<std::string> scenes;
    {
        sf::AssetRegistry assets;
        scenes = assets.sceneList();
    }
    // An empty list would leave just the demo to run, and the test would pass without having
    // played a listed scene.
    ASSERT_FALSE(scenes.empty());
    // Pairs of program and scene let one loop serve both binaries.
    std::vector<std::pair<std::string, std::string>> runs; // program, scene
    for (const std::string& scene : scenes)
        runs.emplace_back(SF_SIXFRONTS_BINARY, scene);
    runs.emplace_back(SF_UIDEMO_BINARY, "UiDemo");
    // Each pair gets a process of its own, so a scene cannot lean on state left by the one before.
    // Two frames suffice to build the scene and update it.
    for (const auto& [program, scene] : runs) {
        SCOPED_TRACE(program + " --scene " + scene);
        std::string out, err;
        // The level is error here, not off: logged errors have to reach stderr for the last check
        // to mean anything. Scene names are quoted because some contain spaces, such as End
        // screen.
        const int status =
            runCommand("SF_LOG_LEVEL=error '" + program + "' --headless --frames 2 --scene '" + scene + "'",
                       dataDir, out, err);
        EXPECT_EQ(status, 0) << out << err;
        // The report has to name the requested scene, which rules out that another one was played
        // in its place.
        EXPECT_NE(out.find("scene " + scene + ", 2 frames"), std::string::npos) << out;
        EXPECT_EQ(err, "") << "no error logged";
    }
}

} // namespace
} // namespace apptest
