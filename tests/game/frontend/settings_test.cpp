// The settings menu of the real menu scene over a real preference file: the first-start reset,
// the developer reset, every preference from its control to the store to the host and back at the
// next start, damaged values, the quality switch, the panels and the pause.
#include "front_end_support.hpp"

#include "front_scenes.hpp"
#include "settings/SettingsKeys.hpp"

#include <sf/audio/scene/audio_source.hpp>
#include <sf/render/quality.hpp>
#include <sf/render/scene/render_settings.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <variant>

using namespace fetest;
namespace keys = game::settings;

namespace {

// Looks the key up in the menu's list of controls and hands back a reference into that list, not a
// copy. A key without a control throws, so a misspelt or removed key ends the test with its name
// in the message.
const menugen::SettingsControl& control(const std::string& key) {
    for (const auto& c : menugen::settingsControls())
        if (c.key == key)
            return c;
    throw std::runtime_error("no control for " + key);
}

// Fixture for one simulated installation: `dir` keeps the preference file for the whole test,
// while `host` is one run of the game on it. There is no host until start() is called, so store(),
// quality(), masterVolume() and the control lookups may only be used after it.
class SettingsTest : public ::testing::Test {
  public:
    void SetUp() override { freshProcess(); }
    void TearDown() override {
        // The host goes first, so that freshProcess() runs while no world is alive. Camera values
        // and the menu pointer are static members and would otherwise outlast the host.
        host.reset();
        freshProcess();
    }
    /// A new run of the game over the same preference file: a new host, the menu scene, its first
    /// frame (before which `beforeStart` may change the scene).
    sf::World& start(const std::function<void(sf::store::Preferences&)>& prepare = {},
                     const std::function<void(sf::World&)> beforeStart = {}) {
        // Ends the previous run before the next one opens the same file. References taken earlier
        // from that run's world or store are stale from here on, which is why the helpers below
        // look everything up again through `host`.
        host.reset();
        freshProcess();
        host = makeHost(dir);
        // The store is edited before the scene loads, so the menu's startup code meets these
        // entries as if an earlier run had left them.
        if (prepare)
            prepare(host->preferences());
        // EXPECT and not ASSERT, because the ASSERT macros only compile in functions returning
        // void and this one returns the world.
        EXPECT_TRUE(host->loadScene("Menu").isOk()) << host->world().lastLoadError();
        if (beforeStart)
            beforeStart(host->world());
        // The settings are reset, repaired and applied by the time this single frame is over.
        // Tests may therefore check the results directly after start() without running more
        // frames.
        host->runFrames(1);
        return host->world();
    }
    sf::store::Preferences& store() { return host->preferences(); }
    // Needs a loaded scene, because the render settings are found in the current world and
    // dereferenced at once.
    sf::render::QualitySettings& quality() {
        return sf::render::RenderSettings::find(host->world())->quality();
    }
    float masterVolume() { return host->world().system<sf::audio::AudioSystem>()->masterVolume(); }
    // The path is resolved on each call, so the same key gives the control of whichever world is
    // current, also after a restart.
    sf::ui::Dropdown& dropdown(const std::string& key) {
        return component<sf::ui::Dropdown>(host->world(), menugen::controlPath(control(key)));
    }
    sf::ui::Slider& slider(const std::string& key) {
        return component<sf::ui::Slider>(host->world(), menugen::controlPath(control(key)));
    }
    /// The value stored under `key` as the store holds it (int, float, or absent).
    std::optional<sf::store::Preferences::Value> stored(const std::string& key) {
        // Reads the raw entry instead of using getInt or getFloat, so the type counts as well: an
        // int 1 and a float 1.0f are different variant alternatives and compare unequal.
        auto it = store().entries().find(key);
        if (it == store().entries().end())
            return std::nullopt;
        return it->second;
    }

    // Declared before `host` and thus destroyed after it, so the directory outlasts the run that
    // uses it. Sharing it between calls of start() is what turns a second call into a restart.
    TempDir dir;
    std::unique_ptr<game::GameHost> host;
};

} // namespace

