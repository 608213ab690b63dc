/*
 * Splits the camera's view depth into slices and fits one orthographic light projection around
 * each. cascadeSplits() picks the slice borders, then fitShadowCascades() takes each slice's
 * frustum corners into the light's frame, boxes them there and builds the matrix from that box.
 * Neighbouring cascades share a border, so the slices leave no gap.
 */
#include <sf/render/shadow.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace sf::render {

// Blends logarithmic and even spacing: lambda 1 is fully logarithmic, 0 fully even. With near 1,
// distance 100, count 2 and lambda 0.5 the middle border is 0.5 * 10 + 0.5 * 50.5 = 30.25. Entries
// past count stay 0.
std::array<float, kMaxShadowCascades + 1> cascadeSplits(float near, float distance, int count, float lambda) {
    std::array<float, kMaxShadowCascades + 1> s{};
    count = std::clamp(count, 1, kMaxShadowCascades);
    // A near of 0 would break the division and the power below.
    near = std::max(near, 0.01f);
    distance = std::max(distance, near * 1.01f);
    s[0] = near;
    for (int i = 1; i <= count; ++i) {
        float f = float(i) / float(count);
        float lin = near + (distance - near) * f;
        float lg = near * std::pow(distance / near, f);
        s[std::size_t(i)] = lambda * lg + (1.0f - lambda) * lin;
    }
    // Pins the last border, which pow() and the blend may miss by rounding.
    s[std::size_t(count)] = distance;
    return s;
}

ShadowSetup fitShadowCascades(const CameraView& camera, float widthOverHeight, Vec3 lightDirection,
                              const QualitySettings& q, float casterReach) {
    ShadowSetup setup;
    float dist = std::min(q.shadowDistance, camera.farClip);
    // Written as a negation so that a NaN distance also ends here, with the setup left as
    // constructed.
    if (!(dist > camera.nearClip) || glm::length(lightDirection) < 1e-6f)
        return setup;
    setup.count = q.effectiveShadowCascades();
    setup.distance = dist;
    auto splits = cascadeSplits(camera.nearClip, dist, setup.count);
    Quat lightRot =
        lookRotation(glm::normalize(lightDirection), std::abs(lightDirection.y) > 0.99f ? kForward : kUp);
    Mat4 lightView = glm::mat4_cast(glm::conjugate(lightRot)); // world -> light frame (origin shared)
    float res = float(std::max(q.shadowResolution, 16));

    for (int i = 0; i < setup.count; ++i) {
        ShadowCascade& c = setup.cascades[std::size_t(i)];
        c.splitNear = splits[std::size_t(i)];
        c.splitFar = splits[std::size_t(i + 1)];
        auto corners = camera.frustumCorners(widthOverHeight, c.splitNear, c.splitFar);
        Vec3 lo(1e30f), hi(-1e30f);
        if (q.shadowProjection == ShadowProjection::StableFit) {
            // A sphere depends only on the slice's shape, so turning the camera leaves its size
            // alone; snapping its centre to whole texels keeps the texel grid fixed in the world.
            Vec3 centre(0);
            for (const Vec3& p : corners)
                centre += p;
            centre /= 8.0f;
            float radius = 0;
            for (const Vec3& p : corners)
                radius = std::max(radius, glm::length(p - centre));
            // Rounding up to sixteenths hides float noise in the corners, which would otherwise
            // change the texel size from frame to frame: 10.01 becomes 10.0625.
            radius = std::ceil(radius * 16.0f) / 16.0f;
            float texel = 2.0f * radius / res;
            Vec3 lc = Vec3(lightView * Vec4(centre, 1.0f));
            lc.x = std::floor(lc.x / texel) * texel;
            lc.y = std::floor(lc.y / texel) * texel;
            lo = lc - Vec3(radius);
            hi = lc + Vec3(radius);
            c.texelSize = texel;
        } else {
            // The tight box wastes less of the map, but its size changes as the camera turns.
            for (const Vec3& p : corners) {
                Vec3 l = Vec3(lightView * Vec4(p, 1.0f));
                lo = glm::min(lo, l);
                hi = glm::max(hi, l);
            }
            c.texelSize = std::max(hi.x - lo.x, hi.y - lo.y) / res;
        }
        // Objects between the sun and the slice cast into it: reach back towards the light.
        lo.z -= casterReach;
        c.depthRange = hi.z - lo.z;
        Mat4 proj = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
        c.viewProjection = proj * lightView;
    }
    return setup;
}

} // namespace sf::render
