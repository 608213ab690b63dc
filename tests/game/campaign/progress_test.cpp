// Campaign progress on a real preference file in a temporary folder: the current level, the unlock
// entries, the victory update and the menu's level choice, read back through a second store
// opened on the same file (what the next start of the game sees).
#include "support/temp_dir.hpp"

#include "campaign/CampaignProgress.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace campaigntest {

using sf::test::TempDir;
using sf::test::writeFile;

namespace {

using game::CampaignProgress;
using game::unlockKey;

struct Progress : ::testing::Test {
    TempDir dir;
    std::filesystem::path file = dir / "prefs.json";
    sf::store::Preferences prefs{file};
    CampaignProgress progress{prefs};

    /// The entries a fresh start of the game would read.
    std::map<std::string, sf::store::Preferences::Value> onDisk() const {
        sf::store::Preferences again(file);
        return again.entries();
    }
};

TEST(ProgressKeys, UnlockKeyIsLevelFollowedByTheDecimalIndex) {
    EXPECT_EQ(unlockKey(5), "level5");
    EXPECT_EQ(unlockKey(0), "level0");
    EXPECT_EQ(unlockKey(18), "level18");
    EXPECT_EQ(unlockKey(107), "level107");
    EXPECT_EQ(unlockKey(-1), "level-1");
}

TEST_F(Progress, EmptyStoreIsLevelZeroWithNothingUnlocked) {
    EXPECT_EQ(progress.currentLevel(), 0);
    for (int n = 0; n < 108; ++n)
        EXPECT_FALSE(progress.isUnlocked(n)) << n;
    EXPECT_FALSE(std::filesystem::exists(file)) << "reading creates no file";
}

TEST_F(Progress, OnlyTheValueOneMarksALevelUnlocked) {
    prefs.setInt("level3", 2);
    prefs.setFloat("level4", 1.0f);
    prefs.setInt("level5", 1);
    EXPECT_FALSE(progress.isUnlocked(3));
    EXPECT_FALSE(progress.isUnlocked(4)) << "a float entry reads as int 0";
    EXPECT_TRUE(progress.isUnlocked(5));
}

struct VictoryCase {
    int won;               // stored "level" when the battle is won
    const char* unlockKey; // the entry set to 1
    int nextLevel;         // "level" afterwards
};

class Victory : public Progress, public ::testing::WithParamInterface<VictoryCase> {};

TEST_P(Victory, UnlocksTheNextLevelAndMovesTheCurrentLevelOn) {
    const VictoryCase c = GetParam();
    ASSERT_EQ(progress.chooseLevel(c.won), sf::store::PrefStatus::Ok);
    ASSERT_EQ(progress.recordVictory(), sf::store::PrefStatus::Ok);
    EXPECT_EQ(progress.currentLevel(), c.nextLevel);
    EXPECT_EQ(prefs.getInt(c.unlockKey), 1);
    const std::map<std::string, sf::store::Preferences::Value> expected{{"level", c.nextLevel},
                                                                        {c.unlockKey, 1}};
    EXPECT_EQ(prefs.entries(), expected) << "nothing else is written";
    EXPECT_EQ(onDisk(), expected) << "both entries are on disk";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Victory,
    ::testing::Values(VictoryCase{0, "level1", 1}, VictoryCase{4, "level5", 5},
                      // last level of a campaign: the next campaign's first level opens
                      VictoryCase{17, "level18", 18}, VictoryCase{35, "level36", 36},
                      VictoryCase{53, "level54", 54}, VictoryCase{71, "level72", 72},
                      VictoryCase{89, "level90", 90}, VictoryCase{106, "level107", 107},
                      // values the game never stores, but a store may hold: no bounds, no crash
                      VictoryCase{107, "level108", 108}, VictoryCase{-1, "level0", 0}),
    [](const ::testing::TestParamInfo<VictoryCase>& info) {
        return info.param.won < 0 ? std::string("minus") + std::to_string(-info.param.won)
                                  : "won" + std::to_string(info.param.won);
    });

TEST_F(Progress, VictoryOnAnEmptyStoreWinsLevelZero) {
    ASSERT_EQ(progress.recordVictory(), sf::store::PrefStatus::Ok);
    EXPECT_EQ(progress.currentLevel(), 1);
    EXPECT_TRUE(progress.isUnlocked(1));
}

TEST_F(Progress, ReplayingAnEarlierLevelKeepsLaterUnlocks) {
    for (int level = 0; level < 10; ++level)
        ASSERT_EQ(progress.recordVictory(), sf::store::PrefStatus::Ok);
    ASSERT_EQ(progress.currentLevel(), 10);

    ASSERT_EQ(progress.chooseLevel(2), sf::store::PrefStatus::Ok);
    EXPECT_EQ(progress.currentLevel(), 2);
    ASSERT_EQ(progress.recordVictory(), sf::store::PrefStatus::Ok);
    EXPECT_EQ(progress.currentLevel(), 3);

    sf::store::Preferences again(file);
    CampaignProgress reopened(again);
    EXPECT_EQ(reopened.currentLevel(), 3);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(reopened.isUnlocked(n)) << n;
    EXPECT_FALSE(reopened.isUnlocked(0)) << "level 0 is never won into";
    EXPECT_FALSE(reopened.isUnlocked(11));
}

TEST_F(Progress, TheLargestStoredLevelHasNoSuccessorAndWritesNothing) {
    ASSERT_EQ(progress.chooseLevel(INT_MAX), sf::store::PrefStatus::Ok);
    const auto before = prefs.entries();
    EXPECT_EQ(progress.recordVictory(), sf::store::PrefStatus::Ok);
    EXPECT_EQ(prefs.entries(), before);
}

TEST(ProgressWriteFailure, AFailedWriteIsReportedAndKeptInMemory) {
    TempDir dir;
    // A regular file where the store's folder should be: the folder cannot be made.
    writeFile(dir / "blocker", "not a folder");
    sf::store::Preferences prefs(dir / "blocker" / "prefs.json");
    CampaignProgress progress(prefs);
    EXPECT_EQ(progress.recordVictory(), sf::store::PrefStatus::WriteFailed);
    EXPECT_EQ(progress.currentLevel(), 1);
    EXPECT_TRUE(progress.isUnlocked(1));
}

} // namespace
} // namespace campaigntest
