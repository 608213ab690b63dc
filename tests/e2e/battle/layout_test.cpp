// The battle's placement screen at three window sizes (1280 x 720 and 800 x 600 on a desktop,
// 480 x 800 portrait in the phone layout) on the real content, laid out as the window would lay
// it out: with the grid panel shown, nothing a player needs (Start Battle and its hint, the
// erase, clear and grid buttons, the placement hint, the troop panel) is under it or under
// another part; the caption keeps clear of the coin box and the top bar's buttons; the phone
// layout shows no keyboard hint, gives Export and Import touch-sized buttons and leaves most of
// the field in view. A battle paused the moment it starts still clears the placement buttons.
#include "e2e_support.hpp"

#include "battle/ArmyCodePanel.hpp"
#include "battle/BattleSpeed.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/PauseMenu.hpp"
#include "camera/PhoneLayout.hpp"

#include <sf/core/input.hpp>
#include <sf/ui/ui.hpp>

#include <string>
#include <vector>

namespace {

struct Size {
    int w, h;
    bool phone;
};

class BattleLayout : public testing::TestWithParam<Size> {
  protected:
    void TearDown() override { game::PhoneLayout::mode = game::LayoutMode::Auto; }
};

sf::ui::ScreenRect rectOf(sf::World& w, const std::string& path) {
    sf::Object* o = w.find("Battle UI");
    sf::Object* p = o ? o->findChild(path) : nullptr;
    EXPECT_NE(p, nullptr) << path;
    return p && p->getComponent<sf::ui::UiRect>() ? p->getComponent<sf::ui::UiRect>()->screenRect()
                                                  : sf::ui::ScreenRect{};
}

bool shown(sf::World& w, const std::string& path) {
    sf::Object* o = w.find("Battle UI");
    sf::Object* p = o ? o->findChild(path) : nullptr;
    return p && p->activeInHierarchy();
}

bool overlap(const sf::ui::ScreenRect& a, const sf::ui::ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_P(BattleLayout, NothingAPlayerNeedsIsCovered) {
    const Size size = GetParam();
    game::PhoneLayout::mode = size.phone ? game::LayoutMode::Phone : game::LayoutMode::Desktop;
    e2e::TempDir dir;
    auto host = e2e::headlessHost(dir, 89); // a long caption: "Level 90 - Hedgerows"
    ASSERT_NE(host, nullptr);
    host->setScreenSize({float(size.w), float(size.h)});
    ASSERT_TRUE(host->loadScene("Hedgerows").isOk());
    sf::World& w = host->world();
    auto* c = w.findComponent<game::CharacterPlacement>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->mobile, size.phone);
    host->runFrames(70, 1.0 / 60.0);
    if (!size.phone)
        c->showGrid();
    host->runFrames(30, 1.0 / 60.0); // the panel's 0.3 s slide
    host->ui().layout();

    const sf::ui::ScreenRect grid = rectOf(w, "Grid Panel");
    const sf::ui::ScreenRect screen{0, 0, float(size.w), float(size.h)};
    std::vector<std::string> needed = {
        "Buttons/Start", "Buttons/Start Hint", "Buttons/Clear", "Buttons/Grid",      "Left Panel",
        "Top Bar/Coins", "Top Bar/Speed",      "Top Bar/Pause", "Left Panel/Export", "Left Panel/Import"};
    if (!size.phone) {
        needed.push_back("Buttons/Erase");
        needed.push_back("Placement Hint");
        needed.push_back("Left Panel/Details");
    }
    for (const std::string& n : needed) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(shown(w, n));
        const sf::ui::ScreenRect r = rectOf(w, n);
        EXPECT_FALSE(overlap(r, grid)) << "under the grid panel";
        EXPECT_GE(r.x, -0.5f);
        EXPECT_GE(r.y, -0.5f);
        EXPECT_LE(r.x + r.w, screen.w + 0.5f);
        EXPECT_LE(r.y + r.h, screen.h + 0.5f);
    }
    // The placement hint and the buttons' column, the troop panel and the grid panel.
    if (!size.phone) {
        EXPECT_FALSE(overlap(rectOf(w, "Placement Hint"), rectOf(w, "Buttons")));
        EXPECT_FALSE(overlap(rectOf(w, "Placement Hint"), rectOf(w, "Left Panel/Details")));
    }
    EXPECT_FALSE(overlap(rectOf(w, "Left Panel"), grid));
    // The army code buttons: in the troop panel's header row, clear of the troops and each other,
    // and the notice they show on the screen.
    {
        const sf::ui::ScreenRect exp = rectOf(w, "Left Panel/Export"), imp = rectOf(w, "Left Panel/Import");
        const sf::ui::ScreenRect panel = rectOf(w, "Left Panel"), troops = rectOf(w, "Left Panel/Troops");
        EXPECT_FALSE(overlap(exp, imp));
        for (const sf::ui::ScreenRect& b : {exp, imp}) {
            EXPECT_FALSE(overlap(b, troops));
            EXPECT_GE(b.x, panel.x);
            EXPECT_LE(b.x + b.w, panel.x + panel.w + 0.5f);
            EXPECT_LE(b.y + b.h, panel.y + panel.h + 0.5f);
            EXPECT_GE(b.h, 18.0f) << "big enough to hit";
            if (size.phone) {
                // A fingertip's target, as tall as the phone's own Clear button.
                const sf::ui::ScreenRect clear = rectOf(w, "Buttons/Clear");
                EXPECT_GE(b.h, 0.9f * clear.h) << b.h << " px against Clear's " << clear.h;
                EXPECT_GE(b.w, 64.0f);
            }
        }
        auto* codes = w.findComponent<game::ArmyCodePanel>();
        ASSERT_NE(codes, nullptr);
        codes->exportArmy(); // nothing placed: a notice
        host->ui().layout();
        ASSERT_TRUE(shown(w, "Army Code Notice"));
        const sf::ui::ScreenRect n = rectOf(w, "Army Code Notice");
        EXPECT_GE(n.x, -0.5f);
        EXPECT_LE(n.x + n.w, screen.w + 0.5f);
        for (const char* top : {"Top Bar/Coins", "Top Bar/Pause", "Top Bar/Speed", "Top Bar/Caption Plate"})
            EXPECT_FALSE(overlap(n, rectOf(w, top))) << "the notice under the top bar, not on " << top;
    }
    EXPECT_FALSE(overlap(rectOf(w, "Buttons"), grid));
    // The caption between the coin box and the top bar's buttons.
    for (const char* title : {"Top Bar/Caption", "Top Bar/Caption Plate"}) {
        const sf::ui::ScreenRect caption = rectOf(w, title);
        EXPECT_GT(caption.w, 0.0f) << title;
        for (const char* n : {"Top Bar/Coins", "Top Bar/Pause", "Top Bar/Speed"})
            EXPECT_FALSE(overlap(caption, rectOf(w, n))) << title << " against " << n;
    }

