// Creation and first frame of the battle-scene controller: the caption, the grid's centre and
// size, the phone layout, the end of the campaigns, the coins, the first statistics and the
// start button.
#include "battle_test_support.hpp"

namespace {

using battletest::BattleWorld;
using namespace game;

TEST(BattleCreation, DesktopSceneOnAnEmptyStore) {
    BattleWorld w;
    w.load();
    CharacterPlacement& c = *w.controller;
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Level Info").text, "Level 1 - Battle");
    EXPECT_FALSE(c.mobile);
    // The enemy anchor (-20, 0, 0) mirrored; the catalogue's gridSize 2 doubled.
    EXPECT_EQ(c.gridCenter, sf::Vec3(20, 0, 0));
    EXPECT_EQ(c.gridSize, 4);
    EXPECT_EQ(c.rotation, -90);
    EXPECT_TRUE(c.placedUnits.empty());
    EXPECT_TRUE(w.object("Canvas/Grid Button").activeSelf());
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Grid Button/Label").text, "Grid Layout");
    EXPECT_TRUE(w.object("Canvas/Left Panel/Erase Button").activeSelf());
    ASSERT_TRUE(c.border);
    EXPECT_EQ(c.border->name(), "3D grid Border");
    EXPECT_EQ(c.border->transform().position(), sf::Vec3(20, 0, 0));
}

TEST(BattleCreation, CaptionNamesTheStoredLevelAndItsScene) {
    BattleWorld w;
    w.catalogue->levels[41].scene = "Hills";
    w.load(41);
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Level Info").text, "Level 42 - Hills");
}

TEST(BattleCreation, WithoutGridModeNoBorderAndTheGridToggleHidden) {
    BattleWorld w;
    w.catalogue->grid = false;
    w.load();
    EXPECT_FALSE(w.controller->border);
    EXPECT_EQ(w.world().find("3D grid Border"), nullptr);
    EXPECT_FALSE(w.object("Canvas/Grid Button").activeSelf());
    EXPECT_EQ(w.controller->gridPanel->childCount(), 1u); // the arrow only
}

TEST(BattleCreation, PhoneLayout) {
    BattleWorld w;
    w.catalogue->grid = false; // forced on for phones
    w.load(0, "Battle Phone");
    CharacterPlacement& c = *w.controller;
    EXPECT_TRUE(c.mobile);
    EXPECT_TRUE(w.catalogue->grid);
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Grid Button/Label").text, "Battle Area");
    EXPECT_TRUE(w.animBool("Canvas/Grid Panel", "show"));
    EXPECT_FALSE(w.object("Canvas/Left Panel/Erase Button").activeSelf());
    EXPECT_TRUE(w.object("Canvas/Grid Button").activeSelf());
    EXPECT_EQ(c.gridPanel->childCount(), 17u); // 16 cells and the arrow
}

// A stored level that names no record (past the campaigns, negative, past a short catalogue) ends
// at "End screen" at once, with no caption and nothing read from a record.
TEST(BattleCreation, StoredLevelWithoutAPlayableRecordEndsTheCampaigns) {
    struct Case {
        int level;
        int records; // catalogue records kept
    };
    const Case cases[] = {{108, 108}, {200, 108}, {-1, 108}, {60, 50}, {50, 50}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "level " << k.level << " of " << k.records << " records");
        BattleWorld w;
        w.catalogue->levels.resize(static_cast<std::size_t>(k.records));
        w.load(k.level);
        EXPECT_TRUE(w.controller->leavingScene());
        EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Level Info").text, "");
        w.frame();
        EXPECT_EQ(w.world().sceneName(), "End screen");
    }
}

// Every campaign's last level is played like the others, Turkey's (107) included: it gets its
// caption and its budget and stays in the battle scene.
TEST(BattleCreation, CampaignsLastLevelsArePlayed) {
    for (int level : {17, 89, 107}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        BattleWorld w;
        w.load(level);
        EXPECT_FALSE(w.controller->leavingScene());
        w.frames(2);
        EXPECT_EQ(w.world().sceneName(), "Battle");
        EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Level Info").text,
                  game::levelCaption(level, w.catalogue->levels[std::size_t(level)]));
        EXPECT_EQ(w.controller->coins, w.catalogue->levels[std::size_t(level)].playerCoins);
    }
}

// While it waits for the end scene the controller reads no record and builds nothing, also when
// that scene cannot be loaded and the battle scene goes on running.
TEST(BattleCreation, LeavingForTheEndSceneTheControllerStaysIdle) {
    sf::test::TempDir content{"sf-battle"};
    std::filesystem::copy(SF_TEST_DATA_DIR, content / "", std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "scenes/End screen.json");
    BattleWorld w(content / "");
    w.catalogue->levels.resize(50);
    battletest::LogCapture log(sf::log::Level::Error);
    w.load(60);
    w.frames(20);
    EXPECT_EQ(w.world().sceneName(), "Battle");
    EXPECT_EQ(log.count("End screen"), 1u);
    EXPECT_EQ(w.controller->coins, 0);
    EXPECT_EQ(w.object("Canvas/Left Panel/Character Panel").childCount(), 0u);
    EXPECT_FALSE(w.controller->currentDemoCharacter);
}

TEST(BattleCreation, FirstFrameTakesTheLevelsCoinsAndShowsTroopZero) {
    BattleWorld w;
    w.load(6);
    auto& ready = w.part<sf::audio::AudioSource>("Controller/Ready");
    ready.play();
    w.frame();
    CharacterPlacement& c = *w.controller;
    EXPECT_EQ(c.coins, 106);
    EXPECT_EQ(w.coinsText(), "106");
    EXPECT_TRUE(c.characterStats);
    EXPECT_TRUE(w.object("Canvas/Left Panel/Stats Panel").activeSelf());
    EXPECT_FALSE(w.object("Canvas/Left Panel/Map Panel").activeSelf());
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Name").text, "Swordsman");
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Damage").text, "20");
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Health").text, "100");
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Range").text, "1.8");
    EXPECT_EQ(w.part<sf::ui::Text>("Canvas/Left Panel/Stats Panel/Speed").text, "3.5");
    EXPECT_EQ(c.eraseStartColor, w.part<sf::ui::Image>("Canvas/Left Panel/Erase Button").color);

    // The start button (once a soldier stands) hides the 3D panel and stops the ready sound.
    EXPECT_TRUE(w.object("Canvas/Panel 3D").activeSelf());
    c.placeUnit(battletest::cellCentre(0), true);
    EXPECT_TRUE(w.part<sf::ui::Button>("Canvas/Buttons Panel/Start Button").click());
    EXPECT_FALSE(w.object("Canvas/Panel 3D").activeSelf());
    EXPECT_FALSE(ready.isPlaying());
}

TEST(BattleCreation, WithoutACatalogueTheSceneStaysIdle) {
    // The fixture content without its level catalogue.
    sf::test::TempDir content{"sf-battle"};
    std::filesystem::copy(SF_TEST_DATA_DIR, content / "", std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "data/Level data.json");
    BattleWorld w(content / "");
    battletest::LogCapture log(sf::log::Level::Error);
    w.load();
    EXPECT_FALSE(w.controller->levelData);
    EXPECT_EQ(log.count("no level catalogue"), 1u);
    w.frames(20);
    EXPECT_EQ(w.controller->coins, 0);
    EXPECT_EQ(w.object("Canvas/Left Panel/Character Panel").childCount(), 0u);
    EXPECT_EQ(w.world().sceneName(), "Battle");
}

} // namespace
