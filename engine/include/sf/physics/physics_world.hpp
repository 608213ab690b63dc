#pragma once
// The physics world: bodies with colliders, joints, ray casts and trigger contacts, stepped at a
// fixed step. Independent of the scene graph (the component layer builds on it).
//
// Determinism: one world, stepped with the same calls in the same order, gives bit-identical poses,
// velocities and events. Nothing here depends on wall-clock time, threads or addresses; handle
// slots are reused last-freed first.
//
// Handles are checked on every use: a null or stale handle gives Status::InvalidId, never a crash.
#include <sf/physics/ragdoll_def.hpp>
#include <sf/physics/types.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace sf::physics {

struct PhysicsWorldDef {
    Vec3 gravity{0, -9.81f, 0}; ///< metres per second squared
    float fixedStep = 0.02f;    ///< seconds of one step, in [1e-4, 1]
    int solverIterations = 10;  ///< contact and joint solver passes per step, [1, 100]
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(const PhysicsWorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- Bodies -------------------------------------------------------------------------------

    /// A body with no collider yet. A dynamic body with no enabled collider still falls (a point
    /// mass) but touches nothing.
    Result<BodyId> createBody(const BodyDef& def);
    /// Destroys the body, its colliders and every joint attached to it.
    Status destroyBody(BodyId body);
    bool isValid(BodyId body) const;

    /// A static body at `position`/`rotation` carrying one collider: the usual ground or wall.
    Result<StaticCollider> createStaticCollider(const ColliderDef& def, Vec3 position,
                                                Quat rotation = Quat(1, 0, 0, 0));

    /// Pose of the body's origin (not of its centre of mass).
    Result<Pose> pose(BodyId body) const;
    /// Places a body. A kinematic body is moved there by the next step and pushes what lies in
    /// its way with the speed of the move, unless `teleport` is set; static and dynamic bodies
    /// always jump there (a dynamic body keeps its velocity and wakes up).
    Status setPose(BodyId body, Vec3 position, Quat rotation, bool teleport = false);

    Result<BodyType> bodyType(BodyId body) const;
    /// Changes the kind of a body. Dynamic needs a mass and no mesh or plane collider
    /// (WrongBodyType otherwise). Turning a body kinematic or static stops it.
    Status setBodyType(BodyId body, BodyType type);
    /// Shorthand: kinematic when `kinematic`, else dynamic.
    Status setKinematic(BodyId body, bool kinematic);

    /// A disabled body (and its colliders and joints) is out of the simulation until enabled again:
    /// it neither moves nor touches, and rays pass through it. Enabled is the default.
    Status setBodyEnabled(BodyId body, bool enabled);
    Result<bool> bodyEnabled(BodyId body) const;

    /// Velocity of the body's centre of mass in metres per second. Kinematic bodies report the
    /// speed of their last move; static bodies report zero.
    Result<Vec3> linearVelocity(BodyId body) const;
    /// Dynamic bodies only (WrongBodyType otherwise). Wakes the body.
    Status setLinearVelocity(BodyId body, Vec3 velocity);
    /// Degrees per second about world axes (a positive y spin turns +z towards +x).
    Result<Vec3> angularVelocity(BodyId body) const;
    Status setAngularVelocity(BodyId body, Vec3 degreesPerSecond);

    /// Dynamic bodies only; wakes the body. Force modes act through the next step only.
    Status addForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
    /// As addForce, applied at a world point (which also turns the body).
    Status addForceAtPosition(BodyId body, Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);
    /// Torque about world axes: N·m for Force (deg/s² for Acceleration, and so on).
    Status addTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);

    Status setUseGravity(BodyId body, bool useGravity);
    Result<bool> useGravity(BodyId body) const;
    /// Kilograms in (0, 1e6].
    Status setMass(BodyId body, float mass);
    Result<float> mass(BodyId body) const;
    /// Fractions of speed lost per second, each in [0, 1].
    Status setDamping(BodyId body, float linear, float angular);
    /// Whether a dynamic body is asleep (at rest and not simulated). Static bodies count as asleep.
    Result<bool> isSleeping(BodyId body) const;
    Status wakeUp(BodyId body);
    /// World position of the body's centre of mass (from its colliders' volumes).
    Result<Vec3> centerOfMass(BodyId body) const;

    // --- Colliders ----------------------------------------------------------------------------

    /// Attaches a collider to a body. All colliders of one body must agree on isTrigger, group
    /// and mask (Mismatch otherwise). A dynamic body's centre of mass and inertia follow its
    /// enabled colliders' volumes.
    Result<ColliderId> createCollider(BodyId body, const ColliderDef& def);
    Status destroyCollider(ColliderId collider);
    bool isValid(ColliderId collider) const;
    /// A disabled collider takes part in nothing: rays pass through it, it touches nothing, and
    /// its trigger pairs end. Enabled again, touches it is in count as new.
    Status setColliderEnabled(ColliderId collider, bool enabled);
    Result<bool> colliderEnabled(ColliderId collider) const;
    Result<BodyId> colliderBody(ColliderId collider) const;
    /// World pose of the collider's shape centre.
    Result<Pose> colliderPose(ColliderId collider) const;
    /// Changes the owner's number and pointer handed back in ray hits and contacts.
    Status setColliderUser(ColliderId collider, std::uint64_t userId, void* userPtr);

    // --- Joints -------------------------------------------------------------------------------

    /// Pins two bodies (or a body and the world) together at their current poses.
    Result<JointId> createJoint(const JointDef& def);
    Status destroyJoint(JointId joint);
    bool isValid(JointId joint) const;

    /// Creates the ragdoll's bodies, colliders and joints with its root frame at
    /// `position`/`rotation`. All bodies start with `velocity` (m/s).
    Result<RagdollInstance> instantiateRagdoll(const RagdollDef& def, Vec3 position, Quat rotation,
                                               Vec3 velocity = Vec3(0));
    /// Destroys what instantiateRagdoll made (parts destroyed earlier are skipped).
    Status destroyRagdoll(const RagdollInstance& ragdoll);

    // --- Queries ------------------------------------------------------------------------------

    /// The closest hit along the ray, or nothing. A zero or non-finite direction, a non-finite
    /// origin or a negative distance hit nothing. Shapes are intersected exactly (boxes, spheres,
    /// capsules and planes analytically; meshes per triangle), so a hit on a box ground lies on
    /// its face to float precision.
    std::optional<RayHit> raycast(const RayQuery& query) const;

    // --- Stepping -----------------------------------------------------------------------------

    /// Advances the world by exactly one fixed step (no sub-steps, no interpolation). Kinematic
    /// poses set since the last step take effect; then trigger contacts are gathered.
    void step();
    float fixedStep() const;
    std::uint64_t stepCount() const;
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    /// Trigger touches that started in the last step, two events per pair (one per side), in a
    /// stable order. Handles in them may have gone stale if something was destroyed since.
    const std::vector<ContactEvent>& triggerEnters() const;
    /// Trigger touches that ended in the last step (separated, or a side was disabled). Pairs
    /// whose collider was destroyed are dropped without an event.
    const std::vector<ContactEvent>& triggerExits() const;

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    std::size_t jointCount() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> m_;
};

} // namespace sf::physics
