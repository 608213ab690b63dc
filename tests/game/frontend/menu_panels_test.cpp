// The start panel's other buttons on the real menu scene: the delayed options and how-to-play
// panels (also while the game is paused), credits, the outside links through the real browser
// launcher (a stand-in xdg-open on PATH that records its argument), quit.
#include "front_end_support.hpp"

#include "frontend/ButtonFeedback.hpp"
#include "frontend/FrontEndConfig.hpp"

#include <chrono>
#include <fstream>
#include <thread>

using namespace fetest;

namespace {

// Gives each test the real menu scene after its first frame. Tests either call the menu's
// operations directly, which skips the buttons, or click a button to cover its binding as well.
class PanelsTest : public ::testing::Test {
  public:
    void SetUp() override {
        freshProcess();
        host = makeHost(dir);
        ASSERT_TRUE(host->loadScene("Menu").isOk()) << host->world().lastLoadError();
        host->runFrames(1);
    }
    void TearDown() override {
        host.reset();
        freshProcess();
    }
    sf::World& w() { return host->world(); }
    game::Menu& m() { return menu(w()); }
    // Reads the animator's flag, which changes at once, and not the object's active state, because
    // the start panel goes away by an animation. The other panels are checked through shown().
    bool startShown() { return component<sf::anim::Animator>(w(), "Canvas/Start Panel").getBool("enabled"); }
    bool shown(const std::string& path) { return find(w(), path).activeSelf(); }
    void frames(int n) { host->runFrames(n); }

