/*
 * Describes a hinge to the physics world: one turning axis with a lower and an upper limit in
 * degrees. The rotation argument goes unused, since the axis arrives in world space and no second
 * direction is set.
 */
#include <sf/physics/scene/hinge_joint.hpp>

#include "joint_fields.hpp"

#include <sf/core/world.hpp>
#include <sf/physics/scene/rigid_body.hpp>

namespace sf::physics {

physics::JointDef HingeJoint::jointDef(Vec3 worldAnchor, Vec3 worldAxis, Quat) const {
    physics::JointDef d;
    d.type = physics::JointType::Hinge;
    d.anchor = worldAnchor;
    d.axis = worldAxis;
    d.lowerLimit = lowerLimit;
    d.upperLimit = upperLimit;
    d.collideConnected = enableCollision;
    return d;
}

SF_COMPONENT(HingeJoint, "Pins its RigidBody to another (or to the world) about one turning axis",
             SF_JOINT_FIELDS,
             SF_FIELD(lowerLimit, "degrees, the connected body's turn about the axis, -180..180"),
             SF_FIELD(upperLimit, "degrees, -180..180; lower above upper leaves the hinge free"));

} // namespace sf::physics
