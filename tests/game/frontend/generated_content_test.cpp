// The generated front-end content: the committed scenes and emblems are exactly what the generator
// makes, every scene loads without an error, and the menu scene keeps the layout and the control
// bindings the code relies on.
#include "front_end_support.hpp"

#include "flags.hpp"
#include "front_scenes.hpp"
#include "settings/SettingsKeys.hpp"

#include <sf/render/image.hpp>
#include <sf/render/quality.hpp>

#include <set>

using namespace fetest;

namespace {

// The folder is fixed at build time; the first two tests below compare the files in its "scenes"
// and "pictures" folders with what the generator returns in memory.
const std::filesystem::path kContent = SF_CONTENT_DIR;

// Gives each test a new host with the menu scene loaded. No frame is run here, so a test sees the
// scene as the load leaves it.
class MenuScene : public ::testing::Test {
  public:
    void SetUp() override {
        freshProcess();
        host = makeHost(dir);
        // A fatal failure in SetUp makes the test framework skip the test body, so the bodies may
        // use the host without checking it.
        ASSERT_TRUE(host->loadScene("Menu").isOk()) << host->world().lastLoadError();
    }
    void TearDown() override {
        // The host ends before the process-wide state is reset, so freshProcess runs with no host
        // of this fixture alive, as it does in SetUp.
        host.reset();
        freshProcess();
    }
    // Declared before the host, because members are destroyed in reverse order and the host was
    // made over this folder.
    TempDir dir;
    std::unique_ptr<game::GameHost> host;
};

} // namespace

TEST(GeneratedContent, CommittedScenesAreTheGeneratorsOutput) {
    const std::pair<const char*, sf::Json> scenes[] = {
        {menugen::kStartupScene, menugen::startupScene()},
        {menugen::kMenuScene, menugen::menuScene()},
        {menugen::kEndScene, menugen::endScene()},
    };
    // The comparison is on the text, not on the parsed values, so another key order or indentation
    // fails too. The committed file holds one newline after what format returns, which is added
    // here.
    for (const auto& [name, json] : scenes)
        EXPECT_EQ(sf::test::readFile(kContent / "scenes" / (std::string(name) + ".json")),
                  menugen::format(json) + "\n")
            << name << ": run sf_make_menu and commit the result";
}

TEST(GeneratedContent, CommittedEmblemsAreTheGeneratorsPixels) {
    const auto flags = menugen::makeFlags();
    ASSERT_EQ(flags.size(), 6u);
    // Holds whole pixel buffers. Two equal emblems would fall together into one entry and leave
    // fewer than 6 at the end.
    std::set<std::vector<std::uint8_t>> distinct;
    for (const auto& f : flags) {
        auto loaded = sf::render::loadImage(kContent / "pictures" / (f.name + ".png"));
        ASSERT_TRUE(loaded.ok) << f.name << ": " << loaded.error;
        ASSERT_EQ(loaded.image.width, menugen::kFlagWidth) << f.name;
        ASSERT_EQ(loaded.image.height, menugen::kFlagHeight) << f.name;
        // Pixels are four bytes each with alpha last, so bytes 3, 7, 11 and so on are set to 255.
        // The committed picture must therefore be fully opaque, while the generator's own alpha is
        // not compared.
        std::vector<std::uint8_t> opaque = f.image.rgba;
        for (std::size_t i = 3; i < opaque.size(); i += 4)
            opaque[i] = 255;
        EXPECT_EQ(loaded.image.rgba, opaque) << f.name << ": run sf_make_menu and commit the result";
        distinct.insert(opaque);
    }
    EXPECT_EQ(distinct.size(), 6u) << "six different emblems";
}

TEST(GeneratedContent, EveryFrontEndSceneLoadsWithoutAnError) {
    for (const char* scene : {menugen::kStartupScene, menugen::kMenuScene, menugen::kEndScene}) {
        freshProcess();
        TempDir dir;
        auto host = makeHost(dir);
        // The capture starts once the host exists, so only what the load and the ten frames log
        // can fail the test.
        LogCapture log(sf::log::Level::Warning);
        ASSERT_TRUE(host->loadScene(scene).isOk()) << host->world().lastLoadError();
        host->runFrames(10);
        for (const auto& line : log.lines)
            ADD_FAILURE() << scene << ": " << line;
        // Ends the host while its folder still exists. The captured lines have been read by now,
        // so a message logged during the shutdown fails nothing.
        host.reset();
    }
    // The loop resets the state only before each scene; this call clears what the last one left
    // for later tests.
    freshProcess();
}

