#pragma once
// What the balance tool reports per level, and the files it writes from that: the markdown table
// (docs/balance.md, between two marker lines), one SVG plot per campaign and the difficulty-curve
// check.
#include "army_search.hpp"

#include <sf/core/json.hpp>

#include <string>
#include <vector>

namespace balance {

struct LevelBalance {
    int level = 0;
    int budget = 0;
    int enemySoldiers = 0;
    int enemyValue = 0;
    SearchResult search;
    /// The cheapest army described for people (empty when none was found).
    std::string army;
    /// The cheapest army as the soldiers to buy (sixfronts-battle --placement takes the same list).
    std::vector<battle::Placement> placement;
    /// Whether the runner's built-in placement (--auto) wins with the level's budget.
    bool autoWins = false;
    /// The cheapest winning cost / the budget (above 1: the cheapest army found is too dear).
    double share() const;
    /// Coins left when the cheapest army is bought.
    int margin() const { return budget - search.cost; }
    /// The cheapest army found fits the budget.
    bool cheapestFits() const { return search.found && search.cost <= budget; }
    /// An army of one troop type alone wins within the budget.
    bool oneTypeWins() const { return search.oneTypeCost >= 0 && search.oneTypeCost <= budget; }
    /// "--auto", "cheapest army", "both" or "none".
    std::string wonBy() const;
};

/// The difficulty curve (game::targetBudgetShare): the target share of the budget at a campaign's
/// level i (0..17), one half at the first level rising evenly to nine tenths at the last.
double targetShare(int levelInCampaign);

struct CurveCheck {
    /// Largest distance of a level's share from targetShare.
    double tolerance = 0.1;
    /// Also fail a level below its campaign's midpoint that one troop type alone wins within the
    /// budget (otherwise checkCurve leaves that to mixWarnings).
    bool mix = false;
};

/// The levels that break the curve, one line each ("level 12: share 0.31, target 0.72 +- 0.1");
/// empty when every level of `levels` keeps it: the share near the target and winnable (--auto or
/// the cheapest army fits the budget); with `mix`, also no army of one troop type alone wins within
/// the budget below the campaign's midpoint (its first nine levels).
std::vector<std::string> checkCurve(const std::vector<LevelBalance>& levels, const CurveCheck& check);
/// The levels below their campaign's midpoint that one troop type alone wins within the budget,
/// one line each.
std::vector<std::string> mixWarnings(const std::vector<LevelBalance>& levels);

/// The table, one row per level, in the order given.
std::string markdownTable(const std::vector<LevelBalance>& levels, const CurveCheck& check);
/// Replaces what stands between the lines "<!-- balance:begin -->" and "<!-- balance:end -->" of
/// `document` with `generated` (the markers are appended when missing).
std::string spliceGenerated(const std::string& document, const std::string& generated);
/// One campaign's plot: the share by level (with the target curve) and the margin in coins.
std::string campaignSvg(int campaign, const std::vector<LevelBalance>& levels);
/// Every field of every level, for scripts and tests.
sf::Json resultsJson(const std::vector<LevelBalance>& levels);

} // namespace balance
