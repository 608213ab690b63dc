#pragma once
// The sun and the scene's ambient and fog settings.
#include <sf/math.hpp>

namespace sf::render {

/// One directional light (the sun). It shines along its rotation's +z.
struct DirectionalLight {
    Quat rotation =
        fromEuler({50.0f, -30.0f, 0.0f});  ///< default: afternoon sun from behind-left, 50 degrees up
    Color color{1.0f, 0.96f, 0.88f, 1.0f}; ///< warm white
    float intensity = 1.0f;                ///< multiplies color; 0 switches the light off
    bool shadows = true;                   ///< casts shadows (also needs quality shadowDistance > 0)
    float shadowStrength = 0.8f;   ///< 0 no darkening .. 1 full; how much the sun is blocked in shadow
    float shadowBias = 0.05f;      ///< metres a surface must lie behind the nearest caster to be shadowed
    float shadowNormalBias = 1.0f; ///< shadow texels the lookup point moves off the surface (against acne)

    Vec3 direction() const { return glm::normalize(rotation * kForward); }
};

/// Scene-wide lighting and atmosphere.
struct Environment {
    Color ambient{0.45f, 0.47f, 0.52f, 1.0f}; ///< ambient light colour; the settings menu sets (v, v, v, 1)
    Color background{0.62f, 0.74f, 0.86f,
                     1.0f}; ///< clear colour (sky) and fog colour unless fogColor is set apart
    Color fogColor{0.62f, 0.74f, 0.86f, 1.0f};
    bool fog = true;
    float fogStart = 60.0f; ///< metres from the camera where fog begins
    float fogEnd = 300.0f;  ///< metres where fog is full; fog is linear in between
    float fogMax = 0.85f;   ///< strongest fog blend (0..1): the far edge stays faintly visible
};

} // namespace sf::render
