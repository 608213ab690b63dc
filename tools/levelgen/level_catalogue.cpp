#include "level_catalogue.hpp"

#include "campaign/Campaign.hpp"
#include "campaign/DifficultyCurve.hpp"
#include "campaign/TroopRoster.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace levelgen {
namespace {

using game::TroopKind;

// --- Difficulty: the only numbers to retune. -------------------------------------------------

constexpr std::array<CampaignPlan, 6> kPlans{{
    {3, 30, 1.70},  // USA: from a handful of swordsmen to a full mixed army
    {8, 38, 1.55},  // RUSSIA
    {10, 44, 1.50}, // CHINA
    {12, 50, 1.45}, // INDIA
    {14, 56, 1.40}, // ENGLAND
    {16, 64, 1.35}, // TURKEY
}};

/// Share of each troop type in a fully mixed army (mix 1); swordsmen make up the rest.
constexpr double kSpearShare = 0.20;
constexpr double kArcherShare = 0.22;
constexpr double kRiderShare = 0.12;
constexpr double kKnightShare = 0.12;
/// Level index (in the first campaign) from which each type appears; later campaigns field all.
constexpr int kSpearFrom = 2;
constexpr int kArcherFrom = 5;
constexpr int kRiderFrom = 9;
constexpr int kKnightFrom = 12;
/// How full the enemy grid is at most: the grid is the smallest square with room to spare.
constexpr double kGridFill = 0.75;
/// Budgets are rounded up to multiples of this many coins.
constexpr int kCoinStep = 5;

/// The cost of each level's cheapest winning army, by level index, as the balance tool measured it
/// on these formations (`sixfronts-balance --costs`, scripts/balance.sh --retune; 0: not
/// measured). A measured level's budget is that cost over the difficulty curve's share
/// (game::targetBudgetShare); an unmeasured one's is the campaign's budget factor times what the
/// enemy's formation is worth.
constexpr int kCheapestWin[game::kLevelCount] = {
#include "cheapest_wins.inc"
};

// --- Deterministic random numbers (splitmix64: same sequence everywhere). --------------------

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Integer in [lo, hi].
    int between(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }

  private:
    std::uint64_t state_;
};

int roundToInt(double v) {
    return static_cast<int>(std::lround(v));
}

const game::TroopType& troop(TroopKind kind) {
    return game::troopRoster()[static_cast<std::size_t>(kind)];
}

/// Soldiers per type for an army of n at mix m (0..1), only the types unlocked at `index`.
std::array<int, 5> armyMix(int n, double m, int index) {
    struct Special {
        TroopKind kind;
        double share;
        int from;
    };
    const Special specials[] = {{TroopKind::Spearman, kSpearShare, kSpearFrom},
                                {TroopKind::Archer, kArcherShare, kArcherFrom},
                                {TroopKind::Rider, kRiderShare, kRiderFrom},
                                {TroopKind::HeavyKnight, kKnightShare, kKnightFrom}};
    std::array<int, 5> counts{};
    int used = 0;
    for (const Special& s : specials) {
        if (index < s.from)
            continue;
        int c = roundToInt(s.share * m * n);
        if (c == 0 && n >= 4)
            c = 1; // a newly unlocked type shows itself at once
        counts[static_cast<std::size_t>(s.kind)] = c;
        used += c;
    }
    // Always keep at least one swordsman: take from the largest special group.
    while (used > n - 1) {
        auto largest = std::max_element(counts.begin() + 1, counts.end());
        --*largest;
        --used;
    }
    counts[static_cast<std::size_t>(TroopKind::Swordsman)] = n - used;
    return counts;
}

struct Cell {
    int x = 0, z = 0;
};

