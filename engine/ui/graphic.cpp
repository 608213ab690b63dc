/*
 * Works out the colour a graphic is drawn with from its tints and alphas.
 */
#include <sf/ui/graphic.hpp>

namespace sf::ui {

Graphic::~Graphic() = default;

Color Graphic::drawColor(float elementAlpha) const {
    Color c = color * stateTint_;
    c.a *= crossAlpha_ * elementAlpha;
    return c;
}

} // namespace sf::ui
