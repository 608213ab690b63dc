/*
 * Builds a grid of walkable cells with heights over the x, z plane and answers whether rectangles
 * and straight lines are free of obstacles. fromNavMesh rasterises triangles and flat cuts
 * rectangles out of open ground; both end in finish, which derives the walkable count and a summed
 * table of blocked cells. clearRect reads that table in four lookups, and lineClear uses it to
 * skip sampling. The table is not updated by later changes to walk_, so finish must run after the
 * last one.
 */
#include "simulation/mass/MassField.hpp"

#include <sf/nav/nav_mesh.hpp>

#include <algorithm>
#include <cmath>

namespace game::mass {

namespace {
constexpr std::size_t kAutoCellBudget = 400000;
}

std::optional<MassField> MassField::fromNavMesh(const sf::nav::NavMesh& mesh, float cellSize,
                                                std::string& error) {
    const std::vector<sf::Vec3> tris = mesh.debugTriangles();
    if (tris.empty()) {
        error = "the navigation mesh has no polygon";
        return std::nullopt;
    }
    const sf::Vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    const double w = double(hi.x - lo.x), d = double(hi.z - lo.z);
    // Written as a negation so that NaN also selects the automatic size. For 1000 x 500 m, 0.5 m
    // cells give 2,000,000 and 1 m cells 500,000, both over budget, so 2 m is chosen with 125,000.
    if (!(cellSize > 0)) {
        cellSize = 0.5f;
        while (std::ceil(w / cellSize) * std::ceil(d / cellSize) > double(kAutoCellBudget))
            cellSize *= 2;
    }
    // Counted in double and checked before the casts to int below, which could overflow on a huge
    // field. The 1e-6 matches the one used for nx_ and nz_, so the checked count is the allocated
    // one.
    const double cells = std::ceil(w / cellSize + 1e-6) * std::ceil(d / cellSize + 1e-6);
    if (!(cells <= double(kMaxCells))) {
        error = "a field of " + std::to_string(w) + " x " + std::to_string(d) + " m in cells of " +
                std::to_string(cellSize) + " m exceeds " + std::to_string(kMaxCells) + " cells";
        return std::nullopt;
    }
    MassField f;
    f.ox_ = lo.x;
    f.oz_ = lo.z;
    f.cs_ = cellSize;
    f.inv_ = 1.0f / cellSize;
    f.nx_ = std::max(1, int(std::ceil(w / cellSize + 1e-6)));
    f.nz_ = std::max(1, int(std::ceil(d / cellSize + 1e-6)));
    const std::size_t n = std::size_t(f.nx_) * std::size_t(f.nz_);
    f.walk_.assign(n, 0);
    // Minus infinity lets the first covering triangle win the max below, even at negative heights;
    // finish resets cells left uncovered to 0.
    f.height_.assign(n, -std::numeric_limits<float>::infinity());
    // Each triangle marks the cells whose centres it covers (in x, z) with its height there; where
    // floors overlap the highest wins (a walkable top over the ground).
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const sf::Vec3 a = tris[t], b = tris[t + 1], c = tris[t + 2];
        const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
        const float minZ = std::min({a.z, b.z, c.z}), maxZ = std::max({a.z, b.z, c.z});
        // Twice the signed area seen from above. Vertical or degenerate triangles come out near
        // zero and are skipped, as the weights divide by it. The sign cancels in that division, so
        // either winding works.
        const double area = double(b.x - a.x) * double(c.z - a.z) - double(c.x - a.x) * double(b.z - a.z);
        if (std::fabs(area) < 1e-12)
            continue;
        // The -0.5 converts a position to cell-centre units. Rounding outwards may include an
        // extra cell, which the weights then reject: from origin 0 with 0.5 m cells, minX 1.0
        // gives 1.5 and starts at cell 1, centred at 0.75.
        const int cx0 = std::max(0, int(std::floor((minX - f.ox_) * f.inv_ - 0.5f)));
        const int cx1 = std::min(f.nx_ - 1, int(std::ceil((maxX - f.ox_) * f.inv_ - 0.5f)));
        const int cz0 = std::max(0, int(std::floor((minZ - f.oz_) * f.inv_ - 0.5f)));
        const int cz1 = std::min(f.nz_ - 1, int(std::ceil((maxZ - f.oz_) * f.inv_ - 0.5f)));
        for (int cz = cz0; cz <= cz1; ++cz) {
            const double pz = double(f.oz_) + (cz + 0.5) * double(cellSize);
            for (int cx = cx0; cx <= cx1; ++cx) {
                const double px = double(f.ox_) + (cx + 0.5) * double(cellSize);
                // Barycentric weights; a centre on an edge belongs to both triangles.
                const double wa =
                    (double(b.x - px) * double(c.z - pz) - double(c.x - px) * double(b.z - pz)) / area;
                const double wb =
                    (double(c.x - px) * double(a.z - pz) - double(a.x - px) * double(c.z - pz)) / area;
                const double wc = 1.0 - wa - wb;
                // The slight tolerance stops rounding from rejecting a centre on a shared edge in
                // both triangles, which would leave a hole.
                constexpr double eps = -1e-9;
                if (wa < eps || wb < eps || wc < eps)
                    continue;
                const std::size_t i = std::size_t(cz) * std::size_t(f.nx_) + std::size_t(cx);
                const float y = float(wa * a.y + wb * b.y + wc * c.y);
                f.walk_[i] = 1;
                f.height_[i] = std::max(f.height_[i], y);
            }
        }
    }
    f.finish();
    if (f.walkable_ == 0) {
        error = "the navigation mesh covers no cell centre of " + std::to_string(cellSize) + " m";
        return std::nullopt;
    }
    return f;
}

