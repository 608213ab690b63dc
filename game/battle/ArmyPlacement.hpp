#pragma once
// ArmyPlacement: between a battle scene's placed army and a shared army (campaign/ArmyCode.hpp).
// armyOf reads what the player has placed; place replaces it with a shared army, buying each
// soldier as a tap on the grid would (same troop, place and turn, in the code's order) and
// counting every soldier this level refuses, by reason. No user interface: the army code panel,
// the battle runner and tests use it alike.
#include "campaign/ArmyCode.hpp"

#include <array>
#include <string>
#include <vector>

namespace game {

class CharacterPlacement;

enum class ArmyRefusal {
    OverBudget,   ///< the coins left do not cover the troop's cost
    OutsideArea,  ///< off the player's placement square, on the enemy's half, or off the ground
    OnObstacle,   ///< the ground there is covered by scenery (the first thing below is not the ground)
    Crowded,      ///< another soldier stands closer than the catalogue's checkRange
    UnknownTroop, ///< a troop index this battle scene does not sell
    BattleBegun,  ///< the battle has started: nothing is bought any more
};
inline constexpr int kArmyRefusalCount = 6;

struct ArmyPlacementReport {
    /// Soldiers in the code, and how many of them stand on the field now.
    int soldiers = 0;
    int placed = 0;
    /// Refused soldiers by ArmyRefusal.
    std::array<int, kArmyRefusalCount> refused{};

    int refusedTotal() const;
    /// One sentence for the player: "All 12 soldiers of the army were placed." or "9 of 12
    /// soldiers placed; 3 refused: 2 over this level's budget, 1 outside the placement area."
    std::string message() const;
};

class ArmyPlacement {
  public:
    /// The player's placed soldiers in placing order (those being erased left out): troop index,
    /// offset from the grid centre in quarter units, turn.
    static std::vector<ArmySoldier> armyOf(const CharacterPlacement& controller);

    /// Erases the placed army (with its refund) and buys `army` in its order. A soldier goes to
    /// the grid centre plus its offset (snapped to the cell centre in grid mode, its height found
    /// by a ray straight down) with its troop and turn, through placeUnit as a grid tap buys; the
    /// controller's selected troop and turn are given back afterwards. Refused soldiers are
    /// counted by their first reason, tested in this order: unknown troop, outside the area, on
    /// an obstacle, crowded, over budget. After the battle's start nothing changes and every
    /// soldier counts as BattleBegun.
    static ArmyPlacementReport place(CharacterPlacement& controller, const std::vector<ArmySoldier>& army);
};

} // namespace game
