#pragma once
// GraphicEffect: base of the effects that draw extra copies of their object's Graphic under it
// (Shadow, Outline). Switch an effect on and off with setEnabled.
#include <sf/core/component.hpp>
#include <sf/ui/ui_types.hpp>

#include <vector>

namespace sf::ui {

class GraphicEffect : public Component {
  public:
    /// Colour of the copies: multiplies the picture (a black copy is the picture's shape; over a
    /// plain or white picture the copy is exactly this colour).
    Color effectColor{0, 0, 0, 0.5f};
    /// Offset of the copy in canvas units, y up: (1, -1) is one unit right and down.
    Vec2 effectDistance{1, -1};
    /// Multiply effectColor's alpha by the graphic's alpha.
    bool useGraphicAlpha = true;

    ~GraphicEffect() override;

    /// Offsets (canvas units) of the copies drawn under the graphic, in drawing order.
    virtual std::vector<Vec2> copyOffsets() const = 0;
};

} // namespace sf::ui
