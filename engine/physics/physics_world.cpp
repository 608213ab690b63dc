/*
 * Implements the public physics world on top of Bullet. Callers hold handles made of a slot index
 * and a generation; slot tables turn them into bodies, colliders and joints, which own the Bullet
 * objects. A change to a body's colliders or kind goes through one rebuild that recomputes shape,
 * centre of mass, mass and flags and then adds the body to the Bullet world again. Placing a body
 * just queues its bounds, which the next ray cast or step brings up to date. A step flushes static
 * bounds, simulates, rebuilds lopsided trees if due, and then compares touching trigger pairs with
 * those of the step before.
 */
#include <sf/physics/physics_world.hpp>

#include "bullet_convert.hpp"
#include "kinematic_world.hpp"
#include "reference_path_switches.hpp"
#include "shape_ray.hpp"
#include "split_broadphase.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace sf::physics {

namespace detail {
// The switches are one function-local object handed out by reference. Each world copies them when
// it is constructed, so a change made here reaches worlds created afterwards and leaves existing
// ones as they are.
ReferencePathSwitches& referencePathSwitches() {
    static ReferencePathSwitches options;
    return options;
}
} // namespace detail

using namespace detail;

std::string_view toString(Status status) {
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::InvalidId:
        return "invalid id";
    case Status::InvalidArgument:
        return "invalid argument";
    case Status::WrongBodyType:
        return "wrong body type";
    case Status::Mismatch:
        return "colliders of one body disagree";
    }
    return "unknown status";
}

namespace {

// Stands for "no slot". A joint whose second body has this index is anchored to the world, and a
// collider slot holds it until createCollider assigns a body.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Vec3 v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}
// The quaternion need not be unit length, since callers normalise it afterwards. It must not be
// close to zero, because normalising would then divide by almost nothing: the squared length has
// to exceed 1e-12, so a length of 1e-3 passes and 1e-7 fails.
bool finiteRotation(Quat q) {
    if (!finite(q.x) || !finite(q.y) || !finite(q.z) || !finite(q.w))
        return false;
    return glm::dot(q, q) > 1e-12f;
}
// NaN fails both comparisons and infinity fails one of them, so a range check with finite ends
// also does the work of finite().
bool within(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}
// Looks at x, y and z alone because a unit quaternion with these at zero has w = 1 or w = -1, and
// both mean no rotation. The test is exact, so a tiny rotation counts as a rotation.
bool isIdentity(Quat q) {
    return q.x == 0 && q.y == 0 && q.z == 0;
}

// Slot table behind the handles: slots are reused last-freed first (deterministic), and a slot's
// generation moves on every release so old handles stop matching.
template <class T> struct Slots {
    // Slots are stored by value, so acquire may move them all when the vector grows. Pointers and
    // references into a table must not be kept across an acquire on that same table; indices stay
    // good.
    std::vector<T> items;
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;

    // The generation is left alone here: a new slot starts at 1 and a reused one keeps the value
    // release gave it. Everything else in the slot is at its default.
    std::uint32_t acquire() {
        std::uint32_t i;
        if (!freeList.empty()) {
            i = freeList.back();
            freeList.pop_back();
        } else {
            i = std::uint32_t(items.size());
            items.emplace_back();
        }
        items[i].live = true;
        ++live;
        return i;
    }
    // Assigning T{} destroys what the slot owned, so Bullet must have let go of those objects
    // first. The generation is read beforehand and written back one higher: after slot 3 with
    // generation 1 is released, handle {3, 1} no longer matches {3, 2}. A wrap to 0 becomes 1,
    // since get treats generation 0 as the null handle.
    void release(std::uint32_t i) {
        std::uint32_t g = items[i].generation + 1;
        if (g == 0)
            g = 1;
        items[i] = T{};
        items[i].generation = g;
        freeList.push_back(i);
        --live;
    }
    // Returns null for a null handle, an index past the end, a free slot and a handle from an
    // earlier use of the slot. The public methods turn that null into InvalidId or false.
    template <class H> T* get(H h) {
        if (h.generation == 0 || h.index >= items.size())
            return nullptr;
        T& s = items[h.index];
        return (s.live && s.generation == h.generation) ? &s : nullptr;
    }
    template <class H> const T* get(H h) const { return const_cast<Slots*>(this)->get(h); }
};

struct ColliderSlot {
    std::uint32_t generation = 1;
    bool live = false;
    // Keeps the pose the caller gave, even for meshes and planes whose shape pose below is
    // identity. colliderPose and the ray test against planes read it from here.
    ColliderDef def;
    std::uint32_t body = kNone;
    std::unique_ptr<btCollisionShape> shape;
    // Pose of the Bullet shape in the body's frame (identity for meshes and planes, which are baked).
    Vec3 localPos{0};
    Quat localRot{1, 0, 0, 0};
    // Weight of this collider in the body's centre of mass and mass distribution. Zero for meshes
    // and planes.
    double volume = 0;
    // Mesh storage referenced by Bullet (heap buffers keep their address when the slot moves).
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    // Holds raw pointers into the two buffers above, so neither may be resized once buildShape has
    // made it.
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
};

struct BodySlot {
    std::uint32_t generation = 1;
    bool live = false;
    // Its user index is this slot's index, which is how contacts and rays get from a Bullet object
    // back to the slot. It points to a shape owned elsewhere: by a collider slot, by the compound
    // below or by Impl::emptyShape. It therefore has to go, or change shape, before that owner
    // does.
    std::unique_ptr<btRigidBody> rb;
    // Set when the body has several enabled colliders or a single rotated one, otherwise null. The
    // child shapes stay owned by their collider slots.
    std::unique_ptr<btCompoundShape> compound;
    BodyType type = BodyType::Dynamic;
    float mass = 1;
    bool useGravity = true;
    float linearDamping = 0, angularDamping = 0;
    bool canSleep = true;
    float sleepLinear = 0.8f, sleepAngular = 1.0f; // Bullet units: m/s and rad/s
    std::uint64_t userId = 0;
    void* userPtr = nullptr;
    std::vector<std::uint32_t> colliders;      // attached, creation order
    std::vector<std::uint32_t> shapeColliders; // enabled ones; compound child i is shapeColliders[i]
    Vec3 com{0};                               // centre of mass in the body's frame
    bool enabled = true;
    bool inWorld = false;
    bool isTrigger = false;
    // Copied from the first collider attached; createCollider refuses later ones that differ,
    // because Bullet filters per body and not per child shape.
    LayerMask group = kDefaultLayer, mask = kAllLayers;
    bool concave = false;   // carries a mesh or plane
    bool aabbDirty = false; // placed since its broad-phase bounds were last updated
    // Indices of the joints that use this body on either side. createJoint and destroyJoint keep
    // the lists of both bodies in step.
    std::vector<std::uint32_t> joints;
};

struct JointSlot {
    std::uint32_t generation = 1;
    bool live = false;
    std::unique_ptr<btTypedConstraint> constraint;
    std::uint32_t a = kNone, b = kNone;
    // Measured from the body's origin and not from its centre of mass, so they stay valid when
    // colliders change and the centre moves. updateJointFrames converts them to what Bullet
    // expects.
    Pose frameA, frameB; // joint frame in each body's frame (b: world frame when b == kNone)
    bool collideConnected = false;
    bool inWorld = false;
};

// Sorting looks at the indices alone, while equality compares generations too. The merge in
// gatherContacts needs at most one generation per index in its lists, which holds because
// releaseCollider drops a collider's pairs before its slot can be reused.
struct PairKey {
    ColliderId a, b; // a.index < b.index
    bool operator==(const PairKey&) const = default;
    bool operator<(const PairKey& o) const {
        if (a.index != o.a.index)
            return a.index < o.a.index;
        return b.index < o.b.index;
    }
};

// Pairs of two bodies that can neither push each other (both static or kinematic) nor report
// anything (neither is a trigger) never reach the narrow phase: many kinematic soldiers standing
// close together would otherwise cost a contact test per neighbour every step.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept each other. With group 1 and mask 3 against group 2 and mask 2,
        // the second body's group passes (2 & 3), but the first one's does not (1 & 2 = 0), so
        // there is no pair. A body added with group 0 and mask 0 pairs with nothing.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0)
            return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // A trigger carries CF_NO_CONTACT_RESPONSE, so hasContactResponse is false for it and a
        // trigger still pairs with static and kinematic bodies.
        if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() && o0->hasContactResponse() &&
            o1->hasContactResponse())
            return false;
        return true;
    }
};

// A capsule's height includes its round ends: radius 0.5 and height 2 leave a cylinder of length 1
// and give about 0.785 + 0.524 = 1.309. A height below twice the radius counts as a sphere. Shapes
// without a case here weigh nothing.
double shapeVolume(const ColliderDef& d) {
    switch (d.shape) {
    case ShapeType::Box:
        return double(d.size.x) * d.size.y * d.size.z;
    case ShapeType::Sphere:
        return 4.0 / 3.0 * double(kPi) * std::pow(double(d.radius), 3);
    case ShapeType::Capsule: {
        double r = d.radius, cyl = std::max(0.0, double(d.height) - 2 * r);
        return double(kPi) * r * r * cyl + 4.0 / 3.0 * double(kPi) * r * r * r;
    }
    default:
        return 0;
    }
}

