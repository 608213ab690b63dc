/*
 * Turns the search results of a set of levels into warnings, a Markdown table, an SVG chart per
 * campaign and JSON, and can place generated text inside an existing document. Levels are numbered
 * from zero internally; the remainder by kLevelsPerCampaign gives the position in the campaign,
 * which selects the target share and decides whether the level is in the first half. The outputs
 * all take their figures from the same LevelBalance methods, so a change to share() or wonBy()
 * shows in the warnings, table, chart and JSON together. Nothing is stored between calls.
 */
#include "balance_report.hpp"

#include "campaign/Campaign.hpp"
#include "campaign/DifficultyCurve.hpp"
#include "campaign/TroopRoster.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace balance {

namespace {

// spliceGenerated() finds its block by these exact texts. If they change, documents holding the
// old markers get a second block appended instead of the first one replaced.
constexpr const char* kBegin = "<!-- balance:begin -->";
constexpr const char* kEnd = "<!-- balance:end -->";

std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

} // namespace

// A cost of 300 on a budget of 400 gives 0.75. Zero stands for "no value" when nothing was found
// or the budget would make the division meaningless, so callers test search.found before judging
// the number.
double LevelBalance::share() const {
    if (!search.found || budget <= 0)
        return 0;
    return double(search.cost) / double(budget);
}

// The words are more than display text: checkCurve() and campaignSvg() compare the result with
// "none", so that word must change in all three places at once.
std::string LevelBalance::wonBy() const {
    if (autoWins && cheapestFits())
        return "both";
    if (autoWins)
        return "--auto";
    if (cheapestFits())
        return "cheapest army";
    return "none";
}

double targetShare(int i) {
    return game::targetBudgetShare(i);
}

// Returns one message per finding, in level order, with the mix warnings last; an empty list means
// every check passed.
std::vector<std::string> checkCurve(const std::vector<LevelBalance>& levels, const CurveCheck& check) {
    std::vector<std::string> out;
    for (const LevelBalance& l : levels) {
        const int i = l.level % game::kLevelsPerCampaign;
        const double target = targetShare(i);
        // The 1e-9 absorbs floating-point rounding at the limit. With a share of 0.55, a target of
        // 0.50 and a tolerance of 0.05, the computed difference comes out slightly above 0.05 and
        // would otherwise be reported.
        if (!l.search.found)
            out.push_back(fmt::format("level {}: no winning army found", l.level + 1));
        else if (std::fabs(l.share() - target) > check.tolerance + 1e-9)
            out.push_back(fmt::format("level {}: share {:.2f}, target {:.2f} +- {:.2f}", l.level + 1,
                                      l.share(), target, check.tolerance));
        // Not part of the else chain above, so one level can give two messages.
        if (l.wonBy() == "none")
            out.push_back(fmt::format("level {}: neither --auto nor the cheapest army wins within {} coins",
                                      l.level + 1, l.budget));
    }
    // Optional because a one-troop win is a matter of variety, separate from whether the budget
    // fits the curve.
    if (check.mix) {
        const auto mix = mixWarnings(levels);
        out.insert(out.end(), mix.begin(), mix.end());
    }
    return out;
}

std::vector<std::string> mixWarnings(const std::vector<LevelBalance>& levels) {
    std::vector<std::string> out;
    // Only positions in the first half of a campaign count. With 10 levels per campaign, positions
    // 0 to 4 are tested and 5 to 9 are not.
    for (const LevelBalance& l : levels)
        if (l.level % game::kLevelsPerCampaign < game::kLevelsPerCampaign / 2 && l.oneTypeWins())
            out.push_back(fmt::format("level {}: {} coins of one troop type alone win within the budget {}",
                                      l.level + 1, l.search.oneTypeCost, l.budget));
    return out;
}

