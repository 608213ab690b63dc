#pragma once
// Generates the level catalogue (content/data/Level data.json): 108 levels in six campaigns whose
// enemy formations grow in size and mix along each campaign, and the placement tuning.
//
// Difficulty is set by a few numbers per campaign (CampaignPlan): the enemy army's size in the
// campaign's first and last level and the budget factor, the player's coins divided by the coin
// value of the enemy army (each enemy soldier counted at its troop's cost, troop roster). Above 1
// the player can buy more than the enemy fields. Where the balance tool has measured a level's
// cheapest winning army (measuredCheapestWin), the budget follows the difficulty curve instead:
// that cost is game::targetBudgetShare of it (docs/balance.md). Everything else follows from the level's
// place in the campaign and a fixed seed, so the output is the same on every machine and every run.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace levelgen {

struct CampaignPlan {
    /// Enemy soldiers in the campaign's first and last level (the sizes between grow smoothly).
    int firstArmy = 0;
    int lastArmy = 0;
    /// Player's coins / enemy army's coin value.
    double budgetFactor = 1;
};

/// The plans of the six campaigns in campaign order (USA .. TURKEY).
const std::array<CampaignPlan, 6>& campaignPlans();

/// Seed of the generator's random choices (army size wobble, formation shape, flank order).
inline constexpr std::uint64_t kSeed = 0x51F0'0108ull;

/// One generated level, before it is written.
struct GeneratedLevel {
    int gridSize = 0;
    /// Enemy template name per cell (index x * gridSize + z); empty string: empty cell.
    std::vector<std::string> units;
    int playerCoins = 0;
    std::string scene;
    /// Coin value of the enemy army (sum of its soldiers' troop costs).
    int enemyValue = 0;
    /// Soldiers per troop type, in roster order.
    std::array<int, 5> counts{};
    /// "line" or "wedge".
    std::string_view shape;
};

/// The cost of level `index`'s cheapest winning army as the balance tool measured it on these
/// formations (cheapest_wins.inc, written by `sixfronts-balance --costs`); 0 when not measured.
/// A measured level's budget is this cost over game::targetBudgetShare, rounded up to 5 coins.
int measuredCheapestWin(int index);

/// The 108 levels in level-index order.
std::vector<GeneratedLevel> generateLevels();

/// The catalogue file's text (JSON, UTF-8, "\n" line ends, ending in a newline).
std::string catalogueJson(const std::vector<GeneratedLevel>& levels);
inline std::string catalogueJson() {
    return catalogueJson(generateLevels());
}

} // namespace levelgen