// Vec2.y holds world z, and each blocked rectangle is (min x, min z, max x, max z). Only cell
// centres are tested, edges included, so a rectangle lying between centres blocks nothing.
// cellSize must be positive, as no automatic size is chosen here.
MassField MassField::flat(sf::Vec2 min, sf::Vec2 max, float cellSize, const std::vector<sf::Vec4>& blocked) {
    MassField f;
    f.ox_ = min.x;
    f.oz_ = min.y;
    f.cs_ = cellSize;
    f.inv_ = 1.0f / cellSize;
    // Subtracting 1e-4 absorbs rounding: a quotient of 100.00001 gives 100 cells, not 101.
    f.nx_ = std::max(1, int(std::ceil((max.x - min.x) / cellSize - 1e-4f)));
    f.nz_ = std::max(1, int(std::ceil((max.y - min.y) / cellSize - 1e-4f)));
    const std::size_t n = std::size_t(f.nx_) * std::size_t(f.nz_);
    f.walk_.assign(n, 1);
    f.height_.assign(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const sf::Vec2 c = f.cellCentre(std::int32_t(i));
        for (const sf::Vec4& r : blocked)
            if (c.x >= r.x && c.x <= r.z && c.y >= r.y && c.y <= r.w)
                f.walk_[i] = 0;
    }
    f.finish();
    return f;
}

void MassField::finish() {
    walkable_ = 0;
    for (std::size_t i = 0; i < walk_.size(); ++i) {
        if (walk_[i])
            ++walkable_;
        else
            height_[i] = 0;
    }
    // One extra row and column of zeros lets clearRect read the entry before cell 0 without a
    // special case.
    const std::size_t sx = std::size_t(nx_) + 1;
    blockedSum_.assign(sx * (std::size_t(nz_) + 1), 0);
    for (int z = 0; z < nz_; ++z) {
        std::uint32_t row = 0;
        for (int x = 0; x < nx_; ++x) {
            // row counts blocked cells so far in this line; adding the entry one line back gives
            // the total from the grid's corner through (x, z), stored at (x + 1, z + 1).
            row += walk_[std::size_t(z) * std::size_t(nx_) + std::size_t(x)] ? 0u : 1u;
            blockedSum_[(std::size_t(z) + 1) * sx + std::size_t(x) + 1] =
                blockedSum_[std::size_t(z) * sx + std::size_t(x) + 1] + row;
        }
    }
}