Status validate(const BodyDef& d) {
    if (!finite(d.position) || !finiteRotation(d.rotation))
        return Status::InvalidArgument;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(d.mass > 0 && d.mass <= 1e6f))
        return Status::InvalidArgument;
    if (!within(d.linearDamping, 0, 1) || !within(d.angularDamping, 0, 1))
        return Status::InvalidArgument;
    if (!finite(d.linearVelocity) || !finite(d.angularVelocity))
        return Status::InvalidArgument;
    if (!within(d.sleepLinearSpeed, 0, 100) || !within(d.sleepAngularSpeed, 0, 10000))
        return Status::InvalidArgument;
    if (d.type != BodyType::Static && d.type != BodyType::Kinematic && d.type != BodyType::Dynamic)
        return Status::InvalidArgument;
    return Status::Ok;
}

Status validate(const ColliderDef& d) {
    if (!finite(d.center) || !finiteRotation(d.rotation))
        return Status::InvalidArgument;
    // Layer filters are bit tests, so a collider in no group could never match a mask or a ray's
    // layerMask.
    if (d.group == 0)
        return Status::InvalidArgument;
    if (!within(d.friction, 0, 100) || !within(d.restitution, 0, 1))
        return Status::InvalidArgument;
    switch (d.shape) {
    case ShapeType::Box:
        if (!within(d.size.x, 1e-3f, 1e5f) || !within(d.size.y, 1e-3f, 1e5f) ||
            !within(d.size.z, 1e-3f, 1e5f))
            return Status::InvalidArgument;
        return Status::Ok;
    case ShapeType::Sphere:
        return within(d.radius, 1e-3f, 1e5f) ? Status::Ok : Status::InvalidArgument;
    case ShapeType::Capsule:
        // Height has no lower limit on purpose of use: buildShape, shapeVolume and the ray test
        // all treat one shorter than twice the radius as a sphere.
        if (!within(d.radius, 1e-3f, 1e5f) || !finite(d.height) || d.height > 2e5f)
            return Status::InvalidArgument;
        if (d.axis < 0 || d.axis > 2)
            return Status::InvalidArgument;
        return Status::Ok;
    case ShapeType::Mesh: {
        // Indices have to come in whole triangles and point at existing vertices, since Bullet
        // reads the vertex buffer through them without a check of its own.
        if (!d.mesh || d.mesh->indices.empty() || d.mesh->indices.size() % 3 != 0)
            return Status::InvalidArgument;
        for (std::uint32_t i : d.mesh->indices)
            if (i >= d.mesh->vertices.size())
                return Status::InvalidArgument;
        for (Vec3 v : d.mesh->vertices)
            if (!finite(v))
                return Status::InvalidArgument;
        return Status::Ok;
    }
    case ShapeType::Plane:
        return Status::Ok;
    }
    // Reached when the shape value is none of the enumerators, for example after a cast from an
    // integer.
    return Status::InvalidArgument;
}

// Rotation whose `column` axis (0 x, 2 z) is `axis`, with y as close to `hint` as possible.
Quat frameRotation(Vec3 axis, Vec3 hint, int column) {
    Vec3 main = glm::normalize(axis);
    // Removes the part of the hint that lies along the axis, leaving the direction nearest to the
    // hint at a right angle to it.
    Vec3 h = hint - main * glm::dot(hint, main);
    // Nothing usable remains when the hint is zero or parallel to the axis. World up takes its
    // place, or forward when the axis is within about 26 degrees of vertical (|y| of 0.9 or more),
    // where up would be nearly parallel too.
    if (glm::length(h) < 1e-4f) {
        Vec3 alt = std::abs(main.y) < 0.9f ? kUp : kForward;
        h = alt - main * glm::dot(alt, main);
    }
    Vec3 y = glm::normalize(h);
    glm::mat3 m;
    // The cross products are ordered so that both layouts are right-handed; a mirrored matrix
    // could not be turned into a quaternion.
    if (column == 0) {
        m = glm::mat3(main, y, glm::cross(main, y)); // x = axis, y, z = x × y
    } else {
        m = glm::mat3(glm::cross(y, main), y, main); // x = y × z, y, z = axis
    }
    return glm::normalize(glm::quat_cast(m));
}

// Keeps the nearest triangle hit. Returning the closest fraction so far tells Bullet to shorten
// the ray, so farther triangles can be skipped.
struct MeshRayResult final : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 1, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Turning by the body's basis alone is enough, because a mesh is baked into the body's
        // frame and has no rotation of its own.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

} // namespace

// Owns the Bullet objects and the three slot tables. Bullet refers to its parts by raw pointer
// (world to solver and broad phase, bodies to shapes, constraints to bodies), so the order in
// which things are built and torn down matters.
struct PhysicsWorld::Impl {
    PhysicsWorldDef def;
    // Copied once, so the world's behaviour cannot change halfway through its life.
    ReferencePathSwitches options = referencePathSwitches();
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<SplitBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<KinematicWorld> world;
    PairFilter filter;
    // Shared by the bodies that have no enabled collider, since a Bullet body needs some shape. It
    // has no children and must outlive those bodies.
    btCompoundShape emptyShape{false, 0};

    Slots<BodySlot> bodies;
    Slots<ColliderSlot> colliders;
    Slots<JointSlot> joints;

    std::uint64_t steps = 0;
    std::vector<PairKey> touching; // sorted
    // Filled with the current step's pairs and then swapped with touching, so both buffers keep
    // their capacity from step to step.
    std::vector<PairKey> scratch;
    // Rebuilt by each step; the events of the step before are gone after it.
    std::vector<ContactEvent> enters, exits;
    // Bodies placed since their bounds were last updated. Thousands of soldiers are placed every
    // step; their bounds are brought up to date once, by the next ray cast or step.
    std::vector<std::uint32_t> dirtyAabbs;
    // Bodies added since the broad phase's trees were last rebuilt. Thousands of soldiers added
    // one by one leave a lopsided tree that slows every ray; a rebuild costs about a millisecond.
    std::size_t addsSinceOptimize = 0;
    // Bodies at rest move from the broad phase's moving tree to its resting tree one by one in
    // the step after they were added or last moved: the trees are rebuilt once more after it.
    std::uint64_t followUpOptimizeAt = 0;
    unsigned followUpHalves = 0; // with options.lightRebuilds: the halves due at followUpOptimizeAt

