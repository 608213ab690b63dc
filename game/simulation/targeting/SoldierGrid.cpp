/*
 * Buckets soldiers by x and z into a uniform grid and finds the nearest one whose count is below a
 * limit, ties going to the lower order key. Inserts, moves, erases and count changes keep member
 * lists per cell, plus sizes and minimum counts for cells, blocks of cells and a pyramid of levels
 * above them. Those minimums are lower bounds: they may lag below the true value but must not
 * exceed a member's count, since searches skip whole regions by them and tighten them on the way.
 * The cell layout is rebuilt lazily when nearest() runs, while nearestShared() demands that this
 * has already happened.
 */
#include "simulation/targeting/SoldierGrid.hpp"

#include "simulation/targeting/DistanceDetail.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game::targeting {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Pruning margin. A candidate's float distance is within a relative 1e-6 of the true distance
// (a handful of roundings of single precision), and the grid's double arithmetic places cells
// within 1e-6 m of their true box for coordinates up to kMaxCoordinate. A lower bound above
// d * (1 + 1e-5) + 1e-3 therefore proves a float distance strictly greater than d: no tie can hide.
double pruneBound2(float d) {
    // For d = 10 the bound is 10.0001 + 0.001 = 10.0011, squared about 100.022. It stays squared
    // because the box distances it is compared with are squared too, which spares a root per box.
    const double b = double(d) * (1.0 + 1e-5) + 1e-3;
    return b * b;
}

} // namespace

// Sets outside to true but does not clear it, so one flag can collect both axes; the caller resets
// it first. With origin 0, inv_ 0.5 and 4 cells, v = 5 gives f = 2.5 and cell 2, while v = 8 gives
// f = 4, which is outside and lands in border cell 3.
int SoldierGrid::axisCell(double v, double origin, int cells, bool& outside) const {
    // Range checks first, then truncation (= floor for the non-negative values left): cheaper
    // than a floor call on every move.
    const double f = (v - origin) * inv_;
    if (f < 0) {
        outside = true;
        return 0;
    }
    if (f >= double(cells)) {
        outside = true;
        return cells - 1;
    }
    return int(f);
}

std::uint32_t SoldierGrid::cellOf(Vec3 p, bool& outside) const {
    outside = false;
    const int cx = axisCell(p.x, ox_, nx_, outside);
    const int cz = axisCell(p.z, oz_, nz_, outside);
    return std::uint32_t(cz * nx_ + cx);
}

// Pushes the node at the head of the cell's list and folds it into the cell, its block and one
// node per upper level. It reads n.count, so the count must be set beforehand, and the node must
// not be in a list already, because its links are overwritten.
void SoldierGrid::link(SoldierId id, std::uint32_t cell) {
    Node& n = nodes_[id];
    Cell& c = cells_[cell];
    n.cell = cell;
    n.prev = kNone;
    n.next = c.head;
    if (c.head != kNone)
        nodes_[c.head].prev = id;
    c.head = id;
    ++c.size;
    c.minCount = std::min(c.minCount, n.count);
    const int cx = int(cell % std::uint32_t(nx_)), cz = int(cell / std::uint32_t(nx_));
    Block& b = blocks_[std::size_t((cz / kBlock) * nbx_ + cx / kBlock)];
    ++b.size;
    b.minCount = std::min(b.minCount, n.count);
    // A block spans kBlock cells per side and a node of the first upper level spans kBlock blocks,
    // hence this starting side in cells.
    int side = kBlock * kBlock;
    for (Level& l : upper_) {
        Block& u = l.nodes[std::size_t((cz / side) * l.nx + cx / side)];
        ++u.size;
        u.minCount = std::min(u.minCount, n.count);
        side *= kBlock;
    }
}

// Takes the node out in constant time per level through its prev and next links. The minimums are
// not recomputed when a member leaves: they may then be too low, which costs a search some extra
// visits but cannot hide a member.
void SoldierGrid::unlink(SoldierId id) {
    Node& n = nodes_[id];
    Cell& c = cells_[n.cell];
    if (n.prev != kNone)
        nodes_[n.prev].next = n.next;
    else
        c.head = n.next;
    if (n.next != kNone)
        nodes_[n.next].prev = n.prev;
    // An emptied cell drops its old bound, so the next member linked here sets an exact one. The
    // block and the levels above do the same.
    if (--c.size == 0)
        c.minCount = kNoCount;
    const int cx = int(n.cell % std::uint32_t(nx_)), cz = int(n.cell / std::uint32_t(nx_));
    Block& b = blocks_[std::size_t((cz / kBlock) * nbx_ + cx / kBlock)];
    if (--b.size == 0)
        b.minCount = kNoCount;
    int side = kBlock * kBlock;
    for (Level& l : upper_) {
        Block& u = l.nodes[std::size_t((cz / side) * l.nx + cx / side)];
        if (--u.size == 0)
            u.minCount = kNoCount;
        side *= kBlock;
    }
    // kNone in cell is what marks a node as no member; members() and check() skip it by that.
    n.cell = kNone;
    n.next = n.prev = kNone;
}

