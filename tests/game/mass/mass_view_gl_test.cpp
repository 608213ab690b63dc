// MassBattleView under real OpenGL (SDL offscreen, Mesa llvmpipe): a small mass battle drawn from
// above shows soldiers of both army colours, and the draw calls do not grow with the soldiers.
#include "mass_fixtures.hpp"
#include "simulation/mass/MassBattleView.hpp"
#include "support/offscreen_gl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
    sf::render::CameraView cam;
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

// Every troop's meshes are sound (the renderer would refuse them), the far one a few triangles on
// shared corners, and their vertices carry the tint mask and the limbs "Lit/Soldier" reads.
TEST(MassBattleView, TroopMeshesAreValidAndTheFarOnesAFewTriangles) {
    for (const TroopStats& t : rosterTroops()) {
        SCOPED_TRACE(t.name);
        const sf::render::MeshData near = MassBattleView::soldierMesh(t);
        const sf::render::MeshData far = MassBattleView::farSoldierMesh(t);
        EXPECT_EQ(near.validate(), "");
        EXPECT_EQ(far.validate(), "");
        EXPECT_LE(far.triangleCount(), 20u);
        EXPECT_LE(far.vertexCount(), 16u);
        EXPECT_LT(near.triangleCount(), 400u);
        int tinted = 0, plain = 0, limbs = 0;
        for (std::size_t i = 0; i < near.vertexCount(); ++i) {
            (near.colors[i].a > 0.5f ? tinted : plain) += 1;
            limbs += std::fmod(near.uvs[i].x, 10.0f) > 0.5f;
        }
        EXPECT_GT(tinted, 0);
        EXPECT_GT(plain, 0) << "skin, steel and wood keep their colours";
        EXPECT_GT(limbs, 0) << "legs and arms move";
        // The far soldier too keeps untinted corners (legs, the head, the mount), so a field of far
        // soldiers is not a band of brighter army colour beyond the near ones.
        int farTinted = 0, farPlain = 0;
        for (const sf::Color& c : far.colors)
            (c.a > 0.5f ? farTinted : farPlain) += 1;
        EXPECT_GT(farTinted, 0);
        EXPECT_GT(farPlain, 0);
    }
    EXPECT_EQ(MassBattleView::arrowMesh().validate(), "");
}

// Long-reach foot troops keep their spear far away: the far mesh rises well above the helmet to an
// untinted steel point, at most three triangles more than a far soldier without one, still within
// the far budget. Troops without a spear stay within their own height.
TEST(MassBattleView, FarSpearmenCarryASteelPointedSpearWithinTheBudget) {
    int spearmen = 0;
    for (const TroopStats& t : rosterTroops()) {
        SCOPED_TRACE(t.name);
        const sf::render::MeshData far = MassBattleView::farSoldierMesh(t);
        const bool spear = !t.archer && t.reach > 2.2f && t.name.find("Rider") == std::string::npos;
        std::size_t top = 0;
        for (std::size_t i = 0; i < far.vertexCount(); ++i)
            if (far.positions[i].y > far.positions[top].y)
                top = i;
        const float height = std::max(t.height, 0.5f);
        EXPECT_LE(far.triangleCount(), 20u);
        EXPECT_LE(far.vertexCount(), 16u);
        if (!spear) {
            EXPECT_LT(far.positions[top].y, height * 1.2f) << "no weapon above the head (a rider's back)";
            continue;
        }
        ++spearmen;
        EXPECT_GT(far.positions[top].y, height * 1.3f) << "the spear stands well above the helmet";
        const sf::Color point = far.colors[top];
        EXPECT_LT(point.a, 0.5f) << "the point keeps its steel colour, not the army's";
        EXPECT_NEAR(point.r, point.b, 0.1f) << "steel grey";
        EXPECT_GT(point.r, 0.5f);
        EXPECT_EQ(far.triangleCount(), 19u) << "sixteen for the soldier, three for the spear";
    }
    EXPECT_GT(spearmen, 0) << "the roster has a long-reach foot troop";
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
    // Twenty runs at most (five troops, two armies, two levels of detail) plus the ground,
    // whatever the count.
    EXPECT_GT(many.stats.drawn, few.stats.drawn);
    EXPECT_LE(many.stats.opaqueDrawCalls, 21);
    EXPECT_LE(many.stats.opaqueDrawCalls, few.stats.opaqueDrawCalls + 10) << "a far run per batch at most";
    EXPECT_EQ(many.stats.glErrors, 0);
}

