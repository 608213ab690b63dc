// The level catalogue: the committed file is exactly the generator's output, and it loads through
// the real content loader as a LevelData whose 108 levels hold what the battle and the menu need.
//
// The enemy soldier templates belong to the template module; so that this test does not depend
// on them, it loads the committed catalogue from a temporary content root holding stub templates
// (an object tagged "Enemy") under the roster's names. catalogue_content_test.cpp loads it from the
// real content root once the real templates exist.
#include "support/temp_dir.hpp"

#include "campaign/Campaign.hpp"
#include "campaign/CampaignProgress.hpp"
#include "campaign/DifficultyCurve.hpp"
#include "campaign/LevelData.hpp"
#include "campaign/TroopRoster.hpp"
#include "level_catalogue.hpp"

#include <sf/core/input.hpp>
#include <sf/core/object.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>

/// A data asset of another class, stored under the catalogue's name by mistake.
class NotACatalogue final : public sf::DataAsset {
  public:
    // Gives the class a field of its own to load, so that a file of this type is valid and only
    // its class is wrong for a catalogue.
    int value = 0;
};
SF_DATA_ASSET(NotACatalogue, "a data asset that is not the level catalogue", SF_FIELD(value, "anything"));

namespace campaigntest {

using sf::test::readFile;
using sf::test::TempDir;
using sf::test::writeFile;

namespace {

// Both the comparison with the generator and the default StubContent read this file, so the load
// tests judge the same text that the generator is held to.
const std::filesystem::path kCommitted = std::filesystem::path(SF_CONTENT_DIR) / "data" / "Level data.json";

// The battlefield scenes documented in docs/content.md.
const std::set<std::string> kDocumentedScenes{"Plains", "Snowfield", "Hills",
                                              "Desert", "Hedgerows", "Steppe"};

/// First line where two texts differ, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    // Has no bound of its own: it ends at the first differing line or once both texts have run
    // out.
    for (int line = 1;; ++line) {
        const bool ha = static_cast<bool>(std::getline(sa, la));
        const bool hb = static_cast<bool>(std::getline(sb, lb));
        // getline drops the newline, so two texts that differ only in a final newline reach this
        // point without a differing line.
        if (!ha && !hb)
            return "same lines, different line ends";
        // The end flags must be compared as well as the text: a getline that fails at the end of
        // its stream can leave the previous line in place. For "x" against "x\nx", la still holds
        // "x" in round two and equals lb, and only ha != hb shows the difference.
        if (ha != hb || la != lb)
            return "line " + std::to_string(line) + ":\n  committed: " + (ha ? la : "<end>") +
                   "\n  generated: " + (hb ? lb : "<end>");
    }
}

TEST(GeneratedCatalogue, CommittedFileIsTheGeneratorsOutput) {
    const std::string committed = readFile(kCommitted);
    ASSERT_FALSE(committed.empty()) << kCommitted << " is missing";
    const std::string generated = levelgen::catalogueJson();
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing both whole files, as
    // EXPECT_EQ would. firstDifference runs only when the check fails.
    EXPECT_TRUE(committed == generated)
        << "content/data/Level data.json is stale: run sf_make_levels. First difference at "
        << firstDifference(committed, generated);
}

// The byte-for-byte comparison with the committed file needs a repeatable generator. Two calls in
// one process also show up state carried over from the first call.
TEST(GeneratedCatalogue, SameOutputOnEveryRun) {
    EXPECT_EQ(levelgen::catalogueJson(), levelgen::catalogueJson());
}

/// A content root with the committed catalogue and a stub template per enemy troop type.
struct StubContent {
    TempDir dir;
    // The default argument reads the committed file afresh at each call that omits it; tests of
    // special cases pass their own JSON instead.
    explicit StubContent(const std::string& catalogue = readFile(kCommitted)) {
        writeFile(dir / "data" / "Level data.json", catalogue);
        // The file name is what a catalogue cell refers to, and the tag is what the tests read
        // back from the loaded root object.
        for (const game::TroopType& t : game::troopRoster())
            writeFile(dir.path() / "templates" / (std::string(t.enemyTemplate) + ".json"),
                      R"({"tag": "Enemy"})");
    }
};

// The members depend on their order: the files are written first, then the registry opens that
// directory, then the catalogue loads through the registry. googletest builds a new fixture for
// each test, so no loaded state passes between tests.
struct LoadedCatalogue : ::testing::Test {
    StubContent content;
    sf::AssetRegistry assets{content.dir.path()};
    game::LevelData* data = game::loadLevelData(assets);

