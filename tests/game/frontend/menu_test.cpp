// The level browser and the country campaigns of the real menu scene, over a real preference
// file: pages, buttons, locks, page selection, titles, arrows, opening a level.
#include "front_end_support.hpp"

#include "campaign/Campaign.hpp"
#include "campaign/CampaignProgress.hpp"

#include <functional>

using namespace fetest;

namespace {

// Opens no menu in SetUp, because each test first decides what the preference file holds. The
// helpers below turn a level number into its page and button, so the tests can speak of levels
// only.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override { freshProcess(); }
    void TearDown() override {
        host.reset();
        freshProcess();
    }
    /// Loads the menu scene over a store prepared by `prepare` and runs its first frame.
    sf::World& openMenu(const std::function<void(sf::store::Preferences&)>& prepare = {}) {
        host = makeHost(dir);
        if (prepare)
            prepare(host->preferences());
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // only recorded and the test goes on.
        EXPECT_TRUE(host->loadScene("Menu").isOk()) << host->world().lastLoadError();
        host->runFrames(1);
        return host->world();
    }
    game::Menu& m() { return menu(host->world()); }
    sf::Object& page(int i) { return *m().levelPanels().at(std::size_t(i)).get(); }
    // Level 40, for example, is child 4 of page 2, because 40 = 2 * 18 + 4.
    sf::Object& button(int level) {
        sf::Object& p = page(game::campaignOfLevel(level));
        return *p.child(std::size_t(game::levelInCampaign(level)));
    }
    // Tells whether a level is shown as open, and on the way checks that its button, lock, shadow
    // and tint agree. The enabled state of the button is the one the others are measured against.
    bool unlockedLook(int level) {
        sf::Object& b = button(level);
        const bool enabled = b.getComponent<sf::ui::Button>()->enabled();
        const bool lockHidden = !b.findChild("Lock")->activeSelf();
        const sf::Vec2 shadow = b.getComponent<sf::ui::Shadow>()->effectDistance;
        const sf::Color tint = b.getComponent<sf::ui::Image>()->color;
        // All four parts of a look agree, or the look is broken.
        EXPECT_EQ(enabled, lockHidden) << "level " << level;
        EXPECT_EQ(shadow, enabled ? sf::Vec2(3, -3) : sf::Vec2(1, -1)) << "level " << level;
        EXPECT_EQ(tint, enabled ? m().activeButtonColor : m().disabledButtonColor) << "level " << level;
        return enabled;
    }
    std::string text(const std::string& path) { return component<sf::ui::Text>(host->world(), path).text; }

    TempDir dir;
    std::unique_ptr<game::GameHost> host;
};

const char* const kCampaignScreen = "Canvas/Campaign Screen";
const char* const kCountryScreen = "Canvas/Country Selection";
const char* const kCampaignTitle = "Canvas/Campaign Screen/Level Pages/Campaign Title";
const char* const kPageTitle = "Canvas/Campaign Screen/Level Pages/Page Title";

} // namespace

