// The placement grid: cell centres found by real downward rays, index <-> position, the border
// posts, the cell panel, snapping, the edges of the square, taps on cells and the grid toggle.
#include "battle_test_support.hpp"

#include <sf/physics/scene/collider.hpp>
#include <sf/render/scene/mesh_renderer.hpp>

#include <cmath>

namespace {

using battletest::BattleWorld;
using battletest::cellCentre;
using namespace game;

// Checks both directions of the index mapping, so that a tap on the panel and a point on the field
// name the same cell. Each expected height comes from a ray against the loaded ground, so the test
// needs a loaded scene and not only the arithmetic.
TEST(BattleGrid, CellCentresAndIndices) {
    BattleWorld w;
    w.load();
    CharacterPlacement& c = *w.controller;
    // gs = 4 around (20, 0, 0): centres at x = 17, 19, 21, 23 (r) and z = -3, -1, 1, 3 (c).
    const float xs[] = {17, 19, 21, 23};
    const float zs[] = {-3, -1, 1, 3};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i);
        const sf::Vec3 p = c.gridIndexToPosition(i);
        // The quotient picks the x row and the remainder the z column: cell 9 has 9 / 4 = 2 and 9
        // % 4 = 1, which gives x = 21 and z = -1.
        EXPECT_NEAR(p.x, xs[i / 4], 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-3f); // the ground's top, found by the ray
        EXPECT_NEAR(p.z, zs[i % 4], 1e-4f);
        EXPECT_EQ(c.positionToGridIndex(cellCentre(i)), i);
        EXPECT_EQ(c.positionToGridIndex(p), i);
    }
    EXPECT_EQ(c.positionToGridIndex({21, 0, -1}), 9);
}

TEST(BattleGrid, ProbeOverNoGroundGivesTheOrigin) {
    BattleWorld w;
    // 38 x 38 cells: the square (x -18..58, z -38..38) reaches beyond the ground (x and z within
    // 60.5 and 30.5).
    w.catalogue->gridSize = 19;
    // The grid size has to be set before loading, because the controller doubles it (19 to 38) and
    // builds the border while the scene loads.
    w.load();
    CharacterPlacement& c = *w.controller;
    // z = -37 lies past the ground's edge at -30.5, so the ray hits nothing. The origin is the
    // result of a miss here, not a cell centre.
    EXPECT_EQ(c.gridIndexToPosition(0), sf::Vec3(0, 0, 0));      // probed at (-17, ., -37)
    // Row 19 and column 19 give x = -17 + 2 * 19 = 21 and z = -37 + 2 * 19 = 1, a cell well inside
    // the ground.
    const sf::Vec3 inside = c.gridIndexToPosition(19 * 38 + 19); // (21, ., 1)
    EXPECT_NEAR(inside.x, 21.0f, 1e-4f);
    EXPECT_NEAR(inside.z, 1.0f, 1e-4f);
    // Border posts only where the ground is: none on the rows z = -38 and 38, and on the
    // columns x = -18 and 58 only for z in -30..30: 31 each.
    EXPECT_EQ(c.border->childCount(), 62u);
    for (sf::Object* post : c.border->children())
        EXPECT_LE(std::fabs(post->transform().position().z), 30.0f);
}

