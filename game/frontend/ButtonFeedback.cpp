/*
 * Records the resting look of ring and control once at creation, then compares the control's state
 * in each late frame and repaints through show() only on a change. Looks are computed from the
 * recorded values, so repeated presses never add up.
 */
#include "frontend/ButtonFeedback.hpp"

#include <algorithm>

namespace game {

void ButtonFeedback::onCreate() {
    sf::ui::Outline* ring = getComponent<sf::ui::Outline>();
    if (!ring) {
        ring = &object().addComponent<sf::ui::Outline>();
        ring->effectColor = {0, 0, 0, 0};
        // Must precede the capture below, so that rest means no ring.
        ring->setEnabled(false);
    }
    ring_ = sf::Ref<sf::ui::Outline>(ring);
    restColor_ = ring->effectColor;
    restWidth_ = ring->effectDistance;
    restEnabled_ = ring->enabled();
    restScale_ = transform().localScale();
}

void ButtonFeedback::onLateFrame() {
    const sf::ui::Selectable* control = getComponent<sf::ui::Selectable>();
    State s = State::Rest;
    // Pressed is tested first, since a pressed control is usually hovered too.
    if (control && control->enabled() && control->isInteractable())
        s = control->isPressed() ? State::Pressed : control->isHovered() ? State::Hover : State::Rest;
    if (s != state_)
        show(s);
}

void ButtonFeedback::onDisable() {
    // A control hidden while hovered comes back at rest.
    if (state_ != State::Rest)
        show(State::Rest);
}

void ButtonFeedback::show(State s) {
    state_ = s;
    if (sf::ui::Outline* ring = ring_.get()) {
        if (s == State::Rest) {
            ring->effectColor = restColor_;
            ring->effectDistance = restWidth_;
            ring->setEnabled(restEnabled_);
        } else {
            ring->effectColor = s == State::Pressed ? pressedColor : hoverColor;
            ring->effectDistance = {ringWidth.x, -ringWidth.y};
            ring->setEnabled(true);
        }
    }
    // The clamp limits authored values: 0.2 shrinks to 0.5, and 1.3 leaves the size unchanged.
    // Hover uses 1, which also undoes a press.
    const float k = s == State::Pressed ? std::clamp(pressedScale, 0.5f, 1.0f) : 1.0f;
    transform().setLocalScale({restScale_.x * k, restScale_.y * k, restScale_.z});
}

SF_BEHAVIOUR(ButtonFeedback,
             "A ring around a control under the pointer; pressed: press colour, a little smaller",
             SF_FIELD(hoverColor, "ring colour under the pointer"),
             SF_FIELD(pressedColor, "ring colour while pressed"),
             SF_FIELD(ringWidth, "ring width, canvas units"),
             SF_FIELD(pressedScale, "scale while pressed, 0.5..1"));

} // namespace game
