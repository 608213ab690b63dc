/*
 * Restarts the slide on each enable, then turns elapsed time into a progress from 0 to 1 and
 * writes it to the object's UiRect until the duration is used up.
 */
#include "frontend/PanelIntro.hpp"

#include <sf/ui/ui.hpp>

#include <algorithm>

namespace game {

void PanelIntro::onEnable() {
    elapsed_ = 0;
    apply(0);
}

void PanelIntro::onFrame() {
    if (elapsed_ >= seconds)
        return;
    elapsed_ += time().unscaledDeltaTime;
    apply(seconds > 0 ? std::min(elapsed_ / seconds, 1.0f) : 1.0f);
}

void PanelIntro::apply(float t) {
    auto* rect = getComponent<sf::ui::UiRect>();
    if (!rect)
        return;
    // At t = 0.5 this gives 1 - 0.125 = 0.875, so a start offset of -60 has already shrunk to
    // -7.5.
    const float ease = 1 - (1 - t) * (1 - t) * (1 - t); // fast start, soft landing
    rect->alpha = ease;
    rect->animatedOffset = from * (1 - ease);
}

SF_BEHAVIOUR(PanelIntro, "Slides and fades its panel in each time it is shown, in real time",
             SF_FIELD(seconds, "real seconds of the slide, > 0"),
             SF_FIELD(from, "start offset, canvas units, y up"));

} // namespace game
