#pragma once
// The navigation mesh: baked once from a soup of triangles (ground and obstacles), then queried for
// nearest points, straight-line walks and paths. One mesh per scene; crowds of agents walk on it
// (sf/nav/nav_crowd.hpp).
//
// Units: metres and degrees, in the host's frame (x right, y up, z forward). The bake voxelises the
// input in cells of `cellSize` x `cellHeight`, so everything finer than a cell is lost.
//
// One thread: a mesh's queries share one search node pool, so use a mesh from the main thread only.
#include <sf/math.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace sf::nav {

/// What a triangle of the bake input is. Values 1..63 are walkable surface types (all cost the
/// same today); 0 blocks.
enum class NavArea : std::uint8_t {
    /// Solid: rasterised as an obstacle, never walked on (sides and tops of buildings, rocks, walls).
    Blocked = 0,
    /// Walkable where its slope is at most NavBakeConfig::maxSlope and there is headroom.
    Ground = 1,
};

/// A solid volume: a prism over a convex footprint (x, z points, either winding) from minY to maxY,
/// metres. Voxelising triangles sees only surfaces, so the ground inside a closed obstacle taller
/// than an agent would be baked as a walkable pocket; a solid removes every walkable floor whose
/// height lies in [minY - agentMaxClimb, maxY - agentMaxClimb] over its footprint (the top of a
/// walkable platform survives).
struct NavSolid {
    std::vector<Vec2> footprint; // >= 3 points, convex
    float minY = 0;
    float maxY = 0;
};

/// The geometry to bake: an indexed triangle soup in world coordinates. Triangles are two-sided
/// (their winding does not matter): walkability comes from the slope and the area only.
struct NavBakeInput {
    std::vector<Vec3> vertices;         // metres, world frame
    std::vector<std::uint32_t> indices; // three per triangle, each < vertices.size()
    /// One per triangle. Empty means every triangle is NavArea::Ground.
    std::vector<NavArea> areas;
    /// Insides of obstacles (addBox adds one per box).
    std::vector<NavSolid> solids;

    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }

    void addTriangle(Vec3 a, Vec3 b, Vec3 c, NavArea area = NavArea::Ground);
    /// A flat rectangle at height y spanning [minXZ, maxXZ] (x, z), e.g. a battlefield's ground.
    void addGroundRect(Vec2 minXZ, Vec2 maxXZ, float y = 0, NavArea area = NavArea::Ground);
    /// A box (12 triangles and its solid) centred at `center` with half sizes `halfExtents`, turned
    /// `yawDegrees` about +y. Obstacles are usually Blocked; a Ground box is a platform walkable on
    /// its top.
    void addBox(Vec3 center, Vec3 halfExtents, float yawDegrees = 0, NavArea area = NavArea::Blocked);
    /// A box with any rotation (its solid is the footprint of its corners' convex hull, from its
    /// lowest to its highest corner).
    void addBox(const Mat4& toWorld, Vec3 halfExtents, NavArea area = NavArea::Blocked);
    /// Appends another mesh (indices relative to `vertices`) transformed by `toWorld`.
    void addMesh(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                 const Mat4& toWorld, NavArea area);
    /// Stable 64-bit digest of the geometry and areas (for caching baked meshes by content).
    std::uint64_t contentHash() const;
};

/// How walkable regions are split into convex polygons.
enum class NavRegionStyle : std::uint8_t {
    /// Fastest (about half the time of Watershed); may make long thin polygons. Default.
    Monotone,
    /// Best polygon shapes, slowest (computes a distance field).
    Watershed,
    /// Between the two; good with many overlapping floors.
    Layers,
};

/// Bake settings. Defaults suit soldiers about 1.8 m tall and 0.5 m wide on open fields.
struct NavBakeConfig {
    float cellSize = 0.3f;      // m, horizontal voxel size; > 0. Smaller is finer and slower (quadratic).
    float cellHeight = 0.2f;    // m, vertical voxel size; > 0.
    float agentRadius = 0.5f;   // m, walkable area is shrunk by this from walls and edges; >= 0.
    float agentHeight = 2.0f;   // m, headroom an agent needs; > 0.
    float agentMaxClimb = 0.4f; // m, highest step an agent walks up; >= 0.
    float maxSlope = 45.0f;     // degrees from horizontal, steepest walkable ground; [0, 90).
    NavRegionStyle regionStyle = NavRegionStyle::Monotone;
    float minRegionArea = 4.0f;        // m², walkable islands smaller than this are dropped (box tops).
    float mergeRegionArea = 36.0f;     // m², regions smaller than this are merged into neighbours.
    float maxEdgeLength = 12.0f;       // m, longest polygon border edge; 0 = unlimited.
    float maxEdgeError = 1.3f;         // cells, how far a simplified border may stray from the voxels.
    int maxVertsPerPolygon = 6;        // 3..6.
    float detailSampleDistance = 1.8f; // m, height detail sampling step; 0 = flat polygons only.
    float detailMaxError = 0.2f;       // m, largest height error of the detail mesh.
    /// Largest grid side in cells (the input's x or z extent / cellSize). Bigger inputs are refused
    /// with NavBakeStatus::TooLarge rather than eating memory.
    int maxGridCells = 4096;