    TempDir dir;
    std::unique_ptr<game::GameHost> host;
};

/// PATH leads to a stand-in browser launcher that appends each address it gets to a file.
class FakeBrowser {
  public:
    // The old value is copied into a string at once, since the pointer from getenv may not outlive
    // the setenv below. An unset PATH is kept as an empty string.
    FakeBrowser() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const auto script = dir_ / "xdg-open";
        // The stream is a temporary, so the script is written out and closed at the end of this
        // statement, before anything can run it. It appends, so the lines stand in the order in
        // which the launchers wrote them.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir_ / "opened").string()
                              << "'\n";
        // The script needs the execute permission to be started as a program. Its folder then goes
        // to the front of PATH, so it is found before an installed launcher of the same name.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("PATH", (dir_.path().string() + ":" + oldPath_).c_str(), 1);
    }
    // Runs before the members are destroyed, so PATH no longer names the folder when dir_ goes.
    ~FakeBrowser() { ::setenv("PATH", oldPath_.c_str(), 1); }
    /// The addresses opened so far, waiting (up to 10 s) until `count` have arrived: the launcher
    /// runs on its own.
    std::vector<std::string> opened(std::size_t count) {
        std::vector<std::string> lines;
        // 1000 rounds of 10 ms make the 10 s. When the time runs out the lines found so far are
        // returned, so callers must check the size before they index the result.
        for (int i = 0; i < 1000; ++i) {
            // Each round reads the file from its start, so the lines of the round before are
            // dropped or they would count twice. A file that does not exist yet simply yields no
            // lines.
            lines.clear();
            std::ifstream f(dir_ / "opened");
            for (std::string l; std::getline(f, l);)
                lines.push_back(l);
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

  private:
    TempDir dir_;
    std::string oldPath_;
};

constexpr int kDelayFrames = 42; // 0.7 s at 60 frames per second

} // namespace

TEST_F(PanelsTest, HowToPlayOpensAfterItsDelay) {
    m().howToPlayOpen();
    EXPECT_FALSE(startShown()) << "the start panel goes at once";
    // Checks both sides of the limit: after 41 frames the panel is still hidden, and the 42nd
    // shows it.
    frames(kDelayFrames - 1);
    EXPECT_FALSE(shown("Canvas/How To Play"));
    frames(1);
    EXPECT_TRUE(shown("Canvas/How To Play"));
    // Closing has no delay: both effects are visible without running another frame.
    m().closeHowToPlay();
    EXPECT_FALSE(shown("Canvas/How To Play"));
    EXPECT_TRUE(startShown());
}

TEST_F(PanelsTest, HowToPlayNamesTheBattlesControlsAboveThePortraits) {
    m().howToPlayOpen();
    frames(kDelayFrames);
    ASSERT_TRUE(shown("Canvas/How To Play"));
    // The panel's text is searched for fixed phrases, so rewording one of these controls in the
    // scene means changing the list below as well.
    const std::string text = component<sf::ui::Text>(w(), "Canvas/How To Play/Body").text;
    for (const char* says : {"Export", "Import", "dropped on the window", "Space pauses", "0.25x",
                             "Click a soldier to follow it", "Statistics", "Watch again"})
        EXPECT_NE(text.find(says), std::string::npos) << "the text leaves out \"" << says << "\"";
    // The text's box ends above the row of troop portraits (the text wraps inside its box).
    host->ui().layout();
    // Rectangles are read only after the layout call, which brings them up to date with the text
    // and the panel that has just opened.
    const sf::ui::ScreenRect body = component<sf::ui::UiRect>(w(), "Canvas/How To Play/Body").screenRect();
    const sf::ui::ScreenRect row = component<sf::ui::UiRect>(w(), "Canvas/How To Play/Troops").screenRect();
    // The two vertical spans must not overlap. Either order is accepted, so the check does not
    // depend on which way y runs, and touching edges pass.
    EXPECT_TRUE(body.y >= row.y + row.h || row.y >= body.y + body.h)
        << "body y " << body.y << " h " << body.h << ", portraits y " << row.y << " h " << row.h;
}

TEST_F(PanelsTest, ClosingWithinTheDelayStillLetsThePanelOpen) {
    m().howToPlayOpen();
    frames(20);
    m().closeHowToPlay();
    EXPECT_TRUE(startShown());
    EXPECT_FALSE(shown("Canvas/How To Play"));
    // 20 frames before the close and 22 after it make the 42 of the first press, so closing
    // neither stops nor restarts the wait.
    frames(kDelayFrames - 20);
    EXPECT_TRUE(shown("Canvas/How To Play")) << "a pending panel is not cancelled";
}

// Two waits overlap. The first press is at frame 0 and ends at frame 42; the second is at frame 18
// and has then run for 24 of its 42 frames.
TEST_F(PanelsTest, OptionsPressedTwiceOpensTheSettingsMenuAfterEachPress) {
    m().options();
    frames(18);
    m().options();
    frames(kDelayFrames - 18);
    EXPECT_TRUE(shown("Canvas/Settings menu content"));
    // The pause is visible in the time scale only one frame after the panel opens. The second wait
    // stands at 25 frames after this one.
    frames(1);
    EXPECT_EQ(w().time().timeScale, 0.0f) << "the settings menu pauses the game";
    // Closed while the second wait runs at time scale 0: that wait still ends, on real time.
    settings(w()).closeSettingsMenu();
    m().closeOptions();
    EXPECT_FALSE(shown("Canvas/Settings menu content"));
    // 25 frames plus these 16 make 41, one short of the delay, so the next single frame must open
    // the menu again.
    frames(18 - 2);
    EXPECT_FALSE(shown("Canvas/Settings menu content"));
    frames(1);
    EXPECT_TRUE(shown("Canvas/Settings menu content"));
}

// The waits follow game time while it runs and real time while it is stopped: 42 frames at scale
// 1, 21 at scale 2, 84 at scale 0.5, and 42 again at scale 0.
TEST_F(PanelsTest, TheDelaysEndAtEveryTimeScale) {
    struct Case {
        float scale;
        int frames; // frames of 1/60 s until the panel shows
    };
    const Case cases[] = {
        {1, kDelayFrames}, {2, kDelayFrames / 2}, {0.5f, kDelayFrames * 2}, {0, kDelayFrames}};
    for (const Case& c : cases) {
        // Hides the panel that the case before left open; otherwise the check for a hidden panel
        // would fail from the second case on.
        m().closeHowToPlay();
        w().setTimeScale(c.scale);
        // A new time scale takes effect from the next frame, so one frame passes before the wait
        // begins. Without it the count would be off.
        frames(1);
        m().howToPlayOpen();
        frames(c.frames - 1);
        EXPECT_FALSE(shown("Canvas/How To Play")) << "scale " << c.scale;
        frames(1);
        EXPECT_TRUE(shown("Canvas/How To Play")) << "scale " << c.scale;
        m().closeOptions();
        // Set again after closeOptions, so the second wait starts at this case's scale whatever
        // the close did to it.
        w().setTimeScale(c.scale);
        frames(1);
        m().options();
        frames(c.frames);
        EXPECT_TRUE(shown("Canvas/Settings menu content")) << "scale " << c.scale;
        // Opening the settings menu pauses the game, so it is closed before the next case begins.
        settings(w()).closeSettingsMenu();
    }
}

TEST_F(PanelsTest, CreditsPanelOpensAndCloses) {
    EXPECT_FALSE(shown("Canvas/Credits"));
    // The click goes through the button's binding, and its result tells whether the button took
    // it. Unlike options and how-to-play, the credits need no frames to appear.
    ASSERT_TRUE(component<sf::ui::Button>(w(), "Canvas/Start Panel/Buttons/Credits").click());
    EXPECT_TRUE(shown("Canvas/Credits"));
    EXPECT_FALSE(startShown());
    m().closeCredits();
    EXPECT_FALSE(shown("Canvas/Credits"));
    EXPECT_TRUE(startShown());
}

TEST_F(PanelsTest, LinksWithoutAnAddressAreHiddenAndThePolicyOpensTheShippedPage) {
    // The shipped configuration names no store address (none exists yet): those two buttons are
    // hidden, and the privacy policy opens the page shipped with the game.
    FakeBrowser browser;
    // Read through the host's own assets, so the expected page comes from the same configuration
    // as the menu's.
    const game::FrontEndLinks links = game::loadFrontEndConfig(host->assets()).links;
    EXPECT_TRUE(links.storePage.empty()) << "no placeholder store address ships: " << links.storePage;
    EXPECT_TRUE(links.makerPage.empty()) << "no placeholder store address ships: " << links.makerPage;
    EXPECT_FALSE(shown("Canvas/Start Panel/Buttons/Rate"));
    EXPECT_FALSE(shown("Canvas/Start Panel/Buttons/More Games"));
    EXPECT_TRUE(shown("Canvas/Start Panel/Buttons/Privacy"));
    Pointer pointer(*host);
    frames(40);
    pointer.click("Canvas/Start Panel/Buttons/Privacy");
    // The launcher is a separate process, so the test has to wait for its line and cannot read the
    // file straight after the click.
    const auto opened = browser.opened(1);
    ASSERT_EQ(opened.size(), 1u);
    // canonical resolves links and relative parts to one absolute path, and throws if the page
    // does not exist.
    const auto page = std::filesystem::canonical(host->assets().path(links.privacyPolicyPage));
    EXPECT_EQ(opened[0], game::fileUrl(page.string()));
    EXPECT_FALSE(shown("Canvas/Notice")) << "nothing to tell: the page opened";
}

/// A content folder that is the real one but for its front-end configuration: every entry of the
/// real folder linked, config/frontend.json written with the given links.
class ContentWithLinks {
  public:
    explicit ContentWithLinks(const std::string& linksJson) {
        // "config" is left out of the links on purpose: through a link, the file written below
        // would land in the real content folder. As a result only frontend.json exists in the new
        // one.
        for (const auto& e : std::filesystem::directory_iterator(SF_CONTENT_DIR))
            if (e.path().filename() != "config")
                std::filesystem::create_directory_symlink(e.path(), dir_ / e.path().filename());
        std::filesystem::create_directories(dir_ / "config");
        // The text goes into the file as it is, so linksJson must be a complete JSON object.
        std::ofstream(dir_ / "config" / "frontend.json") << "{\"links\": " << linksJson << "}\n";
    }
    std::filesystem::path path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

// The counterpart of PanelsTest for a configuration that names every link. It creates the host
// itself because it needs its own content folder as well as its own data folder.
class ConfiguredLinksTest : public ::testing::Test {
  public:
    void SetUp() override {
        freshProcess();
        game::GameHostOptions o;
        o.dataDir = data.path();
        o.contentRoot = content.path();
        std::string error;
        host = game::GameHost::create(o, &error);
        // Creation reports failure by a null host and a message, so this must stand before the
        // first use of the host.
        ASSERT_NE(host, nullptr) << error;
        ASSERT_TRUE(host->loadScene("Menu").isOk()) << host->world().lastLoadError();
        host->runFrames(1);
    }
    void TearDown() override {
        host.reset();
        freshProcess();
    }
    bool shown(const std::string& path) { return find(host->world(), path).activeSelf(); }
    game::Menu& m() { return menu(host->world()); }

