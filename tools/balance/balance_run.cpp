/*
 * Measures many levels in parallel: threads draw indices from a shared atomic counter, and an
 * index owns one slot of the result vector, so results keep the input order whatever the timing.
 * Fresh measurements and trial formations both become jobs for one internal runner, which searches
 * the cheapest army and then plays the built-in placement. A refresh has its own loop, which takes
 * the search figures from an earlier JSON measurement and replays just the recorded army and the
 * built-in placement. Failures are kept as text per slot and turned into error lines once the
 * threads have joined.
 */
#include "balance_run.hpp"

#include "frontend/AdvertService.hpp"

#include <sf/core/assets.hpp>

#include <fmt/format.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace balance {

// Call from one thread: the test and the installation are separate steps with no lock around them.
// A repeated call returns at the test and keeps the service already installed.
void prepareForThreads() {
    if (game::advertService())
        return;
    sf::AssetRegistry assets;
    // "Not ticked elsewhere": the front end's advert script would tick it, and no battle scene
    // holds one, so no world ticks it.
    game::setAdvertService(game::makeConfiguredAdService(assets), false);
}

// A win requires that no purchase was refused, so true means the whole built-in plan stood on the
// field. A battle that cannot be set up gives false, with the reason in `error`.
bool autoPlacementWins(int level, std::string& error, const std::optional<battle::LevelOverride>& formation) {
    battle::Options o;
    o.levelOverride = formation;
    // The levels already run side by side, so a battle stays on one simulation thread; otherwise
    // the workers would be multiplied by the simulation's own threads.
    o.threads = 1;
    o.level = level;
    o.levelGiven = true;
    o.autoPlace = true;
    o.frameTime = 0.16; // the same battle as at 1/60 s frames, in fewer frames
    const auto r = battle::runBattle(o, error);
    return r && r->winner == "player" && r->refused == 0;
}

