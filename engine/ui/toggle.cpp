/*
 * Holds an on/off state, mirrors it in the checkmark's opacity and reports changes. A click goes
 * through setIsOn(), which updates the display first and then calls the bindings and the
 * listeners; an unchanged value reports nothing.
 */
#include <sf/ui/toggle.hpp>

#include "selectable_fields.hpp"

#include <sf/core/fields.hpp>
#include <sf/ui/graphic.hpp>

namespace sf::ui {

Toggle::~Toggle() = default;

void Toggle::showState() {
    if (Graphic* g = checkmark.get())
        g->setCrossAlpha(isOn ? 1.0f : 0.0f);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    showState();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn)
        return;
    setIsOnWithoutNotify(on);
    // A binding may destroy this toggle or edit its list, so the loop walks a copy, and `self`
    // tells whether the listeners can still be reached.
    Ref<Toggle> self(this);
    const std::vector<Binding> bindings = onValueChanged;
    for (const Binding& b : bindings)
        if (!b.empty())
            b.invoke(on ? 1 : 0);
    if (Toggle* me = self.get()) {
        Listeners<bool> listeners = me->valueListeners;
        listeners.call(on);
    }
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable())
        setIsOn(!isOn);
}

void Toggle::onEnable() {
    showState();
}

SF_COMPONENT(Toggle, "An on/off switch: a click flips it", SF_UI_SELECTABLE_FIELDS,
             SF_FIELD(isOn, "the state"), SF_FIELD(checkmark, "graphic shown while on"),
             SF_FIELD(onValueChanged,
                      "operations run when the state changes (an int operation gets 1 or 0)"));

} // namespace sf::ui
