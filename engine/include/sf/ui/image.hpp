#pragma once
// Image: a picture (or a plain colour) stretched over the element's rectangle, tinted by color.
// Filled images draw only the part given by fillAmount (a health bar, a battle indicator, a
// radial timer).
#include <sf/ui/fill_geometry.hpp>
#include <sf/ui/graphic.hpp>
#include <sf/ui/picture.hpp>

namespace sf::ui {

class Image final : public Graphic {
  public:
    /// The picture; empty draws a plain rectangle of `color`.
    Picture picture;
    /// Named imageType because "type" names the class in a component entry.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// See FillMethod: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial360 0 bottom,
    /// 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// 0..1, the share shown when type is Filled (values outside are clamped when drawn).
    float fillAmount = 1;
    /// Radial fills sweep clockwise on the screen.
    bool fillClockwise = true;
    /// Keeps the picture's width-to-height ratio inside the rectangle (centred).
    bool preserveAspect = false;

    ~Image() override;

    FillParams fillSpec() const {
        return {fillMethod, fillOrigin, imageType == ImageType::Filled ? fillAmount : 1.0f, fillClockwise};
    }
};

} // namespace sf::ui
