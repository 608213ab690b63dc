/*
 * Works out how many screen pixels one canvas unit covers, as a fixed factor or from the screen's
 * size, and registers the canvas's fields.
 */
#include <sf/ui/canvas.hpp>

#include <sf/core/fields.hpp>
#include <sf/ui/rect_math.hpp>

namespace sf::ui {

Canvas::~Canvas() = default;

float Canvas::scaleFor(Vec2 screen) const {
    // A factor of zero, below zero or NaN falls back to 1, so this mode gives a scale that can be
    // divided by.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    return scaleWithScreen(screen, referenceResolution, matchWidthOrHeight);
}

SF_COMPONENT(Canvas, "Root of a user interface drawn over the 3D view",
             SF_FIELD(scaleMode, "ConstantPixelSize or ScaleWithScreenSize"),
             SF_FIELD(referenceResolution, "screen size the layout was authored for, pixels"),
             SF_FIELD(matchWidthOrHeight, "0 scale by width, 1 by height, between: blended"),
             SF_FIELD(scaleFactor, "screen pixels per canvas unit in ConstantPixelSize mode"),
             SF_FIELD(sortOrder, "order among canvases, higher on top"));

} // namespace sf::ui
