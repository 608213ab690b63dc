#pragma once
// Campaign progress in the preference store, as integer entries:
//   "level"      the current level index: the one being played, or the next one after a victory
//                (absent: 0);
//   "level<N>"   1 when level index N is unlocked (N in decimal, no leading zeros: "level5").
// Only 1 is ever written to an unlock entry and the game never removes one (a settings reset wipes
// the whole store). "level" can go down: choosing an earlier level in the menu overwrites it.
#include <sf/store/preferences.hpp>

#include <climits>
#include <string>

namespace game {

/// Key of the current level entry.
inline constexpr const char* kCurrentLevelKey = "level";

/// The unlock key of level index N: "level" followed by N in decimal ("level5", "level-1").
std::string unlockKey(int index);

/// A view of the progress entries of one preference store (not owned; must outlive this).
class CampaignProgress {
  public:
    explicit CampaignProgress(sf::store::Preferences& prefs) : prefs_(&prefs) {}

    /// The stored current level index; 0 when absent. Any int may be stored: turn it into a record
    /// only through LevelData::level(), which is bounds-checked.
    int currentLevel() const;
    /// Whether level index N is marked unlocked ("level<N>" holds 1).
    bool isUnlocked(int index) const;
    /// Whether level index N has been won: a victory in N is what writes "level<N + 1>", so it
    /// holds 1 (also for the last level of a campaign, whose victory writes the next campaign's
    /// first unlock entry, and for 107, whose victory writes "level108").
    bool hasWon(int index) const { return index < INT_MAX && isUnlocked(index + 1); }

    /// The highest insignia (1..9, RankTable.hpp) the player holds in campaign c (0..5): the best
    /// award among the campaign's won levels; 0 when none of them awarded a rank.
    int insigniaHeld(int campaign) const;
    /// The level choice of the menu: stores `index` under "level".
    sf::store::PrefStatus chooseLevel(int index);

    /// The progress update of a victory, in this order:
    ///   1. L <- "level"; write 1 under "level<L + 1>";
    ///   2. read "level" again and write that value + 1 under "level".
    /// Both changes go to disk in one atomic write, so a crash leaves both or neither. Returns the
    /// status of that write. A stored level of INT_MAX has no successor: nothing is written and Ok
    /// is returned (the game never fights such a level; the store was edited by hand).
    sf::store::PrefStatus recordVictory();

  private:
    sf::store::Preferences* prefs_;
};

} // namespace game
