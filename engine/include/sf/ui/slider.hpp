#pragma once
// Slider: a value between minValue and maxValue set by pressing or dragging along the slider.
//
// The value is always clamped to the range and, with wholeNumbers, rounded to an integer, or
// with step > 0, to minValue + k * step. Value-changed bindings run when the value changes (by
// the pointer or by setValue): an operation without argument reads the slider (the usual way:
// `void SetVolume() { volume = volumeSlider->value; }`), an int operation receives the value
// rounded to the nearest integer (for whole-number sliders). Floats are not an operation
// argument kind of the host, hence these two forms.
//
// The pointer maps onto the handle's parent rectangle (the slide area) when handleRect is set,
// else the fill's parent, else the slider's own rectangle. fillRect's anchors are set to cover
// the value's share, handleRect's anchors to sit at it.
#include <sf/core/binding.hpp>
#include <sf/ui/listeners.hpp>
#include <sf/ui/selectable.hpp>

#include <vector>

namespace sf::ui {

class UiRect;

class Slider final : public Selectable {
  public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    /// > 0: values snap to minValue + k * step (ignored with wholeNumbers).
    float step = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;
    std::vector<Binding> onValueChanged;
    Listeners<float> valueListeners;

    ~Slider() override;

    /// Clamps and steps `v`, stores it and notifies when it changed. Returns the stored value.
    float setValue(float v);
    float setValueWithoutNotify(float v);
    /// The value as a share of the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    float setNormalizedValue(float n);
    /// `v` clamped to the range and stepped, as setValue would store it.
    float constrain(float v) const;
    /// Sets the fill's and handle's anchors from the value.
    void updateVisuals();

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | kPointerDrag; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEnable() override;

  private:
    void setFromPointer(Vec2 screenPoint);
    float apply(float v, bool notify);
};

} // namespace sf::ui
