// Every level of the campaign is won within its budget, through the real scene and controller, the
// soldiers on rows: by the battle runner's built-in placement, or else by the cheapest winning army
// the balance tool recorded for it (docs/balance.json, scripts/balance.sh). The budgets follow the
// difficulty curve, so on the tightest levels only a well chosen army wins. One test per country
// campaign, so ctest can run them side by side; labelled "slow" (the sanitizer suite leaves them
// out).
#include "runner_support.hpp"

#include "campaign/Campaign.hpp"

#include <fstream>

namespace {

const std::filesystem::path kBalance = std::filesystem::path(SF_CONTENT_DIR) / ".." / "docs" / "balance.json";

class CampaignBattles : public testing::TestWithParam<int> {};

TEST_P(CampaignBattles, AutoPlacementOrTheRecordedCheapestArmyWinsEveryLevel) {
    const sf::Json recorded = sf::Json::parse(e2e::readFile(kBalance), nullptr, false);
    ASSERT_TRUE(recorded.is_array()) << kBalance;
    e2e::TempDir dir;
    const int c = GetParam();
    for (int level = game::firstLevelOf(c); level <= game::lastLevelOf(c); ++level) {
        SCOPED_TRACE(level);
        const auto r = e2e::runBattle({"--level", std::to_string(level), "--auto"});
        ASSERT_EQ(r.status, 0) << r.err;
        const sf::Json j = r.json();
        ASSERT_TRUE(j.is_object()) << r.out;
        EXPECT_EQ(j["refused"], 0) << r.out;
        EXPECT_GT(j["enemyDeployed"].get<int>(), 0);
        const sf::Json* entry = nullptr;
        for (const sf::Json& l : recorded)
            if (l["level"] == level)
                entry = &l;
        ASSERT_NE(entry, nullptr) << "the balance table has no level " << level;
        EXPECT_EQ(j["winner"] == "player", (*entry)["autoWins"].get<bool>())
            << "docs/balance.json is stale (scripts/balance.sh): " << r.out;
        if (j["winner"] == "player")
            continue;
        const auto file = dir / "cheapest.json";
        std::ofstream(file) << (*entry)["placement"].dump();
        const auto cheapest =
            e2e::runBattle({"--level", std::to_string(level), "--placement", file.string()});
        ASSERT_EQ(cheapest.status, 0) << cheapest.err;
        const sf::Json k = cheapest.json();
        ASSERT_TRUE(k.is_object()) << cheapest.out;
        EXPECT_EQ(k["winner"], "player") << "neither --auto nor the cheapest army wins: " << cheapest.out;
        EXPECT_EQ(k["refused"], 0) << "the cheapest army does not fit the budget: " << cheapest.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Campaigns, CampaignBattles, testing::Range(0, game::kCampaignCount),
                         [](const testing::TestParamInfo<int>& i) {
                             return std::string(game::campaignName(i.param));
                         });

} // namespace
