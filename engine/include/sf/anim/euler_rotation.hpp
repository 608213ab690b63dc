#pragma once
// Euler angles to a quaternion for animation writes: the same bits as sf::fromEuler (yaw y, then
// pitch x, then roll z, degrees), inline and without the general axis normalisations fromEuler
// pays for, which change nothing for the exact unit axes kUp, kRight and kForward. Kept in step
// with fromEuler by a test that compares both bit for bit; change them together.
#include <sf/math.hpp>

namespace sf::anim {

// Always inlined: returned from a call, a quaternion travels in two halves through memory and is
// read back whole, which waits for every store before it to drain (costly when the caller has
// just written transforms that missed the cache).
#if defined(__GNUC__)
#define SF_ANIM_INLINE inline __attribute__((always_inline))
#else
#define SF_ANIM_INLINE inline
#endif

SF_ANIM_INLINE Quat eulerRotation(Vec3 degrees) {
    const Quat yaw = glm::angleAxis(degrees.y * kDegToRad, kUp);
    const Quat pitch = glm::angleAxis(degrees.x * kDegToRad, kRight);
    const Quat roll = glm::angleAxis(degrees.z * kDegToRad, kForward);
    return yaw * pitch * roll;
}

} // namespace sf::anim
