#include <sf/ui/button.hpp>

#include "selectable_fields.hpp"

#include <sf/core/fields.hpp>

namespace sf::ui {

Button::~Button() = default;

bool Button::click() {
    if (!isInteractable())
        return false;
    // A bound operation may destroy this button or load a scene: work on copies and stop
    // calling into the button once it is gone.
    Ref<Button> self(this);
    const std::vector<Binding> bindings = onClick;
    for (const Binding& b : bindings)
        if (!b.empty())
            b.invoke();
    if (Button* me = self.get()) {
        Listeners<> listeners = me->clickListeners;
        listeners.call();
    }
    return true;
}

void Button::onPointerClick(const PointerEvent&) {
    click();
}

SF_COMPONENT(Button, "A button: a click runs its bindings", SF_UI_SELECTABLE_FIELDS,
             SF_FIELD(onClick,
                      "operations run on a click, in order (no argument, an int, or an object path)"));

} // namespace sf::ui
