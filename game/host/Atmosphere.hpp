#pragma once
// Atmosphere: a scene's sky and fog, applied to the world's RenderSettings when the scene comes
// alive. It leaves the ambient light alone: that is the player's brightness setting. A headless
// world (no RenderSettings) ignores it.
#include <sf/core/component.hpp>
#include <sf/math.hpp>

namespace game {

class Atmosphere final : public sf::Component {
  public:
    /// Clear colour behind everything.
    sf::Color sky{0.62f, 0.74f, 0.86f, 1};
    /// Colour distant parts fade into (usually the sky's).
    sf::Color fogColor{0.62f, 0.74f, 0.86f, 1};
    bool fog = true;
    /// Metres from the camera where the fog begins, >= 0.
    float fogStart = 60;
    /// Metres where it is full, > fogStart.
    float fogEnd = 300;
    /// Strongest fog blend, 0..1.
    float fogMax = 0.85f;

    void onCreate() override;
};

} // namespace game
