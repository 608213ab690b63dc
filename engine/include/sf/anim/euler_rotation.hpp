#pragma once
// Euler angles to a quaternion for animation writes: the same bits as sf::fromEuler (yaw y, then
// pitch x, then roll z, degrees), inline and without the general axis normalisations fromEuler
// pays for, which change nothing for the exact unit axes kUp, kRight and kForward. Kept in step
// with fromEuler by a test that compares both bit for bit; change them together.
#include <sf/math.hpp>

namespace sf {

inline Quat eulerRotation(Vec3 degrees) {
    const Quat yaw = glm::angleAxis(degrees.y * kDegToRad, kUp);
    const Quat pitch = glm::angleAxis(degrees.x * kDegToRad, kRight);
    const Quat roll = glm::angleAxis(degrees.z * kDegToRad, kForward);
    return yaw * pitch * roll;
}

} // namespace sf