    explicit Impl(const PhysicsWorldDef& d) : def(d) {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<SplitBroadphase>(
            options.leadFixtureBounds, options.skipUnpairableHalves, options.moverTreesByGroup);
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world =
            std::make_unique<KinematicWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(),
                                             options.skipRestingKinematics, options.islandJointCursor);
        world->setGravity(toBt(def.gravity));
        world->getSolverInfo().m_numIterations = def.solverIterations;
        // Installed while the world is still empty, so that no pair gets in without passing the
        // filter.
        world->getPairCache()->setOverlapFilterCallback(&filter);
        // Static bodies only change their bounds when placed, which updates them at once.
        world->setForceUpdateAllAabbs(false);
        // The broad phase's own incremental reshuffling of its resting tree (a share of its
        // leaves every step) was seen to leave it slower for rays than the full rebuilds below.
        broadphase->setFixedUpdates(0);
    }

    // Takes things down from user to used: constraints leave the world before the bodies they
    // refer to, and bodies before the shapes they point to. The world goes before the solver,
    // broad phase and dispatcher it holds pointers to, and the configuration goes last because the
    // dispatcher was built from it.
    ~Impl() {
        for (auto& j : joints.items)
            if (j.live && j.inWorld)
                world->removeConstraint(j.constraint.get());
        for (auto& b : bodies.items)
            if (b.live && b.inWorld)
                world->removeRigidBody(b.rb.get());
        joints.items.clear();
        bodies.items.clear();
        colliders.items.clear();
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }

    // The flag keeps a body from being queued again when it is placed several times between two
    // flushes. A body outside the world needs no entry, since Bullet computes its bounds when it
    // is added.
    void markAabbDirty(std::uint32_t i) {
        BodySlot& b = bodies.items[i];
        if (!b.inWorld || b.aabbDirty)
            return;
        b.aabbDirty = true;
        dirtyAabbs.push_back(i);
    }
    // Leaves below which a light rebuild joins them bottom-up. The library's pairwise merge costs
    // the cube of the count (its default of 128 is costly when thousands of soldiers are placed);
    // top-down splits cost n log n but alone leave a tree that is slower for rays. Groups of 32
    // give rays as quick as the default at a fraction of its cost (sf_physics_bench, DownwardRays
    // and PlacementAgainstPlainPath).
    static constexpr int kBottomUpBelow = 32;

    void optimizeIfLopsided() {
        if (options.lightRebuilds) {
            rebuildLopsidedHalves();
            return;
        }
        // followUpOptimizeAt = 0 means no follow-up is planned, hence the test for step 0. The
        // step counter changes once per step, so ray casts made before the next step do not
        // trigger the follow-up early.
        if (steps != 0 && steps == followUpOptimizeAt) {
            broadphase->optimize();
            followUpOptimizeAt = 0;
        }
        // Rebuilds once at least 256 bodies were added and they make up a quarter of the world.
        // With 600 objects the 256 decide; with 4000 it takes 1000 additions.
        if (addsSinceOptimize < 256 || addsSinceOptimize * 4 < std::size_t(world->getNumCollisionObjects()))
            return;
        broadphase->optimize();
        addsSinceOptimize = 0;
        followUpOptimizeAt = steps + 1;
    }
    // Only the half that received the bodies is rebuilt: ragdolls of fallen soldiers (eleven
    // bodies each) go to the movers' half and leave the thousands of soldiers' trees alone.
    void rebuildLopsidedHalves() {
        if (steps != 0 && steps == followUpOptimizeAt) {
            broadphase->rebuild(followUpHalves, kBottomUpBelow);
            followUpOptimizeAt = 0;
            followUpHalves = 0;
        }
        // The same thresholds as above, applied to each half by itself. 300 additions to a half of
        // 1000 bodies make it due (1200 >= 1000), while the same 300 in a half of 5000 do not.
        unsigned due = 0;
        for (SplitBroadphase::Half h : {SplitBroadphase::kFixtureHalf, SplitBroadphase::kMoverHalf}) {
            std::size_t adds = broadphase->addsSinceRebuild(h);
            if (adds >= 256 && adds * 4 >= broadphase->bodyCount(h))
                due |= h;
        }
        if (!due)
            return;
        broadphase->rebuild(due, kBottomUpBelow);
        // Joined with the old value and not assigned: if one half was rebuilt earlier in this step
        // and the other now, both must get their follow-up.
        followUpHalves |= due;
        followUpOptimizeAt = steps + 1;
    }

    // onlyStatic: before a step, which itself updates every awake body's bounds.
    void flushAabbs(bool onlyStatic) {
        // An index may be left over from a body destroyed since it was queued, and its slot may
        // already hold another body. The checks for live and aabbDirty skip such entries, and
        // clearing the flag first makes a repeated index harmless.
        for (std::uint32_t i : dirtyAabbs) {
            BodySlot& b = bodies.items[i];
            if (!b.live || !b.aabbDirty)
                continue;
            b.aabbDirty = false;
            // Before a step, awake bodies are left to the world's own pass, which still sees their
            // stale mark. Static bodies have to be done here, because they are inactive and that
            // pass leaves inactive bodies out.
            if (b.inWorld && (!onlyStatic || !b.rb->isActive()))
                world->updateBounds(*b.rb);
        }
        dirtyAabbs.clear();
    }

    BodyId bodyId(std::uint32_t i) const { return BodyId{i, bodies.items[i].generation}; }
    ColliderId colliderId(std::uint32_t i) const { return ColliderId{i, colliders.items[i].generation}; }

    // Bullet's transform sits at the centre of mass, not at the origin the caller placed.
    Pose rbPose(const BodySlot& b) const { return toSf(b.rb->getWorldTransform()); }
    // Takes the rotated centre-of-mass offset off again. With com = (0, 1, 0), no rotation and
    // Bullet's position at (5, 3, 0), the origin is (5, 2, 0).
    Pose bodyPose(const BodySlot& b) const {
        Pose p = rbPose(b);
        p.position -= p.rotation * b.com;
        return p;
    }
    // Pose of a collider's Bullet shape in the world, exactly as the collision code sees it.
    Pose shapePose(const BodySlot& b, const ColliderSlot& c) const {
        return compose(rbPose(b), Pose{c.localPos - b.com, c.localRot});
    }

    // --- world membership ---------------------------------------------------------------------

    void addToWorld(BodySlot& b) {
        // Without enabled colliders the body joins with group 0 and mask 0: it moves and can carry
        // joints but collides with nothing. The body must not be in the world already, and its
        // flags must be set, as Bullet sorts bodies into static and moving ones when they are
        // added.
        int group = b.shapeColliders.empty() ? 0 : int(b.group);
        int mask = b.shapeColliders.empty() ? 0 : int(b.mask);
        KinematicWorld::markPlaced(*b.rb);
        world->addRigidBody(b.rb.get(), group, mask);
        b.inWorld = true;
        ++addsSinceOptimize;
        // Has to follow addRigidBody, which puts the world's gravity on a dynamic body that has
        // not opted out.
        applyGravity(b);
        // Forced, because the plain setter has no effect on a body in DISABLE_DEACTIVATION, which
        // is the state of one that was kinematic until now.
        if (b.type == BodyType::Static)
            b.rb->forceActivationState(ISLAND_SLEEPING);
    }
    // Leaves the body's joints alone. setBodyEnabled and destroyBody detach them first, while
    // refreshBody puts an enabled body straight back.
    void removeFromWorld(BodySlot& b) {
        if (!b.inWorld)
            return;
        world->removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    // Brings a joint's membership in line with its bodies: it is in the world exactly when both of
    // them are, with the world itself counting as present. Calling it again changes nothing.
    // Bullet's second argument switches collisions between the two bodies off, hence the negation.
    void syncJoint(JointSlot& j) {
        bool should = bodies.items[j.a].inWorld && (j.b == kNone || bodies.items[j.b].inWorld);
        if (should == j.inWorld)
            return;
        if (should)
            world->addConstraint(j.constraint.get(), !j.collideConnected);
        else
            world->removeConstraint(j.constraint.get());
        j.inWorld = should;
    }

    // The flag makes Bullet leave this body out when it hands out the world's gravity, so the
    // value set on the body stays in force. Kinematic and static bodies get zero whatever
    // useGravity says, and the stored setting takes effect once they become dynamic.
    void applyGravity(BodySlot& b) {
        bool pulled = b.type == BodyType::Dynamic && b.useGravity;
        int flags = b.rb->getFlags();
        b.rb->setFlags(pulled ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
        b.rb->setGravity(pulled ? toBt(def.gravity) : btVector3(0, 0, 0));
    }

    btVector3 inertia(const BodySlot& b) const {
        // Mass is shared out by volume, each shape's own inertia is turned into the body's axes,
        // and its offset from the centre of mass is added. The result is just the diagonal, which
        // is the form Bullet takes.
        double total = 0;
        for (auto ci : b.shapeColliders)
            total += colliders.items[ci].volume;
        glm::dvec3 sum(0);
        if (b.shapeColliders.empty()) {
            // Two fifths of mass times radius squared: 0.4 * 0.5 * 0.5 = 0.1 per kilogram.
            double v = 0.1 * b.mass; // a solid ball of 0.5 m radius
            sum = glm::dvec3(v);
        }
        for (auto ci : b.shapeColliders) {
            const ColliderSlot& c = colliders.items[ci];
            // With no volume to go by, the enabled colliders share the mass equally.
            double share = total > 0 ? c.volume / total : 1.0 / double(b.shapeColliders.size());
            double m = b.mass * share;
            btVector3 local(0, 0, 0);
            c.shape->calculateLocalInertia(btScalar(m), local);
            glm::dmat3 r = glm::mat3_cast(c.localRot);
            glm::dvec3 d = glm::dvec3(c.localPos - b.com);
            for (int k = 0; k < 3; ++k) {
                double ikk = 0;
                // glm stores columns, so r[j][k] is row k of column j: the part of the shape's
                // axis j that lies along body axis k.
                for (int j = 0; j < 3; ++j)
                    ikk += r[j][k] * r[j][k] * double(local[j]);
                // Parallel-axis term. A mass of 2 offset by (0, 3, 0) adds 2 * (9 - 0) = 18 about
                // x and z, and 2 * (9 - 9) = 0 about y.
                ikk += m * (glm::dot(d, d) - d[k] * d[k]);
                sum[k] += ikk;
            }
        }
        // Bullet takes a zero inertia to mean that the body cannot turn about that axis, so each
        // component is kept slightly above zero.
        double floor = 1e-6 * b.mass;
        return btVector3(btScalar(std::max(sum.x, floor)), btScalar(std::max(sum.y, floor)),
                         btScalar(std::max(sum.z, floor)));
    }

    // Carries the slot's settings over to the Bullet body. It resets activation, so a sleeping
    // dynamic body is awake afterwards, and it marks the body as placed so that the next step
    // refreshes its bounds.
    void applyMotion(BodySlot& b) {
        btRigidBody& rb = *b.rb;
        if (b.type == BodyType::Dynamic) {
            rb.setMassProps(b.mass, inertia(b));
        } else {
            rb.setMassProps(0, btVector3(0, 0, 0));
        }
        rb.updateInertiaTensor();
        // Must come after setMassProps, which itself sets the static flag for mass 0. A kinematic
        // body would otherwise stay marked as static too.
        int f = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.type == BodyType::Static)
            f |= btCollisionObject::CF_STATIC_OBJECT;
        if (b.type == BodyType::Kinematic)
            f |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.isTrigger)
            f |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(f);
        switch (b.type) {
        case BodyType::Static:
            break;
        case BodyType::Kinematic:
            // A kinematic body must stay active, or the world would pass over it when updating
            // bounds.
            rb.forceActivationState(DISABLE_DEACTIVATION);
            break;
        case BodyType::Dynamic:
            rb.forceActivationState(b.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            break;
        }
        rb.setDeactivationTime(0);
        rb.setDamping(b.linearDamping, b.angularDamping);
        rb.setSleepingThresholds(b.sleepLinear, b.sleepAngular);
        // Bullet has one friction and one restitution per body, so the first enabled collider
        // decides for all of them. Without colliders the previous values remain.
        if (!b.shapeColliders.empty()) {
            const ColliderDef& first = colliders.items[b.shapeColliders.front()].def;
            rb.setFriction(first.friction);
            rb.setRestitution(first.restitution);
        }
        // Clears speed left from a dynamic phase. A kinematic body's speed is derived from its
        // moves during the step.
        if (b.type != BodyType::Dynamic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        KinematicWorld::markPlaced(rb);
    }

    // Rebuilds a body's Bullet shape, mass and flags after its colliders or kind changed, keeping
    // the pose of its origin.
    void refreshBody(BodySlot& b) {
        // Read before anything changes, because it depends on the current centre of mass, which is
        // replaced below.
        Pose pose = bodyPose(b);
        bool wasIn = b.inWorld;
        removeFromWorld(b);

        b.shapeColliders.clear();
        for (auto ci : b.colliders)
            if (colliders.items[ci].def.enabled)
                b.shapeColliders.push_back(ci);

        // Keeps the old compound alive until the function returns, since the Bullet body points to
        // it until setCollisionShape.
        std::unique_ptr<btCompoundShape> old = std::move(b.compound);
        btCollisionShape* shape = &emptyShape;
        b.com = Vec3(0);
        // One unrotated collider needs no compound: the centre of mass is put on the shape's
        // centre and the shape is used directly. A rotated one cannot do this, because the body's
        // own axes would have to turn with it.
        if (b.shapeColliders.size() == 1 && isIdentity(colliders.items[b.shapeColliders[0]].localRot)) {
            const ColliderSlot& c = colliders.items[b.shapeColliders[0]];
            shape = c.shape.get();
            b.com = c.localPos;
        } else if (!b.shapeColliders.empty()) {
            double total = 0;
            glm::dvec3 weighted(0);
            for (auto ci : b.shapeColliders) {
                const ColliderSlot& c = colliders.items[ci];
                total += c.volume;
                weighted += glm::dvec3(c.localPos) * c.volume;
            }
            // Average position weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 give 12
            // / 4 = 3. If no collider has volume, the centre stays at the body's origin.
            if (total > 0)
                b.com = Vec3(weighted / total);
            int n = int(b.shapeColliders.size());
            // More than eight children get a bounds tree inside the compound; fewer are simply
            // gone through in turn.
            b.compound = std::make_unique<btCompoundShape>(n > 8, n);
            for (auto ci : b.shapeColliders) {
                // Children are added in the order of shapeColliders, which lets colliderAt turn a
                // child index from a contact back into a collider.
                const ColliderSlot& c = colliders.items[ci];
                b.compound->addChildShape(toBt(Pose{c.localPos - b.com, c.localRot}), c.shape.get());
            }
            shape = b.compound.get();
        }
        b.rb->setCollisionShape(shape);
        btTransform t = toBt(Pose{pose.position + pose.rotation * b.com, pose.rotation});
        b.rb->setCenterOfMassTransform(t);
        // Set to the same transform so that a shifted centre of mass is not mistaken for a move,
        // from which a kinematic body would be given a speed.
        b.rb->setInterpolationWorldTransform(t);
        // Before addToWorld, because both Bullet and PairFilter look at the flags set here when
        // the body enters the world.
        applyMotion(b);
        if (b.enabled)
            addToWorld(b);
        (void)wasIn;
        // The frames given to Bullet are relative to the centre of mass, which may have moved.
        for (auto ji : b.joints)
            updateJointFrames(joints.items[ji]);
    }

    void updateJointFrames(JointSlot& j) {
        // Shifts each stored frame from the body's origin to its centre of mass: a joint at (0, 1,
        // 0) on a body with com (0, 0.5, 0) is handed over at (0, 0.5, 0). A world frame on the
        // second side is passed as it is.
        const BodySlot& a = bodies.items[j.a];
        btTransform fa = toBt(compose(Pose{-a.com, Quat(1, 0, 0, 0)}, j.frameA));
        btTransform fb = toBt(j.frameB);
        if (j.b != kNone)
            fb = toBt(compose(Pose{-bodies.items[j.b].com, Quat(1, 0, 0, 0)}, j.frameB));
        if (auto* h = dynamic_cast<btHingeConstraint*>(j.constraint.get()))
            h->setFrames(fa, fb);
        if (auto* c = dynamic_cast<btConeTwistConstraint*>(j.constraint.get()))
            c->setFrames(fa, fb);
    }

    // --- colliders ----------------------------------------------------------------------------

    bool buildShape(ColliderSlot& c) {
        const ColliderDef& d = c.def;
        // Starting values for shapes that have a pose of their own. The mesh and plane cases set
        // them back to identity after baking the pose into their geometry.
        c.localPos = d.center;
        c.localRot = d.rotation;
        c.volume = shapeVolume(d);
        switch (d.shape) {
        case ShapeType::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(d.size * 0.5f));
            // Keeps the margin small against thin boxes. With a smallest side of 0.1 the half
            // extent is 0.05 and the margin 0.01; from a side of 0.4 upwards it is 0.04.
            float minHalf = std::min({d.size.x, d.size.y, d.size.z}) * 0.5f;
            box->setMargin(std::min(0.04f, 0.2f * minHalf));
            c.shape = std::move(box);
            return true;
        }
        case ShapeType::Sphere:
            c.shape = std::make_unique<btSphereShape>(d.radius);
            return true;
        case ShapeType::Capsule: {
            // Bullet's capsule height leaves out the round ends: radius 0.5 and full height 2
            // become 1. A height too short for the radius gives 0, a sphere.
            float cyl = std::max(0.0f, d.height - 2 * d.radius);
            if (d.axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(d.radius, cyl);
            else if (d.axis == 1)
                c.shape = std::make_unique<btCapsuleShape>(d.radius, cyl);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(d.radius, cyl);
            return true;
        }
        case ShapeType::Mesh: {
            const TriangleMesh& m = *d.mesh;
            c.meshVertices.reserve(m.vertices.size() * 3);
            for (Vec3 v : m.vertices) {
                Vec3 w = d.center + d.rotation * v;
                c.meshVertices.insert(c.meshVertices.end(), {w.x, w.y, w.z});
            }
            c.meshIndices.assign(m.indices.begin(), m.indices.end());
            // Takes pointers to both buffers, so it is created after they have been filled.
            c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                int(c.meshIndices.size() / 3), c.meshIndices.data(), int(3 * sizeof(int)),
                int(m.vertices.size()), c.meshVertices.data(), int(3 * sizeof(btScalar)));
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
            c.localPos = Vec3(0);
            c.localRot = Quat(1, 0, 0, 0);
            return true;
        }
        case ShapeType::Plane: {
            // Bullet describes a plane by its normal and the dot product of that normal with a
            // point on it, here the collider's centre. The centre (0, 2, 0) with no rotation gives
            // the offset 2.
            Vec3 n = glm::normalize(d.rotation * kUp);
            c.shape = std::make_unique<btStaticPlaneShape>(toBt(n), glm::dot(n, d.center));
            c.localPos = Vec3(0);
            c.localRot = Quat(1, 0, 0, 0);
            return true;
        }
        }
        return false;
    }

    void dropPairsOf(ColliderId id) {
        std::erase_if(touching, [&](const PairKey& k) { return k.a == id || k.b == id; });
    }

    void releaseCollider(std::uint32_t ci) {
        // Comes before the release, which raises the generation: the id built afterwards would no
        // longer match the recorded pairs. Pairs dropped this way produce no exit events.
        dropPairsOf(colliderId(ci));
        colliders.release(ci);
    }

    // --- contacts -----------------------------------------------------------------------------

    ColliderId colliderAt(const BodySlot& b, int childIndex) const {
        // A child index means something just for a compound; for a single shape the index is
        // ignored and the first collider is the answer. A body without enabled colliders yields
        // the null id.
        if (b.shapeColliders.empty())
            return {};
        std::uint32_t ci = b.shapeColliders[0];
        if (b.compound && childIndex >= 0 && std::size_t(childIndex) < b.shapeColliders.size())
            ci = b.shapeColliders[std::size_t(childIndex)];
        return colliderId(ci);
    }

    // Describes the contact from one side, so callers invoke it twice with the ids swapped. Both
    // collider slots must still be live, since body and user data are read from them.
    void pushEvent(std::vector<ContactEvent>& out, ColliderId self, ColliderId other) {
        const ColliderSlot& s = colliders.items[self.index];
        const ColliderSlot& o = colliders.items[other.index];
        ContactEvent e;
        e.collider = self;
        e.other = other;
        e.body = bodyId(s.body);
        e.otherBody = bodyId(o.body);
        e.userId = s.def.userId;
        e.otherUserId = o.def.userId;
        e.userPtr = s.def.userPtr;
        e.otherUserPtr = o.def.userPtr;
        e.isTrigger = s.def.isTrigger;
        out.push_back(e);
    }

    // Collects this step's touching trigger pairs as a sorted list without duplicates and compares
    // it with the previous list. Pairs that are new become enters and pairs that are missing
    // become exits.
    void gatherContacts() {
        scratch.clear();
        int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            // A manifold can exist while just the bounds overlap, in which case it has no contact
            // points.
            if (points == 0)
                continue;
            // Bullet's default user index is -1, so an object that did not come from createBody is
            // passed over.
            int i0 = m->getBody0()->getUserIndex(), i1 = m->getBody1()->getUserIndex();
            if (i0 < 0 || i1 < 0)
                continue;
            const BodySlot& b0 = bodies.items[std::size_t(i0)];
            const BodySlot& b1 = bodies.items[std::size_t(i1)];
            if (!b0.isTrigger && !b1.isTrigger)
                continue;
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // Bullet keeps contact points for shapes that are close but still apart; a
                // positive distance means that they do not touch yet.
                if (pt.getDistance() > 0)
                    continue;
                ColliderId c0 = colliderAt(b0, pt.m_index0), c1 = colliderAt(b1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1)
                    continue;
                scratch.push_back(c0.index < c1.index ? PairKey{c0, c1} : PairKey{c1, c0});
            }
        }
        // Several contact points of the same two colliders give the same pair. Sorting puts them
        // side by side, as std::unique needs, and also prepares the merge below.
        std::sort(scratch.begin(), scratch.end());
        scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());

        enters.clear();
        exits.clear();
        // Walks both sorted lists together. With 1-2 and 3-4 before and 1-2 and 2-5 now, 1-2 moves
        // both cursors without an event, 2-5 enters, and 3-4 exits once the new list has run out.
        std::size_t i = 0, j = 0;
        while (i < scratch.size() || j < touching.size()) {
            if (j == touching.size() || (i < scratch.size() && scratch[i] < touching[j])) {
                pushEvent(enters, scratch[i].a, scratch[i].b);
                pushEvent(enters, scratch[i].b, scratch[i].a);
                ++i;
            } else if (i == scratch.size() || touching[j] < scratch[i]) {
                pushEvent(exits, touching[j].a, touching[j].b);
                pushEvent(exits, touching[j].b, touching[j].a);
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        touching.swap(scratch);
    }

    // --- rays ---------------------------------------------------------------------------------

    struct RayCaster final : btBroadphaseRayCallback {
        const Impl& w;
        const RayQuery& q;
        glm::dvec3 o, d;
        double reach;
        // Starts at the ray's length and shrinks with each accepted hit, so later shapes are
        // tested against what is left of the ray.
        double bestT;
        std::optional<RayHit> best;

        RayCaster(const Impl& world, const RayQuery& query, glm::dvec3 origin, glm::dvec3 dir, double len)
            : w(world), q(query), o(origin), d(dir), reach(len), bestT(len) {
            // Fills in what Bullet's tree walk reads from its callback. An axis the ray does not
            // move along gets a huge inverse in place of a division by zero.
            for (int k = 0; k < 3; ++k) {
                m_rayDirectionInverse[k] = d[k] == 0.0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0 / d[k]);
                m_signs[k] = m_rayDirectionInverse[k] < 0.0 ? 1u : 0u;
            }
            // A reach of 10 becomes 10.02.
            m_lambda_max = btScalar(reach * 1.001 + 0.01); // as long as the broad-phase ray
        }

        void consider(double t, glm::dvec3 normal, const BodySlot& b, std::uint32_t ci) {
            if (t > bestT)
                return;
            bestT = t;
            const ColliderSlot& c = w.colliders.items[ci];
            RayHit h;
            h.distance = float(t);
            h.point = Vec3(o + d * t);
            h.normal = Vec3(glm::normalize(normal));
            h.collider = w.colliderId(ci);
            h.body = w.bodyId(c.body);
            h.userId = c.def.userId;
            h.userPtr = c.def.userPtr;
            (void)b;
            best = h;
        }

        // Called by the broad phase for bodies whose bounds the ray may cross, in no order by
        // distance, so the nearest hit is worked out here. Each path returns true, as turning one
        // body down says nothing about the next.
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            int bi = obj->getUserIndex();
            if (bi < 0)
                return true;
            const BodySlot& b = w.bodies.items[std::size_t(bi)];
            if (!b.inWorld || b.shapeColliders.empty())
                return true;
            if ((b.group & q.layerMask) == 0)
                return true;
            if (b.isTrigger && !q.hitTriggers)
                return true;
            // Widens the stored bounds by a millimetre on each side, so that rounding in their
            // single-precision values cannot hide a shape the ray just grazes.
            glm::dvec3 slack(1e-3);
            glm::dvec3 lo = glm::dvec3(toSf(proxy->m_aabbMin)) - slack;
            glm::dvec3 hi = glm::dvec3(toSf(proxy->m_aabbMax)) + slack;
            double t0, t1;
            if (!clipToAabb(o, d, lo, hi, bestT, t0, t1))
                return true;

            for (auto ci : b.shapeColliders) {
                const ColliderSlot& c = w.colliders.items[ci];
                Pose sp = w.shapePose(b, c);
                if (c.def.shape == ShapeType::Mesh) {
                    testMesh(b, ci, sp, t0, t1);
                    continue;
                }
                // The plane's pose was baked into the Bullet shape and its slot pose is identity.
                // The ray test works in the plane's own frame, so centre and rotation are put back
                // here.
                if (c.def.shape == ShapeType::Plane)
                    sp = compose(sp, Pose{c.def.center, c.def.rotation});
                glm::dquat r(sp.rotation);
                // The conjugate is the inverse because the rotations are unit length. Turning the
                // ray this way does not change lengths either, so a distance found in the shape's
                // frame holds in the world.
                glm::dquat ri = glm::conjugate(r);
                glm::dvec3 lo3 = ri * (o - glm::dvec3(sp.position));
                glm::dvec3 ld = ri * d;
                LocalHit hit;
                bool ok = false;
                switch (c.def.shape) {
                case ShapeType::Box:
                    ok = rayBox(lo3, ld, glm::dvec3(c.def.size) * 0.5, bestT, hit);
                    break;
                case ShapeType::Sphere:
                    ok = raySphere(lo3, ld, c.def.radius, bestT, hit);
                    break;
                case ShapeType::Capsule: {
                    // Half the length of the straight part: height 2 and radius 0.5 give 0.5.
                    double half = std::max(0.0, double(c.def.height) * 0.5 - double(c.def.radius));
                    ok = rayCapsule(lo3, ld, c.def.radius, half, c.def.axis, bestT, hit);
                    break;
                }
                case ShapeType::Plane:
                    ok = rayPlane(lo3, ld, bestT, hit);
                    break;
                case ShapeType::Mesh:
                    break;
                }
                if (ok)
                    consider(hit.t, r * hit.normal, b, ci);
            }
            return true;
        }

        void testMesh(const BodySlot& b, std::uint32_t ci, const Pose& sp, double t0, double t1) {
            // Only the part of the ray inside the body's bounds is handed over, so the hit
            // fraction's precision scales with the mesh's size, not with the ray's reach.
            double a = std::max(0.0, t0 - 0.01), e = std::min(bestT, t1 + 0.01);
            if (e <= a)
                return;
            const ColliderSlot& c = w.colliders.items[ci];
            btTransform from(btQuaternion::getIdentity(), toBt(Vec3(o + d * a)));
            btTransform to(btQuaternion::getIdentity(), toBt(Vec3(o + d * e)));
            MeshRayResult res;
            res.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btCollisionWorld::rayTestSingle(from, to, b.rb.get(), c.shape.get(), toBt(sp), res);
            if (!res.hasHit())
                return;
            // Turns the fraction of the shortened ray back into a distance from the origin:
            // between 10 and 14, a fraction of 0.25 gives 11.
            double t = a + double(res.m_closestHitFraction) * (e - a);
            consider(t, glm::dvec3(toSf(res.normal)), b, ci);
        }
    };
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) {
    // Bad settings are repaired and not reported, as a constructor has no status to return. A
    // fixedStep out of range or NaN becomes 0.02, iterations are clamped, and a non-finite gravity
    // becomes the usual 9.81 downwards.
    PhysicsWorldDef d = def;
    if (!within(d.fixedStep, 1e-4f, 1.0f))
        d.fixedStep = 0.02f;
    d.solverIterations = std::clamp(d.solverIterations, 1, 100);
    if (!finite(d.gravity))
        d.gravity = Vec3(0, -9.81f, 0);
    m_ = std::make_unique<Impl>(d);
}

