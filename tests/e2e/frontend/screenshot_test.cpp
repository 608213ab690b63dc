// The front end drawn through real OpenGL (SDL offscreen driver, Mesa llvmpipe) on the full game
// host: the splash, the menu on a campaign's level page with its locks, the settings menu, the end
// screen and the test advert. Each picture is written to this test's build folder and checked:
// not blank, and the colours of its parts where they belong. Skips when no window can be made.
#include "front_end_support.hpp"

#include "campaign/CampaignProgress.hpp"

#include <sf/platform/window.hpp>
#include <sf/render/image.hpp>
#include <sf/render/scene/render_system.hpp>

#include <cmath>
#include <functional>

using namespace fetest;

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

class Screenshot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sf::platform::WindowDesc d;
        d.width = kW;
        d.height = kH;
        d.hidden = true;
        d.vSync = 0;
        auto created = sf::platform::Window::create(d);
        if (!created.window) {
            skip() = created.error;
            return;
        }
        window() = std::move(created.window);
    }
    static void TearDownTestSuite() { window().reset(); }
    void SetUp() override {
        if (!window())
            GTEST_SKIP() << "no window: " << skip();
        freshProcess();
    }
    void TearDown() override {
        host.reset();
        freshProcess();
    }
    static std::unique_ptr<sf::platform::Window>& window() {
        static std::unique_ptr<sf::platform::Window> w;
        return w;
    }
    static std::string& skip() {
        static std::string s;
        return s;
    }

    game::GameHost& open(const std::string& scene, std::shared_ptr<sf::ads::AdService> ads = nullptr,
                         const std::function<void(sf::store::Preferences&)>& prepare = {}) {
        game::GameHostOptions o;
        o.dataDir = dir.path();
        o.rendering = true;
        o.adverts = ads;
        std::string error;
        host = game::GameHost::create(o, &error);
        EXPECT_NE(host, nullptr) << error;
        host->setScreenSize({kW, kH});
        if (prepare)
            prepare(host->preferences());
        sf::Status s = host->loadScene(scene);
        EXPECT_TRUE(s) << s.message();
        return *host;
    }
    sf::render::Image shoot(const std::string& file) {
        std::string error;
        EXPECT_TRUE(
            host->renderer()->saveScreenshot(std::filesystem::path(SF_TEST_OUTPUT_DIR) / file, &error))
            << error;
        return host->renderer()->renderer().readPixels();
    }

    TempDir dir;
    std::unique_ptr<game::GameHost> host;
};

bool near(sf::Color a, sf::Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

/// Share of the pixels inside a box (pixels, origin top-left; whole picture by default) within
/// `tolerance` of a colour.
double share(const sf::render::Image& img, sf::Color c, float tolerance = 0.04f, int x0 = 0, int y0 = 0,
             int x1 = kW, int y1 = kH) {
    long hit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            hit += near(img.pixel(x, y), c, tolerance);
    return all ? double(hit) / double(all) : 0;
}

/// Spread of brightness over the picture: a blank or single-colour picture has none.
double contrast(const sf::render::Image& img) {
    double lo = 1, hi = 0;
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) {
            const sf::Color p = img.pixel(x, y);
            const double v = (p.r + p.g + p.b) / 3;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    return hi - lo;
}

sf::Color hexColor(unsigned rgb) {
    return {float((rgb >> 16) & 255) / 255, float((rgb >> 8) & 255) / 255, float(rgb & 255) / 255, 1};
}
const sf::Color kBackdrop = hexColor(0x0D1017);
const sf::Color kAccent = hexColor(0x2F6FDE);
const sf::Color kLocked = hexColor(0x2A303C);
const sf::Color kGold = hexColor(0xF2C14E);
const sf::Color kText = hexColor(0xEEF0F4);

} // namespace

TEST_F(Screenshot, TheSplashShowsTheTitleFlagsAndSpinner) {
    open("Startup");
    host->runFrames(60);
    const auto img = shoot("frontend_splash.png");
    ASSERT_EQ(img.width, kW);
    EXPECT_GT(contrast(img), 0.6) << "not blank";
    EXPECT_GT(share(img, kBackdrop, 0.05f), 0.4) << "the dark backdrop";
    EXPECT_GT(share(img, kText, 0.08f, 240, 180, 1040, 330), 0.08) << "the light title in the upper middle";
    EXPECT_GT(share(img, kGold, 0.08f, 560, 480, 720, 620), 0.002) << "the spinner's leading dot";
    EXPECT_GT(share(img, hexColor(0xD52B1E), 0.1f, 200, 360, 1080, 460), 0.003) << "the flags' reds";
}

