/*
 * Steps ParticleSimulation by hand with fixed time steps and checks emission, lifetime, motion and
 * looks without drawing anything. Most tests build settings, often from dust, call play, advance
 * the simulation through run or update, and then read aliveCount or particles. Nothing is emitted
 * before play, and time passes only through update, so the counts follow from rate, burst,
 * duration and lifetime.
 */
#include <sf/render/particles.hpp>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace sf;
using namespace sf::render;

namespace {

// Advances in steps of dt with the emitter held at one place. Adding 0.02 repeatedly can end a
// hair below the target, and the small margin keeps that from causing an extra step.
void run(ParticleSimulation& e, float seconds, const Mat4& world = Mat4(1.0f), float dt = 0.02f) {
    for (float t = 0; t < seconds - 1e-6f; t += dt)
        e.update(dt, world);
}

// Without lifetime jitter the counts can be worked out: 50 per second living 0.5 s settle at 25,
// far below the cap of 1000.
ParticleSettings dust() {
    ParticleSettings s;
    s.rate = 50;
    s.lifetime = 0.5f;
    s.lifetimeJitter = 0;
    s.maxParticles = 1000;
    return s;
}

TEST(Particles, PlayEmitsAtTheRateAndStopEndsEmissionAtOnce) {
    ParticleSimulation e(dust());
    EXPECT_FALSE(e.isPlaying());
    run(e, 0.2f);
    EXPECT_EQ(e.aliveCount(), 0u); // nothing before play
    e.play();
    EXPECT_TRUE(e.isPlaying());
    run(e, 0.4f);
    EXPECT_NEAR(double(e.aliveCount()), 20.0, 1.0); // 50/s for 0.4 s, all still alive (life 0.5 s)
    run(e, 1.0f);
    EXPECT_NEAR(double(e.aliveCount()), 25.0, 1.0); // steady state: rate x lifetime
    e.stop();
    EXPECT_FALSE(e.isPlaying());
    EXPECT_GT(e.aliveCount(), 0u); // live particles finish their lives
    // One step longer than the lifetime of 0.5 s, so even a particle born just before stop is
    // gone.
    run(e, 0.52f);
    EXPECT_EQ(e.aliveCount(), 0u);
}

TEST(Particles, OneShotBurstPlaysUntilItsLastParticleDies) {
    ParticleSettings s;
    s.looping = false;
    s.duration = 0.1f;
    s.rate = 0;
    s.burst = 12;
    s.lifetime = 0.3f;
    s.lifetimeJitter = 0;
    ParticleSimulation e(s);
    e.play();
    e.update(0.02f, Mat4(1.0f));
    EXPECT_EQ(e.aliveCount(), 12u);
    // Now at 0.22 s: past the duration of 0.1 s but within the lifetime of 0.3 s. The next run
    // reaches 0.42 s, when the whole burst has died.
    run(e, 0.2f);
    EXPECT_TRUE(e.isPlaying()); // emission is over but the flash is still visible
    run(e, 0.2f);
    EXPECT_EQ(e.aliveCount(), 0u);
    EXPECT_FALSE(e.isPlaying());
}

TEST(Particles, LoopingBurstRepeatsEachCycleAndTheCapHolds) {
    ParticleSettings s;
    s.rate = 0;
    s.burst = 5;
    s.duration = 0.25f;
    s.lifetime = 10;
    s.maxParticles = 12;
    ParticleSimulation e(s);
    e.play();
    run(e, 0.3f);
    EXPECT_EQ(e.aliveCount(), 10u); // bursts at 0 and 0.25 s
    // The burst at 0.5 s finds 10 alive and room for just 2 more. The lifetime of 10 s outlasts
    // the run, so no places come free.
    run(e, 1.0f);
    EXPECT_EQ(e.aliveCount(), 12u); // capped
}

TEST(Particles, GravityPullsDownAndSameSeedGivesSameParticles) {
    ParticleSettings s = dust();
    s.gravity = 1.0f;
    s.drag = 0;
    // With no start speed or drag, velocity comes from gravity alone.
    s.speed = 0;
    s.spreadAngle = 0;
    s.radius = 0;
    ParticleSimulation a(s), b(s);
    a.play();
    b.play();
    run(a, 0.3f);
    run(b, 0.3f);
    ASSERT_EQ(a.aliveCount(), b.aliveCount());
    for (std::size_t i = 0; i < a.aliveCount(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_LE(a.particles()[i].velocity.y, 0.0f);
    }
    // The oldest particle fell for about 0.3 s: v = g t.
    EXPECT_NEAR(a.particles().front().velocity.y, -9.81f * 0.3f, 0.25f);
}

TEST(Particles, LiveInWorldSpaceSoAMovingEmitterLeavesATrail) {
    ParticleSettings s = dust();
    s.speed = 0;
    s.radius = 0;
    s.lifetime = 2;
    ParticleSimulation e(s);
    e.play();
    // The emitter moves 0.1 per step and ends at x 4.9. The lifetime of 2 s outlasts this one
    // second, so the first particle is still there, at the front of the list, with the newest at
    // the back.
    for (int i = 0; i < 50; ++i)
        e.update(0.02f, glm::translate(Mat4(1.0f), Vec3(float(i) * 0.1f, 0, 0)));
    ASSERT_GT(e.aliveCount(), 10u);
    EXPECT_LT(e.particles().front().position.x, 0.5f);
    EXPECT_GT(e.particles().back().position.x, 4.0f);
}

TEST(Particles, ColourAndSizeFollowTheirCurvesOverLife) {
    ParticleSettings s;
    s.colorOverLife = {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 0}}};
    s.sizeStart = 1;
    s.sizeEnd = 3;
    ParticleSimulation e(s);
    Particle p;
    p.lifetime = 2;
    struct Case {
        float age;
        Color c;
        float size;
    };
    // Age is divided by the lifetime of 2 before the curves are read. Age 0.5 is a quarter of
    // life: halfway from the first colour key to the second, with size 1 + 2 * 0.25 = 1.5. Age 5
    // is past the end and keeps the final values.
    const Case cases[] = {{0, {1, 0, 0, 1}, 1}, {0.5f, {0.5f, 0.5f, 0, 1}, 1.5f},
                          {1, {0, 1, 0, 1}, 2}, {1.5f, {0, 0.5f, 0.5f, 0.5f}, 2.5f},
                          {2, {0, 0, 1, 0}, 3}, {5, {0, 0, 1, 0}, 3}};
    for (const Case& c : cases) {
        p.age = c.age;
        Color got = e.colorOf(p);
        EXPECT_NEAR(got.r, c.c.r, 1e-5f) << c.age;
        EXPECT_NEAR(got.g, c.c.g, 1e-5f) << c.age;
        EXPECT_NEAR(got.b, c.c.b, 1e-5f) << c.age;
        EXPECT_NEAR(got.a, c.c.a, 1e-5f) << c.age;
        EXPECT_NEAR(e.sizeOf(p), c.size, 1e-5f) << c.age;
    }
}

TEST(Particles, SpreadStaysInsideTheCone) {
    ParticleSettings s = dust();
    s.spreadAngle = 20;
    s.speedJitter = 0;
    s.drag = 0;
    ParticleSimulation e(s);
    e.play();
    // A single step of 0.5 s emits about 25 particles at once.
    e.update(0.5f, Mat4(1.0f));
    ASSERT_GT(e.aliveCount(), 10u);
    for (const Particle& p : e.particles())
        EXPECT_LE(angleBetween(p.velocity, kUp), 20.01f);
}

} // namespace
