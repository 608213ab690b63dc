// Joints and ragdolls: hinge and cone-twist constraints keep their anchors and limits; a humanoid
// ragdoll placed anywhere, turned any way, falls and settles on the ground.
#include "physics_test_util.hpp"
#include "reference_path_switches_scope.hpp"

#include <algorithm>
#include <cmath>

namespace sf::physics::test {
namespace {

// Distance between where the joint's anchor sits on body a and on body b (0 when the joint holds).
float anchorGap(PhysicsWorld& w, BodyId a, Vec3 localA, BodyId b, Vec3 localB) {
    Pose pa = w.pose(a).value, pb = w.pose(b).value;
    return glm::length((pa.position + pa.rotation * localA) - (pb.position + pb.rotation * localB));
}

TEST(JointTest, HingeToTheWorldSwingsAboutItsAxisAndKeepsItsAnchor) {
    PhysicsWorld w;
    // A 1 m bar hanging from (0, 5, 0), pushed sideways so it swings in the y-z plane about x.
    BodyId bar = addDynamic(w, boxDef({0.1f, 1, 0.1f}), {0, 4.5f, 0});
    JointDef j;
    j.type = JointType::Hinge;
    j.bodyA = bar;
    j.anchor = {0, 5, 0};
    j.axis = kRight;
    j.lowerLimit = 1;
    j.upperLimit = -1; // free
    auto joint = w.createJoint(j);
    ASSERT_TRUE(joint.ok()) << toString(joint.status);
    ASSERT_EQ(w.setLinearVelocity(bar, {0, 0, 2}), Status::Ok);
    float maxZ = 0;
    for (int i = 0; i < 100; ++i) {
        w.step();
        Pose p = w.pose(bar).value;
        Vec3 top = p.position + p.rotation * Vec3(0, 0.5f, 0);
        EXPECT_NEAR(glm::length(top - Vec3(0, 5, 0)), 0.0f, 0.01f);
        EXPECT_NEAR(p.position.x, 0.0f, 1e-3f); // stays in its plane
        maxZ = std::max(maxZ, p.position.z);
    }
    EXPECT_GT(maxZ, 0.1f);
}

TEST(JointTest, HingeLimitsHoldTheSwingOnTheirSide) {
    // A bar held out along +z from a hinge about +x. Gravity tips it down, which is a positive
    // turn about +x (sf/math.hpp); the limits decide how far it may go.
    struct Case {
        float lower, upper, droop;
    };
    // The last starts outside its range and is pushed to the nearer end.
    for (Case c : {Case{-20, 20, 20}, Case{0, 60, 60}, Case{-60, 0, 0}, Case{-90, -30, -30}}) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper);
        PhysicsWorld w;
        BodyId bar = addDynamic(w, boxDef({0.1f, 0.1f, 1}), {0, 5, 0.5f});
        JointDef j;
        j.type = JointType::Hinge;
        j.bodyA = addDynamic(w, sphereDef(0.1f), {0, 5, 0});
        j.bodyB = bar;
        j.anchor = {0, 5, 0};
        j.axis = kRight;
        j.lowerLimit = c.lower;
        j.upperLimit = c.upper;
        ASSERT_TRUE(w.createJoint(j).ok());
        ASSERT_EQ(w.setBodyType(j.bodyA, BodyType::Static), Status::Ok);
        steps(w, 150);
        Vec3 along = w.pose(bar).value.rotation * kForward;
        float droop = std::asin(std::clamp(-along.y, -1.0f, 1.0f)) * kRadToDeg;
        EXPECT_NEAR(droop, c.droop, 5.0f);
    }
}

TEST(JointTest, ConeTwistBetweenTwoBodiesKeepsThemPinned) {
    PhysicsWorld w;
    addGround(w);
    BodyId upper = addDynamic(w, capsuleDef(0.1f, 1), {0, 3, 0});
    BodyId lower = addDynamic(w, capsuleDef(0.1f, 1), {0, 2, 0});
    JointDef hang;
    hang.type = JointType::ConeTwist;
    hang.bodyA = upper;
    hang.anchor = {0, 3.5f, 0};
    hang.axis = kUp;
    ASSERT_TRUE(w.createJoint(hang).ok());
    JointDef knee;
    knee.type = JointType::ConeTwist;
    knee.bodyA = upper;
    knee.bodyB = lower;
    knee.anchor = {0, 2.5f, 0};
    knee.axis = kUp;
    knee.swingLimit1 = 30;
    knee.swingLimit2 = 30;
    auto joint = w.createJoint(knee);
    ASSERT_TRUE(joint.ok());
    w.addForce(lower, {0, 0, 2}, ForceMode::Impulse);
    for (int i = 0; i < 150; ++i) {
        w.step();
        EXPECT_LT(anchorGap(w, upper, {0, -0.5f, 0}, lower, {0, 0.5f, 0}), 0.03f);
    }
    // Destroying the joint lets the lower part drop to the ground.
    ASSERT_EQ(w.destroyJoint(joint.value), Status::Ok);
    steps(w, 100);
    EXPECT_LT(w.pose(lower).value.position.y, 0.6f);
}

