#pragma once
// Graphic: base of the widgets that draw something on their rectangle (Image, Text). A Graphic
// with raycastTarget set is what the pointer hits: it blocks the 3D view behind it
// (isPointerOverUI) and its object, or the nearest parent with a handler, gets the events.
#include <sf/core/component.hpp>
#include <sf/ui/ui_types.hpp>

namespace sf::ui {

class Graphic : public Component {
  public:
    /// Tint multiplied into what is drawn; alpha 0 draws nothing but still takes the pointer.
    Color color{1, 1, 1, 1};
    /// Takes pointer hits.
    bool raycastTarget = true;

    ~Graphic() override;

    /// The colour a selectable's state adds (normal, highlighted, pressed, disabled); white when
    /// no selectable drives this graphic. Set by the UiSystem's layout pass.
    Color stateTint() const { return stateTint_; }
    /// Extra alpha factor a toggle uses for its check mark (1 normally).
    float crossAlpha() const { return crossAlpha_; }
    void setCrossAlpha(float a) { crossAlpha_ = a; }
    /// color x state tint, alpha x cross alpha x `elementAlpha`.
    Color drawColor(float elementAlpha) const;

  private:
    friend class UiSystem;
    Color stateTint_{1, 1, 1, 1};
    float crossAlpha_ = 1;
};

} // namespace sf::ui
