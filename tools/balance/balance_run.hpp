#pragma once
// Runs the search (army_search.hpp) and the --auto check over many levels on a fixed number of
// worker threads. Each level is searched by one worker from start to end, with a game host of
// its own per battle, so the results do not depend on the number of workers or their timing.
#include "balance_report.hpp"

#include <functional>
#include <string>
#include <vector>

namespace balance {

struct RunOptions {
    /// Worker threads (1 or more).
    int workers = 4;
    SearchOptions search;
    /// Called after each level is done (from the worker's thread, one call at a time).
    std::function<void(const LevelBalance&)> progress;
};

/// Installs the process's advertising service, not ticked by any battle's world, so that worlds
/// on several threads share nothing of it (a world with none installed would install its own).
/// Call before the first worker starts; the balance run calls it.
void prepareForThreads();

/// Searches every level of `levels` (level indices) and checks --auto on each; the results in the
/// order of `levels`. A level that cannot be set up gets `found` false and the error in `errors`.
std::vector<LevelBalance> balanceLevels(const std::vector<int>& levels, const RunOptions& options,
                                        std::vector<std::string>* errors = nullptr);

/// One level with a formation of its own (battle::LevelOverride: gridSize, units, playerCoins)
/// per entry, searched like balanceLevels; --auto is played with that formation and budget. For
/// trying formations before they go into the catalogue.
std::vector<LevelBalance> balanceFormations(int level, const std::vector<battle::LevelOverride>& formations,
                                            const RunOptions& options,
                                            std::vector<std::string>* errors = nullptr);

/// A previous measurement (resultsJson, e.g. docs/balance.json) set against the current catalogue
/// without searching again: for each of `levels` the recorded search figures with the level's
/// current budget, the recorded cheapest army played again (it must still win: else an error) and
/// --auto played with the current budget. For a change of budgets alone (the searches play with
/// unlimited coins, so a budget changes none of their battles); after any other change measure
/// again with balanceLevels. A level whose formation differs from the record's is an error.
std::vector<LevelBalance> refreshLevels(const sf::Json& previous, const std::vector<int>& levels,
                                        const RunOptions& options,
                                        std::vector<std::string>* errors = nullptr);

/// Whether the runner's built-in placement wins `level` with its budget.
bool autoPlacementWins(int level, std::string& error,
                       const std::optional<battle::LevelOverride>& formation = {});

} // namespace balance
