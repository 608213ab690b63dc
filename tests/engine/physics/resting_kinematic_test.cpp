// Kinematic bodies not placed since the last step are skipped by the step (their bounds and their
// zero speed cannot change). These tests catch the faults such a shortcut could have: a body moved
// after a long rest must be found at its new place by rays and contacts, a body moved once must not
// keep the speed of that move, and the results must be the library's own, bit for bit.
#include "physics_test_util.hpp"
#include "reference_path_switches_scope.hpp"

#include <algorithm>
#include <cstring>

namespace sf::physics::test {
namespace {

RayQuery solidsDown(Vec3 origin) {
    RayQuery q = down(origin);
    q.hitTriggers = false;
    return q;
}

int entersBetween(const PhysicsWorld& w, ColliderId a, ColliderId b) {
    return int(std::count_if(w.triggerEnters().begin(), w.triggerEnters().end(),
                             [&](const ContactEvent& e) { return e.collider == a && e.other == b; }));
}

TEST(RestingKinematic, MovedAfterRestingIsFoundAtItsNewPlace) {
    struct Case {
        const char* name;
        int restSteps;    // steps left alone before the move
        bool teleport;    // the move is a teleport (no speed derived)
        int stepsBetween; // steps after the move before looking (0: ray cast before any step)
    };
    const Case cases[] = {
        {"after one step", 1, false, 1},
        {"after a long rest", 200, false, 1},
        {"after a long rest, ray before the step", 200, false, 0},
        {"teleported after a long rest", 200, true, 1},
        {"after a long rest, looked at much later", 200, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        addGround(w);
        auto [soldier, capsule] = addSoldier(w, {0, 0, 0});
        ColliderDef zoneDef = boxDef({1, 2, 1});
        zoneDef.isTrigger = true;
        StaticCollider zone = w.createStaticCollider(zoneDef, {10, 1, 0}).value;
        steps(w, c.restSteps);
        ASSERT_EQ(w.setPose(soldier, {10, 0, 0}, Quat(1, 0, 0, 0), c.teleport), Status::Ok);
        int enters = 0;
        for (int i = 0; i < c.stepsBetween; ++i) {
            w.step();
            enters += entersBetween(w, zone.collider, capsule);
        }
        auto atNew = w.raycast(solidsDown({10, 5, 0}));
        ASSERT_TRUE(atNew.has_value());
        EXPECT_EQ(atNew->collider, capsule);
        EXPECT_NEAR(atNew->point.y, 1.8f, 1e-4f);
        auto atOld = w.raycast(solidsDown({0, 5, 0}));
        ASSERT_TRUE(atOld.has_value());
        EXPECT_NE(atOld->collider, capsule); // the ground where the soldier stood
        if (c.stepsBetween > 0) {
            EXPECT_EQ(enters, 1);
        }
    }
}

TEST(RestingKinematic, AMoveGivesSpeedForOneStepOnly) {
    for (int restSteps : {0, 1, 150}) {
        SCOPED_TRACE(restSteps);
        PhysicsWorld w({.gravity = {0, 0, 0}});
        BodyDef bd;
        bd.type = BodyType::Kinematic;
        BodyId b = w.createBody(bd).value;
        ASSERT_TRUE(w.createCollider(b, boxDef({1, 1, 1})).ok());
        steps(w, restSteps);
        ASSERT_EQ(w.setPose(b, {0.1f, 0, 0}, Quat(1, 0, 0, 0)), Status::Ok);
        w.step();
        EXPECT_NEAR(w.linearVelocity(b).value.x, 0.1f / w.fixedStep(), 1e-3f);
        for (int i = 0; i < 3; ++i) {
            w.step();
            EXPECT_EQ(w.linearVelocity(b).value, Vec3(0));
        }
    }
}

// A crate on a kinematic platform that is shoved once: with a stale speed the platform would keep
// dragging the crate along by friction for ever.
TEST(RestingKinematic, AShovedPlatformStopsCarryingItsLoad) {
    PhysicsWorld w;
    BodyDef pd;
    pd.type = BodyType::Kinematic;
    pd.position = {0, -0.5f, 0};
    BodyId platform = w.createBody(pd).value;
    ASSERT_TRUE(w.createCollider(platform, boxDef({20, 1, 20})).ok());
    ColliderDef crateDef = boxDef({1, 1, 1});
    crateDef.friction = 1;
    BodyId crate = addDynamic(w, crateDef, {0, 0.5f, 0});
    steps(w, 100);
    ASSERT_EQ(w.setPose(platform, {0.05f, -0.5f, 0}, Quat(1, 0, 0, 0)), Status::Ok);
    steps(w, 5);
    const float afterShove = w.pose(crate).value.position.x;
    steps(w, 200);
    EXPECT_NEAR(w.pose(crate).value.position.x, afterShove, 0.02f);
    EXPECT_EQ(w.linearVelocity(platform).value, Vec3(0));
}

struct Recorder {
    std::vector<unsigned char> bytes;
    template <class T> void add(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};

// Soldiers of which one in ten walks (the others stand, some after walking), a platform shoved
// now and then under crates, ragdolls falling among them, triggers crossing the soldiers, rays.
std::vector<unsigned char> busyScene(detail::ReferencePathSwitches options) {
    SwitchesScope scope(options);
    PhysicsWorld w;
    addGround(w);
    std::vector<BodyId> soldiers;
    for (int i = 0; i < 200; ++i)
        soldiers.push_back(addSoldier(w, {float(i % 20) - 10, 0, float(i / 20) - 5}).first);
    BodyDef pd;
    pd.type = BodyType::Kinematic;
    pd.position = {0, 0.25f, 12};
    BodyId platform = w.createBody(pd).value;
    w.createCollider(platform, boxDef({6, 0.5f, 6}));
    std::vector<BodyId> dynamics;
    for (int i = 0; i < 4; ++i)
        dynamics.push_back(addDynamic(w, boxDef({0.8f, 0.8f, 0.8f}), {float(i) - 1.5f, 1, 12}));
    for (int i = 0; i < 4; ++i) {
        auto r = w.instantiateRagdoll(humanoidRagdoll(), {float(i) * 3 - 4.5f, 1.2f, -0.5f},
                                      fromEuler({60, float(i) * 50, 0}));
        dynamics.insert(dynamics.end(), r.value.bodies.begin(), r.value.bodies.end());
    }
    BodyDef td;
    td.type = BodyType::Kinematic;
    td.position = {-12, 1, 0};
    BodyId sweeper = w.createBody(td).value;
    ColliderDef sweep = boxDef({0.5f, 2, 12});
    sweep.isTrigger = true;
    w.createCollider(sweeper, sweep);

    Recorder rec;
    for (int step = 0; step < 240; ++step) {
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            // One in ten walks; the walkers change every 60 steps, so some stop and others start.
            if ((i + std::size_t(step / 60)) % 10 != 0)
                continue;
            Pose p = w.pose(soldiers[i]).value;
            w.setPose(soldiers[i], p.position + Vec3(0.01f, 0, 0.02f), angleAxis(float(step) * 0.5f, kUp));
        }
        if (step % 40 == 0)
            w.setPose(platform, {0.02f * float(step / 40), 0.25f, 12}, Quat(1, 0, 0, 0));
        w.setPose(sweeper, {-12 + 0.1f * float(step), 1, 0}, Quat(1, 0, 0, 0));
        w.step();
        for (const ContactEvent& e : w.triggerEnters())
            rec.add(e.collider.bits() ^ (e.other.bits() << 1));
        for (const ContactEvent& e : w.triggerExits())
            rec.add(e.collider.bits() + 7 * e.other.bits());
        if (step % 8 == 0) {
            for (BodyId b : dynamics) {
                Pose p = w.pose(b).value;
                rec.add(p.position);
                rec.add(p.rotation);
                rec.add(w.linearVelocity(b).value);
                rec.add(w.angularVelocity(b).value);
            }
            for (BodyId b : soldiers)
                rec.add(w.linearVelocity(b).value);
            for (int r = 0; r < 20; ++r) {
                auto hit = w.raycast(down({float(r) - 10.3f, 10, float(r % 10) - 5.1f}));
                rec.add(hit ? hit->distance : -1.0f);
                rec.add(hit ? hit->collider.bits() : 0);
            }
        }
    }
    return rec.bytes;
}

TEST(RestingKinematic, StepsBitIdenticalToThePlainLibraryPath) {
    // The broad phase's other shortcuts change the trees' shape or the leaves' slack, hence the
    // order of pairs: compare like with like.
    for (bool light : {false, true}) {
        for (bool lead : {false, true}) {
            SCOPED_TRACE(testing::Message() << "light rebuilds " << light << ", leading leaves " << lead);
            const std::vector<unsigned char> fast = busyScene({true, light, lead});
            ASSERT_FALSE(fast.empty());
            EXPECT_EQ(fast, busyScene({true, light, lead})); // deterministic
            const std::vector<unsigned char> plain = busyScene({false, light, lead});
            ASSERT_EQ(fast.size(), plain.size());
            EXPECT_EQ(std::memcmp(fast.data(), plain.data(), fast.size()), 0);
        }
    }
}

} // namespace
} // namespace sf::physics::test
