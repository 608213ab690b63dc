// The battle phase: start, defeat and victory, ranks and progress entries, the battle indicator
// and the speed control.
#include "battle_test_support.hpp"

#include "simulation/soldiers/Unit.hpp"

#include <cmath>

namespace {

using battletest::BattleWorld;
using battletest::cellCentre;
using namespace game;

float fill(BattleWorld& w) {
    return w.part<sf::ui::Image>("Canvas/Game Panel/Battle Indicator").fillAmount;
}
void setFill(BattleWorld& w, float f) {
    w.part<sf::ui::Image>("Canvas/Game Panel/Battle Indicator").fillAmount = f;
}

TEST(BattleMonitor, StartWakesBothArmiesAndSwitchesTheInterface) {
    BattleWorld w;
    // Four enemies, one every 0.1 s: the battle starts before the formation is complete.
    w.catalogue->levels[0].gridSize = 2;
    w.catalogue->levels[0].units.assign(4, w.catalogue->levels[0].units[0]);
    w.load();
    w.park();
    w.frames(17);
    ASSERT_EQ(w.enemies().size(), 4u);
    w.load(); // again, fresh: start on the first frame, with one enemy spawned so far
    w.park();
    w.frame();
    ASSERT_EQ(w.enemies().size(), 1u);
    CharacterPlacement& c = *w.controller;
    c.placeUnit(cellCentre(5), true);
    c.startBattle();
    EXPECT_TRUE(c.battleStarted);
    EXPECT_TRUE(w.knights()[0]->getComponent<Unit>()->enabled());
    // The army completes itself at the start and wakes every soldier, late ones included.
    ASSERT_EQ(w.enemies().size(), 4u);
    for (sf::Object* e : w.enemies())
        EXPECT_TRUE(e->getComponent<Unit>()->enabled());
    w.seconds(0.25);
    for (sf::Object* e : w.enemies())
        EXPECT_TRUE(e->getComponent<Unit>()->enabled());

    // The interface: the left and grid panels go at once, the battle panel after 0.5 s.
    EXPECT_TRUE(w.animBool("Canvas/Left Panel", "hide panel"));
    EXPECT_FALSE(w.animBool("Canvas/Grid Panel", "show"));
    EXPECT_TRUE(w.object("Canvas/Left Panel").activeSelf());
    EXPECT_FALSE(w.animBool("Canvas/Game Panel", "show"));
    w.seconds(0.3);
    EXPECT_FALSE(w.object("Canvas/Left Panel").activeSelf());
    EXPECT_TRUE(w.animBool("Canvas/Buttons Panel", "hide"));
    EXPECT_TRUE(w.animBool("Canvas/Game Panel", "show"));
}

// Start Battle waits for the first soldier: a battle with no soldier would be lost at once. The
// button takes no click and its hint shows until one stands on the field (placed on the grid or
// with the pointer), and again once the last one is erased or the field is cleared.
TEST(BattleMonitor, StartBattleWaitsForTheFirstSoldier) {
    BattleWorld w;
    w.loadReady(0, true);
    CharacterPlacement& c = *w.controller;
    auto& start = w.part<sf::ui::Button>("Canvas/Buttons Panel/Start Button");
    sf::Object& hint = w.object("Canvas/Start Hint");
    EXPECT_FALSE(start.interactable);
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_FALSE(start.click());
    c.startBattle(); // a direct call is refused the same way
    w.frame();
    EXPECT_FALSE(c.battleStarted);
    EXPECT_FALSE(w.trigger("Canvas/End Panel", "defeat"));

    c.placeUnit(cellCentre(3), true);
    EXPECT_TRUE(start.interactable) << "at once, in the frame of the placement";
    EXPECT_FALSE(hint.activeSelf());
    c.eraseUnit(cellCentre(3), false, true);
    EXPECT_FALSE(start.interactable);
    EXPECT_TRUE(hint.activeSelf());
    c.placeUnit(cellCentre(3), true);
    c.placeUnit(cellCentre(5), true);
    c.clear();
    EXPECT_FALSE(start.interactable);
    w.frame();
    c.placeUnit(cellCentre(5), true);
    w.frame();
    ASSERT_EQ(c.placedUnits.size(), 1u);
    EXPECT_TRUE(start.interactable);
    EXPECT_TRUE(start.click()); // the fixture's button binds nothing: the battle starts by call
    c.startBattle();
    EXPECT_TRUE(c.battleStarted);
}

TEST(BattleMonitor, BothArmiesGoneIsADefeat) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    c.placeUnit(cellCentre(0), true);
    c.startBattle();
    ASSERT_TRUE(c.battleStarted);
    w.world().destroyNow(w.knights()[0]->ref()); // no enemy either: both gone in the same frame
    w.frame();
    EXPECT_FALSE(c.battleStarted);
    EXPECT_TRUE(w.trigger("Canvas/End Panel", "defeat"));
    EXPECT_FALSE(w.trigger("Canvas/End Panel", "victory"));
    EXPECT_TRUE(w.part<sf::audio::AudioSource>("Controller/Lost").isPlaying());
    EXPECT_FALSE(w.animBool("Canvas/Game Panel", "show"));
    EXPECT_EQ(w.storedInts().count("level1"), 0u); // no progress
}

