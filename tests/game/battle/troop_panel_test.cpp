// The troop panel: buttons added one by one, the selection outline, statistics, the tabs, and
// the left panel on desktops and phones.
#include "battle_test_support.hpp"

#include "simulation/soldiers/Unit.hpp"

namespace {

using battletest::BattleWorld;
using namespace game;

// Checks the troop panel by calling the controller or clicking its buttons, then reading the
// result from the scene's objects by path. The controller's troop list ties the two together: each
// troop holds a handle to its button, which is empty until the button sequence has added it. Tests
// that start with load() watch that sequence run, while those that start with loadReady() find the
// buttons in place. Selection, erase mode and the visible tab are controller state, and the
// outlines, colours and animator flags must follow them.
std::size_t buttonCount(BattleWorld& w) {
    return w.object("Canvas/Left Panel/Character Panel").childCount();
}

// False both for a button without its outline and for a troop that has no button yet, so a test
// that cares about the difference checks the button count as well.
bool outlined(BattleWorld& w, int troop) {
    sf::Object* b = w.controller->troops[static_cast<std::size_t>(troop)].button.get();
    return b && b->getComponent<sf::ui::Outline>()->enabled();
}

// Four troops over buttonEffectTime 1: buttons at 0, 0.25, 0.5 and 0.75 s of game time, the
// preview at 1 s.
TEST(BattleTroopPanel, ButtonsAppearOneByOneThenThePreview) {
    // Times are taken relative to the first frame, so the first button counts as 0. One second
    // shared by four troops gives 0.25 s a step: troop 2 comes at 2 x 0.25 = 0.5.
    BattleWorld w;
    w.load();
    std::vector<double> buttonTimes;
    double previewTime = -1;
    double start = -1; // game time of the first frame
    for (int f = 0; f < 24; ++f) {
        w.frame();
        if (start < 0)
            start = w.world().time().time;
        const double t = w.world().time().time - start;
        // A loop and not a single check: two buttons added in one frame are both recorded with the
        // same time, and the comparison below then fails.
        while (buttonTimes.size() < buttonCount(w))
            buttonTimes.push_back(t);
        if (previewTime < 0 && w.controller->currentDemoCharacter)
            previewTime = t;
    }
    EXPECT_EQ(buttonTimes, (std::vector<double>{0.0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(previewTime, 1.0);
}

TEST(BattleTroopPanel, ButtonsCarryTheirTroop) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    const char* prices[] = {"10", "14", "40", "150"};
    const char* pictures[] = {"troops/Swordsman", "troops/Spearman", "troops/Heavy Knight", "troops/Rider"};
    sf::Object& panel = w.object("Canvas/Left Panel/Character Panel");
    ASSERT_EQ(panel.childCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "troop " << i);
        sf::Object* b = panel.child(static_cast<std::size_t>(i));
        // The handle in the troop list must be the very object in the panel, as the outline is
        // looked up through that handle.
        EXPECT_EQ(c.troops[static_cast<std::size_t>(i)].button.get(), b);
        EXPECT_EQ(b->name(), std::to_string(i));
        EXPECT_EQ(b->getComponent<sf::ui::Image>()->picture.name, pictures[i]);
        EXPECT_EQ(b->findChild("Price")->getComponent<sf::ui::Text>()->text, prices[i]);
        EXPECT_EQ(b->getComponent<sf::ui::Outline>()->effectColor, w.catalogue->buttonHighlight);
        // Troop 0 is selected from the start, so its outline alone is on.
        EXPECT_EQ(outlined(w, i), i == 0);
    }
}

TEST(BattleTroopPanel, SelectionMovesTheOutlineAndShowsTheTroop) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    // A click on troop 2's button reaches selectTroop through its CharacterSelector.
    ASSERT_TRUE(c.troops[2].button->getComponent<sf::ui::Button>()->click());
    EXPECT_EQ(c.selected, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(outlined(w, i), i == 2) << "troop " << i;
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Name").text, "Heavy Knight");
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Damage").text, "30");
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Health").text, "520");
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Range").text, "2");
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Speed").text, "2.2");
    ASSERT_TRUE(c.currentDemoCharacter);
    // The preview is rebuilt for the new troop: its lives match the 520 shown in the statistics.
    EXPECT_EQ(c.currentDemoCharacter->getComponent<Unit>()->lives, 520.0f);
    // A bad index changes nothing.
    c.selectTroop(7);
    EXPECT_EQ(c.selected, 2);
}

// Selecting while the buttons are still being added skips the troops that have no button yet.
TEST(BattleTroopPanel, SelectionDuringTheButtonSequence) {
    BattleWorld w;
    w.load();
    w.frame(); // troop 0's button only
    ASSERT_EQ(buttonCount(w), 1u);
    CharacterPlacement& c = *w.controller;
    // Troop 3 has no button yet. The selection is stored all the same, and troop 0 loses its
    // outline at once.
    c.selectTroop(3);
    EXPECT_EQ(c.selected, 3);
    EXPECT_FALSE(outlined(w, 0));
    w.frames(20);
    ASSERT_EQ(buttonCount(w), 4u);
    // Buttons that arrive after the selection must come up without an outline, troop 0 must not
    // regain its own.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(outlined(w, i)) << "troop " << i;
    c.selectTroop(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(outlined(w, i), i == 1) << "troop " << i;
}

TEST(BattleTroopPanel, SelectingInEraseModeLeavesIt) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    c.erasingMode();
    ASSERT_TRUE(c.erasing);
    c.selectTroop(1);
    EXPECT_FALSE(c.erasing);
    // Back to the button's own "not erasing" colour (its first-frame one), not plain white.
    EXPECT_EQ(w.part<sf::ui::Image>("Canvas/Left Panel/Erase Button").color, c.eraseStartColor);
    // Keeps the check above meaningful: with equal colours it would pass even if the erase colour
    // had stayed on.
    EXPECT_NE(c.eraseStartColor, w.catalogue->eraseButtonColor);
    ASSERT_TRUE(c.currentDemoCharacter);
    EXPECT_EQ(c.currentDemoCharacter->name(), "demo");
    EXPECT_EQ(c.currentDemoCharacter->getComponent<Unit>()->lives, 120.0f);
}

TEST(BattleTroopPanel, Tabs) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    auto& statsTab = w.part<sf::ui::Image>("Canvas/Left Panel/Stats Tab");
    auto& mapTab = w.part<sf::ui::Image>("Canvas/Left Panel/Map Tab");
    auto& statsLabel = w.part<sf::ui::Text>("Canvas/Left Panel/Stats Tab/Label");
    auto& mapLabel = w.part<sf::ui::Text>("Canvas/Left Panel/Map Tab/Label");
    sf::Object& statsPanel = w.object("Canvas/Left Panel/Stats Panel");
    sf::Object& mapPanel = w.object("Canvas/Left Panel/Map Panel");
    const sf::Color white{1, 1, 1, 1};
    const sf::Color accent = w.catalogue->selectedPanelColor;
    // Black is neither of the two colours that switching assigns, so a tab that was left alone can
    // be told from one that was repainted.
    statsTab.color = mapTab.color = statsLabel.color = mapLabel.color = sf::Color{0, 0, 0, 1}; // authored

    c.switchToStats(); // current already: nothing changes
    EXPECT_TRUE(c.characterStats);
    EXPECT_EQ(statsTab.color, (sf::Color{0, 0, 0, 1}));

    // Index 0 opens the map and 1 the statistics. The open tab gets a white picture and an accent
    // label, the other tab the reverse.
    c.switchPanelContent(0); // the map tab
    EXPECT_FALSE(c.characterStats);
    EXPECT_FALSE(statsPanel.activeSelf());
    EXPECT_TRUE(mapPanel.activeSelf());
    EXPECT_EQ(statsTab.color, accent);
    EXPECT_EQ(mapTab.color, white);
    EXPECT_EQ(statsLabel.color, white);
    EXPECT_EQ(mapLabel.color, accent);

    c.switchToMap(); // current already
    EXPECT_FALSE(c.characterStats);
    EXPECT_TRUE(mapPanel.activeSelf());

    // Going back must mirror all four colours and both panels, so nothing from the map tab is left
    // over.
    c.switchPanelContent(1);
    EXPECT_TRUE(c.characterStats);
    EXPECT_TRUE(statsPanel.activeSelf());
    EXPECT_FALSE(mapPanel.activeSelf());
    EXPECT_EQ(statsTab.color, white);
    EXPECT_EQ(mapTab.color, accent);
    EXPECT_EQ(statsLabel.color, accent);
    EXPECT_EQ(mapLabel.color, white);
}

TEST(BattleTroopPanel, LeftPanelOnADesktop) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    // The same call hides and shows the panel, so the order of the two calls in this test matters.
    c.showHideLeftPanel();
    EXPECT_TRUE(w.animBool("Canvas/Left Panel", "hide panel"));
    w.frame(); // the pointer input removes the preview while the panel is hidden
    EXPECT_FALSE(c.currentDemoCharacter);
    EXPECT_FALSE(w.animBool("Canvas/Grid Panel", "show"));
    c.showHideLeftPanel();
    EXPECT_FALSE(w.animBool("Canvas/Left Panel", "hide panel"));
    // No frame runs between the call and this check: showing the panel brings the preview back by
    // itself.
    ASSERT_TRUE(c.currentDemoCharacter);
    EXPECT_EQ(c.currentDemoCharacter->name(), "demo");
}

