/*
 * Declares the outline's fields; the renderer paints the copies before the graphic, which then
 * covers all but their edges.
 */
#include <sf/ui/outline.hpp>

#include <sf/core/fields.hpp>

namespace sf::ui {

Outline::~Outline() = default;

SF_COMPONENT(Outline, "An outline: four copies of the graphic under it, offset to each side",
             SF_FIELD(effectColor, "colour of the outline"),
             SF_FIELD(effectDistance, "outline width in canvas units along x and y"),
             SF_FIELD(useGraphicAlpha, "multiply the outline's alpha by the graphic's"));

} // namespace sf::ui
