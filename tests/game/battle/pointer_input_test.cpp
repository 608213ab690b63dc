// Keyboard-and-mouse placement through real screen rays from the main camera: turning the
// preview, placing with the held button, the erase key, the tile colour and snapping.
#include "battle_test_support.hpp"

#include <sf/render/scene/mesh_renderer.hpp>

namespace {

using battletest::BattleWorld;
using battletest::cellCentre;
using namespace game;

// Drives soldier placement the way a player does: pointer, button and key states go into the
// world's input, a frame runs, and the controller's answer is read back from the preview, the tile
// colour, the soldiers and the coins. Input state lasts until it is changed, so a button or key
// left down acts again in later frames. It must be set before the frame meant to see it. The tile
// is a child of the soldier preview, so reading its colour needs a live preview; without the tile
// the check fails and a default colour is returned.
sf::Color tileColour(BattleWorld& w) {
    sf::Object* tile = w.controller->currentDemoCharacter->findChild("Indicator(Clone)");
    EXPECT_NE(tile, nullptr);
    return tile ? tile->getComponent<sf::render::MeshRenderer>()->material.color : sf::Color{};
}

// Runs one frame with the button down and one with it up, so that repeated calls count as separate
// clicks and not as one long hold.
void press(BattleWorld& w, int button) {
    w.world().input().setMouseButton(button, true);
    w.frame();
    w.world().input().setMouseButton(button, false);
    w.frame();
}

TEST(BattlePointerInput, RightClicksTurnThePreviewAndTheNextSoldier) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    for (int i = 0; i < 3; ++i)
        press(w, 1);
    EXPECT_EQ(c.rotation, 45); // -90 + 3 x 45
    EXPECT_NEAR(c.currentDemoCharacter->transform().localEulerAngles().y, 45.0f, 1e-3f);
    // Placed by a direct call, not by the pointer, so the soldier's angle can only come from the
    // controller's stored rotation.
    c.placeUnit(cellCentre(6), true);
    ASSERT_EQ(w.knights().size(), 1u);
    EXPECT_NEAR(w.knights()[0]->transform().localEulerAngles().y, 45.0f, 1e-3f);
}

TEST(BattlePointerInput, PreviewFollowsThePointerAndTheHeldButtonPlaces) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    w.pointAt(cellCentre(10));
    w.frame();
    sf::Object& preview = *c.currentDemoCharacter;
    EXPECT_TRUE(preview.activeSelf());
    // Grid mode: the pointer's ground point snaps to the cell centre.
    EXPECT_NEAR(preview.transform().position().x, cellCentre(10).x, 1e-4f);
    EXPECT_NEAR(preview.transform().position().z, cellCentre(10).z, 1e-4f);
    EXPECT_EQ(tileColour(w), w.catalogue->tileColor);

    // The button stays down for the rest of the test, so each later frame tries to place at the
    // pointer's cell.
    w.world().input().setMouseButton(0, true);
    w.frame();
    ASSERT_EQ(w.knights().size(), 1u);
    // Placed and coloured in the same frame: the new soldier stands in range.
    EXPECT_EQ(tileColour(w), w.catalogue->invalidPosition);
    // Still held, moved to the next cell: a trail of soldiers.
    w.pointAt(cellCentre(11));
    w.frame();
    EXPECT_EQ(w.knights().size(), 2u);
    w.frame();
    EXPECT_EQ(w.knights().size(), 2u); // same place: refused
    // Two soldiers at 10 coins each: 100 - 2 x 10 = 80. The refused attempt costs nothing.
    EXPECT_EQ(c.coins, 80);
}

