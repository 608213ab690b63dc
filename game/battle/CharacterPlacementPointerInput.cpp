// Keyboard-and-mouse placement, the last step of every frame on a desktop: the preview follows
// the pointer over the battleground, a right-click turns it by rotationStep, the held left button
// places soldiers (or erases them in erase mode), and the key "x" erases while it is held. The
// gamepad's cursor stands in for the pointer while the gamepad is used (padInput).
#include "battle/CharacterPlacement.hpp"

#include "battle/CharacterPlacementDetail.hpp"

#include <sf/render/scene/camera.hpp>

namespace game {

namespace {

constexpr std::string_view kEraseKey = "x";
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr std::string_view kTileName = "Indicator(Clone)";

} // namespace

void CharacterPlacement::pointerInput() {
    padInput();
    sf::Input& in = input();
    const bool pad = padActive_;
    // Placement ends with the battle's start: the preview goes, and neither the pointer nor the
    // erase key buys or erases any more.
    if (battleBegun_) {
        destroyPreview();
        return;
    }
    // The left panel hidden: no preview, nothing else.
    if (const sf::anim::Animator* left = leftPanelAnimator.get();
        left && left->object().activeInHierarchy() && left->getBool("hide panel")) {
        destroyPreview();
        return;
    }

    if (in.keyDown(kEraseKey) && !erasing) {
        erasingUsingKey = !erasingUsingKey;
        erasingMode();
    } else if (in.keyUp(kEraseKey) && erasingUsingKey) {
        erasingUsingKey = false;
        erasingMode();
    }

    sf::Object* preview = currentDemoCharacter.get();
    if (!preview)
        return;
    const sf::Vec3 p = getPosition();
    preview->transform().setPosition(p);

    if (!erasing) {
        if (in.mouseButtonDown(kRightButton) || (pad && in.padButtonDown("y"))) {
            rotation += levelData->rotationStep;
            updateRotation(preview->ref());
        }
        // The player's half is x > 0; (0, 0, 0) means "not over the battleground".
        if ((in.mouseButton(kLeftButton) || (pad && in.padButton("a"))) && p.x > 0)
            placeUnit(p, false);
        // The gamepad's B erases under the cursor without a mode of its own.
        if (pad && in.padButton("b"))
            eraseUnit(p, false, false);

        // The tile shows whether a soldier could be placed here now (after this frame's
        // placement, so a soldier just placed turns it invalid at once).
        const Troop* troop = selectedTroop();
        const sf::render::Camera* camera = sf::render::Camera::main(world());
        const bool invalid =
            p.x < 0 || unitsInRange(p) != nullptr || !troop || troop->troopCosts > coins || !camera ||
            glm::distance(camera->transform().position(), p) > static_cast<float>(levelData->placeRange) ||
            !withinGrid(p);
        const sf::Color color = invalid ? levelData->invalidPosition : levelData->tileColor;
        if (sf::Object* tile = preview->findChild(kTileName); tile && tile->parent() == preview)
            for (sf::render::MeshRenderer* r : detail::renderersOf(*tile))
                r->material.color = color;
    } else if (in.mouseButton(kLeftButton) || erasingUsingKey ||
               (pad && (in.padButton("a") || in.padButton("b")))) {
        eraseUnit(p, false, false);
    }

    // A preview never plays its soldier's animations.
    if (preview->activeInHierarchy()) {
        if (const sf::anim::Animator* own = preview->getComponent<sf::anim::Animator>();
            own && own->getBool("Start"))
            for (sf::anim::Animator* a : preview->getComponentsInChildren<sf::anim::Animator>())
                a->setBool("Start", false);
    }
}

} // namespace game