TEST_F(SettingsTest, TheFirstStartStoresDefaultsFromTheSlidersAndTheHost) {
    start();
    const sf::render::QualitySettings q = sf::render::defaultQuality();
    // Dropdown settings come from the default quality, shadow distance and the float settings from
    // the sliders' generated values. Some are converted on the way: 1, 2 or 4 skin weights are
    // stored as index 0, 1 or 2, and 0, 2 or 4 shadow cascades as 0, 1 or 2 by halving. Shadow
    // distance loses its fraction because it is stored as an int.
    const std::pair<const char*, sf::store::Preferences::Value> expected[] = {
        {keys::kQualityLevel, q.level},
        {keys::kAntiAliasing, q.antiAliasing},
        {keys::kVsync, q.vSyncCount},
        {keys::kTextureQuality, q.textureLimit},
        {keys::kBlendWeights, q.skinWeights == 1   ? 0
                              : q.skinWeights == 2 ? 1
                                                   : 2},
        {keys::kAnisotropicFiltering, int(q.anisotropicFiltering)},
        {keys::kShadowDistance, int(control(keys::kShadowDistance).value)},
        {keys::kShadowCascades, q.shadowCascades / 2},
        {keys::kShadowProjection, int(q.shadowProjection)},
        {keys::kAmbientLight, control(keys::kAmbientLight).value},
        {keys::kVolume, control(keys::kVolume).value},
        {keys::kCamMoveSpeed, control(keys::kCamMoveSpeed).value},
        {keys::kCamZoomSpeed, control(keys::kCamZoomSpeed).value},
        {keys::kCamMouseSensitivity, control(keys::kCamMouseSensitivity).value},
        {keys::kCamClampAngle, control(keys::kCamClampAngle).value},
    };
    // Stops here when a key is added to kAllKeys without a row above, since the comparisons below
    // would silently skip it.
    ASSERT_EQ(std::size(expected), std::size(keys::kAllKeys));
    for (const auto& [key, value] : expected) {
        // stored() returns an optional, so a missing entry simply compares unequal and is reported
        // with its key.
        EXPECT_EQ(stored(key), value) << key;
    }
    EXPECT_EQ(store().entries().size(), std::size(expected)) << "nothing but the fifteen settings";
    // Applied: the camera statics, the ambient light and the volume come from the sliders.
    EXPECT_EQ(game::CamController::movespeed, control(keys::kCamMoveSpeed).value);
    EXPECT_EQ(game::CamController::clampAngle, control(keys::kCamClampAngle).value);
    const float b = control(keys::kAmbientLight).value;
    // One slider drives the ambient light: its value is used for red, green and blue alike, giving
    // a grey with alpha 1.
    EXPECT_EQ(sf::render::RenderSettings::find(host->world())->ambientLight(), (sf::Color{b, b, b, 1}));
    EXPECT_EQ(masterVolume(), control(keys::kVolume).value);

    // A second start finds "camMoveSpeed" and resets nothing: a changed value survives.
    store().setFloat(keys::kVolume, 0.35f);
    start();
    EXPECT_EQ(store().getFloat(keys::kVolume), 0.35f);
    EXPECT_EQ(masterVolume(), 0.35f);
}

TEST_F(SettingsTest, TheFirstStartResetKeepsTheCampaignProgress) {
    struct Case {
        const char* what;
        std::function<void(sf::store::Preferences&)> prepare;
    };
    // Both cases must trigger the reset: in the first the camera speed is missing, in the second
    // it is 0, which counts as never set. The zoom speed of 5 and the stray entry are planted to
    // show that the reset replaces settings and drops unknown keys, while the three progress
    // entries stay.
    const Case cases[] = {
        {"nothing stored but progress",
         [](sf::store::Preferences& p) {
             p.setInt("level", 7);
             p.setInt("level3", 1);
             p.setInt("level-1", 1);
         }},
        {"a stored camera speed of 0 (an edited file)",
         [](sf::store::Preferences& p) {
             p.setInt("level", 7);
             p.setInt("level3", 1);
             p.setInt("level-1", 1);
             p.setFloat(keys::kCamMoveSpeed, 0);
             p.setFloat(keys::kCamZoomSpeed, 5);
             p.setInt("stray entry", 4);
         }},
    };
    for (const Case& c : cases) {
        start([&](sf::store::Preferences& p) {
            // All cases share one file, so what the previous pass left behind has to go before
            // this case's entries are written.
            p.deleteAll();
            c.prepare(p);
        });
        EXPECT_EQ(store().getInt("level"), 7) << c.what;
        EXPECT_EQ(store().getInt("level3"), 1) << c.what;
        EXPECT_EQ(store().getInt("level-1"), 1) << c.what;
        EXPECT_FALSE(store().hasKey("stray entry")) << c.what;
        EXPECT_EQ(store().getFloat(keys::kCamMoveSpeed), control(keys::kCamMoveSpeed).value) << c.what;
        EXPECT_EQ(store().getFloat(keys::kCamZoomSpeed), control(keys::kCamZoomSpeed).value) << c.what;
        // Fifteen settings plus the three progress entries, so anything else that survived the
        // reset shows up in the count.
        EXPECT_EQ(store().entries().size(), 15u + 3u) << c.what;
    }
    // And on disk: a new store over the same file reads the same entries.
    sf::store::Preferences again(dir / game::kPreferencesFile);
    EXPECT_EQ(again.getInt("level"), 7);
    EXPECT_EQ(again.getFloat(keys::kCamMoveSpeed), control(keys::kCamMoveSpeed).value);
}

