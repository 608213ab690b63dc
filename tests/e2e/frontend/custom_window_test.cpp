// The shipped program in a real window (the X display the tests run under, Xvfb in CI), driven
// with xdotool like a player: the main menu's CUSTOM BATTLE, 100 soldiers a side, START BATTLE,
// the speed drop-down at 2x, and the battle played to its end panel. Pointer positions are the
// controls' places in a 1280 x 720 window (the menu's 1920 x 1080 layout scaled by 2/3).
#include <gtest/gtest.h>
#include <support/temp_dir.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string readAll(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string output(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

bool waitFor(const std::string& file, const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (readAll(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

TEST(CustomBattleWindow, FromTheMenuToTheEndPanelOfAHundredAgainstAHundred) {
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs an X display and xdotool";
    sf::test::TempDir dir("sf-custom-window");
    const std::string log = (dir.path() / "game.log").string();
    const std::string pidFile = (dir.path() / "pid").string();
    // A fresh data folder: the settings reset logs once the menu has started.
    // At the debug level the screen logs every change of its setup: the test waits for each.
    const std::string launch = "SF_DATA_DIR='" + dir.path().string() +
                               "' SF_LOG_LEVEL=debug SDL_AUDIODRIVER=dummy '" SF_GAME
                               "' --width 1280 --height 720 >'" +
                               log + "' 2>&1 & echo $! >'" + pidFile + "'";
    ASSERT_EQ(std::system(launch.c_str()), 0);
    const std::string pid = output("cat '" + pidFile + "'");
    struct Stop {
        std::string pid;
        ~Stop() { std::system(("kill " + pid + " 2>/dev/null").c_str()); }
    } stop{pid};
    ASSERT_TRUE(waitFor(log, "Settings:", 60)) << readAll(log);
    const std::string window =
        output("xdotool search --sync --onlyvisible --pid " + pid + " 2>/dev/null | head -1");
    ASSERT_FALSE(window.empty()) << "no window of the game";
    auto click = [&](int x, int y) {
        const std::string cmd = "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                                std::to_string(y) + " click 1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    };
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the start panel's intro
    click(640, 300);                                      // CUSTOM BATTLE
    ASSERT_TRUE(waitFor(log, "Custom battle screen: 1,000 against 1,000", 30)) << readAll(log);
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the screen's slide-in
    // A drop-down's list opens on one click and takes the pick on the next; on a loaded machine a
    // frame can take long, so each pick is tried again until the screen has it.
    auto pick = [&](int x, int y, int itemY, const std::string& says) {
        for (int attempt = 0; attempt < 4 && readAll(log).find(says) == std::string::npos; ++attempt) {
            click(x, y);
            click(x - 50, itemY);
            waitFor(log, says, 5);
        }
        ASSERT_NE(readAll(log).find(says), std::string::npos) << readAll(log);
    };
    pick(450, 260, 298, "Custom battle screen: 100 against 1,000"); // your army: 100
    pick(945, 260, 298, "Custom battle screen: 100 against 100");   // the enemy: 100
    click(956, 613);                                                // START BATTLE
    ASSERT_TRUE(waitFor(log, "Custom battle on Plains: 100 against 100 soldiers", 60)) << readAll(log);
    click(1190, 33);  // the speed drop-down
    click(1150, 262); // 2x
    ASSERT_TRUE(waitFor(log, "winner", 240)) << readAll(log);
    const std::string all = readAll(log);
    EXPECT_NE(all.find("Custom battle: 100 against 100 on Plains"), std::string::npos) << all;
    // The picture of the end panel, for a look (the test's folder goes; the build folder keeps it).
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::system(
        ("import -window " + window + " '" SF_TEST_OUTPUT_DIR "/custom-end-panel.png' 2>/dev/null").c_str());
}

} // namespace
