/*
 * Turns a drag over the base rectangle into a direction of length 1 at most, then moves the knob
 * and the readout to match. Releasing the pointer centres both.
 */
#include <sf/ui/demo/ui_demo_stick.hpp>

namespace sf::ui::demo {

void UiDemoStick::onDrag(const PointerEvent& e) {
    const UiRect* base = getComponent<UiRect>();
    Vec2 local;
    if (!base || !base->screenToLocal(e.position, local))
        return;
    const Vec2 size = base->size();
    // A base without area would divide by zero below.
    if (size.x <= 0 || size.y <= 0)
        return;
    // Local point from the base's pivot, as a share of half the base: -1..1 across it.
    const Vec2 centre = (Vec2(0.5f) - base->pivot) * size;
    Vec2 d = (local - centre) / (size * 0.5f);
    // Beyond the rim the direction is kept and the length cut to 1.
    if (glm::length(d) > 1.0f)
        d = glm::normalize(d);
    direction = d;
    show();
}

void UiDemoStick::onPointerUp(const PointerEvent&) {
    direction = {0, 0};
    show();
}

void UiDemoStick::show() {
    const UiRect* base = getComponent<UiRect>();
    // On a base 200 wide, a direction of 0.5 puts the knob 0.5 * 200 * 0.4 = 40 units from its
    // anchor.
    if (UiRect* k = knob.get(); k && base)
        k->anchoredPosition = direction * base->size() * 0.4f;
    if (Text* t = readout.get())
        t->text = "Stick " + formatNumber(direction.x) + ", " + formatNumber(direction.y);
}

SF_BEHAVIOUR(UiDemoStick, "A touch stick: its knob follows the pointer while pressed",
             SF_FIELD(knob, "the knob, anchored at the base's centre"),
             SF_FIELD(readout, "label that shows the deflection"));

} // namespace sf::ui::demo
