#pragma once
// Shadow: one copy of the object's graphic drawn under it at effectDistance (a drop shadow).
#include <sf/ui/graphic_effect.hpp>

namespace sf::ui {

class Shadow final : public GraphicEffect {
  public:
    ~Shadow() override;
    std::vector<Vec2> copyOffsets() const override { return {effectDistance}; }
};

} // namespace sf::ui