TEST_F(MenuTest, EmptyStoreBuildsSixPagesOfEighteenWithOnlyFirstLevelsOpen) {
    sf::World& w = openMenu();
    ASSERT_NE(m().catalogue(), nullptr);
    ASSERT_EQ(m().levelPanels().size(), 6u) << "one page per campaign";
    const char* names[] = {"USA", "RUSSIA", "CHINA", "INDIA", "ENGLAND", "TURKEY"};
    sf::Object& pages = find(w, "Canvas/Campaign Screen/Level Pages");
    for (int c = 0; c < 6; ++c) {
        sf::Object& p = page(c);
        // The pages are copies of one prototype, named after their country with the suffix of a
        // copy. Buttons are renamed to their level number instead.
        EXPECT_EQ(p.name(), std::string(names[c]) + "(Clone)");
        EXPECT_EQ(p.parent(), &pages);
        EXPECT_EQ(p.siblingIndex(), 4 + c) << "campaign pages at positions 4..9 of the page container";
        ASSERT_EQ(p.childCount(), 18u);
        for (int k = 0; k < 18; ++k) {
            // Levels are numbered through all campaigns from 0, while the label starts again at 1
            // on each page. Button 3 of page 2 is level 39 and reads "4".
            const int n = 18 * c + k;
            sf::Object& b = *p.child(std::size_t(k));
            EXPECT_EQ(b.name(), std::to_string(n));
            EXPECT_EQ(b.getComponentInChildren<sf::ui::Text>(true)->text, std::to_string(k + 1));
            // The first level of each campaign is open even with an empty store; all others start
            // locked.
            EXPECT_EQ(unlockedLook(n), k == 0) << "level " << n;
        }
    }
    // The static name holds the last country of the list after the pages are built, not the one
    // selected.
    EXPECT_EQ(game::Menu::sceneName, "TURKEY");
    // The current level 0 selects the USA page; both screens are hidden until a country is picked.
    EXPECT_EQ(m().page(), 0);
    EXPECT_TRUE(page(0).activeSelf());
    for (int c = 1; c < 6; ++c)
        EXPECT_FALSE(page(c).activeSelf());
    EXPECT_EQ(text(kPageTitle), "Plains");
    EXPECT_FALSE(find(w, kCampaignScreen).activeSelf());
    EXPECT_FALSE(find(w, kCountryScreen).activeSelf());
    EXPECT_FALSE(find(w, "Canvas/Campaign Screen/Left Arrow").activeSelf());
    EXPECT_FALSE(find(w, "Canvas/Campaign Screen/Right Arrow").activeSelf());
    EXPECT_FALSE(find(w, "Canvas/How To Play").activeSelf());
    EXPECT_FALSE(find(w, "Canvas/Credits").activeSelf());
    EXPECT_TRUE(component<sf::anim::Animator>(w, "Canvas/Start Panel").getBool("enabled"));
}

// Opens the menu once per case over a cleared store and compares all levels, not just the named
// ones, so an entry that opens a neighbour too would be caught.
TEST_F(MenuTest, LocksFollowTheUnlockEntries) {
    struct Case {
        std::vector<int> unlockedEntries; // "level<N>" = 1
        std::vector<int> open;            // every level shown unlocked
    };
    // An entry opens its own level and nothing before it: entry 40 opens 40 while 37 to 39 stay
    // locked. Entries 17, 35 and 107 are last levels of their campaigns.
    const Case cases[] = {
        {{}, {0, 18, 36, 54, 72, 90}},
        {{1, 2}, {0, 1, 2, 18, 36, 54, 72, 90}},
        {{40}, {0, 18, 36, 40, 54, 72, 90}},
        {{17, 35, 107}, {0, 17, 18, 35, 36, 54, 72, 90, 107}},
    };
    for (const Case& c : cases) {
        freshProcess();
        openMenu([&](sf::store::Preferences& p) {
            // The file still holds the entries of the case before, so without this the open levels
            // would add up from case to case.
            p.deleteAll();
            for (int n : c.unlockedEntries)
                p.setInt(game::unlockKey(n), 1);
            // Written in each case, and level 5 is in no list of open levels, so reading any
            // nonzero value as unlocked would fail.
            p.setInt(game::unlockKey(5), 2); // only 1 unlocks
        });
        for (int n = 0; n < game::kLevelCount; ++n) {
            const bool expected = std::find(c.open.begin(), c.open.end(), n) != c.open.end();
            EXPECT_EQ(unlockedLook(n), expected) << "level " << n;
        }
        // The host ends before the next round resets the process-wide state and makes a new one
        // over the same folder.
        host.reset();
    }
}

