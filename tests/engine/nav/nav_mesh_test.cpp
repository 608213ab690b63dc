// Navigation-mesh bake and queries on the real library.
#include "nav_fixtures.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace sf::nav {
namespace {

using navtest::bakeOrFail;
using navtest::fieldWithObstacles;
using navtest::flatField;
using navtest::walledYard;

TEST(NavMeshBake, FlatFieldGivesWalkableMeshCoveringTheFieldLessTheAgentRadius) {
    auto mesh = bakeOrFail(flatField(40));
    // The helper only records a failed bake as a non-fatal failure and still returns the pointer,
    // so each test needs this fatal check before it dereferences the mesh.
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->polygonCount(), 0);
    EXPECT_GT(mesh->dataBytes(), 0u);
    // Eroded by the agent radius (0.5 m, rounded up to whole 0.3 m cells) from the field's edge.
    EXPECT_NEAR(mesh->boundsMin().x, -20.0f + 0.6f, 0.5f);
    EXPECT_NEAR(mesh->boundsMax().z, 20.0f - 0.6f, 0.5f);
    const auto p = mesh->nearestPoint({3, 0.5f, -4}, {1, 2, 1});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->position.x, 3, 1e-4);
    EXPECT_NEAR(p->position.y, 0, 0.25); // within a cell height
    EXPECT_NEAR(p->position.z, -4, 1e-4);
}

TEST(NavMeshBake, WindingDoesNotMatter) {
    // The two triangles split a 20 m square along the diagonal from (-10, -10) to (10, 10), so the
    // query at the origin also lands on their shared edge.
    NavBakeInput in;
    // The same ground, triangles wound the other way.
    in.addTriangle({-10, 0, -10}, {10, 0, 10}, {10, 0, -10});
    in.addTriangle({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10});
    auto mesh = bakeOrFail(in);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->nearestPoint({0, 0, 0}, {0.5f, 1, 0.5f}));
}

// One row of the refusal table. The name is kept as a bare pointer, so give it a string literal
// that outlives the row.
struct BakeFailureCase {
    const char* name;
    NavBakeStatus expected;
    NavBakeInput input;
    NavBakeConfig config;
};

std::vector<BakeFailureCase> bakeFailureCases() {
    std::vector<BakeFailureCase> cases;
    cases.push_back({"empty input", NavBakeStatus::EmptyInput, {}, {}});
    {
        NavBakeInput in = flatField(10);
        // Index 0 is itself valid, so the count is the only thing wrong with this input.
        in.indices.push_back(0);
        cases.push_back({"index count not a multiple of 3", NavBakeStatus::BadInput, in, {}});
    }
    {
        NavBakeInput in = flatField(10);
        // Replaces an index rather than adding one, which keeps the count a multiple of 3 and
        // leaves the range check as the only reason to refuse.
        in.indices[4] = 99;
        cases.push_back({"index out of range", NavBakeStatus::BadInput, in, {}});
    }
    {
        NavBakeInput in = flatField(10);
        in.areas.pop_back();
        cases.push_back({"one area missing", NavBakeStatus::BadInput, in, {}});
    }
    {
        NavBakeInput in = flatField(10);
        in.vertices[1].y = std::numeric_limits<float>::quiet_NaN();
        cases.push_back({"vertex not finite", NavBakeStatus::BadInput, in, {}});
    }
    {
        NavBakeConfig cfg;
        cfg.cellSize = 0;
        cases.push_back({"cell size zero", NavBakeStatus::BadConfig, flatField(10), cfg});
    }
    {
        NavBakeConfig cfg;
        cfg.maxSlope = 90;
        cases.push_back({"slope limit 90", NavBakeStatus::BadConfig, flatField(10), cfg});
    }
    {
        NavBakeInput in;
        in.addGroundRect({-10, -10}, {10, 10}, 0, NavArea::Blocked);
        cases.push_back({"everything blocked", NavBakeStatus::NoWalkableSurface, in, {}});
    }
    {
        NavBakeInput in; // a 60 degree ramp
        // Rises 17.32 m over a 10 m run in z, and atan(1.732) is 60 degrees; the case relies on
        // the default slope limit being lower.
        in.addTriangle({-10, 0, -5}, {10, 0, -5}, {10, 17.32f, 5});
        in.addTriangle({-10, 0, -5}, {10, 17.32f, 5}, {-10, 17.32f, 5});
        cases.push_back({"too steep", NavBakeStatus::NoWalkableSurface, in, {}});
    }
    {
        NavBakeInput in = flatField(1.5f); // erosion by the radius leaves nothing
        cases.push_back({"smaller than the agent", NavBakeStatus::NoWalkableSurface, in, {}});
    }
    {
        NavBakeConfig cfg;
        // At 0.3 m a cell, a 200 m side needs about 667 cells, so the limit is exceeded whether it
        // counts one side or the whole grid.
        cfg.maxGridCells = 100;
        cases.push_back({"grid too large", NavBakeStatus::TooLarge, flatField(200), cfg});
    }
    return cases;
}

