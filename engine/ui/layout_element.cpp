/*
 * Declares the option that takes a child out of its parent's grid, read by GridLayout while it
 * collects children.
 */
#include <sf/ui/layout_element.hpp>

#include <sf/core/fields.hpp>

namespace sf::ui {

LayoutElement::~LayoutElement() = default;

SF_COMPONENT(LayoutElement, "Layout options of one child of a layout",
             SF_FIELD(ignoreLayout, "take no cell of the parent's grid; keep the own rectangle"));

} // namespace sf::ui