struct RankCase {
    int level;
    int insignia; // 0: plain victory
    const char* title;
};

TEST(BattleMonitor, VictoryRanksAndProgress) {
    const RankCase cases[] = {
        {4, 3, "Squadron Leader"}, {13, 0, ""}, {17, 9, "Chief of Staff"},         {0, 1, "Lieutenant"},
        {2, 2, "Squadron Leader"}, {16, 0, ""}, {36 + 12, 7, "Lieutenant General"}};
    for (const RankCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "level " << k.level);
        BattleWorld w;
        w.loadReady(k.level);
        CharacterPlacement& c = *w.controller;
        c.placeUnit(cellCentre(0), true);
        c.startBattle();
        w.frame();
        EXPECT_FALSE(c.battleStarted);
        const bool ranked = k.insignia > 0;
        EXPECT_EQ(w.trigger("Canvas/Rank Panel", "victory"), ranked);
        EXPECT_EQ(w.trigger("Canvas/End Panel", "victory"), !ranked);
        EXPECT_EQ(w.part<sf::audio::AudioSource>("Controller/Rank Audio").isPlaying(), ranked);
        EXPECT_EQ(w.part<sf::audio::AudioSource>("Controller/Won").isPlaying(), !ranked);
        if (ranked) {
            EXPECT_EQ(w.part<sf::ui::Image>("Canvas/Rank Panel/Rank Image").picture.name,
                      "ui/rank" + std::to_string(k.insignia));
            EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Rank Panel/Rank Title").text, k.title);
        }
        // The progress entries, on disk.
        const auto stored = w.storedInts();
        EXPECT_EQ(stored.at("level"), k.level + 1);
        EXPECT_EQ(stored.at("level" + std::to_string(k.level + 1)), 1);
    }
}

// A promotion shows only when the rank rises in the level's campaign: a replayed level, or a rank
// level below the best rank already held there, ends on the plain victory panel.
TEST(BattleMonitor, PromotionOnlyWhenTheRankRises) {
    struct Case {
        const char* what;
        int level;
        std::vector<int> wonBefore;
        bool promoted;
    };
    const Case cases[] = {
        {"first victory in level 4", 4, {0, 1, 2, 3}, true},
        {"level 4 replayed", 4, {0, 1, 2, 3, 4, 5}, false},
        {"level 4 after level 6 (Colonel) was won", 4, {0, 1, 2, 3, 6}, false},
        {"level 17 replayed", 17, {17}, false},
        {"Russia's level 22 after USA's level 4: each campaign has its ranks", 22, {4}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BattleWorld w;
        for (int won : k.wonBefore)
            w.prefs->setInt("level" + std::to_string(won + 1), 1);
        w.loadReady(k.level);
        w.controller->placeUnit(cellCentre(0), true);
        w.controller->startBattle();
        w.frame();
        EXPECT_EQ(w.trigger("Canvas/Rank Panel", "victory"), k.promoted);
        EXPECT_EQ(w.trigger("Canvas/End Panel", "victory"), !k.promoted);
        EXPECT_EQ(w.part<sf::audio::AudioSource>("Controller/Won").isPlaying(), !k.promoted);
        EXPECT_EQ(w.storedInts().at("level"), k.level + 1);
    }
}

TEST(BattleMonitor, RankButtonGivesWayToTheVictoryPanel) {
    BattleWorld w;
    w.loadReady(4);
    CharacterPlacement& c = *w.controller;
    c.placeUnit(cellCentre(0), true);
    c.startBattle();
    w.frame();
    ASSERT_TRUE(w.trigger("Canvas/Rank Panel", "victory"));
    EXPECT_FALSE(w.part<sf::audio::AudioSource>("Controller/Won").isPlaying());
    ASSERT_TRUE(w.part<sf::ui::Button>("Canvas/Rank Panel/Rank Button").click());
    EXPECT_TRUE(w.trigger("Canvas/Rank Panel", "next"));
    EXPECT_TRUE(w.trigger("Canvas/End Panel", "victory"));
    EXPECT_TRUE(w.part<sf::audio::AudioSource>("Controller/Won").isPlaying());
}

TEST(BattleMonitor, VictoryAtALevelOutsideTheCampaignsOnlyLogs) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    c.placeUnit(cellCentre(0), true);
    c.startBattle();
    w.prefs->setInt("level", 500); // changed behind the battle's back
    battletest::LogCapture log;
    w.frame();
    EXPECT_EQ(log.count("switch log"), 1u);
    EXPECT_FALSE(w.trigger("Canvas/Rank Panel", "victory"));
    EXPECT_FALSE(w.trigger("Canvas/End Panel", "victory"));
    EXPECT_EQ(w.storedInts().at("level"), 501);
    EXPECT_EQ(w.storedInts().at("level501"), 1);
}

