#pragma once
// Spatial index of one army's active soldiers for the target rules: a uniform grid on the ground
// plane (x, z), updated incrementally as soldiers move, with the attacker count of every member.
//
// Query: the member nearest to a point (soldierDistance, ties by smaller host-order key) among
// the members whose count is below a limit. The answer never depends on the grid's layout: cells
// are only skipped when a conservative lower bound of their distance is strictly greater than the
// best distance found (with a safety margin far above every rounding error), so the result is the
// exact argmin of (distance, host order) over the eligible members.
//
// Layout: cells of size about sqrt(area / (members / 2)), at most 1001 per axis, grouped in
// blocks of 4 × 4 cells (quicker than 8 × 8 for armies of 1,000 to 4,000 in bench/targeting),
// and the blocks in a pyramid of levels of 4 × 4 nodes each, up to a single node. Cells, blocks
// and nodes keep a lower bound of their members' smallest count, so a search for "count below
// the limit" skips whole taken regions. The border cells reach to infinity outward, so soldiers
// that walk out of the laid-out box stay correct (only slower); the layout is rebuilt lazily, at
// the next query, when the army grew or shrank a lot, when many soldiers are outside the box, or
// after many cell changes (amortised O(1) per move).
//
// Search with no limit: the point's own cell first (a tight bound at once), then square rings of
// blocks around it until every unvisited block is provably farther than the best candidate;
// within a block, cells are bounded by per-column and per-row distances. Search below a limit
// (the spread rule): the own cell first, then down the pyramid from its top, each node's
// children nearest first and only those that may hold a closer qualifying member; a visited
// node's bound is raised to its children's. When many soldiers claim in turn (a battle's first
// step, every soldier's first search), later searches cross a wide taken region: the rings would
// visit every block of it, the pyramid skips it at the coarsest level that is wholly taken.
//
// Costs: insert, erase, move and count changes O(levels) (plus the rare lazy relayout, O(ids +
// cells)); a query visits the nodes and cells around the point out to the answer's distance
// (bench/targeting times it in armies of up to 4,000, bench/mass in battles of 200,000). Memory:
// one node (48 bytes) per soldier id ever inserted, since ids are never reused.
#include "simulation/targeting/TargetSelection.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace game::targeting {

class SoldierGrid {
  public:
    static constexpr std::int32_t kNoCount = std::numeric_limits<std::int32_t>::max();

    void insert(SoldierId id, Vec3 position, std::uint64_t order, std::int32_t count);
    void erase(SoldierId id);
    void move(SoldierId id, Vec3 position);
    /// move()'s first half, for a parallel push: several threads may call it at once for
    /// different members, with no other call meanwhile. Stores the position; returns true when
    /// the member changes cell, crosses the laid-out box's edge or leaves the hull, and then
    /// move(id, position) must follow in a serial pass (it alone touches shared state).
    bool moveShared(SoldierId id, Vec3 position);
    void setCount(SoldierId id, std::int32_t count);
    bool containsMember(SoldierId id) const { return id < nodes_.size() && nodes_[id].cell != kNone; }

    std::size_t size() const { return size_; }
    /// Smallest count over the members; kNoCount when there are none.
    std::int32_t minCount() const { return minCount_; }

    /// Member nearest to `from` whose count is below `limit`; kNoSoldier when none qualifies.
    SoldierId nearest(Vec3 from, std::int64_t limit);
    /// The same answer as nearest(from, no limit), without tightening any cached bound on the way:
    /// several threads may call it at once, between changes, after prepare().
    SoldierId nearestShared(Vec3 from) const;
    /// Lays the grid out now if the next query would (so that nearestShared needs no relayout).
    void prepare() { maybeRelayout(); }

    /// Rebuilds the layout around the current members now (queries do it when needed).
    void relayout();
    /// Lays the cells out from a chosen origin (x, z) with a chosen cell size in metres, reaching
    /// just past the farthest member (at most 4096 cells per axis). Lets tests put members on
    /// cell edges; later queries still re-lay out on the usual triggers.
    void relayoutAt(double originX, double originZ, double cellSize);

    struct Layout {
        int cellsX = 1, cellsZ = 1;
        double cellSize = 1;
        std::size_t relayouts = 0;
    };
    Layout layout() const { return {nx_, nz_, cs_, relayouts_}; }
    /// Checks every internal invariant; empty when all hold, else the first broken one.
    std::string check() const;
    /// Heap bytes: a node per id up to the largest inserted, the cells, blocks and levels.
    std::size_t memoryBytes() const;

  private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    static constexpr int kBlock = 4;           ///< cells per block side
    static constexpr int kSoldiersPerCell = 2; ///< layout target
    static constexpr int kMaxCellsPerAxis = 1000;