TEST_F(MenuTest, TheCurrentLevelSelectsItsCampaignPage) {
    struct Case {
        int current;
        int page;
        std::vector<int> shown;
        const char* title;
    };
    // The page is the level divided by 18, rounded down: 17 gives 0, 40 gives 2, 89 gives 4 and
    // 107 gives 5. The values from 108 on and below 0 lie outside the catalogue and have rules of
    // their own.
    const Case cases[] = {
        {0, 0, {0}, "Plains"},
        {17, 0, {0}, "Plains"},
        {40, 2, {2}, "Hills"},
        {89, 4, {4}, "Hedgerows"},
        {107, 5, {5}, "Steppe"},
        // Every level won: the first page of every campaign, the last one selected.
        {108, 5, {0, 1, 2, 3, 4, 5}, "Steppe"},
        {5000, 5, {0, 1, 2, 3, 4, 5}, "Steppe"},
        // A level before the first (an edited file) selects nothing: the default page 0 stays.
        {-3, 0, {}, ""},
    };
    for (const Case& c : cases) {
        freshProcess();
        openMenu([&](sf::store::Preferences& p) {
            p.deleteAll();
            p.setInt("level", c.current);
        });
        EXPECT_EQ(m().page(), c.page) << "level " << c.current;
        for (int i = 0; i < 6; ++i) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            EXPECT_EQ(page(i).activeSelf(), shown) << "level " << c.current << ", page " << i;
        }
        // The title follows the selection, not the number of pages shown: with all six active it
        // still names the last one, and with nothing selected it stays empty.
        EXPECT_EQ(text(kPageTitle), c.title) << "level " << c.current;
        host.reset();
    }
}

TEST_F(MenuTest, EachCountryShowsItsTitlePageAndBattlefield) {
    // Level 40 lies in the third campaign, so the menu starts on page 2 and the first pick has to
    // change the page.
    sf::World& w = openMenu([](sf::store::Preferences& p) { p.setInt("level", 40); });
    game::Menu& menu = m();
    menu.OpenSelectCountry();
    EXPECT_FALSE(component<sf::anim::Animator>(w, "Canvas/Start Panel").getBool("enabled"));
    EXPECT_TRUE(find(w, kCountryScreen).activeSelf());
    // Each country has its own operation with an argument that is not needed here, so a list of
    // small functions lets one loop run them in campaign order.
    const std::vector<std::function<void(game::Menu&)>> picks = {[](game::Menu& x) { x.OnClickedUSA(nullptr); },
                                                                 [](game::Menu& x) { x.OnClickedRussia(nullptr); },
                                                                 [](game::Menu& x) { x.OnClickedChina(nullptr); },
                                                                 [](game::Menu& x) { x.OnClickedIndia(nullptr); },
                                                                 [](game::Menu& x) { x.OnClickedEngland(nullptr); },
                                                                 [](game::Menu& x) { x.OnClickedTurkey(nullptr); }};
    // Compared letter by letter, including the two spaces after the first word.
    const char* titles[] = {"THE  USA AGAINST TO WORLD",     "THE  RUSSIA AGAINST TO WORLD",
                            "THE  CHINA AGAINST TO WORLD",   "THE  INDIA AGAINST TO WORLD",
                            "THE  ENGLAND AGAINST TO WORLD", "THE  TURKEY AGAINST TO WORLD"};
    for (int c = 0; c < 6; ++c) {
        // From the second round on the pick is made from the start panel, since the two steps back
        // below have closed the country screen. The operation itself does not need that screen
        // open.
        picks[std::size_t(c)](menu);
        EXPECT_EQ(game::Menu::a, c);
        EXPECT_EQ(text(kCampaignTitle), titles[c]);
        EXPECT_EQ(text(kPageTitle), game::battlefieldScene(c))
            << "the page title names the shown page's battlefield";
        EXPECT_EQ(menu.page(), c);
        EXPECT_FALSE(find(w, kCountryScreen).activeSelf());
        EXPECT_TRUE(find(w, kCampaignScreen).activeSelf());
        // Exactly one page may be active; the one picked in the round before must have been
        // hidden.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(page(i).activeSelf(), i == c) << "campaign " << c << ", page " << i;
        // One page per campaign: the arrows never show.
        EXPECT_FALSE(find(w, "Canvas/Campaign Screen/Left Arrow").activeSelf());
        EXPECT_FALSE(find(w, "Canvas/Campaign Screen/Right Arrow").activeSelf());
        // Two steps are needed: the first leads from the level page to the countries, the second
        // to the start panel.
        menu.back();
        EXPECT_FALSE(find(w, kCampaignScreen).activeSelf());
        EXPECT_TRUE(find(w, kCountryScreen).activeSelf()) << "back from a level page: the countries";
        EXPECT_FALSE(component<sf::anim::Animator>(w, "Canvas/Start Panel").getBool("enabled"));
        menu.back();
        EXPECT_FALSE(find(w, kCountryScreen).activeSelf());
        EXPECT_TRUE(component<sf::anim::Animator>(w, "Canvas/Start Panel").getBool("enabled"));
        EXPECT_EQ(game::Menu::a, c) << "back keeps the choice";
    }
}

