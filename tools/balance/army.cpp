/*
 * Works on armies held as front-to-back rows of a troop index and a count: totals, a range check,
 * text keys, readable text, grid positions and regrouping of rows. The functions keep no state and
 * return new values, so they can be called in any order. A troop index selects an entry in the
 * market's lists, and fits() tests that indices and counts are in range.
 */
#include "army.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace balance {

int armyCost(const Army& army, const Market& market) {
    int sum = 0;
    for (const Row& r : army.rows)
        sum += r.count * market.costs.at(std::size_t(r.troop));
    return sum;
}

int soldierCount(const Army& army) {
    int n = 0;
    for (const Row& r : army.rows)
        n += r.count;
    return n;
}

bool oneTroopType(const Army& army) {
    for (const Row& r : army.rows)
        if (r.troop != army.rows.front().troop)
            return false;
    return !army.rows.empty();
}

bool fits(const Army& army, const Market& market) {
    if (army.rows.empty() || int(army.rows.size()) > market.cellsPerSide)
        return false;
    for (const Row& r : army.rows)
        if (r.count < 1 || r.count > market.cellsPerSide || r.troop < 0 ||
            r.troop >= int(market.costs.size()))
            return false;
    return true;
}

std::string armyKey(const Army& army) {
    std::string key;
    for (const Row& r : army.rows) {
        if (!key.empty())
            key += ',';
        key += fmt::format("{}:{}", r.troop, r.count);
    }
    return key;
}

std::optional<Army> armyFromKey(std::string_view key) {
    Army a;
    while (!key.empty()) {
        // The last row has no comma, so npos is cut down to the remaining length. For "3:4,0:10"
        // the first pass takes "3:4" and the second "0:10".
        const std::size_t comma = std::min(key.find(','), key.size());
        const std::string_view row = key.substr(0, comma);
        const std::size_t colon = row.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        Row r;
        // The whole piece must be a number: "4x" stops early and an empty piece is an error.
        // Ranges are not checked here.
        auto num = [](std::string_view s, int& out) {
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
            return ec == std::errc() && p == s.data() + s.size();
        };
        if (!num(row.substr(0, colon), r.troop) || !num(row.substr(colon + 1), r.count))
            return std::nullopt;
        a.rows.push_back(r);
        key.remove_prefix(std::min(comma + 1, key.size()));
    }
    return a;
}

std::string describeArmy(const Army& army, const Market& market) {
    std::string out;
    for (std::size_t i = 0; i < army.rows.size();) {
        std::size_t j = i;
        int n = 0;
        while (j < army.rows.size() && army.rows[j].troop == army.rows[i].troop)
            n += army.rows[j++].count;
        if (!out.empty())
            out += " + ";
        out += fmt::format("{} {}", n, market.names.at(std::size_t(army.rows[i].troop)));
        if (j - i > 1)
            out += fmt::format(" ({} rows)", j - i);
        i = j;
    }
    return out;
}

std::vector<battle::Placement> armyPlacements(const Army& army, const Market& market) {
    const int n = market.cellsPerSide;
    // Columns by distance from the row's middle; the lower column first among equals.
    std::vector<int> columns(std::size_t(std::max(n, 0)));
    for (int c = 0; c < n; ++c)
        columns[std::size_t(c)] = c;
    // For n = 4 the distances are 3, 1, 1, 3, giving the order 1, 2, 0, 3. Doubling avoids a
    // fractional middle.
    std::stable_sort(columns.begin(), columns.end(),
                     [n](int a, int b) { return std::abs(2 * a - (n - 1)) < std::abs(2 * b - (n - 1)); });
    std::vector<battle::Placement> out;
    for (std::size_t k = 0; k < army.rows.size(); ++k) {
        const Row& r = army.rows[k];
        for (int i = 0; i < r.count && i < n; ++i) {
            battle::Placement p;
            p.troop = r.troop;
            // Cells are 2 units apart: with n = 4 the offsets are -3, -1, 1 and 3.
            p.x = market.gridCenter.x + float(1 - n + 2 * int(k));
            p.z = market.gridCenter.z + float(1 - n + 2 * columns[std::size_t(i)]);
            p.rotation = -90;
            out.push_back(p);
        }
    }
    return out;
}

Army rowsOf(int troop, int n, int cellsPerSide) {
    Army a;
    // Without the cellsPerSide test a side of zero would never reduce n. 25 soldiers with a side
    // of 10 give rows of 10, 10 and 5.
    while (n > 0 && cellsPerSide > 0) {
        const int c = std::min(n, cellsPerSide);
        a.rows.push_back({troop, c});
        n -= c;
    }
    return a;
}

Army tidy(const Army& army, int cellsPerSide) {
    Army out;
    for (const Row& r : army.rows) {
        if (r.count <= 0)
            continue;
        // Compares with the last kept row only, so dropping an empty row brings its neighbours
        // together. Counts 6, 3, 4 of one troop with a side of 10 become 9, 4.
        if (!out.rows.empty() && out.rows.back().troop == r.troop &&
            out.rows.back().count + r.count <= cellsPerSide)
            out.rows.back().count += r.count;
        else
            out.rows.push_back(r);
    }
    return out;
}

} // namespace balance