GeneratedLevel makeLevel(int index, int previousArmy, Rng& rng) {
    const int c = index / game::kLevelsPerCampaign;
    const int i = index % game::kLevelsPerCampaign;
    const CampaignPlan& plan = kPlans[static_cast<std::size_t>(c)];
    const double t = static_cast<double>(i) / (game::kLevelsPerCampaign - 1);

    GeneratedLevel level;
    level.scene = std::string(game::battlefieldScene(c));

    // Army size: grows a little faster towards the end of the campaign, with a wobble of one
    // soldier, and always by at least one soldier from the campaign's previous level.
    int n = roundToInt(plan.firstArmy + (plan.lastArmy - plan.firstArmy) * std::pow(t, 1.15));
    if (i > 0)
        n = std::max(n + rng.between(0, 1), previousArmy + 1);
    n = std::max(n, 1);

    // Mix: how far the army has moved from plain swordsmen towards the full mix.
    const double mix = std::min(1.0, 0.15 + 0.45 * t + 0.08 * c);
    level.counts = armyMix(n, mix, index);

    int g = static_cast<int>(std::ceil(std::sqrt(std::ceil(n / kGridFill))));
    g = std::clamp(g, 2, 10);
    while (g * g < n)
        ++g;
    level.gridSize = g;
    level.units.assign(static_cast<std::size_t>(g * g), std::string());

    // Shape: from the fifth level on, some formations are wedges pointing at the player.
    level.shape = (i >= 4 && rng.between(0, 2) == 0) ? "wedge" : "line";
    const bool leftFirst = rng.between(0, 1) == 0;

    // Cell (0, 0) is the corner nearest the player: x counts rows from the front to the back.
    const double centre = (g - 1) / 2.0;
    auto cellKey = [&](const Cell& a) {
        const double side = std::abs(a.z - centre);
        return level.shape == "wedge" ? a.x + 0.5 * side : a.x + 0.001 * side;
    };
    auto put = [&](const Cell& cell, TroopKind kind) {
        level.units[static_cast<std::size_t>(cell.x * g + cell.z)] = std::string(troop(kind).enemyTemplate);
    };
    std::vector<bool> taken(static_cast<std::size_t>(g * g), false);

    // Riders on the flanks, front first, alternating sides.
    int riders = level.counts[static_cast<std::size_t>(TroopKind::Rider)];
    for (int x = 0; x < g && riders > 0; ++x) {
        for (int side = 0; side < 2 && riders > 0; ++side) {
            const int z = (side == 0) == leftFirst ? 0 : g - 1;
            const std::size_t k = static_cast<std::size_t>(x * g + z);
            if (taken[k])
                continue;
            taken[k] = true;
            put({x, z}, TroopKind::Rider);
            --riders;
        }
    }

    // Everyone else fills the remaining cells front to back (centre out within a row, or as a
    // wedge): knights in front, then swordsmen, spearmen, and archers at the back.
    std::vector<Cell> pool;
    for (int x = 0; x < g; ++x) {
        for (int z = 0; z < g; ++z) {
            if (!taken[static_cast<std::size_t>(x * g + z)])
                pool.push_back({x, z});
        }
    }
    std::stable_sort(pool.begin(), pool.end(),
                     [&](const Cell& a, const Cell& b) { return cellKey(a) < cellKey(b); });
    // Riders that found no flank cell (none with these plans) lead the line.
    std::size_t next = 0;
    for (int k = 0; k < riders; ++k)
        put(pool[next++], TroopKind::Rider);
    for (TroopKind kind :
         {TroopKind::HeavyKnight, TroopKind::Swordsman, TroopKind::Spearman, TroopKind::Archer}) {
        for (int k = 0; k < level.counts[static_cast<std::size_t>(kind)]; ++k)
            put(pool[next++], kind);
    }

    for (const std::string& name : level.units) {
        if (const game::TroopType* type = game::findTroopType(name))
            level.enemyValue += type->cost;
    }
    const int cheapest = kCheapestWin[index];
    const double coins =
        cheapest > 0 ? cheapest / game::targetBudgetShare(i) : level.enemyValue * plan.budgetFactor;
    level.playerCoins = static_cast<int>(std::ceil(coins / kCoinStep - 1e-9)) * kCoinStep;
    return level;
}