    // Both folders are declared before the host and so outlive it. The host names end in
    // "invalid", a reserved ending that leads to no real site.
    ContentWithLinks content{
        R"({"storePage": "https://store.invalid/store/apps/details?id=com.sixfronts.game",
                                 "makerPage": "https://store.invalid/store/apps/developer?id=Six+Fronts",
                                 "privacyPolicy": "https://web.invalid/privacy.html",
                                 "privacyPolicyPage": "privacy/privacy.html"})"};
    TempDir data;
    std::unique_ptr<game::GameHost> host;
};

TEST_F(ConfiguredLinksTest, ConfiguredLinksShowAndOpenInTheBrowser) {
    FakeBrowser browser;
    for (const char* b : {"Rate", "More Games", "Privacy"})
        EXPECT_TRUE(shown(std::string("Canvas/Start Panel/Buttons/") + b)) << b;
    // One at a time: each launcher runs on its own, so two started together may write in either order.
    m().creditsOpen();
    // creditsOpen, despite its name, opens the store page and is what the Rate button calls. The
    // credits panel is opened by creditsPanelOpen.
    EXPECT_TRUE(component<sf::anim::Animator>(host->world(), "Canvas/Start Panel").getBool("enabled"))
        << "the store button leaves the start panel shown";
    // Waiting for each line before the next call fixes the order of the three, which the checks by
    // index below rely on.
    ASSERT_EQ(browser.opened(1).size(), 1u);
    m().MoreGamesOpen();
    ASSERT_EQ(browser.opened(2).size(), 2u);
    m().PolicyOpen();
    const auto opened = browser.opened(3);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://store.invalid/store/apps/details?id=com.sixfronts.game");
    EXPECT_EQ(opened[1], "https://store.invalid/store/apps/developer?id=Six+Fronts");
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. The three slashes are an empty host name followed by an absolute path.
    EXPECT_EQ(opened[2].rfind("file:///", 0), 0u) << "the shipped page before the web page";
    EXPECT_NE(opened[2].rfind("/privacy.html"), std::string::npos);
    EXPECT_EQ(m().lastOpenStatus(), sf::platform::OpenUrlStatus::Ok);
}

TEST_F(ConfiguredLinksTest, WithoutABrowserOpenerTheMenuSaysSoForAFewSeconds) {
    // PATH leads only to an empty folder: no browser launcher can be found.
    TempDir empty;
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.path().c_str(), 1);
    // Puts PATH back by its destructor, so this also happens when a failed assertion leaves the
    // test early.
    struct Restore {
        std::string path;
        ~Restore() { ::setenv("PATH", path.c_str(), 1); }
    } restore{oldPath};
    Pointer pointer(*host);
    host->runFrames(40);
    struct Case {
        const char* button;
        const char* message;
    };
    const Case cases[] = {{"Rate", "No web browser was found to open the store page."},
                          {"More Games", "No web browser was found to open the maker's page."},
                          {"Privacy", "No web browser was found to open the privacy policy."}};
    for (const Case& c : cases) {
        pointer.click(std::string("Canvas/Start Panel/Buttons/") + c.button);
        EXPECT_EQ(m().lastOpenStatus(), sf::platform::OpenUrlStatus::Failed) << c.button;
        ASSERT_TRUE(shown("Canvas/Notice")) << c.button;
        // The notice of the button before may still be up, so the visible panel alone proves
        // little from the second case on. The text shows that it was replaced.
        EXPECT_EQ(component<sf::ui::Text>(host->world(), "Canvas/Notice/Text").text, c.message);
    }
    // It stays 4 s of real time (also with the game paused), then goes.
    host->world().setTimeScale(0);
    // 4 s are 240 frames. The notice must still show after 230 and be gone after 242, which leaves
    // some room around the exact end.
    host->runFrames(4 * 60 - 10);
    EXPECT_TRUE(shown("Canvas/Notice"));
    host->runFrames(12);
    EXPECT_FALSE(shown("Canvas/Notice"));
    host->world().setTimeScale(1);
}

