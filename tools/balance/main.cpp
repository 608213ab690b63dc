// sixfronts-balance: the cheapest winning army of every level, its share of the budget, the
// margin and whether one troop type alone wins; the table, the plots and the curve check (see
// README.md and docs/balance.md).
#include "balance_run.hpp"

#include "campaign/Campaign.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// The ranges for levels and campaigns are plain text here, while the parser takes them from
// kLevelCount and kCampaignCount; change both together.
const char* kUsage =
    "usage: sixfronts-balance [--level N]... [--campaign C]... [--workers N] [--max-battles N]\n"
    "                         [--markdown FILE] [--plots DIR] [--json FILE] [--costs FILE]\n"
    "                         [--check] [--tolerance T] [--formations FILE]\n"
    "  --level N        a level index 0..107 (repeatable; default: every level)\n"
    "  --campaign C     a campaign 0..5 (USA .. TURKEY; repeatable)\n"
    "  --workers N      worker threads, 1..64 (default 4); the results are the same at any number\n"
    "  --max-battles N  most battles of each level's local search (default 160)\n"
    "  --markdown FILE  write the table into FILE between <!-- balance:begin --> and\n"
    "                   <!-- balance:end --> (default: print it)\n"
    "  --plots DIR      write DIR/balance-<campaign>.svg for every campaign searched in full\n"
    "  --json FILE      write every level's figures as JSON\n"
    "  --costs FILE     write the cheapest winning costs as a C++ table for the level generator\n"
    "  --check          exit 1 when a level breaks the difficulty curve (printed on stderr): its\n"
    "                   share more than the tolerance from the target, or won by neither --auto nor\n"
    "                   the cheapest army within its budget; levels below a campaign's midpoint that\n"
    "                   one troop type alone wins are printed as warnings\n"
    "  --check-mix      with --check, fail those levels too\n"
    "  --tolerance T    largest distance of a share from the target curve in --check (default 0.1)\n"
    "  --refresh FILE   no search: the measurement FILE (--json) set against the current budgets,\n"
    "                   each recorded cheapest army and --auto played again (after a change of\n"
    "                   budgets alone; measure again after any other change)\n"
    "  --formations FILE  search the first --level (default 0) once per formation of FILE, a JSON\n"
    "                   list of {\"gridSize\", \"units\": [enemy template or null per cell],\n"
    "                   \"playerCoins\"}, one table row each, in the file's order\n";

