/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * input becomes a share of the slide area, then a value, and every setter ends in apply, which
 * constrains, stores, redraws and then notifies. onEnable constrains and redraws too, but tells
 * nobody.
 */
#include <sf/ui/slider.hpp>

#include "selectable_fields.hpp"

#include <sf/core/fields.hpp>
#include <sf/core/object.hpp>
#include <sf/ui/ui_rect.hpp>

#include <algorithm>
#include <cmath>

namespace sf::ui {

Slider::~Slider() = default;

// The ends may be given in either order, and NaN becomes minValue. wholeNumbers wins over step.
// With range 0 to 1 and step 0.6, an input of 1 snaps to 1.2 and the last clamp brings it back to
// 1.
float Slider::constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v))
        v = minValue;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    } else if (step > 0) {
        // Steps authored as short decimals (0.05, 0.3) are counted in whole hundredths or tenths,
        // so that 18 steps of 0.05 give the float nearest 0.9 rather than 0.90000004.
        const double k = std::round((double(v) - double(minValue)) / double(step));
        // Looks for the smallest power of ten that makes the step whole. For 0.05 that is 100 with
        // 5 units, so 18 steps give 90 / 100.
        double scale = 1;
        for (int digits = 0; digits <= 6; ++digits, scale *= 10) {
            const double n = double(step) * scale;
            if (std::abs(n - std::round(n)) < 1e-5 * std::max(1.0, n))
                break;
        }
        const double units = std::round(double(step) * scale);
        // When no scale up to a million fits, the loop leaves scale at ten million and the step is
        // used as it is.
        v = scale <= 1e6 ? float(double(minValue) + k * units / scale)
                         : float(double(minValue) + k * double(step));
    }
    // Rounding may step just outside a range whose ends are not on the grid.
    return std::clamp(v, lo, hi);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A reversed range works: from 10 to 0, the value 2.5 gives
    // 0.75.
    if (maxValue == minValue)
        return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// The visuals are refreshed even when the value stays the same, but only a real change notifies.
// The return value is the constrained one, not the input.
float Slider::apply(float v, bool notify) {
    const float c = constrain(v);
    const bool changed = c != value;
    value = c;
    updateVisuals();
    if (!changed || !notify)
        return c;
    Ref<Slider> self(this);
    // A binding may edit the list or destroy this slider, so a copy is walked and self is asked
    // again before the listeners run. After the first call, no member may be touched through this.
    const std::vector<Binding> bindings = onValueChanged;
    const int rounded = int(std::lround(c));
    for (const Binding& b : bindings)
        if (!b.empty())
            b.invoke(rounded);
    if (Slider* me = self.get()) {
        Listeners<float> listeners = me->valueListeners;
        listeners.call(c);
    }
    return c;
}

float Slider::setValue(float v) {
    return apply(v, true);
}
float Slider::setValueWithoutNotify(float v) {
    return apply(v, false);
}
float Slider::setNormalizedValue(float n) {
    return setValue(minValue + std::clamp(n, 0.0f, 1.0f) * (maxValue - minValue));
}

// Only the anchors along the slide are written. At a share of 0.25 the fill spans 0 to 0.25, or
// 0.75 to 1 when reversed, with the handle at 0.25 or 0.75.
void Slider::updateVisuals() {
    const float n = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (UiRect* f = fillRect.get()) {
        f->anchorMin[axis] = reversed ? 1 - n : 0;
        f->anchorMax[axis] = reversed ? 1 : n;
    }
    if (UiRect* h = handleRect.get())
        h->anchorMin[axis] = h->anchorMax[axis] = reversed ? 1 - n : n;
}

void Slider::setFromPointer(Vec2 p) {
    // The slide area is the handle's parent, else the fill's parent, else the slider's own
    // rectangle. The fill itself won't do, as its size follows the value.
    const UiRect* area = nullptr;
    if (UiRect* h = handleRect.get(); h && h->object().parent())
        area = h->object().parent()->getComponent<UiRect>();
    if (!area)
        if (UiRect* f = fillRect.get(); f && f->object().parent())
            area = f->object().parent()->getComponent<UiRect>();
    if (!area)
        area = getComponent<UiRect>();
    if (!area)
        return;
    const ScreenRect r = area->screenRect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const float length = vertical ? r.h : r.w;
    if (length <= 0)
        return;
    // In an area from x 100 that is 200 wide, a pointer at 150 gives 0.25, or 0.75 for
    // RightToLeft. Points beyond the ends are clamped below.
    float t = vertical ? (p.y - r.y) / r.h : (p.x - r.x) / r.w;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1 - t;
    setNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::onPointerDown(const PointerEvent& e) {
    // The press is counted even when the slider isn't interactable, so that it pairs with the
    // later onPointerUp.
    Selectable::onPointerDown(e);
    if (isInteractable())
        setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    // Checked on each drag, so a slider switched off in mid-drag stops following the pointer.
    if (isInteractable())
        setFromPointer(e.position);
}

void Slider::onEnable() {
    // The value or its limits may have been set directly as fields, without passing through apply.
    value = constrain(value);
    updateVisuals();
}

SF_COMPONENT(Slider, "A value in a range, set by pressing or dragging", SF_UI_SELECTABLE_FIELDS,
             SF_FIELD(minValue, "value at the start of the slide"),
             SF_FIELD(maxValue, "value at the end of the slide"),
             SF_FIELD(value, "the value, clamped to the range"),
             SF_FIELD(wholeNumbers, "round the value to integers"),
             SF_FIELD(step, "> 0: snap to minValue + k * step"),
             SF_FIELD(direction, "LeftToRight, RightToLeft, BottomToTop, TopToBottom"),
             SF_FIELD(fillRect, "element stretched to the value's share"),
             SF_FIELD(handleRect, "element placed at the value; its parent is the slide area"),
             SF_FIELD(onValueChanged, "operations run when the value changes: without argument they read the "
                                      "slider, an int operation gets the value rounded"));

} // namespace sf::ui