TEST_F(SettingsTest, TheDeveloperSwitchWipesTheWholeStoreOnEveryStart) {
    // Passed as `beforeStart`, so the flag is set on the loaded scene before its first frame, when
    // the startup code reads it. It belongs to the scene and not to the store: each start loads
    // the scene anew, and a run that should wipe has to set it again.
    auto withSwitch = [](sf::World& w) { settings(w).deletePreferences = true; };
    start({}, withSwitch);
    store().setInt("level", 12);
    store().setInt("level12", 1);
    store().setFloat(keys::kVolume, 0.1f);
    start({}, withSwitch);
    // This is the difference from the first-start reset, which would have kept both progress
    // entries.
    EXPECT_FALSE(store().hasKey("level")) << "the developer reset takes the progress too";
    EXPECT_FALSE(store().hasKey("level12"));
    EXPECT_EQ(store().getFloat(keys::kVolume), control(keys::kVolume).value);
    EXPECT_EQ(store().entries().size(), 15u);
    // Without the switch the next start keeps what is stored.
    store().setInt("level", 3);
    // The camera speed stored by the previous start is still there, so the first-start reset does
    // not run either and the new progress value is left alone.
    start();
    EXPECT_EQ(store().getInt("level"), 3);
}

TEST_F(SettingsTest, EveryPreferenceGoesFromItsControlToTheStoreToTheHost) {
    // Pick a quality level whose own v-sync differs from the stored choice below, so that the row
    // "Vsync" shows that individual choices outlive a quality switch.
    struct Row {
        const char* key;
        // Only compared as text further down to choose which tab button to press; it is not looked
        // up as a method. A name that matches none of the first three leads to the camera tab.
        const char* panelOp;
        std::function<void(SettingsTest&)> set;          // the player's action on the control
        sf::store::Preferences::Value stored;            // what the store then holds
        std::function<bool(SettingsTest&)> applied;      // the host's state
        std::function<bool(SettingsTest&)> shownAtStart; // the control at the next start
    };
    // These helpers build the functions kept in the rows. They capture by value, because the
    // functions run long after the helper's own parameters are gone.
    auto drop = [](const char* key, int index) {
        return [=](SettingsTest& t) { t.dropdown(key).setValue(index); };
    };
    auto slide = [](const char* key, float v) { return [=](SettingsTest& t) { t.slider(key).setValue(v); }; };
    auto shows = [](const char* key, int index) {
        return [=](SettingsTest& t) { return t.dropdown(key).value == index; };
    };
    // The float comparison is exact on purpose: a value such as 0.3f has to come back from the
    // preference file unchanged.
    auto at = [](const char* key, float v) {
        return [=](SettingsTest& t) { return t.slider(key).value == v; };
    };
    // The quality level has to be the first row, because switching the level stores the preset's
    // own details and would overwrite choices made before it. The number given to `drop` is the
    // dropdown index, which is not what each setting stores or applies: anti-aliasing index 2 is
    // stored as 4 samples, while blend weights index 2 is stored as 2 and applied as 4 weights.
    const std::vector<Row> rows = {
        {keys::kQualityLevel, "GeneralPanelActive", drop(keys::kQualityLevel, 1), 1,
         [](SettingsTest& t) { return t.quality().level == 1; }, shows(keys::kQualityLevel, 1)},
        {keys::kAntiAliasing, "GeneralPanelActive", drop(keys::kAntiAliasing, 2), 4,
         [](SettingsTest& t) { return t.quality().antiAliasing == 4; }, shows(keys::kAntiAliasing, 2)},
        {keys::kVsync, "GeneralPanelActive", drop(keys::kVsync, 2), 2,
         [](SettingsTest& t) { return t.quality().vSyncCount == 2; }, shows(keys::kVsync, 2)},
        {keys::kTextureQuality, "GeneralPanelActive", drop(keys::kTextureQuality, 3), 3,
         [](SettingsTest& t) { return t.quality().textureLimit == 3; }, shows(keys::kTextureQuality, 3)},
        {keys::kBlendWeights, "LightningPanelActive", drop(keys::kBlendWeights, 2), 2,
         [](SettingsTest& t) { return t.quality().skinWeights == 4; }, shows(keys::kBlendWeights, 2)},
        {keys::kAnisotropicFiltering, "LightningPanelActive", drop(keys::kAnisotropicFiltering, 2), 2,
         [](SettingsTest& t) {
             return t.quality().anisotropicFiltering == sf::render::AnisotropicMode::ForceEnabled;
         },
         shows(keys::kAnisotropicFiltering, 2)},
        {keys::kShadowCascades, "LightningPanelActive", drop(keys::kShadowCascades, 2), 2,
         [](SettingsTest& t) { return t.quality().shadowCascades == 4; }, shows(keys::kShadowCascades, 2)},
        {keys::kShadowProjection, "LightningPanelActive", drop(keys::kShadowProjection, 0), 0,
         [](SettingsTest& t) {
             return t.quality().shadowProjection == sf::render::ShadowProjection::CloseFit;
         },
         shows(keys::kShadowProjection, 0)},
        {keys::kShadowDistance, "LightningPanelActive", slide(keys::kShadowDistance, 37.8f), 37,
         // The slider's fraction applies at once; the next start applies the stored whole number.
         [](SettingsTest& t) { return t.quality().shadowDistance == 37.8f; }, at(keys::kShadowDistance, 37)},
        {keys::kAmbientLight, "LightningPanelActive", slide(keys::kAmbientLight, 0.3f), 0.3f,
         [](SettingsTest& t) {
             return sf::render::RenderSettings::find(t.host->world())->ambientLight() ==
                    sf::Color{0.3f, 0.3f, 0.3f, 1};
         },
         at(keys::kAmbientLight, 0.3f)},
        {keys::kVolume, "MusicPanelActive", slide(keys::kVolume, 0.25f), 0.25f,
         [](SettingsTest& t) { return t.masterVolume() == 0.25f; }, at(keys::kVolume, 0.25f)},
        {keys::kCamMoveSpeed, "CameraPanelActive", slide(keys::kCamMoveSpeed, 33), 33.0f,
         [](SettingsTest&) { return game::CamController::movespeed == 33; }, at(keys::kCamMoveSpeed, 33)},
        {keys::kCamZoomSpeed, "CameraPanelActive", slide(keys::kCamZoomSpeed, 900), 900.0f,
         [](SettingsTest&) { return game::CamController::zoomSpeed == 900; }, at(keys::kCamZoomSpeed, 900)},
        {keys::kCamMouseSensitivity, "CameraPanelActive", slide(keys::kCamMouseSensitivity, 120), 120.0f,
         [](SettingsTest&) { return game::CamController::mouseSensitivity == 120; },
         at(keys::kCamMouseSensitivity, 120)},
        {keys::kCamClampAngle, "CameraPanelActive", slide(keys::kCamClampAngle, 45), 45.0f,
         [](SettingsTest&) { return game::CamController::clampAngle == 45; }, at(keys::kCamClampAngle, 45)},
    };
    ASSERT_EQ(rows.size(), std::size(keys::kAllKeys));
    sf::World& w = start();
    // The menu content is hidden after a start, and a control inside it could not be active in the
    // hierarchy, whichever tab was pressed.
    settings(w).openSettingsMenu();
    for (const Row& r : rows) {
        // Through the tab's own binding, as the player reaches the control.
        component<sf::ui::Button>(
            w, "Canvas/Settings menu content/Tabs/" +
                   std::string(r.panelOp == std::string("GeneralPanelActive")     ? "GENERAL"
                               : r.panelOp == std::string("LightningPanelActive") ? "GRAPHICS"
                               : r.panelOp == std::string("MusicPanelActive")     ? "SOUND"
                                                                                  : "CAMERA"))
            .onClick[0]
            .invoke();
        // True only if the control and all its parents are active, so this proves that the tab
        // opened the panel holding this control.
        ASSERT_TRUE(find(w, menugen::controlPath(control(r.key))).activeInHierarchy()) << r.key;
        r.set(*this);
        // No frame runs between the change and this check, so the control's handler has to write
        // the store immediately, not at the next update.
        EXPECT_EQ(stored(r.key), r.stored) << r.key;
        EXPECT_TRUE(r.applied(*this)) << r.key;
    }
    // Every value at the next start: applied again and shown on its control.
    start();
    // start() has replaced the world, so `w` must not be used in this loop. The row functions are
    // still good, because they reach the controls and the host through the fixture.
    for (const Row& r : rows) {
        EXPECT_EQ(stored(r.key), r.stored) << r.key;
        // Left out because its check expects the 37.8 that was in force right after dragging.
        // After a restart only the stored 37 is known, and that is checked after the loop.
        if (r.key != std::string(keys::kShadowDistance)) {

            EXPECT_TRUE(r.applied(*this)) << r.key << " at the next start";
        }
        EXPECT_TRUE(r.shownAtStart(*this)) << r.key << " shown at the next start";
    }
    EXPECT_EQ(quality().shadowDistance, 37.0f);
}

