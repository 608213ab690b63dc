// A battle played in the real battle scene the way a player plays it (soldiers bought while the
// enemy formation is still coming in, one of them erased again, the battle started before the
// formation is complete), then watched again through the end panel's Watch again button at other
// speeds, paused on the way: the same end, bit for bit. The replay file it left in the data folder
// plays to the same digest in the battle runner and in the game program; a replay whose digest the
// battle no longer reaches, from another version, says so.
#include "battle/BattleRecorder.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/ReplayDirector.hpp"
#include "battle/ReplaySession.hpp"
#include "battle/WatchAgainButton.hpp"
#include "battle_runner.hpp"
#include "camera/FollowCamera.hpp"
#include "campaign/LevelData.hpp"
#include "host/GameHost.hpp"
#include "replay/ReplayFolder.hpp"
#include "simulation/soldiers/EnemyArmy.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include "support/temp_dir.hpp"

#include <sf/ui/ui.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

namespace fs = std::filesystem;
using sf::test::TempDir;

constexpr int kLevel = 7; // a plain victory (no rank panel) with a formation of some size

struct Game {
    TempDir dir;
    std::unique_ptr<game::GameHost> host;

    Game() {
        game::GameHostOptions o;
        o.dataDir = dir.path();
        host = game::GameHost::create(o);
    }
    sf::World& w() { return host->world(); }
    game::CharacterPlacement& controller() { return *w().findComponent<game::CharacterPlacement>(); }
    void frames(int n, double dt = 1.0 / 60.0) { host->runFrames(n, dt); }
    /// Frames until the controller has ended the battle; false when it does not within `limit` frames.
    bool toTheEnd(double dt, int limit = 40000) {
        for (int i = 0; i < limit; ++i) {
            if (w().findComponent<game::CharacterPlacement>()->battleOver())
                return true;
            frames(1, dt);
        }
        return false;
    }
};

/// Plays level kLevel as a player: buys the auto plan's soldiers one every few frames while the
/// enemy formation is cloned, buys one more and erases it, starts before the formation is complete.
void playAsAPlayer(Game& g) {
    g.host->preferences().setInt("level", kLevel);
    const game::LevelData* catalogue = game::loadLevelData(g.host->assets());
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(g.host->loadScene(catalogue->level(kLevel)->scene).isOk()) << g.w().lastLoadError();
    g.frames(2);
    game::CharacterPlacement& cp = g.controller();
    game::EnemyArmy& army = *g.w().findComponent<game::EnemyArmy>();
    std::vector<int> costs;
    for (const game::Troop& t : cp.troops)
        costs.push_back(t.troopCosts);
    const auto plan = battle::autoPlacement(cp.coins, costs, {}, cp.gridCenter, cp.gridSize);
    ASSERT_GT(plan.size(), 3u);
    std::size_t next = 0;
    bool erased = false;
    while (next < plan.size()) {
        const battle::Placement& p = plan[next++];
        cp.selected = p.troop;
        cp.rotation = p.rotation + int(next % 3) * 45; // turned as a player turns them
        cp.placeUnit(sf::Vec3{p.x, cp.gridIndexToPosition(0).y, p.z}, true);
        if (next == 2 && !erased) {
            // A soldier bought and erased again: it is no part of the battle.
            const sf::Vec3 at = cp.placedUnits.back().get()->transform().position();
            cp.eraseUnit(at, false, true);
            erased = true;
            --next;
        }
        g.frames(3);
    }
    ASSERT_FALSE(army.formationComplete()) << "the test wants a start before the formation is complete";
    cp.startBattle();
    ASSERT_TRUE(cp.battleStarted);
}