// Defined here because deleting the Impl needs its complete type.
PhysicsWorld::~PhysicsWorld() = default;

// --- bodies ----------------------------------------------------------------------------------

Result<BodyId> PhysicsWorld::createBody(const BodyDef& def) {
    if (Status s = validate(def); s != Status::Ok)
        return {s, {}};
    std::uint32_t i = m_->bodies.acquire();
    BodySlot& b = m_->bodies.items[i];
    b.type = def.type;
    b.mass = def.mass;
    b.useGravity = def.useGravity;
    b.linearDamping = def.linearDamping;
    b.angularDamping = def.angularDamping;
    b.canSleep = def.canSleep;
    b.sleepLinear = def.sleepLinearSpeed;
    b.sleepAngular = def.sleepAngularSpeed * kDegToRad;
    b.userId = def.userId;
    b.userPtr = def.userPtr;
    // A placeholder with zero mass and the shared empty shape; refreshBody sets the real mass,
    // flags and state a few lines down.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &m_->emptyShape, btVector3(0, 0, 0));
    b.rb = std::make_unique<btRigidBody>(info);
    // Lets contacts and rays find the slot from the Bullet object.
    b.rb->setUserIndex(int(i));
    btTransform t = toBt(Pose{def.position, glm::normalize(def.rotation)});
    // Must be in place before refreshBody, which reads the pose back from the Bullet body.
    b.rb->setWorldTransform(t);
    m_->refreshBody(b);
    if (b.type == BodyType::Dynamic) {
        b.rb->setLinearVelocity(toBt(def.linearVelocity));
        b.rb->setAngularVelocity(toBt(def.angularVelocity * kDegToRad));
    }
    return {Status::Ok, m_->bodyId(i)};
}

