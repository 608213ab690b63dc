// Gamepad placement, run just before the keyboard-and-mouse step on a desktop: the left stick
// moves a cursor over the field (the preview follows it as it follows the mouse), A places while
// held, B erases while held, Y turns the preview, the shoulders switch the troop and Start starts
// the battle. The first gamepad input hands the pointer to the cursor; moving the mouse hands it
// back. While placing, the arrows, the stick and A belong to the field: the user interface's
// focus navigation is off (unless a page such as an advert covers the battle), and on again once
// the battle has begun (the end panel is reached with it).
#include "battle/CharacterPlacement.hpp"

#include <sf/ui/ui_system.hpp>

#include <algorithm>

namespace game {

namespace {
// Screen heights per second the cursor crosses with the stick pushed all the way.
constexpr float kCursorSpeed = 0.6f;
} // namespace

sf::Vec2 CharacterPlacement::pointerScreen() const {
    return padActive_ ? padCursor_ : input().mousePosition();
}

void CharacterPlacement::padInput() {
    const sf::Input& in = input();
    sf::ui::UiSystem* ui = world().system<sf::ui::UiSystem>();
    // A page over the battle (an advert, a pause menu: widgets outside the battle's own user
    // interface that can be pressed now) takes the gamepad and the focus.
    bool overlay = false;
    if (ui && !battleBegun_) {
        const sf::Object* battleUi = leftPanelAnimator ? &leftPanelAnimator->object() : nullptr;
        while (battleUi && battleUi->parent())
            battleUi = battleUi->parent();
        for (sf::Object* o : ui->focusCandidates()) {
            const sf::Object* top = o;
            while (top->parent())
                top = top->parent();
            overlay = overlay || (battleUi && top != battleUi);
        }
    }
    if (ui)
        ui->navigationEnabled = battleBegun_ || overlay;
    if (battleBegun_ || overlay) {
        padActive_ = false;
        return;
    }
    const sf::Vec2 stick{in.padAxis("left x"), in.padAxis("left y")};
    const bool shoulder = in.padButtonDown("left shoulder") || in.padButtonDown("right shoulder");
    const bool used = stick != sf::Vec2(0) || in.padButton("a") || in.padButton("b") ||
                      in.padButtonDown("y") || shoulder || in.padButtonDown("start");
    const sf::Vec2 screen = ui ? ui->screenSize() : sf::Vec2(1280, 720);
    if (used && !padActive_) {
        padActive_ = true;
        if (!padCursorPlaced_) {
            // The first time: the middle of the screen, where the camera looks.
            padCursor_ = screen * 0.5f;
            padCursorPlaced_ = true;
        }
    } else if (!used && in.mouseDelta() != sf::Vec2(0)) {
        padActive_ = false; // the mouse took over
    }
    if (!padActive_)
        return;

    const float dt = time().unscaledDeltaTime;
    padCursor_ += stick * (kCursorSpeed * screen.y * dt);
    padCursor_ = glm::clamp(padCursor_, sf::Vec2(0), glm::max(screen - sf::Vec2(1), sf::Vec2(0)));

    const int n = static_cast<int>(troops.size());
    if (n > 0 && shoulder) {
        const int step = in.padButtonDown("right shoulder") ? 1 : -1;
        selectTroop(((selected + step) % n + n) % n);
    }
    if (in.padButtonDown("start"))
        startBattle();
}

} // namespace game