// The header, the separator and the row format each describe 14 columns and must be changed
// together, or the table no longer lines up.
std::string markdownTable(const std::vector<LevelBalance>& levels, const CurveCheck& check) {
    std::string s;
    s += "| Level | Campaign | Budget | Enemy (soldiers, value) | Cheapest win | Share | Target | Margin | "
         "Survivors | Cheapest army | One type alone | One type wins | --auto wins | Won by |\n";
    s += "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const LevelBalance& l : levels) {
        const int c = game::campaignOfLevel(l.level);
        const int i = l.level % game::kLevelsPerCampaign;
        std::string oneType = "none wins";
        // A cost of -1 means no one-troop army won, which keeps the default text. The troop index
        // from the search is used directly on the roster, so both must list the troops in the same
        // order.
        if (l.search.oneTypeCost >= 0)
            oneType = fmt::format(
                "{} ({})", l.search.oneTypeCost,
                l.search.oneTypeTroop >= 0
                    ? std::string(game::troopRoster()[std::size_t(l.search.oneTypeTroop)].playerTemplate)
                    : std::string("?"));
        const double target = targetShare(i);
        // The same test as in checkCurve(), so a share is bold exactly when that function reports
        // it as off target. A level with no winning army is not bold.
        const bool off = l.search.found && std::fabs(l.share() - target) > check.tolerance + 1e-9;
        s += fmt::format(
            "| {} | {} {} | {} | {}, {} | {} | {}{:.2f}{} | {:.2f} | {} | {} | {} | {} | {}{}{} | {} | {} "
            "|\n",
            l.level + 1, game::campaignName(c), i + 1, l.budget, l.enemySoldiers, l.enemyValue,
            l.search.found ? std::to_string(l.search.cost) : "-", off ? "**" : "", l.share(), off ? "**" : "",
            target, l.search.found ? std::to_string(l.margin()) : "-",
            l.search.found ? fmt::format("{}/{}", l.search.trial.left, l.search.trial.placed) : "-",
            l.army.empty() ? "-" : l.army, oneType,
            (i < game::kLevelsPerCampaign / 2 && l.oneTypeWins()) ? "**" : "", yesNo(l.oneTypeWins()),
            (i < game::kLevelsPerCampaign / 2 && l.oneTypeWins()) ? "**" : "", yesNo(l.autoWins), l.wonBy());
    }
    return s;
}

// Replaces the marked block, or appends one at the end when the document has no complete pair of
// markers. The text outside the block is kept, apart from a newline added before an appended block
// if the last line lacks one.
std::string spliceGenerated(const std::string& document, const std::string& generated) {
    const std::size_t b = document.find(kBegin);
    // Searching from the begin marker onwards ignores an end marker that stands earlier in the
    // text.
    const std::size_t e = b == std::string::npos ? std::string::npos : document.find(kEnd, b);
    // No newline is added before the end marker, so the generated text should end with its own, as
    // markdownTable() does.
    const std::string block = std::string(kBegin) + "\n" + generated + kEnd;
    if (b == std::string::npos || e == std::string::npos) {
        std::string out = document;
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        return out + block + "\n";
    }
    // The cut covers both old markers because the new block brings its own; repeated runs
    // therefore replace the block and do not pile up copies.
    return document.substr(0, b) + block + document.substr(e + std::string(kEnd).size());
}

