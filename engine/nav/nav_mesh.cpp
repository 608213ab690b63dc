/*
 * Turns collected world triangles into a single-tile Detour mesh and answers position and path
 * queries on it. The add methods append geometry and, for boxes, solid footprints; bake()
 * validates all of it, then runs the Recast stages from voxel grid to polygon mesh, each consuming
 * the previous one's result. It finally packs the polygons for Detour and labels the connected
 * islands. The queries share the mesh, its query object and the filter, and start by snapping a
 * position to a polygon; findPath() also uses the island labels to choose a reachable end before
 * it searches.
 */
#include <sf/nav/nav_mesh.hpp>

#include <sf/log.hpp>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace sf::nav {

// NavPoint values and component() carry Detour refs as plain 32-bit integers, so a wider ref would
// lose bits on the way through them.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t),
              "navigation polygon refs must stay 32-bit: do not define DT_POLYREF64");

namespace {

constexpr unsigned short kWalkFlag = 1; // Detour polygon flag of every walkable polygon
constexpr int kQueryNodes = 2048;       // search node pool of a mesh's own queries
// Sizes the fixed arrays of walk() and findPath(): polygons crossed and, for a path, also its
// corners. A route through more polygons than this is cut, and findPath() notices because the last
// polygon is then not the end polygon.
constexpr int kMaxPathPolys = 256;

// Keeps the last error Recast reports so that a failed stage can say why.
class BakeContext final : public rcContext {
  public:
    // Passing true turns logging on; with it off, rcContext drops messages before they reach
    // doLog().
    BakeContext() : rcContext(true) {}
    std::string lastError;

  protected:
    // The text is copied because Recast formats it in a buffer that is gone after the call. Each
    // error replaces the one before, and warnings or progress messages leave it alone.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            lastError.assign(msg, static_cast<std::size_t>(std::max(len, 0)));
    }
};

