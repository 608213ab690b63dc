// Ray casts against real Bullet worlds: exact hits on a box ground, every shape kind, distance
// limits, switched-off colliders, layers and triggers.
#include "physics_test_util.hpp"

#include <cmath>

namespace sf::physics::test {
namespace {

// Casts rays into small worlds and compares the hits with points, distances and normals worked out
// by hand or from the geometry. Most tests share a fixture that builds a fresh world with the 200
// m ground for each test, so a ray that passes everything else ends on the ground at y = 0, which
// tells "let through" from "missed altogether". The shape and mesh tests use worlds of their own
// to keep that ground out of the way. Many checks run without a step, since queries must see
// changes at once.
class RaycastTest : public ::testing::Test {
  protected:
    // Must be declared before the ground, whose initializer already uses it; members are built in
    // order of declaration.
    PhysicsWorld world;
    StaticCollider ground = addGround(world);
};

// Works out each expected hit by intersecting the ray with the plane y = 0, then compares point,
// distance, normal and handles.
TEST_F(RaycastTest, HitsOnABoxGroundAreExactFromAnyHeightAndAngle) {
    struct Case {
        Vec3 origin;
        Vec3 direction;
    };
    // Starts range from 1 mm to 60 km up, and some directions are not of unit length. The ray from
    // (-40, 7, 3) falls 7 m at 0.05 per unit, so it runs 140 units and lands at about x = 100,
    // right at the rim of the ground. Little can be changed there without missing.
    const Case cases[] = {
        {{0, 100, 0}, {0, -1, 0}},          {{37.25f, 100, -12.5f}, {0, -1, 0}},
        {{99.9f, 100, 99.9f}, {0, -1, 0}},  {{-99.99f, 3, -50}, {0, -1, 0}},
        {{0, 0.001f, 0}, {0, -1, 0}},       {{0, 5000, 0}, {0, -1, 0}},
        {{10, 20, 10}, {0.3f, -1, 0.2f}},   {{-40, 7, 3}, {1, -0.05f, 0.4f}},
        {{0, 100, -90}, {0.01f, -2, 0.7f}}, {{5, 60000, 5}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin.x << "," << c.origin.y << "," << c.origin.z);
        RayQuery q;
        q.origin = c.origin;
        q.direction = c.direction;
        auto hit = world.raycast(q);
        ASSERT_TRUE(hit.has_value());
        // Distances are in metres along the ray and not in multiples of the given direction, so
        // the direction is normalized first.
        Vec3 d = glm::normalize(c.direction);
        // Solves origin.y + d.y * t = 0. Straight down from 5000 m, d.y is -1 and t is 5000.
        float t = -c.origin.y / d.y;
        // This tolerance stays at 0.1 mm at any height, so the hit has to lie on the face even for
        // the start at 60 km.
        EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
        // The tolerance is 0.1 mm up to 1 km and grows with distance beyond that. At 60 km it is 6
        // mm, just above the 4 mm spacing of floats of that size.
        EXPECT_NEAR(hit->point.x, c.origin.x + d.x * t, 1e-4f * std::max(1.0f, t * 1e-3f));
        EXPECT_NEAR(hit->point.z, c.origin.z + d.z * t, 1e-4f * std::max(1.0f, t * 1e-3f));
        EXPECT_NEAR(hit->distance, t, 1e-4f * std::max(1.0f, t * 1e-3f));
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-6f);
        EXPECT_EQ(hit->collider, ground.collider);
        EXPECT_EQ(hit->body, ground.body);
    }
}

TEST_F(RaycastTest, MissesWhatIsNotOnTheRay) {
    // Each query is built by a lambda called on the spot. Malformed rays count as misses: the
    // caller gets an empty result, not an error.
    const RayQuery misses[] = {
        [] {
            RayQuery q;
            q.origin = {0, 1, 0};
            q.direction = {0, 1, 0};
            return q;
        }(), // pointing up
        [] {
            RayQuery q;
            // The ground ends at x = 100, so 150 is well clear of it.
            q.origin = {150, 10, 0};
            q.direction = {0, -1, 0};
            return q;
        }(), // beside the ground
        [] {
            RayQuery q;
            q.origin = {0, 1, 0};
            q.direction = {1, 0, 0};
            return q;
        }(), // parallel above it
        [] {
            RayQuery q;
            q.origin = {0, 1, 0};
            q.direction = {0, 0, 0};
            return q;
        }(), // no direction
        [] {
            RayQuery q;
            q.origin = {0, NAN, 0};
            q.direction = {0, -1, 0};
            return q;
        }(), // no origin
        [] {
            RayQuery q;
            q.origin = {0, 1, 0};
            q.direction = {0, -1, 0};
            // A negative limit is not read as unlimited, even though the ground lies 1 m below.
            q.maxDistance = -1;
            return q;
        }(),
    };
    for (const RayQuery& q : misses)
        EXPECT_FALSE(world.raycast(q).has_value());
}

// Tries the limit just short of the ground, exactly at it and beyond it. The limit is inclusive:
// 10 m from a height of 10 m still hits.
TEST_F(RaycastTest, MaxDistanceCutsTheRay) {
    EXPECT_FALSE(world.raycast(down({0, 10, 0}, 9.99f)).has_value());
    auto exact = world.raycast(down({0, 10, 0}, 10.0f));
    ASSERT_TRUE(exact.has_value());
    EXPECT_FLOAT_EQ(exact->distance, 10.0f);
    EXPECT_TRUE(world.raycast(down({0, 10, 0}, 10.5f)).has_value());
    EXPECT_TRUE(world.raycast(down({0, 10, 0})).has_value());
}

TEST_F(RaycastTest, ClosestOfSeveralCollidersWins) {
    // The box fills y = 0 to 2 and the sphere y = 4 to 6, so the first ray meets the sphere at 6
    // and one started at y = 3 lies between them. The sphere is created last, but the second ray
    // shows that creation order does not decide.
    auto low = world.createStaticCollider(boxDef({2, 2, 2}), {0, 1, 0});
    auto high = world.createStaticCollider(sphereDef(1), {0, 5, 0});
    ASSERT_TRUE(low.ok() && high.ok());
    auto hit = world.raycast(down({0, 20, 0}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, high.value.collider);
    EXPECT_NEAR(hit->point.y, 6.0f, 1e-5f);
    // From between them, downwards: the box.
    hit = world.raycast(down({0, 3, 0}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, low.value.collider);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-5f);
}

// Runs a table of shapes, each alone in its own world, so that a wrong hit cannot be covered up by
// a neighbour or by the ground.
TEST_F(RaycastTest, EveryShapeKindIsHitExactlyWithItsNormal) {
    struct Case {
        const char* name;
        ColliderDef def;
        Vec3 bodyPos;
        Quat bodyRot;
        Vec3 origin, direction;
        Vec3 point, normal;
    };
    // The turn sits on the collider here and on the body in a later case. Both must give the same
    // hit.
    ColliderDef rotatedBox = boxDef({2, 2, 2});
    rotatedBox.rotation = angleAxis(45, kUp); // diamond seen from above
    ColliderDef offsetSphere = sphereDef(0.5f);
    // The offset adds to the body's position: a body at y = 10 puts the centre at 12 and the top
    // at 12.5.
    offsetSphere.center = {0, 2, 0};
    ColliderDef plane;
    plane.shape = ShapeType::Plane;
    plane.center = {0, 3, 0};
    // One flat triangle, hit from above and from below. The normal faces the ray's origin in both
    // cases, so it points down for the ray from below.
    auto tri = std::make_shared<TriangleMesh>();
    tri->vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
    tri->indices = {0, 1, 2};
    ColliderDef mesh;
    mesh.shape = ShapeType::Mesh;
    mesh.mesh = tri;
    mesh.center = {0, 4, 0};
    // Half the diagonal of the 2 m box. Turned by 45 degrees, its edge is at x = 10 - r2 for z =
    // 0, and the face recedes by as much as z grows: at z = 0.3 the hit is at 10.3 - r2, about
    // 8.886.
    const float r2 = std::sqrt(2.0f);
    // Box sizes are full lengths, so a width of 2 about x = 10 starts at 9. A capsule's height
    // includes its round ends: height 3 with radius 0.5 leaves a straight part of 1 m either side
    // of the centre, so the side ray at 10.9 still meets the straight wall and the tip is at 11.5.
    // Axis 0, 1 and 2 lay it along x, y and z.
    const Case cases[] = {
        {"box from the side",
         boxDef({2, 4, 6}),
         {10, 5, 0},
         {1, 0, 0, 0},
         {0, 5, 0},
         {1, 0, 0},
         {9, 5, 0},
         {-1, 0, 0}},
        // A positive turn about y takes the box's -x face normal to (-1, 0, 1) / sqrt 2.
        {"box turned about y",
         rotatedBox,
         {10, 5, 0},
         {1, 0, 0, 0},
         {0, 5, 0.3f},
         {1, 0, 0},
         {10.3f - r2, 5, 0.3f},
         {-1 / r2, 0, 1 / r2}},
        {"box on a turned body",
         boxDef({2, 2, 2}),
         {10, 5, 0},
         angleAxis(45, kUp),
         {0, 5, 0.3f},
         {1, 0, 0},
         {10.3f - r2, 5, 0.3f},
         {-1 / r2, 0, 1 / r2}},
        {"sphere",
         sphereDef(1.5f),
         {0, 10, 20},
         {1, 0, 0, 0},
         {0, 10, 0},
         {0, 0, 1},
         {0, 10, 18.5f},
         {0, 0, -1}},
        {"sphere off the body origin",
         offsetSphere,
         {0, 10, 20},
         {1, 0, 0, 0},
         {0, 30, 20},
         {0, -1, 0},
         {0, 12.5f, 20},
         {0, 1, 0}},
        {"capsule side",
         capsuleDef(0.5f, 3),
         {0, 10, 20},
         {1, 0, 0, 0},
         {-5, 10.9f, 20},
         {1, 0, 0},
         {-0.5f, 10.9f, 20},
         {-1, 0, 0}},
        {"capsule tip",
         capsuleDef(0.5f, 3),
         {0, 10, 20},
         {1, 0, 0, 0},
         {0, 30, 20},
         {0, -1, 0},
         {0, 11.5f, 20},
         {0, 1, 0}},
        {"capsule along x, tip",
         capsuleDef(0.5f, 3, 0),
         {0, 10, 20},
         {1, 0, 0, 0},
         {-9, 10, 20},
         {1, 0, 0},
         {-1.5f, 10, 20},
         {-1, 0, 0}},
        {"capsule along z, side",
         capsuleDef(0.5f, 3, 2),
         {0, 10, 20},
         {1, 0, 0, 0},
         {0, 30, 21},
         {0, -1, 0},
         {0, 10.5f, 21},
         {0, 1, 0}},
        {"plane above the ground",
         plane,
         {50, 0, 0},
         {1, 0, 0, 0},
         {50, 10, 0},
         {0, -1, 0},
         {50, 3, 0},
         {0, 1, 0}},
        {"mesh triangle", mesh, {-50, 0, 0}, {1, 0, 0, 0}, {-50, 10, 0}, {0, -1, 0}, {-50, 4, 0}, {0, 1, 0}},
        {"mesh triangle from below",
         mesh,
         {-50, 0, 0},
         {1, 0, 0, 0},
         {-50, 3, 0},
         {0, 1, 0},
         {-50, 4, 0},
         {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        auto sc = w.createStaticCollider(c.def, c.bodyPos, c.bodyRot);
        ASSERT_TRUE(sc.ok()) << toString(sc.status);
        RayQuery q;
        q.origin = c.origin;
        q.direction = c.direction;
        auto hit = w.raycast(q);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(hit->point.y, c.point.y, 1e-4f);
        EXPECT_NEAR(hit->point.z, c.point.z, 1e-4f);
        EXPECT_NEAR(hit->distance, glm::length(c.point - c.origin), 1e-4f);
        // The dot product nears 1 only if the normal has about unit length and the right
        // direction; 1e-4 allows a tilt of just under a degree.
        EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 1e-4f);
        EXPECT_EQ(hit->collider, sc.value.collider);
    }
}

TEST_F(RaycastTest, RayStartingInsideASolidIgnoresIt) {
    // Fills y = 0 to 4, so the ray from y = 1 starts inside it and has to leave through the top
    // face before it can reach the ball at 9.
    auto box = world.createStaticCollider(boxDef({4, 4, 4}), {0, 2, 0});
    auto ball = world.createStaticCollider(sphereDef(1), {0, 10, 0});
    ASSERT_TRUE(box.ok() && ball.ok());
    // Borrows the helper for the origin and the unlimited distance; the direction is turned round
    // on the next line.
    RayQuery up = down({0, 1, 0});
    up.direction = {0, 1, 0};
    auto hit = world.raycast(up);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, ball.value.collider); // not the inside of the box's top face
    EXPECT_NEAR(hit->point.y, 9.0f, 1e-5f);
    // From outside the same box is hit.
    EXPECT_EQ(world.raycast(down({0, 6, 0}))->collider, box.value.collider);
}

// Switches the same capsule off and on twice, first by its collider and then by its body, with the
// same ray each time. The ground below shows that the ray goes on through.
TEST_F(RaycastTest, SwitchedOffCollidersLetRaysThroughUntilSwitchedOn) {
    auto [soldier, capsule] = addSoldier(world, {3, 0, 4}, 77);
    auto onSoldier = world.raycast(down({3, 100, 4}));
    ASSERT_TRUE(onSoldier.has_value());
    EXPECT_EQ(onSoldier->collider, capsule);
    EXPECT_EQ(onSoldier->body, soldier);
    EXPECT_EQ(onSoldier->userId, 77u);
    EXPECT_NEAR(onSoldier->point.y, 1.8f, 1e-4f);

    ASSERT_EQ(world.setColliderEnabled(capsule, false), Status::Ok);
    auto through = world.raycast(down({3, 100, 4}));
    // Checked on its own because a hit must still come back; only its collider changes.
    ASSERT_TRUE(through.has_value());
    EXPECT_EQ(through->collider, ground.collider);
    EXPECT_NEAR(through->point.y, 0.0f, 1e-4f);
    world.step(); // still off after a step
    EXPECT_EQ(world.raycast(down({3, 100, 4}))->collider, ground.collider);

    ASSERT_EQ(world.setColliderEnabled(capsule, true), Status::Ok);
    EXPECT_EQ(world.raycast(down({3, 100, 4}))->collider, capsule);

    // A whole body switched off behaves the same.
    ASSERT_EQ(world.setBodyEnabled(soldier, false), Status::Ok);
    EXPECT_EQ(world.raycast(down({3, 100, 4}))->collider, ground.collider);
    // The collider was switched on again before the body was switched off, so turning the body on
    // is enough to bring it back.
    ASSERT_EQ(world.setBodyEnabled(soldier, true), Status::Ok);
    EXPECT_EQ(world.raycast(down({3, 100, 4}))->collider, capsule);
}

TEST_F(RaycastTest, SoldiersOutsideTheGroundsMaskAreStillHitByRays) {
    // The soldier's mask leaves out the ground layer; rays look only at groups.
    auto [soldier, capsule] = addSoldier(world, {0, 0, 0});
    (void)soldier;
    EXPECT_EQ(world.raycast(down({0, 10, 0}))->collider, capsule);
    // At x = 2 the ray passes the capsule, whose radius is 0.4, and reaches the ground.
    EXPECT_EQ(world.raycast(down({2, 10, 0}))->collider, ground.collider);
}

TEST_F(RaycastTest, LayerMaskSelectsWhatTheRayCanHit) {
    auto [soldier, capsule] = addSoldier(world, {0, 0, 0});
    (void)soldier;
    RayQuery q = down({0, 10, 0});
    // The capsule stands in the way but its layer is not asked for, so it does not block the ray
    // either.
    q.layerMask = kGroundLayer;
    EXPECT_EQ(world.raycast(q)->collider, ground.collider);
    q.layerMask = kSoldierLayer;
    EXPECT_EQ(world.raycast(q)->collider, capsule);
    // Neither the ground nor the soldier is in this layer.
    q.layerMask = layerBit(7);
    EXPECT_FALSE(world.raycast(q).has_value());
}

TEST_F(RaycastTest, TriggersStopRaysOnlyWhenAsked) {
    ColliderDef t = boxDef({2, 2, 2});
    t.isTrigger = true;
    auto trig = world.createStaticCollider(t, {0, 5, 0});
    ASSERT_TRUE(trig.ok());
    RayQuery q = down({0, 10, 0});
    // A fresh query includes triggers, so callers that want solid things only must clear
    // hitTriggers.
    EXPECT_EQ(world.raycast(q)->collider, trig.value.collider);
    q.hitTriggers = false;
    EXPECT_EQ(world.raycast(q)->collider, ground.collider);
}

TEST_F(RaycastTest, MovedBodiesAreFoundAtTheirNewPlaceBeforeAnyStep) {
    auto [soldier, capsule] = addSoldier(world, {0, 0, 0});
    // No step follows before the rays, so setPose itself, or the query, has to bring the ray's
    // view of the body up to date.
    ASSERT_EQ(world.setPose(soldier, {20, 0, 20}, Quat(1, 0, 0, 0)), Status::Ok);
    EXPECT_EQ(world.raycast(down({0, 10, 0}))->collider, ground.collider);
    EXPECT_EQ(world.raycast(down({20, 10, 20}))->collider, capsule);
    // Static bodies too, before and after a step.
    auto rock = world.createStaticCollider(boxDef({1, 1, 1}), {-20, 0.5f, 0});
    ASSERT_EQ(world.setPose(rock.value.body, {-30, 0.5f, 0}, Quat(1, 0, 0, 0)), Status::Ok);
    world.step();
    EXPECT_EQ(world.raycast(down({-30, 10, 0}))->collider, rock.value.collider);
    // Moved once more after the step, to catch bounds that are refreshed only the first time. The
    // last ray checks that the place it left is empty again.
    ASSERT_EQ(world.setPose(rock.value.body, {-40, 0.5f, 0}, Quat(1, 0, 0, 0)), Status::Ok);
    EXPECT_EQ(world.raycast(down({-40, 10, 0}))->collider, rock.value.collider);
    EXPECT_EQ(world.raycast(down({-30, 10, 0}))->collider, ground.collider);
}

TEST_F(RaycastTest, MeshGroundFarAwayIsStillExact) {
    // A separate world, so the mesh is the only thing that can be hit.
    PhysicsWorld w;
    auto grid = std::make_shared<TriangleMesh>();
    const int n = 20;
    // Makes 21 by 21 vertices, 10 m apart, covering -100 to 100 both ways.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            grid->vertices.push_back({-100 + 10.0f * i, 0, -100 + 10.0f * j});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Vertices are stored row by row along z, so b is a's neighbour in z and c its
            // neighbour in x, n + 1 entries on. Both triangles are wound so that their normals
            // point up. The ray at (13.3, -47.1) falls in cell i = 11, j = 5, where a is 11 * 21 +
            // 5 = 236.
            std::uint32_t a = std::uint32_t(i * (n + 1) + j), b = a + 1, c = a + n + 1, d = c + 1;
            grid->indices.insert(grid->indices.end(), {a, b, c, b, d, c});
        }
    ColliderDef m;
    m.shape = ShapeType::Mesh;
    m.mesh = grid;
    ASSERT_TRUE(w.createStaticCollider(m, {0, 2, 0}).ok());
    for (float height : {10.0f, 1000.0f, 100000.0f}) {
        auto hit = w.raycast(down({13.3f, height, -47.1f}));
        ASSERT_TRUE(hit.has_value()) << height;
        // The tolerance does not grow with height, although floats near 100000 are about 8 mm
        // apart. The surface is at 2 because the body was placed there, the mesh itself being flat
        // at 0.
        EXPECT_NEAR(hit->point.y, 2.0f, 1e-4f) << height;
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
    }
}

} // namespace
} // namespace sf::physics::test
