// Campaign index arithmetic, campaign names and battlefield scenes, and the troop roster's
// internal consistency.
#include "campaign/Campaign.hpp"
#include "campaign/TroopRoster.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace campaigntest {
namespace {

// Checks the index arithmetic in both directions, so a run's bounds and the lookups by level
// cannot drift apart. Level 40, for example, lies in the run 36 to 53, so it must give campaign 2
// and position 40 - 36 = 4.
TEST(Campaigns, LevelIndicesFallIntoSixRunsOfEighteen) {
    struct Row {
        int campaign, first, last;
        const char* name;
        const char* scene;
    };
    const Row rows[] = {{0, 0, 17, "USA", "Plains"},         {1, 18, 35, "RUSSIA", "Snowfield"},
                        {2, 36, 53, "CHINA", "Hills"},       {3, 54, 71, "INDIA", "Desert"},
                        {4, 72, 89, "ENGLAND", "Hedgerows"}, {5, 90, 107, "TURKEY", "Steppe"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(game::firstLevelOf(r.campaign), r.first);
        EXPECT_EQ(game::lastLevelOf(r.campaign), r.last);
        EXPECT_EQ(game::campaignName(r.campaign), r.name);
        EXPECT_EQ(game::battlefieldScene(r.campaign), r.scene);
        EXPECT_EQ(game::battlefieldScenes()[static_cast<std::size_t>(r.campaign)], r.scene);
        for (int level = r.first; level <= r.last; ++level) {
            EXPECT_EQ(game::campaignOfLevel(level), r.campaign) << level;
            EXPECT_EQ(game::levelInCampaign(level), level - r.first) << level;
            EXPECT_EQ(game::isLastLevelOfCampaign(level), level == r.last) << level;
        }
    }
}

// -1 and 108 sit just outside the runs. A plain division by 18 would put -1 into campaign 0, since
// C++ truncates towards zero, so negative levels need a check of their own.
TEST(Campaigns, IndicesOutsideTheCampaignsBelongToNone) {
    for (int level : {-1, 108, 200, INT_MIN, INT_MAX}) {
        EXPECT_EQ(game::campaignOfLevel(level), -1) << level;
        EXPECT_EQ(game::levelInCampaign(level), -1) << level;
        EXPECT_FALSE(game::isLastLevelOfCampaign(level)) << level;
    }
}

// A bad campaign index ends the process, unlike a bad level index, which is answered with -1.
// EXPECT_DEATH runs the call in a child process and matches its error output against the pattern.
TEST(CampaignsDeathTest, ACampaignIndexOutsideZeroToFiveIsAProgrammingError) {
    EXPECT_DEATH(game::firstLevelOf(-1), "Menu::a");
    EXPECT_DEATH(game::battlefieldScene(6), "campaign index");
}

TEST(TroopRoster, FiveTypesWithPairedPlayerAndEnemyTemplates) {
    // One name per roster entry, in roster order: the loop indexes this array by the troop's
    // position.
    const char* players[] = {"Swordsman", "Spearman", "Archer", "Heavy Knight", "Rider"};
    std::set<std::string> names;
    for (std::size_t i = 0; i < game::troopRoster().size(); ++i) {
        const game::TroopType& t = game::troopRoster()[i];
        SCOPED_TRACE(std::string(t.playerTemplate));
        EXPECT_EQ(static_cast<std::size_t>(t.kind), i) << "roster order is troop-index order";
        EXPECT_EQ(t.playerTemplate, players[i]);
        EXPECT_EQ(t.enemyTemplate, "Enemy " + std::string(t.playerTemplate));
        EXPECT_GT(t.cost, 0);
        EXPECT_GE(t.lives, 1.0f) << "below 1 a soldier dies";
        EXPECT_GT(t.damage, 0.0f);
        EXPECT_GT(t.speed, 0.0f);
        EXPECT_LT(2 * t.radius, 2.0f) << "fits an enemy grid cell of 2 x 2";
        names.insert(std::string(t.playerTemplate));
        names.insert(std::string(t.enemyTemplate));
        // Both names must lead to the roster's own entry, compared by address, not to an equal
        // copy.
        EXPECT_EQ(game::findTroopType(t.playerTemplate), &t);
        EXPECT_EQ(game::findTroopType(t.enemyTemplate), &t);
    }
    // Five types with two names each; the set drops duplicates, so a shared name would leave fewer
    // than 10.
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(game::findTroopType("Ghost"), nullptr);
}

TEST(TroopRoster, TypesDifferWhereTheirRoleSays) {
    const auto& r = game::troopRoster();
    const auto& sword = r[0];
    const auto& spear = r[1];
    const auto& archer = r[2];
    const auto& knight = r[3];
    const auto& rider = r[4];
    EXPECT_GT(spear.reach, sword.reach) << "spear: longer reach";
    EXPECT_GE(archer.reach, 12.0f) << "archers shoot from far";
    EXPECT_GT(knight.lives, 3 * sword.lives) << "knight: many lives";
    EXPECT_LT(knight.speed, sword.speed) << "knight: slow";
    for (const auto& t : r)
        EXPECT_LE(t.cost, knight.cost) << "knight: the most expensive";
    for (const auto& t : r) {
        // Compared by address, which works because t refers into the roster. The rider must be
        // skipped: no positive speed exceeds 1.5 times itself.
        if (&t != &rider) {
            EXPECT_GT(rider.speed, 1.5f * t.speed) << "rider: fast";
        }
    }
}

TEST(TroopRoster, EveryPairOfSoldiersCanCloseToWithinReach) {
    // Agents keep their radii apart; a soldier hits only within its reach (stopping distance).
    for (const auto& a : game::troopRoster()) {
        // Ordered pairs, because only the attacker's reach counts. With radii of 0.5 and 0.6 the
        // centres stay 1.1 apart, so the attacker's reach must exceed 1.1.
        for (const auto& b : game::troopRoster()) {
            EXPECT_LT(a.radius + b.radius, a.reach) << a.playerTemplate << " attacking " << b.playerTemplate;
        }
    }
}

} // namespace
} // namespace campaigntest
