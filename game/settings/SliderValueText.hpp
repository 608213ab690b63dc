#pragma once
// SliderValueText: shows a slider's value as a number in a text label beside it (the settings
// menu's sliders), refreshed every frame, also while the game is paused.
#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

namespace game {

class SliderValueText final : public sf::Behaviour {
  public:
    /// The slider read.
    sf::Ref<sf::ui::Slider> slider;
    /// The label written (null: the first Text on this object).
    sf::Ref<sf::ui::Text> label;
    /// Digits after the decimal point, 0..4.
    int decimals = 0;
    /// Factor applied before display (100 shows 0..1 as a percentage).
    float scale = 1;
    /// Text after the number (" %", " deg").
    std::string suffix;

    /// The label's text for a value.
    std::string format(float value) const;

    void onLateFrame() override;
};

} // namespace game
