// The physics components in a real World: scenes and templates set collider and body fields in
// JSON, bodies fall and land, kinematic colliders follow their transforms, switched-off
// components leave the simulation, trigger contacts reach behaviours on both objects, ragdolls
// fall and show their bones, and ray casts return the scene object hit.
#include "scene_test_behaviours.hpp"

#include "support/log_capture.hpp"

#include <sf/core/core.hpp>
#include <sf/log.hpp>
#include <sf/physics/scene/box_collider.hpp>
#include <sf/physics/scene/capsule_collider.hpp>
#include <sf/physics/scene/cone_twist_joint.hpp>
#include <sf/physics/scene/hinge_joint.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/physics/scene/ragdoll.hpp>
#include <sf/physics/scene/rigid_body.hpp>
#include <sf/physics/scene/sphere_collider.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sf::physics::test {
namespace {

constexpr double kStep = 0.02; // one frame, one fixed step

class PhysicsSceneTest : public ::testing::Test {
  protected:
    HeadlessHost host{{.contentRoot = SF_TEST_DATA_DIR}};
    World& w = host.world();
    PhysicsSystem& physics = w.addSystem<PhysicsSystem>();

    void SetUp() override { ASSERT_TRUE(host.loadScene("Field").isOk()) << w.lastLoadError(); }
    void frames(int n) { host.runFrames(n, kStep); }
    Object* rayDown(Vec3 from) {
        auto hit = physics.raycast(from, Vec3(0, -1, 0));
        return hit ? hit->object : nullptr;
    }
    Object& cloneOf(const char* name, Vec3 at) {
        TemplateRef t = w.assets().loadTemplate(name);
        EXPECT_TRUE(t) << name;
        Object* o = w.clone(t, at, Quat(1, 0, 0, 0));
        EXPECT_NE(o, nullptr);
        return *o;
    }
    static int count(const std::vector<std::string>& v, const std::string& s) {
        return int(std::count(v.begin(), v.end(), s));
    }
};

TEST_F(PhysicsSceneTest, SceneFieldsReachThePhysicsWorld) {
    Object* ground = w.find("Ground");
    ASSERT_NE(ground, nullptr);
    auto* box = ground->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, Vec3(200, 1, 200));
    auto* body = w.find("Crate")->getComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 5.0f);
    EXPECT_TRUE(w.find("Zone")->getComponent<BoxCollider>()->isTrigger);

    // Ray casts find the objects, exactly on the ground's face.
    auto hit = physics.raycast(Vec3(1, 50, 1), Vec3(0, -1, 0));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, ground);
    EXPECT_EQ(hit->collider, box);
    EXPECT_TRUE(hit->object->compareTag("Battle ground"));
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    // The wall is scaled 2 x 3 x 1: its box is 2 m wide and 3 m high, centre raised by 1.5 m.
    auto wall = physics.raycast(Vec3(-10.9f, 50, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(wall.has_value());
    EXPECT_EQ(wall->object, w.find("Wall"));
    EXPECT_NEAR(wall->point.y, 3.0f, 1e-4f);
    EXPECT_EQ(rayDown({-11.1f, 50, 0}), ground);
    // The world-level helper gives the same.
    auto viaWorld = raycast(w, Vec3(20, 50, 20), Vec3(0, -1, 0));
    ASSERT_TRUE(viaWorld.has_value());
    EXPECT_EQ(viaWorld->object, w.find("Sentry"));
}

TEST_F(PhysicsSceneTest, DynamicBodyFallsLandsAndWritesItsPoseToTheObject) {
    Object* crate = w.find("Crate");
    float startYaw = crate->transform().eulerAngles().y;
    frames(10);
    EXPECT_LT(crate->transform().position().y, 3.0f);
    frames(240);
    EXPECT_NEAR(crate->transform().position().y, 0.3f, 0.02f);
    EXPECT_NEAR(crate->transform().position().x, 4.0f, 0.05f);
    EXPECT_NEAR(crate->transform().eulerAngles().y, startYaw, 1.0f);
    EXPECT_TRUE(crate->getComponent<RigidBody>()->isSleeping());
    EXPECT_EQ(rayDown({4, 50, 0}), crate);
}

TEST_F(PhysicsSceneTest, ClonedTemplatesGetWorkingCollidersThatSwitchOffAndOn) {
    Object& a = cloneOf("Soldier", {5, 0, -5});
    Object& b = cloneOf("Soldier", {-5, 0, -5});
    EXPECT_EQ(a.name(), "Soldier(Clone)");
    EXPECT_EQ(rayDown({5, 50, -5}), &a); // before any step: built on demand
    EXPECT_EQ(rayDown({-5, 50, -5}), &b);
    auto hit = physics.raycast(Vec3(5, 50, -5), Vec3(0, -1, 0));
    EXPECT_NEAR(hit->point.y, 1.8f, 1e-4f);

    auto* capsule = a.getComponent<CapsuleCollider>();
    capsule->setEnabled(false); // disableUnit switches the collider off
    EXPECT_EQ(rayDown({5, 50, -5}), w.find("Ground"));
    frames(3);
    EXPECT_EQ(rayDown({5, 50, -5}), w.find("Ground"));
    capsule->setEnabled(true);
    EXPECT_EQ(rayDown({5, 50, -5}), &a);

    b.setActive(false); // an inactive object takes part in nothing
    EXPECT_EQ(rayDown({-5, 50, -5}), w.find("Ground"));
    b.setActive(true);
    EXPECT_EQ(rayDown({-5, 50, -5}), &b);

    w.destroyNow(ObjectRef(a));
    EXPECT_EQ(rayDown({5, 50, -5}), w.find("Ground"));
    frames(2);
}

TEST_F(PhysicsSceneTest, CollidersFollowTheirObjectWhenMovedAndBecomeKinematic) {
    Object* sentry = w.find("Sentry");
    physics::BodyId body = physics.bodyOf(*sentry);
    frames(1);
    body = physics.bodyOf(*sentry);
    ASSERT_TRUE(body);
    EXPECT_EQ(physics.physics().bodyType(body).value, physics::BodyType::Static);
    sentry->transform().setPosition({30, 0, 20});
    frames(1);
    EXPECT_EQ(physics.physics().bodyType(body).value, physics::BodyType::Kinematic);
    EXPECT_EQ(rayDown({30, 50, 20}), sentry);
    EXPECT_EQ(rayDown({20, 50, 20}), w.find("Ground"));
    // It moved 10 m in one step: it says so.
    EXPECT_NEAR(physics.physics().linearVelocity(body).value.x, 10.0f / 0.02f, 1.0f);
}

TEST_F(PhysicsSceneTest, TriggerContactsReachBothObjectsOncePerEntry) {
    Object* zone = w.find("Zone");
    Object& walker = cloneOf("Soldier", {0, 0, 4});
    walker.setName("Walker");
    auto* zoneLog = zone->getComponent<ContactLog>();
    auto* walkerLog = walker.getComponent<ContactLog>();
    // Walk along z through the zone (z 8..12), out, and back in.
    auto walkTo = [&](float z) {
        walker.transform().setPosition({0, 0, z});
        frames(1);
    };
    for (float z = 4; z <= 16; z += 0.5f)
        walkTo(z);
    EXPECT_EQ(count(zoneLog->touched, "Walker"), 1);
    EXPECT_EQ(count(walkerLog->touched, "Zone"), 1);
    for (float z = 16; z >= 10; z -= 0.5f)
        walkTo(z);
    EXPECT_EQ(count(zoneLog->touched, "Walker"), 2);
    EXPECT_EQ(count(walkerLog->touched, "Zone"), 2);
    frames(20); // standing inside: nothing new
    EXPECT_EQ(count(zoneLog->touched, "Walker"), 2);
    // Switched off and on while inside: a new touch.
    walker.getComponent<CapsuleCollider>()->setEnabled(false);
    frames(2);
    walker.getComponent<CapsuleCollider>()->setEnabled(true);
    frames(2);
    EXPECT_EQ(count(zoneLog->touched, "Walker"), 3);
    // The solid ground touching the solid soldier never reports.
    EXPECT_EQ(count(walkerLog->touched, "Ground"), 0);
}

TEST_F(PhysicsSceneTest, ArrowSticksInAnEnemyAndVanishesOnTheGround) {
    Object& target = cloneOf("Soldier", {0, 0, 30});
    target.setName("Target");
    Object& arrow = cloneOf("Arrow", {0, 1.2f, 26});
    auto* body = arrow.getComponent<RigidBody>();
    body->setVelocity({0, 1, 20}); // the body is built on demand, in the frame of the clone
    ObjectRef arrowRef(arrow);
    frames(25);
    ASSERT_TRUE(arrowRef);
    auto* sticky = arrow.getComponent<StickyArrow>();
    EXPECT_TRUE(sticky->stuck);
    EXPECT_EQ(arrow.parent(), &target);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(physics.physics().bodyType(body->physicsId()).value, physics::BodyType::Kinematic);
    // The soldier walks on; the arrow goes with it, body and all.
    Vec3 offset = arrow.transform().position() - target.transform().position();
    target.transform().setPosition({6, 0, 30});
    frames(2);
    EXPECT_LT(glm::length(arrow.transform().position() - target.transform().position() - offset), 1e-4f);
    auto bodyPose = physics.physics().pose(body->physicsId()).value;
    EXPECT_LT(glm::length(bodyPose.position - arrow.transform().position()), 1e-4f);

    // A second arrow dropped on open ground is destroyed at once by its contact.
    Object& drop = cloneOf("Arrow", {-20, 1, -20});
    ObjectRef dropRef(drop);
    frames(50);
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(rayDown({-20, 50, -20}), w.find("Ground"));
}

TEST_F(PhysicsSceneTest, RigidBodyFieldsWrittenByCodeTakeEffectAtTheNextStep) {
    Object* crate = w.find("Crate");
    auto* body = crate->getComponent<RigidBody>();
    frames(5);
    body->isKinematic = true; // a plain field write
    frames(1);
    float y = crate->transform().position().y;
    frames(10);
    EXPECT_FLOAT_EQ(crate->transform().position().y, y);
    body->isKinematic = false;
    body->useGravity = false;
    body->drag = 0;
    body->setVelocity({1, 0, 0});
    frames(10);
    EXPECT_NEAR(crate->transform().position().y, y, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-3f);
    // Moving a dynamic body's object from code places the body there.
    crate->transform().setPosition({50, 10, 50});
    frames(1);
    EXPECT_NEAR(crate->transform().position().z, 50.0f, 1e-3f);
    EXPECT_NEAR(crate->transform().position().x, 50.02f, 1e-3f);
}

TEST_F(PhysicsSceneTest, ForcesAddedInTheCloneFrameAreApplied) {
    Object& arrow = cloneOf("Arrow", {0, 5, -30});
    auto* body = arrow.getComponent<RigidBody>();
    body->useGravity = false;
    body->addForce({0, 0, 50}); // 50 N on 0.1 kg for one 0.02 s step: 10 m/s
    frames(1);
    EXPECT_NEAR(body->velocity().z, 10.0f, 1e-3f);
    frames(1);
    EXPECT_NEAR(body->velocity().z, 10.0f, 1e-3f); // a force lasts one step
}

TEST_F(PhysicsSceneTest, RagdollFallsSettlesAndShowsItsBones) {
    Object& fallen = cloneOf("Fallen", {3, 0.2f, -8});
    fallen.transform().setRotation(fromEuler({0, 40, 0}));
    auto* ragdoll = fallen.getComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_FLOAT_EQ(ragdoll->mass, 70.0f);
    frames(1);
    ASSERT_EQ(ragdoll->instance().bodies.size(), 11u);
    Object* head = fallen.findChild("chest/head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(ragdoll->boneObject(2), head);    // found below another bone
    EXPECT_EQ(ragdoll->boneObject(3), nullptr); // no arm objects: simulated, not shown
    frames(300);
    EXPECT_LT(head->transform().position().y, 0.4f);
    EXPECT_GT(head->transform().position().y, 0.0f);
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_TRUE(physics.physics().isSleeping(ragdoll->instance().bodies[i]).value);
    auto hit = physics.raycast(head->transform().position() + Vec3(0, 1, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, head);
    EXPECT_EQ(hit->collider, nullptr);
    EXPECT_EQ(fallen.transform().position(), Vec3(3, 0.2f, -8)); // the root stays put

    std::size_t bodies = physics.physics().bodyCount();
    ragdoll->setEnabled(false);
    EXPECT_EQ(physics.physics().bodyCount(), bodies - 11);
    ragdoll->setEnabled(true);
    frames(1);
    EXPECT_EQ(physics.physics().bodyCount(), bodies);
    w.destroyNow(ObjectRef(fallen));
    EXPECT_EQ(physics.physics().bodyCount(), bodies - 11);
}

TEST_F(PhysicsSceneTest, JointComponentsHoldAChainTogetherUntilSwitchedOff) {
    Object& chain = cloneOf("Chain", {0, 0, -60});
    Object* upper = chain.findChild("Upper");
    Object* lower = chain.findChild("Lower");
    ASSERT_TRUE(upper && lower);
    auto* cone = lower->getComponent<ConeTwistJoint>();
    EXPECT_EQ(cone->connectedBody.get(), upper->getComponent<RigidBody>()); // the clone's own part
    lower->getComponent<RigidBody>()->addForce({0, 0, 3}, physics::ForceMode::Impulse);
    auto topOf = [](Object* o) { return o->transform().transformPoint({0, 0.5f, 0}); };
    auto bottomOf = [](Object* o) { return o->transform().transformPoint({0, -0.5f, 0}); };
    for (int i = 0; i < 100; ++i) {
        frames(1);
        EXPECT_LT(glm::length(topOf(upper) - Vec3(0, 5.5f, -60)), 0.03f);
        EXPECT_LT(glm::length(topOf(lower) - bottomOf(upper)), 0.03f);
    }
    EXPECT_GT(std::abs(lower->transform().position().z + 60), 0.05f); // it did swing
    EXPECT_TRUE(upper->getComponent<HingeJoint>()->physicsId());

    cone->setEnabled(false);
    EXPECT_FALSE(cone->physicsId());
    frames(100);
    EXPECT_LT(lower->transform().position().y, 0.5f); // dropped to the ground
    EXPECT_LT(glm::length(topOf(upper) - Vec3(0, 5.5f, -60)), 0.03f);

    // Switched on again it pins the bodies where they are now; destroying the body it is pinned
    // to leaves it holding nothing (it does not pin to the world instead).
    cone->setEnabled(true);
    frames(1);
    EXPECT_TRUE(cone->physicsId());
    w.destroyNow(ObjectRef(upper));
    frames(1);
    EXPECT_FALSE(cone->physicsId());
    lower->transform().setPosition({0, 3, -60});
    frames(100);
    EXPECT_LT(lower->transform().position().y, 0.5f);
}

TEST_F(PhysicsSceneTest, RagdollClonedIntoItsSoldierIsNotThrownWhenTheirLayersIgnoreEachOther) {
    // A dying soldier's ragdoll appears at its pose while the soldier's capsule (layer 2) is still
    // on for the rest of the frame. Touching, the capsule throws the bones out of itself (a walking,
    // kinematic soldier much harder); with the two layers apart the ragdoll just sags where the
    // soldier stood.
    for (bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "layers apart" : "layers touching");
        physics.setLayersCollide(2, 4, !apart);
        Object& soldier = cloneOf("Soldier", {10, 0, -20});
        Object& fallen = cloneOf("Fallen", {10, 0.01f, -20});
        auto* ragdoll = fallen.getComponent<Ragdoll>();
        ragdoll->layer = 4;
        float fastest = 0;
        for (int i = 0; i < 3; ++i) {
            frames(1);
            for (physics::BodyId b : ragdoll->instance().bodies)
                fastest = std::max(fastest, glm::length(physics.physics().linearVelocity(b).value));
        }
        // Seen: about 2.3 m/s touching, 0.6 m/s (the sag of the joints) apart.
        if (apart)
            EXPECT_LT(fastest, 1.0f);
        else
            EXPECT_GT(fastest, 1.5f);
        w.destroyNow(ObjectRef(soldier));
        w.destroyNow(ObjectRef(fallen));
    }
}

TEST_F(PhysicsSceneTest, LayersThatDoNotCollidePassThroughButRaysSeeBoth) {
    physics.setLayersCollide(0, 3, false);
    Object& ball = w.createObject("Ball");
    ball.transform().setPosition({-30, 2, -30});
    auto& sphere = ball.addComponent<SphereCollider>();
    sphere.layer = 3;
    ball.addComponent<RigidBody>();
    frames(100);
    EXPECT_LT(ball.transform().position().y, -5.0f); // through the ground (layer 0)
    EXPECT_TRUE(physics.layersCollide(3, 3));
    EXPECT_FALSE(physics.layersCollide(3, 0));
    ball.transform().setPosition({-30, 2, -30});
    ball.getComponent<RigidBody>()->isKinematic = true;
    frames(1);
    EXPECT_EQ(rayDown({-30, 50, -30}), &ball);
}

TEST_F(PhysicsSceneTest, DestroyingObjectsAndLoadingScenesLeavesNothingBehind) {
    frames(2);
    EXPECT_GT(physics.physics().bodyCount(), 0u);
    for (int i = 0; i < 5; ++i)
        cloneOf("Soldier", {float(i), 0, 0});
    frames(2);
    ASSERT_TRUE(host.loadScene("Field").isOk());
    frames(2);
    // One scene's worth again: ground, crate, zone, wall, sentry.
    EXPECT_EQ(physics.physics().bodyCount(), 5u);
    EXPECT_EQ(physics.bodyObjectCount(), 5u);
    for (Object* root : std::vector<Object*>(w.roots()))
        w.destroy(ObjectRef(root));
    frames(1);
    EXPECT_EQ(physics.physics().bodyCount(), 0u);
    EXPECT_EQ(physics.physics().colliderCount(), 0u);
    EXPECT_EQ(physics.bodyObjectCount(), 0u);
}

TEST_F(PhysicsSceneTest, BadPhysicsContentIsLoggedAndLeftOut) {
    const ::sf::test::LogCapture capture;
    Object& rock = cloneOf("HeavyRock", {0, 3, -40}); // a mesh on a dynamic body
    frames(2);
    ASSERT_FALSE(capture.lines.empty());
    EXPECT_NE(capture.lines.front().find("MeshCollider"), std::string::npos) << capture.lines.front();
    EXPECT_NE(capture.lines.front().find("HeavyRock(Clone)"), std::string::npos);
    EXPECT_LT(rock.transform().position().y, 3.0f); // a body without colliders still falls
}

// The same scene stepped the same way twice gives the same bytes in every transform.
std::vector<unsigned char> runBattleScene() {
    HeadlessHost host{{.contentRoot = SF_TEST_DATA_DIR}};
    World& w = host.world();
    w.addSystem<PhysicsSystem>();
    EXPECT_TRUE(host.loadScene("Field").isOk());
    std::vector<Object*> movers;
    TemplateRef soldier = w.assets().loadTemplate("Soldier");
    for (int i = 0; i < 12; ++i)
        movers.push_back(w.clone(soldier, Vec3(float(i) - 6, 0, 5), Quat(1, 0, 0, 0)));
    TemplateRef fallen = w.assets().loadTemplate("Fallen");
    TemplateRef arrow = w.assets().loadTemplate("Arrow");
    std::vector<ObjectRef> watched;
    for (int frame = 0; frame < 200; ++frame) {
        for (Object* m : movers)
            m->transform().translate({0, 0, 0.05f}, Space::World);
        if (frame % 40 == 0) {
            Object* r = w.clone(fallen, Vec3(float(frame) * 0.1f, 0.3f, -3), fromEuler({0, float(frame), 0}));
            for (Object* c : r->children())
                watched.push_back(ObjectRef(c));
            Object* a = w.clone(arrow, Vec3(float(frame) * 0.05f - 5, 1.2f, 3), Quat(1, 0, 0, 0));
            a->getComponent<RigidBody>()->addForce({0, 2, 10}, physics::ForceMode::Impulse);
            watched.push_back(ObjectRef(a));
        }
        host.runFrames(1, 1.0 / 60.0);
    }
    std::vector<unsigned char> bytes;
    auto add = [&](const auto& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(v));
    };
    for (ObjectRef r : watched) {
        if (!r) {
            add(-1);
            continue;
        }
        add(r->transform().position());
        add(r->transform().rotation());
    }
    add(w.find("Crate")->transform().position());
    return bytes;
}

// A ray cast sees every collider that exists in the world, whatever the creation order: a
// behaviour of a scene's first object probes in its onCreate, before the later objects' hooks
// have run, and hits the ground and a child's crate all the same; an inactive object's collider
// stays out, and a collider switched off before its life is never hit, then or later.
TEST(PhysicsSceneCreationOrder, RaysInAnEarlyHookSeeTheWholeScene) {
    HeadlessHost host{{.contentRoot = SF_TEST_DATA_DIR}};
    World& w = host.world();
    PhysicsSystem& physics = w.addSystem<PhysicsSystem>();
    ASSERT_TRUE(host.loadScene("Creation Order").isOk()) << w.lastLoadError();
    auto* probe = w.findComponent<CreationProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->hits, (std::vector<std::string>{"Ground", "Crate", ""}))
        << "from above (0, 0, 0) the ray passes the switched-off collider and meets the ground";
    auto downAt = [&](Vec3 p) {
        auto hit = physics.raycast(p + Vec3(0, 100, 0), Vec3(0, -1, 0));
        return hit && hit->object ? hit->object->name() : std::string();
    };
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(downAt({0, 0, 0}), "Ground");
        EXPECT_EQ(downAt({30, 0, 0}), "Crate");
        EXPECT_EQ(downAt({60, 0, 0}), "");
        host.runFrames(1, kStep);
    }
    // Switched on again, the collider comes back like any other.
    w.find("Switched Off")->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(downAt({0, 0, 0}), "Switched Off");
}

TEST(PhysicsSceneDeterminism, SameSceneSameStepsSameBytes) {
    std::vector<unsigned char> a = runBattleScene(), b = runBattleScene();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
}

TEST(PhysicsComponentsWithoutSystem, DoNothingAndDoNotCrash) {
    World w;
    Object& o = w.createObject("Loose");
    o.addComponent<BoxCollider>();
    auto& rb = o.addComponent<RigidBody>();
    rb.addForce({1, 0, 0});
    EXPECT_EQ(rb.velocity(), Vec3(0));
    EXPECT_FALSE(raycast(w, Vec3(0, 10, 0), Vec3(0, -1, 0)).has_value());
    w.frame(0.02);
    w.destroyNow(ObjectRef(o));
    w.frame(0.02);
}

} // namespace
} // namespace sf::physics::test
