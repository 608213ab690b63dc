/*
 * Declares the fields of Image; the drawing itself happens in UiRenderer, which turns the fill
 * settings into quads through fillQuads.
 */
#include <sf/ui/image.hpp>

#include "selectable_fields.hpp"

#include <sf/core/fields.hpp>

namespace sf::ui {

Image::~Image() = default;

// fillQuads clamps the amount to 0..1 and wraps the origin, so origin 5 on a radial fill acts as
// 1, the right edge.
SF_COMPONENT(
    Image, "A picture or plain colour over the element's rectangle, optionally filled in part",
    SF_UI_GRAPHIC_FIELDS,
    SF_FIELD(picture, "picture name under content/pictures (\"ui/rank1\"), or null for a plain colour"),
    SF_FIELD(imageType, "Simple (whole picture) or Filled (fillAmount of it)"),
    SF_FIELD(fillMethod, "Horizontal, Vertical or Radial360"),
    SF_FIELD(
        fillOrigin,
        "Horizontal 0 left/1 right; Vertical 0 bottom/1 top; Radial360 0 bottom, 1 right, 2 top, 3 left"),
    SF_FIELD(fillAmount, "0..1, share shown when Filled"),
    SF_FIELD(fillClockwise, "radial fills sweep clockwise"),
    SF_FIELD(preserveAspect, "keep the picture's proportions, centred in the rectangle"));

} // namespace sf::ui