// Sole owner of one Recast object, released by the matching Recast free function. The many early
// returns in bake() rely on it to free whatever the finished stages allocated. Copying is deleted,
// since two owners would free the same object twice.
template <class T, void (*Free)(T*)> struct RcPtr {
    T* p = nullptr;
    RcPtr() = default;
    explicit RcPtr(T* q) : p(q) {}
    ~RcPtr() {
        if (p)
            Free(p);
    }
    RcPtr(const RcPtr&) = delete;
    RcPtr& operator=(const RcPtr&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
    // Frees ahead of scope end, so bake() can drop a large grid once the next stage is built.
    // Clearing the pointer keeps the destructor from freeing it again.
    void reset() {
        if (p)
            Free(p);
        p = nullptr;
    }
};
using HeightfieldPtr = RcPtr<rcHeightfield, rcFreeHeightField>;
using CompactPtr = RcPtr<rcCompactHeightfield, rcFreeCompactHeightfield>;
using ContoursPtr = RcPtr<rcContourSet, rcFreeContourSet>;
using PolyMeshPtr = RcPtr<rcPolyMesh, rcFreePolyMesh>;
using DetailPtr = RcPtr<rcPolyMeshDetail, rcFreePolyMeshDetail>;

NavBakeResult fail(NavBakeStatus status, std::string reason) {
    NavBakeResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns the reason for the first setting that is out of range, or an empty string when all pass.
// The tests are written as !(x > 0) rather than x <= 0 because every comparison with NaN is false,
// so a NaN setting is rejected as well.
std::string checkConfig(const NavBakeConfig& c) {
    if (!(c.cellSize > 0))
        return "cellSize must be > 0 m";
    if (!(c.cellHeight > 0))
        return "cellHeight must be > 0 m";
    if (!(c.agentRadius >= 0))
        return "agentRadius must be >= 0 m";
    if (!(c.agentHeight > 0))
        return "agentHeight must be > 0 m";
    if (!(c.agentMaxClimb >= 0))
        return "agentMaxClimb must be >= 0 m";
    if (!(c.maxSlope >= 0 && c.maxSlope < 90))
        return "maxSlope must be in [0, 90) degrees";
    if (!(c.minRegionArea >= 0))
        return "minRegionArea must be >= 0 m²";
    if (!(c.mergeRegionArea >= 0))
        return "mergeRegionArea must be >= 0 m²";
    if (!(c.maxEdgeLength >= 0))
        return "maxEdgeLength must be >= 0 m";
    if (!(c.maxEdgeError >= 0))
        return "maxEdgeError must be >= 0 cells";
    // Detour polygons have a fixed array of DT_VERTS_PER_POLYGON vertex slots, which is 6, and a
    // polygon needs at least 3.
    if (c.maxVertsPerPolygon < 3 || c.maxVertsPerPolygon > DT_VERTS_PER_POLYGON)
        return "maxVertsPerPolygon must be in 3..6";
    if (!(c.detailSampleDistance >= 0))
        return "detailSampleDistance must be >= 0 m";
    if (!(c.detailMaxError >= 0))
        return "detailMaxError must be >= 0 m";
    if (c.maxGridCells < 1)
        return "maxGridCells must be >= 1";
    return {};
}

} // namespace

const char* toString(NavBakeStatus status) {
    switch (status) {
    case NavBakeStatus::Ok:
        return "ok";
    case NavBakeStatus::EmptyInput:
        return "empty input";
    case NavBakeStatus::BadInput:
        return "bad input";
    case NavBakeStatus::BadConfig:
        return "bad config";
    case NavBakeStatus::TooLarge:
        return "too large";
    case NavBakeStatus::NoWalkableSurface:
        return "no walkable surface";
    case NavBakeStatus::BuildFailed:
        return "build failed";
    }
    // Reached only for a value that is not one of the enumerators. The switch has no default, so a
    // compiler can warn when a new status is not handled.
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Input helpers

void NavBakeInput::addTriangle(Vec3 a, Vec3 b, Vec3 c, NavArea area) {
    // Triangles may have been put into the arrays without areas. They are filled in as Ground
    // first, so that the area pushed below lands at the index of this triangle and bake() finds
    // one area per triangle.
    if (areas.size() < triangleCount())
        areas.resize(triangleCount(), NavArea::Ground);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(area);
}

// Splits the rectangle along the diagonal from its minimum to its maximum corner. The y of each
// Vec2 is the world z. The winding does not matter to bake(), which tests the absolute value of
// the normal's y.
void NavBakeInput::addGroundRect(Vec2 minXZ, Vec2 maxXZ, float y, NavArea area) {
    const Vec3 a{minXZ.x, y, minXZ.y}, b{maxXZ.x, y, minXZ.y}, c{maxXZ.x, y, maxXZ.y}, d{minXZ.x, y, maxXZ.y};
    addTriangle(a, b, c, area);
    addTriangle(a, c, d, area);
}

// Turns the box about its own centre first and then moves it; h holds half sizes, so a box with
// h.x = 2 is 4 wide.
void NavBakeInput::addBox(Vec3 center, Vec3 h, float yawDegrees, NavArea area) {
    Mat4 m = glm::translate(Mat4(1.0f), center) * glm::mat4_cast(angleAxis(yawDegrees, kUp));
    addBox(m, h, area);
}

// Adds the 12 triangles of the box and a solid that covers its inside. The triangles alone are a
// hollow shell, so the floor enclosed by a large box could otherwise still count as walkable;
// bake() clears it using the solid.
void NavBakeInput::addBox(const Mat4& toWorld, Vec3 h, NavArea area) {
    std::vector<Vec3> v;
    v.reserve(8);
    for (int i = 0; i < 8; ++i)
        v.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z.
    static constexpr std::uint32_t faces[6][4] = {
        {0, 2, 6, 4}, {1, 5, 7, 3}, // -x, +x
        {0, 4, 5, 1}, {2, 3, 7, 6}, // -y, +y
        {0, 1, 3, 2}, {4, 6, 7, 5}, // -z, +z
    };
    std::vector<std::uint32_t> idx;
    idx.reserve(36);
    for (const auto& f : faces)
        idx.insert(idx.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    addMesh(v, idx, toWorld, area);

    // The solid: convex hull of the corners' footprint (gift wrapping over 8 points).
    const std::size_t base = vertices.size() - 8;
    NavSolid solid;
    solid.minY = INFINITY;
    solid.maxY = -INFINITY;
    std::vector<Vec2> pts;
    for (std::size_t i = base; i < vertices.size(); ++i) {
        pts.emplace_back(vertices[i].x, vertices[i].z);
        solid.minY = std::min(solid.minY, vertices[i].y);
        solid.maxY = std::max(solid.maxY, vertices[i].y);
    }
    // Starts at the corner with the smallest x, and the smallest z among equals, which is certain
    // to lie on the hull.
    std::size_t start = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (pts[i].x < pts[start].x || (pts[i].x == pts[start].x && pts[i].y < pts[start].y))
            start = i;
    std::size_t cur = start;
    do {
        solid.footprint.push_back(pts[cur]);
        // Any candidate may start as next, even a duplicate of the current corner: its edge is
        // then zero, the cross product is 0, and the first distinct point wins by being farther
        // away.
        std::size_t next = (cur + 1) % pts.size();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2 a = pts[next] - pts[cur], b = pts[i] - pts[cur];
            const float cross = a.x * b.y - a.y * b.x;
            // A negative cross product means point i lies to the right of the current edge, so the
            // edge swings out to it. Among points on one line the farthest wins, which skips
            // corners in the middle of an edge.
            if (cross < 0 || (cross == 0 && glm::dot(b, b) > glm::dot(a, a)))
                next = i;
        }
        cur = next;
    } while (pts[cur] != pts[start] && solid.footprint.size() <= pts.size());
    // A box without width or depth gives a line or a point, which encloses nothing and would be
    // refused by bake(). Its triangles stay in the input.
    if (solid.footprint.size() >= 3)
        solids.push_back(std::move(solid));
}

void NavBakeInput::addMesh(const std::vector<Vec3>& verts, const std::vector<std::uint32_t>& idx,
                           const Mat4& toWorld, NavArea area) {
    if (areas.size() < triangleCount())
        areas.resize(triangleCount(), NavArea::Ground);
    // The indices passed in count from 0 within verts, so they are shifted by the number of
    // vertices already present. With 100 vertices stored, index 2 becomes 102.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vec3& p : verts)
        vertices.push_back(Vec3(toWorld * Vec4(p, 1.0f)));
    for (std::uint32_t i : idx)
        indices.push_back(base + i);
    // Only the newly added triangles get the given area, as resize() leaves existing entries
    // unchanged.
    areas.resize(triangleCount(), area);
}

// Hashes raw bytes in storage order, so the same geometry added in another order gives another
// value. The bake settings are not part of it.
std::uint64_t NavBakeInput::contentHash() const {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    // The counts go in first so that the same bytes divided differently between the arrays do not
    // feed the hash the same sequence. Each solid puts its point count first for the same reason.
    const std::uint64_t counts[3] = {vertices.size(), indices.size(), areas.size()};
    mix(counts, sizeof counts);
    if (!vertices.empty())
        mix(vertices.data(), vertices.size() * sizeof(Vec3));
    if (!indices.empty())
        mix(indices.data(), indices.size() * sizeof(std::uint32_t));
    if (!areas.empty())
        mix(areas.data(), areas.size() * sizeof(NavArea));
    for (const NavSolid& solid : solids) {
        const std::uint64_t n = solid.footprint.size();
        mix(&n, sizeof n);
        mix(solid.footprint.data(), solid.footprint.size() * sizeof(Vec2));
        mix(&solid.minY, sizeof solid.minY);
        mix(&solid.maxY, sizeof solid.maxY);
    }
    return h;
}

// Sums the straight distances between successive corners in 3D; a path with no corner or one
// corner has length 0.
float NavPath::length() const {
    float d = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
        d += glm::distance(corners[i - 1], corners[i]);
    return d;
}

// ---------------------------------------------------------------------------------------------
// Bake

NavBakeResult NavMesh::bake(const NavBakeInput& in, const NavBakeConfig& cfg) {
    if (in.empty())
        return fail(NavBakeStatus::EmptyInput, "the bake input has no triangle: add the ground");
    if (std::string why = checkConfig(cfg); !why.empty())
        return fail(NavBakeStatus::BadConfig, why);
    if (in.indices.size() % 3 != 0)
        return fail(NavBakeStatus::BadInput,
                    "index count " + std::to_string(in.indices.size()) + " is not a multiple of 3");
    const std::size_t ntris = in.triangleCount();
    if (!in.areas.empty() && in.areas.size() != ntris)
        return fail(NavBakeStatus::BadInput, "areas has " + std::to_string(in.areas.size()) +
                                                 " entries for " + std::to_string(ntris) +
                                                 " triangles (give one per triangle or none)");
    if (in.vertices.size() > static_cast<std::size_t>(INT_MAX) ||
        ntris > static_cast<std::size_t>(INT_MAX) / 3)
        return fail(NavBakeStatus::TooLarge, "more than 2^31 vertices or indices");
    for (std::size_t i = 0; i < in.vertices.size(); ++i)
        if (!finite(in.vertices[i]))
            return fail(NavBakeStatus::BadInput, "vertex " + std::to_string(i) + " is not finite");
    for (std::size_t i = 0; i < in.solids.size(); ++i) {
        const NavSolid& solid = in.solids[i];
        bool ok = solid.footprint.size() >= 3 && std::isfinite(solid.minY) && std::isfinite(solid.maxY) &&
                  solid.minY <= solid.maxY;
        for (const Vec2& p : solid.footprint)
            ok = ok && std::isfinite(p.x) && std::isfinite(p.y);
        if (!ok)
            return fail(NavBakeStatus::BadInput, "solid " + std::to_string(i) +
                                                     " needs >= 3 finite footprint points and minY <= maxY");
    }

    // Bounds of the vertices actually used, walkability per triangle.
    Vec3 bmin(INFINITY), bmax(-INFINITY);
    std::vector<int> tris(in.indices.size());
    std::vector<unsigned char> areas(ntris);
    const float cosSlope = std::cos(cfg.maxSlope * kDegToRad);
    for (std::size_t t = 0; t < ntris; ++t) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t vi = in.indices[t * 3 + k];
            if (vi >= in.vertices.size())
                return fail(NavBakeStatus::BadInput, "triangle " + std::to_string(t) + " uses vertex " +
                                                         std::to_string(vi) + " of " +
                                                         std::to_string(in.vertices.size()));
            tris[t * 3 + k] = static_cast<int>(vi);
            p[k] = in.vertices[vi];
            bmin = glm::min(bmin, p[k]);
            bmax = glm::max(bmax, p[k]);
        }
        const NavArea area = in.areas.empty() ? NavArea::Ground : in.areas[t];
        const auto id = static_cast<unsigned char>(area);
        // Recast stores an area in 6 bits, so 63 is the highest id that survives. Id 0 is its null
        // area and marks the triangle as not walkable.
        if (id > RC_WALKABLE_AREA)
            return fail(NavBakeStatus::BadInput,
                        "triangle " + std::to_string(t) + " has area " + std::to_string(id) + " (limit 63)");
        const Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        const float len = glm::length(n);
        // n.y / len is the cosine of the angle between the triangle and the horizontal, multiplied
        // out to avoid dividing by zero. With maxSlope 45 the limit is about 0.707, so a 30 degree
        // slope (0.866) passes and a 60 degree one (0.5) does not. A triangle without area has len
        // 0 and is refused.
        const bool flatEnough = len > 0 && std::fabs(n.y) >= cosSlope * len;
        // A refused triangle is still rasterised below with the null area, so walls and steep
        // faces take up room in the grid as obstacles.
        areas[t] = (id != RC_NULL_AREA && flatEnough) ? id : RC_NULL_AREA;
    }

    rcConfig rc{};
    rc.cs = cfg.cellSize;
    rc.ch = cfg.cellHeight;
    rc.walkableSlopeAngle = cfg.maxSlope;
    // Metres become whole cells, rounded against the agent: height and radius up, climb down. With
    // cells of 0.3 m by 0.2 m high, a height of 1.7 m becomes 9 cells, a radius of 0.4 m becomes 2
    // and a climb of 0.5 m becomes 2.
    rc.walkableHeight = static_cast<int>(std::ceil(cfg.agentHeight / rc.ch));
    rc.walkableClimb = static_cast<int>(std::floor(cfg.agentMaxClimb / rc.ch));
    rc.walkableRadius = static_cast<int>(std::ceil(cfg.agentRadius / rc.cs));
    rc.maxEdgeLen = static_cast<int>(cfg.maxEdgeLength / rc.cs);
    rc.maxSimplificationError = cfg.maxEdgeError;
    // Areas in square metres are divided by the area of one cell: 2 m² with 0.3 m cells gives 22
    // cells.
    rc.minRegionArea = static_cast<int>(cfg.minRegionArea / (rc.cs * rc.cs));
    rc.mergeRegionArea = static_cast<int>(cfg.mergeRegionArea / (rc.cs * rc.cs));
    rc.maxVertsPerPoly = cfg.maxVertsPerPolygon;
    // A sample distance of 0 tells Recast to add no height samples, which is chosen when the
    // samples would be closer together than about one cell.
    rc.detailSampleDist = cfg.detailSampleDistance < 0.9f * rc.cs ? 0 : cfg.detailSampleDistance;
    rc.detailSampleMaxError = cfg.detailMaxError;
    // A little headroom above the highest surface so agents standing on it fit in the grid.
    bmax.y += cfg.agentHeight;
    rcVcopy(rc.bmin, &bmin.x);
    rcVcopy(rc.bmax, &bmax.x);
    // Computed in double and checked here because rcCalcGridSize() converts to int, which a huge
    // span would overflow.
    const double gw = std::ceil((static_cast<double>(bmax.x) - bmin.x) / rc.cs);
    const double gh = std::ceil((static_cast<double>(bmax.z) - bmin.z) / rc.cs);
    if (gw > cfg.maxGridCells || gh > cfg.maxGridCells)
        return fail(NavBakeStatus::TooLarge,
                    fmt::format("the input spans {:.0f} x {:.0f} cells of {} m (limit {} per side): "
                                "raise cellSize or maxGridCells",
                                gw, gh, rc.cs, cfg.maxGridCells));
    const double spanLevels = (static_cast<double>(bmax.y) - bmin.y) / rc.ch;
    // Span heights are stored in a limited number of bits and Recast clamps what lies above, which
    // would flatten the top of the input. The height tested includes the headroom added above.
    if (spanLevels >= static_cast<double>(RC_SPAN_MAX_HEIGHT))
        return fail(
            NavBakeStatus::TooLarge,
            fmt::format("the input is {:.1f} m high, {:.0f} cells of {} m (limit {}): raise cellHeight",
                        bmax.y - bmin.y, spanLevels, rc.ch, RC_SPAN_MAX_HEIGHT));
    rcCalcGridSize(rc.bmin, rc.bmax, rc.cs, &rc.width, &rc.height);
    // rcCalcGridSize() rounds to the nearest cell, so an input only 0.1 m wide with 0.3 m cells
    // would get a grid of width 0.
    rc.width = std::max(rc.width, 1);
    rc.height = std::max(rc.height, 1);

    BakeContext ctx;
    // Adds Recast's last error, if there was one. It captures ctx by reference, so it reports what
    // has been logged by the time it is called.
    auto stageFailed = [&ctx](const char* stage) {
        return fail(NavBakeStatus::BuildFailed,
                    std::string(stage) + " failed" + (ctx.lastError.empty() ? "" : ": " + ctx.lastError));
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, rc.width, rc.height, rc.bmin, rc.bmax, rc.cs, rc.ch))
        return stageFailed("creating the voxel grid");
    if (!rcRasterizeTriangles(&ctx, &in.vertices[0].x, static_cast<int>(in.vertices.size()), tris.data(),
                              areas.data(), static_cast<int>(ntris), *solid, rc.walkableClimb))
        return stageFailed("rasterising the triangles");
    tris = {};
    // The order matters. The first filter makes low obstacles within climb height of a walkable
    // span walkable, such as kerbs; the next removes spans beside drops larger than the climb, and
    // the last removes those without headroom for the agent.
    rcFilterLowHangingWalkableObstacles(&ctx, rc.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, rc.walkableHeight, rc.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, rc.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, rc.walkableHeight, rc.walkableClimb, *solid, *chf))
        return stageFailed("compacting the voxel grid");
    solid.reset();
    std::vector<float> footprint;
    for (const NavSolid& s : in.solids) {
        footprint.clear();
        for (const Vec2& p : s.footprint)
            footprint.insert(footprint.end(), {p.x, 0.0f, p.y});
        // Clears spans whose floor lies inside the footprint and the height range. The range is
        // lowered by the climb so that the top stays walkable: for a solid from 0 to 2 m and a
        // climb of 0.4 m it runs from -0.4 to 1.6 m, which takes the ground at 0 and leaves the
        // roof at 2.
        rcMarkConvexPolyArea(&ctx, footprint.data(), static_cast<int>(s.footprint.size()),
                             s.minY - cfg.agentMaxClimb, s.maxY - cfg.agentMaxClimb, RC_NULL_AREA, *chf);
    }
    // Erode after removing the solids' insides so agents keep their radius from them too.
    if (!rcErodeWalkableArea(&ctx, rc.walkableRadius, *chf))
        return stageFailed("eroding by the agent radius");

    // Stays false for a style that matches no case, which then ends as a failed build.
    bool regionsOk = false;
    switch (cfg.regionStyle) {
    case NavRegionStyle::Monotone:
        regionsOk = rcBuildRegionsMonotone(&ctx, *chf, 0, rc.minRegionArea, rc.mergeRegionArea);
        break;
    case NavRegionStyle::Watershed:
        // Watershed partitioning grows regions from the distance field, so that has to be built
        // first. The other two styles do not use it.
        regionsOk = rcBuildDistanceField(&ctx, *chf) &&
                    rcBuildRegions(&ctx, *chf, 0, rc.minRegionArea, rc.mergeRegionArea);
        break;
    case NavRegionStyle::Layers:
        // Layer regions take no merge size, so mergeRegionArea has no effect with this style.
        regionsOk = rcBuildLayerRegions(&ctx, *chf, 0, rc.minRegionArea);
        break;
    }
    if (!regionsOk)
        return stageFailed("building regions");

    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, rc.maxSimplificationError, rc.maxEdgeLen, *cset))
        return stageFailed("tracing contours");
    if (cset->nconts == 0)
        return fail(
            NavBakeStatus::NoWalkableSurface,
            "no walkable surface: every triangle is blocked, steeper than maxSlope, lower than "
            "agentHeight under an obstacle, or smaller than minRegionArea after the agentRadius erosion");
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, rc.maxVertsPerPoly, *pmesh))
        return stageFailed("building polygons");
    if (pmesh->npolys == 0)
        return fail(NavBakeStatus::NoWalkableSurface, "the walkable surface produced no polygon");
    // Polygons refer to vertices by 16-bit index, and 0xffff is reserved to mark an unused slot.
    if (pmesh->nverts >= 0xffff)
        return fail(NavBakeStatus::TooLarge,
                    fmt::format("{} polygon vertices (limit 65534): raise cellSize", pmesh->nverts));
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, rc.detailSampleDist, rc.detailSampleMaxError, *dmesh))
        return stageFailed("building the height detail");
    // The height detail samples the compact grid, so the grid can be dropped only after that
    // stage.
    chf.reset();

    // Recast leaves the flags at 0, and the default query filter refuses a polygon that has no
    // flag set. Without this step every query would find nothing.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p;
    // Fields not set below stay zero: there are no off-mesh connections and the tile sits at
    // position 0, 0.
    std::memset(&p, 0, sizeof p);
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes the agent sizes in metres, unlike the cell counts given to Recast.
    p.walkableHeight = cfg.agentHeight;
    p.walkableRadius = cfg.agentRadius;
    p.walkableClimb = cfg.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = rc.cs;
    p.ch = rc.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize))
        return fail(NavBakeStatus::TooLarge,
                    "packing the mesh failed: too many polygons or vertices for one tile");

    // From here a failed return also destroys the partly built mesh, and ~NavMesh() releases the
    // parts it already holds.
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->mesh_ = dtAllocNavMesh();
    if (!mesh->mesh_) {
        dtFree(data);
        return stageFailed("allocating the mesh");
    }
    // DT_TILE_FREE_DATA hands the data block to the mesh once init() succeeds. Until then it
    // belongs to this function, which is why both failure branches free it.
    if (dtStatusFailed(mesh->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return stageFailed("loading the mesh");
    }
    mesh->query_ = dtAllocNavMeshQuery();
    if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, kQueryNodes)))
        return stageFailed("creating the mesh query");
    mesh->filter_ = std::make_unique<dtQueryFilter>();
    mesh->config_ = cfg;
    mesh->polygonCount_ = pmesh->npolys;
    mesh->vertexCount_ = pmesh->nverts;
    mesh->dataBytes_ = static_cast<std::size_t>(dataSize);
    // Bounds of the polygons themselves (the grid's bounds are the input's).
    Vec3 pmin(INFINITY), pmax(-INFINITY);
    for (int i = 0; i < pmesh->nverts; ++i) {
        const unsigned short* v = &pmesh->verts[i * 3];
        // Polygon vertices are stored as cell counts from the grid's minimum corner: x = 10 with
        // 0.3 m cells lies 3 m from bmin.
        const Vec3 w(pmesh->bmin[0] + v[0] * pmesh->cs, pmesh->bmin[1] + v[1] * pmesh->ch,
                     pmesh->bmin[2] + v[2] * pmesh->cs);
        pmin = glm::min(pmin, w);
        pmax = glm::max(pmax, w);
    }
    mesh->boundsMin_ = pmin;
    mesh->boundsMax_ = pmax;
    mesh->inputHash_ = in.contentHash();

    // Islands: flood fill over polygon neighbour links.
    {
        const dtNavMesh& nav = *mesh->mesh_;
        const dtMeshTile* tile = nav.getTile(0);
        const int npolys = tile->header->polyCount;
        // UINT32_MAX marks a polygon not reached yet. When the fill ends each polygon has an
        // island number, counted from 0 without gaps, and component() uses the same value for an
        // unknown polygon.
        mesh->components_.assign(static_cast<std::size_t>(npolys), UINT32_MAX);
        std::vector<int> stack;
        std::uint32_t next = 0;
        for (int seed = 0; seed < npolys; ++seed) {
            if (mesh->components_[seed] != UINT32_MAX)
                continue;
            mesh->components_[seed] = next;
            stack.push_back(seed);
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                for (unsigned int k = tile->polys[i].firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                    const dtPolyRef ref = tile->links[k].ref;
                    if (!ref || nav.decodePolyIdTile(ref) != 0)
                        continue;
                    const auto j = static_cast<int>(nav.decodePolyIdPoly(ref));
                    if (j < npolys && mesh->components_[j] == UINT32_MAX) {
                        // Labelled when pushed rather than when popped, so a polygon with several
                        // labelled neighbours enters the stack only once.
                        mesh->components_[j] = next;
                        stack.push_back(j);
                    }
                }
            }
            ++next;
        }
        mesh->componentCount_ = static_cast<int>(next);
    }

    NavBakeResult r;
    r.status = NavBakeStatus::Ok;
    r.mesh = std::move(mesh);
    return r;
}

