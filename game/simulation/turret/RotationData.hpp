#pragma once
// RotationData: one joint of a turret (the base's yaw or the barrel's pitch), a record stored in
// the TurretRotation and authored with it.
#include <sf/core/world.hpp>

namespace game {

struct RotationData {
    // ---- Authored --------------------------------------------------------------------------
    /// The joint's scene object (the base or the barrel).
    sf::ObjectRef rotatedTransform;
    /// Yaw joint: degrees per second. Pitch joint: easing rate per second (the interpolation
    /// factor per frame is frame time x this value, at most 1).
    float rotationSpeed = 0;
    /// Yaw joint: dead zone in degrees; the base does not turn while the absolute angle to the
    /// target is below it. Not used by the pitch joint.
    float minAngleToStopRotating = 0;
    /// Which of the joint's own Euler axes receive the rotation, with which factor and sign
    /// (yaw towards the target: (0, -1, 0) with a positive speed; pitch: (1, 0, 0)).
    sf::Vec3 rotationMask{0, 0, 0};

    /// Stores the target and starts the yaw steps.
    void SetTarget(sf::ObjectRef targetTransf);
    /// The yaw step: stores `angle` (signed degrees to the target) and, unless it is inside the
    /// dead zone, turns the joint by rotationMask x (rotationSpeed x timeDelta x sign of angle)
    /// degrees about its own axes (an angle of exactly 0 counts as positive). Nothing before
    /// SetTarget.
    void Update(float timeDelta, float angle);
    /// |angle| of the last Update, degrees.
    float getCurrentAbsAngle() const { return Abs(angle_); }
    /// Signed angle in degrees from the 2-vector u to w: positive when w lies counter-clockwise
    /// of u in the (first, second) plane. With (x, z) of ground directions: positive for a
    /// target on the left.
    static float GetAngleBetween(sf::Vec2 vector1, sf::Vec2 vector2);
    static float Abs(float val) { return val < 0 ? -val : val; }

    /// Seen by tests and the debug view.
    sf::ObjectRef target() const { return target_; }
    bool lookAtTarget() const { return lookAtTarget_; }

  private:
    sf::ObjectRef target_;
    bool lookAtTarget_ = false;
    float angle_ = 0;
};
SF_RECORD(
    RotationData, "One turret joint: its object, speed, dead zone and axis mask",
    SF_FIELD(rotatedTransform, "the joint's object (base or barrel)"),
    SF_FIELD(rotationSpeed, "yaw: degrees per second; pitch: easing rate per second"),
    SF_FIELD(minAngleToStopRotating, "yaw: dead zone in degrees (not used for the pitch)"),
    SF_FIELD(rotationMask,
             "factor and sign per own Euler axis: (0, -1, 0) yaws towards the target, (1, 0, 0) pitches"));

} // namespace game