    if (size.phone) {
        EXPECT_FALSE(shown(w, "Placement Hint")) << "no keyboard hint on a phone";
        EXPECT_FALSE(shown(w, "Left Panel/Details"));
        // What covers the field: the troop panel, the grid panel, the buttons, the top bar's parts.
        double covered = 0;
        for (const char* n : {"Left Panel", "Grid Panel", "Buttons", "Buttons/Start Hint", "Top Bar/Coins",
                              "Top Bar/Speed", "Top Bar/Pause"}) {
            const sf::ui::ScreenRect r = rectOf(w, n);
            covered += double(r.w) * double(r.h);
        }
        EXPECT_LT(covered / (double(size.w) * double(size.h)), 0.40);
    }
}

/// How the player pauses, and how many frames after Start Battle.
struct Pause {
    const char* how; // "space", "speed" (the drop-down's Pause), "menu" (the pause panel)
    int afterFrames; // 0: at once; 35: in the middle of the buttons' 0.3 s fade (it starts at 0.5 s)
};

class PausedStart : public testing::TestWithParam<Pause> {};

// The switch to the battle interface is presentation: paused at any moment of it, the placement
// buttons (Start Battle among them) still fade out and the battle panel still slides in, on real
// time, while the battle itself stands still.
TEST_P(PausedStart, ThePlacementButtonsStillGo) {
    const Pause pause = GetParam();
    game::PhoneLayout::mode = game::LayoutMode::Desktop;
    e2e::TempDir dir;
    auto host = e2e::headlessHost(dir, 0);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->loadScene("Plains").isOk());
    sf::World& w = host->world();
    sf::ScriptedInput script;
    w.setInputSource(&script);
    auto* c = w.findComponent<game::CharacterPlacement>();
    ASSERT_NE(c, nullptr);
    host->runFrames(90, 1.0 / 60.0);
    c->placeUnit(c->gridIndexToPosition(c->gridSize * (c->gridSize / 2) + 1), true);
    c->startBattle();
    ASSERT_TRUE(c->battleStarted);
    host->runFrames(pause.afterFrames, 1.0 / 60.0);
    const std::string how = pause.how;
    if (how == "space") {
        script.pressKey("space", w.time().frameCount + 1);
    } else if (how == "speed") {
        c->speedSetting.get()->setValue(int(game::SpeedChoice::Pause));
    } else {
        auto* menu = w.findComponent<game::PauseMenu>();
        ASSERT_NE(menu, nullptr);
        menu->pause();
    }
    host->runFrames(2, 1.0 / 60.0);
    ASSERT_EQ(w.time().timeScale, 0.0f) << how;
    const std::uint64_t steps = w.time().fixedStepCount;
    host->runFrames(60, 1.0 / 60.0); // a second of real time, none of game time
    EXPECT_EQ(w.time().fixedStepCount, steps) << "the battle stands still";
    host->ui().layout();
    sf::Object* start = w.find("Battle UI")->findChild("Buttons/Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getComponent<sf::ui::UiRect>()->effectiveAlpha(), 0.0f)
        << "Start Battle left on the field";
    EXPECT_FALSE(shown(w, "Left Panel"));
    EXPECT_EQ(w.find("Battle UI")->findChild("Game Panel")->getComponent<sf::ui::UiRect>()->effectiveAlpha(),
              1.0f)
        << "the battle panel in";
    w.setInputSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pauses, PausedStart,
                         testing::Values(Pause{"space", 0}, Pause{"space", 35}, Pause{"speed", 0},
                                         Pause{"menu", 0}),
                         [](const testing::TestParamInfo<Pause>& i) {
                             return std::string(i.param.how) + "After" + std::to_string(i.param.afterFrames);
                         });

INSTANTIATE_TEST_SUITE_P(Sizes, BattleLayout,
                         testing::Values(Size{1280, 720, false}, Size{800, 600, false}, Size{480, 800, true}),
                         [](const testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h) +
                                    (i.param.phone ? "Phone" : "Desktop");
                         });

} // namespace