// The query holds a pointer to the mesh, so it goes first.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<NavPoint> NavMesh::nearestPoint(Vec3 center, Vec3 halfExtents) const {
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&center.x, &halfExtents.x, filter_.get(), &ref, nearest)) ||
        !ref)
        return std::nullopt;
    // The library picks among polygons whose bounds touch the box; the point itself may lie outside.
    const Vec3 p(nearest[0], nearest[1], nearest[2]);
    const Vec3 off = glm::abs(p - center);
    // One millimetre of tolerance keeps a point on the border of the box from being lost to
    // rounding.
    constexpr float kSlack = 1e-3f;
    if (off.x > halfExtents.x + kSlack || off.y > halfExtents.y + kSlack || off.z > halfExtents.z + kSlack)
        return std::nullopt;
    return NavPoint{p, ref};
}

// Returns the island number of a polygon, or UINT32_MAX for a zero or stale ref. Two polygons with
// the same number are connected through neighbour links.
std::uint32_t NavMesh::component(std::uint32_t poly) const {
    if (!poly || !mesh_->isValidPolyRef(poly) || mesh_->decodePolyIdTile(poly) != 0)
        return UINT32_MAX;
    const unsigned int i = mesh_->decodePolyIdPoly(poly);
    return i < components_.size() ? components_[i] : UINT32_MAX;
}