// Counts index the histogram directly, so they must not be negative. The histogram grows on demand
// and does not shrink here.
void SoldierGrid::histAdd(std::int32_t count) {
    if (std::size_t(count) >= hist_.size())
        hist_.resize(std::size_t(count) + 1, 0);
    ++hist_[std::size_t(count)];
    minCount_ = std::min(minCount_, count);
}

// The minimum needs work just when its last holder leaves. With one member at 0, none at 1 and
// five at 2, removing the 0 walks past the empty 1 and sets minCount_ to 2; with no member left it
// becomes kNoCount.
void SoldierGrid::histRemove(std::int32_t count) {
    --hist_[std::size_t(count)];
    if (count != minCount_ || hist_[std::size_t(count)] != 0)
        return;
    // The smallest count left the army: the next one is above it (counts of members only grow
    // from here on the histogram's scale, so this scan is bounded by the largest count).
    std::size_t c = std::size_t(count);
    while (c < hist_.size() && hist_[c] == 0)
        ++c;
    minCount_ = c < hist_.size() ? std::int32_t(c) : kNoCount;
}

// The id must not be a member yet. The node's count is filled in before link(), which copies it
// into the bounds. A poor fit of the layout is not handled here but left to the next search.
void SoldierGrid::insert(SoldierId id, Vec3 position, std::uint64_t order, std::int32_t count) {
    if (id >= nodes_.size())
        nodes_.resize(std::size_t(id) + 1);
    Node& n = nodes_[id];
    n.position = position;
    n.order = order;
    n.count = count;
    bool outside = false;
    const std::uint32_t cell = cellOf(position, outside);
    n.outside = outside;
    if (outside)
        ++outside_;
    link(id, cell);
    growHull(position);
    ++size_;
    histAdd(count);
}

// unlink() finds the lists through n.cell and leaves n.count alone, so the histogram can still be
// updated after it. The hull is not shrunk, since that would need a pass over the members.
void SoldierGrid::erase(SoldierId id) {
    Node& n = nodes_[id];
    if (n.outside)
        --outside_;
    n.outside = false;
    unlink(id);
    --size_;
    histRemove(n.count);
}

// The hull is the x and z box around the members' positions, and between layouts it can only grow.
// A hull that is too large merely weakens the distance bounds; one that is too small would let a
// search prune a member.
void SoldierGrid::growHull(Vec3 p) {
    hullMinX_ = std::min(hullMinX_, double(p.x));
    hullMaxX_ = std::max(hullMaxX_, double(p.x));
    hullMinZ_ = std::min(hullMinZ_, double(p.z));
    hullMaxZ_ = std::max(hullMaxZ_, double(p.z));
}

// The cell and the outside flag are compared separately: a soldier stepping over the grid's edge
// can stay in the same border cell and still change outside_. A move within one cell touches no
// list.
void SoldierGrid::move(SoldierId id, Vec3 position) {
    Node& n = nodes_[id];
    n.position = position;
    growHull(position);
    bool outside = false;
    const std::uint32_t cell = cellOf(position, outside);
    if (outside != n.outside) {
        if (outside)
            ++outside_;
        else
            --outside_;
        n.outside = outside;
    }
    if (cell != n.cell) {
        unlink(id);
        link(id, cell);
        ++cellMoves_;
    }
}

// Writes nothing but this node's position, so calls for different ids do not collide. The old cell
// and flag stay in the node, so a later move() to the same position still sees the difference and
// does the relinking, hull growth and counting that a true result asks for.
bool SoldierGrid::moveShared(SoldierId id, Vec3 position) {
    Node& n = nodes_[id];
    n.position = position;
    bool outside = false;
    const std::uint32_t cell = cellOf(position, outside);
    return cell != n.cell || outside != n.outside || double(position.x) < hullMinX_ ||
           double(position.x) > hullMaxX_ || double(position.z) < hullMinZ_ || double(position.z) > hullMaxZ_;
}

// The histogram is exact at once, but the bounds follow only a falling count. Raising a member
// from 2 to 3 can leave its cell's minimum at 2, which is still a valid lower bound; lowering it
// to 1 must reach each level now, or a search with limit 2 would skip the member.
void SoldierGrid::setCount(SoldierId id, std::int32_t count) {
    Node& n = nodes_[id];
    const std::int32_t old = n.count;
    if (old == count)
        return;
    n.count = count;
    // Add before removing so that the minimum scan in histRemove stops at the new value.
    histAdd(count);
    histRemove(old);
    if (count < old) {
        Cell& c = cells_[n.cell];
        c.minCount = std::min(c.minCount, count);
        Block& b = blocks_[blockOfCell(n.cell)];
        b.minCount = std::min(b.minCount, count);
        const int cx = int(n.cell % std::uint32_t(nx_)), cz = int(n.cell / std::uint32_t(nx_));
        int side = kBlock * kBlock;
        for (Level& l : upper_) {
            Block& u = l.nodes[std::size_t((cz / side) * l.nx + cx / side)];
            u.minCount = std::min(u.minCount, count);
            side *= kBlock;
        }
    }
}

