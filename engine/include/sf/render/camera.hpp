#pragma once
// The camera in our left-handed frame: it looks along its local +z with +y up and +x to the right.
// view() maps world points into that frame; projection() maps camera space to clip space with
// depth from nearClip (-1) to farClip (+1), x right and y up on the screen (no mirroring).
#include <sf/math.hpp>

#include <array>

namespace sf::render {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1}; ///< unit length
};

struct CameraView {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0}; ///< identity looks along +z
    float fieldOfView = 60.0f; ///< vertical, degrees, clamped to [1, 179]
    float nearClip = 0.3f;     ///< metres, > 0
    float farClip = 1000.0f;   ///< metres, > nearClip

    Vec3 forward() const { return rotation * kForward; }
    Vec3 up() const { return rotation * kUp; }
    Vec3 right() const { return rotation * kRight; }

    Mat4 view() const;
    /// `widthOverHeight`: the viewport's width / height.
    Mat4 projection(float widthOverHeight) const;
    Mat4 viewProjection(float widthOverHeight) const { return projection(widthOverHeight) * view(); }

    /// The ray from the camera through a screen point. `point` is in pixels with the origin at the
    /// bottom-left corner of the viewport and y up (the pointer convention of the host's input);
    /// `viewport` is its size in pixels. The ray starts on the near plane.
    Ray screenPointToRay(Vec2 point, Vec2 viewport) const;
    /// The screen point (same convention) and distance along forward of a world point; z < 0 when
    /// the point is behind the camera.
    Vec3 worldToScreenPoint(Vec3 world, Vec2 viewport) const;

    /// The 8 corners of the view frustum between distances `near` and `far` along forward:
    /// near plane (bottom-left, bottom-right, top-right, top-left), then the far plane.
    std::array<Vec3, 8> frustumCorners(float widthOverHeight, float near, float far) const;
};

/// Six planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside, from a view-projection matrix
/// with OpenGL depth (-1..1). Order: left, right, bottom, top, near, far.
std::array<Vec4, 6> frustumPlanes(const Mat4& viewProjection);
/// True when the sphere touches the inside of the planes.
bool sphereInFrustum(const std::array<Vec4, 6>& planes, Vec3 center, float radius);

} // namespace sf::render
