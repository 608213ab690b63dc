// The same inputs give bit-identical results: a busy scene (ragdolls, falling shapes, kinematic
// soldiers walking, triggers, rays) run twice in fresh worlds leaves the same bytes behind.
#include "physics_test_util.hpp"

#include <cstring>

namespace sf::physics::test {
namespace {

// Plays one fixed script of 300 steps and keeps the raw bytes of what the world reports along the
// way. Each call of runScene builds its own world, fills it, drives it and returns the byte vector
// gathered by a Recorder; the tests compare two such vectors. Values are appended without tags or
// separators, so the order of creation and of recording is part of the result.
struct Recorder {
    std::vector<unsigned char> bytes;
    // Copies the object's memory as it stands, so T must be a plain value without padding. The
    // comparison is stricter than ==: 0.0f and -0.0f differ here.
    template <class T> void add(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};

// `nudge` moves one falling box by a hair, to show the record does notice a difference.
std::vector<unsigned char> runScene(float nudge) {
    PhysicsWorld w;
    addGround(w);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 6; ++i) {
        auto r = w.instantiateRagdoll(humanoidRagdoll(), {float(i) * 1.5f - 4, 1.5f, 2},
                                      fromEuler({float(i) * 20, float(i) * 47, 0}));
        bodies.insert(bodies.end(), r.value.bodies.begin(), r.value.bodies.end());
    }
    for (int i = 0; i < 20; ++i) {
        ColliderDef c = (i % 3 == 0)   ? sphereDef(0.3f)
                        : (i % 3 == 1) ? boxDef({0.5f, 0.3f, 0.7f})
                                       : capsuleDef(0.2f, 1);
        // Only i = 7 is nudged: a box, since 7 % 3 is 1, whose x is 7 % 5 - 2 = 0 plus the nudge.
        float x = float(i % 5) - 2 + (i == 7 ? nudge : 0.0f);
        bodies.push_back(addDynamic(w, c, {x, 3 + float(i) * 0.4f, -2 + float(i / 5)}, 1.0f + float(i) * 0.1f,
                                    fromEuler({float(i) * 13, float(i) * 7, 0})));
    }
    std::vector<BodyId> soldiers;
    for (int i = 0; i < 30; ++i)
        soldiers.push_back(addSoldier(w, {float(i % 6) * 2 - 5, 0, float(i / 6) * 2 - 10}).first);
    ColliderDef zone = boxDef({6, 2, 6});
    zone.isTrigger = true;
    w.createStaticCollider(zone, {0, 1, -6});

    Recorder rec;
    for (int step = 0; step < 300; ++step) {
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            Pose p = w.pose(soldiers[i]).value;
            // The new position builds on the pose read back, so rounding carries over from step to
            // step. Over 300 steps a soldier covers 9 m.
            w.setPose(soldiers[i], p.position + Vec3(0, 0, 0.03f), angleAxis(float(step + int(i)), kUp));
        }
        if (step == 50)
            w.addForce(bodies[3], {0, 300, 100}, ForceMode::Impulse);
        w.step();
        for (const ContactEvent& e : w.triggerEnters())
            rec.add(e.collider.bits() ^ (e.other.bits() << 1));
        for (const ContactEvent& e : w.triggerExits())
            rec.add(e.collider.bits() + 7 * e.other.bits());
        if (step % 10 == 0) {
            for (BodyId b : bodies) {
                Pose p = w.pose(b).value;
                rec.add(p.position);
                rec.add(p.rotation);
                rec.add(w.linearVelocity(b).value);
                rec.add(w.angularVelocity(b).value);
            }
            auto hit = w.raycast(down({0.3f, 10, 2.1f}));
            // A miss still adds one float, so hits and misses take the same room.
            rec.add(hit ? hit->distance : -1.0f);
        }
    }
    return rec.bytes;
}

TEST(DeterminismTest, RepeatedRunGivesBitIdenticalState) {
    std::vector<unsigned char> a = runScene(0), b = runScene(0);
    // Must stop the test on a mismatch, because memcmp below reads a.size() bytes from both
    // buffers.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0);
}

TEST(DeterminismTest, RecordNoticesATinyChangeOfInput) {
    std::vector<unsigned char> a = runScene(0), c = runScene(1e-3f);
    // The size test comes first so that memcmp runs only on equal lengths; the number of trigger
    // events may differ between runs.
    EXPECT_TRUE(a.size() != c.size() || std::memcmp(a.data(), c.data(), a.size()) != 0);
}

} // namespace
} // namespace sf::physics::test