namespace {
// Nearest point over the polygons of one component that the box touches.
class NearestInComponent final : public dtPolyQuery {
  public:
    NearestInComponent(const dtNavMeshQuery& q, const dtNavMesh& nav, const std::vector<std::uint32_t>& comps,
                       std::uint32_t component, Vec3 center)
        : q_(q), nav_(nav), comps_(comps), component_(component), center_(center) {}
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            const unsigned int pi = nav_.decodePolyIdPoly(refs[i]);
            if (pi >= comps_.size() || comps_[pi] != component_)
                continue;
            float closest[3];
            if (dtStatusFailed(q_.closestPointOnPoly(refs[i], &center_.x, closest, nullptr)))
                continue;
            const Vec3 c(closest[0], closest[1], closest[2]);
            const float d = glm::dot(c - center_, c - center_);
            if (d < bestDist) {
                bestDist = d;
                best = NavPoint{c, refs[i]};
            }
        }
    }
    // Squared distance; the caller takes the root before comparing it with box sizes.
    float bestDist = INFINITY;
    std::optional<NavPoint> best;

  private:
    const dtNavMeshQuery& q_;
    const dtNavMesh& nav_;
    const std::vector<std::uint32_t>& comps_;
    std::uint32_t component_;
    Vec3 center_;
};
} // namespace

