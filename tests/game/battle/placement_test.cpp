// Buying, placing and erasing soldiers; the preview; freezing and waking soldiers.
#include "battle_test_support.hpp"

#include "simulation/soldiers/Unit.hpp"

#include <sf/nav/scene/nav_agent.hpp>
#include <sf/physics/scene/collider.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/render/scene/particle_emitter.hpp>

namespace {

using battletest::BattleWorld;
using battletest::cellCentre;
using namespace game;

/// A placement by a grid tap (no pointer or camera test).
void tap(BattleWorld& w, sf::Vec3 p) {
    w.controller->placeUnit(p, true);
}

TEST(BattlePlacement, CoinsExactlyEnoughOrOneShort) {
    struct Case {
        int coins, troop, cost;
        bool placed;
    };
    const Case cases[] = {
        {10, 0, 10, true}, {9, 0, 10, false}, {14, 1, 14, true}, {13, 1, 14, false}, {0, 0, 10, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.coins << " coins for troop " << k.troop);
        BattleWorld w;
        w.loadReady();
        CharacterPlacement& c = *w.controller;
        c.selectTroop(k.troop);
        c.coins = k.coins;
        tap(w, cellCentre(5));
        EXPECT_EQ(w.knights().size(), k.placed ? 1u : 0u);
        EXPECT_EQ(c.coins, k.placed ? k.coins - k.cost : k.coins);
        EXPECT_GE(c.coins, 0);
        if (k.placed) {
            EXPECT_EQ(w.coinsText(), std::to_string(k.coins - k.cost));
            EXPECT_EQ(c.placedUnits.size(), 1u);
            EXPECT_TRUE(w.gridCellIcon(5)->activeSelf());
        } else {
            EXPECT_FALSE(w.gridCellIcon(5)->activeSelf());
        }
    }
}

TEST(BattlePlacement, CheckRangeAcceptsTheExactDistanceAndThePreviewNeverBlocks) {
    BattleWorld w;
    w.catalogue->grid = false; // free placement: any position is on the "grid"
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    ASSERT_TRUE(c.currentDemoCharacter);
    const sf::Vec3 first{20, 0, 0};
    // The preview stands right there: it does not block.
    c.currentDemoCharacter->transform().setPosition(first);
    tap(w, first);
    ASSERT_EQ(w.knights().size(), 1u);
    tap(w, {20, 0, 1.39f}); // closer than checkRange 1.4: refused
    EXPECT_EQ(w.knights().size(), 1u);
    tap(w, {20, 0, 1.4f}); // exactly checkRange: accepted
    EXPECT_EQ(w.knights().size(), 2u);
    EXPECT_EQ(c.unitsInRange({20, 0, 0.5f}), w.knights()[0]);
    EXPECT_EQ(c.unitsInRange({20, 0, 3}), nullptr);
}

TEST(BattlePlacement, PreviewIsATranslucentFrozenCloneWithATile) {
    BattleWorld w;
    w.loadReady();
    sf::Object& preview = *w.controller->currentDemoCharacter;
    EXPECT_EQ(preview.name(), "demo");
    EXPECT_EQ(preview.tag(), "Untagged");
    EXPECT_FALSE(preview.getComponent<Unit>()->enabled());
    // Template colour (0.6, 0.3, 0.9, 1), demoCharacterAlpha 0.5: alpha = 0.6 x 0.5 = 0.3.
    const auto& body = *preview.findChild("Body")->getComponent<sf::render::MeshRenderer>();
    EXPECT_EQ(body.material.shader.name(), "Unlit/UnlitAlphaWithFade");
    EXPECT_FLOAT_EQ(body.material.color.r, 0.6f);
    EXPECT_FLOAT_EQ(body.material.color.g, 0.3f);
    EXPECT_FLOAT_EQ(body.material.color.b, 0.9f);
    EXPECT_NEAR(body.material.color.a, 0.3f, 1e-6f);
    sf::Object* tile = preview.findChild("Indicator(Clone)");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->parent(), &preview);
    EXPECT_EQ(tile->transform().localScale(), sf::Vec3(2.0f, 0.1f, 2.0f));
    EXPECT_NE(tile->findChild("Ring"), nullptr);
    EXPECT_EQ(tile->getComponent<sf::render::MeshRenderer>()->material.shader.name(),
              "Unlit/UnlitAlphaWithFade");
    EXPECT_EQ(w.knights().size(), 0u); // counts for neither army
    EXPECT_EQ(preview.transform().localEulerAngles().y, 270.0f);
}

