/*
 * Registers Text and its field descriptions with the component system: the shared graphic fields
 * come first, then the ones Text adds. Measuring and placing lines is left to layoutText(), which
 * works on plain strings.
 */
#include <sf/ui/text.hpp>

#include "selectable_fields.hpp"

#include <sf/core/fields.hpp>

namespace sf::ui {

Text::~Text() = default;

SF_COMPONENT(Text, "A text label in DejaVu Sans laid out in the element's rectangle", SF_UI_GRAPHIC_FIELDS,
             SF_FIELD(text, "UTF-8 text; '\\n' breaks lines"), SF_FIELD(font, "Sans or Bold"),
             SF_FIELD(fontSize, "font height in canvas units"),
             SF_FIELD(alignment,
                      "TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight"),
             SF_FIELD(wrap, "break lines at spaces to fit the width"),
             SF_FIELD(lineSpacing, "multiplies the line distance"));

} // namespace sf::ui
