// The ways out of every screen, headless on the real content and the full game host, driven by
// scripted keys and clicks: Escape (and the on-screen pause button) pauses a battle in placement
// and in the battle, stops game time and restores the chosen speed after; the pause panel's
// Retry, Levels and Main menu leave the battle; on the menu Escape goes back one page, as the
// page's BACK button does, and on the start panel asks before quitting.
#include "front_end_support.hpp"

#include "battle/CharacterPlacement.hpp"
#include "battle/PauseMenu.hpp"
#include "frontend/FrontEndHooks.hpp"

using namespace fetest;

namespace {

constexpr double kDt = 1.0 / 60.0;

class Ways : public ::testing::Test {
  protected:
    TempDir dir;
    std::unique_ptr<game::GameHost> host;
    sf::ScriptedInput keys;

    void SetUp() override {
        freshProcess();
        host = makeHost(dir);
        ASSERT_NE(host, nullptr);
        game::installFrontEndHooks(); // as the menu does at the game's start
    }
    void TearDown() override {
        if (host)
            host->world().setInputSource(nullptr);
        host.reset();
        freshProcess();
    }
    sf::World& w() { return host->world(); }
    void frames(int n) { host->runFrames(n, kDt); }
    /// A key pressed and released within the next frame, then that frame and one more.
    void key(const char* name) {
        w().setInputSource(&keys);
        const std::uint64_t next = w().time().frameCount + 1;
        keys.pressKey(name, next);
        frames(2);
    }
    void escape() { key("escape"); }
    void click(const std::string& path) {
        host->world().setInputSource(nullptr);
        Pointer pointer(*host);
        pointer.click(path);
    }
    bool shown(const std::string& path) {
        sf::Object* o = findAny(w(), path);
        return o && o->activeInHierarchy();
    }
    void battle(int level) {
        host->preferences().setInt("level", level);
        ASSERT_TRUE(host->loadScene("Hills").isOk()) << w().lastLoadError();
        frames(90); // the troop buttons and the enemy formation
    }
    game::PauseMenu& pauseMenu() {
        auto* p = w().findComponent<game::PauseMenu>();
        EXPECT_NE(p, nullptr);
        return *p;
    }
};

TEST_F(Ways, EscapePausesTheBattleAndRestoresTheSpeed) {
    battle(40);
    game::CharacterPlacement& c = *w().findComponent<game::CharacterPlacement>();
    w().setTimeScale(1.5f); // as the speed control sets it
    frames(1);
    for (const bool inBattle : {false, true}) {
        SCOPED_TRACE(inBattle ? "battle" : "placement");
        if (inBattle) {
            c.placeUnit(c.gridIndexToPosition(45), true);
            c.startBattle();
            ASSERT_TRUE(c.battleStarted);
            frames(30);
        }
        escape();
        EXPECT_TRUE(pauseMenu().paused);
        EXPECT_TRUE(shown("Battle UI/Pause Panel"));
        EXPECT_FALSE(shown("Battle UI/Top Bar/Pause"));
        EXPECT_EQ(w().time().timeScale, 0.0f);
        const std::uint64_t steps = w().time().fixedStepCount;
        frames(30);
        EXPECT_EQ(w().time().fixedStepCount, steps) << "the battle stands still";
        escape();
        EXPECT_FALSE(pauseMenu().paused);
        EXPECT_FALSE(shown("Battle UI/Pause Panel"));
        EXPECT_EQ(w().time().timeScale, 1.5f) << "the speed the player had chosen";
        // The on-screen button and Resume do the same.
        click("Battle UI/Top Bar/Pause");
        frames(1); // a time scale takes effect from the next frame
        EXPECT_TRUE(pauseMenu().paused);
        EXPECT_EQ(w().time().timeScale, 0.0f);
        click("Battle UI/Pause Panel/Box/Resume");
        frames(1);
        EXPECT_FALSE(pauseMenu().paused);
        EXPECT_EQ(w().time().timeScale, 1.5f);
    }
}

TEST_F(Ways, PausePanelLeavesTheBattle) {
    struct Case {
        const char* button;
        const char* scene; // loaded after the click
    };
    const Case cases[] = {{"Retry", "Hills"}, {"Levels", "Menu"}, {"Main Menu", "Startup"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        battle(40);
        const std::uint64_t loads = w().sceneLoadCount();
        escape();
        click(std::string("Battle UI/Pause Panel/Box/") + k.button);
        frames(2);
        EXPECT_EQ(w().sceneName(), k.scene);
        EXPECT_GT(w().sceneLoadCount(), loads);
        EXPECT_EQ(w().time().timeScale, 1.0f) << "the pause does not outlive the battle";
    }
    // Levels opened China's level page (level 40), with no country picked in this run.
    battle(40);
    escape();
    click("Battle UI/Pause Panel/Box/Levels");
    frames(3);
    ASSERT_EQ(w().sceneName(), "Menu");
    EXPECT_TRUE(shown("Canvas/Campaign Screen"));
    EXPECT_TRUE(shown("Canvas/Campaign Screen/Level Pages/CHINA(Clone)"));
    EXPECT_EQ(game::Menu::a, 2);
}

// The troop panel's tab stays on the screen and takes clicks in both states: hiding the panel
// slides it off the screen all but its tab, and the tab brings it back.
TEST_F(Ways, TheTroopPanelsTabBringsThePanelBack) {
    battle(0);
    auto& left = component<sf::anim::Animator>(w(), "Battle UI/Left Panel");
    auto& tab = component<sf::ui::Button>(w(), "Battle UI/Left Panel/Hide Button");
    for (const bool hidden : {true, false, true, false}) {
        SCOPED_TRACE(hidden ? "hiding" : "showing");
        click("Battle UI/Left Panel/Hide Button");
        frames(30); // the 0.3 s slide
        EXPECT_EQ(left.getBool("hide panel"), hidden);
        EXPECT_TRUE(tab.isInteractable());
        host->ui().layout();
        const sf::ui::ScreenRect r =
            find(w(), "Battle UI/Left Panel/Hide Button").getComponent<sf::ui::UiRect>()->screenRect();
        EXPECT_GE(r.x, 0.0f) << "on the screen";
        EXPECT_EQ(shown("Battle UI/Left Panel/Hide Button/Show Arrow"), hidden);
        EXPECT_EQ(shown("Battle UI/Left Panel/Hide Button/Arrow"), !hidden);
    }
}

TEST_F(Ways, EscapeOnTheMenuGoesBackOnePageThenAsksBeforeQuitting) {
    ASSERT_TRUE(host->loadScene("Menu").isOk());
    frames(3);
    game::Menu& m = menu(w());
    m.OpenSelectCountry();
    m.OnClickedIndia(nullptr);
    frames(2);
    ASSERT_TRUE(shown("Canvas/Campaign Screen"));
    escape();
    EXPECT_FALSE(shown("Canvas/Campaign Screen"));
    EXPECT_TRUE(shown("Canvas/Country Selection")) << "the level page goes back to the countries";
    escape();
    EXPECT_FALSE(shown("Canvas/Country Selection"));
    EXPECT_TRUE(component<sf::anim::Animator>(w(), "Canvas/Start Panel").getBool("enabled"));
    EXPECT_FALSE(shown("Canvas/Quit Confirm"));
    escape();
    EXPECT_TRUE(shown("Canvas/Quit Confirm")) << "asked, not quit";
    EXPECT_FALSE(w().quitRequested());
    escape();
    EXPECT_FALSE(shown("Canvas/Quit Confirm")) << "Escape again answers no";
    // A keyboard player who asks and then presses Return out of habit stays in the game.
    key("down");
    escape();
    ASSERT_TRUE(shown("Canvas/Quit Confirm"));
    key("return");
    EXPECT_FALSE(w().quitRequested()) << "the focus starts on STAY";
    EXPECT_FALSE(shown("Canvas/Quit Confirm"));
    // The level page's BACK button is the same way back.
    m.OpenSelectCountry();
    m.OnClickedUSA(nullptr);
    frames(2);
    click("Canvas/Campaign Screen/Back");
    EXPECT_TRUE(shown("Canvas/Country Selection"));
    // An information panel closes first.
    m.back();
    m.howToPlayOpen();
    frames(60);
    ASSERT_TRUE(shown("Canvas/How To Play"));
    escape();
    EXPECT_FALSE(shown("Canvas/How To Play"));
    escape();
    click("Canvas/Quit Confirm/Quit");
    EXPECT_TRUE(w().quitRequested());
}

} // namespace