TEST_F(SettingsTest, AQualityPresetShowsAndStoresItsOwnDetails) {
    const auto& levels = sf::render::qualityLevels();
    int target = -1;
    // Looks for a level that differs from the choices made below, v-sync 0 and 8 samples;
    // otherwise an ignored preset could pass unnoticed. There is no break, so the last matching
    // level is taken, and -1 remains if none fits.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].settings.vSyncCount == 1 && levels[i].settings.antiAliasing != 8)
            target = int(i);
    ASSERT_GE(target, 0) << "some quality level has v-sync 1";
    const sf::render::QualitySettings& preset = levels[std::size_t(target)].settings;
    sf::World& w = start();
    dropdown(keys::kVsync).setValue(0);
    // Index 3 stands for 8 samples, the count that the search above excluded.
    dropdown(keys::kAntiAliasing).setValue(3);
    slider(keys::kShadowDistance).setValue(12);
    // Called on the component itself, so the quality dropdown's own binding plays no part here.
    settings(w).SetQuality(target);
    EXPECT_EQ(quality().level, target);
    // Every detail is the preset's: in force, stored, and shown on its control.
    struct Detail {
        const char* key;
        int value;   // stored
        int shown;   // control index (or slider value)
        int inForce; // the host's setting
    };
    // The last column is read while the table is built, so it must come after SetQuality. Stored
    // and shown values differ only for anti-aliasing, where 4 samples are stored as 4 but shown as
    // index 2. Cascades are halved in all three columns, so 4 becomes 2.
    const Detail details[] = {
        {keys::kVsync, preset.vSyncCount, preset.vSyncCount, quality().vSyncCount},
        {keys::kAntiAliasing, preset.antiAliasing, game::Settings::indexOfSamples(preset.antiAliasing),
         quality().antiAliasing},
        {keys::kTextureQuality, preset.textureLimit, preset.textureLimit, quality().textureLimit},
        {keys::kAnisotropicFiltering, int(preset.anisotropicFiltering), int(preset.anisotropicFiltering),
         int(quality().anisotropicFiltering)},
        {keys::kShadowCascades, preset.shadowCascades / 2, preset.shadowCascades / 2,
         quality().shadowCascades / 2},
        {keys::kShadowProjection, int(preset.shadowProjection), int(preset.shadowProjection),
         int(quality().shadowProjection)},
    };
    for (const Detail& d : details) {
        EXPECT_EQ(store().getInt(d.key), d.value) << d.key;
        EXPECT_EQ(dropdown(d.key).value, d.shown) << d.key;
        EXPECT_EQ(d.inForce, d.value) << d.key;
    }
    // Kept out of the table because the fraction is cut off for the store and the slider: a preset
    // distance of 37.8 would be stored and shown as 37.
    EXPECT_EQ(store().getInt(keys::kShadowDistance), int(preset.shadowDistance));
    EXPECT_EQ(slider(keys::kShadowDistance).value, std::trunc(preset.shadowDistance));
    EXPECT_EQ(quality().vSyncCount, 1) << "the preset's v-sync, not the earlier choice";
    // A detail changed after the preset is the player's and stays, also at the next start.
    dropdown(keys::kVsync).setValue(0);
    start();
    EXPECT_EQ(quality().level, target);
    // The level itself asks for v-sync 1, so 0 can only come from the stored detail being applied
    // over the level.
    EXPECT_EQ(quality().vSyncCount, 0);
    EXPECT_EQ(dropdown(keys::kVsync).value, 0);
    // A level that does not exist changes nothing.
    LogCapture log(sf::log::Level::Warning);
    // Levels count from 0, so the size of the list is the first number past the end.
    settings(host->world()).SetQuality(int(levels.size()));
    EXPECT_EQ(quality().level, target);
    EXPECT_EQ(store().getInt(keys::kQualityLevel), target);
    EXPECT_EQ(log.count("quality level"), 1u);
}

