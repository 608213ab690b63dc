/*
 * Reads and updates the player's campaign progress, kept as integer entries in a preference store.
 * No copy is cached here, so each query reflects the store at that moment.
 */
#include "campaign/CampaignProgress.hpp"

#include "campaign/Campaign.hpp"
#include "campaign/RankTable.hpp"

#include <algorithm>
#include <climits>

namespace game {

std::string unlockKey(int index) {
    return std::string(kCurrentLevelKey) + std::to_string(index);
}

int CampaignProgress::currentLevel() const {
    return prefs_->getInt(kCurrentLevelKey);
}

bool CampaignProgress::isUnlocked(int index) const {
    // Any value other than 1 counts as locked.
    return prefs_->getInt(unlockKey(index)) == 1;
}

int CampaignProgress::insigniaHeld(int campaign) const {
    // Checked here because firstLevelOf asserts on an index outside the range.
    if (campaign < 0 || campaign >= kCampaignCount)
        return 0;
    int held = 0;
    // Scans the whole campaign and keeps the maximum, so neither gaps between won levels nor the
    // order of awards matters.
    for (int level = firstLevelOf(campaign); level <= lastLevelOf(campaign); ++level)
        if (hasWon(level))
            held = std::max(held, victoryAward(level).insignia);
    return held;
}

sf::store::PrefStatus CampaignProgress::chooseLevel(int index) {
    return prefs_->setInt(kCurrentLevelKey, index);
}

sf::store::PrefStatus CampaignProgress::recordVictory() {
    sf::store::Preferences::Batch batch(*prefs_);
    const int won = prefs_->getInt(kCurrentLevelKey);
    // Leaves before either set, since won + 1 would overflow.
    if (won == INT_MAX)
        return sf::store::PrefStatus::Ok;
    // Inside the batch both sets only change memory (keys are ASCII, never refused).
    prefs_->setInt(unlockKey(won + 1), 1);
    // Read again: the second step continues from what is stored now.
    const int current = prefs_->getInt(kCurrentLevelKey);
    if (current != INT_MAX)
        prefs_->setInt(kCurrentLevelKey, current + 1);
    return batch.commit();
}

} // namespace game