TEST(WatchAgain, ThePlayersBattleIsWatchedAgainToTheSameEnd) {
    Game g;
    ASSERT_NE(g.host, nullptr);
    ASSERT_NO_FATAL_FAILURE(playAsAPlayer(g));
    g.w().setTimeScale(2);
    ASSERT_TRUE(g.toTheEnd(1.0 / 60.0));
    const game::BattleRecorder* recorder = g.w().findComponent<game::BattleRecorder>();
    ASSERT_NE(recorder, nullptr);
    const game::replay::Replay played = recorder->replay();
    ASSERT_EQ(played.digest.size(), 16u);
    EXPECT_NE(played.winner, "none");
    EXPECT_GT(played.placement.size(), 3u);

    // The replay file in the data folder holds the same.
    const auto files = game::replay::ReplayFolder(g.dir.path()).list();
    ASSERT_EQ(files.size(), 1u);
    game::replay::Replay onDisk;
    std::string error;
    ASSERT_TRUE(game::replay::readReplayFile(files[0], onDisk, error)) << error;
    EXPECT_EQ(onDisk.digest, played.digest);
    EXPECT_EQ(onDisk.level, kLevel);
    EXPECT_EQ(onDisk.version, game::replay::gameVersion());
    const auto progress = g.host->preferences().entries();

    // Watch again, from the end panel's button, at 1.5x with 1/30 s frames, paused a while.
    auto* watch = g.w().findComponent<game::WatchAgainButton>();
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(watch->button.get()->getComponent<sf::ui::Button>()->click());
    g.frames(2);
    ASSERT_NE(game::ReplaySession::watching(g.w()), nullptr);
    game::CharacterPlacement& cp = g.controller();
    EXPECT_TRUE(cp.battleStarted) << "no placement phase";
    EXPECT_EQ(cp.placedUnits.size(), played.placement.size());
    g.w().setTimeScale(1.5f);
    g.frames(60, 1.0 / 30.0);
    g.w().setTimeScale(0);
    g.frames(30);
    {
        // Following a soldier while paused: the follow panel keeps clear of the replay banner.
        game::FollowCamera* follow = g.w().findComponent<game::FollowCamera>();
        ASSERT_NE(follow, nullptr);
        ASSERT_TRUE(follow->follow(*cp.placedUnits.front().get()));
        g.frames(2);
        g.host->ui().layout();
        const sf::Object* panel = follow->panel.get();
        const sf::Object* banner = g.w().find("Battle UI")->findChild("Replay Banner");
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        ASSERT_TRUE(banner && banner->activeInHierarchy());
        const sf::ui::ScreenRect a = panel->getComponent<sf::ui::UiRect>()->screenRect();
        const sf::ui::ScreenRect b = banner->getComponent<sf::ui::UiRect>()->screenRect();
        EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
            << "panel (" << a.x << ", " << a.y << ", " << a.w << " x " << a.h << ") under the banner (" << b.x
            << ", " << b.y << ", " << b.w << " x " << b.h << ")";
        follow->stop();
    }
    g.w().setTimeScale(1.5f);
    ASSERT_TRUE(g.toTheEnd(1.0 / 30.0));
    g.frames(1);
    const game::ReplayDirector* director = g.w().findComponent<game::ReplayDirector>();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->refused(), 0);
    EXPECT_EQ(director->outcome(), game::ReplayOutcome::AsRecorded)
        << director->digest() << " vs " << played.digest;
    EXPECT_EQ(director->digest(), played.digest);
    EXPECT_EQ(director->winner(), played.winner);
    EXPECT_NE(director->bannerText().find("Ended as recorded"), std::string::npos) << director->bannerText();
    // Watched, not played: no new replay file, the player's progress untouched.
    EXPECT_EQ(game::replay::ReplayFolder(g.dir.path()).list().size(), 1u);
    EXPECT_EQ(g.host->preferences().entries(), progress);

    // Again from the watched battle's own end panel, this time at 1/144 s frames and speed 0.5.
    watch = g.w().findComponent<game::WatchAgainButton>();
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(watch->button.get()->getComponent<sf::ui::Button>()->click());
    g.frames(2);
    g.w().setTimeScale(0.5f);
    ASSERT_TRUE(g.toTheEnd(1.0 / 144.0, 200000));
    g.frames(1);
    EXPECT_EQ(g.w().findComponent<game::ReplayDirector>()->digest(), played.digest);

    // Leaving the watched battle gives the player's store back.
    g.controller().menu();
    g.frames(2);
    EXPECT_EQ(game::ReplaySession::watching(g.w()), nullptr);
    EXPECT_FALSE(g.w().system<game::StoreAccess>()->usingScratch());
    EXPECT_EQ(g.host->preferences().entries(), progress);

    // The battle runner reads the game's file through the same parser and reaches the same digest.
    battle::Options o;
    ASSERT_TRUE(battle::readReplay(files[0].string(), o, error)) << error;
    o.speed = 2;
    const auto result = battle::runBattle(o, error);
    ASSERT_TRUE(result) << error;
    EXPECT_EQ(game::replay::digestText(result->digest), played.digest);
    EXPECT_EQ(result->winner, played.winner);
    EXPECT_EQ(result->refused, 0);
}

