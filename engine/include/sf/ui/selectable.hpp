#pragma once
// Selectable: base of the widgets the player presses (Button, Toggle, Slider, Dropdown). It
// tints its target graphic by state (normal, highlighted under the mouse, pressed, disabled) and
// takes pointer events. A non-interactable selectable still takes the pointer (it blocks what is
// behind it and swallows the press) but ignores it. A disabled component takes nothing at all.
#include <sf/core/component.hpp>
#include <sf/ui/pointer_handler.hpp>
#include <sf/ui/ui_types.hpp>

namespace sf::ui {

class Graphic;

class Selectable : public Component, public PointerHandler {
  public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.92f, 0.92f, 0.92f, 1};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    /// The graphic the state colours tint; empty: the first Graphic on this object.
    Ref<Graphic> targetGraphic;

    ~Selectable() override;

    /// The tinted graphic (targetGraphic or the object's own), null when none.
    Graphic* graphic() const;
    bool isHovered() const { return hovers_ > 0; }
    bool isPressed() const { return presses_ > 0; }
    /// Interactable, live and not inside an element with alpha 0.
    bool isInteractable() const;
    /// The state colour now.
    Color currentTint() const;

    unsigned pointerEvents() const override {
        return kPointerDown | kPointerUp | kPointerClick | kPointerEnter | kPointerExit;
    }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerExit(const PointerEvent& e) override;
    void onDisable() override;

  private:
    int hovers_ = 0;
    int presses_ = 0;
};

} // namespace sf::ui