// Draws in the order the elements are appended, since later SVG elements cover earlier ones: grid
// and axes, bars, target, share line, points, legend.
std::string campaignSvg(int campaign, const std::vector<LevelBalance>& all) {
    std::vector<const LevelBalance*> levels;
    for (const LevelBalance& l : all)
        if (game::campaignOfLevel(l.level) == campaign)
            levels.push_back(&l);
    // The share line joins its points in list order, so sorting by level keeps it running left to
    // right whatever order the caller used.
    std::sort(levels.begin(), levels.end(), [](auto* a, auto* b) { return a->level < b->level; });
    // Plot area in pixels; share 0 .. 1.2 on the left axis, margin 0 .. the largest on the right.
    const double W = 720, H = 400, left = 60, right = 70, top = 40, bottom = 50;
    // The plot area is 720 - 60 - 70 = 590 wide and 400 - 40 - 50 = 310 high.
    const double pw = W - left - right, ph = H - top - bottom;
    const int n = game::kLevelsPerCampaign;
    // Places a level in the middle of its slot. With 10 levels a slot is 59 wide and the first
    // centre is at 60 + 29.5 = 89.5.
    auto xOf = [&](int i) { return left + pw * (double(i) + 0.5) / double(n); };
    // SVG y grows downwards, hence the "1.0 -". A share of 0.6 lands at 40 + 310 * 0.5 = 195, and
    // one above 1.2 stays on the top edge.
    auto yShare = [&](double s) { return top + ph * (1.0 - std::clamp(s, 0.0, 1.2) / 1.2); };
    // Starting at 10 keeps marginTop above zero even when no level has a winning army, so
    // yMargin() never divides by zero.
    int maxMargin = 10;
    for (const LevelBalance* l : levels)
        if (l->search.found)
            maxMargin = std::max(maxMargin, l->margin());
    const int marginStep = maxMargin <= 50 ? 10 : maxMargin <= 250 ? 50 : maxMargin <= 500 ? 100 : 250;
    // Integer division rounds up to a whole step: a largest margin of 180 has a step of 50 and an
    // axis ending at 229 / 50 * 50 = 200.
    const int marginTop = (maxMargin + marginStep - 1) / marginStep * marginStep;
    auto yMargin = [&](double m) {
        return top + ph * (1.0 - std::clamp(m, 0.0, double(marginTop)) / marginTop);
    };

    std::string s;
    s += fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" viewBox=\"0 0 {} {}\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n",
        W, H, W, H);
    s += fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"white\"/>\n", W, H);
    s += fmt::format(
        "<text x=\"{}\" y=\"22\" font-size=\"15\" font-weight=\"bold\">{}: cheapest winning army as "
        "a share of the budget, and the margin</text>\n",
        left, game::campaignName(campaign));
    // Grid lines and the left axis (share).
    for (int k = 0; k <= 6; ++k) {
        // Seven lines from 0.0 to 1.2; the last must match the limit in yShare().
        const double v = 0.2 * k, y = yShare(v);
        s += fmt::format("<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"#ddd\"/>\n", left, y,
                         left + pw, y);
        s += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{:.1f}</text>\n", left - 6, y + 4,
                         v);
    }
    // Right axis (margin, coins).
    for (int m = 0; m <= marginTop; m += marginStep)
        s += fmt::format("<text x=\"{}\" y=\"{:.1f}\" fill=\"#b8860b\">{}</text>\n", left + pw + 6,
                         yMargin(m) + 4, m);
    s +=
        fmt::format("<text x=\"{}\" y=\"{}\" transform=\"rotate(-90 {} {})\" text-anchor=\"middle\">share of "
                    "the budget</text>\n",
                    16, top + ph / 2, 16, top + ph / 2);
    s += fmt::format("<text x=\"{}\" y=\"{}\" transform=\"rotate(90 {} {})\" text-anchor=\"middle\" "
                     "fill=\"#b8860b\">margin (coins)</text>\n",
                     W - 14, top + ph / 2, W - 14, top + ph / 2);
    // Margin bars.
    const double bw = pw / n * 0.6;
    for (const LevelBalance* l : levels) {
        if (!l->search.found)
            continue;
        const int i = l->level % n;
        // A negative margin is drawn as a bar of no height, resting on the axis.
        const double y = yMargin(std::max(0, l->margin()));
        s +=
            fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#f0c75e\" "
                        "fill-opacity=\"0.7\"/>\n",
                        xOf(i) - bw / 2, y, bw, top + ph - y);
    }
    // The target curve, dashed.
    s += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#888\" "
                     "stroke-dasharray=\"6 4\" stroke-width=\"1.5\"/>\n",
                     xOf(0), yShare(targetShare(0)), xOf(n - 1), yShare(targetShare(n - 1)));
    // The share line and its points (red: no army of one troop type alone may win there and one does).
    std::string points;
    // Levels without a winning army are left out, so the line runs straight between the neighbours
    // on either side.
    for (const LevelBalance* l : levels)
        if (l->search.found)
            points += fmt::format("{:.1f},{:.1f} ", xOf(l->level % n), yShare(l->share()));
    s += fmt::format("<polyline points=\"{}\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\"/>\n",
                     points);
    for (const LevelBalance* l : levels) {
        if (!l->search.found)
            continue;
        const int i = l->level % n;
        // Also red when the level has a winning army but wonBy() is "none".
        const bool bad = (i < n / 2 && l->oneTypeWins()) || l->wonBy() == "none";
        s += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3.5\" fill=\"{}\"/>\n", xOf(i),
                         yShare(l->share()), bad ? "#d62728" : "#1f5fbf");
    }
    // The x axis.
    s += fmt::format("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"black\"/>\n", left, top + ph,
                     left + pw, top + ph);
    for (int i = 0; i < n; ++i)
        s += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", xOf(i),
                         top + ph + 16, i + 1);
    s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">level of the campaign</text>\n",
                     left + pw / 2, H - 12);
    // Legend.
    const double lx = left + 10, ly = top + 12;
    // The four legend entries are centred 18 pixels apart, at ly, ly + 18, ly + 36 and ly + 54;
    // the bar sample starts at ly + 31 because it is 10 high.
    s += fmt::format("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#1f5fbf\" stroke-width=\"2\"/>"
                     "<text x=\"{}\" y=\"{}\">cheapest winning cost / budget</text>\n",
                     lx, ly, lx + 24, ly, lx + 30, ly + 4);
    s +=
        fmt::format("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#888\" stroke-dasharray=\"6 4\"/>"
                    "<text x=\"{}\" y=\"{}\">target (0.5 to 0.9)</text>\n",
                    lx, ly + 18, lx + 24, ly + 18, lx + 30, ly + 22);
    s += fmt::format(
        "<rect x=\"{}\" y=\"{}\" width=\"24\" height=\"10\" fill=\"#f0c75e\" fill-opacity=\"0.7\"/>"
        "<text x=\"{}\" y=\"{}\">margin: budget - cheapest cost</text>\n",
        lx, ly + 31, lx + 30, ly + 40);
    s += fmt::format(
        "<circle cx=\"{}\" cy=\"{}\" r=\"3.5\" fill=\"#d62728\"/><text x=\"{}\" y=\"{}\">one troop "
        "type alone wins below the midpoint, or unwinnable</text>\n",
        lx + 12, ly + 54, lx + 30, ly + 58);
    s += "</svg>\n";
    return s;
}

