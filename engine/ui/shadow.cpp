/*
 * Declares the shadow's fields; the renderer scales the copy's offset to screen pixels and paints
 * it before the graphic.
 */
#include <sf/ui/shadow.hpp>

#include <sf/core/fields.hpp>

namespace sf::ui {

Shadow::~Shadow() = default;

SF_COMPONENT(Shadow, "A drop shadow: one copy of the graphic under it, offset",
             SF_FIELD(effectColor, "colour of the shadow"),
             SF_FIELD(effectDistance, "offset in canvas units, y up: (3, -3) is right and down"),
             SF_FIELD(useGraphicAlpha, "multiply the shadow's alpha by the graphic's"));

} // namespace sf::ui