void SoldierGrid::maybeRelayout() {
    if (needsRelayout())
        relayout();
}

// Lists the members by rising id and measures their box. Without members the box is inverted
// (minimum +infinity, maximum -infinity), so callers must test for an empty list before computing
// with it.
std::vector<SoldierId> SoldierGrid::members(double& minX, double& maxX, double& minZ, double& maxZ) const {
    std::vector<SoldierId> out;
    out.reserve(size_);
    minX = minZ = kInf;
    maxX = maxZ = -kInf;
    for (std::size_t id = 0; id < nodes_.size(); ++id) {
        const Node& n = nodes_[id];
        if (n.cell == kNone)
            continue;
        out.push_back(SoldierId(id));
        minX = std::min(minX, double(n.position.x));
        maxX = std::max(maxX, double(n.position.x));
        minZ = std::min(minZ, double(n.position.z));
        maxZ = std::max(maxZ, double(n.position.z));
    }
    return out;
}

// Fits a new grid to the members' present box. An empty army gets a single unit cell, so that
// later inserts still have a cell to go to.
void SoldierGrid::relayout() {
    double minX, maxX, minZ, maxZ;
    const std::vector<SoldierId> ids = members(minX, maxX, minZ, maxZ);
    if (ids.empty()) {
        layCells(0, 0, 1, 1, 1, ids);
        return;
    }
    // Stays at 1 when all members share one point: the extent is then zero and one cell holds them
    // all.
    double cs = 1;
    const double extX = maxX - minX, extZ = maxZ - minZ;
    const double maxExt = std::max(extX, extZ);
    if (maxExt > 0) {
        // The smallest cell size allowed, which bounds the cells per axis. It also serves as the
        // least width of a thin army: with everyone on one line the area would otherwise be 0, and
        // so would the cell size.
        const double floorExt = maxExt / kMaxCellsPerAxis;
        const double ex = std::max(extX, floorExt), ez = std::max(extZ, floorExt);
        const double cells = double(std::max<std::size_t>(1, ids.size() / kSoldiersPerCell));
        // Divides the area by the wanted number of cells. A box of 100 by 50 with 50 cells wanted
        // gives sqrt(5000 / 50) = 10, and so 11 by 6 cells below.
        cs = std::max(std::sqrt(ex * ez / cells), floorExt);
    }
    // Sized so that the extreme members fall inside with the very formula that places them.
    const double inv = 1.0 / cs;
    // The extra cell is needed when the extent is a whole multiple of the cell size: at extent 20
    // and size 10 the far member has f = 2, which axisCell would call outside in a grid of two
    // cells.
    const int nx = int(std::floor((maxX - minX) * inv)) + 1;
    const int nz = int(std::floor((maxZ - minZ) * inv)) + 1;
    layCells(minX, minZ, cs, nx, nz, ids);
}

// Lays the grid out at a given origin and cell size instead of a fitted one. Members beyond it on
// either side go to the border cells and count as outside.
void SoldierGrid::relayoutAt(double originX, double originZ, double cellSize) {
    double minX, maxX, minZ, maxZ;
    const std::vector<SoldierId> ids = members(minX, maxX, minZ, maxZ);
    const double inv = 1.0 / cellSize;
    auto cellsTo = [&](double max, double origin) {
        const double f = ids.empty() ? 0.0 : std::floor((max - origin) * inv) + 1;
        // Clamping while still a double keeps a huge extent from overflowing the int. The lower
        // end covers members that all lie below the origin, where f would be zero or negative.
        return int(std::clamp(f, 1.0, 4096.0));
    };
    layCells(originX, originZ, cellSize, cellsTo(maxX, originX), cellsTo(maxZ, originZ), ids);
}