TEST_F(Screenshot, TheMenuOpensOnItsStartPanelThenTheCountries) {
    open("Menu");
    host->runFrames(60);
    const auto start = shoot("frontend_menu_start.png");
    EXPECT_GT(contrast(start), 0.6);
    // The play button in the accent at the top of the button column, the quit button in red at its foot.
    host->ui().layout();
    auto band = [&](const char* button) { // a band across the button's middle, picture rows from the top
        const sf::Vec2 c = find(host->world(), std::string("Canvas/Start Panel/Buttons/") + button)
                               .getComponent<sf::ui::UiRect>()
                               ->screenRect()
                               .center();
        return std::pair<int, int>{kH - int(c.y) - 12, kH - int(c.y) + 12};
    };
    EXPECT_GT(share(start, kAccent, 0.05f, 460, band("Play").first, 820, band("Play").second), 0.5)
        << "the play button";
    EXPECT_GT(share(start, hexColor(0x8E2F2A), 0.05f, 460, band("Quit").first, 820, band("Quit").second), 0.5)
        << "the quit button";
    menu(host->world()).OpenSelectCountry();
    host->runFrames(40);
    const auto countries = shoot("frontend_menu_countries.png");
    EXPECT_GT(share(countries, hexColor(0x1C2230), 0.03f), 0.1) << "six country tiles";
    EXPECT_GT(share(countries, hexColor(0xE30A17), 0.08f), 0.005) << "the Turkish emblem's red";
    EXPECT_LT(share(start, hexColor(0xE30A17), 0.08f, 300, 150, 980, 600), 0.001)
        << "no big emblems on the start panel";
    menu(host->world()).back();
    menu(host->world()).howToPlayOpen();
    host->runFrames(42 + 30);
    const auto help = shoot("frontend_how_to_play.png");
    EXPECT_GT(share(help, kText, 0.1f, 130, 120, 1150, 480), 0.02) << "the explanation's text";
}

TEST_F(Screenshot, TheMenuShowsACampaignPageWithItsLocks) {
    open("Menu", nullptr, [](sf::store::Preferences& p) {
        p.setInt(game::unlockKey(1), 1);
        p.setInt(game::unlockKey(2), 1);
    });
    host->runFrames(2);
    menu(host->world()).OpenSelectCountry();
    menu(host->world()).OnClickedUSA(nullptr);
    host->runFrames(60);
    const auto img = shoot("frontend_menu_levels.png");
    EXPECT_GT(contrast(img), 0.6);
    // 18 buttons of 170 x 150 canvas units (scale 2/3): 3 unlocked in the accent, 15 locked.
    const double unlocked = share(img, kAccent, 0.05f), locked = share(img, kLocked, 0.03f);
    EXPECT_GT(unlocked, 0.02) << "three raised, unlocked buttons";
    EXPECT_GT(locked, 0.10) << "fifteen dimmed, locked buttons";
    EXPECT_GT(locked, 3 * unlocked) << "more locked than unlocked";
    // The campaign title in light bold text across the top of the panel.
    EXPECT_GT(share(img, kText, 0.08f, 200, 80, 1080, 140), 0.05);
    // The page title in gold below it.
    EXPECT_GT(share(img, kGold, 0.08f, 500, 150, 780, 190), 0.03);
    // Levels 1 and 2 are won: a gold check in their lower right corner; level 3 is open, not won.
    EXPECT_GT(share(img, kGold, 0.1f, 318, 274, 356, 308), 0.1) << "the check on level 1";
    EXPECT_GT(share(img, kGold, 0.1f, 454, 274, 492, 308), 0.1) << "the check on level 2";
    EXPECT_LT(share(img, kGold, 0.1f, 590, 274, 628, 308), 0.01) << "no check on level 3";
    // Back: the country tiles, the USA's showing its 2 of 18 in gold under its name.
    menu(host->world()).back();
    host->runFrames(40);
    const auto countries = shoot("frontend_menu_countries_progress.png");
    EXPECT_GT(share(countries, kGold, 0.1f, 300, 362, 356, 380), 0.08) << "\"2 / 18\" under USA";
}

TEST_F(Screenshot, HoverAndPressAreClearlyVisible) {
    open("Menu");
    sf::ScriptedInput script;
    host->world().setInputSource(&script);
    host->runFrames(60);
    const auto rest = shoot("frontend_menu_rest.png");
    host->ui().layout();
    const sf::Vec2 at = find(host->world(), "Canvas/Start Panel/Buttons/Options")
                            .getComponent<sf::ui::UiRect>()
                            ->screenRect()
                            .center();
    script.moveMouse(at, host->world().time().frameCount + 1);
    host->runFrames(2);
    const auto hover = shoot("frontend_menu_hover.png");
    // The ring: a light band just outside the button's edge (picture rows run down from the top).
    const int y = kH - int(at.y);
    const int left = int(at.x) - 200 - 3; // the button is 600 canvas units = 400 pixels wide
    EXPECT_LT(share(rest, kText, 0.15f, left - 1, y - 10, left + 2, y + 10), 0.05) << "no ring at rest";
    EXPECT_GT(share(hover, kText, 0.15f, left - 1, y - 10, left + 2, y + 10), 0.5)
        << "a light ring under the pointer";
    script.holdMouseButton(0, host->world().time().frameCount + 1, host->world().time().frameCount + 30);
    host->runFrames(3);
    const auto pressed = shoot("frontend_menu_pressed.png");
    EXPECT_GT(share(pressed, kGold, 0.12f, left + 10, y - 10, left + 13, y + 10), 0.5)
        << "a gold ring, the button shrunk inside it";
    host->world().setInputSource(nullptr);
}