TEST(BattleGrid, BorderPostsForFourCells) {
    BattleWorld w;
    w.load();
    sf::Object& border = *w.controller->border;
    // The square is 8 units wide, so its outline of 32 units with a post every 2 units takes 16
    // posts, each corner counted once.
    ASSERT_EQ(border.childCount(), 16u);
    int corners = 0, alongX = 0, alongZ = 0;
    for (sf::Object* post : border.children()) {
        const sf::Vec3 p = post->transform().position();
        const sf::Vec3 s = post->transform().localScale();
        SCOPED_TRACE(testing::Message() << "post at " << p.x << ", " << p.z);
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);
        EXPECT_EQ(post->getComponent<sf::physics::Collider>(), nullptr);
        const sf::render::MeshRenderer* r = post->getComponent<sf::render::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->material.shader.name(), "Unlit/UnlitAlphaWithFade");
        EXPECT_EQ(r->material.color, w.catalogue->borderColor);
        // The grid is centred on x = 20 but on z = 0, so only x needs the centre subtracted before
        // its distance is compared with the half width of 4.
        const bool edgeX = std::fabs(std::fabs(p.x - 20.0f) - 4.0f) < 1e-4f; // x = 16 or 24
        const bool edgeZ = std::fabs(std::fabs(p.z) - 4.0f) < 1e-4f;         // z = -4 or 4
        // A corner lies on both edges, so it must be tested first; otherwise the next branch would
        // count it as a post along x.
        if (edgeX && edgeZ) {
            ++corners;
            EXPECT_EQ(s, sf::Vec3(0.4f, 0.4f, 0.4f));
        } else if (edgeZ) {
            ++alongX;
            EXPECT_EQ(s, sf::Vec3(0.7f, 0.2f, 0.1f));
        } else {
            ASSERT_TRUE(edgeX);
            ++alongZ;
            EXPECT_EQ(s, sf::Vec3(0.1f, 0.2f, 0.7f));
        }
        // Two units apart, on the cell corners: even coordinates.
        EXPECT_NEAR(std::fmod(std::fabs(p.x), 2.0f), 0.0f, 1e-4f);
        EXPECT_NEAR(std::fmod(std::fabs(p.z), 2.0f), 0.0f, 1e-4f);
    }
    // Between two corners each side has three posts, for example x = 18, 20 and 22, so the two
    // sides in each direction give 6.
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(alongX, 6);
    EXPECT_EQ(alongZ, 6);
}

TEST(BattleGrid, CellPanel) {
    BattleWorld w;
    w.load();
    sf::Object& panel = *w.controller->gridPanel;
    const auto& layout = *panel.getComponent<sf::ui::GridLayout>();
    EXPECT_EQ(layout.cellSize, sf::Vec2(250.0f, 250.0f));
    const float g = 4.0f;
    // For g = 4 this is about 12.38 by 11.82. The formula is kept in float and written out because
    // the comparison is for equality, which rounded figures would fail.
    EXPECT_EQ(layout.spacing, sf::Vec2(2.6f / (g * 1.05f) * 20.0f, 2.6f / (g * 1.1f) * 20.0f));
    ASSERT_EQ(panel.childCount(), 17u);
    for (int i = 0; i < 16; ++i) {
        sf::Object* cell = panel.child(static_cast<std::size_t>(i));
        // The cells come first and in index order, with the arrow after them, so a child's
        // position in the panel is also its grid index. The tap test relies on this when it takes
        // child 9.
        EXPECT_EQ(cell->name(), std::to_string(i));
        ASSERT_NE(cell->child(0), nullptr);
        EXPECT_FALSE(cell->child(0)->activeSelf()) << "icon of cell " << i;
    }
    EXPECT_EQ(panel.child(16)->name(), "Grid Arrow");
}

TEST(BattleGrid, SnappingToCellCentres) {
    struct Case {
        float in, out;
    };
    // (v - 1) / 2 rounded half to even: 0.5 -> 0, 1.5 -> 2, -0.5 -> 0, -1.5 -> -2.
    const Case cases[] = {{2, 1}, {4, 5}, {0, 1}, {-2, -3}, {2.6f, 3}, {21.2f, 21}, {-19.9f, -19}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.in);
        // The rounded value n goes back to 2n + 1, so results are odd: 4 gives 1.5, rounds to 2
        // and ends at 5, while 21.2 gives 10.1, rounds to 10 and ends at 21.
        const sf::Vec3 s = CharacterPlacement::snapToCells({k.in, 0.25f, k.in});
        EXPECT_EQ(s.x, k.out);
        EXPECT_EQ(s.z, k.out);
        EXPECT_FLOAT_EQ(s.y, 0.25f); // the height keeps its value
    }
}