TEST_F(MenuTest, CountryButtonsPickTheirCampaignThroughTheirBindings) {
    sf::World& w = openMenu();
    const char* names[] = {"USA", "RUSSIA", "CHINA", "INDIA", "ENGLAND", "TURKEY"};
    // Runs from the last country to the first, so the first pick already leaves page 0, the one
    // selected at the start, and a button without effect is noticed.
    for (int c = 5; c >= 0; --c) {
        // A pick hides the country screen, so it is opened again before each click.
        m().OpenSelectCountry();
        ASSERT_TRUE(
            component<sf::ui::Button>(w, std::string("Canvas/Country Selection/Countries/") + names[c])
                .click());
        EXPECT_EQ(game::Menu::a, c);
        EXPECT_TRUE(page(c).activeSelf());
    }
}

TEST_F(MenuTest, PageTurnsStayInsideThePages) {
    sf::World& w = openMenu();
    m().changePage(-1);
    EXPECT_EQ(m().page(), 0) << "no page before the first";
    EXPECT_TRUE(page(0).activeSelf());
    m().changePage(1);
    EXPECT_EQ(m().page(), 1);
    EXPECT_FALSE(page(0).activeSelf());
    EXPECT_TRUE(page(1).activeSelf());
    EXPECT_EQ(text(kPageTitle), "Snowfield");
    EXPECT_FALSE(find(w, "Canvas/Campaign Screen/Right Arrow").activeSelf());
    // Ten more turns from page 1 are more than enough to pass the end; the page must stop at 5 and
    // not wrap round to 0.
    for (int i = 0; i < 10; ++i)
        m().changePage(1);
    EXPECT_EQ(m().page(), 5) << "no page after the last";
    EXPECT_TRUE(page(5).activeSelf());
    // The (hidden) arrows' bindings reach changePage with their authored direction.
    m().changePage(-4);
    // One call can turn several pages: 5 - 4 = 1.
    EXPECT_EQ(m().page(), 1);
    auto& right = component<sf::ui::Button>(w, "Canvas/Campaign Screen/Right Arrow");
    auto& left = component<sf::ui::Button>(w, "Canvas/Campaign Screen/Left Arrow");
    ASSERT_EQ(right.onClick.size(), 1u);
    ASSERT_EQ(left.onClick.size(), 1u);
    // The binding is called directly because the arrows are hidden and could not be reached with
    // the pointer. The right one adds a page and the left one takes it back.
    EXPECT_TRUE(right.onClick[0].invoke());
    EXPECT_EQ(m().page(), 2);
    EXPECT_TRUE(left.onClick[0].invoke());
    EXPECT_EQ(m().page(), 1);
}

