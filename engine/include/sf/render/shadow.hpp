#pragma once
// Fitting the sun's shadow cascades to the camera. Pure maths, no OpenGL: the renderer draws one
// depth map per cascade with these matrices.
#include <sf/render/camera.hpp>
#include <sf/render/quality.hpp>

#include <array>

namespace sf::render {

inline constexpr int kMaxShadowCascades = 4;

struct ShadowCascade {
    Mat4 viewProjection{1.0f}; ///< world -> light clip space (orthographic, depth -1..1)
    float splitNear = 0;       ///< metres along the camera's forward where this cascade starts
    float splitFar = 0;        ///< ... and where it ends
    float texelSize = 0;       ///< metres covered by one shadow texel
    float depthRange = 1;      ///< metres between the light-space near and far planes
};

struct ShadowSetup {
    int count = 0;      ///< 0 when no shadows are drawn this frame
    float distance = 0; ///< metres; shadows fade out over the last 10 % of it
    std::array<ShadowCascade, kMaxShadowCascades> cascades{};
};

/// Split distances between `near` and `distance` for `count` cascades: a blend (lambda) of even
/// and logarithmic spacing, which keeps texels small near the camera. Returns count + 1 values.
std::array<float, kMaxShadowCascades + 1> cascadeSplits(float near, float distance, int count,
                                                        float lambda = 0.7f);

/// The cascades for this camera and sun. `casterReach` is how far (metres) towards the sun beyond
/// the view slice objects still cast into it. count is 0 when quality.shadowDistance <= 0.
ShadowSetup fitShadowCascades(const CameraView& camera, float widthOverHeight, Vec3 lightDirection,
                              const QualitySettings& quality, float casterReach = 150.0f);

} // namespace sf::render
