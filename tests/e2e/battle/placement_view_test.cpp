// What the field and the map show while the player places troops, on every real battlefield:
// the tint over the player's placement square (gone once the battle starts), the map's dots for
// both armies kept current as soldiers are placed, erased and spawned, and the caption's plate.
#include "e2e_support.hpp"

#include "battle/BattleMapDots.hpp"
#include "battle/CharacterPlacement.hpp"
#include "battle/PlacementArea.hpp"
#include "campaign/Campaign.hpp"

#include <sf/physics/scene/physics_system.hpp>
#include <sf/render/mesh.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/ui/ui.hpp>

#include <cmath>

namespace {

sf::Object& found(sf::World& w, const std::string& path) {
    const auto slash = path.find('/');
    sf::Object* o = w.find(path.substr(0, slash));
    if (o && slash != std::string::npos)
        o = o->findChild(path.substr(slash + 1));
    if (!o)
        throw std::runtime_error("no object " + path);
    return *o;
}

class PlacementView : public testing::TestWithParam<std::string> {};

TEST_P(PlacementView, TheSquareIsTintedAndTheMapShowsBothArmies) {
    e2e::TempDir dir;
    auto host = e2e::headlessHost(dir);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->loadScene(GetParam()).isOk());
    sf::World& w = host->world();
    host->runFrames(90); // the troop buttons and the first enemies
    auto* cp = w.findComponent<game::CharacterPlacement>();
    auto* area = w.findComponent<game::PlacementArea>();
    ASSERT_NE(cp, nullptr);
    ASSERT_NE(area, nullptr) << "the scene tints its placement square";

    // The tint: one cell per grid cell, each following the ground, over the square only.
    const int gs = cp->gridSize;
    ASSERT_GT(gs, 0);
    EXPECT_EQ(area->cellCount(), gs * gs);
    sf::Object* tint = area->tint();
    ASSERT_NE(tint, nullptr);
    EXPECT_TRUE(tint->activeInHierarchy());
    const auto* mesh = tint->getComponent<sf::render::MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->mesh.data, nullptr);
    for (const sf::Vec3& p : mesh->mesh.data->positions) {
        const sf::Vec3 world = tint->transform().position() + p;
        EXPECT_LE(std::fabs(world.x - cp->gridCenter.x), float(gs) + 1e-3f);
        EXPECT_LE(std::fabs(world.z - cp->gridCenter.z), float(gs) + 1e-3f);
        auto hit = sf::physics::raycast(w, {world.x, 100, world.z}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_NEAR(world.y, hit->point.y + area->lift, 0.05f) << "just above the ground";
    }

    // The map tab: a dot for every soldier of both armies.
    ASSERT_TRUE(found(w, "Battle UI/Left Panel/Details/Map Tab").getComponent<sf::ui::Button>()->click());
    host->runFrames(1);
    auto* dots = w.findComponent<game::BattleMapDots>();
    ASSERT_NE(dots, nullptr);
    EXPECT_GT(dots->enemyDots(), 0) << "the enemy formation forms up";
    EXPECT_EQ(dots->enemyDots(), int(w.countWithTag("Enemy")));
    EXPECT_EQ(dots->playerDots(), 0);
    sf::Object& cells = *cp->gridPanel.get();
    cp->gridClick(0, cells.child(0)->ref());
    cp->gridClick(gs * gs - 1, cells.child(std::size_t(gs * gs - 1))->ref());
    host->runFrames(1);
    ASSERT_EQ(w.countWithTag("Knight"), 2u);
    EXPECT_EQ(dots->playerDots(), 2) << "placed soldiers show at once";
    // Each dot where its soldier stands on the map's scale.
    sf::Object& field = dots->object();
    std::vector<sf::Vec2> expected;
    for (sf::Object* k : w.findAllWithTag("Knight")) {
        const sf::Vec3 p = k->transform().position();
        expected.push_back(
            {(p.z - dots->leftZ) * dots->unitsPerWorld, -(p.x - dots->topX) * dots->unitsPerWorld});
    }
    int matched = 0;
    for (sf::Object* c : field.children())
        if (c->name() == "Dot" && c->activeSelf())
            for (const sf::Vec2& e : expected)
                matched += glm::length(c->getComponent<sf::ui::UiRect>()->anchoredPosition - e) < 1e-3f;
    EXPECT_EQ(matched, 2);
    cp->gridClick(0, cells.child(0)->ref()); // a tap on a taken cell erases (at the end of the frame)
    host->runFrames(2);
    EXPECT_EQ(dots->playerDots(), 1) << "an erased soldier goes from the map";

    // The battle starts: the tint goes and stays gone.
    cp->startBattle();
    host->runFrames(2);
    EXPECT_FALSE(tint->activeInHierarchy());

    // The caption has its dark plate behind it and an outline around its letters.
    sf::Object& plate = found(w, "Battle UI/Top Bar/Caption Plate");
    EXPECT_LT(plate.getComponent<sf::ui::Image>()->color.r, 0.2f);
    EXPECT_GT(plate.getComponent<sf::ui::Image>()->color.a, 0.5f);
    EXPECT_NE(found(w, "Battle UI/Top Bar/Caption").getComponent<sf::ui::Outline>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryBattlefield, PlacementView,
                         testing::Values("Plains", "Snowfield", "Hills", "Desert", "Hedgerows", "Steppe"));

} // namespace