TEST_F(SettingsTest, DamagedStoredValuesAreRepairedNotApplied) {
    const sf::render::QualitySettings q = sf::render::defaultQuality();
    struct Case {
        const char* key;
        sf::store::Preferences::Value bad;
        sf::store::Preferences::Value repaired; // stored after the start, and applied
    };
    const float bMax = control(keys::kAmbientLight).maxValue, bMin = control(keys::kAmbientLight).minValue;
    // Three kinds of repair appear here. A dropdown value outside its choices falls back to the
    // default quality, such as 3 samples or cascade index 3. A finite slider value outside the
    // range moves to the nearest end, so an ambient light of 7.5 becomes the maximum and -2 the
    // minimum. NaN, infinity and entries of the wrong type, such as the volume as int 1 or the
    // shadow distance as 2.5f, take the control's generated value.
    const Case cases[] = {
        {keys::kQualityLevel, 99, q.level},
        {keys::kQualityLevel, -1, q.level},
        {keys::kAntiAliasing, 3, q.antiAliasing},
        {keys::kVsync, 7, q.vSyncCount},
        {keys::kTextureQuality, -1, q.textureLimit},
        {keys::kBlendWeights, 5,
         q.skinWeights == 1   ? 0
         : q.skinWeights == 2 ? 1
                              : 2},
        {keys::kAnisotropicFiltering, 9, int(q.anisotropicFiltering)},
        {keys::kShadowCascades, 3, q.shadowCascades / 2},
        {keys::kShadowProjection, 2, int(q.shadowProjection)},
        {keys::kShadowDistance, 5000, int(control(keys::kShadowDistance).maxValue)},
        {keys::kShadowDistance, 2.5f, int(control(keys::kShadowDistance).value)},
        {keys::kAmbientLight, 7.5f, bMax},
        {keys::kAmbientLight, -2.0f, bMin},
        {keys::kAmbientLight, NAN, control(keys::kAmbientLight).value},
        {keys::kVolume, 3.0f, 1.0f},
        {keys::kVolume, 1, control(keys::kVolume).value},
        {keys::kCamMoveSpeed, -5.0f, control(keys::kCamMoveSpeed).minValue},
        {keys::kCamZoomSpeed, INFINITY, control(keys::kCamZoomSpeed).value},
        {keys::kCamClampAngle, 1000.0f, control(keys::kCamClampAngle).maxValue},
    };
    // Each case then damages a single entry of a good set. The repair makes the set good again for
    // the next case, so the one expected log line can only be about the current key.
    start(); // a complete, valid set
    for (const Case& c : cases) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The variant's type decides the setter, so an entry can be written on purpose
                // with a type its setting does not use. Alternatives other than int and float
                // would write nothing, and the table has none.
                if constexpr (std::is_same_v<V, int>)
                    store().setInt(c.key, v);
                else if constexpr (std::is_same_v<V, float>)
                    store().setFloat(c.key, v);
            },
            c.bad);
        LogCapture log(sf::log::Level::Warning);
        // The capture above has to exist before this restart, because the repair is logged while
        // the scene starts.
        start();
        EXPECT_EQ(stored(c.key), c.repaired) << c.key;
        // The quotes are part of the search text, so a longer key that merely contains this one is
        // not counted.
        EXPECT_EQ(log.count(std::string("\"") + c.key + "\""), 1u) << c.key << ": one log line names the key";
        // What is applied is what is stored.
        const sf::store::Preferences::Value v = *stored(c.key);
        const std::string k = c.key;
        // std::get throws if the variant holds the other type. That is why these are functions:
        // only the check for the current key runs, and it calls the getter that fits its setting.
        auto i = [&] { return std::get<int>(v); };
        auto f = [&] { return std::get<float>(v); };
        // Translates stored values back to what the host uses, the reverse of the conversions on
        // storing: blend weights 0, 1 and 2 mean 1, 2 and 4 weights, and a cascade index of 2
        // means 4 cascades. A damaged key added to the cases above needs an entry here too,
        // because at() throws for an unknown one.
        const std::map<std::string, std::function<bool()>> applied = {
            {keys::kQualityLevel, [&] { return quality().level == i(); }},
            {keys::kAntiAliasing, [&] { return quality().antiAliasing == i(); }},
            {keys::kVsync, [&] { return quality().vSyncCount == i(); }},
            {keys::kTextureQuality, [&] { return quality().textureLimit == i(); }},
            {keys::kBlendWeights, [&] { return quality().skinWeights == (i() == 0   ? 1
                                                                         : i() == 1 ? 2
                                                                                    : 4); }},
            {keys::kAnisotropicFiltering, [&] { return int(quality().anisotropicFiltering) == i(); }},
            {keys::kShadowCascades, [&] { return quality().shadowCascades == 2 * i(); }},
            {keys::kShadowProjection, [&] { return int(quality().shadowProjection) == i(); }},
            {keys::kShadowDistance, [&] { return quality().shadowDistance == float(i()); }},
            {keys::kAmbientLight,
             [&] { return sf::render::RenderSettings::find(host->world())->ambientLight().r == f(); }},
            {keys::kVolume, [&] { return masterVolume() == f(); }},
            {keys::kCamMoveSpeed, [&] { return game::CamController::movespeed == f(); }},
            {keys::kCamZoomSpeed, [&] { return game::CamController::zoomSpeed == f(); }},
            {keys::kCamClampAngle, [&] { return game::CamController::clampAngle == f(); }},
        };
        EXPECT_TRUE(applied.at(k)()) << k << " applied as stored";
    }
}

