/*
 * Turns the slider's value into text each late frame and writes it to the label. Without a slider
 * or a label the frame does nothing.
 */
#include "settings/SliderValueText.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

std::string SliderValueText::format(float value) const {
    const int d = std::clamp(decimals, 0, 4);
    double v = double(value) * double(scale);
    // An infinite or NaN value shows as a dash, still with the suffix.
    if (!std::isfinite(v))
        return "-" + suffix;
    std::string s = fmt::format("{:.{}f}", v, d);
    // With 0 decimals -0.4 prints as "-0" and becomes "0"; "-0.5" keeps its sign.
    if (s == "-0" || s.rfind("-0.", 0) == 0) { // no "-0" for values that round to zero
        if (std::all_of(s.begin() + 1, s.end(), [](char c) { return c == '0' || c == '.'; }))
            s.erase(0, 1);
    }
    return s + suffix;
}

void SliderValueText::onLateFrame() {
    const sf::ui::Slider* s = slider.get();
    if (!s)
        return;
    sf::ui::Text* t = label ? label.get() : getComponent<sf::ui::Text>();
    if (!t)
        return;
    std::string text = format(s->value);
    // Assigns only on a change, so an unchanged label is left alone.
    if (t->text != text)
        t->text = std::move(text);
}

SF_BEHAVIOUR(SliderValueText, "Shows a slider's value in a label", SF_FIELD(slider, "the slider read"),
             SF_FIELD(label, "the label (empty: the Text on this object)"),
             SF_FIELD(decimals, "digits after the point, 0..4"), SF_FIELD(scale, "display factor"),
             SF_FIELD(suffix, "text after the number"));

} // namespace game