// Discards every cell and level and links the given members anew. No unlink is needed because
// link() overwrites the old links, and ids must therefore hold all current members. Counts and
// histogram stay as they are, since a new layout changes no membership.
void SoldierGrid::layCells(double originX, double originZ, double cellSize, int cellsX, int cellsZ,
                           const std::vector<SoldierId>& ids) {
    ox_ = originX;
    oz_ = originZ;
    cs_ = cellSize;
    inv_ = 1.0 / cs_;
    nx_ = cellsX;
    nz_ = cellsZ;
    // Rounds up so that a partly filled last block exists: with kBlock 4, 9 cells would need 3
    // blocks.
    nbx_ = (nx_ + kBlock - 1) / kBlock;
    nbz_ = (nz_ + kBlock - 1) / kBlock;
    edgesX_.assign(std::size_t(nx_) + 1, 0);
    edgesZ_.assign(std::size_t(nz_) + 1, 0);
    for (int i = 0; i <= nx_; ++i)
        edgesX_[std::size_t(i)] = ox_ + double(i) * cs_;
    for (int i = 0; i <= nz_; ++i)
        edgesZ_[std::size_t(i)] = oz_ + double(i) * cs_;
    // The border cells reach to infinity outward: members beyond the box stay in them.
    edgesX_.front() = edgesZ_.front() = -kInf;
    edgesX_.back() = edgesZ_.back() = kInf;
    cells_.assign(std::size_t(nx_) * std::size_t(nz_), Cell{});
    blocks_.assign(std::size_t(nbx_) * std::size_t(nbz_), Block{});
    upper_.clear();
    // Adds levels until one node covers the grid; a grid of one block gets none. With kBlock 4, 20
    // by 5 blocks would give levels of 5 by 2, 2 by 1 and 1 by 1.
    for (int ux = nbx_, uz = nbz_; ux > 1 || uz > 1;) {
        ux = (ux + kBlock - 1) / kBlock;
        uz = (uz + kBlock - 1) / kBlock;
        upper_.push_back({ux, uz, std::vector<Block>(std::size_t(ux) * std::size_t(uz))});
    }
    outside_ = 0;
    // This reset is where the hull can shrink again: it is regrown from the members' current
    // positions.
    hullMinX_ = hullMinZ_ = kInf;
    hullMaxX_ = hullMaxZ_ = -kInf;
    for (SoldierId id : ids) {
        Node& n = nodes_[id];
        growHull(n.position);
        bool outside = false;
        const std::uint32_t cell = cellOf(n.position, outside);
        n.outside = outside;
        if (outside)
            ++outside_;
        link(id, cell);
    }
    laidOut_ = true;
    // needsRelayout() measures later growth, shrinkage and cell changes against this size.
    layoutSize_ = ids.size();
    cellMoves_ = 0;
    ++relayouts_;
}

namespace {

// Squared distance from q to the interval [lo, hi] along one axis (0 inside).
inline double gap2(double q, double lo, double hi) {
    const double d = q < lo ? lo - q : (q > hi ? q - hi : 0.0);
    return d * d;
}

} // namespace

// Walks one cell's list and improves best with members below the limit. With Tighten the walk also
// makes the cell's minimum exact, which works because members at or above the limit are counted in
// as well; without it nothing in the grid is written.
template <bool Tighten>
void SoldierGrid::scanCell(std::uint32_t index, Vec3 from, std::int64_t limit, Best& best) {
    Cell& cell = cells_[index];
    std::int32_t cellMin = kNoCount;
    for (std::uint32_t i = cell.head; i != kNone;) {
        const Node& n = nodes_[i];
        cellMin = std::min(cellMin, n.count);
        if (n.count < limit) {
            const float d = detail::distance(from, n.position);
            // Equal distances go to the lower order key, so the result does not depend on list
            // order or on the order in which cells are visited.
            if (best.id == kNoSoldier || d < best.distance || (d == best.distance && n.order < best.order)) {
                best.id = i;
                best.distance = d;
                best.order = n.order;
                best.bound2 = pruneBound2(d);
            }
        }
        i = n.next;
    }
    if constexpr (Tighten)
        cell.minCount = cellMin; // exact now
}