// Needs no host, only the assets. Three settings are tried in turn: a page that exists, one that
// does not, and none at all.
TEST(PrivacyPolicyAddress, TheLocalPageWhenShippedElseTheWebPage) {
    sf::AssetRegistry assets(SF_CONTENT_DIR);
    game::FrontEndLinks links;
    links.privacyPolicy = "https://example.invalid/privacy.html";
    links.privacyPolicyPage = "privacy/privacy.html";
    const std::string local = game::privacyPolicyAddress(assets, links);
    EXPECT_EQ(local.rfind("file:///", 0), 0u) << local;
    EXPECT_EQ(sf::platform::validateUrl(local), sf::platform::OpenUrlStatus::Ok) << local;
    LogCapture log(sf::log::Level::Warning);
    links.privacyPolicyPage = "privacy/missing.html";
    EXPECT_EQ(game::privacyPolicyAddress(assets, links), links.privacyPolicy);
    // Counted before the empty setting is tried, so the one warning belongs to the missing page.
    EXPECT_EQ(log.count("not found"), 1u);
    links.privacyPolicyPage.clear();
    EXPECT_EQ(game::privacyPolicyAddress(assets, links), links.privacyPolicy);
}

TEST(FileUrl, PercentEncodesWhatAnAddressMayNotHold) {
    EXPECT_EQ(game::fileUrl("/a/b c/End screen.json"), "file:///a/b%20c/End%20screen.json");
    // Encoding works on bytes, not characters: the accented letter is the two bytes C3 A9 in UTF-8
    // and becomes two escapes, while the plain "t" between stays.
    EXPECT_EQ(game::fileUrl("/x/\xc3\xa9t\xc3\xa9"), "file:///x/%C3%A9t%C3%A9");
    // These marks may stand unescaped in an address, and the slashes must stay because they
    // separate the folders.
    EXPECT_EQ(game::fileUrl("/safe-._~/"), "file:///safe-._~/");
}

