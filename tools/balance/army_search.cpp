#include "army_search.hpp"

#include <sf/core/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

namespace balance {

namespace {

/// The budget of every trial: no army the grid holds costs this much.
constexpr int kUnlimitedCoins = 1'000'000;
/// Game seconds after which a trial battle counts as lost (a campaign battle is decided in well
/// under a minute).
constexpr double kTrialSeconds = 120;
/// Real seconds per frame of a trial: the most fixed steps a frame runs (8 x 20 ms), so the fewest
/// frames; the battle is the same at every frame time.
constexpr double kTrialFrameTime = 0.16;

} // namespace

std::optional<LevelTrials> LevelTrials::open(int level, std::string& error,
                                             std::optional<battle::LevelOverride> formation) {
    battle::Options o;
    o.mode = battle::Mode::Describe;
    o.level = level;
    o.levelGiven = true;
    o.levelOverride = formation;
    const std::string text = battle::describeLevel(o, error);
    if (text.empty())
        return std::nullopt;
    const sf::Json j = sf::Json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = fmt::format("level {}: unreadable description", level);
        return std::nullopt;
    }
    LevelTrials t;
    t.level_ = level;
    t.formation_ = formation;
    t.budget_ = j["coins"].get<int>();
    for (const sf::Json& troop : j["troops"]) {
        t.market_.costs.push_back(troop["cost"].get<int>());
        t.market_.names.push_back(troop["name"].get<std::string>());
    }
    const sf::Json& c = j["grid"]["center"];
    t.market_.gridCenter = sf::Vec3{c[0].get<float>(), c[1].get<float>(), c[2].get<float>()};
    t.market_.cellsPerSide = j["grid"]["cellsPerSide"].get<int>();
    const sf::Json& byTroop = j["enemy"]["byTroop"];
    for (std::size_t i = 0; i < byTroop.size(); ++i) {
        const int n = byTroop[i].get<int>();
        t.enemySoldiers_ += n;
        if (i < t.market_.costs.size())
            t.enemyValue_ += n * t.market_.costs[i];
    }
    if (t.market_.costs.empty() || t.market_.cellsPerSide <= 0) {
        error = fmt::format("level {}: no troops or no grid to place them on", level);
        return std::nullopt;
    }
    return t;
}

const Trial& LevelTrials::play(const Army& army) {
    const std::string key = armyKey(army);
    if (auto it = played_.find(key); it != played_.end())
        return it->second;
    Trial& t = played_[key];
    if (!fits(army, market_))
        return t;
    battle::Options o;
    o.level = level_;
    o.levelGiven = true;
    o.placements = armyPlacements(army, market_);
    o.frameTime = kTrialFrameTime;
    o.maxSeconds = kTrialSeconds;
    o.threads = 1; // one thread per battle: the balance run's workers share the machine
    battle::LevelOverride v = formation_.value_or(battle::LevelOverride{});
    v.playerCoins = kUnlimitedCoins;
    o.levelOverride = v;
    ++battles_;
    std::string error;
    const auto r = battle::runBattle(o, error);
    if (!r) {
        lastError_ = error;
        return t;
    }
    t.won = r->winner == "player" && r->refused == 0;
    t.placed = r->playerPlaced;
    t.left = int(r->playerLeft);
    t.seconds = r->decided ? r->decidedSeconds : 0;
    t.digest = r->digest;
    return t;
}

