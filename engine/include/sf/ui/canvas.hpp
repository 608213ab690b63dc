#pragma once
// Canvas: the root of a user interface drawn over the 3D view. Its object's rectangle covers the
// screen; the widgets below it are laid out in canvas units and drawn in hierarchy order (later
// siblings on top). Several canvases draw in ascending sortOrder (then creation order). A canvas
// below another canvas is a plain element of the outer one (its own scaling is not used).
// Widgets show and hide with their objects (active in the hierarchy); a disabled Canvas component
// hides its whole tree.
#include <sf/core/component.hpp>
#include <sf/ui/ui_types.hpp>

namespace sf::ui {

class Canvas final : public Component {
  public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// The screen size the layout was authored for, pixels (> 0).
    Vec2 referenceResolution{1920, 1080};
    /// 0 scales by the width ratio, 1 by the height ratio, between: blended (log space).
    float matchWidthOrHeight = 0.5f;
    /// Screen pixels per canvas unit in ConstantPixelSize mode (> 0).
    float scaleFactor = 1;
    /// Drawing and event order among canvases: higher is on top.
    int sortOrder = 0;

    ~Canvas() override;

    /// Screen pixels per canvas unit for a screen of `screenPixels`.
    float scaleFor(Vec2 screenPixels) const;
    /// The scale used by the last layout (1 before).
    float currentScale() const { return currentScale_; }

  private:
    friend class UiSystem;
    float currentScale_ = 1;
};

} // namespace sf::ui
