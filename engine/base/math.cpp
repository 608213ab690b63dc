/*
 * Rotation and stepping helpers on top of glm, with angles in degrees. fromEuler and toEuler share
 * one order, roll about z first, then pitch about x, then yaw about y, and toEuler brings its
 * angles into 0 up to but not including 360 through wrap360, which deltaAngle uses as well.
 */
#include <sf/math.hpp>

#include <cmath>

namespace sf {

Quat angleAxis(float degrees, Vec3 axis) {
    // The axis must not be zero, since normalising it would give NaN.
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat fromEuler(Vec3 d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

float wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0)
        r += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360.
    if (r >= 360.0f)
        r = 0.0f;
    return r;
}

Vec3 toEuler(Quat q) {
    // M = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float m12 = m[2][1];
    // Rounding can push the entry slightly past 1, where asin gives NaN.
    float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn into yaw.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-12f)
        return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // up parallel to forward: pick any perpendicular.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    // up is only a hint: the true up is rebuilt at right angles to forward.
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: images of x, y, z
    return glm::normalize(glm::quat_cast(m));
}

float deltaAngle(float a, float b) {
    // Takes the shorter way round: from 350 to 10 is 20, from 10 to 350 is -20. A half turn comes
    // out as +180.
    float d = wrap360(b - a);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters for a negative maxDelta, where it prevents a division by zero.
    if (len <= maxDelta || len == 0.0f)
        return target;
    return current + d / len * maxDelta;
}

float angleBetween(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f)
        return 0.0f;
    float c = glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

} // namespace sf
