// Pictures of a battle drawn off screen by the battle runner (SDL's offscreen video driver on
// Mesa's software OpenGL): the placement phase and a battle in progress are drawn, not blank, and
// both armies' colours show on the battlefield, away from the user interface.
#include "runner_support.hpp"

#include <sf/render/image.hpp>

#include <set>

namespace {

struct Counts {
    int player = 0, enemy = 0;
    std::size_t colours = 0;
};

/// Pixels of the player's blue (#2F6FDE) and the enemy's red-orange (#D9532B), lit or shaded, in
/// the part of a 1280 x 720 picture that no panel covers in either phase (x 330..880, y 80..600
/// from the top-left), and the number of distinct colours there.
Counts armyColours(const sf::render::Image& img) {
    Counts c;
    std::set<std::uint32_t> seen;
    for (int y = 80; y < 600 && y < img.height; ++y)
        for (int x = 330; x < 880 && x < img.width; ++x) {
            const sf::Color p = img.pixel(x, y);
            if (p.b - p.r > 0.3f && p.b - p.g > 0.15f)
                ++c.player;
            if (p.r - p.g > 0.25f && p.r - p.b > 0.3f && p.g > 0.12f)
                ++c.enemy;
            if (seen.size() < 5000)
                seen.insert(std::uint32_t(p.r * 255) << 16 | std::uint32_t(p.g * 255) << 8 |
                            std::uint32_t(p.b * 255));
        }
    c.colours = seen.size();
    return c;
}

TEST(BattleScreenshot, PlacementPhaseAndBattleShowBothArmies) {
    struct Case {
        const char* level;
        const char* seconds;
        const char* what;
    };
    for (const Case& k : {Case{"62", "0", "placement"}, Case{"30", "2.5", "battle"}}) {
        SCOPED_TRACE(k.what);
        e2e::TempDir dir;
        const std::string file = (dir / (std::string(k.what) + ".png")).string();
        const auto r = e2e::runBattle({"--level", k.level, "--auto", "--frame-time", "0.1", "--screenshot",
                                       file, "--screenshot-seconds", k.seconds});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.json()["screenshot"], file);
        auto shot = sf::render::loadImage(file);
        ASSERT_TRUE(shot.ok) << shot.error;
        ASSERT_EQ(shot.image.width, 1280);
        ASSERT_EQ(shot.image.height, 720);
        const Counts c = armyColours(shot.image);
        EXPECT_GT(c.colours, 200u) << "the battlefield looks blank";
        EXPECT_GT(c.player, 100) << "no player soldier in view";
        EXPECT_GT(c.enemy, 100) << "no enemy soldier in view";
    }
}

} // namespace
