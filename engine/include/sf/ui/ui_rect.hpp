#pragma once
// UiRect: the rectangle of a user-interface element, placed in its parent element's rectangle by
// anchors, pivot, anchored position and size delta (see RectPlacement in rect_math.hpp). Every
// widget object carries one; the UiSystem lays them out through the hierarchy once per frame
// (and again before drawing), below the object with the Canvas.
//
// Units are canvas units (reference pixels), y up. The object's Transform position and rotation
// are ignored for elements; its scale x and y scale the element and its children about the pivot.
// An object without a UiRect under a canvas passes its parent's rectangle on to its children.
#include <sf/core/component.hpp>
#include <sf/ui/rect_math.hpp>

namespace sf::ui {

class Canvas;

class UiRect final : public Component {
  public:
    /// Anchor corners as fractions of the parent's rectangle, (0, 0) bottom-left, (1, 1) top-right.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// Own reference point as a fraction of the own size, (0.5, 0.5) the centre.
    Vec2 pivot{0.5f, 0.5f};
    /// Pivot offset from the anchor point, canvas units.
    Vec2 anchoredPosition{0, 0};
    /// Size beyond the anchors' span, canvas units (the size itself when the anchors meet).
    Vec2 sizeDelta{100, 100};
    /// 0..1, multiplies the element and its children when drawn. At 0 (below 0.001) the element
    /// and its children take no pointer events, so faded-out panels never block the screen.
    float alpha = 1;

    /// Run-time offset added to anchoredPosition (the animation value "offset"; not saved).
    Vec2 animatedOffset{0, 0};

    ~UiRect() override;

    RectPlacement placement() const;
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// Anchors at (0, 0) and (1, 1) with no margin: fills the parent.
    void stretchToParent();

    // Results of the last layout pass (zero before the first one).
    /// Screen pixels, origin bottom-left, y up.
    ScreenRect screenRect() const { return screen_; }
    /// The rectangle in its own units relative to its pivot: (-pivot * size, size).
    ScreenRect rect() const;
    /// Own size, canvas units.
    Vec2 size() const { return size_; }
    /// Screen pixels per own unit (the canvas scale times every scale up to here).
    Vec2 pixelsPerUnit() const { return pixelsPerUnit_; }
    /// alpha times the alphas of the parents.
    float effectiveAlpha() const { return effectiveAlpha_; }
    /// The frame (Time::frameCount) of the layout that placed it; 0 never.
    std::uint64_t layoutFrame() const { return layoutFrame_; }
    /// The canvas it was last laid out under; null before that.
    Canvas* canvas() const;

    /// A screen point (pixels, y up) as a local point of this rectangle (own units, from the
    /// pivot). False when the rectangle has no area.
    bool screenToLocal(Vec2 screenPoint, Vec2& local) const;
    bool containsScreenPoint(Vec2 screenPoint) const { return screen_.contains(screenPoint); }

  private:
    friend class UiSystem;
    ScreenRect screen_;
    Vec2 size_{0, 0};
    Vec2 pixelsPerUnit_{1, 1};
    float effectiveAlpha_ = 1;
    std::uint64_t layoutFrame_ = 0;
    Ref<Canvas> canvas_;
};

} // namespace sf::ui