// Scans the cells of one block that may still improve best, leaving out the cell already scanned
// at the start. With Tighten it may also raise the block's minimum.
template <bool Tighten>
void SoldierGrid::visitBlock(int bx, int bz, Vec3 from, std::int64_t limit, std::uint32_t scanned,
                             Best& best) {
    // The caller has checked the block's size, count bound and distance bound.
    Block& block = blocks_[std::size_t(bz * nbx_ + bx)];
    const int cx0 = bx * kBlock, cx1 = std::min(cx0 + kBlock, nx_);
    const int cz0 = bz * kBlock, cz1 = std::min(cz0 + kBlock, nz_);
    const double qx = from.x, qz = from.z;
    // Border cells have infinite edges, so without the hull a point beyond the grid would see them
    // at distance 0. Clipping gives a finite box that still holds the members.
    auto clipX0 = [&](int i) { return std::max(edgesX_[std::size_t(i)], hullMinX_); };
    auto clipX1 = [&](int i) { return std::min(edgesX_[std::size_t(i)], hullMaxX_); };
    auto clipZ0 = [&](int i) { return std::max(edgesZ_[std::size_t(i)], hullMinZ_); };
    auto clipZ1 = [&](int i) { return std::min(edgesZ_[std::size_t(i)], hullMaxZ_); };
    // The gaps are worked out once per column and once per row, then added per cell.
    double dx2[kBlock], dz2[kBlock];
    for (int i = 0; i < cx1 - cx0; ++i)
        dx2[i] = gap2(qx, clipX0(cx0 + i), clipX1(cx0 + i + 1));
    for (int j = 0; j < cz1 - cz0; ++j)
        dz2[j] = gap2(qz, clipZ0(cz0 + j), clipZ1(cz0 + j + 1));
    bool whole = true;     // every cell that may hold an eligible member was scanned
    bool eligible = false; // some scanned cell held one
    for (int j = 0; j < cz1 - cz0; ++j) {
        for (int i = 0; i < cx1 - cx0; ++i) {
            const std::uint32_t index = std::uint32_t((cz0 + j) * nx_ + cx0 + i);
            const Cell& cell = cells_[index];
            if (cell.size == 0 || cell.minCount >= limit || index == scanned)
                continue;
            // A cell skipped for distance may hold an eligible member, so the block can no longer
            // be declared taken. Cells skipped for size or count do not matter here.
            if (dx2[i] + dz2[j] > best.bound2) {
                whole = false;
                continue;
            }
            scanCell<Tighten>(index, from, limit, best);
            // After a tightening scan the minimum is exact, so this tells whether the cell really
            // held a member below the limit or just had a stale bound.
            eligible |= cell.minCount < limit;
        }
    }
    if (Tighten && whole && !eligible) {
        // Nothing here is below the limit: raise the block's stale bound so that later searches
        // at this limit skip the block at once.
        std::int32_t m = kNoCount;
        // Takes in the cell that was scanned earlier too, so the result stays a valid bound even
        // if that cell holds an eligible member.
        for (int cz = cz0; cz < cz1; ++cz)
            for (int cx = cx0; cx < cx1; ++cx)
                m = std::min(m, cells_[std::size_t(cz * nx_ + cx)].minCount);
        block.minCount = m;
    }
}

// Finds the nearest member with a count below the limit. It may rebuild the layout and tighten
// bounds, so it must not run alongside other calls on the same grid.
SoldierId SoldierGrid::nearest(Vec3 from, std::int64_t limit) {
    // The exact army-wide minimum settles hopeless searches at once: with minCount_ 2, limit 2 has
    // no candidate and limit 3 has at least one.
    if (size_ == 0 || limit <= std::int64_t(minCount_))
        return kNoSoldier;
    maybeRelayout();
    // Below a count limit the pyramid skips taken regions wholesale; the rings of blocks are the
    // quicker walk when every member qualifies.
    return limit == std::numeric_limits<std::int64_t>::max() ? search<true>(from, limit)
                                                             : searchTree(from, limit);
}

// Searches down the pyramid from its single root. The cell under the point is scanned first,
// because a close hit there lets descend() discard most far nodes by distance.
SoldierId SoldierGrid::searchTree(Vec3 from, std::int64_t limit) {
    bool ignored = false;
    const int qcx = axisCell(from.x, ox_, nx_, ignored);
    const int qcz = axisCell(from.z, oz_, nz_, ignored);
    Best best;
    const std::uint32_t own = std::uint32_t(qcz * nx_ + qcx);
    if (cells_[own].size != 0 && cells_[own].minCount < limit)
        scanCell<true>(own, from, limit, best);
    // Level 1 is the blocks and upper_ starts at level 2, so the root's level is one more than the
    // number of upper levels.
    const int top = 1 + int(upper_.size());
    const Block& root = node(top, 0, 0);
    if (root.size != 0 && root.minCount < limit)
        descend(top, 0, 0, from, limit, own, best);
    return best.id;
}

