// A player's whole evening on the real content, two machines (two data folders, two game hosts):
// on the first, level 1 is won with soldiers placed as taps on the grid; the end panel's
// Statistics page shows the battle's figures; Watch again plays it to the same end; the army's
// code is exported. On the second machine the code is imported into the same level: the same
// soldiers on the same places and turns, the same coins left, the same battle; a click on one of
// the player's soldiers follows it into the fight, and Space pauses and resumes the battle.
#include "e2e_support.hpp"

#include "battle/ArmyCodePanel.hpp"
#include "battle/BattleRecorder.hpp"
#include "battle/BattleSpeed.hpp"
#include "battle/BattleStatsPage.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/ReplayDirector.hpp"
#include "battle/ReplaySession.hpp"
#include "battle/WatchAgainButton.hpp"
#include "camera/FollowCamera.hpp"
#include "camera/PhoneLayout.hpp"
#include "replay/ReplayFolder.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"

#include <sf/core/input.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/ui/ui.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

namespace {

using game::CharacterPlacement;

constexpr double kDt = 1.0 / 60.0;
constexpr int kFrameLimit = 60 * 240; // four minutes of game time: far beyond level 1's battle

/// One machine: its own data folder, its own host, level 1 (Plains) in placement.
struct Machine {
    e2e::TempDir home;
    std::unique_ptr<game::GameHost> host;
    sf::ScriptedInput script;

    Machine() {
        host = e2e::headlessHost(home, 0);
        if (!host)
            return;
        EXPECT_TRUE(host->loadScene("Plains").isOk()) << host->world().lastLoadError();
        frames(90); // the troop buttons and the enemy formation
    }
    ~Machine() {
        if (host)
            host->world().setInputSource(nullptr);
    }
    sf::World& w() { return host->world(); }
    CharacterPlacement& c() { return *w().findComponent<CharacterPlacement>(); }
    void frames(int n) { host->runFrames(n, kDt); }
    bool toTheEnd() {
        for (int i = 0; i < kFrameLimit && !c().battleOver(); ++i)
            frames(1);
        return c().battleOver();
    }
    sf::Object* ui(const std::string& path) {
        sf::Object* canvas = w().find("Battle UI");
        return canvas ? canvas->findChild(path) : nullptr;
    }
    void key(const char* name) {
        w().setInputSource(&script);
        script.pressKey(name, w().time().frameCount + 1);
        frames(2);
    }
    /// The placed soldiers as they stand: troop, place and turn.
    std::vector<std::string> soldiers() {
        std::vector<std::string> out;
        for (const sf::ObjectRef& r : c().placedUnits)
            if (const sf::Object* o = r.get(); o && !o->destroyRequested()) {
                const sf::Vec3 p = o->transform().position();
                out.push_back(fmt::format("{} ({:.3f}, {:.3f}) {:.1f}", o->name(), p.x, p.z,
                                          o->transform().localEulerAngles().y));
            }
        return out;
    }
};

TEST(PlayersJourney, WinReadWatchShareAndFollow) {
    game::PhoneLayout::mode = game::LayoutMode::Desktop;
    std::string code, digest, winner;
    std::vector<std::string> placed;
    int coinsLeft = -1;
    {
        Machine a;
        ASSERT_NE(a.host, nullptr);
        CharacterPlacement& c = a.c();
        // Five swordsmen in a row across the grid's middle, two of them turned.
        const int budget = c.coins;
        const int middle = c.gridSize * (c.gridSize / 2);
        for (int i = 0; i < 5; ++i) {
            c.selected = 0;
            c.rotation = i % 2 == 0 ? -90 : -45;
            c.placeUnit(c.gridIndexToPosition(middle + 2 * i + 1), true);
        }
        ASSERT_EQ(c.placedUnits.size(), 5u);
        placed = a.soldiers();
        coinsLeft = c.coins;
        auto* codes = a.w().findComponent<game::ArmyCodePanel>();
        ASSERT_NE(codes, nullptr);
        codes->exportArmy(); // no clipboard in a headless run: the code is in the log and kept
        code = codes->lastCode();
        ASSERT_EQ(code.rfind("SF1-", 0), 0u) << code;

        c.startBattle();
        ASSERT_TRUE(a.toTheEnd());
        ASSERT_GT(a.w().countWithTag("Knight"), 0u) << "level 1 is won";
        EXPECT_EQ(a.w().countWithTag("Enemy"), 0u);

        // The statistics page, opened from the end panel.
        sf::Object* open = a.ui("End Panel/Statistics");
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(open->getComponent<sf::ui::Button>()->click());
        auto* page = a.w().findComponent<game::BattleStatsPage>();
        ASSERT_TRUE(page && page->shown());
        const game::BattleStats& stats = a.w().system<game::SoldierSystem>()->stats();
        const sf::Object* p = page->page.get();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->findChild("Your army/Swordsman/Troop")->getComponent<sf::ui::Text>()->text,
                  "Swordsman x5");
        EXPECT_EQ(p->findChild("Length")->getComponent<sf::ui::Text>()->text,
                  "Battle length: " + game::BattleStatsPage::lengthText(stats.battleSeconds()));
        EXPECT_EQ(stats.byTroop(0)[0].coins, budget - coinsLeft) << "the coins spent on swordsmen";
        ASSERT_TRUE(p->findChild("Back")->getComponent<sf::ui::Button>()->click());
        EXPECT_FALSE(page->shown());

        // The battle left its replay in this machine's data folder; Watch again ends the same.
        const auto files = game::replay::ReplayFolder(a.home.path()).list();
        ASSERT_EQ(files.size(), 1u);
        digest = a.w().findComponent<game::BattleRecorder>()->replay().digest;
        winner = a.w().findComponent<game::BattleRecorder>()->replay().winner;
        auto* watch = a.w().findComponent<game::WatchAgainButton>();
        ASSERT_NE(watch, nullptr);
        ASSERT_TRUE(watch->button.get()->getComponent<sf::ui::Button>()->click());
        a.frames(2);
        ASSERT_NE(game::ReplaySession::watching(a.w()), nullptr);
        ASSERT_TRUE(a.toTheEnd());
        a.frames(1);
        const auto* director = a.w().findComponent<game::ReplayDirector>();
        ASSERT_NE(director, nullptr);
        EXPECT_EQ(director->outcome(), game::ReplayOutcome::AsRecorded);
        EXPECT_EQ(director->digest(), digest);
        EXPECT_EQ(director->winner(), winner);
        a.c().menu();
        a.frames(2);
    }