TEST(BattleTroopPanel, LeftPanelOnAPhoneCarriesTheGridPanelAndNoPreview) {
    BattleWorld w;
    w.loadReady(0, false, "Battle Phone");
    CharacterPlacement& c = *w.controller;
    EXPECT_EQ(buttonCount(w), 4u);
    EXPECT_FALSE(c.currentDemoCharacter);
    c.showHideLeftPanel();
    EXPECT_TRUE(w.animBool("Canvas/Left Panel", "hide panel"));
    // On a phone the grid panel's flag is the opposite of the left panel's hidden flag after each
    // call; on a desktop it stays false while the left panel is hidden.
    EXPECT_FALSE(w.animBool("Canvas/Grid Panel", "show"));
    c.showHideLeftPanel();
    EXPECT_FALSE(w.animBool("Canvas/Left Panel", "hide panel"));
    EXPECT_TRUE(w.animBool("Canvas/Grid Panel", "show"));
    // Without a preview the selection shows only in what is placed: cell button 5 below must
    // produce a Spearman, troop 1, and not the Swordsman selected at the start.
    c.selectTroop(1);
    EXPECT_FALSE(c.currentDemoCharacter);
    // Phones place through the grid panel.
    ASSERT_TRUE(c.gridPanel->child(5)->getComponent<sf::ui::Button>()->click());
    ASSERT_EQ(w.knights().size(), 1u);
    EXPECT_EQ(w.knights()[0]->name(), "Spearman(Clone)");
}

} // namespace
