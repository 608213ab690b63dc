// After many bodies are added the broad phase's trees are rebuilt (a lopsided tree slows every
// ray). Only the trees' shape may change: every ray must hit exactly what it hit before, whichever
// half received the bodies, while bodies are added one by one between rays (placement), when
// standing bodies become kinematic and when ragdolls come and go.
#include "physics_test_util.hpp"
#include "reference_path_switches_scope.hpp"

#include <vector>

namespace sf::physics::test {
namespace {

constexpr int kSide = 40;                        // soldiers on a kSide x kSide grid, 2 m apart
constexpr LayerMask kRagdollLayer = layerBit(5); // left out of the probes: ragdolls lie anywhere

RayQuery probeRay(Vec3 origin) {
    RayQuery q = down(origin);
    q.layerMask = kAllLayers & ~kRagdollLayer;
    return q;
}

Vec3 gridPoint(int i) {
    return {float(i % kSide) * 2 - 40, 0, float(i / kSide) * 2 - 40};
}

struct Probe {
    float distance;
    std::uint64_t collider;
};

// Rays straight down onto every soldier placed so far and between them.
void probe(const PhysicsWorld& w, int placed, const std::vector<ColliderId>& capsules,
           std::vector<Probe>& out) {
    for (int i = 0; i < placed; i += 7) {
        Vec3 at = gridPoint(i);
        auto onSoldier = w.raycast(probeRay(at + Vec3(0.1f, 10, 0.05f)));
        ASSERT_TRUE(onSoldier.has_value());
        EXPECT_EQ(onSoldier->collider, capsules[std::size_t(i)]) << "soldier " << i;
        EXPECT_NEAR(onSoldier->point.y, 1.8f, 0.02f);
        auto between = w.raycast(probeRay(at + Vec3(1, 10, 1)));
        ASSERT_TRUE(between.has_value());
        EXPECT_NEAR(between->point.y, 0.0f, 1e-5f) << "between soldiers after " << i;
        out.push_back({onSoldier->distance, onSoldier->collider.bits()});
        out.push_back({between->distance, between->collider.bits()});
    }
}

std::vector<Probe> placeAndProbe(detail::ReferencePathSwitches options) {
    SwitchesScope scope(options);
    PhysicsWorld w;
    addGround(w);
    std::vector<BodyId> bodies;
    std::vector<ColliderId> capsules;
    std::vector<Probe> out;
    // Placement: statics added one at a time with a ray after each (the rays trigger rebuilds).
    for (int i = 0; i < kSide * kSide; ++i) {
        BodyDef b;
        b.type = BodyType::Static;
        b.position = gridPoint(i);
        bodies.push_back(w.createBody(b).value);
        ColliderDef c = capsuleDef(0.4f, 1.8f);
        c.center = {0, 0.9f, 0};
        c.group = kSoldierLayer;
        c.mask = kAllLayers & ~kGroundLayer & ~kSoldierLayer;
        capsules.push_back(w.createCollider(bodies.back(), c).value);
        (void)w.raycast(down(gridPoint(i) + Vec3(0.5f, 10, 0.5f)));
        if (i % 400 == 399)
            probe(w, i + 1, capsules, out);
    }
    w.step();
    // The soldiers start walking: each becomes kinematic (re-added to the other half).
    for (BodyId b : bodies)
        EXPECT_EQ(w.setBodyType(b, BodyType::Kinematic), Status::Ok);
    for (int s = 0; s < 3; ++s) {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            w.setPose(bodies[i], gridPoint(int(i)) + Vec3(0, 0, 0.01f * float(s + 1)), Quat(1, 0, 0, 0));
        w.step();
        probe(w, int(bodies.size()), capsules, out);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i)
        w.setPose(bodies[i], gridPoint(int(i)), Quat(1, 0, 0, 0));
    // Ragdolls come (hundreds of dynamic bodies into the movers' half) and go.
    std::vector<RagdollInstance> ragdolls;
    const RagdollDef ragdoll = humanoidRagdoll(1.8f, 64, kRagdollLayer, kGroundLayer);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            Vec3 at = gridPoint(i * 37 + round * 11) + Vec3(1, 0.4f, 1);
            ragdolls.push_back(w.instantiateRagdoll(ragdoll, at, fromEuler({80, float(i) * 9, 0})).value);
        }
        steps(w, 2);
        probe(w, int(bodies.size()), capsules, out);
        for (std::size_t i = 0; i < ragdolls.size(); i += 2)
            w.destroyRagdoll(ragdolls[i]);
        steps(w, 2);
    }
    return out;
}

TEST(BroadphaseRebuild, RaysStayExactAfterManyAdds) {
    const std::vector<Probe> light = placeAndProbe({true, true, true});
    if (HasFailure())
        return;
    const std::vector<Probe> plain = placeAndProbe({false, false, false, false});
    ASSERT_EQ(light.size(), plain.size());
    for (std::size_t i = 0; i < light.size(); ++i) {
        EXPECT_EQ(light[i].distance, plain[i].distance) << "probe " << i;
        EXPECT_EQ(light[i].collider, plain[i].collider) << "probe " << i;
    }
}

} // namespace
} // namespace sf::physics::test