TEST(WatchAgain, AReplayThatNoLongerMatchesSaysSo) {
    Game g;
    ASSERT_NE(g.host, nullptr);
    ASSERT_NO_FATAL_FAILURE(playAsAPlayer(g));
    ASSERT_TRUE(g.toTheEnd(1.0 / 30.0));
    game::replay::Replay older = g.w().findComponent<game::BattleRecorder>()->replay();
    // As an older game version would have written it: another version, another end.
    older.version = "0.0.1";
    older.digest = "0123456789abcdef";
    ASSERT_TRUE(game::ReplaySession::watch(g.w(), older).isOk());
    g.frames(2);
    const game::ReplayDirector* director = g.w().findComponent<game::ReplayDirector>();
    ASSERT_NE(director, nullptr);
    EXPECT_NE(director->bannerText().find("recorded by version 0.0.1"), std::string::npos)
        << director->bannerText();
    g.w().setTimeScale(2);
    ASSERT_TRUE(g.toTheEnd(1.0 / 30.0));
    g.frames(1);
    director = g.w().findComponent<game::ReplayDirector>();
    EXPECT_EQ(director->outcome(), game::ReplayOutcome::Differs);
    EXPECT_NE(director->bannerText().find("no longer matches"), std::string::npos) << director->bannerText();
    EXPECT_NE(director->bannerText().find("0.0.1"), std::string::npos);
    // Retry and Next are hidden on the watched battle's end panel, and Menu is centred.
    sf::Object& panel = g.controller().endPanel.get()->object();
    EXPECT_FALSE(panel.findChild("Victory/Next")->activeSelf());
    EXPECT_FALSE(panel.findChild("Defeat/Retry")->activeSelf());
    for (const char* menu : {"Victory/Menu", "Defeat/Menu"})
        EXPECT_EQ(panel.findChild(menu)->getComponent<sf::ui::UiRect>()->anchoredPosition.x, 0.0f)
            << menu << " alone in the middle of its row";
    g.controller().menu();
    g.frames(2);
}

TEST(WatchAgain, TheGameProgramWatchesAReplayFileToItsEnd) {
    Game g;
    ASSERT_NE(g.host, nullptr);
    ASSERT_NO_FATAL_FAILURE(playAsAPlayer(g));
    ASSERT_TRUE(g.toTheEnd(1.0 / 30.0));
    const auto files = game::replay::ReplayFolder(g.dir.path()).list();
    ASSERT_EQ(files.size(), 1u);
    const fs::path file = files[0];
    // The program's headless run: its log says how the watched battle ended.
    const std::string command = "SF_DATA_DIR='" + g.dir.path().string() + "' '" SF_SIXFRONTS_BINARY +
                                "' --headless --frames 5000 --replay '" + file.string() + "' 2>&1";
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << out;
    EXPECT_NE(out.find("Ended as recorded"), std::string::npos) << out;
}

} // namespace
