// A whole small battle, repeated at different frame times and game speeds: the same fixed steps
// give the same survivors, at the same positions, with the same lives, bit for bit.
#include "battlefield.hpp"

#include "simulation/soldiers/Unit.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace simtest {
namespace {

// Plays one fixed battle of seven soldiers a side and reduces what is left to an Outcome: a text
// digest of the survivors, the head counts, the ragdolls and the number of fixed steps. The test
// takes one run as reference and compares others at different frame times and speeds with it.
// Floats enter the digest as their raw bits, so even a difference in the last bit fails the
// comparison.
std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct Outcome {
    std::string digest;
    std::size_t knights = 0, enemies = 0, ragdolls = 0;
    std::uint64_t steps = 0;
};

/// Runs the battle for `gameSeconds` of game time at frames of `dt` real seconds and `speed`.
Outcome battle(double dt, float speed, double gameSeconds) {
    FieldOptions o;
    o.seed = 99;
    Battlefield f(o);
    const char* player[] = {"Swordsman", "Swordsman",    "Spearman", "Archer",
                            "Archer",    "Heavy Knight", "Rider"};
    const char* enemy[] = {"Enemy Swordsman", "Enemy Swordsman", "Enemy Swordsman", "Enemy Spearman",
                           "Enemy Archer",    "Enemy Rider",     "Enemy Swordsman"};
    // The armies are created alternately, in the same order in every run. For i = 0 the player's
    // soldier stands at (8, 0, -6) and the enemy's at (-8, 0, -5).
    for (int i = 0; i < 7; ++i) {
        f.place(player[i], {8.0f + float(i % 2) * 2, 0, -6.0f + 2.0f * float(i)}, -90, true);
        f.place(enemy[i], {-8.0f - float(i % 3) * 2, 0, -5.0f + 2.0f * float(i)}, 90, true);
    }
    f.world().setTimeScale(speed);
    f.start();
    // Game time per frame is dt times speed: 40 s takes 2400 frames at 1/60 s and speed 1, but 600
    // at 1/30 s and speed 2. Rounding absorbs the error of the division.
    const int frames = int(std::lround(gameSeconds / (dt * double(speed))));
    f.frames(frames, dt);
    Outcome out;
    out.steps = f.world().time().fixedStepCount;
    for (const char* tag : {"Knight", "Enemy"}) {
        for (sf::Object* s : f.world().findAllWithTag(tag)) {
            const sf::Vec3 p = s->transform().position();
            out.digest += s->name() + " " + std::to_string(bits(p.x)) + " " + std::to_string(bits(p.y)) +
                          " " + std::to_string(bits(p.z)) + " " +
                          std::to_string(bits(s->getComponent<game::Unit>()->lives)) + "\n";
        }
    }
    out.knights = f.world().countWithTag("Knight");
    out.enemies = f.world().countWithTag("Enemy");
    for (sf::Object* r : f.world().roots())
        if (r->name().find("Ragdoll(Clone)") != std::string::npos)
            ++out.ragdolls;
    return out;
}

TEST(Determinism, SameFixedStepsGiveTheSameBattleAtAnyFrameTimeAndSpeed) {
    constexpr double kGameSeconds = 40; // the fight, and wandering afterwards
    const Outcome reference = battle(1.0 / 60, 1, kGameSeconds);
    EXPECT_EQ(reference.steps, 2000u);
    EXPECT_TRUE(reference.knights == 0 || reference.enemies == 0) << "the battle is over";
    // Without a survivor the digest would be empty and would match any other empty one.
    EXPECT_GT(reference.knights + reference.enemies, 0u);
    // The losing army had seven soldiers.
    EXPECT_GE(reference.ragdolls, 7u);
    struct Run {
        double dt;
        // The last run repeats the reference settings, so it compares two identical battles.
        float speed;
    } runs[] = {{1.0 / 30, 1}, {1.0 / 60, 2}, {1.0 / 30, 2}, {1.0 / 60, 1}};
    for (const Run& r : runs) {
        SCOPED_TRACE(testing::Message() << "frame " << r.dt << " s, speed " << r.speed);
        const Outcome o = battle(r.dt, r.speed, kGameSeconds);
        EXPECT_EQ(o.steps, reference.steps);
        EXPECT_EQ(o.ragdolls, reference.ragdolls);
        EXPECT_EQ(o.digest, reference.digest);
    }
}

} // namespace
} // namespace simtest