TEST_F(MenuTest, AnUnlockedButtonRequestsAnAdvertThenStoresAndLoadsItsLevel) {
    auto ads = localAds(0);
    // The service is installed and made ready before the menu opens, so an advert is available
    // when the level button is clicked.
    game::setAdvertService(ads, false);
    ASSERT_EQ(ads->initialise("4817203", true), sf::ads::AdStatus::Ok);
    ads->tick(0);
    ASSERT_TRUE(ads->isReady());
    sf::World& w = openMenu([](sf::store::Preferences& p) {
        // A value that is neither the default nor the level clicked below, so both a refused click
        // (still 9) and an accepted one (now 1) can be told apart.
        p.setInt("level", 9);
        p.setInt(game::unlockKey(1), 1);
    });
    m().OnClickedUSA(nullptr);
    // A locked button takes no click: nothing is stored or loaded.
    EXPECT_FALSE(button(2).getComponent<sf::ui::Button>()->click());
    EXPECT_EQ(host->preferences().getInt("level"), 9);
    EXPECT_EQ(ads->advertsShown(), 0u);
    // The unlocked second USA button: advert first, then "level" 1 and the level's scene.
    ASSERT_TRUE(button(1).getComponent<sf::ui::Button>()->click());
    EXPECT_EQ(ads->advertsShown(), 1u);
    EXPECT_EQ(host->preferences().getInt("level"), 1);
    // The click only requests the load, so the scene changes in the frame run below. The
    // preference is written before that, for the new scene to find.
    EXPECT_EQ(w.sceneName(), "Menu") << "the load happens at the end of the frame";
    host->runFrames(1);
    EXPECT_EQ(w.sceneName(), "Plains");
}

TEST_F(MenuTest, ALevelBeyondTheCatalogueIsStoredButLoadsNothing) {
    sf::World& w = openMenu();
    LogCapture log(sf::log::Level::Warning);
    // The catalogue ends at level 107. The number is stored before it is looked up, so the
    // preference changes although no scene follows.
    m().openLevel(200);
    host->runFrames(1);
    EXPECT_EQ(host->preferences().getInt("level"), 200);
    EXPECT_EQ(w.sceneName(), "Menu");
    EXPECT_EQ(log.count("level 200 is not in the catalogue"), 1u);
}

TEST_F(MenuTest, TheMenuConnectsTheBattleToTheChoiceAndTheAdverts) {
    openMenu();
    // -1 stands for "no country picked yet". The pick below must replace it with India's index, 3.
    EXPECT_EQ(game::chosenCampaign(), -1);
    m().OnClickedIndia(nullptr);
    EXPECT_EQ(game::chosenCampaign(), 3);
    auto ads = localAds(0);
    // Installed after the menu was opened, so showAdvert has to reach the service in force at the
    // time of the call.
    game::setAdvertService(ads, false);
    ASSERT_EQ(ads->initialise("4817203", true), sf::ads::AdStatus::Ok);
    ads->tick(0);
    game::showAdvert();
    EXPECT_EQ(ads->advertsShown(), 1u);
}

TEST_F(MenuTest, WonLevelsCarryACheckAndEveryCountryShowsItsProgress) {
    // Won: 0..6 of the USA and 17 (the last USA level: its victory unlocks 18), 8 of 18; 40 of China;
    // 107 (the last level: its victory writes "level108"). Unlocked but not won: 7, 41.
    sf::World& w = openMenu([](sf::store::Preferences& p) {
        // A level counts as won when the next one is unlocked, so entries 1 to 7 mark levels 0 to
        // 6 as won and leave 7 open.
        for (int n = 1; n <= 7; ++n)
            p.setInt(game::unlockKey(n), 1);
        // Each entry proves the level before it: 17, 40 and 107. There is no level 108, so that
        // entry serves only to mark the last one.
        for (int n : {18, 41, 108})
            p.setInt(game::unlockKey(n), 1);
    });
    const std::vector<int> won = {0, 1, 2, 3, 4, 5, 6, 17, 40, 107};
    for (int n = 0; n < game::kLevelCount; ++n) {
        sf::Object* check = button(n).findChild("Won");
        ASSERT_NE(check, nullptr) << "level " << n;
        const bool expected = std::find(won.begin(), won.end(), n) != won.end();
        EXPECT_EQ(check->activeSelf(), expected) << "level " << n;
    }
    EXPECT_TRUE(unlockedLook(7)) << "open, not won: no check but unlocked";
    EXPECT_FALSE(button(7).findChild("Won")->activeSelf());
    const char* names[] = {"USA", "RUSSIA", "CHINA", "INDIA", "ENGLAND", "TURKEY"};
    // Entry 18 opens the first Russian level, but the victory belongs to level 17, so the USA gets
    // 7 + 1 = 8 and Russia stays at 0.
    const char* progress[] = {"8 / 18", "0 / 18", "1 / 18", "0 / 18", "0 / 18", "1 / 18"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(text(std::string("Canvas/Country Selection/Countries/") + names[c] + "/Progress"),
                  progress[c])
            << names[c];
        // The menu's own count must agree with the label it writes, so both are checked against
        // the same numbers.
        EXPECT_EQ(m().levelsWon(c), c == 0 ? 8 : c == 2 || c == 5 ? 1 : 0);
    }
    (void)w;
}