namespace {

// One slot of work; without a formation the level's own one from the catalogue is searched.
struct Job {
    int level = 0;
    std::optional<battle::LevelOverride> formation;
};

std::vector<LevelBalance> run(const std::vector<Job>& levels, const RunOptions& options,
                              std::vector<std::string>* errors) {
    prepareForThreads();
    // Sized before the threads start and not resized afterwards, so a worker can write its own
    // element without a lock.
    std::vector<LevelBalance> out(levels.size());
    std::vector<std::string> why(levels.size());
    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    auto work = [&] {
        // The atomic increment hands an index to one worker alone. With 3 levels and 2 workers,
        // the draws 0, 1 and 2 do work and the draws 3 and 4 end the two loops.
        for (std::size_t k = next++; k < levels.size(); k = next++) {
            LevelBalance& l = out[k];
            l.level = levels[k].level;
            std::string error;
            auto trials = LevelTrials::open(l.level, error, levels[k].formation);
            if (!trials) {
                why[k] = error;
                continue;
            }
            l.budget = trials->budget();
            l.enemySoldiers = trials->enemySoldiers();
            l.enemyValue = trials->enemyValue();
            l.search = searchCheapestArmy(*trials, options.search);
            if (l.search.found) {
                l.army = describeArmy(l.search.best, trials->market());
                l.placement = armyPlacements(l.search.best, trials->market());
            }
            l.autoWins = autoPlacementWins(l.level, error, levels[k].formation);
            // Unlike a failure to open the level, this keeps the figures: the level appears both
            // as a result and as an error.
            if (!trials->lastError().empty())
                why[k] = trials->lastError();
            if (options.progress) {
                std::lock_guard lock(progressMutex);
                options.progress(l);
            }
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 workers start 3 threads, and 0 or a
    // negative number still leaves the caller's own pass.
    for (int i = 1; i < std::max(1, options.workers); ++i)
        pool.emplace_back(work);
    work();
    // The threads hold references to the locals above, so they must end before `why` is read and
    // `out` is returned.
    for (std::thread& t : pool)
        t.join();
    // Lines are appended in input order behind whatever the vector already holds. Level index 11
    // is reported as "level 12".
    if (errors)
        for (std::size_t k = 0; k < levels.size(); ++k)
            if (!why[k].empty())
                errors->push_back(fmt::format("level {}: {}", levels[k].level + 1, why[k]));
    return out;
}

} // namespace

std::vector<LevelBalance> balanceLevels(const std::vector<int>& levels, const RunOptions& options,
                                        std::vector<std::string>* errors) {
    std::vector<Job> jobs;
    for (int l : levels)
        jobs.push_back({l, std::nullopt});
    return run(jobs, options, errors);
}

// Matches a level to its recorded row, then rejects the record step by step: formation, price of
// the army, outcome of the replayed battle. A level rejected on the way keeps `autoWins` false and
// is not passed to `progress`.
std::vector<LevelBalance> refreshLevels(const sf::Json& previous, const std::vector<int>& levels,
                                        const RunOptions& options, std::vector<std::string>* errors) {
    prepareForThreads();
    std::vector<LevelBalance> out(levels.size());
    std::vector<std::string> why(levels.size());
    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    auto work = [&] {
        for (std::size_t k = next++; k < levels.size(); k = next++) {
            LevelBalance& l = out[k];
            l.level = levels[k];
            // The scan does not stop at a match, so the last row wins when a level is recorded
            // twice. A row without "level" reads as -1, which is no level index.
            const sf::Json* row = nullptr;
            if (previous.is_array())
                for (const sf::Json& r : previous)
                    if (r.is_object() && r.value("level", -1) == l.level)
                        row = &r;
            if (!row) {
                why[k] = "not in the previous measurement";
                continue;
            }
            std::string error;
            auto trials = LevelTrials::open(l.level, error);
            if (!trials) {
                why[k] = error;
                continue;
            }
            l.budget = trials->budget();
            l.enemySoldiers = trials->enemySoldiers();
            l.enemyValue = trials->enemyValue();
            // A record that lacks these figures reads as -1 and so counts as different.
            if (row->value("enemySoldiers", -1) != l.enemySoldiers ||
                row->value("enemyValue", -1) != l.enemyValue) {
                why[k] = "the enemy formation differs from the previous measurement's: measure again";
                continue;
            }
            SearchResult& s = l.search;
            s.found = row->value("found", false);
            s.cost = row->value("cheapestCost", 0);
            s.oneTypeCost = row->value("oneTypeCost", -1);
            s.oneTypeTroop = row->value("oneTypeTroop", -1);
            s.battles = row->value("battles", 0);
            // The position in the list is the troop index, and a non-integer entry means that no
            // number of that troop won. [3, null] gives troop 0 a win with 3 soldiers at today's
            // price and troop 1 no win.
            if (const auto counts = row->find("oneTypeCounts"); counts != row->end() && counts->is_array())
                for (std::size_t t = 0; t < counts->size(); ++t) {
                    OneTypeArmy o;
                    o.troop = int(t);
                    o.wins = (*counts)[t].is_number_integer();
                    o.count = o.wins ? (*counts)[t].get<int>() : 0;
                    o.cost =
                        o.wins && t < trials->market().costs.size() ? o.count * trials->market().costs[t] : 0;
                    s.oneType.push_back(o);
                }
            if (s.found) {
                const auto army = armyFromKey(row->value("army", std::string()));
                // The army is priced again from the current market, so a changed troop price shows
                // up here as a cost that no longer matches.
                if (!army || armyCost(*army, trials->market()) != s.cost) {
                    why[k] = "the recorded cheapest army is unreadable or its cost changed: measure again";
                    // Clearing this makes cheapestFits() false although the recorded cost stays in
                    // place.
                    s.found = false;
                    continue;
                }
                s.best = *army;
                s.trial = trials->play(s.best);
                if (!s.trial.won) {
                    why[k] = "the recorded cheapest army no longer wins: measure again";
                    s.found = false;
                    continue;
                }
                l.army = describeArmy(s.best, trials->market());
                l.placement = armyPlacements(s.best, trials->market());
            }
            l.autoWins = autoPlacementWins(l.level, error);
            if (options.progress) {
                std::lock_guard lock(progressMutex);
                options.progress(l);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < std::max(1, options.workers); ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (errors)
        for (std::size_t k = 0; k < levels.size(); ++k)
            if (!why[k].empty())
                errors->push_back(fmt::format("level {}: {}", levels[k] + 1, why[k]));
    return out;
}

// All jobs carry the same level index, so results and formations are matched by position, and
// error lines name the same level.
std::vector<LevelBalance> balanceFormations(int level, const std::vector<battle::LevelOverride>& formations,
                                            const RunOptions& options, std::vector<std::string>* errors) {
    std::vector<Job> jobs;
    for (const battle::LevelOverride& f : formations)
        jobs.push_back({level, f});
    return run(jobs, options, errors);
}

} // namespace balance