TEST_F(PanelsTest, QuitAsksTheHostToEnd) {
    EXPECT_FALSE(w().quitRequested());
    ASSERT_TRUE(component<sf::ui::Button>(w(), "Canvas/Start Panel/Buttons/Quit").click());
    // The click only records a request in the world; the test goes on and ends the host in
    // TearDown as usual.
    EXPECT_TRUE(w().quitRequested());
}

TEST_F(PanelsTest, EveryStartPanelButtonIsBoundToItsOperation) {
    struct Entry {
        const char* name;
        const char* component;
        const char* operation;
    };
    const Entry buttons[] = {
        {"Play", "Menu", "OpenSelectCountry"},
        {"Custom Battle", "CustomBattleMenu", "openCustomBattle"},
        {"Options", "Menu", "options"},
        {"How To Play", "Menu", "howToPlayOpen"},
        {"Credits", "Menu", "creditsPanelOpen"},
        {"Rate", "Menu", "creditsOpen"},
        {"More Games", "Menu", "MoreGamesOpen"},
        {"Privacy", "Menu", "PolicyOpen"},
        {"Quit", "Menu", "quit"},
    };
    sf::Object& list = find(w(), "Canvas/Start Panel/Buttons");
    // Stops the test on a wrong count, so the loop below cannot run past either list. The order
    // counts too, since entry i is compared with child i.
    ASSERT_EQ(list.childCount(), std::size(buttons));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        sf::Object& b = *list.child(i);
        EXPECT_EQ(b.name(), buttons[i].name);
        const auto& onClick = b.getComponent<sf::ui::Button>()->onClick;
        ASSERT_EQ(onClick.size(), 1u) << b.name();
        EXPECT_EQ(onClick[0].component, buttons[i].component) << b.name();
        EXPECT_EQ(onClick[0].operation, buttons[i].operation) << b.name();
    }
}