TEST(BattlePlacement, PlaceRangeRefusesThePointerButNotAGridTap) {
    BattleWorld w;
    w.catalogue->placeRange = 30; // the camera stands about 38 units from the cell
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    const sf::Vec3 p = c.gridIndexToPosition(9);
    c.placeUnit(p, false);
    EXPECT_EQ(w.knights().size(), 0u);
    c.placeUnit(p, true);
    EXPECT_EQ(w.knights().size(), 1u);
    // Within range the pointer may place too.
    w.catalogue->placeRange = 120;
    c.placeUnit(c.gridIndexToPosition(0), false);
    EXPECT_EQ(w.knights().size(), 2u);
    // Not while the pointer is over the user interface.
    w.pointAtUi();
    w.frame();
    c.placeUnit(c.gridIndexToPosition(2), false);
    EXPECT_EQ(w.knights().size(), 2u);
}

TEST(BattlePlacement, EraseRefundsTheErasedSoldiersTroopByName) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    c.selectTroop(1); // Spearman, 14
    tap(w, cellCentre(0));
    c.selectTroop(2); // Heavy Knight, 40
    tap(w, cellCentre(15));
    c.selectTroop(0);
    EXPECT_EQ(c.coins, 100 - 14 - 40);
    c.eraseUnit(cellCentre(0), false, false);
    EXPECT_EQ(c.coins, 100 - 40);
    EXPECT_EQ(w.coinsText(), "60");
    EXPECT_EQ(c.placedUnits.size(), 1u);
    // Erasing the same place again in this frame finds nothing: no second refund.
    c.eraseUnit(cellCentre(0), false, false);
    EXPECT_EQ(c.coins, 60);
    // A soldier whose name matches no troop is refunded at troop 0's cost.
    w.knights()[1]->setName("Deserter(Clone)");
    c.eraseUnit(cellCentre(15), false, false);
    EXPECT_EQ(c.coins, 70);
    EXPECT_EQ(c.unitIndex(*w.knights()[0]), 1);
}

TEST(BattlePlacement, PointerErasureDoesNothingOverTheUserInterface) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    tap(w, cellCentre(3));
    w.pointAtUi();
    w.frame();
    c.eraseUnit(cellCentre(3), false, false);
    EXPECT_EQ(c.placedUnits.size(), 1u);
    c.eraseUnit(cellCentre(3), false, true); // from the grid panel
    EXPECT_TRUE(c.placedUnits.empty());
}

TEST(BattlePlacement, EnemiesAreNeverErasedAndTheFirstSoldierFoundDecides) {
    BattleWorld w;
    w.loadReady(0, true);
    ASSERT_EQ(w.enemies().size(), 1u);
    CharacterPlacement& c = *w.controller;
    sf::Object& enemy = *w.enemies()[0];
    const sf::Vec3 e = enemy.transform().position();
    c.eraseUnit(e, false, false);
    c.eraseUnit(e, true, false);
    EXPECT_FALSE(enemy.destroyRequested());
    EXPECT_EQ(c.coins, 100);

    // A player soldier beside the enemy (cloned later, so after it in host order): erasing
    // between them finds the enemy first and erases nothing.
    sf::Object* knight =
        w.world().clone(c.troops[0].deployableTroops, e + sf::Vec3(0, 0, 0.5f), sf::Quat{1, 0, 0, 0});
    c.eraseUnit(e + sf::Vec3(0, 0, 0.25f), false, false);
    EXPECT_FALSE(knight->destroyRequested());
    // With the enemy gone from the query, the soldier is found and erased.
    enemy.setActive(false);
    c.eraseUnit(e + sf::Vec3(0, 0, 0.25f), false, false);
    EXPECT_TRUE(knight->destroyRequested());
}

TEST(BattlePlacement, ClearRefundsEverySoldierAndShakesTheCamera) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    c.clear(); // nothing placed: still shakes
    EXPECT_TRUE(w.trigger("Main Camera/Shaker", "shake"));
    w.part<sf::anim::Animator>("Main Camera/Shaker").resetTrigger("shake");

    for (int i : {0, 6, 12})
        tap(w, cellCentre(i));
    c.selectTroop(1);
    tap(w, cellCentre(9));
    EXPECT_EQ(c.coins, 100 - 3 * 10 - 14);
    c.clear();
    EXPECT_EQ(c.coins, 100);
    EXPECT_EQ(w.coinsText(), "100");
    EXPECT_TRUE(c.placedUnits.empty());
    for (sf::Object* k : w.knights())
        EXPECT_TRUE(k->destroyRequested());
    for (int i : {0, 6, 9, 12})
        EXPECT_FALSE(w.gridCellIcon(i)->activeSelf()) << "icon " << i;
    EXPECT_TRUE(w.trigger("Main Camera/Shaker", "shake"));
    w.frame();
    EXPECT_TRUE(w.knights().empty());
}