void SoldierGrid::descend(int level, int x, int z, Vec3 from, std::int64_t limit, std::uint32_t scanned,
                          Best& best) {
    // The caller has checked the node's size, count bound and distance bound. Its children (cells
    // at level 1) are visited nearest first, each only while it may still hold a closer member.
    const int child = level - 1;
    // A child of a level 1 node is one cell (side 1), a child of a level 2 node is a block (side
    // kBlock), and so on up.
    int side = 1; // cells per child side
    for (int l = 0; l < child; ++l)
        side *= kBlock;
    const int cnx = child == 0 ? nx_ : levelSizeX(child), cnz = child == 0 ? nz_ : levelSizeZ(child);
    const int x0 = x * kBlock, x1 = std::min(x0 + kBlock, cnx);
    const int z0 = z * kBlock, z1 = std::min(z0 + kBlock, cnz);
    const double qx = from.x, qz = from.z;
    double dx2[kBlock], dz2[kBlock];
    for (int i = 0; i < x1 - x0; ++i) {
        // The last child of a row may reach past the grid, so its far edge is cut to nx_.
        const int c0 = (x0 + i) * side, c1 = std::min((x0 + i + 1) * side, nx_);
        dx2[i] = gap2(qx, std::max(edgesX_[std::size_t(c0)], hullMinX_),
                      std::min(edgesX_[std::size_t(c1)], hullMaxX_));
    }
    for (int j = 0; j < z1 - z0; ++j) {
        const int c0 = (z0 + j) * side, c1 = std::min((z0 + j + 1) * side, nz_);
        dz2[j] = gap2(qz, std::max(edgesZ_[std::size_t(c0)], hullMinZ_),
                      std::min(edgesZ_[std::size_t(c1)], hullMaxZ_));
    }
    struct Candidate {
        double bound2;
        int i, j;
    };
    Candidate order[kBlock * kBlock];
    int count = 0;
    // The node's new bound: the children's, those visited below taken after their visit.
    std::int32_t lowest = kNoCount;
    const Block* kids = child == 0   ? nullptr
                        : child == 1 ? blocks_.data()
                                     : upper_[std::size_t(child - 2)].nodes.data();
    for (int j = 0; j < z1 - z0; ++j) {
        const std::size_t rowStart = std::size_t(z0 + j) * std::size_t(cnx) + std::size_t(x0);
        for (int i = 0; i < x1 - x0; ++i) {
            std::uint32_t size = 0;
            std::int32_t minCount = kNoCount;
            if (child == 0) {
                const Cell& c = cells_[rowStart + std::size_t(i)];
                size = c.size;
                minCount = c.minCount;
                // This cell was scanned before the descent. It is not visited again, but its bound
                // still belongs in the node's minimum.
                if (rowStart + std::size_t(i) == scanned) {
                    lowest = std::min(lowest, minCount);
                    continue;
                }
            } else {
                size = kids[rowStart + std::size_t(i)].size;
                minCount = kids[rowStart + std::size_t(i)].minCount;
            }
            const double b2 = dx2[i] + dz2[j];
            // A skipped child still passes its bound on. Leaving it out could raise this node
            // above a member's count, and later searches would wrongly skip the node.
            if (size == 0 || minCount >= limit || b2 > best.bound2) {
                lowest = std::min(lowest, minCount);
                continue;
            }
            // Insertion sort by distance bound: farther entries shift up one place until the new
            // one fits. The list is at most kBlock * kBlock long.
            int k = count++;
            for (; k > 0 && order[k - 1].bound2 > b2; --k)
                order[k] = order[k - 1];
            order[k] = {b2, i, j};
        }
    }
    for (int k = 0; k < count; ++k) {
        const Candidate& c = order[k];
        const std::size_t at = std::size_t(z0 + c.j) * std::size_t(cnx) + std::size_t(x0 + c.i);
        // Bounds rise along the list while best.bound2 can only fall, so after one failure the
        // remaining children fail too. The loop still runs on to collect their minimums.
        if (c.bound2 <= best.bound2) { // else too far by now: a nearer child held a closer member
            if (child == 0)
                scanCell<true>(std::uint32_t(at), from, limit, best);
            else
                descend(child, x0 + c.i, z0 + c.j, from, limit, scanned, best);
        }
        // Read after the visit, so the tightened value of the child is the one that travels up.
        lowest = std::min(lowest, child == 0 ? cells_[at].minCount : kids[at].minCount);
    }
    node(level, x, z).minCount = lowest;
}

// A poor layout costs time but not correctness, so these are tuning thresholds. After a layout of
// 100 members, the grid is rebuilt above 216 members, at 20 or fewer, or after more than 864 cell
// changes; with 100 members, 30 outside are too many but 29 are not. The added constants keep tiny
// armies from triggering it constantly.
bool SoldierGrid::needsRelayout() const {
    const bool grew = size_ > 2 * layoutSize_ + 16;
    const bool shrank = 4 * size_ + 16 < layoutSize_;
    const bool strayed = 4 * outside_ > size_ + 16;
    const bool drifted = cellMoves_ > 8 * layoutSize_ + 64;
    return !laidOut_ || grew || shrank || strayed || drifted;
}

SoldierId SoldierGrid::nearestShared(Vec3 from) const {
    // An empty grid answers before the layout check, so it needs no preparation.
    if (size_ == 0)
        return kNoSoldier;
    if (needsRelayout()) { // our own bug: the caller skipped prepare()
        std::fputs("SoldierGrid::nearestShared: call prepare() after the last change\n", stderr);
        std::abort();
    }
    // The untightened search writes nothing, so concurrent calls do not race.
    return const_cast<SoldierGrid*>(this)->search<false>(from, std::numeric_limits<std::int64_t>::max());
}