std::optional<NavPoint> NavMesh::nearestPointInComponent(Vec3 center, std::uint32_t component,
                                                         Vec3 halfExtents) const {
    // Half sizes of a box around center that covers the whole mesh with 1 m to spare. Once the
    // search box is this large, finding nothing is final.
    const Vec3 whole = glm::max(glm::abs(center - boundsMin_), glm::abs(boundsMax_ - center)) + Vec3(1.0f);
    // The lower limit matters because the box grows by doubling, and a half size of 0 would stay 0
    // forever.
    Vec3 ext = glm::max(halfExtents, Vec3(0.1f));
    for (;;) {
        NearestInComponent search(*query_, *mesh_, components_, component, center);
        query_->queryPolygons(&center.x, &ext.x, filter_.get(), &search);
        // A hit in a box may still be beaten by a polygon just outside it; one more box of the
        // hit's distance settles it.
        if (search.best) {
            const float d = std::sqrt(search.bestDist);
            // When the hit is no farther than the shortest half size, the sphere through it fits
            // in the box and nothing outside can be nearer. With half sizes 2, 4, 2 a hit at 1.5 m
            // is final, while one at 3 m calls for a second search with 3.01 m on each axis.
            if (d <= std::min({ext.x, ext.y, ext.z}))
                return search.best;
            const Vec3 sure(d + 0.01f);
            NearestInComponent wider(*query_, *mesh_, components_, component, center);
            query_->queryPolygons(&center.x, &sure.x, filter_.get(), &wider);
            return wider.best ? wider.best : search.best;
        }
        if (ext.x >= whole.x && ext.y >= whole.y && ext.z >= whole.z)
            return std::nullopt;
        // Doubles each axis up to the size of the whole mesh and never shrinks one that is already
        // larger. From 2 m towards 7 m the steps are 2, 4, 7.
        ext = glm::min(ext * 2.0f, glm::max(whole, ext));
    }
}

