#pragma once
// Rectangle layout maths: anchors, pivot, anchored position and size delta relative to a parent
// rectangle, canvas scaling and screen-to-local conversion. Plain functions; the UiRect
// component and the UiSystem apply them through the hierarchy.
#include <sf/ui/ui_types.hpp>

namespace sf::ui {

/// How one rectangle is placed in its parent's rectangle (all in the parent's units, y up).
struct RectPlacement {
    /// Anchor corners as fractions of the parent's size: (0, 0) bottom-left, (1, 1) top-right.
    /// Equal anchors pin a point; different anchors stretch with the parent.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The rectangle's own reference point as a fraction of its size: (0, 0) its bottom-left,
    /// (0.5, 0.5) its centre. Position and scaling are about this point.
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor point (the anchors' corners blended by the pivot).
    Vec2 anchoredPosition{0, 0};
    /// Size added to the anchors' span: the full size for pinned anchors, the margin otherwise
    /// (negative shrinks).
    Vec2 sizeDelta{100, 100};
};

/// The placed rectangle inside `parent` (same units as the parent).
ScreenRect placeRect(const ScreenRect& parent, const RectPlacement& p);

/// Scale factor (screen pixels per canvas unit) of a canvas that scales with the screen: the
/// width ratio and height ratio blended in log space by `match` (0 width only, 1 height only),
/// so that a 0.5 blend of x2 and x0.5 gives x1. Degenerate sizes give 1.
float scaleWithScreen(Vec2 screenPixels, Vec2 referenceResolution, float match);

/// A uniform map from a node's layout coordinates to screen pixels: screen = origin + scale * p.
struct RectMapping {
    Vec2 origin{0, 0};
    Vec2 scale{1, 1};
    Vec2 apply(Vec2 p) const { return origin + scale * p; }
    ScreenRect apply(const ScreenRect& r) const {
        return {origin.x + scale.x * r.x, origin.y + scale.y * r.y, scale.x * r.w, scale.y * r.h};
    }
    /// The mapping for a child that scales by `s` about `pivotPoint` (in this mapping's coordinates).
    RectMapping scaledAbout(Vec2 pivotPoint, Vec2 s) const {
        return {origin + scale * pivotPoint * (Vec2(1.0f) - s), scale * s};
    }
};

/// Converts a screen point into a rectangle's local point, in the rectangle's own units measured
/// from its pivot (so the local rectangle runs from -pivot * size to (1 - pivot) * size).
/// `pixelsPerUnit` is the rectangle's mapping scale. False, leaving `local` alone, when the
/// rectangle has no area on the screen.
bool screenToLocal(const ScreenRect& screenRect, Vec2 pivot, Vec2 pixelsPerUnit, Vec2 screenPoint,
                   Vec2& local);

} // namespace sf::ui
