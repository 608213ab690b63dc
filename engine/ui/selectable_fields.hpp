/*
 * Holds field lists shared by several components, to be placed among the arguments of
 * SF_COMPONENT. Each list ends without a comma, so the user adds one before the next field, and
 * the component must have members with these names. A change here reaches every component that
 * uses the list.
 */
#pragma once
#include <sf/core/binding.hpp>
#include <sf/core/fields.hpp>
#include <sf/core/object.hpp>
#include <sf/ui/graphic.hpp>

// The declared fields every selectable widget shares (inside SF_COMPONENT(...)).
#define SF_UI_SELECTABLE_FIELDS                                                                              \
    SF_FIELD(interactable, "takes clicks and drags; false greys it out (disabledColor)"),                    \
        SF_FIELD(normalColor, "tint of the target graphic at rest"),                                         \
        SF_FIELD(highlightedColor, "tint while the mouse is over it"),                                       \
        SF_FIELD(pressedColor, "tint while pressed"),                                                        \
        SF_FIELD(disabledColor, "tint while not interactable"),                                              \
        SF_FIELD(targetGraphic, "the tinted graphic; empty: the first Graphic on this object")

// Keep // comments out of the macro body: the joined lines after one would become part of it.
#define SF_UI_GRAPHIC_FIELDS                                                                                 \
    SF_FIELD(color, "tint multiplied into what is drawn (alpha 0: invisible, still takes the pointer)"),     \
        SF_FIELD(raycastTarget, "takes pointer hits and blocks the view behind it")
