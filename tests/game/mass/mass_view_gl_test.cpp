// MassBattleView under real OpenGL (SDL offscreen, Mesa llvmpipe): a small mass battle drawn from
// above shows soldiers of both army colours, and the draw calls do not grow with the soldiers.
#include "mass_fixtures.hpp"
#include "simulation/mass/MassBattleView.hpp"
#include "support/offscreen_gl.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace game::mass::test {
namespace {

constexpr int kW = 320, kH = 240;

struct Drawn {
    int player = 0, enemy = 0;
    sf::render::FrameStats stats;
};

Drawn drawBattle(sf::render::Renderer& r, int perSide, const std::string& shot) {
    MassBattle b(MassField::flat({-60, -60}, {60, 60}, 1.0f), rosterTroops(), MassConfig{});
    const int side = int(std::ceil(std::sqrt(double(perSide))));
    for (int i = 0; i < perSide; ++i) {
        const float z = (float(i % side) - float(side) * 0.5f) * 1.2f;
        const float x = float(i / side) * 1.2f + 2;
        b.add(Army::Player, i % 5, x, z, -90);
        b.add(Army::Enemy, i % 5, -x, z, 90);
    }
    MassBattleView view(r, b);
    sf::render::Camera cam;
    cam.position = {0, 18, -22};
    cam.rotation = sf::lookRotation(sf::Vec3(0, 0, 0) - cam.position);
    r.beginFrame(kW, kH);
    r.setCamera(cam);
    view.draw(b, cam, float(kW) / float(kH));
    r.endFrame();
    Drawn d;
    d.stats = r.stats();
    const sf::render::Image img = r.readPixels();
    if (!shot.empty())
        (void)r.saveScreenshot(shot);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const sf::Color c = img.pixel(x, y);
            // Player blue: blue well above red; enemy red-orange: red well above blue and green.
            if (c.b > c.r + 0.15f && c.b > c.g + 0.05f)
                ++d.player;
            else if (c.r > c.b + 0.2f && c.r > c.g + 0.15f)
                ++d.enemy;
        }
    return d;
}

TEST(MassBattleView, DrawsBothArmiesInInstancedDrawsFlatInSoldiers) {
    auto gl = sf::test::OffscreenGl::open(kW, kH);
    if (!gl)
        GTEST_SKIP() << gl.error;
    sf::render::Renderer& r = *gl.renderer;
    r.quality().antiAliasing = 0;
    const auto dir = std::filesystem::temp_directory_path() / "sixfronts-mass-view";
    std::filesystem::create_directories(dir);
    const Drawn few = drawBattle(r, 25, (dir / "few.png").string());
    EXPECT_EQ(few.stats.glErrors, 0);
    EXPECT_GT(few.player, 200) << "player blue pixels";
    EXPECT_GT(few.enemy, 200) << "enemy red pixels";
    EXPECT_EQ(few.stats.drawn, 51); // 50 soldiers and the ground

    const Drawn many = drawBattle(r, 400, {});
    EXPECT_GT(many.player, few.player);
    EXPECT_GT(many.enemy, few.enemy);
    // Ten batches at most (five troops, two armies) plus the ground, whatever the count.
    EXPECT_EQ(many.stats.opaqueDrawCalls, few.stats.opaqueDrawCalls);
    EXPECT_LE(many.stats.opaqueDrawCalls, 11);
}

} // namespace
} // namespace game::mass::test
