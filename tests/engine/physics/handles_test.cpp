// Handles are checked on every use and bad definitions are refused with a status: null, stale and
// reused-slot handles, out-of-range fields, colliders that disagree, joints on missing bodies.
#include "physics_test_util.hpp"

#include <cmath>
#include <functional>

namespace sf::physics::test {
namespace {

// Every call that takes a body handle, with the status it gives for a bad handle.
std::vector<std::pair<const char*, std::function<Status(PhysicsWorld&, BodyId)>>> bodyCalls() {
    // Each lambda brings one call to the same shape: setters hand back their status, queries and
    // creators have it picked out of their result. The other arguments are within limits, so a
    // refusal can be put down to the handle. A new call that takes a body handle has to be added
    // here by hand to be covered.
    return {
        {"destroyBody", [](PhysicsWorld& w, BodyId b) { return w.destroyBody(b); }},
        {"pose", [](PhysicsWorld& w, BodyId b) { return w.pose(b).status; }},
        {"setPose",
         [](PhysicsWorld& w, BodyId b) {
             // Quat takes w first, so this is the identity. An all-zero rotation would be a bad
             // argument in its own right and blur the result.
             return w.setPose(b, {0, 0, 0}, Quat(1, 0, 0, 0));
         }},
        {"bodyType", [](PhysicsWorld& w, BodyId b) { return w.bodyType(b).status; }},
        {"setBodyType", [](PhysicsWorld& w, BodyId b) { return w.setBodyType(b, BodyType::Static); }},
        {"setKinematic", [](PhysicsWorld& w, BodyId b) { return w.setKinematic(b, true); }},
        {"setBodyEnabled", [](PhysicsWorld& w, BodyId b) { return w.setBodyEnabled(b, false); }},
        {"bodyEnabled", [](PhysicsWorld& w, BodyId b) { return w.bodyEnabled(b).status; }},
        {"linearVelocity", [](PhysicsWorld& w, BodyId b) { return w.linearVelocity(b).status; }},
        {"setLinearVelocity",
         [](PhysicsWorld& w, BodyId b) {
             return w.setLinearVelocity(b, {1, 0, 0});
         }},
        {"angularVelocity", [](PhysicsWorld& w, BodyId b) { return w.angularVelocity(b).status; }},
        {"setAngularVelocity",
         [](PhysicsWorld& w, BodyId b) {
             return w.setAngularVelocity(b, {1, 0, 0});
         }},
        {"addForce",
         [](PhysicsWorld& w, BodyId b) {
             return w.addForce(b, {1, 0, 0});
         }},
        {"addForceAtPosition",
         [](PhysicsWorld& w, BodyId b) {
             return w.addForceAtPosition(b, {1, 0, 0}, {});
         }},
        {"addTorque",
         [](PhysicsWorld& w, BodyId b) {
             return w.addTorque(b, {1, 0, 0});
         }},
        {"setUseGravity", [](PhysicsWorld& w, BodyId b) { return w.setUseGravity(b, false); }},
        {"useGravity", [](PhysicsWorld& w, BodyId b) { return w.useGravity(b).status; }},
        {"setMass", [](PhysicsWorld& w, BodyId b) { return w.setMass(b, 2); }},
        {"mass", [](PhysicsWorld& w, BodyId b) { return w.mass(b).status; }},
        {"setDamping", [](PhysicsWorld& w, BodyId b) { return w.setDamping(b, 0, 0); }},
        {"isSleeping", [](PhysicsWorld& w, BodyId b) { return w.isSleeping(b).status; }},
        {"wakeUp", [](PhysicsWorld& w, BodyId b) { return w.wakeUp(b); }},
        {"centerOfMass", [](PhysicsWorld& w, BodyId b) { return w.centerOfMass(b).status; }},
        {"createCollider",
         [](PhysicsWorld& w, BodyId b) { return w.createCollider(b, sphereDef(1)).status; }},
        {"createJoint A",
         [](PhysicsWorld& w, BodyId b) {
             // bodyB keeps its default, so bodyA is the only handle set here.
             JointDef j;
             j.bodyA = b;
             return w.createJoint(j).status;
         }},
    };
}

// The same kind of table for collider handles. Several entries destroy or switch off what they are
// given, so the table is meant to be run with bad handles, not with a collider that a test still
// needs.
std::vector<std::pair<const char*, std::function<Status(PhysicsWorld&, ColliderId)>>> colliderCalls() {
    return {
        {"destroyCollider", [](PhysicsWorld& w, ColliderId c) { return w.destroyCollider(c); }},
        {"setColliderEnabled", [](PhysicsWorld& w, ColliderId c) { return w.setColliderEnabled(c, false); }},
        {"colliderEnabled", [](PhysicsWorld& w, ColliderId c) { return w.colliderEnabled(c).status; }},
        {"colliderBody", [](PhysicsWorld& w, ColliderId c) { return w.colliderBody(c).status; }},
        {"colliderPose", [](PhysicsWorld& w, ColliderId c) { return w.colliderPose(c).status; }},
        {"setColliderUser", [](PhysicsWorld& w, ColliderId c) { return w.setColliderUser(c, 1, nullptr); }},
    };
}

// Builds four kinds of bad handle and runs each through the whole table while a live body sits in
// the reused slot. A call that looked only at the index would reach that live body and return
// something other than InvalidId.
TEST(HandlesTest, NullStaleAndForeignBodyHandlesGiveInvalidId) {
    PhysicsWorld w;
    BodyId stale = addDynamic(w, sphereDef(1), {0, 0, 0});
    ASSERT_EQ(w.destroyBody(stale), Status::Ok);
    BodyId reused = addDynamic(w, sphereDef(1), {0, 0, 0}); // takes the freed slot
    // The test depends on the slot being reused. Without that, the stale handle would point at an
    // empty slot and the generation check would go untested.
    ASSERT_EQ(reused.index, stale.index);
    ASSERT_NE(reused.generation, stale.generation);
    // In order: the null handle, the right slot with an old generation, an index far beyond the
    // bodies created here, and the live slot with a generation it does not have.
    const BodyId bad[] = {BodyId{}, stale, BodyId{999, 1}, BodyId{reused.index, reused.generation + 5}};
    for (auto& [name, call] : bodyCalls()) {
        for (BodyId b : bad)
            EXPECT_EQ(call(w, b), Status::InvalidId) << name << " index " << b.index;
    }
    EXPECT_FALSE(w.isValid(stale));
    // The table includes destroyBody and the stale handle shares this body's index, so its
    // survival shows that the refused calls left it alone.
    EXPECT_TRUE(w.isValid(reused));
    EXPECT_EQ(w.destroyBody(stale), Status::InvalidId); // twice
    // Steps once after all the refusals, so that a world damaged by one of them has a chance to
    // show it.
    w.step();
}

TEST(HandlesTest, NullAndStaleColliderAndJointHandlesGiveInvalidId) {
    PhysicsWorld w;
    BodyId a = addDynamic(w, sphereDef(1), {0, 0, 0});
    BodyId b = addDynamic(w, sphereDef(1), {0, 3, 0});
    // A second, smaller collider is used as the victim, so body a keeps its first one and stays
    // usable for the joint below.
    auto col = w.createCollider(a, sphereDef(0.2f));
    ASSERT_TRUE(col.ok());
    ASSERT_EQ(w.destroyCollider(col.value), Status::Ok);
    for (auto& [name, call] : colliderCalls()) {
        EXPECT_EQ(call(w, ColliderId{}), Status::InvalidId) << name;
        EXPECT_EQ(call(w, col.value), Status::InvalidId) << name;
    }
    JointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    // Halfway between the bodies at y = 0 and y = 3.
    jd.anchor = {0, 1.5f, 0};
    auto joint = w.createJoint(jd);
    ASSERT_TRUE(joint.ok());
    ASSERT_EQ(w.destroyBody(b), Status::Ok); // takes its joints along
    EXPECT_FALSE(w.isValid(joint.value));
    // The joint went with its body, so destroying it by hand afterwards reports a bad handle and
    // not a second success.
    EXPECT_EQ(w.destroyJoint(joint.value), Status::InvalidId);
    EXPECT_EQ(w.destroyJoint(JointId{}), Status::InvalidId);
    // The definition is the one accepted above and bodyA is still alive, so the stale bodyB is the
    // only thing left to refuse.
    jd.bodyB = b; // stale
    EXPECT_EQ(w.createJoint(jd).status, Status::InvalidId);
    w.step();
}

// Feeds the world definitions with one thing wrong at a time, then checks that the refusals left
// nothing behind and that the setters refuse bad values too.
TEST(HandlesTest, DefinitionsOutsideTheirLimitsAreRefused) {
    PhysicsWorld w;
    // Starts from the default definition, which is accepted further down, and changes one field. A
    // refusal therefore points at that field.
    auto bodyWith = [](auto change) {
        BodyDef d;
        change(d);
        return d;
    };
    // The bounds are tried from both sides: a mass of 0 or less and one of two million are
    // refused, as are a damping above 1, a rotation of zero length and values that are not finite.
    const BodyDef badBodies[] = {
        bodyWith([](BodyDef& d) { d.mass = 0; }),
        bodyWith([](BodyDef& d) { d.mass = -1; }),
        bodyWith([](BodyDef& d) { d.mass = 2e6f; }),
        bodyWith([](BodyDef& d) { d.position.x = NAN; }),
        bodyWith([](BodyDef& d) { d.rotation = Quat(0, 0, 0, 0); }),
        bodyWith([](BodyDef& d) { d.linearDamping = 1.5f; }),
        bodyWith([](BodyDef& d) { d.angularVelocity.y = INFINITY; }),
    };
    for (const BodyDef& d : badBodies)
        EXPECT_EQ(w.createBody(d).status, Status::InvalidArgument);

    // Doubles as the check that an unchanged definition is accepted; the count of 1 at the end
    // relies on it.
    BodyId body = w.createBody(BodyDef{}).value;
    auto colliderWith = [](auto change) {
        ColliderDef d;
        change(d);
        return d;
    };
    // Has two vertices, so the valid indices are 0 and 1, and the triangle's third index points
    // past the end. The mesh case without any mesh set is tried separately.
    auto badMesh = std::make_shared<TriangleMesh>();
    badMesh->vertices = {{0, 0, 0}, {1, 0, 0}};
    badMesh->indices = {0, 1, 2};
    const ColliderDef badColliders[] = {
        colliderWith([](ColliderDef& d) {
            d.size = {0, 1, 1};
        }),
        colliderWith([](ColliderDef& d) {
            d.size = {1, -1, 1};
        }),
        colliderWith([](ColliderDef& d) {
            d.shape = ShapeType::Sphere;
            d.radius = 0;
        }),
        colliderWith([](ColliderDef& d) {
            d.shape = ShapeType::Capsule;
            d.axis = 3;
        }),
        colliderWith([](ColliderDef& d) {
            d.shape = ShapeType::Capsule;
            d.height = NAN;
        }),
        colliderWith([](ColliderDef& d) { d.shape = ShapeType::Mesh; }),
        colliderWith([&](ColliderDef& d) {
            d.shape = ShapeType::Mesh;
            d.mesh = badMesh;
        }),
        colliderWith([](ColliderDef& d) { d.group = 0; }),
        colliderWith([](ColliderDef& d) { d.friction = -1; }),
        colliderWith([](ColliderDef& d) { d.restitution = 2; }),
        colliderWith([](ColliderDef& d) { d.center.z = NAN; }),
    };
    for (const ColliderDef& d : badColliders) {
        // Both ways of creating a collider are tried: on a body that exists, and through the call
        // that makes its own static body. The second has more to undo when it refuses.
        EXPECT_EQ(w.createCollider(body, d).status, Status::InvalidArgument);
        EXPECT_EQ(w.createStaticCollider(d, {0, 0, 0}).status, Status::InvalidArgument);
    }
    EXPECT_EQ(w.bodyCount(), 1u); // refused static colliders leave no body behind
    // The refused calls on the existing body must not leave a half-made collider either.
    EXPECT_EQ(w.colliderCount(), 0u);
    // The body is alive and the handle good, so these calls get past the handle check and answer
    // InvalidArgument, not InvalidId.
    EXPECT_EQ(w.setMass(body, 0), Status::InvalidArgument);
    EXPECT_EQ(w.setDamping(body, -0.1f, 0), Status::InvalidArgument);
    EXPECT_EQ(w.setPose(body, {0, NAN, 0}, Quat(1, 0, 0, 0)), Status::InvalidArgument);
    EXPECT_EQ(w.addForce(body, {INFINITY, 0, 0}), Status::InvalidArgument);
}

// The first collider settles the trigger flag, group and mask for the body. Each later one that
// differs in one of these is refused with Mismatch, a status apart from InvalidArgument because
// the definition is fine by itself.
TEST(HandlesTest, CollidersOfOneBodyMustAgree) {
    PhysicsWorld w;
    BodyId body = w.createBody(BodyDef{}).value;
    ASSERT_TRUE(w.createCollider(body, sphereDef(1)).ok());
    ColliderDef trigger = sphereDef(1);
    trigger.isTrigger = true;
    ColliderDef otherGroup = sphereDef(1);
    otherGroup.group = layerBit(4);
    ColliderDef otherMask = sphereDef(1);
    otherMask.mask = layerBit(4);
    for (const ColliderDef& d : {trigger, otherGroup, otherMask})
        EXPECT_EQ(w.createCollider(body, d).status, Status::Mismatch);
    // Shape and offset are free to differ; the box keeps the default flag, group and mask, as the
    // first sphere did.
    ColliderDef same = boxDef({1, 1, 1});
    same.center = {0, 2, 0};
    EXPECT_TRUE(w.createCollider(body, same).ok());
}

TEST(HandlesTest, BadJointDefinitionsAreRefused) {
    PhysicsWorld w;
    BodyId a = addDynamic(w, sphereDef(1), {0, 0, 0});
    // Fills in a live bodyA before the change, so the status is about the changed field and not
    // about a missing body.
    auto jointWith = [&](auto change) {
        JointDef d;
        d.bodyA = a;
        change(d);
        return d;
    };
    // Covers a body joined to itself, an axis without direction, an anchor that is not a number,
    // and limits out of range. The twist and swing cases set the type to ConeTwist so that those
    // limits apply.
    const JointDef bad[] = {
        jointWith([&](JointDef& d) { d.bodyB = a; }),
        jointWith([](JointDef& d) {
            d.axis = {0, 0, 0};
        }),
        jointWith([](JointDef& d) { d.anchor.x = NAN; }),
        jointWith([](JointDef& d) { d.lowerLimit = -200; }),
        jointWith([](JointDef& d) {
            d.type = JointType::ConeTwist;
            d.twistLimit = -5;
        }),
        jointWith([](JointDef& d) {
            d.type = JointType::ConeTwist;
            d.swingLimit1 = 190;
        }),
    };
    for (const JointDef& d : bad)
        EXPECT_EQ(w.createJoint(d).status, Status::InvalidArgument);
    // A refused joint must not be counted, or later clean-up would find one that nobody holds a
    // handle to.
    EXPECT_EQ(w.jointCount(), 0u);
}

TEST(HandlesTest, StatusesHaveNames) {
    // The list is written out by hand, so a status added to the enum is not checked until it is
    // added here. Only an empty name fails; the wording is free.
    for (Status s :
         {Status::Ok, Status::InvalidId, Status::InvalidArgument, Status::WrongBodyType, Status::Mismatch})
        EXPECT_FALSE(toString(s).empty());
}

} // namespace
} // namespace sf::physics::test