// A click quicker than one frame (press and release both fed between two frames, as a touchpad
// tap or a fast click is) places one soldier, at a slow and at a fast frame rate; two such clicks
// in one frame on one cell place one (the second is refused: the cell is taken).
TEST(BattlePointerInput, EveryQuickClickPlacesAtAnyFrameRate) {
    for (const double dt : {1.0 / 10.0, 1.0 / 144.0}) {
        SCOPED_TRACE(testing::Message() << 1.0 / dt << " frames per second");
        BattleWorld w;
        w.loadReady();
        CharacterPlacement& c = *w.controller;
        sf::ScriptedInput script;
        // The script is keyed by absolute frame numbers; the count plus one is the next frame to
        // run.
        const std::uint64_t start = w.world().time().frameCount + 1;
        script.moveMouse(w.screenOf(cellCentre(10)), start);
        script.tapMouse(0, start + 2);
        script.moveMouse(w.screenOf(cellCentre(12)), start + 5);
        script.tapMouse(0, start + 7);
        script.tapMouse(0, start + 7);
        w.world().setInputSource(&script);
        // Twelve frames run from start to start + 11, which leaves four frames after the last taps
        // at start + 7.
        w.host->runFrames(12, dt);
        // The script is declared after the world and so is destroyed first; it is detached here,
        // ahead of the ASSERT that may return early, so the world never keeps a pointer to a dead
        // script.
        w.world().setInputSource(nullptr);
        ASSERT_EQ(w.knights().size(), 2u);
        EXPECT_NEAR(w.knights()[0]->transform().position().x, cellCentre(10).x, 1e-4f);
        EXPECT_NEAR(w.knights()[1]->transform().position().x, cellCentre(12).x, 1e-4f);
        EXPECT_EQ(c.coins, w.catalogue->levels[0].playerCoins - 2 * c.troops[0].troopCosts);
    }
}

TEST(BattlePointerInput, EnemyHalfIsInvalidAndPlacesNothing) {
    BattleWorld w;
    w.catalogue->grid = false;
    w.loadReady();
    w.pointAt({-10, 0, 0});
    w.world().input().setMouseButton(0, true);
    // Two frames, so that both the press and the continued hold are refused.
    w.frames(2);
    EXPECT_TRUE(w.knights().empty());
    EXPECT_EQ(tileColour(w), w.catalogue->invalidPosition);
    // The player's half, free placement: valid, and the held button places.
    w.world().input().setMouseButton(0, false);
    // The button is up before the pointer moves here. Still held, it would place a soldier in this
    // frame, and the tile would turn invalid because of that soldier.
    w.pointAt({10, 0, 12});
    w.frame();
    EXPECT_EQ(tileColour(w), w.catalogue->tileColor);
    w.world().input().setMouseButton(0, true);
    w.frame();
    ASSERT_EQ(w.knights().size(), 1u);
    EXPECT_NEAR(w.knights()[0]->transform().position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(w.knights()[0]->transform().position().z, 12.0f, 1e-3f);
}

// No button is pressed, so the tile alone reports the refusal. Each reason is undone before the
// next is set, which keeps one cause behind each colour.
TEST(BattlePointerInput, TileShowsEveryReasonAgainstPlacing) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    w.pointAt(cellCentre(0));
    w.frame();
    EXPECT_EQ(tileColour(w), w.catalogue->tileColor);
    c.coins = 9; // below the cost
    w.frame();
    EXPECT_EQ(tileColour(w), w.catalogue->invalidPosition);
    c.coins = 100;
    // Changed after loading: the range is read from the catalogue while the battle runs, so the
    // next frame already obeys it.
    w.catalogue->placeRange = 20; // too far from the camera
    w.frame();
    EXPECT_EQ(tileColour(w), w.catalogue->invalidPosition);
    w.catalogue->placeRange = 120;
    w.pointAt({28, 0, 0}); // off the grid square
    w.frame();
    EXPECT_EQ(tileColour(w), w.catalogue->invalidPosition);
}

TEST(BattlePointerInput, HeldEraseKeyErasesWithoutAClick) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    // Troop 1 costs 14, so placing it leaves 100 - 14 = 86; erasing must give back the full 14.
    c.selectTroop(1);
    c.placeUnit(cellCentre(5), true);
    ASSERT_EQ(c.coins, 86);
    w.pointAt(cellCentre(5));
    w.world().input().setKey("x", true);
    w.frame();
    EXPECT_TRUE(c.erasing);
    EXPECT_TRUE(c.erasingUsingKey);
    // In erase mode the bare tile takes the place of the soldier preview, which is named "demo".
    EXPECT_EQ(c.currentDemoCharacter->name(), "Indicator(Clone)");
    EXPECT_EQ(c.coins, 100);
    EXPECT_TRUE(c.placedUnits.empty());
    EXPECT_FALSE(w.gridCellIcon(5)->activeSelf());
    w.world().input().setKey("x", false);
    w.frame();
    EXPECT_FALSE(c.erasing);
    EXPECT_FALSE(c.erasingUsingKey);
    ASSERT_TRUE(c.currentDemoCharacter);
    EXPECT_EQ(c.currentDemoCharacter->name(), "demo");
}

