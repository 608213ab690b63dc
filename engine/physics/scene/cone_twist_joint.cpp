/*
 * Describes a cone-twist joint to the physics world from the component's fields.
 * PhysicsSystem::resolveJoints passes in the anchor and axis already in world space and adds the
 * two bodies afterwards.
 */
#include <sf/physics/scene/cone_twist_joint.hpp>

#include "joint_fields.hpp"

#include <sf/core/world.hpp>
#include <sf/physics/scene/rigid_body.hpp>

namespace sf::physics {

physics::JointDef ConeTwistJoint::jointDef(Vec3 worldAnchor, Vec3 worldAxis, Quat worldRotation) const {
    physics::JointDef d;
    d.type = physics::JointType::ConeTwist;
    d.anchor = worldAnchor;
    d.axis = worldAxis;
    // The normal is still in the object's frame, so it is turned here to match the world-space
    // axis.
    d.normal = worldRotation * normal;
    d.swingLimit1 = swingLimit1;
    d.swingLimit2 = swingLimit2;
    d.twistLimit = twistLimit;
    d.collideConnected = enableCollision;
    return d;
}

SF_COMPONENT(ConeTwistJoint,
             "Pins its RigidBody to another (or to the world) with a swing cone and a twist limit",
             SF_JOINT_FIELDS, SF_FIELD(normal, "in this object's frame: the first swing turns about it"),
             SF_FIELD(swingLimit1, "degrees 0..180, swing about normal"),
             SF_FIELD(swingLimit2, "degrees 0..180, swing about axis x normal"),
             SF_FIELD(twistLimit, "degrees 0..180, twist either way about the axis"));

} // namespace sf::physics
