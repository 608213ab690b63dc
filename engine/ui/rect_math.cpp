/*
 * Pure rectangle arithmetic in y-up coordinates: placing a child in its parent, scaling for a
 * screen size, and taking a screen point into a rectangle's own units.
 */
#include <sf/ui/rect_math.hpp>

#include <cmath>

namespace sf::ui {

ScreenRect placeRect(const ScreenRect& parent, const RectPlacement& p) {
    const Vec2 parentMin = parent.min();
    const Vec2 parentSize = parent.size();
    // A 200 x 100 parent with anchors 0 to 1, sizeDelta -20 and a centred pivot gives 180 x 80
    // starting at (10, 10).
    const Vec2 size = (p.anchorMax - p.anchorMin) * parentSize + p.sizeDelta;
    // The pivot sits at the anchors' corners blended by the pivot, plus the anchored position.
    const Vec2 anchorPoint = parentMin + glm::mix(p.anchorMin, p.anchorMax, p.pivot) * parentSize;
    const Vec2 pivotPoint = anchorPoint + p.anchoredPosition;
    const Vec2 min = pivotPoint - p.pivot * size;
    return {min.x, min.y, size.x, size.y};
}

float scaleWithScreen(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return 1.0f;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // Blending logarithms makes doubling and halving cancel out. Ratios 2 and 1 at match 0.5 give
    // about 1.41, not 1.5.
    return std::exp2(logW + (logH - logW) * m);
}

// The result is relative to the pivot and may lie outside the rectangle; on false, local is left
// untouched.
bool screenToLocal(const ScreenRect& r, Vec2 pivot, Vec2 pixelsPerUnit, Vec2 point, Vec2& local) {
    if (r.w == 0 || r.h == 0 || pixelsPerUnit.x == 0 || pixelsPerUnit.y == 0)
        return false;
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    const Vec2 pivotPoint = r.min() + pivot * r.size();
    local = (point - pivotPoint) / pixelsPerUnit;
    return true;
}

} // namespace sf::ui
