#pragma once
// PhysicsSystem: the physics world of one scene World. Add it to every world that simulates
// (the app, the battle runner, tests): world.addSystem<PhysicsSystem>().
//
// In every fixed step, after the behaviours' onFixedStep:
//   1. bodies of objects whose physics components changed are (re)built;
//   2. the poses of static and kinematic bodies (and of dynamic ones moved by code) are taken
//      from their objects' transforms;
//   3. the world advances one 0.02 s step;
//   4. dynamic bodies' poses (and ragdoll bones') are written to their objects;
// then, after every system's fixed step, trigger contacts that started in the step are delivered
// to onTriggerContact of the behaviours on both objects.
//
// Ray casts see the bodies as of the last step plus objects built since (a ray cast builds
// pending bodies first). Call syncTransforms() to push every transform at once before a cast.
// A ray sees every collider that exists in the world, whatever the creation order: the colliders
// of a batch being brought to life (a loaded scene, a clone) are built when the batch enters the
// world, so a hook early in the batch (the battle controller's onCreate probing the ground) hits
// a collider whose own onEnable has not run yet.
#include <sf/core/handle.hpp>
#include <sf/core/system.hpp>
#include <sf/physics/camera_ray.hpp>
#include <sf/physics/physics_world.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace sf {
class World;
} // namespace sf

namespace sf::physics {

class Collider;
class Joint;
class RigidBody;
class Ragdoll;

/// A ray hit with the scene object it landed on.
struct SceneRayHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Object* object = nullptr;     ///< the collider's object (a ragdoll bone's object, or the ragdoll's)
    Collider* collider = nullptr; ///< null for ragdoll bones
    physics::ColliderId colliderId;
};

class PhysicsSystem final : public System {
  public:
    explicit PhysicsSystem(const physics::PhysicsWorldDef& def = {});
    ~PhysicsSystem() override;

    int order() const override { return SystemOrder::Physics; }
    void onFixedStep() override;
    void onAfterFixedStep() override;
    void onObjectDestroyed(Object& object) override;
    void onObjectsEntering(const std::vector<Object*>& objects) override;

    physics::PhysicsWorld& physics() { return physics_; }
    const physics::PhysicsWorld& physics() const { return physics_; }

    /// Whether colliders on layers a and b touch (both ways). All pairs touch by default.
    /// Rays ignore this: they choose layers with their own mask.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    /// The layers a collider on `layer` touches.
    physics::LayerMask layerMask(int layer) const;

    /// The closest hit, building pending bodies first.
    std::optional<SceneRayHit> raycast(const physics::RayQuery& query);
    std::optional<SceneRayHit> raycast(Vec3 origin, Vec3 direction,
                                       float maxDistance = physics::kUnlimitedDistance,
                                       physics::LayerMask layerMask = physics::kAllLayers,
                                       bool hitTriggers = true);
    std::optional<SceneRayHit> raycast(const physics::Ray& ray,
                                       float maxDistance = physics::kUnlimitedDistance,
                                       physics::LayerMask layerMask = physics::kAllLayers,
                                       bool hitTriggers = true);
    /// The object a physics collider belongs to (null when unknown or gone).
    Object* objectOf(physics::ColliderId collider) const;
    /// Builds pending bodies and pushes every static and kinematic transform now.
    void syncTransforms();

    // --- Called by the physics components (not for game code).
    void colliderLiveChanged(Collider& collider, bool live);
    void colliderDestroyed(Collider& collider);
    void rigidBodyLiveChanged(RigidBody& body, bool live);
    void rigidBodyDestroyed(RigidBody& body);
    void ragdollLiveChanged(Ragdoll& ragdoll, bool live);
    void jointLiveChanged(Joint& joint, bool live);
    /// Builds the object's body now if it is pending (RigidBody calls before acting on it).
    void ensureBuilt(const Object& object);
    /// Applies the object's RigidBody fields (mass, drag, gravity, kinematic) to its body now.
    void applyRigidBodyFields(const Object& object);
    /// Marks the object's body for rebuilding at the next step or ray cast.
    void markDirty(const Object& object);
    physics::BodyId bodyOf(const Object& object) const;

    /// Number of objects with a physics body (tests, statistics).
    std::size_t bodyObjectCount() const;

  private:
    struct Record {
        ObjectRef object;
        std::uint64_t key = 0;
        Ref<RigidBody> rigidBody;
        physics::BodyId body;
        Vec3 lastPosition{0, 0, 0};
        Quat lastRotation{1, 0, 0, 0};
        Vec3 lastScale{1, 1, 1};
        bool dirty = false;
        bool live = false;
        bool moved = false; // a static body whose object moved: kinematic from then on
        bool dynamic = false;
        // RigidBody fields as last applied.
        float mass = 1, drag = 0, angularDrag = 0.05f;
        bool useGravity = true, kinematic = false;
    };
    struct Owner {
        physics::ColliderId id;
        ObjectRef object;
        Ref<Collider> collider;
    };

    std::uint32_t recordFor(const Object& object);
    std::uint32_t* findRecord(const Object& object);
    const std::uint32_t* findRecord(const Object& object) const;
    void rebuild(std::uint32_t record);
    void freeRecord(std::uint32_t record);
    void flushDirty();
    void settleEarlyColliders();
    void buildRagdolls();
    void resolveJoints();
    void pushPoses();
    void pushRecord(std::uint32_t index);
    void applyFields(Record& r);
    void writeBack();
    void setOwner(physics::ColliderId id, const Object* object, const Collider* collider);
    std::optional<SceneRayHit> toSceneHit(const std::optional<physics::RayHit>& hit) const;

    physics::PhysicsWorld physics_;
    std::array<physics::LayerMask, 32> layerMasks_;
    std::vector<Record> records_;
    std::vector<std::uint32_t> freeRecords_;
    std::unordered_map<std::uint64_t, std::uint32_t> recordOf_;
    std::vector<std::uint32_t> dirty_;
    std::vector<Owner> owners_; // by physics collider index
    std::vector<Ref<Ragdoll>> ragdolls_;
    std::vector<Ref<Joint>> joints_;
    // Colliders built while their batch was entering the world (enabled in the physics world
    // before their own onEnable): settled to their real state once they are alive.
    std::vector<Ref<Collider>> early_;
    bool jointsDirty_ = false; // a body was (re)built or a joint switched on: joints to (re)make
    std::vector<physics::ContactEvent> events_;
};

/// The closest hit of a ray in the world's PhysicsSystem; nothing when the world has none.
std::optional<SceneRayHit> raycast(World& world, Vec3 origin, Vec3 direction,
                                   float maxDistance = physics::kUnlimitedDistance,
                                   physics::LayerMask layerMask = physics::kAllLayers,
                                   bool hitTriggers = true);

} // namespace sf::physics