    // The second machine: its own data folder, nothing played there yet.
    Machine b;
    ASSERT_NE(b.host, nullptr);
    EXPECT_TRUE(game::replay::ReplayFolder(b.home.path()).list().empty());
    auto* codes = b.w().findComponent<game::ArmyCodePanel>();
    ASSERT_NE(codes, nullptr);
    ASSERT_TRUE(codes->importText(code, "the pasted text"));
    EXPECT_EQ(codes->lastNotice(), "Army imported: All 5 soldiers of the army were placed.");
    EXPECT_EQ(b.soldiers(), placed);
    EXPECT_EQ(b.c().coins, coinsLeft);
    b.c().startBattle();
    b.frames(30);

    // Space pauses; a click on a soldier follows it while paused; Space resumes at 1x.
    b.key("space");
    EXPECT_EQ(b.w().time().timeScale, 0.0f) << "Space pauses";
    sf::Object& mine = *b.c().placedUnits.at(2).get();
    sf::render::Camera* camera = sf::render::Camera::main(b.w());
    ASSERT_NE(camera, nullptr);
    const sf::Vec3 chest = camera->worldToScreenPoint(mine.transform().position() + sf::Vec3(0, 1.1f, 0));
    b.w().setInputSource(&b.script);
    const std::uint64_t f = b.w().time().frameCount + 1;
    b.script.moveMouse({chest.x, chest.y}, f);
    b.script.clickMouse(0, f);
    b.frames(3);
    auto* follow = b.w().findComponent<game::FollowCamera>();
    ASSERT_NE(follow, nullptr);
    ASSERT_TRUE(follow->following()) << "the click picks the soldier";
    EXPECT_EQ(follow->target.get(), &mine);
    ASSERT_NE(follow->panel.get(), nullptr);
    EXPECT_TRUE(follow->panel.get()->activeInHierarchy()) << "its panel with its lives";
    b.key("space");
    EXPECT_EQ(b.w().time().timeScale, 1.0f) << "Space resumes at the speed chosen before";

