/*
 * Shows a value against its maximum by resizing, shifting and recolouring a fill box. Both setters
 * clamp the stored value and call refresh, which takes the share from fraction and writes it to
 * the fill's transform and material. The fields are public: after a direct write the box keeps its
 * old look until refresh next runs.
 */
#include "simulation/soldiers/HealthBar.hpp"

#include <sf/render/scene/mesh_renderer.hpp>

#include <algorithm>

namespace game {

float HealthBar::fraction() const {
    return maxValue > 0 ? std::clamp(value / maxValue, 0.0f, 1.0f) : 0.0f;
}

void HealthBar::setValue(float v) {
    if (v == value)
        return;
    value = std::clamp(v, 0.0f, std::max(maxValue, 0.0f));
    refresh();
}

void HealthBar::setMaxValue(float m) {
    maxValue = m;
    value = std::clamp(value, 0.0f, std::max(maxValue, 0.0f));
    refresh();
}

void HealthBar::refresh() {
    sf::Object* f = fill.get();
    if (!f)
        return;
    const float t = fraction();
    sf::Vec3 scale = f->transform().localScale();
    sf::Vec3 position = f->transform().localPosition();
    // Shrink towards the left end: a very small width instead of zero keeps the matrix regular.
    scale.x = std::max(width * t, 1e-4f);
    // Shifting by half of the lost width holds the left end still: with width 1 and t 0.25 the box
    // is 0.25 wide, centred at -0.375, and still begins at -0.5.
    position.x = -0.5f * width * (1.0f - t);
    f->transform().setLocalScale(scale);
    f->transform().setLocalPosition(position);
    if (auto* r = f->getComponent<sf::render::MeshRenderer>()) {
        const auto mix = [t](float a, float b) { return a + (b - a) * t; };
        r->material.color = {mix(emptyColor.r, fullColor.r), mix(emptyColor.g, fullColor.g),
                             mix(emptyColor.b, fullColor.b), mix(emptyColor.a, fullColor.a)};
    }
}

SF_COMPONENT(HealthBar, "A thin world-space bar (back and fill boxes) showing a value against its maximum",
             SF_FIELD(maxValue, "value of a full bar (> 0)"), SF_FIELD(value, "current value, 0..maxValue"),
             SF_FIELD(width, "full width along local x, metres"),
             SF_FIELD(fill, "the fill box, a child with a MeshRenderer"),
             SF_FIELD(fullColor, "fill colour when full"), SF_FIELD(emptyColor, "fill colour when empty"));

} // namespace game