TEST_F(PanelsTest, PlayThroughTheRealPointerOpensTheCountrySelection) {
    Pointer pointer(*host);
    frames(40); // the scene's fade-in is over
    pointer.click("Canvas/Start Panel/Buttons/Play");
    EXPECT_TRUE(shown("Canvas/Country Selection"));
    EXPECT_FALSE(startShown());
    frames(30); // the start panel's hiding and the screen's slide
    pointer.click("Canvas/Country Selection/Countries/CHINA");
    // China is the third campaign, counted from 0. The tile was clicked with the pointer, so this
    // covers the hit test and the binding together.
    EXPECT_EQ(game::Menu::a, 2);
    EXPECT_TRUE(shown("Canvas/Campaign Screen"));
}

TEST_F(PanelsTest, HoverAndPressShowPlainlyOnEveryKindOfControl) {
    using State = game::ButtonFeedback::State;
    sf::ScriptedInput script;
    w().setInputSource(&script);
    frames(40);
    // Lays the interface out before reading the rectangle, so the pointer aims at where the
    // control is now, also after a panel has moved.
    auto centre = [&](const std::string& path) {
        host->ui().layout();
        return find(w(), path).getComponent<sf::ui::UiRect>()->screenRect().center();
    };
    auto at = [&](const std::string& path) {
        // The move is scripted for the next frame, and the frame run below is the one that plays
        // it.
        script.moveMouse(centre(path), w().time().frameCount + 1);
        frames(1);
    };
    const std::string play = "Canvas/Start Panel/Buttons/Play";
    auto& feedback = component<game::ButtonFeedback>(w(), play);
    auto& ring = component<sf::ui::Outline>(w(), play);
    sf::Object& object = find(w(), play);
    EXPECT_EQ(feedback.state(), State::Rest);
    EXPECT_FALSE(ring.enabled()) << "no ring at rest";
    at(play);
    EXPECT_EQ(feedback.state(), State::Hover);
    EXPECT_TRUE(ring.enabled());
    EXPECT_EQ(ring.effectColor, feedback.hoverColor);
    EXPECT_GE(ring.effectDistance.x, 3.0f) << "a ring as wide as a finger sees it";
    // The pointer moves to another button: this one rests, that one shows.
    const std::string options = "Canvas/Start Panel/Buttons/Options";
    at(options);
    EXPECT_EQ(feedback.state(), State::Rest);
    EXPECT_FALSE(ring.enabled());
    EXPECT_EQ(component<game::ButtonFeedback>(w(), options).state(), State::Hover);
    // Back on Play and held down: the press colour and a smaller button.
    at(play);
    // The button is down from the next frame on. After two frames it is still held, and the three
    // that follow take in the release.
    script.holdMouseButton(0, w().time().frameCount + 1, w().time().frameCount + 3);
    frames(2);
    EXPECT_EQ(feedback.state(), State::Pressed);
    EXPECT_EQ(ring.effectColor, feedback.pressedColor);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, feedback.pressedScale);
    frames(3); // released over the button: the click opens the country selection
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1.0f);
    // Only "not pressed" is asked here, because the click has just started to hide the panel under
    // the pointer.
    EXPECT_NE(feedback.state(), State::Pressed);
    // A country tile keeps its authored edge at rest and gets it back after a hover.
    ASSERT_TRUE(shown("Canvas/Country Selection"));
    frames(30);
    const std::string usa = "Canvas/Country Selection/Countries/USA";
    auto& edge = component<sf::ui::Outline>(w(), usa);
    // A copy, while edge is a reference to the live component: the hover below changes
    // edge.effectColor, and the authored value is needed afterwards.
    const sf::Color authored = edge.effectColor;
    at(usa);
    EXPECT_EQ(component<game::ButtonFeedback>(w(), usa).state(), State::Hover);
    EXPECT_EQ(edge.effectColor, component<game::ButtonFeedback>(w(), usa).hoverColor);
    at("Canvas/Country Selection/Back");
    EXPECT_EQ(edge.effectColor, authored);
    // Differs from the ring on Play, which is switched off at rest: a tile's outline is part of
    // its look and must stay on.
    EXPECT_TRUE(edge.enabled());
    // The script is a local of this test, so the world must let go of it before it ends.
    w().setInputSource(nullptr);
}
