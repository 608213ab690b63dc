/*
 * Turns a joint at a constant rate, taking the direction from the sign of an angle the caller has
 * measured. SetTarget has to come before Update, which otherwise returns at once. The target is
 * merely stored here; the step works from the angle passed in.
 */
#include "simulation/turret/RotationData.hpp"

#include <cmath>

namespace game {

namespace {
/// Degrees per radian, in the single precision the angle is reported in.
constexpr float kDegreesPerRadian = 57.29578f;
} // namespace

void RotationData::SetTarget(sf::ObjectRef targetTransf) {
    target_ = targetTransf;
    lookAtTarget_ = true;
}

void RotationData::Update(float timeDelta, float angle) {
    if (!lookAtTarget_)
        return;
    // Stored before the dead-zone test, so getCurrentAbsAngle stays current in frames where the
    // joint does not turn.
    angle_ = angle;
    if (Abs(angle) < minAngleToStopRotating)
        return;
    sf::Object* joint = rotatedTransform.get();
    if (!joint)
        return;
    const float sign = angle >= 0 ? 1.0f : -1.0f;
    joint->transform().rotate(rotationMask * (rotationSpeed * timeDelta * sign), sf::Space::Local);
}

float RotationData::GetAngleBetween(sf::Vec2 u, sf::Vec2 w) {
    // atan2 of cross and dot product needs no unit vectors. For u = (0, 1) and w = (-1, 0) the
    // cross product is 1 and the dot product 0, which gives +90.
    return std::atan2(u.x * w.y - u.y * w.x, u.x * w.x + u.y * w.y) * kDegreesPerRadian;
}

} // namespace game
