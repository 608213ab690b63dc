#pragma once
// TurretRotation: aims a two-jointed gun turret at its target every frame. The base turns about
// the vertical axis at a constant rate (with a dead zone) towards the target; once the base points
// at it within yAngleToTargetToStartXRotation degrees the barrel eases towards the target's
// elevation, otherwise back to its rest rotation (identity relative to its parent). It aims only:
// nothing is fired and nothing is damaged.
//
// Yaw error a: from the base's forward axis to the offset from the base to the target, on the
// ground plane (heights play no part), signed: +90 for a target straight to the left, -90 to the
// right. Without a target both joints stay where they are.
#include "simulation/turret/RotationData.hpp"

#include <sf/core/world.hpp>

namespace game {

class TurretRotation final : public sf::Behaviour {
  public:
    // ---- Authored ----------------------------------------------------------------------------
    /// The base (yaw) joint.
    RotationData yAxisRotation;
    /// The barrel (pitch) joint; its minAngleToStopRotating is not used.
    RotationData xAxisRotation;
    /// Largest absolute yaw error, degrees 0..180, at which the barrel aims at the target.
    float yAngleToTargetToStartXRotation = 0;
    /// What the turret aims at; empty means idle (a TurretTargetFinder may set it every frame).
    sf::ObjectRef target;

    // ---- Output -------------------------------------------------------------------------------
    /// True in frames where the barrel aims at the target.
    bool xPointingActive = false;

    void onFrame() override;

    /// The yaw error in degrees from the base's forward axis to the target (see above).
    float CalculateAngleToLookAtTarget_Y() const;
    /// An angle <= 0 gets 360 added.
    static float FixNegativeAngle(float angle) { return angle <= 0 ? angle + 360 : angle; }
    static float GetAngleBetween(sf::Vec2 vector1, sf::Vec2 vector2) {
        return RotationData::GetAngleBetween(vector1, vector2);
    }
    static float Abs(float val) { return RotationData::Abs(val); }
};

} // namespace game