    struct Node {
        Vec3 position{};
        std::int32_t count = 0;
        std::uint64_t order = 0;
        std::uint32_t cell = kNone; ///< kNone: not a member
        std::uint32_t next = kNone, prev = kNone;
        bool outside = false; ///< beyond the laid-out box (kept in a border cell)
    };
    struct Cell {
        std::uint32_t head = kNone;
        std::uint32_t size = 0;
        std::int32_t minCount = kNoCount; ///< lower bound of the members' counts
    };
    struct Block {
        std::uint32_t size = 0;
        std::int32_t minCount = kNoCount; ///< lower bound of the members' counts
    };
    struct Best {
        SoldierId id = kNoSoldier;
        float distance = 0;
        std::uint64_t order = 0;
        double bound2 = std::numeric_limits<double>::infinity(); ///< prune when a lower bound² exceeds it
    };

    int axisCell(double v, double origin, int cells, bool& outside) const;
    std::uint32_t cellOf(Vec3 p, bool& outside) const;
    std::uint32_t blockOfCell(std::uint32_t cell) const {
        const int cx = int(cell % std::uint32_t(nx_)), cz = int(cell / std::uint32_t(nx_));
        return std::uint32_t((cz / kBlock) * nbx_ + cx / kBlock);
    }
    void link(SoldierId id, std::uint32_t cell);
    void unlink(SoldierId id);
    void histAdd(std::int32_t count);
    void histRemove(std::int32_t count);
    void maybeRelayout();
    bool needsRelayout() const;
    template <bool Tighten> SoldierId search(Vec3 from, std::int64_t limit);
    std::vector<SoldierId> members(double& minX, double& maxX, double& minZ, double& maxZ) const;
    void layCells(double originX, double originZ, double cellSize, int cellsX, int cellsZ,
                  const std::vector<SoldierId>& members);
    template <bool Tighten> void scanCell(std::uint32_t cell, Vec3 from, std::int64_t limit, Best& best);
    template <bool Tighten>
    void visitBlock(int bx, int bz, Vec3 from, std::int64_t limit, std::uint32_t scanned, Best& best);
    SoldierId searchTree(Vec3 from, std::int64_t limit);
    void descend(int level, int x, int z, Vec3 from, std::int64_t limit, std::uint32_t scanned, Best& best);
    /// Nodes of a level of the pyramid: 1 = blocks, 2 and up = upper_[level - 2].
    int levelSizeX(int level) const { return level == 1 ? nbx_ : upper_[std::size_t(level - 2)].nx; }
    int levelSizeZ(int level) const { return level == 1 ? nbz_ : upper_[std::size_t(level - 2)].nz; }
    Block& node(int level, int x, int z) {
        return level == 1 ? blocks_[std::size_t(z * nbx_ + x)]
                          : upper_[std::size_t(level - 2)]
                                .nodes[std::size_t(z * upper_[std::size_t(level - 2)].nx + x)];
    }
    void growHull(Vec3 p);

    std::vector<Node> nodes_; ///< by soldier id
    std::vector<Cell> cells_ = std::vector<Cell>(1);
    std::vector<Block> blocks_ = std::vector<Block>(1);
    /// Levels above the blocks, each of 4 x 4 nodes of the one below, up to a single node: a
    /// search below a count limit skips whole taken regions at the coarsest level that is taken.
    struct Level {
        int nx = 1, nz = 1;
        std::vector<Block> nodes;
    };
    std::vector<Level> upper_;
    std::vector<double> edgesX_{-std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::infinity()};
    std::vector<double> edgesZ_{-std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::infinity()};
    double ox_ = 0, oz_ = 0, cs_ = 1, inv_ = 1;
    int nx_ = 1, nz_ = 1, nbx_ = 1, nbz_ = 1;

    std::size_t size_ = 0;
    std::vector<std::uint32_t> hist_; ///< members per count value
    std::int32_t minCount_ = kNoCount;

    bool laidOut_ = false;
    std::size_t layoutSize_ = 0; ///< members at the last relayout
    std::size_t outside_ = 0;    ///< members beyond the laid-out box
    /// A box holding every member (x, z): exact at a layout, grown by every insert and move.
    /// Cells and the unvisited rest of the grid are clipped to it, so border cells that reach to
    /// infinity still get a useful distance bound.
    double hullMinX_ = std::numeric_limits<double>::infinity(),
           hullMaxX_ = -std::numeric_limits<double>::infinity();
    double hullMinZ_ = std::numeric_limits<double>::infinity(),
           hullMaxZ_ = -std::numeric_limits<double>::infinity();
    std::size_t cellMoves_ = 0; ///< cell changes since the last relayout
    std::size_t relayouts_ = 0;
};

} // namespace game::targeting