// One soldier mesh through "Lit/Soldier", close up: the instance colour tints the tunic, not the
// head; the pose in the instance colour's alpha moves the limbs (an attack swing and a walking
// stride give other pictures than standing), in the shadow pass too (no GL error).
TEST(MassBattleView, TheSoldierShaderTintsTheTunicOnlyAndPosesTheLimbs) {
    auto gl = sf::test::OffscreenGl::open(kW, kH);
    if (!gl)
        GTEST_SKIP() << gl.error;
    sf::render::Renderer& r = *gl.renderer;
    r.quality().antiAliasing = 0;
    const TroopStats sword = rosterTroops()[0];
    const sf::render::MeshId mesh = r.createMesh(MassBattleView::soldierMesh(sword));
    ASSERT_TRUE(mesh);
    const sf::render::DrawMaterial mat = r.material("Lit/Soldier");
    ASSERT_EQ(mat.shader, r.findShader("Lit/Soldier"));
    sf::render::CameraView cam;
    cam.position = {0.7f, 1.5f, 2.2f}; // in front of the soldier, a little to its right
    r.light().rotation = sf::lookRotation(sf::Vec3(0.3f, -1, -1)); // the sun on its front
    cam.rotation = sf::lookRotation(sf::Vec3(0, 1.1f, 0) - cam.position);
    auto shoot = [&](float pose) {
        const sf::render::InstanceData one[1] = {
            {sf::Mat4(1.0f), sf::Vec4(MassBattleView::kPlayerColor.r, MassBattleView::kPlayerColor.g,
                                      MassBattleView::kPlayerColor.b, pose)}};
        sf::render::Bounds bb{{-1, 0, -1}, {1, 2.2f, 1}};
        r.beginFrame(kW, kH);
        r.setCamera(cam);
        r.drawInstances(mesh, mat, one, bb);
        r.endFrame();
        EXPECT_EQ(r.stats().glErrors, 0);
        EXPECT_EQ(r.stats().instancedRuns, 1);
        return r.readPixels();
    };
    const sf::render::Image standing = shoot(0);
    (void)r.saveScreenshot(std::filesystem::temp_directory_path() / "sixfronts-mass-view" / "soldier.png");
    int blue = 0, skin = 0, headBlue = 0;
    // The head is the top part of the soldier in the picture: rows above the shoulders.
    const sf::Vec3 headAt = cam.worldToScreenPoint({0, 1.74f, 0}, {float(kW), float(kH)});
    const int headRow = kH - int(headAt.y), headCol = int(headAt.x);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const sf::Color c = standing.pixel(x, y);
            const bool isBlue = c.b > c.r + 0.15f && c.b > c.g + 0.05f;
            blue += isBlue;
            skin += c.r > c.g + 0.05f && c.g > c.b + 0.05f && c.r > 0.35f;
            if (std::abs(y - headRow) < 6 && std::abs(x - headCol) < 6)
                headBlue += isBlue;
        }
    EXPECT_GT(blue, 1000) << "the tunic in the army colour";
    EXPECT_GT(skin, 200) << "the head and hands in skin colour";
    EXPECT_EQ(headBlue, 0) << "no army colour on the face";

    auto differs = [&](const sf::render::Image& a, const sf::render::Image& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.rgba.size(); i += 4)
            n += std::abs(int(a.rgba[i]) - int(b.rgba[i])) +
                     std::abs(int(a.rgba[i + 2]) - int(b.rgba[i + 2])) >
                 60;
        return n;
    };
    EXPECT_EQ(differs(standing, shoot(0)), 0) << "the same pose draws the same picture";
    EXPECT_GT(differs(standing, shoot(2.5f)), 300) << "the sword arm raised in the attack";
    EXPECT_GT(differs(standing, shoot(1.25f)), 300) << "legs apart in the stride";
    r.destroyMesh(mesh);
}

} // namespace
} // namespace game::mass::test
