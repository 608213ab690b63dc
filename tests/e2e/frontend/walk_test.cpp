// The whole way through the game, headless, on the real content and the full game host, with
// the player's clicks as scripted pointer input: launch, the splash for 3 s, the menu, a country,
// the level page of the current level, level 1 (an advert first, "level" stored), a battle won
// through the controller's placement and battle start, the next level, back to the menu where
// level 2 is open and level 3 locked, and a restart of the game over the same preference file that
// finds the progress and every setting as they were left.
#include "front_end_support.hpp"

#include "battle/CharacterPlacement.hpp"
#include "campaign/CampaignProgress.hpp"
#include "settings/SettingsKeys.hpp"

#include <sf/audio/scene/audio_source.hpp>
#include <sf/render/scene/render_settings.hpp>

using namespace fetest;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct GameRun {
    std::shared_ptr<sf::ads::LocalAdService> ads;
    std::unique_ptr<game::GameHost> host;
    std::unique_ptr<Pointer> pointer;

    /// A new process of the game over the preferences in `dir`: fresh statics, a local advertising
    /// service in test mode that the host ticks, the start-up scene.
    void launch(const TempDir& dir) {
        pointer.reset();
        host.reset();
        freshProcess();
        ads = localAds(0.2);
        game::GameHostOptions o;
        o.dataDir = dir.path();
        o.adverts = ads;
        std::string error;
        host = game::GameHost::create(o, &error);
        ASSERT_NE(host, nullptr) << error;
        game::setAdvertService(ads, true);
        pointer = std::make_unique<Pointer>(*host);
        ASSERT_TRUE(host->loadScene(0).isOk()) << host->world().lastLoadError();
    }
    sf::World& w() { return host->world(); }
    void frames(int n) { host->runFrames(n, kDt); }
    int untilScene(const std::string& name, int limit = 3000) {
        return runUntil(
            *host, [&] { return w().sceneName() == name; }, limit);
    }
    ~GameRun() {
        pointer.reset();
        host.reset();
        freshProcess();
    }
};

std::string levelButtonPath(int level) {
    const char* pages[] = {"USA", "RUSSIA", "CHINA", "INDIA", "ENGLAND", "TURKEY"};
    return std::string("Canvas/Campaign Screen/Level Pages/") + pages[level / 18] + "(Clone)/" +
           std::to_string(level);
}

bool buttonOpen(sf::World& w, int level) {
    return component<sf::ui::Button>(w, levelButtonPath(level)).enabled() &&
           !find(w, levelButtonPath(level) + "/Lock").activeSelf();
}

} // namespace

