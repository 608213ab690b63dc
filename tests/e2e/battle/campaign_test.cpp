// Every level of the campaign is won by the battle runner's built-in placement, through the real
// scene and controller, the soldiers on rows. One test per country campaign, so ctest can run them side by
// side; labelled "slow" (the sanitizer suite leaves them out).
#include "runner_support.hpp"

#include "campaign/Campaign.hpp"

namespace {

class CampaignBattles : public testing::TestWithParam<int> {};

TEST_P(CampaignBattles, AutoPlacementWinsEveryLevel) {
    const int c = GetParam();
    for (int level = game::firstLevelOf(c); level <= game::lastLevelOf(c); ++level) {
        SCOPED_TRACE(level);
        const auto r = e2e::runBattle({"--level", std::to_string(level), "--auto"});
        ASSERT_EQ(r.status, 0) << r.err;
        const sf::Json j = r.json();
        ASSERT_TRUE(j.is_object()) << r.out;
        EXPECT_EQ(j["winner"], "player") << r.out;
        EXPECT_EQ(j["refused"], 0) << r.out;
        EXPECT_GT(j["enemyDeployed"].get<int>(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Campaigns, CampaignBattles, testing::Range(0, game::kCampaignCount),
                         [](const testing::TestParamInfo<int>& i) {
                             return std::string(game::campaignName(i.param));
                         });

} // namespace
