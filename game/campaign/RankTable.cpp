/*
 * Picks the award from the won level's position within its campaign, so one set of cases serves
 * every campaign.
 */
#include "campaign/RankTable.hpp"

#include "campaign/Campaign.hpp"

namespace game {

VictoryAward victoryAward(int index) {
    // Negatives must go first: -18 % 18 is 0 in C++ and would award the first rank.
    if (index < 0 || index >= kLevelCount)
        return {VictoryKind::OutOfRange, 0, {}};
    // Level 53 gives 53 % 18 = 17, a campaign's last level.
    switch (index % kLevelsPerCampaign) {
    case 0:
        return {VictoryKind::Rank, 1, "Lieutenant"};
    case 2:
        return {VictoryKind::Rank, 2, "Squadron Leader"};
    case 4:
        return {VictoryKind::Rank, 3, "Squadron Leader"};
    case 6:
        return {VictoryKind::Rank, 4, "Colonel"};
    case 8:
        return {VictoryKind::Rank, 5, "Brigadier General"};
    case 10:
        return {VictoryKind::Rank, 6, "Major General"};
    case 12:
        return {VictoryKind::Rank, 7, "Lieutenant General"};
    case 14:
        return {VictoryKind::Rank, 8, "General"};
    case 17:
        return {VictoryKind::Rank, 9, "Chief of Staff"};
    default:
        return {VictoryKind::Plain, 0, {}};
    }
}

} // namespace game
