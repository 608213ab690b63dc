// The main menu's Custom battle screen through the real menu scene: its controls (the target rule
// too) build the same setup as the equivalent custom battle file, Save and Load round-trip a setup
// (a hand-written file's blocks and seed included), slow sizes are said, Escape closes the screen,
// and Start requests the battle and loads its battlefield.
#include "front_end_support.hpp"

#include "battle/MassBattleController.hpp"
#include "frontend/CustomBattleMenu.hpp"
#include "simulation/mass/CustomBattle.hpp"

#include <fstream>

namespace {

using game::CustomBattleMenu;
using game::MassBattleController;

// Members are destroyed in reverse order, so the host goes before the temporary folder that holds
// its store. The host is made in SetUp and not in an initializer because the process-wide statics
// have to be reset first.
struct CustomMenu : ::testing::Test {
    fetest::TempDir dir;
    std::unique_ptr<game::GameHost> host;
    void SetUp() override {
        fetest::freshProcess();
        MassBattleController::clearRequest();
        host = fetest::makeHost(dir);
        ASSERT_TRUE(host->loadScene("Menu"));
        host->world().frame(1.0 / 60);
    }
    // The requested battle is static and outlives the host, so it is cleared on both sides of a
    // test; otherwise the Start test would leave its request to whichever test runs next in the
    // process.
    void TearDown() override { MassBattleController::clearRequest(); }
    sf::World& w() { return host->world(); }
    // Looked up anew on each call and throws if the object or component is missing. It works only
    // while the menu scene is loaded, so a test must copy what it needs before Start changes the
    // scene.
    CustomBattleMenu& screen() { return fetest::component<CustomBattleMenu>(w(), "Menu"); }
    sf::ui::Dropdown& dropdown(const std::string& path) {
        return fetest::component<sf::ui::Dropdown>(w(), "Canvas/Custom Battle/" + path);
    }
    // share("Enemy", "Archer") resolves to "Canvas/Custom Battle/Armies/Enemy/Archer/Share".
    sf::ui::Slider& share(const std::string& army, const std::string& troop) {
        return fetest::component<sf::ui::Slider>(w(), "Canvas/Custom Battle/Armies/" + army + "/" + troop +
                                                          "/Share");
    }
    std::string text(const std::string& path) {
        return fetest::component<sf::ui::Text>(w(), "Canvas/Custom Battle/" + path).text;
    }
    // Finds an option by its label, so tests don't depend on the order of the list. A missing
    // label records a failure but doesn't stop the test, which goes on with option 0.
    static int optionOf(const sf::ui::Dropdown& d, const std::string& option) {
        for (std::size_t i = 0; i < d.options.size(); ++i)
            if (d.options[i] == option)
                return int(i);
        ADD_FAILURE() << "no option " << option;
        return 0;
    }
};

// The screens' soldier counts: thousands grouped, the sign kept, no comma before three digits.
TEST(GroupedCount, GroupsThousandsByCommas) {
    // The cases sit on both sides of each grouping step: 999 and 1000, and 100000, whose six
    // digits must not start with a comma. -999 checks that the sign isn't counted as a digit.
    const struct {
        long long n;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {999, "999"},
                 {1000, "1,000"},
                 {12345, "12,345"},
                 {100000, "100,000"},
                 {1234567, "1,234,567"},
                 {-1234, "-1,234"},
                 {-999, "-999"}};
    for (const auto& c : cases)
        EXPECT_EQ(game::mass::groupedCount(c.n), c.text) << c.n;
}

TEST_F(CustomMenu, TheStartPanelOpensTheScreenAndEscapeClosesIt) {
    fetest::Pointer pointer(*host);
    EXPECT_FALSE(screen().shown());
    pointer.click("Canvas/Start Panel/Buttons/Custom Battle");
    EXPECT_TRUE(screen().shown());
    EXPECT_FALSE(fetest::menu(w()).startPanel->getBool("enabled"));
    EXPECT_EQ(text("Note"), "1,000 against 1,000 on the Plains.");
    // The default shares are 4, 2, 2, 1 and 1, ten in all, so 1,000 soldiers give 400 swordsmen
    // and 100 riders.
    EXPECT_EQ(text("Armies/Player/Swordsman/Count"), "400 soldiers");
    EXPECT_EQ(text("Armies/Enemy/Rider/Count"), "100 soldiers");
    EXPECT_TRUE(fetest::menu(w()).backOnePage());
    EXPECT_FALSE(screen().shown());
    EXPECT_TRUE(fetest::menu(w()).startPanel->getBool("enabled"));
}

TEST_F(CustomMenu, TheControlsBuildTheSetupOfTheEquivalentFile) {
    screen().openCustomBattle();
    dropdown("Battlefield").setValue(optionOf(dropdown("Battlefield"), "Desert"));
    dropdown("Armies/Player/Soldiers").setValue(optionOf(dropdown("Armies/Player/Soldiers"), "10,000"));
    dropdown("Armies/Enemy/Soldiers").setValue(optionOf(dropdown("Armies/Enemy/Soldiers"), "20,000"));
    const std::pair<const char*, int> player[] = {
        {"Swordsman", 0}, {"Spearman", 3}, {"Archer", 1}, {"Heavy Knight", 0}, {"Rider", 6}};
    for (auto [troop, v] : player)
        share("Player", troop).setValue(float(v));
    // Only this enemy share is moved; the others keep their defaults 4, 2, 1 and 1, which the file
    // below has to spell out.
    share("Enemy", "Archer").setValue(10);
    EXPECT_EQ(dropdown("Targets").selectedText(), "Spread out"); // the campaign's rule by default
    EXPECT_TRUE(screen().setup().spread);
    dropdown("Targets").setValue(optionOf(dropdown("Targets"), "Nearest enemy"));

    const std::string file = (dir.path() / "same.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read. The player's zero shares are left out here, so the comparison also shows
    // that a missing troop equals a share of 0.
    std::ofstream(file) << R"({"battlefield": "Desert", "spread": false,
        "player": {"soldiers": 10000, "mix": {"Spearman": 3, "Archer": 1, "Rider": 6}},
        "enemy": {"soldiers": 20000, "mix": {"Swordsman": 4, "Spearman": 2, "Archer": 10, "Heavy Knight": 1,
                                             "Rider": 1}}})";
    game::mass::CustomBattle fromFile;
    std::string error;
    ASSERT_TRUE(game::mass::readCustomBattle(file, fromFile, error)) << error;
    EXPECT_EQ(screen().setup(), fromFile);
    EXPECT_EQ(game::mass::setupSpots(screen().setup()).armies[0].size(), 10000u);
    // The counts beside the shares are the soldiers the formation gets.
    EXPECT_EQ(text("Armies/Player/Spearman/Count"), "3,000 soldiers");
    EXPECT_EQ(text("Armies/Player/Swordsman/Count"), "0 soldiers");
    // Each share reads on its slider's handle once a frame has passed.
    w().frame(1.0 / 60);
    const std::pair<const char*, const char*> handles[] = {
        {"Player/Swordsman", "0"}, {"Player/Spearman", "3"}, {"Player/Rider", "6"}, {"Enemy/Archer", "10"}};
    for (auto [row, v] : handles)
        EXPECT_EQ(text(std::string("Armies/") + row + "/Share/Handle Area/Handle/Value"), v) << row;
    // The player's army is exactly 10,000, so it is the enemy's 20,000 that goes above the limit.
    EXPECT_NE(text("Note").find("Slow: above 10,000 a side"), std::string::npos) << text("Note");
}

