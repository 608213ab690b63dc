// Bodies in a real Bullet world: falling, landing, kinematic moves, forces and impulses, gravity,
// spin sense, centre of mass.
#include "physics_test_util.hpp"

namespace sf::physics::test {
namespace {

TEST(BodyTest, FallsExactlyOneFixedStepPerCall) {
    PhysicsWorld w;
    BodyDef d;
    d.position = {0, 100, 0};
    // Any damping would bend the fall away from the closed formula below.
    d.linearDamping = 0;
    auto body = w.createBody(d);
    ASSERT_TRUE(body.ok());
    ASSERT_TRUE(w.createCollider(body.value, sphereDef(0.5f)).ok());
    // The expected values are worked out with dt = 0.02, so they hold only for this step length.
    EXPECT_FLOAT_EQ(w.fixedStep(), 0.02f);
    const int n = 50;
    steps(w, n);
    EXPECT_EQ(w.stepCount(), std::uint64_t(n));
    // Semi-implicit Euler at dt: v_k = -g k dt, y_n = y0 - g dt^2 n (n + 1) / 2.
    const double dt = 0.02, g = 9.81;
    // The drop is 9.81 * 0.0004 * 50 * 51 / 2 = 5.003 m, so y ends near 94.997. The continuous
    // formula would give 4.905 m, far outside the tolerance, so one step too many or too few fails
    // as well.
    double expectedY = 100.0 - g * dt * dt * n * (n + 1) / 2.0;
    EXPECT_NEAR(w.pose(body.value).value.position.y, expectedY, 1e-3);
    EXPECT_NEAR(w.linearVelocity(body.value).value.y, -g * dt * n, 1e-3);
}

TEST(BodyTest, DroppedShapesLandAndComeToRestOnTheGround) {
    struct Case {
        const char* name;
        ColliderDef def;
        float restHeight; // height of the body origin when resting
    };
    ColliderDef upright = capsuleDef(0.3f, 1.6f, 0); // lying along x: rests on its side
    // boxDef takes full sizes, so a box 0.4 high rests with its origin at 0.2. The lying capsule
    // rests at its radius.
    const Case cases[] = {
        {"sphere", sphereDef(0.5f), 0.5f},
        {"box", boxDef({1, 0.4f, 2}), 0.2f},
        {"capsule on its side", upright, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        addGround(w);
        BodyId b = addDynamic(w, c.def, {1, 4, -2}, 2.0f);
        // Falling 4 m takes about 0.9 s, which leaves some 4 s to settle and fall asleep.
        steps(w, 250); // 5 s
        Pose p = w.pose(b).value;
        EXPECT_NEAR(p.position.y, c.restHeight, 0.02f);
        EXPECT_NEAR(p.position.x, 1.0f, 0.05f);
        EXPECT_NEAR(p.position.z, -2.0f, 0.05f);
        EXPECT_LT(glm::length(w.linearVelocity(b).value), 0.02f);
        EXPECT_TRUE(w.isSleeping(b).value);
    }
}

TEST(BodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        Vec3 input;
        float velocityAtOnce;    // x velocity right after the call
        float velocityAfterStep; // x velocity after one step
        float velocityAfterTwo;  // x velocity after a second step (forces last one step)
    };
    const float mass = 4.0f, dt = 0.02f;
    // With mass 4 the force gives 100 / 4 * 0.02 = 0.5 and the impulse 8 / 4 = 2. Acceleration (50
    // * 0.02 = 1) and VelocityChange (3) do not depend on the mass.
    const Case cases[] = {
        {ForceMode::Force, {100, 0, 0}, 0, 100 / mass * dt, 100 / mass * dt},
        {ForceMode::Acceleration, {50, 0, 0}, 0, 50 * dt, 50 * dt},
        {ForceMode::Impulse, {8, 0, 0}, 8 / mass, 8 / mass, 8 / mass},
        {ForceMode::VelocityChange, {3, 0, 0}, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        PhysicsWorld w;
        BodyId b = addDynamic(w, sphereDef(0.5f), {0, 10, 0}, mass);
        // Gravity and damping are off, so the call under test is all that changes the velocity.
        ASSERT_EQ(w.setUseGravity(b, false), Status::Ok);
        ASSERT_EQ(w.setDamping(b, 0, 0), Status::Ok);
        ASSERT_EQ(w.addForce(b, c.input, c.mode), Status::Ok);
        EXPECT_NEAR(w.linearVelocity(b).value.x, c.velocityAtOnce, 1e-5f);
        w.step();
        EXPECT_NEAR(w.linearVelocity(b).value.x, c.velocityAfterStep, 1e-5f);
        // A force that was not cleared after its step would double the velocity here, 1.0 instead
        // of 0.5.
        w.step();
        EXPECT_NEAR(w.linearVelocity(b).value.x, c.velocityAfterTwo, 1e-5f);
        EXPECT_NEAR(w.linearVelocity(b).value.y, 0.0f, 1e-6f);
    }
}

TEST(BodyTest, ForcesAndVelocitiesAreRefusedForBodiesThatPhysicsDoesNotMove) {
    PhysicsWorld w;
    StaticCollider ground = addGround(w);
    auto [soldier, capsule] = addSoldier(w, {0, 0, 0});
    (void)capsule;
    // Static and kinematic bodies must both refuse with a status, so the caller learns that the
    // call had no effect.
    for (BodyId b : {ground.body, soldier}) {
        EXPECT_EQ(w.addForce(b, {1, 0, 0}), Status::WrongBodyType);
        EXPECT_EQ(w.addTorque(b, {1, 0, 0}), Status::WrongBodyType);
        EXPECT_EQ(w.addForceAtPosition(b, {1, 0, 0}, {0, 1, 0}), Status::WrongBodyType);
        EXPECT_EQ(w.setLinearVelocity(b, {1, 0, 0}), Status::WrongBodyType);
        EXPECT_EQ(w.setAngularVelocity(b, {1, 0, 0}), Status::WrongBodyType);
    }
}

TEST(BodyTest, PositiveSpinAboutUpTurnsForwardTowardsRight) {
    PhysicsWorld w;
    BodyDef d;
    d.position = {0, 5, 0};
    d.useGravity = false;
    d.angularDamping = 0;
    d.angularVelocity = {0, 90, 0}; // degrees per second
    auto b = w.createBody(d);
    ASSERT_TRUE(w.createCollider(b.value, sphereDef(0.5f)).ok());
    EXPECT_NEAR(w.angularVelocity(b.value).value.y, 90.0f, 1e-3f);
    // 50 steps are one second, a quarter turn at 90 degrees per second, which brings forward (+z)
    // onto +x. Angular damping is zero so that the rate holds.
    steps(w, 50);
    Vec3 f = w.pose(b.value).value.rotation * kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-3f);
    EXPECT_NEAR(f.z, 0.0f, 1e-3f);
}

TEST(BodyTest, BodiesWithoutGravityDriftAtTheirVelocity) {
    PhysicsWorld w;
    BodyDef d;
    d.position = {0, 5, 0};
    d.useGravity = false;
    d.linearVelocity = {1, 0, 2};
    auto b = w.createBody(d);
    ASSERT_TRUE(w.createCollider(b.value, boxDef({1, 1, 1})).ok());
    // One second at (1, 0, 2) per second. Linear damping stays at its default here, so that
    // default must not slow the body noticeably.
    steps(w, 50);
    Vec3 p = w.pose(b.value).value.position;
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f, 1e-6f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
    // Gravity back on: it falls.
    ASSERT_EQ(w.setUseGravity(b.value, true), Status::Ok);
    steps(w, 10);
    EXPECT_LT(w.pose(b.value).value.position.y, 5.0f);
}

TEST(BodyTest, KinematicBodiesFollowTheirPoseAndReportTheSpeedOfTheMove) {
    PhysicsWorld w;
    addGround(w);
    auto [soldier, capsule] = addSoldier(w, {0, 0, 0});
    (void)capsule;
    ASSERT_EQ(w.setPose(soldier, {0.1f, 0, 0}, Quat(1, 0, 0, 0)), Status::Ok);
    w.step();
    EXPECT_NEAR(w.pose(soldier).value.position.x, 0.1f, 1e-6f);
    EXPECT_NEAR(w.pose(soldier).value.position.y, 0.0f, 1e-6f); // gravity does not pull it
    // The speed is derived from the move: 0.1 m in one step of 0.02 s is 5 m/s.
    EXPECT_NEAR(w.linearVelocity(soldier).value.x, 0.1f / 0.02f, 1e-3f);
    w.step(); // no move: no speed
    EXPECT_NEAR(glm::length(w.linearVelocity(soldier).value), 0.0f, 1e-6f);
    // A teleport carries no speed.
    ASSERT_EQ(w.setPose(soldier, {50, 0, 0}, Quat(1, 0, 0, 0), true), Status::Ok);
    // Without the teleport flag this jump of 49.9 m would be reported as about 2495 m/s.
    w.step();
    EXPECT_NEAR(glm::length(w.linearVelocity(soldier).value), 0.0f, 1e-6f);
}

TEST(BodyTest, MovingKinematicBodyPushesADynamicOne) {
    PhysicsWorld w;
    addGround(w);
    BodyDef k;
    k.type = BodyType::Kinematic;
    k.position = {-2, 0.5f, 0};
    auto pusher = w.createBody(k);
    ASSERT_TRUE(w.createCollider(pusher.value, boxDef({1, 1, 1})).ok());
    BodyId ball = addDynamic(w, sphereDef(0.5f), {0, 0.5f, 0});
    // Lets the ball settle before the pusher starts.
    steps(w, 20);
    for (int i = 0; i < 50; ++i) {
        // 5 cm per step is 2.5 m/s. The pusher's front starts at x = -1.5, meets the ball's back
        // at -0.5 after about 20 steps and ends at x = 1, so a ball left in place would be
        // overrun.
        w.setPose(pusher.value, {-2 + 0.05f * float(i + 1), 0.5f, 0}, Quat(1, 0, 0, 0));
        w.step();
    }
    EXPECT_GT(w.pose(ball).value.position.x, 0.4f);
}

TEST(BodyTest, SwitchingToKinematicStopsABodyAndBackToDynamicLetsItFall) {
    PhysicsWorld w;
    BodyId b = addDynamic(w, sphereDef(0.2f), {0, 50, 0});
    // By now the body falls at about 2 m/s, speed that the switch to kinematic has to drop.
    steps(w, 10);
    ASSERT_EQ(w.setKinematic(b, true), Status::Ok);
    EXPECT_EQ(w.bodyType(b).value, BodyType::Kinematic);
    float y = w.pose(b).value.position.y;
    steps(w, 10);
    EXPECT_FLOAT_EQ(w.pose(b).value.position.y, y);
    EXPECT_EQ(glm::length(w.linearVelocity(b).value), 0.0f);
    ASSERT_EQ(w.setKinematic(b, false), Status::Ok);
    steps(w, 10);
    // Ten steps from rest fall 9.81 * 0.0004 * 55 = 0.22 m, well past the 0.1 m asked for.
    EXPECT_LT(w.pose(b).value.position.y, y - 0.1f);
}

TEST(BodyTest, CentreOfMassFollowsTheColliders) {
    PhysicsWorld w;
    BodyDef d;
    d.position = {0, 10, 0};
    auto b = w.createBody(d);
    ColliderDef c = sphereDef(0.5f);
    c.center = {0, 1, 0};
    auto first = w.createCollider(b.value, c);
    ASSERT_TRUE(first.ok());
    EXPECT_NEAR(w.centerOfMass(b.value).value.y, 11.0f, 1e-5f);
    // The definition is reused with a new centre. The first collider must keep the centre it was
    // created with, or the next result would be 13.
    c.center = {0, 3, 0};
    auto second = w.createCollider(b.value, c);
    ASSERT_TRUE(second.ok());
    // Two equal spheres at offsets 1 and 3 average to 2 above the origin at 10.
    EXPECT_NEAR(w.centerOfMass(b.value).value.y, 12.0f, 1e-5f);
    // The origin stays where it was put, whatever the colliders do.
    EXPECT_NEAR(w.pose(b.value).value.position.y, 10.0f, 1e-5f);
    EXPECT_NEAR(w.colliderPose(second.value).value.position.y, 13.0f, 1e-5f);
    ASSERT_EQ(w.setColliderEnabled(first.value, false), Status::Ok);
    // A disabled collider no longer counts, so only the sphere at offset 3 is left.
    EXPECT_NEAR(w.centerOfMass(b.value).value.y, 13.0f, 1e-5f);
    EXPECT_NEAR(w.pose(b.value).value.position.y, 10.0f, 1e-5f);
}

TEST(BodyTest, DynamicBodyWithAllCollidersOffStillFallsButTouchesNothing) {
    PhysicsWorld w;
    addGround(w);
    BodyDef d;
    d.position = {0, 1, 0};
    auto b = w.createBody(d);
    auto c = w.createCollider(b.value, sphereDef(0.5f));
    ASSERT_EQ(w.setColliderEnabled(c.value, false), Status::Ok);
    steps(w, 50);
    // A free fall of one second is about 5 m, which would put the body near y = -4. A sphere
    // stopped by the ground would be at 0.5.
    EXPECT_LT(w.pose(b.value).value.position.y, -2.0f); // fell through the ground
}

TEST(BodyTest, DisabledBodyNeitherMovesNorTouchesUntilEnabled) {
    PhysicsWorld w;
    addGround(w);
    BodyId b = addDynamic(w, sphereDef(0.5f), {0, 5, 0});
    ASSERT_EQ(w.setBodyEnabled(b, false), Status::Ok);
    EXPECT_FALSE(w.bodyEnabled(b).value);
    steps(w, 20);
    // 20 steps of falling would have moved it by about 0.8 m.
    EXPECT_FLOAT_EQ(w.pose(b).value.position.y, 5.0f);
    ASSERT_EQ(w.setBodyEnabled(b, true), Status::Ok);
    // The 4.5 m fall takes just under a second of these four, so the body is at rest when it is
    // read.
    steps(w, 200);
    EXPECT_NEAR(w.pose(b).value.position.y, 0.5f, 0.02f);
}

TEST(BodyTest, MeshesAndPlanesStayOffDynamicBodies) {
    PhysicsWorld w;
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->indices = {0, 1, 2};
    ColliderDef m;
    m.shape = ShapeType::Mesh;
    m.mesh = mesh;
    BodyId dyn = addDynamic(w, sphereDef(0.5f), {0, 0, 0});
    EXPECT_EQ(w.createCollider(dyn, m).status, Status::WrongBodyType);
    BodyDef bd;
    // This body has no collider yet, so the refusal depends on the body's type and not on what it
    // already carries.
    auto empty = w.createBody(bd);
    EXPECT_EQ(w.createCollider(empty.value, m).status, Status::WrongBodyType);
    auto sc = w.createStaticCollider(m, {0, 0, 0});
    ASSERT_TRUE(sc.ok());
    // The rule holds from the other side too: a body that already has a mesh cannot be made
    // dynamic.
    EXPECT_EQ(w.setBodyType(sc.value.body, BodyType::Dynamic), Status::WrongBodyType);
    // The body made by createStaticCollider takes no second collider, not even a sphere, and says
    // so with InvalidArgument instead of WrongBodyType.
    EXPECT_EQ(w.createCollider(sc.value.body, sphereDef(1)).status, Status::InvalidArgument);
}

} // namespace
} // namespace sf::physics::test
