// The spatial index on its own against a brute-force argmin of (distance, host order) over the
// members whose count is below the limit. Members and queries sit on integer points and some
// layouts put the cell edges on those points too, so tied candidates lie exactly on the edges
// of the cells and blocks that a search may skip.
#include "simulation/targeting/SoldierGrid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

namespace game::targeting {
namespace {

struct Member {
    Vec3 position;
    std::uint64_t order;
    std::int32_t count;
    bool in = false;
};

SoldierId bruteNearest(const std::vector<Member>& members, Vec3 from, std::int64_t limit) {
    SoldierId best = kNoSoldier;
    float bestDistance = 0;
    for (SoldierId id = 0; id < members.size(); ++id) {
        const Member& m = members[id];
        if (!m.in || m.count >= limit)
            continue;
        const float d = soldierDistance(from, m.position);
        if (best == kNoSoldier || d < bestDistance || (d == bestDistance && m.order < members[best].order)) {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

struct LayoutCase {
    const char* name;
    bool automatic;
    double originX, originZ, cellSize;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class SoldierGridLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SoldierGridLayouts, NearestBelowLimitMatchesBruteForce) {
    const LayoutCase& c = GetParam();
    for (std::uint64_t seed : {7u, 8u, 9u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 rng(seed);
        auto integer = [&](int lo, int hi) { return lo + int(rng() % std::uint64_t(hi - lo + 1)); };
        auto lattice = [&](int r) {
            return Vec3{float(integer(-r, r)), float(integer(0, 3) == 0 ? 1 : 0), float(integer(-r, r))};
        };

        const int n = 400;
        std::vector<std::uint64_t> orders(n);
        std::iota(orders.begin(), orders.end(), std::uint64_t(0));
        std::shuffle(orders.begin(), orders.end(), rng);
        std::vector<Member> members(n);
        SoldierGrid grid;
        for (SoldierId id = 0; id < SoldierId(n); ++id) {
            members[id] = {lattice(20), orders[id], integer(0, 3), true};
            grid.insert(id, members[id].position, members[id].order, members[id].count);
        }
        auto layOut = [&] {
            if (c.automatic)
                grid.relayout();
            else
                grid.relayoutAt(c.originX, c.originZ, c.cellSize);
        };
        layOut();
        ASSERT_EQ(grid.check(), "");

        const std::int64_t limits[] = {1, 2, 3, 4, std::numeric_limits<std::int64_t>::max()};
        int found = 0;
        for (int round = 0; round < 6; ++round) {
            for (int q = 0; q < 150; ++q) {
                const Vec3 from{float(integer(-30, 30)), float(integer(0, 1)), float(integer(-30, 30))};
                for (std::int64_t limit : limits) {
                    const SoldierId expected = bruteNearest(members, from, limit);
                    ASSERT_EQ(grid.nearest(from, limit), expected)
                        << "from " << from.x << "," << from.y << "," << from.z << " limit " << limit;
                    if (expected != kNoSoldier)
                        ++found;
                }
            }
            // Change the army between rounds: counts up and down, moves, leavers and arrivals.
            for (SoldierId id = 0; id < SoldierId(n); ++id) {
                Member& m = members[id];
                const int roll = integer(0, 19);
                if (!m.in) {
                    if (roll < 5) {
                        m = {lattice(20), m.order, integer(0, 2), true};
                        grid.insert(id, m.position, m.order, m.count);
                    }
                } else if (roll < 4) {
                    m.count = std::max(0, m.count + (roll < 2 ? -1 : 1));
                    grid.setCount(id, m.count);
                } else if (roll < 8) {
                    m.position = roll == 7 ? lattice(60) : lattice(20);
                    grid.move(id, m.position);
                } else if (roll == 8) {
                    m.in = false;
                    grid.erase(id);
                }
            }
            ASSERT_EQ(grid.check(), "");
            if (round % 2 == 1)
                layOut(); // back to the chosen layout after the queries' own
        }
        EXPECT_GT(found, 0);
    }
}

const LayoutCase kLayouts[] = {
    {"Automatic", true, 0, 0, 0},
    {"UnitCellsOnTheLattice", false, -20, -20, 1},
    {"TwoMetreCellsOnTheLattice", false, -20, -20, 2},
    {"ThreeMetreCellsOffset", false, -21, -19, 3},
    {"HalfMetreCells", false, -20, -20, 0.5},
    {"OneHugeCell", false, -1000, -1000, 5000},
    {"SomeOutsideTheBox", false, -15, -15, 1}, // about a quarter in the border cells
    {"UnevenCells", false, -20.3, -19.7, 1.37},
};

INSTANTIATE_TEST_SUITE_P(Layouts, SoldierGridLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoldierGrid, ClaimsFromAFarFrontMatchBruteForce) {
    // The spread rule's opening: rank after rank of seekers each claim the nearest unclaimed
    // member, so every later search crosses a growing region that is taken (the levels above the
    // blocks skip it). Large enough for several such levels; some ranks on the same lattice so
    // that claims tie on distance.
    SoldierGrid grid;
    std::vector<Member> members;
    for (int i = 0; i < 6000; ++i) {
        members.push_back(
            {Vec3{-4.0f - 1.5f * float(i / 100), 0, 1.5f * float(i % 100)}, std::uint64_t(i), 0, true});
        grid.insert(SoldierId(i), members.back().position, members.back().order, 0);
    }
    grid.relayout();
    ASSERT_GE(grid.layout().cellsX * grid.layout().cellsZ, 1000);
    int claimed = 0;
    for (int k = 0; k < 5200; ++k) {
        const Vec3 from{4.0f + 1.5f * float(k / 90), 0, 1.5f * float(k % 90) + (k % 3 == 0 ? 0.75f : 0.0f)};
        const std::int64_t limit = k < 4000 ? 1 : 2; // the last seekers share: a raised limit
        const SoldierId expected = bruteNearest(members, from, limit);
        ASSERT_EQ(grid.nearest(from, limit), expected) << "seeker " << k;
        if (expected == kNoSoldier)
            continue;
        ++claimed;
        grid.setCount(expected, ++members[expected].count);
        if (k % 500 == 0) {
            // Some claimed members fall and some move: bounds go stale both ways.
            members[expected].in = false;
            grid.erase(expected);
            const SoldierId mover = SoldierId((k * 7) % 6000);
            if (members[mover].in) {
                members[mover].position.z += 20.0f;
                grid.move(mover, members[mover].position);
            }
        }
    }
    EXPECT_GT(claimed, 5000);
    EXPECT_EQ(grid.check(), "");
}

TEST(SoldierGrid, FarStragglersAndRelayouts) {
    // Soldiers that walk far outside the laid-out box stay findable, and the next query lays
    // the cells out anew once enough of them are out there.
    SoldierGrid grid;
    std::vector<Member> members;
    for (int i = 0; i < 200; ++i) {
        members.push_back({Vec3{float(i % 20), 0, float(i / 20)}, std::uint64_t(i), 0, true});
        grid.insert(SoldierId(i), members.back().position, members.back().order, 0);
    }
    EXPECT_EQ(grid.nearest({5, 0, 5}, 1), bruteNearest(members, {5, 0, 5}, 1));
    const std::size_t before = grid.layout().relayouts;
    auto walkOut = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            members[std::size_t(i)].position = Vec3{1.0e6f + float(i % 3), 0, -3.0e5f * float(i % 2)};
            grid.move(SoldierId(i), members[std::size_t(i)].position);
        }
    };
    const Vec3 probes[] = {{5, 0, 5},       {1.0e6f, 0, -3.0e5f}, {1.0e6f, 0, 0},
                           {-1.0e8f, 0, 0}, {0, 0, 9.0e8f},       {25, 0, 3}};
    walkOut(0, 40); // a fifth out: kept in the border cells, no new layout
    for (Vec3 from : probes)
        for (std::int64_t limit : {1, 2})
            EXPECT_EQ(grid.nearest(from, limit), bruteNearest(members, from, limit));
    EXPECT_EQ(grid.layout().relayouts, before);
    ASSERT_EQ(grid.check(), "");
    walkOut(40, 100); // half out: the next query lays the cells out anew
    for (Vec3 from : probes)
        EXPECT_EQ(grid.nearest(from, 1), bruteNearest(members, from, 1));
    EXPECT_GT(grid.layout().relayouts, before);
    ASSERT_EQ(grid.check(), "");
    for (SoldierId id = 0; id < 200; ++id)
        grid.erase(id);
    EXPECT_EQ(grid.size(), 0u);
    EXPECT_EQ(grid.minCount(), SoldierGrid::kNoCount);
    EXPECT_EQ(grid.nearest({0, 0, 0}, 1), kNoSoldier);
    ASSERT_EQ(grid.check(), "");
}

TEST(SoldierGrid, SmallestCountFollowsChanges) {
    SoldierGrid grid;
    grid.insert(0, {0, 0, 0}, 0, 2);
    grid.insert(1, {1, 0, 0}, 1, 5);
    EXPECT_EQ(grid.minCount(), 2);
    grid.setCount(0, 3);
    EXPECT_EQ(grid.minCount(), 3);
    grid.setCount(0, 7);
    EXPECT_EQ(grid.minCount(), 5);
    EXPECT_EQ(grid.nearest({0, 0, 0}, 6), 1u) << "only soldier 1 holds fewer than 6";
    EXPECT_EQ(grid.nearest({0, 0, 0}, 5), kNoSoldier);
    grid.erase(1);
    EXPECT_EQ(grid.minCount(), 7);
    grid.insert(2, {2, 0, 0}, 2, 0);
    EXPECT_EQ(grid.minCount(), 0);
    EXPECT_EQ(grid.check(), "");
}

} // namespace
} // namespace game::targeting
