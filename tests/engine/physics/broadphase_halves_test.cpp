// Kinematic bodies without a trigger are kept apart from everything else in the broad phase and
// are never searched against each other: every pair that can matter must still be found, whichever
// side moves and whichever side rests, also after a body changed kind.
#include "physics_test_util.hpp"
#include "reference_path_switches_scope.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sf::physics::test {
namespace {

struct Side {
    BodyType type;
    bool trigger;
};

struct PairCase {
    const char* name;
    Side mover;       // walked from x = -4 to x = 0 in 0.1 m steps
    Side rester;      // stands at the origin from the start (asleep if dynamic)
    bool expectEnter; // a trigger contact is reported
    bool expectPush;  // the resting body is pushed away
};

BodyId addBox(PhysicsWorld& w, Side s, Vec3 at, ColliderId* collider) {
    BodyDef b;
    b.type = s.type;
    b.position = at;
    BodyId id = w.createBody(b).value;
    ColliderDef c = boxDef({1, 1, 1});
    c.isTrigger = s.trigger;
    *collider = w.createCollider(id, c).value;
    return id;
}

TEST(BroadphaseHalves, PairsAcrossTheHalvesAreFoundWhicheverSideMoves) {
    const PairCase cases[] = {
        {"solid kinematic into resting kinematic trigger",
         {BodyType::Kinematic, false},
         {BodyType::Kinematic, true},
         true,
         false},
        {"kinematic trigger into resting solid kinematic",
         {BodyType::Kinematic, true},
         {BodyType::Kinematic, false},
         true,
         false},
        {"solid kinematic into static trigger",
         {BodyType::Kinematic, false},
         {BodyType::Static, true},
         true,
         false},
        {"solid kinematic into sleeping dynamic box",
         {BodyType::Kinematic, false},
         {BodyType::Dynamic, false},
         false,
         true},
        {"solid kinematic into resting solid kinematic",
         {BodyType::Kinematic, false},
         {BodyType::Kinematic, false},
         false,
         false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w({.gravity = {0, 0, 0}});
        ColliderId moverCollider, resterCollider;
        BodyId mover = addBox(w, c.mover, {-4, 0.5f, 0}, &moverCollider);
        BodyId rester = addBox(w, c.rester, {0, 0.5f, 0}, &resterCollider);
        // Long enough for the resting body to leave the broad phase's moving set (and to sleep).
        steps(w, 150);
        int enters = 0;
        for (int i = 1; i <= 40; ++i) {
            ASSERT_EQ(w.setPose(mover, {-4 + 0.1f * float(i), 0.5f, 0}, Quat(1, 0, 0, 0)), Status::Ok);
            w.step();
            enters += int(
                std::count_if(w.triggerEnters().begin(), w.triggerEnters().end(), [&](const ContactEvent& e) {
                    return e.collider == resterCollider && e.other == moverCollider;
                }));
        }
        EXPECT_EQ(enters, c.expectEnter ? 1 : 0);
        const float moved = glm::length(w.pose(rester).value.position - Vec3(0, 0.5f, 0));
        if (c.expectPush)
            EXPECT_GT(moved, 0.3f);
        else
            EXPECT_LT(moved, 1e-6f);
    }
}

TEST(BroadphaseHalves, AKinematicBodyMadeDynamicFallsOntoTheGroundAndBack) {
    PhysicsWorld w;
    addGround(w);
    ColliderId box;
    BodyId b = addBox(w, {BodyType::Kinematic, false}, {0, 3, 0}, &box);
    steps(w, 10);
    EXPECT_NEAR(w.pose(b).value.position.y, 3.0f, 1e-6f); // kinematic: stays where put
    ASSERT_EQ(w.setBodyType(b, BodyType::Dynamic), Status::Ok);
    steps(w, 150);
    EXPECT_NEAR(w.pose(b).value.position.y, 0.5f, 0.05f); // landed on the ground, not through it
    // Kinematic again, walked into a static trigger: the contact is reported.
    ColliderDef t = boxDef({1, 1, 1});
    t.isTrigger = true;
    const ColliderId zone = w.createStaticCollider(t, {3, 0.5f, 0}).value.collider;
    ASSERT_EQ(w.setBodyType(b, BodyType::Kinematic), Status::Ok);
    int enters = 0;
    for (int i = 1; i <= 30; ++i) {
        ASSERT_EQ(w.setPose(b, {0.1f * float(i), 0.5f, 0}, Quat(1, 0, 0, 0)), Status::Ok);
        w.step();
        for (const ContactEvent& e : w.triggerEnters())
            enters += e.collider == zone;
    }
    EXPECT_EQ(enters, 1);
}

// Walking soldiers' leaves reach ahead of their move. Whatever the walk (fast, slow, turning back,
// sideways, a teleport), the trigger contacts of a soldier must be those of the library's leaves,
// step for step.
TEST(BroadphaseHalves, LeadingLeavesFindTheSameContactsStepForStep) {
    struct Walk {
        const char* name;
        Vec3 (*at)(int step); // the soldier's feet at each step
    };
    const Walk walks[] = {
        {"fast, straight through", [](int s) { return Vec3(-6 + 0.12f * float(s), 0, 0); }},
        {"slow, straight through", [](int s) { return Vec3(-3 + 0.02f * float(s), 0, 0.3f); }},
        {"back and forth across the edge",
         [](int s) { return Vec3(-1.45f + 0.2f * float((s / 7) % 2 ? 7 - s % 7 : s % 7) * 0.1f, 0, 0); }},
        {"sideways along the edge",
         [](int s) { return Vec3(-1.3f + 0.001f * float(s), 0, -4 + 0.05f * float(s)); }},
        {"teleports in and out", [](int s) { return Vec3((s / 20) % 2 ? 0.0f : -8.0f, 0, 0); }},
    };
    const int stepsTotal = 160;
    auto run = [&](const Walk& walk, bool lead) {
        SwitchesScope scope({true, true, lead});
        PhysicsWorld w;
        auto [soldier, capsule] = addSoldier(w, walk.at(0));
        ColliderDef zone = boxDef({2, 2, 2});
        zone.isTrigger = true;
        StaticCollider fixed = w.createStaticCollider(zone, {0, 1, 0}).value;
        BodyDef kd;
        kd.type = BodyType::Kinematic;
        kd.position = {0, 1, 3};
        BodyId carried = w.createBody(kd).value;
        ColliderId carriedZone = w.createCollider(carried, zone).value;
        std::vector<int> events; // step * 8 + kind
        for (int s = 1; s < stepsTotal; ++s) {
            const bool jump = std::abs(walk.at(s).x - walk.at(s - 1).x) > 1;
            w.setPose(soldier, walk.at(s), angleAxis(float(s) * 3, kUp), jump);
            w.setPose(carried, {0, 1, 3 - 0.03f * float(s)}, Quat(1, 0, 0, 0));
            w.step();
            for (const ContactEvent& e : w.triggerEnters())
                if (e.other == capsule)
                    events.push_back(s * 8 + (e.collider == fixed.collider ? 0
                                              : e.collider == carriedZone  ? 1
                                                                           : 2));
            for (const ContactEvent& e : w.triggerExits())
                if (e.other == capsule)
                    events.push_back(s * 8 + (e.collider == fixed.collider ? 4
                                              : e.collider == carriedZone  ? 5
                                                                           : 6));
        }
        return events;
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        const std::vector<int> plain = run(walk, false);
        EXPECT_FALSE(plain.empty());
        EXPECT_EQ(run(walk, true), plain);
    }
}

// Bodies falling among soldiers whose layers ignore theirs are not searched against the soldiers'
// half; a body that can pair with soldiers, added later, must still be found and pushed, and every
// contact and pose must be the same as with both halves searched.
TEST(BroadphaseHalves, UnpairableHalvesSkippedWithoutLosingPairs) {
    constexpr LayerMask kFallenLayer = layerBit(3), kCrateLayer = layerBit(4);
    auto run = [](bool skip) {
        SwitchesScope scope({true, true, true, skip});
        PhysicsWorld w;
        addGround(w);
        std::vector<BodyId> soldiers;
        for (int i = 0; i < 60; ++i)
            soldiers.push_back(addSoldier(w, {float(i % 10) - 5, 0, float(i / 10) - 3}).first);
        ColliderDef zone = boxDef({1, 2, 1});
        zone.isTrigger = true;
        const ColliderId gate = w.createStaticCollider(zone, {0, 1, 4}).value.collider;
        std::vector<BodyId> fallen;
        BodyId crate{};
        std::vector<int> events;
        for (int s = 0; s < 150; ++s) {
            for (std::size_t i = 0; i < soldiers.size(); ++i)
                w.setPose(soldiers[i],
                          {float(i % 10) - 5 + 0.01f * float(s), 0, float(i / 10) - 3 + 0.02f * float(s)},
                          Quat(1, 0, 0, 0));
            if (s % 10 == 0 && s < 100) {
                ColliderDef body = boxDef({0.3f, 0.8f, 0.3f});
                body.group = kFallenLayer;
                body.mask = kAllLayers & ~kSoldierLayer;
                fallen.push_back(
                    addDynamic(w, body, {float(s / 10) - 4.5f, 1.5f, -2.5f + 0.1f * float(s / 10)}));
            }
            if (s == 60) {
                // The first body that can touch a soldier, dropped on one: the soldiers' half now
                // holds a group it can pair with.
                ColliderDef box = boxDef({0.5f, 0.5f, 0.5f});
                box.group = kCrateLayer;
                crate = addDynamic(w, box, w.pose(soldiers[44]).value.position + Vec3(0.3f, 2.2f, 0));
            }
            w.step();
            for (const ContactEvent& e : w.triggerEnters())
                if (e.collider == gate)
                    events.push_back(s);
        }
        std::vector<Pose> poses;
        for (BodyId b : fallen)
            poses.push_back(w.pose(b).value);
        poses.push_back(w.pose(crate).value);
        return std::pair{events, poses};
    };
    const auto searched = run(false);
    const auto skipped = run(true);
    EXPECT_FALSE(searched.first.empty()) << "soldiers walk through the gate";
    EXPECT_EQ(skipped.first, searched.first);
    ASSERT_EQ(skipped.second.size(), searched.second.size());
    for (std::size_t i = 0; i < searched.second.size(); ++i) {
        EXPECT_EQ(skipped.second[i].position, searched.second[i].position) << "body " << i;
        EXPECT_EQ(skipped.second[i].rotation, searched.second[i].rotation) << "body " << i;
    }
    // The crate fell on a soldier and was pushed off it, not through it.
    const Vec3 crateAt = searched.second.back().position;
    EXPECT_LT(crateAt.y, 0.3f) << "on the ground";
}

} // namespace
} // namespace sf::physics::test