std::vector<Army> neighbours(const Army& army, const Market& market) {
    std::vector<Army> out;
    const int troops = int(market.costs.size());
    const int cells = market.cellsPerSide;
    const std::size_t m = army.rows.size();
    auto cost = [&](int t) { return market.costs[std::size_t(t)]; };
    // One soldier fewer in row k.
    for (std::size_t k = 0; k < m; ++k) {
        Army a = army;
        if (--a.rows[k].count == 0)
            a.rows.erase(a.rows.begin() + std::ptrdiff_t(k));
        if (!a.rows.empty())
            out.push_back(a);
    }
    // Row k of another troop, as many as its coins buy (at most a full row).
    for (std::size_t k = 0; k < m; ++k)
        for (int b = 0; b < troops; ++b) {
            const Row& r = army.rows[k];
            if (b == r.troop)
                continue;
            const int n = std::min(cells, r.count * cost(r.troop) / cost(b));
            if (n < 1)
                continue;
            Army a = army;
            a.rows[k] = {b, n};
            out.push_back(a);
        }
    // Half of row k (rounded up) turned into a new row of another troop just behind it, or just in
    // front of it.
    if (int(m) < cells)
        for (std::size_t k = 0; k < m; ++k)
            for (int b = 0; b < troops; ++b)
                for (const std::size_t behind : {std::size_t{1}, std::size_t{0}}) {
                    const Row& r = army.rows[k];
                    const int h = (r.count + 1) / 2;
                    if (b == r.troop || h == r.count)
                        continue;
                    const int n = std::min(cells, h * cost(r.troop) / cost(b));
                    if (n < 1)
                        continue;
                    Army a = army;
                    a.rows[k].count -= h;
                    a.rows.insert(a.rows.begin() + std::ptrdiff_t(k + behind), Row{b, n});
                    out.push_back(a);
                }
    // Neighbouring rows swapped (the same soldiers).
    for (std::size_t k = 0; k + 1 < m; ++k) {
        if (army.rows[k] == army.rows[k + 1])
            continue;
        Army a = army;
        std::swap(a.rows[k], a.rows[k + 1]);
        out.push_back(a);
    }
    std::vector<int> costs;
    for (const Army& a : out)
        costs.push_back(armyCost(a, market));
    std::vector<std::size_t> order(out.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return costs[x] < costs[y]; });
    std::vector<Army> sorted;
    for (std::size_t i : order)
        sorted.push_back(std::move(out[i]));
    return sorted;
}

SearchResult searchCheapestArmy(LevelTrials& trials, const SearchOptions& options) {
    const Market& market = trials.market();
    const int cells = market.cellsPerSide;
    const int most = cells * cells;
    SearchResult result;

    // Greedy starts: the fewest soldiers of each troop alone, in full rows, that win. The first
    // guess spends what the enemy's formation is worth; then doubling or halving to bracket the
    // fewest, then bisection (more soldiers of one troop are taken to win whenever fewer do).
    for (int t = 0; t < int(market.costs.size()); ++t) {
        OneTypeArmy one;
        one.troop = t;
        auto wins = [&](int n) { return trials.play(rowsOf(t, n, cells)).won; };
        int guess = std::clamp(trials.enemyValue() / market.costs[std::size_t(t)], 1, most);
        int lost = 0, won = 0; // lost < fewest <= won
        if (wins(guess)) {
            won = guess;
            while (won > 1) {
                const int n = won / 2;
                if (wins(n)) {
                    won = n;
                } else {
                    lost = n;
                    break;
                }
            }
        } else {
            lost = guess;
            while (lost < most) {
                const int n = std::min(most, lost * 2);
                if (wins(n)) {
                    won = n;
                    break;
                }
                lost = n;
            }
        }
        if (won > 0) {
            while (won - lost > 1) {
                const int n = (lost + won) / 2;
                if (wins(n))
                    won = n;
                else
                    lost = n;
            }
            one.wins = true;
            one.count = won;
            one.cost = won * market.costs[std::size_t(t)];
            if (result.oneTypeCost < 0 || one.cost < result.oneTypeCost) {
                result.oneTypeCost = one.cost;
                result.oneTypeTroop = t;
            }
        }
        result.oneType.push_back(one);
    }
    if (result.oneTypeTroop < 0) {
        result.battles = trials.battles();
        return result;
    }

    // Local search from the cheapest one-troop army: the first neighbour, cheapest first, that wins
    // and costs less (or costs the same and keeps more soldiers standing) becomes the army.
    const OneTypeArmy& start = result.oneType[std::size_t(result.oneTypeTroop)];
    Army current = rowsOf(start.troop, start.count, cells);
    Trial currentTrial = trials.play(current);
    int currentCost = armyCost(current, market);
    result.steps.push_back(fmt::format("{} {}", currentCost, armyKey(current)));
    const int limit = trials.battles() + options.maxBattles;
    for (bool improved = true; improved && trials.battles() < limit;) {
        improved = false;
        for (const Army& next : neighbours(current, market)) {
            if (trials.battles() >= limit)
                break;
            if (!fits(next, market))
                continue;
            const int c = armyCost(next, market);
            const Trial t = trials.play(next);
            if (!t.won || c > currentCost || (c == currentCost && t.left <= currentTrial.left))
                continue;
            current = next;
            currentTrial = t;
            currentCost = c;
            if (oneTroopType(current) && c < result.oneTypeCost) {
                result.oneTypeCost = c;
                result.oneTypeTroop = current.rows.front().troop;
            }
            result.steps.push_back(fmt::format("{} {}", currentCost, armyKey(current)));
            improved = true;
            break;
        }
    }
    result.found = true;
    result.best = current;
    result.cost = currentCost;
    result.trial = currentTrial;
    result.battles = trials.battles();
    return result;
}

} // namespace balance
