#pragma once
// Value types of the physics world: handles, status codes, and the definition structs of bodies,
// colliders, joints, ray queries and contact events.
//
// Units everywhere: metres, kilograms, seconds, newtons, degrees (angles and angular velocities in
// degrees and degrees per second). Frame: x right, y up, z forward (see sf/math.hpp); rotations are
// sf::Quat and mean the same thing here as everywhere else in the host.
#include <sf/math.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace sf::physics {

// ---------------------------------------------------------------------------------------------
// Status codes and results

/// Why a call of the physics world did nothing. Runtime failures are reported, never asserted:
/// a stale handle (its body was destroyed) is an ordinary event in a running game.
enum class Status : std::uint8_t {
    Ok = 0,
    InvalidId,       ///< null handle, or its body/collider/joint was destroyed
    InvalidArgument, ///< a definition field lies outside its documented limits
    WrongBodyType,   ///< the call does not apply to this kind of body (force on a static body, mesh on a
                     ///< dynamic one)
    Mismatch,        ///< colliders of one body disagree on isTrigger, group or mask
};

/// Short English name of a status ("ok", "invalid id", ...).
std::string_view toString(Status status);

/// A value, or the status that says why there is none. `value` is default-constructed on failure.
template <class T> struct Result {
    Status status = Status::Ok;
    T value{};
    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }
};

// ---------------------------------------------------------------------------------------------
// Handles: generation-checked, so a handle to a destroyed thing never reaches freed memory.

template <class Tag> struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; ///< 0 is the null handle; live slots start at 1
    constexpr bool isNull() const { return generation == 0; }
    constexpr explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const Handle&) const = default;
    constexpr auto operator<=>(const Handle&) const = default;
    /// Packs the handle into one number (for maps and logs); 0 for the null handle.
    constexpr std::uint64_t bits() const { return (std::uint64_t(generation) << 32) | index; }
};
struct BodyTag;
struct ColliderTag;
struct JointTag;
using BodyId = Handle<BodyTag>;
using ColliderId = Handle<ColliderTag>;
using JointId = Handle<JointTag>;

// ---------------------------------------------------------------------------------------------
// Layers: a collider belongs to the layers in `group` and touches colliders whose group meets its
// `mask` (both ways: a pair is tested only when each one's group meets the other's mask). Ray
// queries look only at a collider's group. 32 layers; the host gives them no names of its own.

using LayerMask = std::uint32_t;
inline constexpr LayerMask kDefaultLayer = 1u << 0;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask layerBit(int layer) {
    return 1u << (layer & 31);
}

/// Position and rotation of a body in the world.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// ---------------------------------------------------------------------------------------------
// Bodies

enum class BodyType : std::uint8_t {
    Static,    ///< never moves by itself; may be placed with setPose (a teleport)
    Kinematic, ///< moved only by setPose; pushes dynamic bodies with the speed of its moves
    Dynamic,   ///< moved by gravity, forces, contacts and joints
};

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec3 position{0, 0, 0};          ///< world position of the body's origin, metres
    Quat rotation{1, 0, 0, 0};       ///< world rotation
    float mass = 1.0f;               ///< kilograms, in (0, 1e6]; only dynamic bodies use it
    bool useGravity = true;          ///< dynamic bodies: the world's gravity pulls on them
    float linearDamping = 0.0f;      ///< fraction of linear speed lost per second, [0, 1]
    float angularDamping = 0.05f;    ///< fraction of angular speed lost per second, [0, 1]
    Vec3 linearVelocity{0, 0, 0};    ///< initial velocity of a dynamic body, metres per second
    Vec3 angularVelocity{0, 0, 0};   ///< initial spin of a dynamic body, degrees per second about world axes
    bool canSleep = true;            ///< a dynamic body at rest stops being simulated until touched or woken
    float sleepLinearSpeed = 0.8f;   ///< m/s below which a body counts as at rest, [0, 100]
    float sleepAngularSpeed = 57.0f; ///< deg/s below which a body counts as at rest, [0, 10000];
                                     ///< a body at rest for 2 s falls asleep
    std::uint64_t userId = 0;        ///< owner's number, handed back in ray hits and contacts
    void* userPtr = nullptr;         ///< owner's pointer, handed back in ray hits and contacts
};

/// How addForce and addTorque apply their vector.
enum class ForceMode : std::uint8_t {
    Force,          ///< newtons (N·m for torque), acting through the next step only
    Acceleration,   ///< m/s² (deg/s² for torque), mass ignored, through the next step only
    Impulse,        ///< N·s (N·m·s), changes the velocity at once
    VelocityChange, ///< m/s (deg/s), added to the velocity at once, mass ignored
};

// ---------------------------------------------------------------------------------------------
// Colliders

enum class ShapeType : std::uint8_t {
    Box,     ///< `size`
    Sphere,  ///< `radius`
    Capsule, ///< `radius`, `height`, `axis`
    Mesh,    ///< `mesh`; static and kinematic bodies only, and the only collider of its body
    Plane,   ///< the plane through `center` with normal `rotation` * +y, solid below; static only, alone
};

/// Triangles of a mesh collider, in the collider's frame (`center` and `rotation` apply to it).
struct TriangleMesh {
    std::vector<Vec3> vertices;         ///< metres
    std::vector<std::uint32_t> indices; ///< three per triangle, each < vertices.size()
};

