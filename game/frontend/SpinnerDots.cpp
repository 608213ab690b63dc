#include "frontend/SpinnerDots.hpp"

#include <sf/ui/ui.hpp>

#include <algorithm>
#include <cmath>

namespace game {

float SpinnerDots::angle() const {
    // Where the local x axis points after the rotation, seen along z.
    const sf::Vec3 x = transform().localRotation() * sf::Vec3{1, 0, 0};
    float deg = std::atan2(x.y, x.x) * 57.29577951f;
    if (deg < 0)
        deg += 360;
    return deg >= 360 ? 0 : deg;
}

void SpinnerDots::onLateFrame() {
    const auto& dots = object().children();
    const std::size_t n = dots.size();
    if (n == 0)
        return;
    const float base = angle();
    const float tail = std::clamp(tailAlpha, 0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        auto* rect = dots[i]->getComponent<sf::ui::UiRect>();
        if (!rect)
            continue;
        // The tail trails behind the leading dot, against the turning sense.
        const float a = (base - float(i) * 360.0f / float(n)) * 0.01745329252f;
        rect->anchoredPosition = {radius * std::cos(a), radius * std::sin(a)};
        rect->alpha = n > 1 ? 1.0f - (1.0f - tail) * float(i) / float(n - 1) : 1.0f;
    }
}

SF_BEHAVIOUR(SpinnerDots, "Places its child dots on a circle at the object's own rotation about z",
             SF_FIELD(radius, "distance of the dots from the centre, canvas units"),
             SF_FIELD(tailAlpha, "alpha of the last dot of the tail, 0..1"));

} // namespace game