// Bounds are inclusive. Rectangles reaching outside the grid are not clear, and that test precedes
// the one that calls an inverted rectangle clear.
bool MassField::clearRect(int cx0, int cz0, int cx1, int cz1) const {
    if (cx0 < 0 || cz0 < 0 || cx1 >= nx_ || cz1 >= nz_)
        return false;
    if (cx1 < cx0 || cz1 < cz0)
        return true;
    const std::size_t sx = std::size_t(nx_) + 1;
    auto at = [&](int x, int z) { return blockedSum_[std::size_t(z) * sx + std::size_t(x)]; };
    // The corner subtracted twice is added back. With only cell (0, 0) blocked, querying cell (1,
    // 1) gives 1 - 1 - 1 + 1 = 0; the unsigned wrap midway cancels out.
    const std::uint32_t blocked = at(cx1 + 1, cz1 + 1) - at(cx0, cz1 + 1) - at(cx1 + 1, cz0) + at(cx0, cz0);
    return blocked == 0;
}

bool MassField::lineClear(sf::Vec2 a, sf::Vec2 b) const {
    const std::int32_t ca = cellAt(a.x, a.y), cb = cellAt(b.x, b.y);
    if (ca < 0 || cb < 0)
        return false;
    const int ax = ca % nx_, az = ca / nx_, bx = cb % nx_, bz = cb / nx_;
    // A blocked box settles nothing, since the line may pass beside the obstacle, so sampling
    // follows.
    if (clearRect(std::min(ax, bx), std::min(az, bz), std::max(ax, bx), std::max(az, bz)))
        return true;
    const sf::Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Four samples per cell length: 10 m over 0.5 m cells gives 80 steps, checked as points 0-31,
    // 32-63 and 64-80. At least one step avoids dividing by zero when a equals b.
    const int samples = std::max(1, int(std::ceil(len * inv_ * 4.0f)));
    auto point = [&](int s) {
        const float t = float(s) / float(samples);
        return sf::Vec2{a.x + d.x * t, a.y + d.y * t};
    };
    // The samples in runs of 32: a run whose bounding box of cells holds no obstacle is clear as a
    // whole (every sample of the run lies in that box), so only runs near obstacles are sampled.
    constexpr int kRun = 32;
    for (int s0 = 0; s0 <= samples; s0 += kRun) {
        const int s1 = std::min(samples, s0 + kRun - 1);
        const std::int32_t c0 = cellAt(point(s0).x, point(s0).y), c1 = cellAt(point(s1).x, point(s1).y);
        if (c0 >= 0 && c1 >= 0) {
            const int x0 = c0 % nx_, z0 = c0 / nx_, x1 = c1 % nx_, z1 = c1 / nx_;
            if (clearRect(std::min(x0, x1), std::min(z0, z1), std::max(x0, x1), std::max(z0, z1)))
                continue;
        }
        for (int s = s0; s <= s1; ++s) {
            const sf::Vec2 p = point(s);
            if (!walkable(p.x, p.y))
                return false;
        }
    }
    return true;
}

// Tests the same evenly spaced points as lineClear but without blockedSum_, so a clear line costs
// one lookup per sample.
bool MassField::lineClearPlain(sf::Vec2 a, sf::Vec2 b) const {
    if (!walkable(a.x, a.y) || !walkable(b.x, b.y))
        return false;
    const sf::Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const int samples = std::max(1, int(std::ceil(len * inv_ * 4.0f)));
    for (int s = 0; s <= samples; ++s) {
        const float t = float(s) / float(samples);
        if (!walkable(a.x + d.x * t, a.y + d.y * t))
            return false;
    }
    return true;
}

// Uses capacity, so reserved but unused space counts too; the object itself does not.
std::size_t MassField::memoryBytes() const {
    return walk_.capacity() + height_.capacity() * sizeof(float) +
           blockedSum_.capacity() * sizeof(std::uint32_t);
}

} // namespace game::mass
