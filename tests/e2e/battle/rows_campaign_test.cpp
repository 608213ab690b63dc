// Every level of the campaign is won by the battle runner's built-in placement on rows (--sim
// rows), as it is per soldier. One test per country campaign; labelled "slow".
#include "runner_support.hpp"

#include "campaign/Campaign.hpp"

namespace {

/// Every level of a campaign is won on rows by the built-in placement (labelled slow).
class RowsCampaign : public testing::TestWithParam<int> {};

TEST_P(RowsCampaign, AutoPlacementWinsEveryLevelOnRows) {
    const int c = GetParam();
    for (int level = game::firstLevelOf(c); level <= game::lastLevelOf(c); ++level) {
        SCOPED_TRACE(level);
        const auto r = e2e::runBattle({"--level", std::to_string(level), "--auto", "--sim", "rows"});
        ASSERT_EQ(r.status, 0) << r.err;
        const sf::Json j = r.json();
        ASSERT_TRUE(j.is_object()) << r.out;
        EXPECT_EQ(j["winner"], "player") << r.out;
        EXPECT_EQ(j["refused"], 0) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Campaigns, RowsCampaign, testing::Range(0, game::kCampaignCount),
                         [](const testing::TestParamInfo<int>& i) {
                             return std::string(game::campaignName(i.param));
                         });

} // namespace
