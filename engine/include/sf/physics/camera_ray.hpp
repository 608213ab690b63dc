#pragma once
// The ray from a perspective camera through a point of the screen.
#include <sf/math.hpp>

namespace sf::physics {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1}; ///< unit length
};

struct CameraView {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};   ///< the camera looks along its +z with +y up
    float verticalFov = 60.0f;   ///< degrees, (0, 180)
    float aspect = 16.0f / 9.0f; ///< width over height, > 0
    float nearPlane = 0.3f;      ///< metres, > 0
};

/// The ray from the camera through `screenPoint` (pixels, origin at the bottom-left corner, x to
/// the right, y up) of a screen `screenSize` pixels wide and high. It starts on the near plane and
/// points away from the camera. Points off the screen give rays outside the view, as expected.
/// A degenerate view (zero screen size, fov or aspect out of range) gives the camera's forward ray.
Ray screenPointToRay(const CameraView& camera, Vec2 screenPoint, Vec2 screenSize);

} // namespace sf::physics