    // Into the fight: the view stays on the soldier while it closes with the enemy.
    auto nearestEnemy = [&] {
        float best = 1e9f;
        for (const sf::Object* e : b.w().findAllWithTag("Enemy")) {
            const sf::Vec3 d = e->transform().position() - mine.transform().position();
            best = std::min(best, std::sqrt(d.x * d.x + d.z * d.z));
        }
        return best;
    };
    bool sawFight = false;
    for (int i = 0; i < kFrameLimit && !b.c().battleOver(); ++i) {
        b.frames(1);
        if (follow->state() == game::FollowCamera::State::Following && follow->target.get() == &mine) {
            const sf::Vec3 d = camera->transform().position() - mine.transform().position();
            ASSERT_LT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), follow->maxDistance + 5.0f)
                << "the camera follows the soldier";
            sawFight = sawFight || nearestEnemy() < 2.5f;
        }
    }
    EXPECT_TRUE(b.c().battleOver());
    EXPECT_TRUE(sawFight) << "the followed soldier fought while the view was on it";
    // The same army fights the same battle on the second machine.
    const auto files = game::replay::ReplayFolder(b.home.path()).list();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(b.w().findComponent<game::BattleRecorder>()->replay().digest, digest);
    b.w().setInputSource(nullptr);
    game::PhoneLayout::mode = game::LayoutMode::Auto;
}

/// The statistics page after a won level 1 at a screen size: inside the screen, its parts inside
/// it and apart (the armies side by side on a wide screen, one above the other on an upright phone).
struct Screen {
    int w, h;
    bool phone;
};

class StatisticsPage : public testing::TestWithParam<Screen> {
  protected:
    void TearDown() override { game::PhoneLayout::mode = game::LayoutMode::Auto; }
};

bool overlap(const sf::ui::ScreenRect& a, const sf::ui::ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const sf::ui::ScreenRect& a, const sf::ui::ScreenRect& b) {
    return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.w <= b.x + b.w + 0.5f &&
           a.y + a.h <= b.y + b.h + 0.5f;
}