sf::Json resultsJson(const std::vector<LevelBalance>& levels) {
    sf::Json out = sf::Json::array();
    for (const LevelBalance& l : levels) {
        sf::Json j;
        // Zero-based here, unlike the table and the warnings, which add one.
        j["level"] = l.level;
        j["budget"] = l.budget;
        j["enemySoldiers"] = l.enemySoldiers;
        j["enemyValue"] = l.enemyValue;
        j["found"] = l.search.found;
        // Stays 0 when "found" is false, so readers must look at "found" first.
        j["cheapestCost"] = l.search.cost;
        j["share"] = std::round(l.share() * 1000.0) / 1000.0;
        j["margin"] = l.margin();
        j["survivors"] = l.search.trial.left;
        j["placed"] = l.search.trial.placed;
        // armyFromKey() can turn this text back into the army.
        j["army"] = armyKey(l.search.best);
        j["armyText"] = l.army;
        sf::Json placement = sf::Json::array();
        for (const battle::Placement& p : l.placement)
            placement.push_back(
                sf::Json{{"troop", p.troop}, {"x", p.x}, {"z", p.z}, {"rotation", p.rotation}});
        j["placement"] = placement;
        // Written as 16 hex digits in a string, because JSON readers that hold numbers as doubles
        // lose precision above 2^53.
        j["digest"] = fmt::format("{:016x}", l.search.trial.digest);
        j["oneTypeCost"] = l.search.oneTypeCost;
        j["oneTypeTroop"] = l.search.oneTypeTroop;
        j["oneTypeWins"] = l.oneTypeWins();
        j["autoWins"] = l.autoWins;
        j["wonBy"] = l.wonBy();
        j["battles"] = l.search.battles;
        sf::Json one = sf::Json::array();
        // A troop that never wins gets null instead of being skipped, so the array position
        // remains the troop index.
        for (const OneTypeArmy& o : l.search.oneType)
            one.push_back(o.wins ? sf::Json(o.count) : sf::Json(nullptr));
        j["oneTypeCounts"] = one;
        out.push_back(j);
    }
    return out;
}

} // namespace balance
