// The rank awarded for each won level: the described table checked over all 108 levels, the
// rows worth naming, and levels outside the campaigns.
#include "campaign/RankTable.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace campaigntest {
namespace {

using game::victoryAward;
using game::VictoryKind;

// Expected award for one remainder of level mod 18. A remainder with no row in the map below
// stands for a plain victory, so gaps in the keys are part of the expectation.
struct Row {
    int insignia;
    std::string title;
};

// The table as the design describes it: k = level mod 18.
const std::map<int, Row> kRanks{{0, {1, "Lieutenant"}},          {2, {2, "Squadron Leader"}},
                                {4, {3, "Squadron Leader"}},     {6, {4, "Colonel"}},
                                {8, {5, "Brigadier General"}},   {10, {6, "Major General"}},
                                {12, {7, "Lieutenant General"}}, {14, {8, "General"}},
                                {17, {9, "Chief of Staff"}}};

TEST(RankTable, EveryLevelOfEveryCampaignFollowsTheTable) {
    // 108 levels are six campaigns of 18, so each remainder from 0 to 17 is checked six times.
    for (int level = 0; level < 108; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const game::VictoryAward award = victoryAward(level);
        // Level 31 gives 31 % 18 = 13, which has no row, so a plain award is expected; level 90
        // gives 0 and expects Lieutenant again.
        auto row = kRanks.find(level % 18);
        if (row == kRanks.end()) {
            EXPECT_EQ(award.kind, VictoryKind::Plain);
            EXPECT_EQ(award.insignia, 0);
            EXPECT_TRUE(award.title.empty());
        } else {
            EXPECT_EQ(award.kind, VictoryKind::Rank);
            EXPECT_EQ(award.insignia, row->second.insignia);
            EXPECT_EQ(award.title, row->second.title);
        }
    }
}

struct NamedRow {
    int level;
    VictoryKind kind;
    int insignia;
    const char* title;
};

// These expectations are written out as literals and don't go through kRanks. The out-of-range
// rows matter because a remainder alone would not reject them: 108 % 18 is 0, which would read as
// Lieutenant, and -1 % 18 is -1 in C++, which would pass as a plain level.
TEST(RankTable, RowsWorthNaming) {
    const NamedRow rows[] = {
        {4, VictoryKind::Rank, 3, "Squadron Leader"},
        {2, VictoryKind::Rank, 2, "Squadron Leader"}, // same title, other insignia
        {13, VictoryKind::Plain, 0, ""},
        {31, VictoryKind::Plain, 0, ""},
        {16, VictoryKind::Plain, 0, ""},
        {17, VictoryKind::Rank, 9, "Chief of Staff"},
        {107, VictoryKind::Rank, 9, "Chief of Staff"},
        {90, VictoryKind::Rank, 1, "Lieutenant"},
        {-1, VictoryKind::OutOfRange, 0, ""},
        {108, VictoryKind::OutOfRange, 0, ""},
        {INT_MIN, VictoryKind::OutOfRange, 0, ""},
        {INT_MAX, VictoryKind::OutOfRange, 0, ""},
    };
    for (const NamedRow& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        const game::VictoryAward award = victoryAward(r.level);
        EXPECT_EQ(award.kind, r.kind);
        EXPECT_EQ(award.insignia, r.insignia);
        EXPECT_EQ(award.title, r.title);
    }
}

} // namespace
} // namespace campaigntest