// Tries the polygon of an earlier result before doing a full search, which suits an agent that
// moves little between calls. Where floors overlap, the hint also keeps it on its floor as long as
// the height difference is within halfExtents.y.
std::optional<NavPoint> NavMesh::nearestPointFrom(const NavPoint& hint, Vec3 center, Vec3 halfExtents) const {
    if (hint.poly && mesh_->isValidPolyRef(hint.poly)) {
        float closest[3];
        bool over = false;
        // over is true when center lies above or below the polygon itself, so closest is the
        // surface point straight under or over it and not a point on its edge.
        if (dtStatusSucceed(query_->closestPointOnPoly(hint.poly, &center.x, closest, &over)) && over &&
            std::fabs(closest[1] - center.y) <= halfExtents.y)
            return NavPoint{Vec3(closest[0], closest[1], closest[2]), hint.poly};
    }
    return nearestPointAnywhere(center, halfExtents);
}

std::optional<NavPoint> NavMesh::nearestPointAnywhere(Vec3 center, Vec3 halfExtents) const {
    if (auto p = nearestPoint(center, halfExtents))
        return p;
    // The second box reaches every part of the mesh from center, so a position far away still
    // snaps to it.
    const Vec3 reach = glm::max(glm::abs(center - boundsMin_), glm::abs(boundsMax_ - center)) + Vec3(1.0f);
    return nearestPoint(center, reach);
}

