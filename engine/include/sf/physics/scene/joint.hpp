#pragma once
// Joint: base of the joint components (HingeJoint, ConeTwistJoint). A joint pins its object's
// RigidBody to `connectedBody` (or, when that is empty, to a fixed point of the world) at
// `anchor`, with the bodies as they are when the joint is made: when both bodies exist (the
// PhysicsSystem makes it at its next step or ray cast) and again whenever one of them is rebuilt.
// A switched-off joint holds nothing; switched on again, it pins the bodies where they are then.
#include <sf/core/component.hpp>
#include <sf/core/handle.hpp>
#include <sf/math.hpp>
#include <sf/physics/types.hpp>

namespace sf::physics {

class RigidBody;
class PhysicsSystem;

class Joint : public Component {
  public:
    Ref<RigidBody> connectedBody; ///< the other body; empty: the world
    Vec3 anchor{0, 0, 0};         ///< pin point in this object's frame, metres (scaled with the object)
    Vec3 axis{1, 0, 0};           ///< in this object's frame: hinge axis, or twist axis of a cone
    bool enableCollision = false; ///< whether the two joined bodies still collide

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// The joint as the physics world takes it; anchor and axes already in world space.
    virtual physics::JointDef jointDef(Vec3 worldAnchor, Vec3 worldAxis, Quat worldRotation) const = 0;
    /// Its joint in the physics world (null while not made).
    physics::JointId physicsId() const { return id_; }

  private:
    friend class PhysicsSystem;
    physics::JointId id_;
    physics::BodyId bodyA_, bodyB_;
};

} // namespace sf::physics
