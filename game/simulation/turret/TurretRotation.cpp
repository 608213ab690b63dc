/*
 * Measures the yaw error, lets the base take its step, then eases the barrel towards the target's
 * elevation or back to rest. The yaw joint keeps the measured error, and that stored value decides
 * in the same frame whether the barrel aims, so the yaw step has to run first. The error dates
 * from before the base turned, so the decision lags the base by one step.
 */
#include "simulation/turret/TurretRotation.hpp"

#include <algorithm>

namespace game {

namespace {
/// Normalized linear interpolation along the shorter way round.
sf::Quat nlerp(sf::Quat from, sf::Quat to, float t) {
    // q and -q are the same rotation; a negative dot product means the blend would take the long
    // way round.
    if (glm::dot(from, to) < 0)
        to = -to;
    // Blending shortens the quaternion: halfway between rotations 90 degrees apart its length is
    // about 0.92.
    return glm::normalize(from * (1 - t) + to * t);
}
} // namespace

float TurretRotation::CalculateAngleToLookAtTarget_Y() const {
    const sf::Object* base = yAxisRotation.rotatedTransform.get();
    const sf::Object* aim = target.get();
    // With a target but no base object the error counts as 0, so the barrel can still aim.
    if (!base || !aim)
        return 0;
    const sf::Vec3 f = base->transform().forward();
    const sf::Vec3 d = aim->transform().position() - base->transform().position();
    return GetAngleBetween({f.x, f.z}, {d.x, d.z});
}

void TurretRotation::onFrame() {
    sf::Object* aim = target.get();
    if (!aim)
        return; // idle: both joints stay as they are
    const float dt = time().deltaTime;
    yAxisRotation.SetTarget(target);
    yAxisRotation.Update(dt, CalculateAngleToLookAtTarget_Y());
    xPointingActive = yAxisRotation.getCurrentAbsAngle() <= yAngleToTargetToStartXRotation;

    sf::Object* barrel = xAxisRotation.rotatedTransform.get();
    if (!barrel)
        return;
    sf::Transform& b = barrel->transform();
    // Identity, the rest rotation. It also stays the goal when the target sits exactly at the
    // barrel's position, where the offset has no direction to normalize.
    sf::Quat goal{1, 0, 0, 0};
    if (xPointingActive) {
        const sf::Vec3 offset = aim->transform().position() - b.position();
        if (glm::length(offset) > 0) {
            // Euler x of the rotation looking at the target: its elevation, growing downwards.
            const float p = FixNegativeAngle(sf::toEuler(sf::lookRotation(glm::normalize(offset), b.up())).x);
            goal = sf::fromEuler(xAxisRotation.rotationMask * p);
        }
    }
    // At rate 5 and a 1/60 s frame the barrel covers about 8% of the remaining way. The clamp
    // makes a long frame land on the goal instead of passing it.
    b.setLocalRotation(
        nlerp(b.localRotation(), goal, std::clamp(dt * xAxisRotation.rotationSpeed, 0.0f, 1.0f)));
}

SF_BEHAVIOUR(TurretRotation,
             "Aims a two-jointed turret: the base yaws towards the target, the barrel pitches",
             SF_FIELD(yAxisRotation, "the base (yaw) joint"),
             SF_FIELD(xAxisRotation, "the barrel (pitch) joint; its dead zone is not used"),
             SF_FIELD(yAngleToTargetToStartXRotation,
                      "largest |yaw error| in degrees (0..180) at which the barrel aims"),
             SF_FIELD(target, "what the turret aims at; empty: idle"),
             SF_FIELD(xPointingActive, "output: the barrel aims at the target this frame"));

} // namespace game
