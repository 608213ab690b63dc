/*
 * Tracks pointers over and pressing a widget and picks its tint from that state. Presses and
 * hovers are counted rather than flagged, so one of two pointers leaving does not end the state.
 */
#include <sf/ui/selectable.hpp>

#include <sf/core/object.hpp>
#include <sf/ui/graphic.hpp>

#include <algorithm>

namespace sf::ui {

Selectable::~Selectable() = default;

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get())
        return g;
    return getComponent<Graphic>();
}

bool Selectable::isInteractable() const {
    return interactable && live();
}

// The order sets the priority: disabled beats pressed, and pressed beats hovered.
Color Selectable::currentTint() const {
    if (!interactable)
        return disabledColor;
    if (isPressed())
        return pressedColor;
    if (isHovered())
        return highlightedColor;
    return normalColor;
}

void Selectable::onPointerDown(const PointerEvent&) {
    ++presses_;
}
void Selectable::onPointerUp(const PointerEvent&) {
    // An up event can arrive after onDisable has cleared the count; stopping at 0 keeps the next
    // press from being lost.
    presses_ = std::max(0, presses_ - 1);
}
void Selectable::onPointerEnter(const PointerEvent&) {
    ++hovers_;
}
void Selectable::onPointerExit(const PointerEvent&) {
    hovers_ = std::max(0, hovers_ - 1);
}

void Selectable::onDisable() {
    hovers_ = 0;
    presses_ = 0;
}

} // namespace sf::ui