TEST_F(CustomMenu, SaveAndLoadKeepTheSetupAndAHandWrittenFilesExtras) {
    screen().openCustomBattle();
    dropdown("Battlefield").setValue(optionOf(dropdown("Battlefield"), "Steppe"));
    share("Enemy", "Heavy Knight").setValue(7);
    const game::mass::CustomBattle saved = screen().setup();
    screen().saveCustomBattle();
    const std::filesystem::path file = dir.path() / CustomBattleMenu::kSetupFile;
    ASSERT_TRUE(std::filesystem::exists(file));
    game::mass::CustomBattle read;
    std::string error;
    // Reading the saved file with the plain reader checks Save on its own, before Load is
    // involved.
    ASSERT_TRUE(game::mass::readCustomBattle(file.string(), read, error)) << error;
    EXPECT_EQ(read, saved);
    // After the save only the battlefield is set again, to the first option, so the load has to
    // bring back the one in the file.
    dropdown("Battlefield").setValue(0);
    screen().loadCustomBattle();
    EXPECT_EQ(screen().setup(), saved);

    // A hand-written file: a size the screen does not offer, blocks and a seed, kept as they are.
    std::ofstream(file) << R"({"battlefield": "Hills", "seed": 9, "maxSeconds": 90, "spread": false,
        "player": {"soldiers": 1234, "blocks": [{"troop": "Archer", "x": 30, "z": 0, "columns": 20, "rows": 2}]},
        "enemy": {"soldiers": 300, "mix": {"Rider": 2}}})";
    game::mass::CustomBattle hand;
    ASSERT_TRUE(game::mass::readCustomBattle(file.string(), hand, error)) << error;
    screen().loadCustomBattle();
    game::mass::CustomBattle shown = screen().setup();
    // The file gives the player blocks but no mix, so the reader's result has to be adjusted
    // before comparing. The order is Swordsman, Spearman, Archer, Heavy Knight, Rider.
    hand.armies[0].mix = {4, 2, 2, 1, 1}; // an empty mix is shown as the default it stands for
    EXPECT_EQ(shown, hand);
    EXPECT_EQ(dropdown("Armies/Player/Soldiers").selectedText(), "1,234");
    EXPECT_EQ(dropdown("Targets").selectedText(), "Nearest enemy");
    // Archers have 2 of 10 shares: 1,234 * 2 / 10 = 246.8, shown as 247. The block adds 20 columns
    // by 2 rows, 40 soldiers, counted apart from the mix.
    EXPECT_EQ(text("Armies/Player/Archer/Count"), "247 + 40 in blocks");

    // A damaged file is refused with the reader's message and changes nothing.
    std::ofstream(file) << R"({"player": {"soldiers": -1}, "enemy": {"soldiers": 1}})";
    screen().loadCustomBattle();
    // The setup copied after the previous load is the reference, so a partly applied file would
    // show up here.
    EXPECT_EQ(screen().setup(), shown);
    EXPECT_NE(text("Note").find("No setup loaded"), std::string::npos) << text("Note");
    EXPECT_NE(text("Note").find("\"soldiers\" must be a whole number"), std::string::npos) << text("Note");
}