TEST(Walk, FromLaunchThroughAWonBattleAndBackToARestartedGame) {
    TempDir dir;
    GameRun run;
    run.launch(dir);
    sf::World& w = run.w();

    // Launch: the splash for 3 s of game time, then the menu.
    EXPECT_EQ(w.sceneName(), "Startup");
    EXPECT_EQ(run.untilScene("Menu"), 181);
    EXPECT_TRUE(run.ads->isInitialised()) << "the advertising instance initialised the service";
    EXPECT_TRUE(run.ads->testMode());
    run.frames(40); // the menu's fade-in

    // Settings: the volume and the camera speed, through the options button and the sliders.
    run.pointer->click("Canvas/Start Panel/Buttons/Options");
    run.frames(42 + 20);
    ASSERT_TRUE(find(w, "Canvas/Settings menu content").activeSelf());
    EXPECT_EQ(w.time().timeScale, 0.0f);
    run.pointer->click("Canvas/Settings menu content/Tabs/SOUND");
    component<sf::ui::Slider>(w, "Canvas/Settings menu content/Panels/Music panel/volume/Control")
        .setValue(0.3f);
    run.pointer->click("Canvas/Settings menu content/Tabs/CAMERA");
    component<sf::ui::Slider>(w, "Canvas/Settings menu content/Panels/Camera panel/camMoveSpeed/Control")
        .setValue(35);
    run.pointer->click("Canvas/Settings menu content/Close");
    run.frames(30);
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_EQ(game::CamController::movespeed, 35.0f);

    // A country: the campaign screen opens on the page of the current level (level index 0).
    run.pointer->click("Canvas/Start Panel/Buttons/Play");
    run.frames(30);
    run.pointer->click("Canvas/Country Selection/Countries/USA");
    run.frames(30);
    EXPECT_EQ(game::Menu::a, 0);
    EXPECT_TRUE(find(w, "Canvas/Campaign Screen/Level Pages/USA(Clone)").activeSelf());
    EXPECT_EQ(component<sf::ui::Text>(w, "Canvas/Campaign Screen/Level Pages/Page Title").text, "Plains");
    EXPECT_TRUE(buttonOpen(w, 0));
    EXPECT_FALSE(buttonOpen(w, 1));

    // Level 1: the advert is requested (and shown: it is ready), "level" stored, the battle loads.
    ASSERT_TRUE(run.ads->isReady());
    run.pointer->click(levelButtonPath(0));
    EXPECT_EQ(run.ads->advertsShown(), 1u);
    EXPECT_EQ(run.host->preferences().getInt("level"), 0);
    EXPECT_EQ(w.sceneName(), "Plains");
    ASSERT_TRUE(find(w, "Advertising/Advert Overlay").activeInHierarchy()) << "the advert covers the battle";
    run.frames(2);
    run.pointer->click("Advertising/Advert Overlay/Card/Close");
    EXPECT_FALSE(run.ads->isShowing());

    // The battle: five swordsmen on the player's grid against the level's three, at double speed.
    auto* battle = w.findComponent<game::CharacterPlacement>();
    ASSERT_NE(battle, nullptr);
    run.frames(90); // the troop buttons and the enemy formation
    EXPECT_EQ(w.countWithTag("Enemy"), 3u);
    battle->selectTroop(0);
    const int cells[] = {44, 45, 54, 55, 64};
    for (int cell : cells)
        battle->placeUnit(battle->gridIndexToPosition(cell), true);
    EXPECT_EQ(battle->placedUnits.size(), 5u);
    sf::ui::Dropdown* speed = battle->speedSetting.get();
    ASSERT_NE(speed, nullptr);
    speed->setValue(0);
    run.frames(1);
    EXPECT_EQ(w.system<sf::audio::AudioSystem>()->masterVolume(), 0.0f) << "paused: silent";
    speed->setValue(4);
    run.frames(1);
    EXPECT_EQ(w.time().timeScale, 2.0f);
    EXPECT_EQ(w.system<sf::audio::AudioSystem>()->masterVolume(), 0.3f)
        << "the player's stored volume, not 1";
    battle->startBattle();
    runUntil(
        *run.host, [&] { return w.countWithTag("Enemy") == 0 || w.countWithTag("Knight") == 0; }, 60 * 120);
    run.frames(2);
    ASSERT_EQ(w.countWithTag("Enemy"), 0u) << "the player won";
    EXPECT_EQ(run.host->preferences().getInt(game::unlockKey(1)), 1);
    EXPECT_EQ(run.host->preferences().getInt("level"), 1);

    // Next level: the level-advance sequence opens the second level of the chosen campaign.
    const std::uint64_t loads = w.sceneLoadCount();
    run.frames(20); // the advert loads again after its close
    battle->nextLevel();
    runUntil(
        *run.host, [&] { return w.sceneLoadCount() > loads; }, 600);
    EXPECT_EQ(w.sceneName(), "Plains");
    EXPECT_EQ(run.ads->advertsShown(), 2u);
    run.frames(2);
    run.pointer->click("Advertising/Advert Overlay/Card/Close");

    // Back to the menu from the battle: the start-up scene, its splash, the menu.
    battle = w.findComponent<game::CharacterPlacement>();
    ASSERT_NE(battle, nullptr);
    run.frames(30);
    battle->menu();
    EXPECT_EQ(run.untilScene("Startup", 5), 1);
    EXPECT_EQ(run.untilScene("Menu"), 91) << "the battle's double speed still holds: 1.5 s of real time";
    run.frames(2);
    EXPECT_TRUE(buttonOpen(w, 0));
    EXPECT_TRUE(buttonOpen(w, 1)) << "level 2 unlocked";
    EXPECT_FALSE(buttonOpen(w, 2)) << "level 3 locked";
    EXPECT_EQ(game::Menu::a, 0) << "the choice outlives the scenes";

    // A restart: a new process over the same preference file.
    run.launch(dir);
    sf::World& again = run.w();
    EXPECT_EQ(run.untilScene("Menu"), 181);
    run.frames(2);
    EXPECT_EQ(game::Menu::a, -1) << "a new run starts without a choice";
    EXPECT_TRUE(buttonOpen(again, 1));
    EXPECT_FALSE(buttonOpen(again, 2));
    EXPECT_EQ(menu(again).page(), 0) << "the page of the current level (index 1)";
    EXPECT_EQ(run.host->preferences().getInt("level"), 1);
    EXPECT_EQ(again.system<sf::audio::AudioSystem>()->masterVolume(), 0.3f);
    EXPECT_EQ(game::CamController::movespeed, 35.0f);
    EXPECT_EQ(
        component<sf::ui::Slider>(again, "Canvas/Settings menu content/Panels/Music panel/volume/Control")
            .value,
        0.3f);
    for (const char* key : game::settings::kAllKeys)
        EXPECT_TRUE(run.host->preferences().hasKey(key)) << key;
}