class RagdollTest : public ::testing::TestWithParam<int> {};

TEST_P(RagdollTest, SettlesOnTheGroundWherePlaced) {
    struct Placement {
        Vec3 position;
        Vec3 euler;
    };
    const Placement placements[] = {
        {{0, 0.2f, 0}, {0, 0, 0}},     // standing: topples and lies down
        {{12, 1.5f, -7}, {0, 135, 0}}, // dropped, turned about up
        {{-30, 1, 40}, {80, 20, 0}},   // pitched almost flat
        {{5, 3, 5}, {30, 250, 170}},   // upside down-ish from 3 m
    };
    const Placement& p = placements[GetParam()];
    PhysicsWorld w;
    addGround(w);
    RagdollDef def = humanoidRagdoll();
    ASSERT_EQ(def.bones.size(), 11u);
    Quat rot = fromEuler(p.euler);
    auto r = w.instantiateRagdoll(def, p.position, rot);
    ASSERT_TRUE(r.ok()) << toString(r.status);
    ASSERT_EQ(r.value.bodies.size(), 11u);
    ASSERT_EQ(r.value.joints.size(), 10u);
    // Bones start where the description puts them, in the ragdoll's frame.
    for (std::size_t i = 0; i < def.bones.size(); ++i) {
        Vec3 expected = p.position + rot * def.bones[i].position;
        EXPECT_LT(glm::length(w.pose(r.value.bodies[i]).value.position - expected), 1e-4f);
    }

    steps(w, 250); // 5 s
    for (std::size_t i = 0; i < r.value.bodies.size(); ++i) {
        SCOPED_TRACE(def.bones[i].name);
        BodyId b = r.value.bodies[i];
        Pose pose = w.pose(b).value;
        EXPECT_LT(glm::length(w.linearVelocity(b).value), 0.05f);
        EXPECT_LT(glm::length(w.angularVelocity(b).value), 10.0f);
        // Lying on the ground: no bone sunk below it or left hanging in the air.
        EXPECT_GT(pose.position.y, 0.0f);
        EXPECT_LT(pose.position.y, 0.5f);
        EXPECT_LT(glm::length(Vec2(pose.position.x - p.position.x, pose.position.z - p.position.z)), 2.5f);
        auto ray = w.raycast(down(pose.position + Vec3(0, 2, 0)));
        ASSERT_TRUE(ray.has_value());
    }
    // Joints still hold: the chest stays within reach of the pelvis.
    Vec3 pelvis = w.pose(r.value.bodies[0]).value.position, chest = w.pose(r.value.bodies[1]).value.position;
    EXPECT_LT(glm::length(chest - pelvis), 0.45f);
    steps(w, 100);
    for (BodyId b : r.value.bodies)
        EXPECT_TRUE(w.isSleeping(b).value);
}

INSTANTIATE_TEST_SUITE_P(Placements, RagdollTest, ::testing::Range(0, 4));

TEST(RagdollDescription, BadJointIndicesCreateNothing) {
    PhysicsWorld w;
    for (auto [parent, child] : {std::pair{0, 0}, {-1, 2}, {0, 11}}) {
        RagdollDef def = humanoidRagdoll();
        def.joints[0].parent = parent;
        def.joints[0].child = child;
        EXPECT_EQ(w.instantiateRagdoll(def, {0, 0, 0}, Quat(1, 0, 0, 0)).status, Status::InvalidArgument);
    }
    RagdollDef bad = humanoidRagdoll();
    bad.bones[3].collider.radius = -1; // fails half-way: what was made is taken down again
    EXPECT_EQ(w.instantiateRagdoll(bad, {0, 0, 0}, Quat(1, 0, 0, 0)).status, Status::InvalidArgument);
    EXPECT_EQ(w.instantiateRagdoll(RagdollDef{}, {0, 0, 0}, Quat(1, 0, 0, 0)).status,
              Status::InvalidArgument);
    EXPECT_EQ(w.bodyCount(), 0u);
    EXPECT_EQ(w.colliderCount(), 0u);
    EXPECT_EQ(w.jointCount(), 0u);
}

