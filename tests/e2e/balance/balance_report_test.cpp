// The curve check, the table's place in its document and the plots, from hand-made results.
#include "balance_report.hpp"

#include <gtest/gtest.h>

namespace {

// Builds one result by hand, with two sentinels: a cost of 0 means the search found no winning
// army, and a negative oneTypeCost means no single troop type wins, so the troop index becomes -1.
// Other one-type costs are credited to troop 0.
balance::LevelBalance level(int index, int budget, int cost, int oneTypeCost, bool autoWins) {
    balance::LevelBalance l;
    l.level = index;
    l.budget = budget;
    l.search.found = cost > 0;
    l.search.cost = cost;
    l.search.oneTypeCost = oneTypeCost;
    l.search.oneTypeTroop = oneTypeCost >= 0 ? 0 : -1;
    l.autoWins = autoWins;
    return l;
}

TEST(BalanceReport, CurveCheckNamesEachBrokenRule) {
    struct Case {
        const char* what;
        balance::LevelBalance l;
        std::vector<std::string> broken; // what each line must contain
    };
    // Shares are cost over budget, so 30 of 100 is 0.30. A one-type cost counts only if the budget
    // covers it: 120 of 100 breaks nothing on level 0, while 99 of 100 does on level 44, the ninth
    // of its eighteen, and no longer on level 45, the tenth.
    const std::vector<Case> cases = {
        {"first level on the curve, one type too dear", level(0, 100, 50, 120, true), {}},
        {"last level on the curve, one type may win", level(17, 100, 90, 95, false), {}},
        {"share too low", level(18, 100, 30, 200, true), {"share 0.30, target 0.50"}},
        {"one type wins below the midpoint", level(44, 100, 62, 99, true), {"of one troop type alone"}},
        {"one type wins at the midpoint is allowed", level(45, 100, 72, 99, true), {}},
        {"too dear and no --auto", level(107, 100, 130, -1, false), {"share 1.30", "neither --auto"}},
        {"nothing found", level(60, 100, 0, -1, true), {"no winning army"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        balance::CurveCheck withMix;
        withMix.mix = true;
        const auto out = balance::checkCurve({c.l}, withMix);
        // Must stop the test on a mismatch, because the loop below indexes c.broken by position;
        // the messages are therefore also checked in order.
        ASSERT_EQ(out.size(), c.broken.size()) << (out.empty() ? "" : out.front());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NE(out[i].find(c.broken[i]), std::string::npos) << out[i];
        // Without `mix` the one-type rule is a warning, not a failure.
        const auto warnings = balance::mixWarnings({c.l});
        // Each broken rule is counted once on either side: level 44 gives 0 failures + 1 warning =
        // 1, level 107 gives 2 + 0 = 2.
        EXPECT_EQ(balance::checkCurve({c.l}, {}).size() + warnings.size(), out.size());
    }
    EXPECT_EQ(balance::targetShare(0), 0.5);
    EXPECT_NEAR(balance::targetShare(17), 0.9, 1e-12);
}

TEST(BalanceReport, TableReplacesOnlyTheGeneratedBlock) {
    const std::string doc =
        "# Title\n\nwritten by hand\n<!-- balance:begin -->\nold table\n<!-- balance:end -->\n"
        "after\n";
    const std::string out = balance::spliceGenerated(doc, "new table\n");
    EXPECT_EQ(out,
              "# Title\n\nwritten by hand\n<!-- balance:begin -->\nnew table\n<!-- balance:end -->\nafter\n");
    // Splicing the same table again changes nothing, so the document can be regenerated
    // repeatedly.
    EXPECT_EQ(balance::spliceGenerated(out, "new table\n"), out);
    // Without markers the block is appended, after a newline that ends the last line.
    EXPECT_EQ(balance::spliceGenerated("text", "t\n"),
              "text\n<!-- balance:begin -->\nt\n<!-- balance:end -->\n");

    // Level indices count from 0, so index 3 is printed as 4.
    const std::string table = balance::markdownTable({level(3, 100, 55, 80, true)}, {});
    EXPECT_NE(table.find("| 4 | USA 4 | 100 |"), std::string::npos) << table;
    EXPECT_NE(table.find("**yes**"), std::string::npos) << table; // one type wins below the midpoint
}

TEST(BalanceReport, PlotHasOnePointPerLevelAndMarksBrokenOnes) {
    std::vector<balance::LevelBalance> levels;
    // Shares climb from 0.50 to 0.84. Only i == 4 (level 40) has a one-type army within the
    // budget, 60 of 100; 500 is out of reach.
    for (int i = 0; i < 18; ++i)
        levels.push_back(level(36 + i, 100, 50 + 2 * i, i == 4 ? 60 : 500, true));
    const std::string svg = balance::campaignSvg(2, levels);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("CHINA"), std::string::npos);
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t p = svg.find(what); p != std::string::npos; p = svg.find(what, p + 1))
            ++n;
        return n;
    };
    // 18 points and the legend's marker; the one broken level and the legend are red.
    EXPECT_EQ(count("<circle"), 19u);
    EXPECT_EQ(count("fill=\"#d62728\""), 2u);
    EXPECT_EQ(count("<rect x="), 18u + 1u); // margin bars and the legend's
}

} // namespace