// Visits blocks in growing square rings around the point's block and stops once nothing beyond the
// square can beat or tie the best. Tighten decides whether minimums are updated on the way; the
// shared search turns it off to stay free of writes.
template <bool Tighten> SoldierId SoldierGrid::search(Vec3 from, std::int64_t limit) {
    bool ignored = false;
    const int qcx = axisCell(from.x, ox_, nx_, ignored);
    const int qcz = axisCell(from.z, oz_, nz_, ignored);
    const int qbx = qcx / kBlock, qbz = qcz / kBlock;
    const double qx = from.x, qz = from.z;
    Best best;
    // The point's own cell (or the border cell nearest to it) first: a tight bound at once.
    const std::uint32_t own = std::uint32_t(qcz * nx_ + qcx);
    if (cells_[own].size != 0 && cells_[own].minCount < limit)
        scanCell<Tighten>(own, from, limit, best);
    // Block distance bounds along each axis, clipped to the hull.
    auto blockGapX = [&](int bx) {
        return gap2(qx, std::max(edgesX_[std::size_t(bx * kBlock)], hullMinX_),
                    std::min(edgesX_[std::size_t(std::min((bx + 1) * kBlock, nx_))], hullMaxX_));
    };
    auto blockGapZ = [&](int bz) {
        return gap2(qz, std::max(edgesZ_[std::size_t(bz * kBlock)], hullMinZ_),
                    std::min(edgesZ_[std::size_t(std::min((bz + 1) * kBlock, nz_))], hullMaxZ_));
    };
    auto visit = [&](int bx, int bz, double gapZ) {
        const Block& block = blocks_[std::size_t(bz * nbx_ + bx)];
        if (block.size == 0 || block.minCount >= limit)
            return;
        if (blockGapX(bx) + gapZ > best.bound2)
            return;
        visitBlock<Tighten>(bx, bz, from, limit, own, best);
    };
    // The distance in blocks to the farthest border, so the last ring covers the whole grid: with
    // 6 columns and the point in column 1, that side needs 4 rings.
    const int maxRing = std::max({qbx, nbx_ - 1 - qbx, qbz, nbz_ - 1 - qbz});
    for (int r = 0; r <= maxRing; ++r) {
        const int x0 = qbx - r, x1 = qbx + r, z0 = qbz - r, z1 = qbz + r;
        for (int bz = std::max(z0, 0); bz <= std::min(z1, nbz_ - 1); ++bz) {
            const double gapZ = blockGapZ(bz);
            if (gapZ > best.bound2)
                continue; // the whole row of blocks is too far
            // The top and bottom rows of the ring are walked in full and the rows between just at
            // their two ends, so no block is visited twice.
            if (bz == z0 || bz == z1) {
                for (int bx = std::max(x0, 0); bx <= std::min(x1, nbx_ - 1); ++bx)
                    visit(bx, bz, gapZ);
            } else {
                if (x0 >= 0)
                    visit(x0, bz, gapZ);
                if (x1 < nbx_)
                    visit(x1, bz, gapZ);
            }
        }
        // Without a hit there is no distance to stop at, so the next ring follows.
        if (best.id == kNoSoldier)
            continue;
        // Every unvisited member lies in the hull but outside the visited square of blocks: in
        // one of the four slabs beyond the square's sides that are not at the grid's border
        // (border blocks reach to infinity and belong to the square).
        double lb2 = kInf;
        bool rest = false;
        // The slab left of the square. With its edge at x = 40 and the point at x = 50, members
        // there are at least 10 away, or 100 squared; a best distance of 8 has a bound of about 64
        // and rules them out.
        if (x0 > 0) {
            rest = true;
            lb2 = std::min(lb2, gap2(qx, hullMinX_, edgesX_[std::size_t(x0 * kBlock)]) +
                                    gap2(qz, hullMinZ_, hullMaxZ_));
        }
        if (x1 < nbx_ - 1) {
            rest = true;
            lb2 = std::min(lb2, gap2(qx, edgesX_[std::size_t((x1 + 1) * kBlock)], hullMaxX_) +
                                    gap2(qz, hullMinZ_, hullMaxZ_));
        }
        if (z0 > 0) {
            rest = true;
            lb2 = std::min(lb2, gap2(qz, hullMinZ_, edgesZ_[std::size_t(z0 * kBlock)]) +
                                    gap2(qx, hullMinX_, hullMaxX_));
        }
        if (z1 < nbz_ - 1) {
            rest = true;
            lb2 = std::min(lb2, gap2(qz, edgesZ_[std::size_t((z1 + 1) * kBlock)], hullMaxZ_) +
                                    gap2(qx, hullMinX_, hullMaxX_));
        }
        // Stops when the square covers the grid or the closest slab lies beyond the bound. The
        // test is strict, so a slab that might hold an equally near member with a lower order key
        // is still searched.
        if (!rest || lb2 > best.bound2)
            break;
    }
    return best.id;
}

// Counts reserved capacity rather than elements in use, and leaves out the grid object itself.
std::size_t SoldierGrid::memoryBytes() const {
    std::size_t b = nodes_.capacity() * sizeof(Node) + cells_.capacity() * sizeof(Cell) +
                    blocks_.capacity() * sizeof(Block) +
                    (edgesX_.capacity() + edgesZ_.capacity()) * sizeof(double) +
                    hist_.capacity() * sizeof(std::uint32_t) + upper_.capacity() * sizeof(Level);
    for (const Level& l : upper_)
        b += l.nodes.capacity() * sizeof(Block);
    return b;
}