TEST_F(SettingsTest, MuteIsAToggleThatBringsTheVolumeBack) {
    start();
    const std::string mute = "Canvas/Settings menu content/Panels/Music panel/volume/Mute";
    // Each start makes a new world: always the current one.
    auto label = [&] { return component<sf::ui::Text>(host->world(), mute + "/Label").text; };
    // A failing ASSERT inside a lambda leaves only the lambda, so the test would go on and report
    // the checks that follow as well.
    auto press = [&] { ASSERT_TRUE(component<sf::ui::Button>(host->world(), mute).onClick[0].invoke()); };
    slider(keys::kVolume).setValue(0.6f);
    ASSERT_EQ(masterVolume(), 0.6f);
    EXPECT_EQ(label(), "MUTE");
    press();
    EXPECT_EQ(masterVolume(), 0.0f);
    // Muting moves the slider and the stored volume to 0 too, so the earlier 0.6 has to be kept in
    // an entry of its own for the way back.
    EXPECT_EQ(slider(keys::kVolume).value, 0.0f);
    EXPECT_EQ(store().getFloat(keys::kVolume), 0.0f);
    EXPECT_EQ(label(), "UNMUTE");
    // Muted at the next start too, and the volume it silenced is still there to come back.
    start();
    EXPECT_EQ(masterVolume(), 0.0f);
    // The new world has seen no button press, so the label has to be derived from the restored
    // volume of 0.
    EXPECT_EQ(label(), "UNMUTE");
    press();
    EXPECT_FLOAT_EQ(masterVolume(), 0.6f);
    EXPECT_FLOAT_EQ(slider(keys::kVolume).value, 0.6f);
    EXPECT_FLOAT_EQ(store().getFloat(keys::kVolume), 0.6f);
    EXPECT_EQ(label(), "MUTE");
    // Dragged down to 0 by hand: the button reads UNMUTE and brings the last muted volume back.
    slider(keys::kVolume).setValue(0.3f);
    // Dragging does not touch the kept volume: it is still the 0.6 of the earlier mute, so the
    // next press brings back 0.6 and not 0.3.
    slider(keys::kVolume).setValue(0);
    EXPECT_EQ(label(), "UNMUTE");
    press();
    EXPECT_FLOAT_EQ(masterVolume(), 0.6f);
    // With no volume kept at all (a fresh store): full volume.
    store().deleteKey(keys::kVolumeBeforeMute);
    // The sound is on at 0.6 here, so this press mutes and writes the deleted entry again, and the
    // second press restores from it.
    press();
    press();
    EXPECT_FLOAT_EQ(masterVolume(), 0.6f) << "muting keeps the volume it silences";
    slider(keys::kVolume).setValue(0);
    // This time the volume is already 0 when the entry disappears, so the next press is an unmute
    // with nothing to restore and falls back to the slider's maximum.
    store().deleteKey(keys::kVolumeBeforeMute);
    press();
    EXPECT_FLOAT_EQ(masterVolume(), slider(keys::kVolume).maxValue);
}