TEST(RagdollDescription, DestroyTakesEverythingDown) {
    PhysicsWorld w;
    addGround(w);
    auto r = w.instantiateRagdoll(humanoidRagdoll(2.0f, 80.0f), {0, 1, 0}, Quat(1, 0, 0, 0), {0, 0, 3});
    ASSERT_TRUE(r.ok());
    EXPECT_GT(w.linearVelocity(r.value.bodies[0]).value.z, 2.9f);
    steps(w, 10);
    w.destroyBody(r.value.bodies[5]); // one part gone early
    ASSERT_EQ(w.destroyRagdoll(r.value), Status::Ok);
    EXPECT_EQ(w.bodyCount(), 1u); // the ground
    EXPECT_EQ(w.colliderCount(), 1u);
    EXPECT_EQ(w.jointCount(), 0u);
    steps(w, 10);
}

// Falling bodies among many single free bodies (arrows in flight, an island each): the solver's
// cursor over the island-sorted joints must hand every island the same joints as the library's
// own search, so every pose is the same bit for bit. Ragdolls arrive and go, one joint holds a
// body to the world (its island is its second body's), and some bodies fall asleep on the way.
TEST(RagdollDescription, IslandJointsFoundByCursorSolveExactlyAsTheLibrary) {
    auto run = [](bool cursor) {
        detail::ReferencePathSwitches o;
        o.islandJointCursor = cursor;
        SwitchesScope scope(o);
        PhysicsWorld w;
        addGround(w);
        std::vector<BodyId> watched;
        std::vector<RagdollInstance> ragdolls;
        for (int i = 0; i < 30; ++i) {
            // Spheres on a ragdoll-free layer, thrown in arcs like arrows.
            ColliderDef arrow = sphereDef(0.05f);
            arrow.group = layerBit(6);
            arrow.mask = kGroundLayer;
            const BodyId b = addDynamic(w, arrow, {float(i) - 15, 2.0f + 0.1f * float(i % 5), -6});
            w.setLinearVelocity(b, {0.3f * float(i % 7), 3.0f, 2.0f + 0.2f * float(i % 4)});
            watched.push_back(b);
        }
        const BodyId swing = addDynamic(w, capsuleDef(0.1f, 1), {8, 3, 8});
        JointDef hang;
        hang.type = JointType::ConeTwist;
        // Held by a kinematic body: the joint's island is its second body's.
        hang.bodyA = addSoldier(w, {8, 3.6f, 8}).first;
        hang.bodyB = swing;
        hang.anchor = {8, 3.5f, 8};
        hang.axis = kUp;
        EXPECT_TRUE(w.createJoint(hang).ok());
        w.addForce(swing, {1, 0, 2}, ForceMode::Impulse);
        watched.push_back(swing);
        for (int s = 0; s < 200; ++s) {
            if (s % 15 == 0 && s < 120) {
                const float x = float(s / 15) * 2.5f - 9;
                auto r = w.instantiateRagdoll(humanoidRagdoll(), {x, 0.3f + 0.2f * float(s % 4), 2},
                                              fromEuler({0, float(s) * 7, 0}), {0.5f, 0, 1.5f});
                EXPECT_TRUE(r.ok());
                ragdolls.push_back(r.value);
                for (BodyId b : r.value.bodies)
                    watched.push_back(b);
            }
            if (s == 100) {
                EXPECT_EQ(w.destroyRagdoll(ragdolls[1]), Status::Ok);
            }
            w.step();
        }
        std::vector<Pose> poses;
        for (BodyId b : watched)
            if (w.pose(b).ok())
                poses.push_back(w.pose(b).value);
        return poses;
    };
    const std::vector<Pose> library = run(false);
    const std::vector<Pose> cursor = run(true);
    ASSERT_EQ(library.size(), cursor.size());
    ASSERT_EQ(library.size(), 31u + 7u * 11u); // one ragdoll of eight destroyed
    for (std::size_t i = 0; i < library.size(); ++i) {
        EXPECT_EQ(cursor[i].position, library[i].position) << "body " << i;
        EXPECT_EQ(cursor[i].rotation, library[i].rotation) << "body " << i;
    }
}

} // namespace
} // namespace sf::physics::test