TEST_F(Screenshot, TheSettingsMenuShowsItsTabsAndControls) {
    open("Menu");
    host->runFrames(60); // the scene's fade-in
    menu(host->world()).options();
    host->runFrames(42 + 30); // the options delay, then the panel's slide (on real time: the game is paused)
    ASSERT_EQ(host->world().time().timeScale, 0.0f);
    const auto img = shoot("frontend_settings.png");
    EXPECT_GT(contrast(img), 0.6);
    EXPECT_GT(share(img, kAccent, 0.05f, 120, 120, 1160, 180), 0.05) << "the selected tab";
    EXPECT_GT(share(img, hexColor(0x232A3A), 0.03f, 500, 200, 900, 420), 0.2)
        << "the drop-downs of the general panel";
    settings(host->world()).CameraPanelActive();
    host->runFrames(2);
    const auto cam = shoot("frontend_settings_camera.png");
    EXPECT_GT(share(cam, kGold, 0.1f, 910, 200, 1000, 410), 0.01) << "the sliders' values";
    EXPECT_GT(share(cam, kAccent, 0.05f, 560, 200, 960, 450), 0.01) << "the sliders' fills";
    // The sound panel: the volume's value in gold, clear of the mute button at the row's end.
    settings(host->world()).MusicPanelActive();
    host->runFrames(2);
    const auto sound = shoot("frontend_settings_sound.png");
    host->ui().layout();
    const auto value = find(host->world(), "Canvas/Settings menu content/Panels/Music panel/volume/Value")
                           .getComponent<sf::ui::UiRect>()
                           ->screenRect();
    const auto mute = find(host->world(), "Canvas/Settings menu content/Panels/Music panel/volume/Mute")
                          .getComponent<sf::ui::UiRect>()
                          ->screenRect();
    EXPECT_LE(value.x + value.w, mute.x) << "the value's box ends before the button starts";
    const int top = kH - int(value.y + value.h), bottom = kH - int(value.y);
    EXPECT_GT(share(sound, kGold, 0.1f, int(value.x), top, int(mute.x), bottom), 0.02) << "the value shows";
}

TEST_F(Screenshot, TheSnowfieldShowsThePlacementSquareAndAReadableCaption) {
    open("Snowfield");
    host->runFrames(90);
    const auto img = shoot("battle_snowfield_placement.png");
    // Share of pixels in a box (picture rows from the top) that pass a test.
    auto count = [&](int x0, int y0, int x1, int y1, auto test) {
        long hit = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                hit += test(img.pixel(x, y));
        return double(hit) / double(all);
    };
    // The tinted square in front of the camera: clearly blue, where the snow around is white-grey.
    auto blue = [](sf::Color c) { return c.b > c.r + 0.12f; };
    EXPECT_GT(count(480, 360, 800, 600, blue), 0.6) << "the player's square is tinted blue";
    EXPECT_LT(count(960, 200, 1100, 320, blue), 0.2) << "the snow outside it is not";
    // The caption's plate: dark behind the light title on the white snow.
    auto dark = [](sf::Color c) { return (c.r + c.g + c.b) / 3 < 0.35f; };
    auto light = [](sf::Color c) { return (c.r + c.g + c.b) / 3 > 0.85f; };
    EXPECT_GT(count(410, 14, 530, 50, dark), 0.8) << "the plate at the caption's left end";
    EXPECT_GT(count(530, 14, 750, 50, light), 0.1) << "the title's letters on it";
}

TEST_F(Screenshot, TheEndScreenCongratulates) {
    open("End screen");
    host->runFrames(60);
    const auto img = shoot("frontend_end_screen.png");
    EXPECT_GT(contrast(img), 0.6);
    EXPECT_GT(share(img, kGold, 0.08f, 220, 180, 1060, 290), 0.05) << "the gold heading";
    EXPECT_GT(share(img, kAccent, 0.05f, 480, 560, 800, 660), 0.2) << "the way back to the menu";
}

TEST_F(Screenshot, TheTestAdvertCoversTheScene) {
    auto ads = localAds(0);
    game::setAdvertService(ads, false);
    open("Startup", ads);
    host->runFrames(2);
    game::ReklamScript::ShowAd();
    ASSERT_TRUE(ads->isShowing());
    host->runFrames(2);
    const auto img = shoot("frontend_test_advert.png");
    EXPECT_GT(contrast(img), 0.6);
    EXPECT_GT(share(img, kGold, 0.08f, 240, 130, 1040, 160), 0.02) << "the card's accent and badge";
    EXPECT_GT(share(img, hexColor(0x8E2F2A), 0.05f, 900, 120, 1050, 180), 0.3) << "the close button";
}