// Moves in a straight line over the surface and stops at the first border. Only the start is
// snapped, so to may lie off the mesh. If the ray cannot be cast, the result is the snapped start.
std::optional<Vec3> NavMesh::walk(Vec3 from, Vec3 to, Vec3 halfExtents) const {
    const auto start = nearestPoint(from, halfExtents);
    if (!start)
        return std::nullopt;
    dtPolyRef visited[kMaxPathPolys];
    int nvisited = 0;
    float t = 0;
    float normal[3];
    if (dtStatusFailed(query_->raycast(start->poly, &start->position.x, &to.x, filter_.get(), &t, normal,
                                       visited, &nvisited, kMaxPathPolys)) ||
        nvisited == 0)
        return start->position;
    // Detour reports FLT_MAX when the ray meets no wall; otherwise t is the fraction covered, so t
    // = 0.4 on a 10 m move ends 4 m from the start.
    const float f = t == FLT_MAX ? 1.0f : t;
    Vec3 end = start->position + (to - start->position) * f;
    float h = end.y;
    // The ray is traced in the ground plane, so the height between start and target is only
    // interpolated. It is replaced by the surface height of the last polygon visited, or kept if
    // that cannot be read.
    if (dtStatusSucceed(query_->getPolyHeight(visited[nvisited - 1], &end.x, &h)))
        end.y = h;
    return end;
}

