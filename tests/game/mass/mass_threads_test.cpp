// One battle at 1, 2 and 8 threads: the digests agree at every checkpoint, and the same seed gives
// the same battle twice.
#include "mass_fixtures.hpp"

namespace game::mass {
namespace {

// Plays 1500 soldiers a side for 900 steps and returns eight numbers: six digests, one after each
// 150 steps, then the survivors and the arrows fired.
std::vector<std::uint64_t> run(int threads, std::uint64_t seed) {
    MassConfig c;
    c.threads = threads;
    c.seed = seed;
    MassBattle b(test::bakedField(60, 40, {{{0, 1, 10}, {1, 1.5f, 8}}, {{-5, 1, -15}, {3, 1.5f, 2}}}),
                 test::rosterTroops(), c);
    static constexpr int kPattern[10] = {0, 1, 0, 2, 0, 1, 3, 2, 0, 4};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 1500; ++i) {
            // Files of 50 span z from -29.4 to 29.4, and the 30 ranks reach from x = 4 to 38.8,
            // mirrored for the enemy, inside the field's half sizes of 60 and 40.
            const float x = (4.0f + 1.2f * float(i / 50)) * (side == 0 ? 1.0f : -1.0f);
            const float z = (float(i % 50) - 24.5f) * 1.2f;
            b.add(side == 0 ? Army::Player : Army::Enemy, kPattern[i % 10], x, z, side == 0 ? -90.0f : 90.0f);
        }
    std::vector<std::uint64_t> digests;
    for (int s = 1; s <= 900; ++s) {
        b.step();
        if (s % 150 == 0)
            digests.push_back(b.digest());
    }
    // At most 1500 live on a side, so the enemy count never carries into the player's: 1200 and
    // 900 give 120000900.
    digests.push_back(b.alive(Army::Player) * 100000 + b.alive(Army::Enemy));
    digests.push_back(b.arrowsFired());
    return digests;
}

TEST(MassBattleThreads, SameBattleAtOneTwoAndEightThreads) {
    const auto one = run(1, 11);
    EXPECT_LT(one[one.size() - 2], 1500u * 100000u + 1500u); // soldiers fell
    EXPECT_GT(one.back(), 0u);                               // arrows flew
    EXPECT_EQ(run(2, 11), one);
    EXPECT_EQ(run(8, 11), one);
    EXPECT_EQ(run(1, 11), one);
}

} // namespace
} // namespace game::mass
