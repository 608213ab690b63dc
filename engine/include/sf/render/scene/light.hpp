#pragma once
// Light: the sun, a directional light shining along its object's +z. The first live Light of the
// world lights the scene; other lights are ignored (the game's battlefields have one sun).
#include <sf/core/component.hpp>
#include <sf/math.hpp>

namespace sf::render {

class Light final : public Component {
  public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f}; ///< warm white
    float intensity = 1.0f;                ///< multiplies colour; 0 switches the sun off
    bool shadows = true;                   ///< casts shadows (quality shadowDistance > 0 too)
    float shadowStrength = 0.8f;           ///< 0 no darkening .. 1 black shadows

    static Light* main(World& world);
};

} // namespace sf::render
