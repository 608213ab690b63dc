#pragma once
// Vector maths shared by the whole host and the game.
//
// Frame: x right, y up, z forward (left-handed). Angles in degrees at every public interface.
// A positive turn about +y turns +z towards +x; a positive turn about +x tips +z down towards -y
// (pitching "forward"); a positive turn about +z turns +x towards +y.
// Euler angles (x, y, z) are applied as roll z about z, then pitch x about x, then yaw y about y:
// q = yaw(y) * pitch(x) * roll(z). Angles read back lie in [0, 360).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Colour: red, green, blue, alpha, each from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    Vec4 vec() const { return {r, g, b, a}; }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

/// Rotation of `degrees` about the unit axis `axis`, with the sense described above.
Quat angleAxis(float degrees, Vec3 axis);
/// Quaternion from Euler angles in degrees (roll z, then pitch x, then yaw y).
Quat fromEuler(Vec3 degrees);
/// Euler angles in degrees, each in [0, 360), such that fromEuler(toEuler(q)) == q (up to rounding).
Vec3 toEuler(Quat q);
/// Rotation that turns +z to `forward` with +y as close to `up` as possible. Identity for a zero forward.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
/// Angle in [0, 360) equal to `degrees` modulo 360.
float wrap360(float degrees);
/// Signed difference b - a folded into (-180, 180].
float deltaAngle(float a, float b);
/// Moves `current` towards `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Smallest angle between two directions in degrees, 0 when either is zero.
float angleBetween(Vec3 a, Vec3 b);

} // namespace sf
