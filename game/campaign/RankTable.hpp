#pragma once
// The ranks awarded for winning a level. The same nine ranks repeat in every campaign: the row is
// chosen by k = L mod 18 for a won level L in 0..107.
//
//   k   insignia  title
//   0   1         "Lieutenant"
//   2   2         "Squadron Leader"
//   4   3         "Squadron Leader"      (same title, another insignia)
//   6   4         "Colonel"
//   8   5         "Brigadier General"
//   10  6         "Major General"
//   12  7         "Lieutenant General"
//   14  8         "General"
//   17  9         "Chief of Staff"
//   1, 3, 5, 7, 9, 11, 13, 15, 16: plain victory
#include <string_view>

namespace game {

enum class VictoryKind {
    Rank,       ///< a rank is awarded: rank panel with `insignia` and `title`
    Plain,      ///< plain victory panel
    OutOfRange, ///< the won level is outside 0..107: the controller only logs "switch log"
};

struct VictoryAward {
    VictoryKind kind = VictoryKind::Plain;
    /// 1..9: which of the controller's pictures rank1 .. rank9 shows the insignia; 0 unless Rank.
    int insignia = 0;
    /// The rank's title; empty unless Rank.
    std::string_view title;
};

/// What winning level `index` awards.
VictoryAward victoryAward(int index);

} // namespace game