TEST(BattleGrid, WithinGridEdges) {
    BattleWorld w;
    w.load();
    CharacterPlacement& c = *w.controller;
    struct Case {
        sf::Vec3 p;
        bool inside;
    };
    // The bounds are the centre plus or minus 4, edges included: x from 16 to 24 and z from -4 to
    // 4. The last point is the enemy side's mirrored centre.
    const Case cases[] = {
        {{24, 0, 0}, true},       {{24.001f, 0, 0}, false},  {{16, 0, 0}, true},
        {{15.999f, 0, 0}, false}, {{20, 0, 4}, true},        {{20, 0, 4.001f}, false},
        {{20, 0, -4}, true},      {{20, 0, -4.001f}, false}, {{24, 50, 4}, true}, // the height is not tested
        {{-20, 0, 0}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.withinGrid(k.p), k.inside) << k.p.x << ", " << k.p.z;
    // The flag is read at each call, so changing it after loading takes effect at once. Free
    // placement then accepts every point above, even the one on the enemy side.
    w.catalogue->grid = false;
    for (const Case& k : cases)
        EXPECT_TRUE(c.withinGrid(k.p));
}

TEST(BattleGrid, TapOnACellTogglesItsSoldier) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    sf::Object& cell = *c.gridPanel->child(9);
    auto& button = *cell.getComponent<sf::ui::Button>();
    auto& click = w.part<sf::audio::AudioSource>("Controller/Click");
    // Tapping while the pointer is over the panel: placing and erasing from the panel ignore
    // the user-interface test.
    w.pointAtUi();
    w.frame();
    // The click places the soldier before it returns, so the checks below need no frame in
    // between.
    ASSERT_TRUE(button.click());
    ASSERT_EQ(w.knights().size(), 1u);
    sf::Object& soldier = *w.knights()[0];
    EXPECT_EQ(soldier.name(), "Swordsman(Clone)");
    EXPECT_NEAR(soldier.transform().position().x, 21.0f, 1e-4f);
    EXPECT_NEAR(soldier.transform().position().z, -1.0f, 1e-4f);
    EXPECT_TRUE(w.gridCellIcon(9)->activeSelf());
    EXPECT_EQ(w.gridCellIcon(9)->getComponent<sf::ui::Image>()->picture.name, "troops/Swordsman");
    // A Swordsman costs 10 of the 100 coins, and erasing him below pays back the full price.
    EXPECT_EQ(w.coins(), 90);
    EXPECT_TRUE(click.isPlaying());

    // The cell is now occupied, so the same button erases instead of buying.
    ASSERT_TRUE(button.click());
    // Erasing only requests the destruction. No frame runs after the click, so the reference to
    // the soldier can still be read here.
    EXPECT_TRUE(soldier.destroyRequested());
    EXPECT_FALSE(w.gridCellIcon(9)->activeSelf());
    EXPECT_EQ(w.coins(), 100);
    EXPECT_TRUE(c.placedUnits.empty());
}

TEST(BattleGrid, GridToggle) {
    {
        BattleWorld w;
        w.loadReady();
        auto& label = w.part<sf::ui::Text>("Canvas/Grid Button/Label");
        // The label names the layout the next call would bring, not the one on view: with the
        // panel shown it offers the 3D layout. The third call shows that the cycle repeats.
        const char* expected[] = {"Default 3D Layout", "Grid Layout", "Default 3D Layout"};
        bool shown = false;
        for (const char* e : expected) {
            w.controller->showGrid();
            shown = !shown;
            EXPECT_EQ(label.text, e);
            EXPECT_EQ(w.animBool("Canvas/Grid Panel", "show"), shown);
        }
    }
    {
        BattleWorld w;
        // On a phone the grid panel is already open after loading, so the first call closes it,
        // the reverse of the desktop case.
        w.loadReady(0, false, "Battle Phone");
        auto& label = w.part<sf::ui::Text>("Canvas/Grid Button/Label");
        w.controller->showGrid();
        EXPECT_EQ(label.text, "Battle Area");
        // The phone's left panel leaves and returns together with the grid panel, which clears the
        // view of the field.
        EXPECT_TRUE(w.animBool("Canvas/Left Panel", "hide panel"));
        EXPECT_FALSE(w.animBool("Canvas/Grid Panel", "show"));
        w.controller->showGrid();
        EXPECT_FALSE(w.animBool("Canvas/Left Panel", "hide panel"));
        EXPECT_TRUE(w.animBool("Canvas/Grid Panel", "show"));
    }
}

} // namespace