    bool operator==(const NavBakeConfig&) const = default;
};

enum class NavBakeStatus : std::uint8_t {
    Ok,
    EmptyInput,        // no triangle
    BadInput,          // index out of range, area count mismatch, non-finite vertex
    BadConfig,         // a setting outside its documented limits
    TooLarge,          // grid or vertex count beyond the limits (raise cellSize)
    NoWalkableSurface, // the bake produced no polygon (all blocked, too steep, or too small)
    BuildFailed,       // a bake stage failed (out of memory); the reason carries its message
};
const char* toString(NavBakeStatus status);

class NavMesh;

struct NavBakeResult {
    NavBakeStatus status = NavBakeStatus::BuildFailed;
    std::string reason;            // empty on success; a sentence saying what to change otherwise
    std::shared_ptr<NavMesh> mesh; // set on success only
    explicit operator bool() const { return status == NavBakeStatus::Ok; }
};

/// A point on the mesh with the polygon it lies on (poly is opaque, valid for this mesh only).
struct NavPoint {
    Vec3 position{};
    std::uint32_t poly = 0;
};

/// Result of a path search on the mesh.
struct NavPath {
    enum class Status : std::uint8_t { Complete, Partial, NoStart, NoEnd, Failed };
    Status status = Status::Failed;
    /// Corner points from the start (included) to the end (included, the reached end point for a
    /// partial path), metres.
    std::vector<Vec3> corners;
    float length() const;
};

class NavMesh {
  public:
    /// Bakes a single-tile mesh. Deterministic: the same input and config give the same mesh.
    /// A 200 m x 200 m field with 20 obstacles takes well under a second (see bench/nav).
    static NavBakeResult bake(const NavBakeInput& input, const NavBakeConfig& config = {});

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavBakeConfig& config() const { return config_; }
    int polygonCount() const { return polygonCount_; }
    int vertexCount() const { return vertexCount_; }
    std::size_t dataBytes() const { return dataBytes_; }
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }
    std::uint64_t inputHash() const { return inputHash_; }

    /// Nearest point of the mesh to `center` if it lies inside the box `center` +- `halfExtents`
    /// (metres), else none.
    std::optional<NavPoint> nearestPoint(Vec3 center, Vec3 halfExtents) const;
    /// Like nearestPointAnywhere, but first tries the polygon of `hint` (a point snapped before):
    /// a point straight above or below it (within halfExtents.y) is snapped to it at once, which
    /// makes following a target that moves a little each step cheap.
    std::optional<NavPoint> nearestPointFrom(const NavPoint& hint, Vec3 center, Vec3 halfExtents) const;
    /// Like nearestPoint, but when the box finds nothing, searches the whole mesh.
    std::optional<NavPoint> nearestPointAnywhere(Vec3 center, Vec3 halfExtents) const;
    /// Walks the mesh surface in a straight line from `from` (snapped within halfExtents) towards
    /// `to` (its x and z); returns where the walk stops: at `to`, or where the line first meets the
    /// mesh's border. None when `from` is off the mesh.
    std::optional<Vec3> walk(Vec3 from, Vec3 to, Vec3 halfExtents = {1, 2, 1}) const;
    /// Walkable parts that are not connected to each other (islands: the top of a platform, the
    /// inside of a walled yard) have different components; a path exists only within one.
    int componentCount() const { return componentCount_; }
    /// Component of a polygon (NavPoint::poly), or UINT32_MAX for a foreign or stale poly.
    std::uint32_t component(std::uint32_t poly) const;
    /// Nearest point to `center` among the polygons of `component` (searching boxes from
    /// `halfExtents` doubling up to the whole mesh), or none when the component has no polygon.
    std::optional<NavPoint> nearestPointInComponent(Vec3 center, std::uint32_t component,
                                                    Vec3 halfExtents) const;
    /// Shortest path from `from` to `to`, both snapped within `halfExtents` (`to` anywhere on the
    /// mesh); a `to` not connected to `from` gives the path to the connected point nearest to it
    /// (status Partial).
    NavPath findPath(Vec3 from, Vec3 to, Vec3 halfExtents = {1, 2, 1}) const;
    /// The mesh's surface as a triangle list (3 vertices per triangle), for debug drawing.
    std::vector<Vec3> debugTriangles() const;

    // For the crowd (engine/nav only).
    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }
    const dtQueryFilter& detourFilter() const { return *filter_; }

  private:
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    NavBakeConfig config_;
    int polygonCount_ = 0;
    int vertexCount_ = 0;
    std::size_t dataBytes_ = 0;
    Vec3 boundsMin_{}, boundsMax_{};
    std::uint64_t inputHash_ = 0;
    std::vector<std::uint32_t> components_; // by polygon index in the single tile
    int componentCount_ = 0;
};

} // namespace sf::nav