TEST(NavMeshBake, RefusesBadInputWithAReason) {
    for (const BakeFailureCase& c : bakeFailureCases()) {
        SCOPED_TRACE(c.name);
        const NavBakeResult r = NavMesh::bake(c.input, c.config);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.status, c.expected) << toString(r.status) << ": " << r.reason;
        EXPECT_FALSE(r.reason.empty());
        EXPECT_EQ(r.mesh, nullptr);
    }
}

TEST(NavMeshBake, AllRegionStylesBakeTheObstacleField) {
    for (NavRegionStyle style :
         {NavRegionStyle::Monotone, NavRegionStyle::Watershed, NavRegionStyle::Layers}) {
        SCOPED_TRACE(static_cast<int>(style));
        NavBakeConfig cfg;
        cfg.regionStyle = style;
        // 7 and 20 share no factor, so the 20 boxes take 20 different x positions, 8 m apart from
        // -80 to 72. Changing the count to a multiple of 7 would make boxes share x positions.
        auto mesh = bakeOrFail(fieldWithObstacles(200, 20), cfg);
        ASSERT_TRUE(mesh);
        EXPECT_GT(mesh->polygonCount(), 20);
    }
}

TEST(NavMeshBake, IsDeterministic) {
    const NavBakeInput in = fieldWithObstacles(120, 12);
    auto a = bakeOrFail(in);
    auto b = bakeOrFail(in);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->polygonCount(), b->polygonCount());
    const auto ta = a->debugTriangles(), tb = b->debugTriangles();
    // Must be fatal, because the byte comparison below reads as many bytes from the second list as
    // the first one holds.
    ASSERT_EQ(ta.size(), tb.size());
    EXPECT_EQ(std::memcmp(ta.data(), tb.data(), ta.size() * sizeof(Vec3)), 0);
    EXPECT_EQ(a->inputHash(), in.contentHash());
}

TEST(NavBakeInput, ContentHashFollowsGeometryAndAreas) {
    NavBakeInput a = fieldWithObstacles(50, 3);
    NavBakeInput b = a;
    EXPECT_EQ(a.contentHash(), b.contentHash());
    // Coordinates here stay within about 25 m, where a float still resolves a 1 mm step, so the
    // nudge really changes the stored value.
    b.vertices[5].x += 0.001f;
    EXPECT_NE(a.contentHash(), b.contentHash());
    // Copied from the untouched input, so the area is the only difference being hashed.
    NavBakeInput c = a;
    c.areas[0] = NavArea::Blocked;
    EXPECT_NE(a.contentHash(), c.contentHash());
}

// A 4 m box in the middle of a field: no mesh inside it, paths go round it.
class NavMeshWithBox : public ::testing::Test {
  protected:
    void SetUp() override {
        NavBakeInput in = flatField(40);
        in.addBox({0, 1.5f, 0}, {2, 1.5f, 2});
        mesh = bakeOrFail(in);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests below use
        // the mesh without checking it again.
        ASSERT_TRUE(mesh);
    }
    std::shared_ptr<NavMesh> mesh;
};

