#pragma once
// Outline: four copies of the object's graphic drawn under it, offset by +-effectDistance on each
// axis, so the graphic gets a border of that width (a selection highlight).
#include <sf/ui/graphic_effect.hpp>

namespace sf::ui {

class Outline final : public GraphicEffect {
  public:
    Outline() { effectDistance = {1, -1}; }
    ~Outline() override;
    std::vector<Vec2> copyOffsets() const override {
        const Vec2 d = effectDistance;
        return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    }
};

} // namespace sf::ui
