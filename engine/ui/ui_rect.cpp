/*
 * Stores how an element is anchored and answers questions about the rectangle computed from that.
 * UiSystem's layout pass writes size_, screen_, pixelsPerUnit_ and canvas_, so rect(), canvas()
 * and screenToLocal() describe the last layout, not fields changed since.
 */
#include <sf/ui/ui_rect.hpp>

#include <sf/core/fields.hpp>
#include <sf/core/object.hpp>
#include <sf/ui/canvas.hpp>

namespace sf::ui {

UiRect::~UiRect() = default;

// The animated offset is added only here, so an animation never overwrites anchoredPosition.
RectPlacement UiRect::placement() const {
    return {anchorMin, anchorMax, pivot, anchoredPosition + animatedOffset, sizeDelta};
}

void UiRect::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

// The rectangle has the pivot as its origin: a size of 200 by 50 with pivot (0.5, 0.5) starts at
// (-100, -25).
ScreenRect UiRect::rect() const {
    return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y};
}

Canvas* UiRect::canvas() const {
    return canvas_.get();
}

bool UiRect::screenToLocal(Vec2 screenPoint, Vec2& local) const {
    return ui::screenToLocal(screen_, pivot, pixelsPerUnit_, screenPoint, local);
}

SF_COMPONENT(UiRect, "Rectangle of a user-interface element, placed in its parent's rectangle",
             SF_FIELD(anchorMin, "lower-left anchor as a fraction of the parent's rectangle, (0,0)..(1,1)"),
             SF_FIELD(anchorMax, "upper-right anchor as a fraction of the parent's rectangle"),
             SF_FIELD(pivot, "own reference point as a fraction of the own size; (0.5,0.5) is the centre"),
             SF_FIELD(anchoredPosition, "offset of the pivot from the anchor point, canvas units, y up"),
             SF_FIELD(sizeDelta,
                      "size beyond the anchors' span, canvas units (the size when the anchors meet)"),
             SF_FIELD(alpha,
                      "0..1, multiplies this element and its children; near 0 they take no pointer events"));

} // namespace sf::ui
