#pragma once
// RigidBody: makes its object's colliders one moving physics body. Dynamic bodies are moved by
// gravity, forces, contacts and joints, and the PhysicsSystem writes their pose to the object
// after every fixed step; kinematic bodies follow their object's transform (pushed before every
// step) and push dynamic bodies out of their way. Moving a dynamic body's object from code
// places the body there (a teleport that keeps its velocity).
//
// The fields are read again before every step, so plain assignments (isKinematic = true) take
// effect at the next fixed step, or at once when one of the calls below follows (each call first
// applies the fields as they are).
#include <sf/core/component.hpp>
#include <sf/math.hpp>
#include <sf/physics/types.hpp>

namespace sf::physics {

class RigidBody final : public Component {
  public:
    float mass = 1.0f;         ///< kilograms, (0, 1e6]
    float drag = 0.0f;         ///< fraction of linear speed lost per second, [0, 1]
    float angularDrag = 0.05f; ///< fraction of angular speed lost per second, [0, 1]
    bool useGravity = true;
    bool isKinematic = false; ///< moved only by its transform; velocity and forces do nothing

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Metres per second (of the centre of mass). Zero before the body exists or without a system.
    Vec3 velocity() const;
    /// Dynamic bodies only (ignored otherwise).
    void setVelocity(Vec3 metresPerSecond);
    /// Degrees per second about world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 degreesPerSecond);
    /// Force modes act through the next fixed step only; impulses and velocity changes at once.
    void addForce(Vec3 force, physics::ForceMode mode = physics::ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, physics::ForceMode mode = physics::ForceMode::Force);
    void addTorque(Vec3 torque, physics::ForceMode mode = physics::ForceMode::Force);
    /// Sets isKinematic and applies it at once (a dynamic body switched to kinematic stops).
    void setKinematic(bool kinematic);
    bool isSleeping() const;
    void wakeUp();
    /// Its body in the physics world (null before the system built it).
    physics::BodyId physicsId() const;
};

} // namespace sf::physics
