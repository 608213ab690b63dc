/*
 * Maps a campaign index to its level range, menu name and battlefield scene. Both tables are in
 * campaign order, so their entries must stay lined up, and each lookup by index checks it first.
 */
#include "campaign/Campaign.hpp"

#include <sf/core/assert.hpp>

namespace game {
namespace {

constexpr std::array<std::string_view, kCampaignCount> kNames{"USA",   "RUSSIA",  "CHINA",
                                                              "INDIA", "ENGLAND", "TURKEY"};
constexpr std::array<std::string_view, kCampaignCount> kScenes{"Plains", "Snowfield", "Hills",
                                                               "Desert", "Hedgerows", "Steppe"};

// Must run before a table is read: -1 cast to size_t would become a huge index.
void checkCampaign(int campaign) {
    SF_ASSERT(campaign >= 0 && campaign < kCampaignCount,
              "campaign index out of 0..5: test Menu::a (-1 before a country is chosen) before asking");
}

} // namespace

int firstLevelOf(int campaign) {
    checkCampaign(campaign);
    return campaign * kLevelsPerCampaign;
}

int lastLevelOf(int campaign) {
    checkCampaign(campaign);
    // Inclusive, so loops over a campaign use <=: campaign 2 runs from 36 to 53.
    return campaign * kLevelsPerCampaign + kLevelsPerCampaign - 1;
}

std::string_view campaignName(int campaign) {
    checkCampaign(campaign);
    return kNames[static_cast<std::size_t>(campaign)];
}

std::string_view battlefieldScene(int campaign) {
    checkCampaign(campaign);
    return kScenes[static_cast<std::size_t>(campaign)];
}

const std::array<std::string_view, kCampaignCount>& battlefieldScenes() {
    return kScenes;
}

} // namespace game