TEST_F(NavMeshWithBox, NearestPointIsOutsideTheBoxByTheAgentRadius) {
    const auto p = mesh->nearestPoint({0.5f, 0, 0.2f}, {4, 4, 4});
    ASSERT_TRUE(p);
    // The larger of |x| and |z| tells how far out a point lies from a square centred on the
    // origin: above 2 is outside the box.
    const float outside = std::max(std::fabs(p->position.x), std::fabs(p->position.z));
    // Half the box plus the agent radius, less one 0.3 m cell and a little slack for rasterising,
    // which gives 2.19 m.
    EXPECT_GE(outside, 2.0f + 0.5f - 0.31f);
    EXPECT_FALSE(mesh->nearestPoint({0, 0, 0}, {0.5f, 0.5f, 0.5f}));
}

TEST_F(NavMeshWithBox, SnappingFromAHintAgreesWithTheFullSearch) {
    // The hint stays in one corner while the targets sweep the whole field, including points
    // inside the box such as (-0.3, -0.6) and points on its far side.
    const NavPoint hint = *mesh->nearestPoint({-6, 0, -6}, {1, 1, 1});
    for (float x = -19; x <= 19; x += 1.7f)
        for (float z = -19; z <= 19; z += 2.3f) {
            const Vec3 p{x, 0.3f, z};
            const auto full = mesh->nearestPointAnywhere(p, {4, 8, 4});
            const auto quick = mesh->nearestPointFrom(hint, p, {4, 8, 4});
            ASSERT_TRUE(full && quick);
            // Compares positions only, since a point on an edge can belong to either neighbouring
            // polygon.
            EXPECT_LT(glm::distance(full->position, quick->position), 1e-3f) << x << ", " << z;
        }
}

TEST_F(NavMeshWithBox, PathGoesAroundTheBox) {
    const NavPath path = mesh->findPath({-8, 0, 0}, {8, 0, 0});
    ASSERT_EQ(path.status, NavPath::Status::Complete);
    // Start, end and at least one bend, because the straight line between them crosses the box.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -8, 1e-3);
    EXPECT_NEAR(path.corners.back().x, 8, 1e-3);
    // The straight line is 16 m; bending round corners about 2.5 m out makes it roughly 17 m.
    EXPECT_GT(path.length(), 16.5f);
    for (const Vec3& c : path.corners)
        EXPECT_GE(std::max(std::fabs(c.x), std::fabs(c.z)), 2.0f);
}

TEST_F(NavMeshWithBox, WalkStopsAtTheBox) {
    const auto end = mesh->walk({-8, 0, 0}, {8, 0, 0});
    ASSERT_TRUE(end);
    // The box face is at x = -2 and the agent radius keeps the walk 0.5 m short of it; the
    // tolerance covers about one cell.
    EXPECT_NEAR(end->x, -2.5f, 0.35f);
    EXPECT_FALSE(mesh->walk({-80, 0, 0}, {0, 0, 0}));
}

TEST(NavMeshPath, UnreachableEndGivesPartialPathToTheNearestReachablePoint) {
    // A walled-in square (4 walls) in a field: its inside is walkable but cut off.
    NavBakeInput in = walledYard();
    auto mesh = bakeOrFail(in);
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(mesh->nearestPoint({18, 0, 0}, {0.5f, 1, 0.5f})) << "the inside of the walls is baked";
    // The open field and the yard. Walls 1 m thick are too narrow for their tops to survive 0.6 m
    // of erosion from both sides.
    EXPECT_EQ(mesh->componentCount(), 2);
    // The goal is 3 m inside the west wall's centre line and at least 8 m from the other three, so
    // the closest reachable ground is west of the yard, near x = 9.
    const NavPath path = mesh->findPath({-20, 0, 0}, {13, 0, 0});
    ASSERT_EQ(path.status, NavPath::Status::Partial);
    // Ends at the outside of the west wall, the reachable point nearest to the goal.
    EXPECT_NEAR(path.corners.back().x, 10 - 0.5f - 0.5f, 0.4f);
    EXPECT_NEAR(path.corners.back().z, 0, 0.4f);
}

TEST(NavMeshPath, StartOffTheMeshIsReported) {
    auto mesh = bakeOrFail(flatField(20));
    ASSERT_TRUE(mesh);
    // The start is 40 m beyond the field's edge at x = 10 while the end is on the mesh, so only
    // the start can be blamed.
    EXPECT_EQ(mesh->findPath({50, 0, 0}, {0, 0, 0}).status, NavPath::Status::NoStart);
}

} // namespace
} // namespace sf::nav