// Three player soldiers against one enemy: the indicator shows 0.75 from the battle's first
// frame, and then follows the share at 0.1 per second.
TEST(BattleMonitor, IndicatorFollowsTheArmiesDuringTheBattle) {
    BattleWorld w;
    w.loadReady(0, true);
    CharacterPlacement& c = *w.controller;
    for (int i : {12, 13, 14})
        c.placeUnit(cellCentre(i), true);
    ASSERT_EQ(w.knights().size(), 3u);
    ASSERT_EQ(w.enemies().size(), 1u);
    setFill(w, 0.5f);
    w.frames(4);
    EXPECT_EQ(fill(w), 0.5f); // both armies exist: it stays until the battle starts
    c.startBattle();
    EXPECT_EQ(fill(w), 0.75f) << "the true share at once, before any frame of the battle";
    w.frame();
    EXPECT_EQ(fill(w), 0.75f);
    w.seconds(1.0);
    EXPECT_EQ(fill(w), 0.75f);
    EXPECT_EQ(c.BattleStatus(), 0.75f);
    // From above it comes down the same way.
    setFill(w, 0.9f);
    w.seconds(0.5);
    EXPECT_NEAR(fill(w), 0.85f, 1e-4f);
}

TEST(BattleMonitor, IndicatorOutsideTheBattle) {
    // With one army only, it moves at 0.5 per second toward that army's end and stops there.
    struct OneArmy {
        const char* what;
        bool enemies, placeKnight;
        float afterHalfSecond, end;
    };
    const OneArmy cases[] = {
        {"no soldier of the player's: it drains, down to 0", true, false, 0.25f, 0.0f},
        {"soldiers placed, no enemy: it rises to 1", false, true, 0.75f, 1.0f},
    };
    for (const OneArmy& c : cases) {
        SCOPED_TRACE(c.what);
        BattleWorld w;
        w.loadReady(0, c.enemies);
        if (c.placeKnight)
            w.controller->placeUnit(cellCentre(0), true);
        setFill(w, 0.5f);
        w.seconds(0.5);
        EXPECT_NEAR(fill(w), c.afterHalfSecond, 1e-4f);
        w.seconds(1.0);
        EXPECT_EQ(fill(w), c.end);
    }
    {
        // Nothing in either army: not a number, the indicator stays during the battle.
        BattleWorld w;
        w.loadReady();
        EXPECT_TRUE(std::isnan(w.controller->BattleStatus()));
    }
}

TEST(BattleMonitor, SpeedControl) {
    struct Case {
        int value;
        float scale;
        bool stored; // a stored "volume" of 0.4
        float volume;
    };
    const Case cases[] = {{0, 0.0f, true, 0.0f}, {1, 0.5f, true, 0.4f}, {2, 1.0f, true, 0.4f},
                          {3, 1.5f, true, 0.4f}, {4, 2.0f, true, 0.4f}, {3, 1.5f, false, 1.0f},
                          {0, 0.0f, false, 0.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "value " << k.value << (k.stored ? " with" : " without") << " a stored volume");
        BattleWorld w;
        if (k.stored)
            w.prefs->setFloat("volume", 0.4f);
        w.loadReady();
        w.audio->setMasterVolume(0.9f);
        auto& speed = w.part<sf::ui::Dropdown>("Canvas/Speed");
        speed.setValue(k.value == 2 ? 0 : 2); // make the next choice a change
        speed.setValue(k.value);              // its binding calls setSpeed
        w.frame();
        EXPECT_EQ(w.world().time().timeScale, k.scale);
        EXPECT_EQ(w.audio->masterVolume(), k.volume);
    }
    // Value 5, added after the first five, is 0.25x (this fixture's drop-down lists only five
    // options, so the value is set directly).
    {
        BattleWorld w;
        w.loadReady();
        w.part<sf::ui::Dropdown>("Canvas/Speed").value = 5;
        w.controller->setSpeed();
        w.frame();
        EXPECT_EQ(w.world().time().timeScale, 0.25f);
        EXPECT_EQ(w.audio->masterVolume(), 1.0f);
    }
    // A value outside 0..5 leaves the time scale.
    BattleWorld w;
    w.loadReady();
    w.part<sf::ui::Dropdown>("Canvas/Speed").value = 7;
    w.controller->setSpeed();
    w.frame();
    EXPECT_EQ(w.world().time().timeScale, 1.0f);
    EXPECT_EQ(w.audio->masterVolume(), 1.0f);
}

TEST(BattleMonitor, StoppedTimeHoldsTheSequences) {
    BattleWorld w;
    w.load();
    w.frame();
    ASSERT_EQ(w.object("Canvas/Left Panel/Character Panel").childCount(), 1u);
    w.part<sf::ui::Dropdown>("Canvas/Speed").setValue(0);
    w.frames(40);
    EXPECT_EQ(w.object("Canvas/Left Panel/Character Panel").childCount(), 1u);
    w.part<sf::ui::Dropdown>("Canvas/Speed").setValue(4); // twice as fast: 1 s of game time in 8 frames
    w.frames(8);
    EXPECT_EQ(w.object("Canvas/Left Panel/Character Panel").childCount(), 4u);
}

} // namespace