TEST_F(MenuScene, KeepsTheLayoutTheMenuCodeAddressesByPosition) {
    sf::World& w = host->world();
    game::Menu& m = menu(w);
    sf::Object* parent = m.levelPanelParent.get();
    ASSERT_NE(parent, nullptr);
    // The campaign screen is reached through the page container's parent, so moving the container
    // in the scene breaks the checks below.
    sf::Object* screen = parent->parent();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->child(0), parent) << "the page container is the campaign screen's first child";
    // The pages are added behind these four, so campaign c's page stands at position 4 + c. A
    // fifth fixed child would shift them all.
    EXPECT_EQ(parent->childCount(), 4u) << "four fixed children ahead of the pages";
    EXPECT_NE(parent->child(2)->getComponentInChildren<sf::ui::Text>(true), nullptr) << "the campaign title";
    EXPECT_NE(screen->getComponent<sf::anim::Animator>(), nullptr) << "the campaign screen's \"effect\"";
    EXPECT_GE(m.maxLevelsPerPage, 18) << "one page per campaign";
    sf::Object* page = m.levelPanel.get();
    ASSERT_NE(page, nullptr);
    // A level's button is looked up by its position in the page, so an extra child here would
    // shift every button after it.
    EXPECT_EQ(page->childCount(), 0u) << "a page's children are its buttons only";
    sf::Object* button = m.levelButton.get();
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->getComponent<sf::ui::Button>(), nullptr);
    EXPECT_NE(button->getComponent<sf::ui::Image>(), nullptr);
    EXPECT_NE(button->getComponent<sf::ui::Shadow>(), nullptr);
    EXPECT_NE(button->getComponentInChildren<sf::ui::Text>(true), nullptr);
    ASSERT_NE(button->findChild("Lock"), nullptr);
    EXPECT_EQ(button->findChild("Lock")->parent(), button) << "\"Lock\" is a direct child";
    EXPECT_FALSE(find(w, "Canvas/Prototypes").activeSelf()) << "the prototypes never show";
    EXPECT_NE(m.SelectCountryPanel.get(), nullptr);
    EXPECT_NE(m.startPanel.get(), nullptr);
    EXPECT_NE(m.transition.get(), nullptr);
    EXPECT_NE(m.title.get(), nullptr);
    EXPECT_NE(w.find("Menu")->getComponent<game::Settings>(), nullptr) << "Settings beside Menu";
}

TEST_F(MenuScene, EverySettingsControlIsBoundAndRangedForItsPreference) {
    sf::World& w = host->world();
    game::Settings& s = settings(w);
    const int qualityLevels = int(sf::render::qualityLevels().size());
    // Pairs each preference with the Settings field that edits it and the number of options it
    // needs. The quality count is taken from the render library, so adding a level there requires
    // an option here.
    const std::map<std::string, std::pair<sf::ui::Dropdown*, int>> dropdowns = {
        {game::settings::kQualityLevel, {s.qualityDropdown.get(), qualityLevels}},
        {game::settings::kAntiAliasing, {s.antiAliasingDropdown.get(), 4}},
        {game::settings::kVsync, {s.VsyncDropdown.get(), 3}},
        {game::settings::kTextureQuality, {s.textureQualityDropdown.get(), 4}},
        {game::settings::kBlendWeights, {s.blendWeightsDropdown.get(), 3}},
        {game::settings::kAnisotropicFiltering, {s.anisotropicFilteringDropdown.get(), 3}},
        {game::settings::kShadowCascades, {s.shadowCascadesDropdown.get(), 3}},
        {game::settings::kShadowProjection, {s.shadowProjectionDropdown.get(), 2}},
    };
    const std::map<std::string, sf::ui::Slider*> sliders = {
        {game::settings::kAmbientLight, s.brightnessSlider.get()},
        {game::settings::kVolume, s.volumeSlider.get()},
        {game::settings::kShadowDistance, s.shadowDistanceSlider.get()},
        {game::settings::kCamMoveSpeed, s.camMoveSpeedSlider.get()},
        {game::settings::kCamZoomSpeed, s.camZoomSpeedSlider.get()},
        {game::settings::kCamMouseSensitivity, s.camMouseSensitivitySlider.get()},
        {game::settings::kCamClampAngle, s.camClampAngleSlider.get()},
    };
    // With 8 dropdowns and 7 sliders there must be 15 keys. A new preference without an entry in
    // either table stops the test here.
    ASSERT_EQ(dropdowns.size() + sliders.size(), std::size(game::settings::kAllKeys));
    for (const auto& c : menugen::settingsControls()) {
        sf::Object& widget = find(w, menugen::controlPath(c));
        std::vector<sf::Binding> bindings;
        if (c.slider) {
            // A key missing from the table of its kind makes at() throw, which the test framework
            // reports as a failure.
            sf::ui::Slider* sl = sliders.at(c.key);
            ASSERT_EQ(sl, widget.getComponent<sf::ui::Slider>())
                << c.key << ": the Settings field names its control";
            // Copied out so that sliders and dropdowns share the binding checks after the branch.
            bindings = sl->onValueChanged;
            EXPECT_LT(sl->minValue, sl->maxValue) << c.key;
            EXPECT_GE(sl->value, sl->minValue) << c.key;
            EXPECT_LE(sl->value, sl->maxValue) << c.key;
        } else {
            const auto [d, options] = dropdowns.at(c.key);
            ASSERT_EQ(d, widget.getComponent<sf::ui::Dropdown>())
                << c.key << ": the Settings field names its control";
            EXPECT_EQ(int(d->options.size()), options)
                << c.key << ": one option per value the preference may hold";
            bindings = d->onValueChanged;
        }
        // Exactly one binding: with none the control does nothing, and the checks below read only
        // the first.
        ASSERT_EQ(bindings.size(), 1u) << c.key;
        EXPECT_EQ(bindings[0].component, "Settings") << c.key;
        EXPECT_EQ(bindings[0].operation, c.handler) << c.key;
        EXPECT_EQ(find(w, menugen::controlPath(c)).parent()->parent()->name(), c.panel) << c.key;
    }
    EXPECT_GT(s.camMoveSpeedSlider->minValue, 0.0f) << "a stored 0 would mean \"nothing stored\"";
    EXPECT_GE(s.volumeSlider->minValue, 0.0f);
    EXPECT_LE(s.volumeSlider->maxValue, 1.0f);
}
