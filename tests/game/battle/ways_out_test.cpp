// Leaving a battle scene: retry, next level and menu, each after an advert request; the level
// advance at the ends of the campaigns.
#include "battle_test_support.hpp"

namespace {

using battletest::BattleWorld;
using battletest::FrontEndProbe;
using namespace game;

TEST(BattleWaysOut, RetryReloadsTheSceneAfterAnAdvert) {
    FrontEndProbe front;
    BattleWorld w;
    w.loadReady();
    const auto loads = w.world().sceneLoadCount();
    w.controller->reloadScene();
    EXPECT_EQ(front.adverts, 1);
    EXPECT_EQ(w.world().sceneLoadCount(), loads); // the load follows at the end of the frame
    w.frame();
    EXPECT_EQ(w.world().sceneLoadCount(), loads + 1);
    EXPECT_EQ(w.world().sceneName(), "Battle");
}

TEST(BattleWaysOut, MenuLoadsTheFirstSceneAfterAnAdvert) {
    FrontEndProbe front;
    BattleWorld w;
    w.loadReady();
    w.controller->menu();
    EXPECT_EQ(front.adverts, 1);
    w.frame();
    EXPECT_EQ(w.world().sceneName(), "Start");
}

TEST(BattleWaysOut, NextLevelFadesThenLoadsTheLevelsScene) {
    FrontEndProbe front;
    front.campaign = 0;
    BattleWorld w;
    w.catalogue->levels[6].scene = "Battle Phone";
    w.loadReady(5);
    w.prefs->setInt("level", 6); // as a victory leaves it
    w.controller->nextLevel();
    EXPECT_EQ(front.adverts, 1);
    EXPECT_TRUE(w.trigger("Canvas/Transition", "fade"));
    w.seconds(0.25);
    EXPECT_EQ(w.world().sceneName(), "Battle");
    w.seconds(0.3);
    EXPECT_EQ(w.world().sceneName(), "Battle Phone");
    EXPECT_EQ(front.adverts, 1);
}

struct AdvanceCase {
    int storedAfterVictory; // "level" when the next-level button is pressed
    int chosenCampaign;
    const char* scene; // loaded after the fade
    int adverts;
};

TEST(BattleWaysOut, LevelAdvanceAtTheEndsOfTheCampaigns) {
    const AdvanceCase cases[] = {
        {17, 0, "Battle Phone", 1},  // won level 16: the campaign's 18th level comes next
        {107, 5, "Battle Phone", 1}, // won level 106: Turkey's 18th level
        {108, 5, "End screen", 2},   // won level 107: the last campaign is over
        {35, 0, "End screen", 2},    // past the chosen campaign
        {18, 0, "End screen", 2},    // won level 17 from the menu: the chosen campaign is over
        {90, 4, "End screen", 2},    // won level 89
        {18, 1, "Battle Phone", 1},  // the campaign holding it was chosen
        {19, -1, "Battle Phone", 1}, // no choice yet (a scene started directly): play on
        {150, 0, "End screen", 2},   // past the catalogue
        {-3, 0, "End screen", 2},
    };
    for (const AdvanceCase& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << k.storedAfterVictory << ", campaign " << k.chosenCampaign);
        FrontEndProbe front;
        front.campaign = k.chosenCampaign;
        BattleWorld w;
        for (auto& level : w.catalogue->levels)
            level.scene = "Battle Phone";
        w.loadReady(3);
        w.prefs->setInt("level", k.storedAfterVictory);
        w.controller->nextLevel();
        w.seconds(0.6);
        EXPECT_EQ(w.world().sceneName(), k.scene);
        EXPECT_EQ(front.adverts, k.adverts);
    }
}

// Next after a campaign's 17th level opens its 18th; the end screen follows the 18th's victory.
TEST(BattleWaysOut, TheEndScreenFollowsTheLastLevelsVictory) {
    struct Case {
        int campaign, won;
        const char* next;
    };
    const Case cases[] = {
        {0, 16, "Battle Phone"}, {0, 17, "End screen"}, {5, 106, "Battle Phone"}, {5, 107, "End screen"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "won level " << k.won);
        FrontEndProbe front;
        front.campaign = k.campaign;
        BattleWorld w;
        for (auto& level : w.catalogue->levels)
            level.scene = "Battle Phone";
        w.loadReady(k.won);
        w.controller->placeUnit(battletest::cellCentre(0), true);
        w.controller->startBattle();
        w.frame();
        ASSERT_EQ(w.storedInts().at("level"), k.won + 1);
        w.controller->nextLevel();
        w.seconds(0.6);
        EXPECT_EQ(w.world().sceneName(), k.next);
    }
}

TEST(BattleWaysOut, WithoutAHookAnAdvertRequestIsALogLine) {
    BattleWorld w;
    w.loadReady();
    battletest::LogCapture log;
    w.controller->reloadScene();
    EXPECT_EQ(log.count("advert requested"), 1u);
    EXPECT_EQ(game::chosenCampaign(), -1);
}

} // namespace