struct ColliderDef {
    ShapeType shape = ShapeType::Box;
    Vec3 size{1, 1, 1};  ///< Box: full extents along the collider's x, y, z, metres, each in [1e-3, 1e5]
    float radius = 0.5f; ///< Sphere, Capsule: metres, in [1e-3, 1e5]
    float height =
        2.0f;     ///< Capsule: length tip to tip, caps included, metres; at most 2*radius gives a sphere
    int axis = 1; ///< Capsule: its length lies along the collider's x (0), y (1) or z (2)
    Vec3 center{0, 0, 0};                     ///< centre of the shape in the body's frame, metres
    Quat rotation{1, 0, 0, 0};                ///< rotation of the shape in the body's frame
    std::shared_ptr<const TriangleMesh> mesh; ///< Mesh: the triangles (shared, never changed after creation)
    bool isTrigger = false;          ///< detects touches (trigger events) but never pushes or is pushed
    LayerMask group = kDefaultLayer; ///< layers it belongs to; must be non-zero
    LayerMask mask = kAllLayers;     ///< layers it touches
    bool enabled = true;             ///< a disabled collider takes part in nothing: no contacts, no ray hits
    float friction = 0.6f;           ///< [0, 100]; a body with several colliders uses its first one's value
    float restitution = 0.0f;        ///< bounciness [0, 1]; same rule as friction
    std::uint64_t userId = 0;        ///< owner's number, handed back in ray hits and contacts
    void* userPtr = nullptr;         ///< owner's pointer, handed back in ray hits and contacts
};

/// A static body with one collider, as made by PhysicsWorld::createStaticCollider.
struct StaticCollider {
    BodyId body;
    ColliderId collider;
};

// ---------------------------------------------------------------------------------------------
// Joints (for ragdolls): constraints between two bodies, or between a body and the world.

enum class JointType : std::uint8_t {
    Hinge,     ///< one rotation axis (`axis`) with limits lowerLimit..upperLimit
    ConeTwist, ///< `axis` is the twist axis; it swings within an elliptic cone and twists within ±twistLimit
};

struct JointDef {
    JointType type = JointType::Hinge;
    BodyId bodyA;         ///< required
    BodyId bodyB;         ///< null: bodyA is held to a fixed point of the world
    Vec3 anchor{0, 0, 0}; ///< world point where the bodies are pinned together, metres (current poses)
    Vec3 axis{1, 0, 0};   ///< world direction: hinge axis, or twist axis of a cone; non-zero
    Vec3 normal{0, 0, 0}; ///< ConeTwist: direction of swingLimit1's plane normal; zero picks one
    float lowerLimit =
        -90.0f; ///< Hinge: bodyB's turn relative to bodyA about axis (positive as in sf/math.hpp),
                ///< degrees [-180, 180], 0 at creation; lower > upper leaves it free
    float upperLimit = 90.0f;  ///< Hinge: degrees, [-180, 180]
    float swingLimit1 = 45.0f; ///< ConeTwist: half-angle of the cone about `normal`, degrees [0, 180]
    float swingLimit2 = 45.0f; ///< ConeTwist: half-angle of the cone about axis × normal, degrees [0, 180]
    float twistLimit = 30.0f;  ///< ConeTwist: twist either way about axis, degrees [0, 180]
    bool collideConnected = false; ///< whether the two joined bodies still collide with each other
};

// ---------------------------------------------------------------------------------------------
// Ray queries

inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();
/// What "unlimited" reaches: rays stop after this many metres.
inline constexpr float kRayReach = 1.0e6f;

struct RayQuery {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, -1};               ///< any length but zero; normalised by the query
    float maxDistance = kUnlimitedDistance; ///< metres along the ray, >= 0
    LayerMask layerMask = kAllLayers;       ///< only colliders whose group meets this mask are hit
    bool hitTriggers = true;                ///< whether trigger colliders stop the ray
};

/// The closest hit of a ray. A ray that starts inside a solid shape (box, sphere, capsule, below a
/// plane) does not hit that shape; mesh triangles are hit from both sides.
struct RayHit {
    Vec3 point{0, 0, 0};  ///< world, metres
    Vec3 normal{0, 1, 0}; ///< unit surface normal at the point, facing the ray's origin side
    float distance = 0;   ///< metres from the origin along the unit direction
    ColliderId collider;
    BodyId body;
    std::uint64_t userId = 0; ///< the collider's userId
    void* userPtr = nullptr;  ///< the collider's userPtr
};

// ---------------------------------------------------------------------------------------------
// Trigger contacts

/// One side of a touch between a trigger and another collider (or another trigger). Each pair is
/// reported twice, once from each side, in the step where the touch starts (or ends). A pair that
/// keeps touching is not reported again; a pair that separates and touches again is.
struct ContactEvent {
    ColliderId collider; ///< the side this event is for
    ColliderId other;    ///< what it touched
    BodyId body;
    BodyId otherBody;
    std::uint64_t userId = 0, otherUserId = 0; ///< the colliders' userIds
    void* userPtr = nullptr;                   ///< the collider's userPtr
    void* otherUserPtr = nullptr;              ///< the other collider's userPtr
    bool isTrigger = false;                    ///< whether `collider` is a trigger
};

} // namespace sf::physics