    // A fatal failure in SetUp makes googletest skip the test body, so the bodies can dereference
    // data without a check.
    void SetUp() override { ASSERT_NE(data, nullptr) << "the catalogue does not load"; }
};

TEST_F(LoadedCatalogue, HoldsOneHundredAndEightPlayableLevels) {
    ASSERT_EQ(data->levelCount(), game::kLevelCount);
    EXPECT_EQ(data->assetName(), "Level data");
    std::set<int> gridSizes;
    for (int index = 0; index < data->levelCount(); ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        const game::EnemyArmyLevel& level = data->levels[static_cast<std::size_t>(index)];
        const int g = level.gridSize;
        gridSizes.insert(g);
        EXPECT_GE(g, 2);
        EXPECT_LE(g, 10);
        // A longer list is accepted, a shorter one is not: a grid of 10 needs at least 100
        // entries, with null for the empty cells.
        EXPECT_GE(static_cast<int>(level.units.size()), g * g) << "every cell needs an entry";
        EXPECT_TRUE(kDocumentedScenes.count(level.scene)) << "undocumented scene '" << level.scene << "'";
        EXPECT_EQ(level.scene, game::battlefieldScene(game::campaignOfLevel(index)))
            << "one landscape per country";
        EXPECT_GE(level.soldierCount(), 1);
        int enemyValue = 0;
        for (const sf::TemplateRef& unit : level.units) {
            if (!unit.get())
                continue; // an empty cell
            // Must come after the skip above: an empty cell also tests false, so without the skip
            // this would fail on ordinary gaps in a formation.
            ASSERT_TRUE(unit) << "a template that did not load";
            const game::TroopType* type = game::findTroopType(unit.name());
            ASSERT_NE(type, nullptr) << "'" << unit.name() << "' is not in the roster";
            // findTroopType accepts player names as well, so a player's soldier in an enemy cell
            // would pass the roster check and is caught here.
            EXPECT_EQ(unit.name(), type->enemyTemplate) << "enemy cells hold enemy soldiers";
            EXPECT_EQ(unit.root()->tag(), "Enemy");
            enemyValue += type->cost;
        }
        // A result of 0 or less means there is no measurement for this level, and the looser
        // bounds of the else branch apply.
        if (const int cheapest = levelgen::measuredCheapestWin(index); cheapest > 0) {
            // A measured level's budget follows the difficulty curve: its cheapest winning army
            // costs the target share of it, the budget rounded up to 5 coins.
            const double share = game::targetBudgetShare(index % game::kLevelsPerCampaign);
            // Together the two bounds pin the budget to one multiple of 5. With a cheapest win of
            // 61 and a share of 0.8, 61 / 0.8 = 76.25 rounds up to 80: 80 * 0.8 = 64 covers 61,
            // while 75 * 0.8 = 60 does not. The 1e-9 absorbs floating-point error where the
            // product should equal the cost exactly.
            EXPECT_GE(level.playerCoins * share, cheapest - 1e-9) << "the cheapest winning army fits";
            EXPECT_LT((level.playerCoins - 5) * share, cheapest)
                << "and the budget is no larger than that needs";
            EXPECT_EQ(level.playerCoins % 5, 0);
        } else {
            // Both bounds are strict: an enemy army worth 50 allows a budget of 51 to 99.
            EXPECT_GT(level.playerCoins, enemyValue) << "the player can buy more than the enemy fields";
            EXPECT_LT(level.playerCoins, 2 * enemyValue) << "but not twice as much";
        }
    }
    // The set is ordered, so its ends are the smallest and largest grid. The range check in the
    // loop only limits the sizes; this proves that both extremes occur.
    EXPECT_EQ(*gridSizes.begin(), 2);
    EXPECT_EQ(*gridSizes.rbegin(), 10);
}

// Compares only the first and last level of each campaign, so a level in between may be smaller
// than the one before it. A first army of 4 soldiers requires a last one of at least 9.
TEST_F(LoadedCatalogue, FormationsGrowAndMixAcrossEachCampaign) {
    for (int c = 0; c < game::kCampaignCount; ++c) {
        SCOPED_TRACE(std::string(game::campaignName(c)));
        const game::EnemyArmyLevel* first = data->level(game::firstLevelOf(c));
        const game::EnemyArmyLevel* last = data->level(game::lastLevelOf(c));
        ASSERT_TRUE(first && last);
        EXPECT_GT(last->soldierCount(), 2 * first->soldierCount());
        EXPECT_GT(last->playerCoins, first->playerCoins);
        std::set<std::string> types;
        for (const sf::TemplateRef& unit : last->units)
            if (unit)
                types.insert(unit.name());
        EXPECT_EQ(types.size(), 5u) << "the campaign's last army fields every troop type";
    }
    const game::EnemyArmyLevel& opening = *data->level(0);
    EXPECT_LE(opening.soldierCount(), 5) << "the game opens with a handful of soldiers";
    for (const sf::TemplateRef& unit : opening.units) {
        if (unit) {
            EXPECT_EQ(unit.name(), "Enemy Swordsman");
        }
    }
}

TEST_F(LoadedCatalogue, PlacementTuning) {
    EXPECT_TRUE(data->grid);
    // This gridSize is half a side, 2 * 5 = 10 cells, whereas a level's own gridSize counts the
    // whole side.
    EXPECT_EQ(data->gridSize, 5) << "10 x 10 cells of 2 units";
    EXPECT_FLOAT_EQ(data->checkRange, 1.4f);
    // Soldiers at the centres of neighbouring cells stand 2 units apart, so a range of 2 or more
    // would make them block each other.
    EXPECT_LT(data->checkRange, 2.0f) << "one soldier per grid cell fits";
    EXPECT_EQ(data->placeRange, 120);
    EXPECT_EQ(data->rotationStep, 45);
    EXPECT_GT(data->spawnDelay, 0.0f);
    EXPECT_LE(data->spawnDelay, 0.1f);
    EXPECT_FLOAT_EQ(data->buttonEffectTime, 0.6f);
    EXPECT_FLOAT_EQ(data->demoCharacterAlpha, 0.6f);
    // keyIndex answers an unknown name with a negative number, so a misspelt key in the catalogue
    // fails here.
    EXPECT_GE(sf::Input::keyIndex(data->snappingKey), 0) << "'" << data->snappingKey << "' is not a key name";
    EXPECT_TRUE(data->spreadUnits);
    EXPECT_TRUE(data->customEnemyImages.empty());
    EXPECT_FALSE(data->customImages);
    // Translucent tiles over the ground, opaque buttons and posts.
    EXPECT_GT(data->tileColor.g, data->tileColor.r) << "valid: green";
    EXPECT_GT(data->invalidPosition.r, data->invalidPosition.g) << "invalid: red";
    EXPECT_LT(data->tileColor.a, 1.0f);
    EXPECT_LT(data->invalidPosition.a, 1.0f);
    EXPECT_GT(data->removeColor.r, data->removeColor.b) << "erase: orange";
    EXPECT_FLOAT_EQ(data->borderColor.a, 1.0f);
    // The comparisons of hue above would also hold for channels on a 0 to 255 scale, such as green
    // 120 over red 40; this loop rejects those.
    for (const sf::Color& col :
         {data->buttonHighlight, data->tileColor, data->invalidPosition, data->removeColor,
          data->eraseButtonColor, data->selectedPanelColor, data->borderColor}) {
        for (float v : {col.r, col.g, col.b, col.a}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

// The fixture has already loaded the catalogue, so this second call must return the same object,
// not an equal copy.
TEST_F(LoadedCatalogue, LoadedOnceAndShared) {
    EXPECT_EQ(game::loadLevelData(assets), data);
}

TEST_F(LoadedCatalogue, LevelLookupIsBoundsChecked) {
    EXPECT_EQ(data->level(0), &data->levels[0]);
    EXPECT_EQ(data->level(107), &data->levels[107]);
    for (int index : {-1, 108, 200, INT_MAX, INT_MIN})
        EXPECT_EQ(data->level(index), nullptr) << index;
}

TEST_F(LoadedCatalogue, AStoredLevelBeyondTheRecordsFindsNoRecord) {
    // Keeps the test's progress in a temporary store. The declaration order lets each object
    // outlive the one built on top of it.
    TempDir prefsDir;
    sf::store::Preferences prefs(prefsDir / "prefs.json");
    game::CampaignProgress progress(prefs);
    EXPECT_NE(data->level(progress.currentLevel()), nullptr) << "empty store: level 0";
    // The store accepts a level that the catalogue has no record for, so code that looks up the
    // current level must handle a null result.
    ASSERT_EQ(progress.chooseLevel(150), sf::store::PrefStatus::Ok);
    EXPECT_EQ(data->level(progress.currentLevel()), nullptr);
    ASSERT_EQ(progress.chooseLevel(106), sf::store::PrefStatus::Ok);
    // Each victory moves the stored level on by one, from 106 to 107 and then to 108, one past the
    // last record.
    ASSERT_EQ(progress.recordVictory(), sf::store::PrefStatus::Ok);
    ASSERT_EQ(progress.recordVictory(), sf::store::PrefStatus::Ok);
    EXPECT_EQ(progress.currentLevel(), 108);
    EXPECT_EQ(data->level(progress.currentLevel()), nullptr) << "winning past the last level";
}

// Captions count from 1 while indices count from 0, so index 40 reads "Level 41". Its scene is
// Hills because 40 falls in the third campaign's run, 36 to 53.
TEST_F(LoadedCatalogue, CaptionNamesTheLevelFromOneAndItsScene) {
    EXPECT_EQ(game::levelCaption(0, *data->level(0)), "Level 1 - Plains");
    EXPECT_EQ(game::levelCaption(40, *data->level(40)), "Level 41 - Hills");
    EXPECT_EQ(game::levelCaption(106, *data->level(106)), "Level 107 - Steppe");
}

TEST(CatalogueContent, AMissingSoldierTemplateRejectsTheWholeCatalogue) {
    StubContent content;
    // Removed after StubContent has written every stub and before the registry opens the
    // directory, so this one template is the only thing wrong.
    std::filesystem::remove(content.dir.path() / "templates" / "Enemy Archer.json");
    sf::AssetRegistry assets(content.dir.path());
    std::string error;
    EXPECT_EQ(assets.loadData(game::kLevelDataAsset, &error), nullptr);
    EXPECT_NE(error.find("Enemy Archer"), std::string::npos) << error;
    // The field path must lead to the offending cell, since the same template name can stand in
    // many levels.
    EXPECT_NE(error.find("levels["), std::string::npos) << "names the field: " << error;
    EXPECT_EQ(game::loadLevelData(assets), nullptr);
}

// The first level declares 3 x 3 = 9 cells but lists only 5 units, and the second has no cells at
// all. Both must load, and lookups must treat what is not listed as empty.
TEST(CatalogueContent, EmptyCellsAreNullAndAShortListIsNeverReadPast) {
    StubContent content(R"({"type": "LevelData", "levels": [
        {"gridSize": 3, "units": ["Enemy Rider", null, null, null, "Enemy Swordsman"], "playerCoins": 40, "scene": "Plains"},
        {"gridSize": 0, "units": [], "playerCoins": 0, "scene": "Steppe"}]})");
    sf::AssetRegistry assets(content.dir.path());
    const game::LevelData* data = game::loadLevelData(assets);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->levelCount(), 2);
    const game::EnemyArmyLevel& a = data->levels[0];
    EXPECT_EQ(a.cell(0, 0).name(), "Enemy Rider");
    EXPECT_FALSE(a.cell(0, 1));
    // 1 * 3 + 1 = 4, the fifth and last entry of the list.
    EXPECT_EQ(a.cell(1, 1).name(), "Enemy Swordsman") << "cell (x, z) at index x * gridSize + z";
    // 2 * 3 + 2 = 8 lies inside the grid but past the 5 entries, so checking the coordinates alone
    // is not enough.
    EXPECT_FALSE(a.cell(2, 2)) << "beyond the list";
    EXPECT_FALSE(a.cell(3, 0)) << "outside the grid";
    EXPECT_FALSE(a.cell(-1, 0));
    EXPECT_EQ(a.soldierCount(), 2);
    EXPECT_EQ(data->levels[1].soldierCount(), 0);
}

// The catalogue's gridSize is half a side, so its limit of 150 and a level's limit of 300 describe
// the same largest grid; 151 would make 302 cells a side. At 30,000 the side is 60,000, and its
// square, 3.6 billion, exceeds the 2,147,483,647 that a 32-bit int holds.
TEST(CatalogueContent, GridSizesBeyondAFewHundredCellsPerSideAreRefusedAtLoad) {
    struct Case {
        const char* json;
        const char* field;
        const char* got;
    };
    // 30,000 overflowed gs * gs; 100,000 asked for 19 GB; both grids are walked cell by cell.
    const Case cases[] = {
        {R"({"type": "LevelData", "gridSize": 30000, "levels": []})", "field 'gridSize'", "got 30000"},
        {R"({"type": "LevelData", "gridSize": 151, "levels": []})", "field 'gridSize'", "got 151"},
        {R"({"type": "LevelData", "gridSize": -1, "levels": []})", "field 'gridSize'", "got -1"},
        {R"({"type": "LevelData", "gridSize": 5, "levels": [
            {"gridSize": 2, "units": [], "playerCoins": 0, "scene": "Plains"},
            {"gridSize": 100000, "units": [], "playerCoins": 0, "scene": "Plains"}]})",
         "field 'levels[1].gridSize'", "got 100000"},
        {R"({"type": "LevelData", "levels": [{"gridSize": -7, "units": [], "playerCoins": 0, "scene": "Plains"}]})",
         "field 'levels[0].gridSize'", "got -7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new directory and registry for each case, so that no earlier load can answer for this
        // one.
        StubContent content(c.json);
        sf::AssetRegistry assets(content.dir.path());
        std::string error;
        EXPECT_EQ(assets.loadData(game::kLevelDataAsset, &error), nullptr);
        // The message must let an author of content find the mistake: the file, the field with its
        // array index, the value found and the limit.
        EXPECT_NE(error.find("data/Level data.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.got), std::string::npos) << error;
        EXPECT_NE(error.find("300"), std::string::npos) << "says the limit: " << error;
    }
    // Both limits are inclusive. The empty unit list shows that loading does not demand the 90,000
    // entries of a 300 x 300 grid.
    StubContent largest(R"({"type": "LevelData", "gridSize": 150, "levels": [
        {"gridSize": 300, "units": [], "playerCoins": 0, "scene": "Plains"}]})");
    sf::AssetRegistry assets(largest.dir.path());
    std::string error;
    EXPECT_NE(assets.loadData(game::kLevelDataAsset, &error), nullptr) << error;
}

TEST(CatalogueContent, AnAssetOfAnotherClassOrNoneIsNoCatalogue) {
    TempDir dir;
    writeFile(dir / "data" / "Level data.json", R"({"type": "NotACatalogue", "value": 3})");
    sf::AssetRegistry assets(dir.path());
    // Proves that the file itself is valid, so the null below comes from the class check and not
    // from a failed load.
    ASSERT_NE(assets.loadData(game::kLevelDataAsset), nullptr) << "it loads, as another class";
    EXPECT_EQ(game::loadLevelData(assets), nullptr);
    TempDir empty;
    sf::AssetRegistry none(empty.path());
    EXPECT_EQ(game::loadLevelData(none), nullptr) << "no asset of that name";
}

} // namespace
} // namespace campaigntest
