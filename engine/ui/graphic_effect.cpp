/*
 * Gives the base class of the graphic effects its destructor.
 */
#include <sf/ui/graphic_effect.hpp>

namespace sf::ui {

GraphicEffect::~GraphicEffect() = default;

} // namespace sf::ui