// The whole text must be a number: "", "+5", " 5" and "12x" fail. `out` may already hold a value
// when the range test fails, so use it only after true.
bool parseInt(const char* s, int lo, int hi, int& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// Writes a neighbour file and renames it over the target, so a failed write leaves the old target
// as it was. The neighbour is in the same folder, which keeps the rename within one file system.
bool writeFile(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing before the test brings out errors such as a full disk while the old file is
        // still untouched. The enclosing block then closes the stream ahead of the rename.
        if (!out.flush()) {
            std::cerr << "sixfronts-balance: cannot write " << file.string() << "\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::cerr << "sixfronts-balance: cannot write " << file.string() << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

// A file that cannot be opened reads as empty text. For JSON input this fails the later list test;
// for the markdown target it means starting from an empty document.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Exit status 2 stands for bad arguments or unusable input files, 1 for a failed output, a level
// with an error or a broken curve, and 0 for the rest. Output files are written before the curve
// is judged, so a failing check still leaves them for inspection.
int main(int argc, char** argv) {
    std::vector<int> levels;
    balance::RunOptions run;
    balance::CurveCheck check;
    std::string markdown, plots, json, costs, formationsFile, refreshFile;
    bool checkCurve = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` on, so the value is not read again as an option. A missing value ends the
        // process here, which lets the callers use the result without a null test.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "sixfronts-balance: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        int n = 0;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--level") {
            const char* v = value();
            if (!parseInt(v, 0, game::kLevelCount - 1, n)) {
                std::cerr << "sixfronts-balance: --level needs a level index from 0 to 107, got " << v
                          << "\n";
                return 2;
            }
            levels.push_back(n);
        } else if (a == "--campaign") {
            const char* v = value();
            if (!parseInt(v, 0, game::kCampaignCount - 1, n)) {
                std::cerr << "sixfronts-balance: --campaign needs a campaign from 0 to 5, got " << v << "\n";
                return 2;
            }
            // Levels may be named twice, by --level and by their campaign; the duplicates are
            // removed after parsing.
            for (int l = game::firstLevelOf(n); l <= game::lastLevelOf(n); ++l)
                levels.push_back(l);
        } else if (a == "--workers") {
            const char* v = value();
            if (!parseInt(v, 1, 64, run.workers)) {
                std::cerr << "sixfronts-balance: --workers needs 1 to 64, got " << v << "\n";
                return 2;
            }
        } else if (a == "--max-battles") {
            const char* v = value();
            if (!parseInt(v, 0, 100000, run.search.maxBattles)) {
                std::cerr << "sixfronts-balance: --max-battles needs 0 to 100000, got " << v << "\n";
                return 2;
            }
        } else if (a == "--markdown") {
            markdown = value();
        } else if (a == "--plots") {
            plots = value();
        } else if (a == "--json") {
            json = value();
        } else if (a == "--costs") {
            costs = value();
        } else if (a == "--refresh") {
            refreshFile = value();
        } else if (a == "--formations") {
            formationsFile = value();
        } else if (a == "--check") {
            checkCurve = true;
        } else if (a == "--check-mix") {
            check.mix = true;
        } else if (a == "--tolerance") {
            const char* v = value();
            char* end = nullptr;
            check.tolerance = std::strtod(v, &end);
            // The range is written as a negated condition so that NaN, which fails both
            // comparisons, is refused as well.
            if (!end || *end || !(check.tolerance >= 0 && check.tolerance <= 1)) {
                std::cerr << "sixfronts-balance: --tolerance needs a share from 0 to 1, got " << v << "\n";
                return 2;
            }
        } else {
            std::cerr << "sixfronts-balance: unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    std::vector<battle::LevelOverride> formations;
    if (!formationsFile.empty()) {
        // With exceptions off, text that is not JSON yields a discarded value, and the list test
        // below refuses it together with JSON of another kind.
        const sf::Json j = sf::Json::parse(readFile(formationsFile), nullptr, false);
        if (!j.is_array()) {
            std::cerr << "sixfronts-balance: " << formationsFile << " must hold a JSON list of formations\n";
            return 2;
        }
        for (std::size_t k = 0; k < j.size(); ++k) {
            const sf::Json& e = j[k];
            // The order matters: reading a key of a constant JSON object requires that the key
            // exists, so contains() comes before the type test.
            if (!e.is_object() || !e.contains("gridSize") || !e["gridSize"].is_number_integer() ||
                !e.contains("units") || !e["units"].is_array()) {
                std::cerr << "sixfronts-balance: " << formationsFile << ": entry " << k
                          << " needs \"gridSize\" (a whole number) and \"units\" (a list)\n";
                return 2;
            }
            battle::LevelOverride f;
            f.gridSize = e["gridSize"].get<int>();
            // An entry that is no string, such as null, becomes an empty name, which loadLevel in
            // the battle runner takes as an empty cell.
            for (const sf::Json& u : e["units"])
                f.units.push_back(u.is_string() ? u.get<std::string>() : std::string());
            // A negative number keeps the level's own budget.
            f.playerCoins = e.value("playerCoins", -1);
            formations.push_back(f);
        }
    }
    // With formations the level is just their setting, so level 0 alone is the default instead of
    // the whole catalogue.
    if (levels.empty())
        for (int l = 0; l < (formations.empty() ? game::kLevelCount : 1); ++l)
            levels.push_back(l);
    // std::unique drops neighbouring duplicates alone, hence the sort first. "--level 5 --campaign
    // 0" measures level 5 once, and the table comes out in level order.
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    // Progress goes to stderr, which keeps stdout free for the table when no markdown file is
    // named.
    run.progress = [](const balance::LevelBalance& l) {
        std::cerr << fmt::format(
            "level {:3}: budget {:4}, cheapest {:4} ({:.2f}) {}, one type {}, --auto {}, "
            "{} battles\n",
            l.level + 1, l.budget, l.search.cost, l.share(), l.army, l.search.oneTypeCost,
            l.autoWins ? "wins" : "loses", l.search.battles);
    };
    std::vector<std::string> errors;
    sf::Json previous;
    if (!refreshFile.empty()) {
        previous = sf::Json::parse(readFile(refreshFile), nullptr, false);
        if (!previous.is_array()) {
            std::cerr << "sixfronts-balance: " << refreshFile
                      << " is no measurement (sixfronts-balance --json)\n";
            return 2;
        }
    }
    // --refresh takes precedence when it is given along with --formations.
    const auto results = !refreshFile.empty() ? balance::refreshLevels(previous, levels, run, &errors)
                         : formations.empty()
                             ? balance::balanceLevels(levels, run, &errors)
                             : balance::balanceFormations(levels.front(), formations, run, &errors);
    for (const std::string& e : errors)
        std::cerr << "sixfronts-balance: " << e << "\n";

    const std::string table = balance::markdownTable(results, check);
    if (markdown.empty()) {
        std::cout << table;
    } else if (!writeFile(markdown, balance::spliceGenerated(readFile(markdown), table))) {
        return 1;
    }
    if (!plots.empty()) {
        for (int c = 0; c < game::kCampaignCount; ++c) {
            int have = 0;
            for (const auto& l : results)
                have += game::campaignOfLevel(l.level) == c;
            // A plot needs the whole campaign: with 17 of its 18 levels measured nothing is
            // written, and a plot from an earlier run stays as it is.
            if (have != game::kLevelsPerCampaign)
                continue;
            std::string name(game::campaignName(c));
            // std::tolower is undefined for negative values other than EOF, hence the cast. "USA"
            // becomes balance-usa.svg.
            for (char& ch : name)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (!writeFile(std::filesystem::path(plots) / ("balance-" + name + ".svg"),
                           balance::campaignSvg(c, results)))
                return 1;
        }
    }
    if (!json.empty() && !writeFile(json, balance::resultsJson(results).dump(1) + "\n"))
        return 1;
    if (!costs.empty()) {
        std::string s =
            "// Written by sixfronts-balance --costs: the cheapest winning army's cost per level index\n"
            "// (0: not measured). Read by level_catalogue.cpp to set the budgets.\n";
        // The table covers the whole catalogue even after a partial run: levels not searched in
        // this run, or without a winning army, are written as 0.
        std::vector<int> byLevel(std::size_t(game::kLevelCount), 0);
        for (const auto& l : results)
            if (l.search.found)
                byLevel[std::size_t(l.level)] = l.search.cost;
        // A line break after k = 17, 35 and so on puts one campaign of 18 levels on a line.
        for (int k = 0; k < game::kLevelCount; ++k)
            s += fmt::format("{},{}", byLevel[std::size_t(k)], k % 18 == 17 ? "\n" : " ");
        if (!writeFile(costs, s))
            return 1;
    }
    if (checkCurve) {
        // With --check-mix the same levels are reported by checkCurve as failures, so they are not
        // printed here as warnings too.
        if (!check.mix)
            for (const std::string& w : balance::mixWarnings(results))
                std::cerr << "sixfronts-balance: warning: " << w << "\n";
        const auto broken = balance::checkCurve(results, check);
        for (const std::string& b : broken)
            std::cerr << "sixfronts-balance: " << b << "\n";
        // A level that could not be measured fails the check as well, since its place on the curve
        // is unknown.
        if (!broken.empty() || !errors.empty())
            return 1;
        std::cerr << "sixfronts-balance: the difficulty curve holds on every level searched\n";
    }
    // Levels with errors give status 1 even when no check was asked for.
    return errors.empty() ? 0 : 1;
}
