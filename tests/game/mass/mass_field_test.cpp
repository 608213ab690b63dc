// The field rasterised from a real baked navigation mesh: obstacles are the cells off the mesh,
// and the line and rectangle tests agree with a plain walk over the cells.
#include "mass_fixtures.hpp"

#include <random>

namespace game::mass {
namespace {

TEST(MassField, ObstaclesOfTheMeshAreNotWalkable) {
    // A wall across the middle (x = 0, z from -6 to 6) on a 40 x 20 m field.
    const MassField f = test::bakedField(20, 10, {{{0, 1, 0}, {0.5f, 1, 6}}});
    EXPECT_FALSE(f.walkable(0, 0));
    EXPECT_FALSE(f.walkable(0, 5));
    EXPECT_TRUE(f.walkable(-5, 0));
    EXPECT_TRUE(f.walkable(5, 0));
    EXPECT_TRUE(f.walkable(0, 8.5f)); // around the wall's end
    EXPECT_FALSE(f.walkable(25, 0));  // beyond the mesh
    EXPECT_NEAR(f.height(-5, 0), 0.0f, 0.25f);
    EXPECT_FALSE(f.lineClear({-5, 0}, {5, 0}));
    EXPECT_TRUE(f.lineClear({-5, 8.5f}, {5, 8.5f}));
    EXPECT_TRUE(f.lineClear({-5, -3}, {-4, 3}));
    std::string error;
    // Too many cells for the field is refused with the reason.
    sf::nav::NavBakeInput in;
    in.addGroundRect({-20, -10}, {20, 10});
    const auto mesh = sf::nav::NavMesh::bake(in);
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(MassField::fromNavMesh(*mesh.mesh, 0.001f, error));
    EXPECT_NE(error.find("exceeds"), std::string::npos) << error;
}

TEST(MassField, ClearRectMatchesCountingCells) {
    std::vector<sf::Vec4> blocked;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-20, 20);
    for (int i = 0; i < 12; ++i) {
        const float x = u(rng), z = u(rng);
        blocked.push_back({x, z, x + 2, z + 1});
    }
    const MassField f = MassField::flat({-20, -20}, {20, 20}, 1.0f, blocked);
    std::uniform_int_distribution<int> c(-2, 41);
    for (int k = 0; k < 2000; ++k) {
        int x0 = c(rng), x1 = c(rng), z0 = c(rng), z1 = c(rng);
        if (x1 < x0)
            std::swap(x0, x1);
        if (z1 < z0)
            std::swap(z0, z1);
        bool plain = x0 >= 0 && z0 >= 0 && x1 < f.cellsX() && z1 < f.cellsZ();
        for (int z = z0; plain && z <= z1; ++z)
            for (int x = x0; plain && x <= x1; ++x)
                plain = f.walkableCell(z * f.cellsX() + x);
        EXPECT_EQ(f.clearRect(x0, z0, x1, z1), plain) << x0 << "," << z0 << " " << x1 << "," << z1;
    }
    // The line test's shortcut over obstacle-free runs gives the sample-by-sample answers.
    std::uniform_real_distribution<float> p(-21, 21);
    int blockedLines = 0;
    for (int k = 0; k < 3000; ++k) {
        const sf::Vec2 a{p(rng), p(rng)}, b{p(rng), p(rng)};
        const bool plain = f.lineClearPlain(a, b);
        blockedLines += plain ? 0 : 1;
        ASSERT_EQ(f.lineClear(a, b), plain) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
    }
    EXPECT_GT(blockedLines, 300);
    EXPECT_LT(blockedLines, 2700);
}

} // namespace
} // namespace game::mass