Status PhysicsWorld::destroyBody(BodyId id) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    // destroyJoint removes the joint from this list, so the loop comes to an end. Joints go first
    // because their constraints refer to the Bullet body deleted below.
    while (!b->joints.empty()) {
        std::uint32_t ji = b->joints.back();
        destroyJoint(JointId{ji, m_->joints.items[ji].generation});
        b = m_->bodies.get(id);
    }
    m_->removeFromWorld(*b);
    // The list is moved out and the Bullet body deleted before the colliders are released, as the
    // body and its compound point to their shapes.
    std::vector<std::uint32_t> owned = std::move(b->colliders);
    b->rb.reset();
    b->compound.reset();
    for (auto ci : owned)
        m_->releaseCollider(ci);
    m_->bodies.release(id.index);
    return Status::Ok;
}

bool PhysicsWorld::isValid(BodyId id) const {
    return m_->bodies.get(id) != nullptr;
}

Result<StaticCollider> PhysicsWorld::createStaticCollider(const ColliderDef& def, Vec3 position,
                                                          Quat rotation) {
    // Checked before the body exists, so a bad definition leaves nothing to undo. If attaching the
    // collider fails later, the new body is destroyed again.
    if (Status s = validate(def); s != Status::Ok)
        return {s, {}};
    BodyDef bd;
    bd.type = BodyType::Static;
    bd.position = position;
    bd.rotation = rotation;
    bd.userId = def.userId;
    bd.userPtr = def.userPtr;
    Result<BodyId> body = createBody(bd);
    if (!body)
        return {body.status, {}};
    Result<ColliderId> col = createCollider(body.value, def);
    if (!col) {
        destroyBody(body.value);
        return {col.status, {}};
    }
    return {Status::Ok, StaticCollider{body.value, col.value}};
}

