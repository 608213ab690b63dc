#pragma once
// The six country campaigns: runs of 18 consecutive level indices, campaign c holding the levels
// 18c .. 18c + 17, in the order USA, Russia, China, India, England, Turkey. The campaign index is
// the menu's country choice (Menu::a, -1 before the first choice).
#include <array>
#include <string_view>

namespace game {

inline constexpr int kCampaignCount = 6;
inline constexpr int kLevelsPerCampaign = 18;
/// Level records the game expects in the catalogue.
inline constexpr int kLevelCount = kCampaignCount * kLevelsPerCampaign; // 108

/// The campaign holding level `index`, -1 when the index is outside 0..107.
constexpr int campaignOfLevel(int index) {
    return index >= 0 && index < kLevelCount ? index / kLevelsPerCampaign : -1;
}
/// First level index of campaign c (0, 18, 36, 54, 72, 90); c must be in 0..5.
int firstLevelOf(int campaign);
/// Last level index of campaign c (17, 35, 53, 71, 89, 107); c must be in 0..5.
int lastLevelOf(int campaign);
/// Whether `index` is the last level of its campaign (17, 35, 53, 71, 89 or 107).
constexpr bool isLastLevelOfCampaign(int index) {
    return campaignOfLevel(index) >= 0 && index % kLevelsPerCampaign == kLevelsPerCampaign - 1;
}
/// Position of a level inside its campaign (0..17), -1 outside 0..107.
constexpr int levelInCampaign(int index) {
    return campaignOfLevel(index) >= 0 ? index % kLevelsPerCampaign : -1;
}

/// The menu page name of campaign c: "USA", "RUSSIA", "CHINA", "INDIA", "ENGLAND", "TURKEY";
/// c must be in 0..5.
std::string_view campaignName(int campaign);

/// The battlefield scene of campaign c, one landscape per country (docs/content.md):
/// "Plains", "Snowfield", "Hills", "Desert", "Hedgerows", "Steppe"; c must be in 0..5.
std::string_view battlefieldScene(int campaign);
/// All battlefield scene names, in campaign order.
const std::array<std::string_view, kCampaignCount>& battlefieldScenes();

} // namespace game
