#pragma once
// Plain value types of the user interface shared by the layout maths, the widgets and the drawing.
//
// Coordinates: the user interface works in screen pixels with the origin at the bottom-left
// corner of the window, x right, y up (the same convention as Input's pointer positions). A
// canvas lays its widgets out in "canvas units" (reference pixels): screen pixels divided by the
// canvas's scale factor. Only the drawing converts to the renderer's top-left, y-down pixels.
#include <sf/core/reflect.hpp>
#include <sf/math.hpp>

namespace sf::ui {

/// An axis-aligned rectangle: (x, y) is its bottom-left corner, y up. Units depend on use
/// (screen pixels or canvas units); w and h may be negative for a degenerate layout.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 size() const { return {w, h}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    /// Half-open on the far edges, so two touching rectangles never both contain a point.
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool operator==(const ScreenRect&) const = default;
};

/// Where a text or a grid's cells sit inside their box.
enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
SF_ENUM(Alignment, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight)

/// Horizontal share of the free space left of the content: 0 left, 0.5 centre, 1 right.
float alignmentX(Alignment a);
/// Vertical share of the free space above the content: 0 top, 0.5 middle, 1 bottom.
float alignmentFromTop(Alignment a);

/// The corner a grid starts filling from.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
SF_ENUM(Corner, TopLeft, TopRight, BottomLeft, BottomRight)

/// The direction a grid fills first: Horizontal fills a row before moving to the next one.
enum class Axis { Horizontal, Vertical };
SF_ENUM(Axis, Horizontal, Vertical)

/// Optional fixed shape of a grid: Flexible fits as many cells per row as the width allows.
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
SF_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

/// How an image is drawn: Simple stretches the whole picture over the rectangle, Filled draws
/// the part given by fill amount, method and origin.
enum class ImageType { Simple, Filled };
SF_ENUM(ImageType, Simple, Filled)

/// Horizontal: a bar growing from the left (origin 0) or right (1). Vertical: from the bottom
/// (origin 0) or top (1). Radial360: a pie sweeping from the bottom (origin 0), right (1), top (2)
/// or left (3), clockwise unless told otherwise.
enum class FillMethod { Horizontal, Vertical, Radial360 };
SF_ENUM(FillMethod, Horizontal, Vertical, Radial360)

/// The two faces of the user interface's font family (DejaVu Sans).
enum class FontStyle { Sans, Bold };
SF_ENUM(FontStyle, Sans, Bold)

/// Which way a slider's value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
SF_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

/// How a canvas scales its units to the screen. ConstantPixelSize: one unit is `scaleFactor`
/// screen pixels. ScaleWithScreenSize: the reference resolution is stretched to the screen,
/// blending the width and height ratios by `matchWidthOrHeight`.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
SF_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)

/// Multiplies two colours component-wise (tints).
inline Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace sf::ui