Result<Pose> PhysicsWorld::pose(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    return {Status::Ok, m_->bodyPose(*b)};
}

Status PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation, bool teleport) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (!finite(position) || !finiteRotation(rotation))
        return Status::InvalidArgument;
    rotation = glm::normalize(rotation);
    // The caller places the origin, while Bullet is given the centre of mass.
    btTransform t = toBt(Pose{position + rotation * b->com, rotation});
    btRigidBody& rb = *b->rb;
    switch (b->type) {
    case BodyType::Static:
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
        break;
    case BodyType::Kinematic:
        // The next step derives the body's speed from the move (interpolation pose -> pose).
        rb.setWorldTransform(t);
        // With both transforms equal the step sees no move, so a teleported body gets no speed and
        // does not fling what it touches.
        if (teleport)
            rb.setInterpolationWorldTransform(t);
        break;
    case BodyType::Dynamic:
        rb.setCenterOfMassTransform(t);
        rb.setInterpolationWorldTransform(t);
        rb.activate(true);
        break;
    }
    // Two records for two readers: the mark on the Bullet object tells the step's passes to visit
    // the body, and the queue lets the next ray cast refresh its bounds before any step runs.
    KinematicWorld::markPlaced(rb);
    m_->markAabbDirty(id.index);
    return Status::Ok;
}

Result<BodyType> PhysicsWorld::bodyType(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    return {Status::Ok, b->type};
}

Status PhysicsWorld::setBodyType(BodyId id, BodyType type) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (type != BodyType::Static && type != BodyType::Kinematic && type != BodyType::Dynamic)
        return Status::InvalidArgument;
    // A mesh or plane has no volume to derive inertia from, so a body carrying one cannot be made
    // dynamic.
    if (type == BodyType::Dynamic && b->concave)
        return Status::WrongBodyType;
    if (b->type == type)
        return Status::Ok;
    b->type = type;
    m_->refreshBody(*b);
    return Status::Ok;
}

// Passing false makes the body dynamic, even if it was static before.
Status PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    return setBodyType(id, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
}

Status PhysicsWorld::setBodyEnabled(BodyId id, bool enabled) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (b->enabled == enabled)
        return Status::Ok;
    b->enabled = enabled;
    if (enabled) {
        m_->addToWorld(*b);
        // Restarts a returning body awake with a fresh sleep timer. A dynamic body keeps the
        // velocity it had, while a kinematic one starts from zero.
        if (b->type != BodyType::Static)
            m_->applyMotion(*b);
    } else {
        // Constraints come out before the body they act on.
        for (auto ji : b->joints) {
            JointSlot& j = m_->joints.items[ji];
            if (j.inWorld) {
                m_->world->removeConstraint(j.constraint.get());
                j.inWorld = false;
            }
        }
        m_->removeFromWorld(*b);
    }
    // A joint returns just when its other body is in the world too, so enabling one of two
    // disabled bodies leaves it out.
    for (auto ji : b->joints)
        m_->syncJoint(m_->joints.items[ji]);
    return Status::Ok;
}

Result<bool> PhysicsWorld::bodyEnabled(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    return {Status::Ok, b->enabled};
}

Result<Vec3> PhysicsWorld::linearVelocity(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    if (b->type == BodyType::Static)
        return {Status::Ok, Vec3(0)};
    return {Status::Ok, toSf(b->rb->getLinearVelocity())};
}

Status PhysicsWorld::setLinearVelocity(BodyId id, Vec3 v) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (!finite(v))
        return Status::InvalidArgument;
    if (b->type != BodyType::Dynamic)
        return Status::WrongBodyType;
    b->rb->setLinearVelocity(toBt(v));
    // A sleeping body is not moved by the step, so the new velocity would show no effect without
    // waking it.
    b->rb->activate(true);
    return Status::Ok;
}

Result<Vec3> PhysicsWorld::angularVelocity(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    if (b->type == BodyType::Static)
        return {Status::Ok, Vec3(0)};
    return {Status::Ok, toSf(b->rb->getAngularVelocity()) * kRadToDeg};
}

Status PhysicsWorld::setAngularVelocity(BodyId id, Vec3 v) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (!finite(v))
        return Status::InvalidArgument;
    if (b->type != BodyType::Dynamic)
        return Status::WrongBodyType;
    b->rb->setAngularVelocity(toBt(v * kDegToRad));
    b->rb->activate(true);
    return Status::Ok;
}

Status PhysicsWorld::addForce(BodyId id, Vec3 f, ForceMode mode) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (!finite(f))
        return Status::InvalidArgument;
    if (b->type != BodyType::Dynamic)
        return Status::WrongBodyType;
    btRigidBody& rb = *b->rb;
    // Bullet divides forces and impulses by the mass. Multiplying an acceleration by it first
    // cancels that: 3 on a body of mass 4 is applied as 12 and still speeds it up by 3. A velocity
    // change skips the division and is added directly.
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(toBt(f));
        break;
    case ForceMode::Acceleration:
        rb.applyCentralForce(toBt(f * b->mass));
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(toBt(f));
        break;
    case ForceMode::VelocityChange:
        rb.setLinearVelocity(rb.getLinearVelocity() + toBt(f));
        break;
    }
    rb.activate(true);
    return Status::Ok;
}

Status PhysicsWorld::addForceAtPosition(BodyId id, Vec3 f, Vec3 point, ForceMode mode) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (!finite(f) || !finite(point))
        return Status::InvalidArgument;
    if (b->type != BodyType::Dynamic)
        return Status::WrongBodyType;
    btRigidBody& rb = *b->rb;
    // Bullet expects the offset from the centre of mass in world axes, not a world point.
    btVector3 rel = toBt(point) - rb.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        rb.applyForce(toBt(f), rel);
        break;
    case ForceMode::Acceleration:
        rb.applyForce(toBt(f * b->mass), rel);
        break;
    case ForceMode::Impulse:
        rb.applyImpulse(toBt(f), rel);
        break;
    case ForceMode::VelocityChange:
        rb.applyImpulse(toBt(f * b->mass), rel);
        break;
    }
    rb.activate(true);
    return Status::Ok;
}