TEST_P(StatisticsPage, FitsTheScreenWithItsPartsApart) {
    const Screen size = GetParam();
    game::PhoneLayout::mode = size.phone ? game::LayoutMode::Phone : game::LayoutMode::Desktop;
    e2e::TempDir home;
    auto host = e2e::headlessHost(home, 0);
    ASSERT_NE(host, nullptr);
    host->setScreenSize({float(size.w), float(size.h)});
    ASSERT_TRUE(host->loadScene("Plains").isOk()) << host->world().lastLoadError();
    host->runFrames(90, kDt);
    sf::World& w = host->world();
    CharacterPlacement& c = *w.findComponent<CharacterPlacement>();
    ASSERT_EQ(c.mobile, size.phone);
    // An archer among the swordsmen, so that a row carries the arrows' figures too.
    const int middle = c.gridSize * (c.gridSize / 2);
    for (int i = 0; i < 4; ++i) {
        c.selected = i == 3 ? 2 : 0;
        c.placeUnit(c.gridIndexToPosition(middle + 2 * i + 1), true);
    }
    c.startBattle();
    for (int i = 0; i < kFrameLimit && !c.battleOver(); ++i)
        host->runFrames(1, kDt);
    ASSERT_TRUE(c.battleOver());
    const sf::ui::ScreenRect screen{0, 0, float(size.w), float(size.h)};
    // The end panel's own buttons: Statistics and Watch again between the message and the row of
    // Retry / Next / Menu, on the screen and apart; on a phone, a fingertip's target.
    {
        ASSERT_NE(c.endPanel.get(), nullptr);
        sf::Object& end = c.endPanel.get()->object();
        c.endPanel.get()->setTrigger("victory"); // as the promotion's Continue does
        host->runFrames(30, kDt);
        host->ui().layout();
        auto endRect = [&](const std::string& path) {
            const sf::Object* o = path.empty() ? &end : end.findChild(path);
            EXPECT_NE(o, nullptr) << path;
            return o ? o->getComponent<sf::ui::UiRect>()->screenRect() : sf::ui::ScreenRect{};
        };
        ASSERT_NE(end.findChild("Watch Again"), nullptr) << "the battle was recorded";
        const sf::ui::ScreenRect panel = endRect("");
        const sf::ui::ScreenRect stats = endRect("Statistics"), again = endRect("Watch Again");
        EXPECT_FALSE(overlap(stats, again));
        for (const sf::ui::ScreenRect& b : {stats, again}) {
            EXPECT_TRUE(inside(b, screen)) << b.x << ", " << b.y << ", " << b.w << " x " << b.h;
            EXPECT_TRUE(inside(b, panel));
            for (const char* other :
                 {"Victory/Message", "Victory/Title", "Victory/Retry", "Victory/Next", "Victory/Menu"})
                EXPECT_FALSE(overlap(b, endRect(other))) << other;
            if (size.phone) {
                EXPECT_GE(b.h, 48.0f) << b.w << " x " << b.h << " px";
                EXPECT_GE(b.w, 64.0f);
            }
        }
    }
    auto* page = w.findComponent<game::BattleStatsPage>();
    ASSERT_NE(page, nullptr);
    page->show();
    host->runFrames(1, kDt);
    host->ui().layout();
    const sf::Object& p = *page->page.get();
    auto rect = [&](const std::string& path) {
        const sf::Object* o = path.empty() ? &p : p.findChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<sf::ui::UiRect>()->screenRect() : sf::ui::ScreenRect{};
    };
    const sf::ui::ScreenRect whole = rect("");
    EXPECT_TRUE(inside(whole, screen))
        << "the page " << whole.x << ", " << whole.y << ", " << whole.w << " x " << whole.h;
    const std::vector<std::string> parts = {"Title",
                                            "Length",
                                            "Your army",
                                            "Enemy army",
                                            "Most Damage",
                                            "Back",
                                            "Your army/Swordsman",
                                            "Your army/Archer",
                                            "Enemy army/Swordsman"};
    for (const std::string& part : parts)
        EXPECT_TRUE(inside(rect(part), whole)) << part << " leaves the page";
    EXPECT_FALSE(overlap(rect("Your army"), rect("Enemy army")));
    EXPECT_FALSE(overlap(rect("Most Damage"), rect("Back")));
    for (const char* army : {"Your army", "Enemy army"})
        EXPECT_FALSE(overlap(rect(army), rect("Most Damage"))) << army;
    // The bars stay inside their tracks, which keep clear of the damage figures.
    for (const char* row : {"Your army/Swordsman", "Your army/Archer", "Enemy army/Swordsman"}) {
        SCOPED_TRACE(row);
        const std::string r(row);
        EXPECT_TRUE(inside(rect(r + "/Track/Bar"), rect(r + "/Track")));
        EXPECT_TRUE(inside(rect(r + "/Track"), rect(r)));
    }
    const sf::ui::ScreenRect mine = rect("Your army"), theirs = rect("Enemy army");
    if (size.phone)
        EXPECT_GT(std::abs(mine.y - theirs.y), mine.h * 0.5f) << "one above the other";
    else
        EXPECT_GT(theirs.x, mine.x + mine.w - 0.5f) << "side by side";
}

INSTANTIATE_TEST_SUITE_P(Sizes, StatisticsPage,
                         testing::Values(Screen{1280, 720, false}, Screen{800, 600, false},
                                         Screen{480, 800, true}),
                         [](const testing::TestParamInfo<Screen>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h) +
                                    (i.param.phone ? "Phone" : "Desktop");
                         });

} // namespace