// clear erases each placed soldier itself: an enemy standing closer to the spot and earlier in
// host order must not keep a soldier on the field, unpaid and out of the list.
TEST(BattlePlacement, ClearErasesEachPlacedSoldierEvenBesideAnEnemy) {
    BattleWorld w;
    w.loadReady(0, true);
    CharacterPlacement& c = *w.controller;
    tap(w, cellCentre(9));
    ASSERT_EQ(w.knights().size(), 1u);
    sf::Object& enemy = *w.enemies()[0]; // spawned on the first frame: first in host order
    enemy.transform().setPosition(cellCentre(9) + sf::Vec3(0.5f, 0, 0));
    c.clear();
    EXPECT_TRUE(w.knights()[0]->destroyRequested());
    EXPECT_FALSE(enemy.destroyRequested());
    EXPECT_EQ(c.coins, 100);
    EXPECT_FALSE(w.gridCellIcon(9)->activeSelf());
}

TEST(BattlePlacement, EraseModeSwapsThePreviewForTheEraseTile) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    auto& eraseImage = w.part<sf::ui::Image>("Canvas/Left Panel/Erase Button");
    const sf::Color start = eraseImage.color;
    c.erasingMode();
    EXPECT_TRUE(c.erasing);
    sf::Object& tile = *c.currentDemoCharacter;
    EXPECT_EQ(tile.name(), "Indicator(Clone)");
    EXPECT_EQ(tile.findChild("Ring"), nullptr); // its first child removed
    EXPECT_EQ(tile.transform().localScale(), sf::Vec3(2.0f, 0.1f, 2.0f));
    EXPECT_EQ(tile.getComponent<sf::render::MeshRenderer>()->material.color, w.catalogue->removeColor);
    EXPECT_EQ(eraseImage.color, w.catalogue->eraseButtonColor);
    c.erasingMode();
    EXPECT_FALSE(c.erasing);
    EXPECT_EQ(c.currentDemoCharacter->name(), "demo");
    EXPECT_TRUE(tile.destroyRequested());
    EXPECT_EQ(eraseImage.color, start);
}

// Pointer erasures hide the icon of the erased soldier's own cell, whatever cell the pointer's
// position names (here a position beside cell 9 that names no cell of its own: index 11).
TEST(BattlePlacement, IconsFollowTheSoldiersOnPointerErasure) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    tap(w, cellCentre(9));
    tap(w, cellCentre(11));
    const sf::Vec3 beside{22.2f, 0, -1}; // 1.2 from cell 9's soldier, beyond range of cell 11's
    EXPECT_EQ(c.positionToGridIndex(beside), 11);
    c.eraseUnit(beside, false, false);
    EXPECT_FALSE(w.gridCellIcon(9)->activeSelf());
    EXPECT_TRUE(w.gridCellIcon(11)->activeSelf());
    EXPECT_EQ(c.placedUnits.size(), 1u);
}

TEST(BattlePlacement, FreezingAndWaking) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    tap(w, cellCentre(4));
    sf::Object& s = *w.knights()[0];
    auto* unit = s.getComponent<Unit>();
    auto* agent = s.getComponent<sf::nav::NavAgent>();
    auto* collider = s.getComponent<sf::physics::Collider>();
    sf::Object* health = s.findChild("Health");
    sf::Object* dust = s.findChild("dust");
    auto* arm = s.findChild("Body/Arm")->getComponent<sf::anim::Animator>();
    EXPECT_FALSE(unit->enabled());
    EXPECT_TRUE(unit->spread); // the catalogue's spreadUnits
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(health->activeSelf());
    EXPECT_FALSE(dust->activeSelf());
    EXPECT_FALSE(arm->getBool("Start"));
    EXPECT_EQ(s.transform().localEulerAngles().y, 270.0f); // faces -x, the enemy half

    c.enableUnit(s.ref());
    EXPECT_TRUE(unit->enabled());
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(health->activeSelf());
    EXPECT_TRUE(dust->activeSelf());
    EXPECT_TRUE(arm->getBool("Start"));
    EXPECT_TRUE(s.getComponent<sf::anim::Animator>()->getBool("Start"));
}

TEST(BattlePlacement, UpdateRotationKeepsPitchAndRoll) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    sf::Object& o = w.world().createObject("Probe");
    o.transform().setLocalEulerAngles({10, 30, 20});
    c.rotation = 45;
    c.updateRotation(o.ref());
    const sf::Vec3 e = o.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    EXPECT_NEAR(e.z, 20.0f, 1e-3f);
}

// Soldiers bought after the start would stay frozen all battle (they never fight or die and the
// battle could not be lost): buying and erasing end with the placement phase.
TEST(BattlePlacement, NothingIsBoughtOrErasedOnceTheBattleHasStarted) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    tap(w, cellCentre(1));
    c.startBattle();
    EXPECT_FALSE(c.currentDemoCharacter);
    tap(w, cellCentre(2));
    EXPECT_EQ(w.knights().size(), 1u);
    c.eraseUnit(cellCentre(1), false, true);
    EXPECT_FALSE(w.knights()[0]->destroyRequested());
    // The erase key brings no preview back.
    w.world().input().setKey("x", true);
    w.frame();
    EXPECT_FALSE(c.currentDemoCharacter);
    EXPECT_EQ(c.coins, 90);
}

} // namespace