// The start must lie within halfExtents, but the end may be snapped from anywhere. The search uses
// the node pool of the shared query_, so although the method is const, two threads must not run it
// on one mesh at the same time.
NavPath NavMesh::findPath(Vec3 from, Vec3 to, Vec3 halfExtents) const {
    NavPath out;
    const auto start = nearestPoint(from, halfExtents);
    if (!start) {
        out.status = NavPath::Status::NoStart;
        return out;
    }
    auto end = nearestPointAnywhere(to, halfExtents);
    if (!end) {
        out.status = NavPath::Status::NoEnd;
        return out;
    }
    bool cutOff = false;
    // No path can join two islands, and searching for one would expand the whole start island
    // before giving up. The end is moved to the point of the start's island nearest to the target,
    // and the result is marked partial even if that point is reached.
    if (component(end->poly) != component(start->poly)) {
        end = nearestPointInComponent(to, component(start->poly), halfExtents);
        if (!end) {
            out.status = NavPath::Status::NoEnd;
            return out;
        }
        cutOff = true;
    }
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const dtStatus st = query_->findPath(start->poly, end->poly, &start->position.x, &end->position.x,
                                         filter_.get(), polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0)
        return out;
    Vec3 endPos = end->position;
    // The last polygon differs from the end polygon when the search ran out of nodes or the
    // polygon array was too short. The end position is then moved onto the last polygon, so the
    // corners stay within the polygons found.
    const bool partial = polys[npolys - 1] != end->poly;
    if (partial)
        query_->closestPointOnPoly(polys[npolys - 1], &end->position.x, &endPos.x, nullptr);
    float straight[kMaxPathPolys * 3];
    int nstraight = 0;
    if (dtStatusFailed(query_->findStraightPath(&start->position.x, &endPos.x, polys, npolys, straight,
                                                nullptr, nullptr, &nstraight, kMaxPathPolys)))
        return out;
    out.corners.reserve(static_cast<std::size_t>(nstraight));
    for (int i = 0; i < nstraight; ++i)
        out.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    out.status = partial || cutOff ? NavPath::Status::Partial : NavPath::Status::Complete;
    return out;
}

// Lists the height detail triangles of the mesh, three points in a row for each.
std::vector<Vec3> NavMesh::debugTriangles() const {
    std::vector<Vec3> out;
    const dtNavMesh& nav = *mesh_;
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav.getTile(t);
        if (!tile || !tile->header)
            continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            // Off-mesh connections are stored as polygons but have no detail mesh to read.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                // Each detail triangle takes 4 bytes: three vertex indices and one byte of edge
                // flags, which is not needed here.
                const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount name the polygon's own vertices, and higher ones
                    // continue into its extra detail vertices. In a polygon with 5 vertices, index
                    // 6 is the detail vertex at vertBase + 1.
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    out.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
    return out;
}

} // namespace sf::nav
