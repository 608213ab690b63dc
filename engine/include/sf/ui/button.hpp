#pragma once
// Button: a click invokes its authored bindings in order, then the listeners game code added.
// A binding's operation takes no argument, its authored int, or its authored object (author
// the button's own path to pass "the clicked button"). JSON:
//   {"type": "Button", "onClick": [{"target": "Controller", "component": "CharacterPlacement",
//                                   "operation": "startBattle"}]}
// Not interactable, or the component disabled: no clicks.
#include <sf/core/binding.hpp>
#include <sf/ui/listeners.hpp>
#include <sf/ui/selectable.hpp>

#include <vector>

namespace sf::ui {

class Button final : public Selectable {
  public:
    std::vector<Binding> onClick;
    /// Run-time click handlers (not cloned).
    Listeners<> clickListeners;

    ~Button() override;

    /// Adds a run-time click handler; returns its id for clickListeners.remove.
    int addClickListener(std::function<void()> fn) { return clickListeners.add(std::move(fn)); }
    /// Fires the click as if the player clicked (bindings, then listeners), when interactable.
    /// Returns false (and does nothing) when not interactable.
    bool click();

    void onPointerClick(const PointerEvent& e) override;
};

} // namespace sf::ui