Status PhysicsWorld::addTorque(BodyId id, Vec3 t, ForceMode mode) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (!finite(t))
        return Status::InvalidArgument;
    if (b->type != BodyType::Dynamic)
        return Status::WrongBodyType;
    btRigidBody& rb = *b->rb;
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(toBt(t));
        break;
    case ForceMode::Acceleration: {
        // Torque is inertia times angular acceleration, but Bullet stores the inverse of the world
        // inertia, so it is inverted back. Accelerations and velocity changes are given in
        // degrees, torques are passed on unchanged.
        btMatrix3x3 inertiaWorld = rb.getInvInertiaTensorWorld().inverse();
        rb.applyTorque(inertiaWorld * toBt(t * kDegToRad));
        break;
    }
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(toBt(t));
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + toBt(t * kDegToRad));
        break;
    }
    rb.activate(true);
    return Status::Ok;
}

Status PhysicsWorld::setUseGravity(BodyId id, bool on) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    b->useGravity = on;
    m_->applyGravity(*b);
    // A body asleep in mid-air would otherwise keep hanging there after gravity is switched on.
    if (b->type == BodyType::Dynamic)
        b->rb->activate(true);
    return Status::Ok;
}

Result<bool> PhysicsWorld::useGravity(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    return {Status::Ok, b->useGravity};
}

Status PhysicsWorld::setMass(BodyId id, float mass) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (!(mass > 0 && mass <= 1e6f))
        return Status::InvalidArgument;
    // Stored before inertia is called, which reads it from the slot. Static and kinematic bodies
    // just remember the value until they become dynamic.
    b->mass = mass;
    if (b->type == BodyType::Dynamic) {
        b->rb->setMassProps(mass, m_->inertia(*b));
        b->rb->updateInertiaTensor();
    }
    return Status::Ok;
}

Result<float> PhysicsWorld::mass(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    return {Status::Ok, b->mass};
}

Status PhysicsWorld::setDamping(BodyId id, float linear, float angular) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    if (!within(linear, 0, 1) || !within(angular, 0, 1))
        return Status::InvalidArgument;
    b->linearDamping = linear;
    b->angularDamping = angular;
    b->rb->setDamping(linear, angular);
    return Status::Ok;
}

Result<bool> PhysicsWorld::isSleeping(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    if (b->type == BodyType::Static)
        return {Status::Ok, true};
    return {Status::Ok, b->rb->getActivationState() == ISLAND_SLEEPING};
}

Status PhysicsWorld::wakeUp(BodyId id) {
    BodySlot* b = m_->bodies.get(id);
    if (!b)
        return Status::InvalidId;
    // Static bodies are held asleep on purpose, so for them the call succeeds without doing
    // anything.
    if (b->type != BodyType::Static)
        b->rb->activate(true);
    return Status::Ok;
}

Result<Vec3> PhysicsWorld::centerOfMass(BodyId id) const {
    const BodySlot* b = m_->bodies.get(id);
    if (!b)
        return {Status::InvalidId, {}};
    return {Status::Ok, toSf(b->rb->getWorldTransform().getOrigin())};
}

// --- colliders -------------------------------------------------------------------------------

Result<ColliderId> PhysicsWorld::createCollider(BodyId bodyId, const ColliderDef& def) {
    BodySlot* b = m_->bodies.get(bodyId);
    if (!b)
        return {Status::InvalidId, {}};
    if (Status s = validate(def); s != Status::Ok)
        return {s, {}};
    // Bullet's meshes and planes have no usable inertia, so they are refused on dynamic bodies.
    // Planes, being endless, go on static bodies.
    bool concave = def.shape == ShapeType::Mesh || def.shape == ShapeType::Plane;
    if (concave && b->type == BodyType::Dynamic)
        return {Status::WrongBodyType, {}};
    if (def.shape == ShapeType::Plane && b->type != BodyType::Static)
        return {Status::WrongBodyType, {}};
    // A mesh or plane is the only collider of its body.
    if ((concave && !b->colliders.empty()) || b->concave)
        return {Status::InvalidArgument, {}};
    // Trigger flag, group and mask belong to the whole Bullet body, so colliders sharing a body
    // must agree on them. Disabled colliders count here as well.
    if (!b->colliders.empty() &&
        (def.isTrigger != b->isTrigger || def.group != b->group || def.mask != b->mask))
        return {Status::Mismatch, {}};

    std::uint32_t ci = m_->colliders.acquire();
    b = m_->bodies.get(bodyId); // slot tables never move bodies, but stay safe
    ColliderSlot& c = m_->colliders.items[ci];
    c.def = def;
    // buildShape, isIdentity and the ray tests rely on a unit quaternion.
    c.def.rotation = glm::normalize(def.rotation);
    c.body = bodyId.index;
    m_->buildShape(c);
    if (b->colliders.empty()) {
        b->isTrigger = def.isTrigger;
        b->group = def.group;
        b->mask = def.mask;
    }
    b->concave = b->concave || concave;
    b->colliders.push_back(ci);
    m_->refreshBody(*b);
    return {Status::Ok, m_->colliderId(ci)};
}

Status PhysicsWorld::destroyCollider(ColliderId id) {
    ColliderSlot* c = m_->colliders.get(id);
    if (!c)
        return Status::InvalidId;
    BodySlot& b = m_->bodies.items[c->body];
    std::erase(b.colliders, id.index);
    // With its last collider gone the body forgets the shared settings, so the next collider may
    // choose any of them.
    if (b.colliders.empty()) {
        b.concave = false;
        b.isTrigger = false;
        b.group = kDefaultLayer;
        b.mask = kAllLayers;
    }
    // The body must let go of the shape before releaseCollider deletes it.
    m_->refreshBody(b);
    m_->releaseCollider(id.index);
    return Status::Ok;
}

bool PhysicsWorld::isValid(ColliderId id) const {
    return m_->colliders.get(id) != nullptr;
}

Status PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderSlot* c = m_->colliders.get(id);
    if (!c)
        return Status::InvalidId;
    if (c->def.enabled == enabled)
        return Status::Ok;
    // Enabled colliders alone count for shape, centre of mass and inertia, so the body has to be
    // rebuilt. Its origin stays where it is.
    c->def.enabled = enabled;
    m_->refreshBody(m_->bodies.items[c->body]);
    return Status::Ok;
}

Result<bool> PhysicsWorld::colliderEnabled(ColliderId id) const {
    const ColliderSlot* c = m_->colliders.get(id);
    if (!c)
        return {Status::InvalidId, {}};
    return {Status::Ok, c->def.enabled};
}

Result<BodyId> PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderSlot* c = m_->colliders.get(id);
    if (!c)
        return {Status::InvalidId, {}};
    return {Status::Ok, m_->bodyId(c->body)};
}

Result<Pose> PhysicsWorld::colliderPose(ColliderId id) const {
    const ColliderSlot* c = m_->colliders.get(id);
    if (!c)
        return {Status::InvalidId, {}};
    // Built from the definition and the body's origin, so meshes and planes report the pose they
    // were given and not the identity of their baked shape.
    return {Status::Ok,
            compose(m_->bodyPose(m_->bodies.items[c->body]), Pose{c->def.center, c->def.rotation})};
}

Status PhysicsWorld::setColliderUser(ColliderId id, std::uint64_t userId, void* userPtr) {
    ColliderSlot* c = m_->colliders.get(id);
    if (!c)
        return Status::InvalidId;
    c->def.userId = userId;
    c->def.userPtr = userPtr;
    return Status::Ok;
}

// --- joints ----------------------------------------------------------------------------------

Result<JointId> PhysicsWorld::createJoint(const JointDef& def) {
    BodySlot* a = m_->bodies.get(def.bodyA);
    if (!a)
        return {Status::InvalidId, {}};
    BodySlot* b = nullptr;
    if (!def.bodyB.isNull()) {
        b = m_->bodies.get(def.bodyB);
        if (!b)
            return {Status::InvalidId, {}};
        if (b == a)
            return {Status::InvalidArgument, {}};
    }
    // The axis is normalised later and so needs some length. The normal may be zero or parallel to
    // the axis, as frameRotation then picks a substitute.
    if (!finite(def.anchor) || !finite(def.axis) || glm::length(def.axis) < 1e-6f || !finite(def.normal))
        return {Status::InvalidArgument, {}};
    if (def.type == JointType::Hinge) {
        if (!within(def.lowerLimit, -180, 180) || !within(def.upperLimit, -180, 180))
            return {Status::InvalidArgument, {}};
    } else if (def.type == JointType::ConeTwist) {
        if (!within(def.swingLimit1, 0, 180) || !within(def.swingLimit2, 0, 180) ||
            !within(def.twistLimit, 0, 180))
            return {Status::InvalidArgument, {}};
    } else {
        return {Status::InvalidArgument, {}};
    }

    // Bullet turns a hinge about the frame's z and twists a cone-twist joint about its x, so the
    // axis goes into column 2 or 0.
    Pose world{def.anchor, frameRotation(def.axis, def.normal, def.type == JointType::Hinge ? 2 : 0)};
    std::uint32_t ji = m_->joints.acquire();
    JointSlot& j = m_->joints.items[ji];
    j.a = def.bodyA.index;
    j.b = b ? def.bodyB.index : kNone;
    // Expresses the same world frame in each body's own frame, so the pose at creation is the one
    // in which the joint is at rest.
    j.frameA = compose(inverse(m_->bodyPose(*a)), world);
    j.frameB = b ? compose(inverse(m_->bodyPose(*b)), world) : world;
    j.collideConnected = def.collideConnected;

    btRigidBody& ra = *a->rb;
    // Without a second body, Bullet's fixed body stands in for the world.
    btRigidBody& rbB = b ? *b->rb : btTypedConstraint::getFixedBody();
    btTransform fa = toBt(compose(Pose{-a->com, Quat(1, 0, 0, 0)}, j.frameA));
    btTransform fb = b ? toBt(compose(Pose{-b->com, Quat(1, 0, 0, 0)}, j.frameB)) : toBt(j.frameB);
    if (def.type == JointType::Hinge) {
        // A lower limit above the upper one means no limit. Otherwise the ends change sign and
        // swap places: -30 to 90 becomes -90 to 30.
        auto h = std::make_unique<btHingeConstraint>(ra, rbB, fa, fb, false);
        // Bullet measures the hinge angle as A's turn relative to B; ours is B's turn relative to A.
        if (def.lowerLimit <= def.upperLimit)
            h->setLimit(-def.upperLimit * kDegToRad, -def.lowerLimit * kDegToRad);
        j.constraint = std::move(h);
    } else {
        auto c = std::make_unique<btConeTwistConstraint>(ra, rbB, fa, fb);
        // Bullet's first swing span turns about the frame's z (axis × normal), the second about y (normal).
        c->setLimit(def.swingLimit2 * kDegToRad, def.swingLimit1 * kDegToRad, def.twistLimit * kDegToRad);
        j.constraint = std::move(c);
    }
    // Both bodies list the joint, so destroying, rebuilding or disabling either one reaches it.
    a->joints.push_back(ji);
    if (b)
        b->joints.push_back(ji);
    m_->syncJoint(j);
    return {Status::Ok, JointId{ji, j.generation}};
}

