#pragma once
// A touch stick for the user-interface demo: press and drag on its base, the knob follows within
// the base and returns on release. Shows how a behaviour takes pointer events on its own widget.
#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

namespace sf::ui::demo {

class UiDemoStick final : public Behaviour, public PointerHandler {
  public:
    Ref<UiRect> knob;
    Ref<Text> readout;
    /// Deflection, each axis -1..1, length at most 1.
    Vec2 direction{0, 0};

    unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kPointerDrag; }
    void onPointerDown(const PointerEvent& e) override { onDrag(e); }
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

  private:
    void show();
};

} // namespace sf::ui::demo