TEST_F(SettingsTest, TheMenuPausesTheGameAndClosingAlwaysResumesAtOne) {
    sf::World& w = start();
    sf::Object& content = find(w, "Canvas/Settings menu content");
    EXPECT_FALSE(content.activeSelf()) << "hidden after start";
    EXPECT_EQ(game::Settings::settingsMenu.get(), &content);
    // A scale other than 1, so that restoring the earlier value and setting a fixed 1 can be told
    // apart after closing.
    w.setTimeScale(2);
    host->runFrames(1);
    settings(w).openSettingsMenu();
    host->runFrames(1);
    // Opening the menu stops the game by a time scale of 0, yet frames continue to run, and the
    // close button below has to respond in that state.
    EXPECT_EQ(w.time().timeScale, 0.0f);
    EXPECT_TRUE(content.activeSelf());
    ASSERT_TRUE(component<sf::ui::Button>(w, "Canvas/Settings menu content/Close").click())
        << "the close button works while paused";
    host->runFrames(1);
    EXPECT_EQ(w.time().timeScale, 1.0f) << "1, not the 2 from before the menu opened";
    EXPECT_FALSE(content.activeSelf());
    EXPECT_TRUE(component<sf::anim::Animator>(w, "Canvas/Start Panel").getBool("enabled"))
        << "the close button also closes the options";
}

TEST_F(SettingsTest, ThePanelTabsShowExactlyOnePanel) {
    sf::World& w = start();
    game::Settings& s = settings(w);
    // Collects the names of all active panels, so comparing with a list of one name checks both
    // that the right panel is on and that the other three are off.
    auto shown = [&] {
        std::vector<std::string> v;
        for (sf::Object* p : {s.generalPanel(), s.musicPanel(), s.lightingPanel(), s.cameraPanel()})
            if (p && p->activeSelf())
                v.push_back(p->name());
        return v;
    };
    // The lambda skips null panels, so a missing one would just look hidden. The music and
    // lighting panels need no such check, because their names are expected further down.
    ASSERT_NE(s.generalPanel(), nullptr);
    ASSERT_NE(s.cameraPanel(), nullptr);
    EXPECT_EQ(shown(), std::vector<std::string>{"General panel"});
    s.CameraPanelActive();
    EXPECT_EQ(shown(), std::vector<std::string>{"Camera panel"});
    s.MusicPanelActive();
    EXPECT_EQ(shown(), std::vector<std::string>{"Music panel"});
    s.LightningPanelActive();
    EXPECT_EQ(shown(), std::vector<std::string>{"Lighting panel"});
    s.GeneralPanelActive();
    EXPECT_EQ(shown(), std::vector<std::string>{"General panel"});
}

TEST_F(SettingsTest, TheCameraSpeedSliderNeverReachesZero) {
    const auto& c = control(keys::kCamMoveSpeed);
    EXPECT_GT(c.minValue, 0) << "the generated slider's range lies above 0";
    LogCapture log(sf::log::Level::Error);
    // The scene is changed before its first frame, so the startup code finds a slider that allows
    // 0 and has to raise the minimum and log it once. A stored camera speed of 0 would read as
    // never set at the next start and reset all the settings.
    sf::World& w = start({}, [](sf::World& world) { settings(world).camMoveSpeedSlider->minValue = 0; });
    EXPECT_EQ(slider(keys::kCamMoveSpeed).minValue, game::Settings::kMinCamMoveSpeed);
    EXPECT_EQ(log.count("move-speed slider"), 1u);
    // Far below the range, so the slider itself has to clamp, and the clamped value is what
    // reaches the store.
    slider(keys::kCamMoveSpeed).setValue(-10);
    EXPECT_EQ(store().getFloat(keys::kCamMoveSpeed), game::Settings::kMinCamMoveSpeed);
    (void)w;
}

