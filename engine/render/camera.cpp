/*
 * Holds the camera arithmetic: view and projection matrices, conversion between screen points and
 * world space, and frustum tests for culling. The two screen conversions share the same combined
 * matrix, so they agree with what is drawn with it. frustumPlanes takes such a matrix apart into
 * planes, which sphereInFrustum then tests.
 */
#include <sf/render/camera.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace sf::render {

Mat4 CameraView::view() const {
    // Normalising keeps a quaternion that has drifted from unit length from adding scale to the
    // view.
    Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    return glm::inverse(world);
}

Mat4 CameraView::projection(float widthOverHeight) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f) * kDegToRad;
    float n = std::max(nearClip, 1e-4f);
    // Keeps f above n, so that f - n below is never zero.
    float f = std::max(farClip, n * 1.001f);
    // Left-handed, OpenGL depth (-1 at n, +1 at f); the same operations as glm's LH_NO projection.
    const float w = std::max(widthOverHeight, 1e-4f);
    const float tanHalfFov = std::tan(fov / 2.0f);
    Mat4 m(0.0f);
    m[0][0] = 1.0f / (w * tanHalfFov);
    m[1][1] = 1.0f / tanHalfFov;
    m[2][2] = (f + n) / (f - n);
    // Copies view depth into clip w. With n = 1 and f = 3, the depth terms are 2 and -3: depth 1
    // gives (2 - 3) / 1 = -1 and depth 3 gives (6 - 3) / 3 = 1.
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * f * n) / (f - n);
    return m;
}

Ray CameraView::screenPointToRay(Vec2 point, Vec2 viewport) const {
    Vec2 size = glm::max(viewport, Vec2(1.0f));
    float widthOverHeight = size.x / size.y;
    Mat4 inv = glm::inverse(viewProjection(widthOverHeight));
    Vec2 ndc = point / size * 2.0f - 1.0f;
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return {pa, glm::normalize(pb - pa)};
}

Vec3 CameraView::worldToScreenPoint(Vec3 world, Vec2 viewport) const {
    Vec2 size = glm::max(viewport, Vec2(1.0f));
    Vec4 clip = viewProjection(size.x / size.y) * Vec4(world, 1.0f);
    float depth = glm::dot(world - position, forward());
    // A point in the camera's own plane has no screen position.
    if (std::abs(clip.w) < 1e-12f)
        return {0, 0, depth};
    Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc + 1.0f) * 0.5f * size, depth};
}

std::array<Vec3, 8> CameraView::frustumCorners(float widthOverHeight, float near, float far) const {
    float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDegToRad * 0.5f);
    Vec3 f = forward(), u = up(), r = right();
    std::array<Vec3, 8> c{};
    float d[2] = {near, far};
    for (int k = 0; k < 2; ++k) {
        float hh = d[k] * t, hw = hh * widthOverHeight;
        Vec3 mid = position + f * d[k];
        c[std::size_t(k * 4 + 0)] = mid - r * hw - u * hh;
        c[std::size_t(k * 4 + 1)] = mid + r * hw - u * hh;
        c[std::size_t(k * 4 + 2)] = mid + r * hw + u * hh;
        c[std::size_t(k * 4 + 3)] = mid - r * hw + u * hh;
    }
    return c;
}

std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Left, right, bottom, top, near, far, with normals pointing inwards.
    std::array<Vec4, 6> p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& v : p) {
        // Unit normals make the plane distance comparable with a sphere's radius.
        float len = glm::length(Vec3(v));
        if (len > 0)
            v /= len;
    }
    return p;
}

bool sphereInFrustum(const std::array<Vec4, 6>& planes, Vec3 c, float radius) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -radius)
            return false;
    return true;
}

} // namespace sf::render