TEST(BattlePointerInput, EraseKeyWhileTheEraseButtonHoldsEraseModeChangesNothing) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    // Erase mode is entered here without the key. The key flag therefore stays false, and
    // releasing the key ends only a mode that the key itself began.
    c.erasingMode();
    w.world().input().setKey("x", true);
    w.frame();
    EXPECT_TRUE(c.erasing);
    EXPECT_FALSE(c.erasingUsingKey);
    w.world().input().setKey("x", false);
    w.frame();
    EXPECT_TRUE(c.erasing);
}

TEST(BattlePointerInput, SelectingATroopEndsTheKeyHeldEraseMode) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    w.world().input().setKey("x", true);
    w.frame();
    ASSERT_TRUE(c.erasingUsingKey);
    c.selectTroop(1);
    EXPECT_FALSE(c.erasing);
    EXPECT_FALSE(c.erasingUsingKey);
    // The key goes up before another frame runs, so that frame meets a release with both flags
    // already cleared.
    w.world().input().setKey("x", false);
    w.frame();
    EXPECT_FALSE(c.erasing); // releasing the key does not bring erase mode back
    ASSERT_TRUE(c.currentDemoCharacter);
    EXPECT_EQ(c.currentDemoCharacter->name(), "demo");
}

TEST(BattlePointerInput, SnappingKeyOutsideGridMode) {
    BattleWorld w;
    w.catalogue->grid = false;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    w.pointAt({10.4f, 0, 12.6f});
    w.frame();
    EXPECT_NEAR(c.currentDemoCharacter->transform().position().x, 10.4f, 1e-3f);
    w.world().input().setKey("left shift", true);
    w.frame();
    // The expected values fit cells two units wide with centres on odd numbers: 10.4 lies between
    // 10 and 12, centre 11, and 12.2 below lies between 12 and 14, centre 13. Rounding to the
    // nearest whole number would give 10 and 12.
    EXPECT_NEAR(c.currentDemoCharacter->transform().position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(c.currentDemoCharacter->transform().position().z, 13.0f, 1e-4f);
    w.pointAt({12.2f, 0, 12.6f});
    w.frame();
    EXPECT_NEAR(c.currentDemoCharacter->transform().position().x, 13.0f, 1e-4f);
}

TEST(BattlePointerInput, PointerOverTheInterfaceHidesThePreviewAndPlacesNothing) {
    BattleWorld w;
    w.loadReady();
    CharacterPlacement& c = *w.controller;
    w.pointAtUi();
    w.world().input().setMouseButton(0, true);
    w.frames(2);
    EXPECT_FALSE(c.currentDemoCharacter->activeSelf());
    EXPECT_EQ(c.getPosition(), sf::Vec3(0, 0, 0));
    EXPECT_TRUE(w.knights().empty());
    // Released before the pointer returns to the field, so the next frame only shows the preview
    // again.
    w.world().input().setMouseButton(0, false);
    w.pointAt(cellCentre(3));
    w.frame();
    EXPECT_TRUE(c.currentDemoCharacter->activeSelf());
}

TEST(BattlePointerInput, PreviewAnimationsStayStill) {
    BattleWorld w;
    w.loadReady();
    sf::Object& preview = *w.controller->currentDemoCharacter;
    // Both animators are set by hand after the preview exists, so the check proves that the flags
    // are cleared during a frame and not just when the preview is made.
    preview.getComponent<sf::anim::Animator>()->setBool("Start", true);
    preview.findChild("Body/Arm")->getComponent<sf::anim::Animator>()->setBool("Start", true);
    w.frame();
    EXPECT_FALSE(preview.getComponent<sf::anim::Animator>()->getBool("Start"));
    EXPECT_FALSE(preview.findChild("Body/Arm")->getComponent<sf::anim::Animator>()->getBool("Start"));
}

} // namespace
