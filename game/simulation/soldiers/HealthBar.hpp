#pragma once
// HealthBar: a thin world-space bar over a soldier's head, made of two flat boxes: the back
// (`back`, full width) and the fill (`fill`), which shrinks towards the left end as the value
// falls and turns from green to red. The soldier's Unit sets maxValue to its starting lives and
// value to its current lives, as a slider's maximum and value; the bar's holder ("Health") turns
// to face away from the camera, so the fill is drawn on the side of local -z.
#include <sf/core/world.hpp>

namespace game {

class HealthBar final : public sf::Component {
  public:
    /// The value of a full bar (> 0 to show anything).
    float maxValue = 1;
    /// Current value, kept within [0, maxValue].
    float value = 1;
    /// The full bar's width along local x, metres.
    float width = 1;
    /// The fill box (a child of this object with a MeshRenderer); may be empty.
    sf::ObjectRef fill;
    /// Fill colour when full, and when empty (mixed in between).
    sf::Color fullColor{0.2f, 0.85f, 0.25f, 1};
    sf::Color emptyColor{0.9f, 0.15f, 0.1f, 1};

    /// Sets the value (clamped) and updates the fill's width, position and colour.
    void setValue(float v);
    void setMaxValue(float m);
    /// Value over maxValue, 0..1 (0 when maxValue <= 0).
    float fraction() const;

    void onCreate() override { refresh(); }

  private:
    void refresh();
};

} // namespace game
