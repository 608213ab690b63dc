// Fair order within a step: in mirror-image battles (the same troops, placed mirrored across
// x = 0) neither army gains from being updated first. Before hits were dealt at the end of the
// step, the army whose soldiers the host called first won every such battle.
#include "battlefield.hpp"

#include "campaign/TroopRoster.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <gtest/gtest.h>

#include <string>

namespace simtest {
namespace {

enum class Won { Player, Enemy, Neither };

const char* name(Won w) {
    return w == Won::Player ? "player" : w == Won::Enemy ? "enemy" : "neither";
}

struct Mirror {
    std::string troop; ///< the player's template; the enemy's is "Enemy " + it
    int perSide;       ///< soldiers a side, in a row along z
    bool enemyFirst;   ///< the enemy's soldiers are created (so updated) first
};

struct Played {
    Won won;
    std::uint64_t steps; ///< fixed steps until one army was gone
};

/// Plays one mirrored battle until one army is gone (or 90 s): who is left, and when.
Played play(const Mirror& m) {
    Battlefield f;
    auto placeSide = [&](bool enemy) {
        for (int i = 0; i < m.perSide; ++i) {
            const float z = 2.0f * float(i) - float(m.perSide - 1);
            if (enemy)
                f.place("Enemy " + m.troop, {-7, 0, z}, 90);
            else
                f.place(m.troop, {7, 0, z}, -90);
        }
    };
    placeSide(m.enemyFirst);
    placeSide(!m.enemyFirst);
    f.start();
    f.framesUntil(90 * 50, [&] {
        return f.world().countWithTag("Knight") == 0 || f.world().countWithTag("Enemy") == 0;
    });
    const std::size_t knights = f.world().countWithTag("Knight"), enemies = f.world().countWithTag("Enemy");
    const std::uint64_t steps = f.world().time().fixedStepCount;
    if (knights > 0 && enemies == 0)
        return {Won::Player, steps};
    if (enemies > 0 && knights == 0)
        return {Won::Enemy, steps};
    return {Won::Neither, steps};
}

TEST(FairOrder, MirroredBattlesFavourNeitherArmy) {
    // Every troop type, one and three a side. Each battle is played twice, once with the enemy's
    // soldiers created (and so called by the host) first, once with the player's: the outcome
    // and its step must not change, and over all of them neither army wins more often.
    int player = 0, enemy = 0;
    for (const game::TroopType& t : game::troopRoster()) {
        for (int perSide : {1, 3}) {
            SCOPED_TRACE(std::string(t.playerTemplate) + " x" + std::to_string(perSide));
            const Played enemyFirst = play({std::string(t.playerTemplate), perSide, true});
            const Played playerFirst = play({std::string(t.playerTemplate), perSide, false});
            EXPECT_EQ(name(enemyFirst.won), std::string(name(playerFirst.won)));
            EXPECT_EQ(enemyFirst.steps, playerFirst.steps);
            EXPECT_LT(enemyFirst.steps, 90u * 50u) << "the battle ends";
            for (const Played& p : {enemyFirst, playerFirst}) {
                player += p.won == Won::Player;
                enemy += p.won == Won::Enemy;
            }
        }
    }
    EXPECT_EQ(player, enemy) << "wins over the mirrored battles: player " << player << ", enemy " << enemy;
}

} // namespace
} // namespace simtest