// Goes through each way back: two with the pointer on the BACK buttons, the panels with
// backOnePage, which tells by its result whether there was anything to close.
TEST_F(MenuTest, BackGoesBackOnePageFromEveryPage) {
    sf::World& w = openMenu();
    Pointer pointer(*host);
    host->runFrames(40); // the scene's fade-in
    auto startShown = [&] {
        return component<sf::anim::Animator>(w, "Canvas/Start Panel").getBool("enabled");
    };
    // Through the real BACK buttons: level page -> countries -> start panel.
    pointer.click("Canvas/Start Panel/Buttons/Play");
    // The screens slide in, so some frames pass before the pointer aims at the next control. The
    // same holds for the other waits of 30.
    host->runFrames(30);
    pointer.click("Canvas/Country Selection/Countries/INDIA");
    host->runFrames(30);
    ASSERT_TRUE(find(w, kCampaignScreen).activeSelf());
    pointer.click("Canvas/Campaign Screen/Back");
    EXPECT_FALSE(find(w, kCampaignScreen).activeSelf());
    EXPECT_TRUE(find(w, kCountryScreen).activeSelf());
    EXPECT_FALSE(startShown());
    host->runFrames(30);
    pointer.click("Canvas/Country Selection/Back");
    EXPECT_FALSE(find(w, kCountryScreen).activeSelf());
    EXPECT_TRUE(startShown());
    EXPECT_FALSE(m().backOnePage()) << "nothing behind the start panel";
    EXPECT_TRUE(startShown());
    // The panels over the start panel close back to it.
    m().howToPlayOpen();
    // The panel opens 42 frames after the call, so 45 are enough to have it open.
    host->runFrames(45);
    ASSERT_TRUE(find(w, "Canvas/How To Play").activeSelf());
    EXPECT_TRUE(m().backOnePage());
    EXPECT_FALSE(find(w, "Canvas/How To Play").activeSelf());
    EXPECT_TRUE(startShown());
    m().creditsPanelOpen();
    // No frames are needed before this, because the credits open at once.
    EXPECT_TRUE(m().backOnePage());
    EXPECT_FALSE(find(w, "Canvas/Credits").activeSelf());
    EXPECT_TRUE(startShown());
    m().options();
    host->runFrames(45);
    ASSERT_TRUE(find(w, "Canvas/Settings menu content").activeSelf());
    // The open settings menu pauses the game, so going back has to close it and also undo the
    // pause.
    ASSERT_EQ(w.time().timeScale, 0.0f);
    EXPECT_TRUE(m().backOnePage());
    EXPECT_FALSE(find(w, "Canvas/Settings menu content").activeSelf());
    host->runFrames(1); // a new time scale takes effect from the next frame
    EXPECT_EQ(w.time().timeScale, 1.0f) << "the game runs again";
    EXPECT_TRUE(startShown());
}