std::string str(std::string_view s) {
    return nlohmann::json(std::string(s)).dump();
}
std::string num(double v) {
    return nlohmann::json(v).dump();
}
std::string colour(double r, double g, double b, double a) {
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a chain of operator+.
    std::string s = "[";
    s.append(num(r)).append(", ").append(num(g)).append(", ").append(num(b)).append(", ").append(num(a));
    return s.append("]");
}

} // namespace

int measuredCheapestWin(int index) {
    return index >= 0 && index < game::kLevelCount ? kCheapestWin[index] : 0;
}

const std::array<CampaignPlan, 6>& campaignPlans() {
    return kPlans;
}

std::vector<GeneratedLevel> generateLevels() {
    Rng rng(kSeed);
    std::vector<GeneratedLevel> levels;
    levels.reserve(game::kLevelCount);
    int previousArmy = 0;
    for (int index = 0; index < game::kLevelCount; ++index) {
        levels.push_back(makeLevel(index, previousArmy, rng));
        const std::array<int, 5>& counts = levels.back().counts;
        previousArmy = counts[0] + counts[1] + counts[2] + counts[3] + counts[4];
    }
    return levels;
}

std::string catalogueJson(const std::vector<GeneratedLevel>& levels) {
    std::string out;
    out += "{\n";
    out += "  \"type\": \"LevelData\",\n";
    out += "  \"levels\": [\n";
    for (std::size_t li = 0; li < levels.size(); ++li) {
        const GeneratedLevel& level = levels[li];
        const int g = level.gridSize;
        out += "    {\n";
        out += "      \"gridSize\": " + std::to_string(g) + ",\n";
        // One line per row of the formation: the cells (x, 0) .. (x, g - 1).
        out += "      \"units\": [\n";
        for (int x = 0; x < g; ++x) {
            out += "        ";
            for (int z = 0; z < g; ++z) {
                const std::string& name = level.units[static_cast<std::size_t>(x * g + z)];
                out += name.empty() ? "null" : str(name);
                if (x < g - 1 || z < g - 1)
                    out += z < g - 1 ? ", " : ",";
            }
            out += "\n";
        }
        out += "      ],\n";
        out += "      \"playerCoins\": " + std::to_string(level.playerCoins) + ",\n";
        out += "      \"scene\": " + str(level.scene) + "\n";
        out += li + 1 < levels.size() ? "    },\n" : "    }\n";
    }
    out += "  ],\n";
    // Placement tuning, the same for every level.
    out += "  \"armyToEdit\": 0,\n";
    out += "  \"customEnemyImages\": [],\n";
    out += "  \"customImages\": false,\n";
    out += "  \"spawnDelay\": " + num(0.08) + ",\n";
    out += "  \"grid\": true,\n";
    out += "  \"buttonHighlight\": " + colour(1.0, 0.82, 0.25, 1.0) + ",\n";
    out += "  \"tileColor\": " + colour(0.2, 0.85, 0.35, 0.45) + ",\n";
    out += "  \"invalidPosition\": " + colour(0.9, 0.15, 0.12, 0.45) + ",\n";
    out += "  \"removeColor\": " + colour(1.0, 0.55, 0.1, 0.6) + ",\n";
    out += "  \"eraseButtonColor\": " + colour(0.95, 0.45, 0.15, 1.0) + ",\n";
    out += "  \"selectedPanelColor\": " + colour(0.184, 0.435, 0.871, 1.0) + ",\n";
    out += "  \"borderColor\": " + colour(0.93, 0.93, 0.88, 1.0) + ",\n";
    out += "  \"demoCharacterAlpha\": " + num(0.6) + ",\n";
    out += "  \"buttonEffectTime\": " + num(0.6) + ",\n";
    out += "  \"checkRange\": " + num(1.4) + ",\n";
    out += "  \"rotationStep\": 45,\n";
    out += "  \"placeRange\": 120,\n";
    out += "  \"gridSize\": 5,\n";
    out += "  \"snappingKey\": \"left shift\",\n";
    out += "  \"spreadUnits\": true\n";
    out += "}\n";
    return out;
}

} // namespace levelgen