TEST_F(CustomMenu, StartRequestsTheBattleAndLoadsItsBattlefield) {
    fetest::Pointer pointer(*host);
    pointer.click("Canvas/Start Panel/Buttons/Custom Battle");
    dropdown("Battlefield").setValue(optionOf(dropdown("Battlefield"), "Snowfield"));
    dropdown("Armies/Player/Soldiers").setValue(0); // 100
    dropdown("Armies/Enemy/Soldiers").setValue(0);
    // Copied before the click, because Start replaces the menu scene and the screen can't be asked
    // afterwards.
    const game::mass::CustomBattle setup = screen().setup();
    // The condition never holds, so exactly 60 frames run, one second. The pointer takes the
    // button's centre once and then needs two frames to press and release, so the button has to be
    // at rest by then.
    fetest::runUntil(
        *host, [] { return false; }, 60); // the screen's slide-in
    pointer.click("Canvas/Custom Battle/Start");
    EXPECT_EQ(w().sceneName(), "Snowfield");
    ASSERT_NE(MassBattleController::requested(), nullptr);
    EXPECT_EQ(*MassBattleController::requested(), setup);
    // The controller gets a frame in the new scene before its battle is examined; if there is
    // none, its error text is printed.
    w().frame(1.0 / 60);
    const MassBattleController* c = w().findComponent<MassBattleController>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->battle(), nullptr) << c->error();
    // Both armies were set to 100 soldiers, so the battle holds 200.
    EXPECT_EQ(c->battle()->size(), 200u);
}

} // namespace