// These keys survive the first-start reset, so the match must be exact: "level" alone or followed
// directly by a whole number, which may be negative. Other letters, a space, trailing text or a
// capital L rule a key out.
TEST(SettingsKeys, ProgressKeysAreLevelAndLevelWithANumber) {
    EXPECT_TRUE(keys::isProgressKey("level"));
    EXPECT_TRUE(keys::isProgressKey("level0"));
    EXPECT_TRUE(keys::isProgressKey("level107"));
    EXPECT_TRUE(keys::isProgressKey("level-1"));
    EXPECT_FALSE(keys::isProgressKey("levels"));
    EXPECT_FALSE(keys::isProgressKey("level 5"));
    EXPECT_FALSE(keys::isProgressKey("level5x"));
    EXPECT_FALSE(keys::isProgressKey("Level5"));
    EXPECT_FALSE(keys::isProgressKey("volume"));
    // A setting that passed as progress would be kept by the reset instead of getting its default
    // back.
    for (const char* k : keys::kAllKeys) {
        EXPECT_FALSE(keys::isProgressKey(k)) << k;
    }
    EXPECT_STREQ(keys::kVolume, "volume") << "the battle's speed control restores this entry";
}

TEST(SettingsMapping, AntiAliasingIndicesAndSampleCounts) {
    // The position in this array is the dropdown index, so both conversions are checked as
    // inverses of each other: index 3 gives 8 samples, and 8 samples give index 3.
    const int samples[] = {0, 2, 4, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game::Settings::samplesOfIndex(i), samples[i]);
        EXPECT_EQ(game::Settings::indexOfSamples(samples[i]), i);
    }
    // Both directions answer -1 for input outside the four pairs, including counts between two
    // valid ones, such as 3; they do not round to a neighbour.
    EXPECT_EQ(game::Settings::samplesOfIndex(4), -1);
    EXPECT_EQ(game::Settings::samplesOfIndex(-1), -1);
    EXPECT_EQ(game::Settings::indexOfSamples(3), -1);
    EXPECT_EQ(game::Settings::indexOfSamples(16), -1);
}

TEST_F(SettingsTest, DisplayModeAndWindowSizeAreStoredAndShownAgain) {
    sf::World& w = start();
    // Both references belong to this run's world and hold only until the next start(), after which
    // the controls are looked up again.
    auto& mode = component<sf::ui::Dropdown>(
        w, "Canvas/Settings menu content/Panels/General panel/fullScreen/Control");
    auto& size = component<sf::ui::Dropdown>(
        w, "Canvas/Settings menu content/Panels/General panel/windowSize/Control");
    ASSERT_EQ(mode.options.size(), 2u);
    // The dropdown index is used below as the position in windowSizes(), so the two lists must
    // have the same length and order.
    ASSERT_EQ(size.options.size(), game::windowSizes().size());
    EXPECT_EQ(size.options[1], "1280 x 720");
    // Through the controls' own handlers: stored at once.
    mode.setValue(1);
    size.setValue(3);
    EXPECT_EQ(store().getInt(keys::kFullScreen), 1);
    // One choice in the size dropdown becomes two entries, width and height, which are read back
    // together as one size.
    EXPECT_EQ(store().getInt(keys::kWindowWidth), game::windowSizes()[3].width);
    EXPECT_EQ(store().getInt(keys::kWindowHeight), game::windowSizes()[3].height);
    const game::StoredWindowMode stored = game::storedWindowMode(store());
    // This tests whether the optionals hold a value, not whether full screen is on, and makes it
    // valid to dereference them below.
    ASSERT_TRUE(stored.fullscreen && stored.size);
    EXPECT_TRUE(*stored.fullscreen);
    EXPECT_EQ(*stored.size, game::windowSizes()[3]);
    // The next start (a restart of the game) shows what is remembered.
    start();
    EXPECT_EQ(component<sf::ui::Dropdown>(
                  host->world(), "Canvas/Settings menu content/Panels/General panel/fullScreen/Control")
                  .value,
              1);
    EXPECT_EQ(component<sf::ui::Dropdown>(
                  host->world(), "Canvas/Settings menu content/Panels/General panel/windowSize/Control")
                  .value,
              3);
    // Damaged entries are not taken: no window nobody can use.
    store().setInt(keys::kWindowWidth, 12);
    // Only the width was damaged and the height is still that of size 3, yet the size as a whole
    // must be refused. For the display mode 7 is neither 0 nor 1, and it must not pass as true
    // just because it is not zero.
    store().setInt(keys::kFullScreen, 7);
    const game::StoredWindowMode damaged = game::storedWindowMode(store());
    EXPECT_FALSE(damaged.size);
    EXPECT_FALSE(damaged.fullscreen);
}