// Rebuilds sizes, flags and the histogram from the nodes and returns the first mismatch as text,
// or an empty string. It changes nothing, not even stale bounds.
std::string SoldierGrid::check() const {
    std::size_t members = 0, outside = 0;
    std::vector<std::uint32_t> hist;
    std::vector<std::uint32_t> cellSize(cells_.size(), 0), blockSize(blocks_.size(), 0);
    for (std::size_t id = 0; id < nodes_.size(); ++id) {
        const Node& n = nodes_[id];
        if (n.cell == kNone)
            continue;
        ++members;
        bool out = false;
        if (cellOf(n.position, out) != n.cell)
            return "member " + std::to_string(id) + " in the wrong cell";
        if (out != n.outside)
            return "member " + std::to_string(id) + " with a wrong outside flag";
        if (out)
            ++outside;
        if (n.position.x < hullMinX_ || n.position.x > hullMaxX_ || n.position.z < hullMinZ_ ||
            n.position.z > hullMaxZ_)
            return "member " + std::to_string(id) + " outside the hull";
        // Tested in one direction: a minimum below the members' counts is allowed, one above would
        // hide a member from searches.
        if (cells_[n.cell].minCount > n.count)
            return "cell minimum above a member's count";
        if (blocks_[blockOfCell(n.cell)].minCount > n.count)
            return "block minimum above a member's count";
        ++cellSize[n.cell];
        ++blockSize[blockOfCell(n.cell)];
        if (hist.size() <= std::size_t(n.count))
            hist.resize(std::size_t(n.count) + 1, 0);
        ++hist[std::size_t(n.count)];
    }
    if (members != size_)
        return "member count";
    if (outside != outside_)
        return "outside count";
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        if (cells_[c].size != cellSize[c])
            return "cell size";
        // Walking the list catches nodes that were lost from it, which the size comparison alone
        // would miss.
        std::uint32_t walked = 0;
        for (std::uint32_t i = cells_[c].head; i != kNone; i = nodes_[i].next) {
            if (nodes_[i].cell != c)
                return "cell list holds a foreign node";
            ++walked;
        }
        if (walked != cellSize[c])
            return "cell list length";
    }
    for (std::size_t b = 0; b < blocks_.size(); ++b)
        if (blocks_[b].size != blockSize[b])
            return "block size";
    // Every level above the blocks: sizes are the sums of the nodes below, bounds at most theirs.
    for (std::size_t l = 0; l < upper_.size(); ++l) {
        const Level& up = upper_[l];
        const int below = l == 0 ? nbx_ : upper_[l - 1].nx, belowZ = l == 0 ? nbz_ : upper_[l - 1].nz;
        if (up.nx != (below + kBlock - 1) / kBlock || up.nz != (belowZ + kBlock - 1) / kBlock)
            return "level dimensions";
        std::vector<std::uint32_t> size(up.nodes.size(), 0);
        std::vector<std::int32_t> lowest(up.nodes.size(), kNoCount);
        for (int z = 0; z < belowZ; ++z)
            for (int x = 0; x < below; ++x) {
                const Block& b = l == 0 ? blocks_[std::size_t(z * nbx_ + x)]
                                        : upper_[l - 1].nodes[std::size_t(z * below + x)];
                const std::size_t u = std::size_t((z / kBlock) * up.nx + x / kBlock);
                size[u] += b.size;
                lowest[u] = std::min(lowest[u], b.minCount);
            }
        for (std::size_t u = 0; u < up.nodes.size(); ++u) {
            if (up.nodes[u].size != size[u])
                return "level " + std::to_string(l + 2) + " size";
            // Empty nodes are exempt because searches pass over them by size.
            if (size[u] != 0 && up.nodes[u].minCount > lowest[u])
                return "level " + std::to_string(l + 2) + " bound above the nodes below";
        }
    }
    // searchTree() begins at a single root, so a top level with more than one node would leave
    // part of the grid unsearched.
    if (upper_.empty() ? (nbx_ != 1 || nbz_ != 1) : (upper_.back().nx != 1 || upper_.back().nz != 1))
        return "the pyramid does not end in one node";
    std::int32_t minCount = kNoCount;
    for (std::size_t c = 0; c < hist.size(); ++c)
        if (hist[c] != 0) {
            minCount = std::int32_t(c);
            break;
        }
    if (minCount != minCount_)
        return "smallest count";
    // hist_ keeps its length after high counts disappear, so entries past the rebuilt histogram
    // must be zero.
    for (std::size_t c = 0; c < hist_.size(); ++c)
        if (hist_[c] != (c < hist.size() ? hist[c] : 0))
            return "count histogram";
    return {};
}

} // namespace game::targeting
