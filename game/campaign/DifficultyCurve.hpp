#pragma once
// The campaign's difficulty curve: what share of a level's coin budget its cheapest winning army
// costs, rising evenly within every campaign from one half at its first level to nine tenths at
// its last. The level generator sets the budgets from it (tools/levelgen) and the balance tool
// checks the catalogue against it (tools/balance, docs/balance.md).
#include "campaign/Campaign.hpp"

namespace game {

inline constexpr double kFirstLevelShare = 0.5;
inline constexpr double kLastLevelShare = 0.9;

/// The target share at position `levelInCampaign` (0..17) of a campaign.
constexpr double targetBudgetShare(int levelInCampaign) {
    return kFirstLevelShare +
           (kLastLevelShare - kFirstLevelShare) * double(levelInCampaign) / double(kLevelsPerCampaign - 1);
}

} // namespace game
