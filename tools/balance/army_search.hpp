#pragma once
// The search for a level's cheapest winning army: a greedy start per troop type (the fewest
// soldiers of that one type, in full rows, that win) and then a deterministic local search from
// the cheapest of them over troop mixes and rows (remove a soldier, change a row's troop for the
// same coins or fewer, turn half a row into another troop, swap neighbouring rows), keeping the
// cheapest winning army. Every trial is a whole battle through the real battle runner
// (battle::runBattle) in this process; the same level and options always give the same
// trials in the same order, so the result is the same on any thread.
#include "army.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace balance {

/// One battle of an army.
struct Trial {
    bool won = false;
    /// Player soldiers placed and still standing at the end.
    int placed = 0;
    int left = 0;
    /// Game seconds until one army had no living soldier (0 when none was decided).
    double seconds = 0;
    std::uint64_t digest = 0;
};

/// Plays armies on one level with the budget lifted (so that price never refuses a soldier) and
/// remembers every result by army.
class LevelTrials {
  public:
    /// Reads the level's troops, prices, grid and budget. `formation` (optional) replaces the
    /// level's formation and budget, as battle::LevelOverride does (fixtures). Nullopt with
    /// `error` when the level cannot be set up.
    static std::optional<LevelTrials> open(int level, std::string& error,
                                           std::optional<battle::LevelOverride> formation = {});

    int level() const { return level_; }
    /// The level's own coin budget.
    int budget() const { return budget_; }
    /// Coin value of the enemy formation (its soldiers at the player's prices).
    int enemyValue() const { return enemyValue_; }
    int enemySoldiers() const { return enemySoldiers_; }
    const Market& market() const { return market_; }

    /// The battle of `army` (played once, then remembered). An army that does not fit the grid
    /// loses without a battle.
    const Trial& play(const Army& army);
    /// Battles played so far.
    int battles() const { return battles_; }
    /// Error of the last battle that could not be set up (it counts as lost).
    const std::string& lastError() const { return lastError_; }

  private:
    int level_ = 0;
    int budget_ = 0;
    int enemyValue_ = 0;
    int enemySoldiers_ = 0;
    Market market_;
    std::optional<battle::LevelOverride> formation_;
    std::map<std::string, Trial> played_;
    int battles_ = 0;
    std::string lastError_;
};

struct SearchOptions {
    /// Most battles of the local search (the greedy starts come first and are not counted
    /// against it); the search stops there with the cheapest army found so far.
    int maxBattles = 160;
};

/// The cheapest army of one troop type alone that the greedy start found.
struct OneTypeArmy {
    int troop = 0;
    /// False: no number of this troop up to the whole grid wins.
    bool wins = false;
    int count = 0;
    int cost = 0;
};

struct SearchResult {
    /// False: no army the search tried won (not even the whole grid of one troop).
    bool found = false;
    Army best;
    int cost = 0;
    Trial trial;
    /// Per troop index, the greedy start's fewest soldiers of that troop alone.
    std::vector<OneTypeArmy> oneType;
    /// Cheapest one-troop-type army that won anywhere in the search (greedy or local); -1: none.
    int oneTypeCost = -1;
    int oneTypeTroop = -1;
    /// Battles played (greedy starts and local search).
    int battles = 0;
    /// The accepted steps: "cost key" per line, from the start to the result.
    std::vector<std::string> steps;
};

/// The search described at the top of this file.
SearchResult searchCheapestArmy(LevelTrials& trials, const SearchOptions& options = {});

/// Candidate armies one step from `army`, in the order the search tries them: cheapest first, the
/// order of generation among equal costs. None costs more than `army`.
std::vector<Army> neighbours(const Army& army, const Market& market);

} // namespace balance
