#pragma once
// Toggle: a click flips isOn. The check mark graphic shows while on. Value-changed bindings get
// the new state: an int operation receives 1 or 0, an operation without argument reads isOn.
#include <sf/core/binding.hpp>
#include <sf/ui/listeners.hpp>
#include <sf/ui/selectable.hpp>

#include <vector>

namespace sf::ui {

class Toggle final : public Selectable {
  public:
    bool isOn = false;
    /// Shown while on (its alpha follows the state); empty: none.
    Ref<Graphic> checkmark;
    std::vector<Binding> onValueChanged;
    Listeners<bool> valueListeners;

    ~Toggle() override;

    /// Sets the state; notifies bindings and listeners when it changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onPointerClick(const PointerEvent& e) override;
    void onEnable() override;

  private:
    void showState();
};

} // namespace sf::ui