Status PhysicsWorld::destroyJoint(JointId id) {
    JointSlot* j = m_->joints.get(id);
    if (!j)
        return Status::InvalidId;
    if (j->inWorld)
        m_->world->removeConstraint(j->constraint.get());
    // The lists are cleaned up before the slot is released, as a reused index would otherwise link
    // these bodies to some other joint.
    std::erase(m_->bodies.items[j->a].joints, id.index);
    if (j->b != kNone)
        std::erase(m_->bodies.items[j->b].joints, id.index);
    m_->joints.release(id.index);
    return Status::Ok;
}

bool PhysicsWorld::isValid(JointId id) const {
    return m_->joints.get(id) != nullptr;
}

// Creates the bones first and then the joints between them. If any part fails, everything made so
// far is destroyed and the failing status returned, so a caller gets a whole ragdoll or nothing.
Result<RagdollInstance> PhysicsWorld::instantiateRagdoll(const RagdollDef& def, Vec3 position, Quat rotation,
                                                         Vec3 velocity) {
    if (def.bones.empty() || !finite(position) || !finiteRotation(rotation) || !finite(velocity))
        return {Status::InvalidArgument, {}};
    int n = int(def.bones.size());
    // Checked before anything is created, since the values index out.bodies further down.
    for (const RagdollJointDef& j : def.joints)
        if (j.parent < 0 || j.parent >= n || j.child < 0 || j.child >= n || j.parent == j.child)
            return {Status::InvalidArgument, {}};
    Pose root{position, glm::normalize(rotation)};
    RagdollInstance out;
    auto fail = [&](Status s) -> Result<RagdollInstance> {
        destroyRagdoll(out);
        return {s, {}};
    };
    for (const RagdollBoneDef& bone : def.bones) {
        Pose p = compose(root, Pose{bone.position, bone.rotation});
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.position = p.position;
        bd.rotation = p.rotation;
        bd.mass = bone.mass;
        bd.linearDamping = def.linearDamping;
        bd.angularDamping = def.angularDamping;
        bd.sleepLinearSpeed = def.sleepLinearSpeed;
        bd.sleepAngularSpeed = def.sleepAngularSpeed;
        bd.linearVelocity = velocity;
        bd.userId = def.userId;
        bd.userPtr = def.userPtr;
        Result<BodyId> body = createBody(bd);
        if (!body)
            return fail(body.status);
        out.bodies.push_back(body.value);
        ColliderDef cd = bone.collider;
        cd.userId = def.userId;
        cd.userPtr = def.userPtr;
        Result<ColliderId> col = createCollider(body.value, cd);
        if (!col)
            return fail(col.status);
        out.colliders.push_back(col.value);
    }
    for (const RagdollJointDef& rj : def.joints) {
        JointDef jd;
        jd.type = rj.type;
        // out.bodies has the order of def.bones, because a bone that fails ends the function.
        jd.bodyA = out.bodies[std::size_t(rj.parent)];
        jd.bodyB = out.bodies[std::size_t(rj.child)];
        // The anchor is a point and is turned and shifted; axis and normal are directions and are
        // just turned.
        jd.anchor = root.position + root.rotation * rj.anchor;
        jd.axis = root.rotation * rj.axis;
        jd.normal = root.rotation * rj.normal;
        jd.lowerLimit = rj.lowerLimit;
        jd.upperLimit = rj.upperLimit;
        jd.swingLimit1 = rj.swingLimit1;
        jd.swingLimit2 = rj.swingLimit2;
        jd.twistLimit = rj.twistLimit;
        Result<JointId> joint = createJoint(jd);
        if (!joint)
            return fail(joint.status);
        out.joints.push_back(joint.value);
    }
    return {Status::Ok, std::move(out)};
}

// Handles that are no longer valid are skipped, so a half-built ragdoll or one with parts already
// destroyed can be passed. Colliders go with their bodies.
Status PhysicsWorld::destroyRagdoll(const RagdollInstance& r) {
    for (JointId j : r.joints)
        if (isValid(j))
            destroyJoint(j);
    for (BodyId b : r.bodies)
        if (isValid(b))
            destroyBody(b);
    return Status::Ok;
}

// --- queries ---------------------------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::raycast(const RayQuery& q) const {
    // The negated comparison also refuses a NaN distance. An infinite one passes and is cut to
    // kRayReach below.
    if (!finite(q.origin) || !finite(q.direction) || !(q.maxDistance >= 0))
        return std::nullopt;
    glm::dvec3 d(q.direction);
    double len = glm::length(d);
    if (!(len > 1e-20))
        return std::nullopt;
    // With a unit direction, distances along the ray are world distances whatever length the
    // caller's vector had.
    d /= len;
    glm::dvec3 o(q.origin);
    double reach = std::min(double(q.maxDistance), double(kRayReach));
    // Bounds first, then the trees built from them. Both change shared state although the method
    // is const.
    m_->flushAabbs(false);
    m_->optimizeIfLopsided();
    Impl::RayCaster cb(*m_, q, o, d, reach);
    // The broad phase gets a slightly longer ray: a shape whose bounds end exactly at maxDistance
    // must still reach the exact test, which applies the real limit.
    btVector3 from = toBt(q.origin);
    btVector3 to = toBt(Vec3(o + d * (reach * 1.001 + 0.01)));
    m_->broadphase->rayTest(from, to, cb);
    return cb.best;
}

// --- stepping --------------------------------------------------------------------------------

void PhysicsWorld::step() {
    // Static bodies are left out by the world's bounds pass, so theirs must be current before it
    // looks for pairs.
    m_->flushAabbs(true);
    // maxSubSteps 0: exactly one internal step of fixedStep seconds, no interpolation.
    m_->world->stepSimulation(m_->def.fixedStep, 0, m_->def.fixedStep);
    // After the step: its pair search moves long-resting bodies between the broad phase's
    // trees one by one, which is what leaves them lopsided.
    ++m_->steps;
    m_->optimizeIfLopsided();
    // Reads the manifolds the step has just produced, so the enter and exit events belong to that
    // step.
    m_->gatherContacts();
}

float PhysicsWorld::fixedStep() const {
    return m_->def.fixedStep;
}
std::uint64_t PhysicsWorld::stepCount() const {
    return m_->steps;
}
Vec3 PhysicsWorld::gravity() const {
    return m_->def.gravity;
}

void PhysicsWorld::setGravity(Vec3 g) {
    if (!finite(g))
        return;
    // Stored first, as applyGravity below reads it. Bodies outside the world are updated too, and
    // sleeping ones are not woken.
    m_->def.gravity = g;
    m_->world->setGravity(toBt(g));
    // Bullet only updates awake bodies; sleeping ones must not keep the old pull.
    for (auto& b : m_->bodies.items)
        if (b.live)
            m_->applyGravity(b);
}

// The list is refilled by the next step, so callers who need the events for longer have to copy
// them.
const std::vector<ContactEvent>& PhysicsWorld::triggerEnters() const {
    return m_->enters;
}
const std::vector<ContactEvent>& PhysicsWorld::triggerExits() const {
    return m_->exits;
}
std::size_t PhysicsWorld::bodyCount() const {
    return m_->bodies.live;
}
std::size_t PhysicsWorld::colliderCount() const {
    return m_->colliders.live;
}
std::size_t PhysicsWorld::jointCount() const {
    return m_->joints.live;
}

} // namespace sf::physics
