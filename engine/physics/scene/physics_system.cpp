/*
 * Keeps a physics world in step with a world of objects. An object with colliders or a RigidBody
 * has one record holding its body and the values last exchanged; changes mark it dirty, and
 * flushDirty rebuilds it, then builds ragdolls and joints. A fixed step flushes, pushes moved
 * transforms into the physics world, steps it and writes dynamic poses back; trigger contacts are
 * sent out afterwards. A rebuild replaces the body, so joints are resolved again after it. The
 * owner table leads from a collider id back to its object.
 */
#include <sf/physics/scene/physics_system.hpp>

#include <sf/physics/scene/collider.hpp>
#include <sf/physics/scene/joint.hpp>
#include <sf/physics/scene/ragdoll.hpp>
#include <sf/physics/scene/rigid_body.hpp>

#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <algorithm>

namespace sf::physics {

using physics::BodyType;

namespace {

// Generation in the high half, slot in the low: generation 2 in slot 5 gives 0x200000005. Objects
// that used the same slot at different generations get different keys.
std::uint64_t keyOf(const Object& o) {
    return (std::uint64_t(o.slotGeneration()) << 32) | o.slotIndex();
}

// Infinity is clamped like a large number, but NaN needs its own test, since std::clamp would hand
// it straight back.
float clampOr(float v, float lo, float hi, float fallback) {
    if (!(v == v))
        return fallback; // NaN
    return std::clamp(v, lo, hi);
}

// First object named `name` below `root`, depth-first in child order.
Object* findBelow(Object& root, const std::string& name) {
    for (Object* ch : root.children()) {
        if (ch->destroyed())
            continue;
        if (ch->name() == name)
            return ch;
        if (Object* deeper = findBelow(*ch, name))
            return deeper;
    }
    return nullptr;
}

} // namespace

PhysicsSystem::PhysicsSystem(const physics::PhysicsWorldDef& def) : physics_(def) {
    // Each layer touches all layers until setLayersCollide says otherwise.
    layerMasks_.fill(physics::kAllLayers);
}

PhysicsSystem::~PhysicsSystem() = default;

// --- layers ------------------------------------------------------------------------------------

void PhysicsSystem::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return;
    // Writes one direction of the pair; it is called both ways so that the table stays symmetric,
    // which layersCollide relies on when it reads a single entry.
    auto set = [&](int x, int y) {
        if (collide)
            layerMasks_[std::size_t(x)] |= physics::layerBit(y);
        else
            layerMasks_[std::size_t(x)] &= ~physics::layerBit(y);
    };
    set(a, b);
    set(b, a);
    // Masks are baked into the bodies: rebuild them all.
    for (std::uint32_t i = 0; i < records_.size(); ++i)
        if (records_[i].live && records_[i].object)
            markDirty(*records_[i].object);
}

bool PhysicsSystem::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return false;
    return (layerMasks_[std::size_t(a)] & physics::layerBit(b)) != 0;
}

physics::LayerMask PhysicsSystem::layerMask(int layer) const {
    return layer < 0 || layer > 31 ? physics::kAllLayers : layerMasks_[std::size_t(layer)];
}

// --- records -----------------------------------------------------------------------------------

std::uint32_t* PhysicsSystem::findRecord(const Object& o) {
    auto it = recordOf_.find(keyOf(o));
    return it == recordOf_.end() ? nullptr : &it->second;
}

const std::uint32_t* PhysicsSystem::findRecord(const Object& o) const {
    auto it = recordOf_.find(keyOf(o));
    return it == recordOf_.end() ? nullptr : &it->second;
}

// Finds or makes the object's record, taking a freed slot first. The vector may grow here, so a
// Record reference held across this call can dangle; keep the index instead.
std::uint32_t PhysicsSystem::recordFor(const Object& o) {
    if (std::uint32_t* r = findRecord(o))
        return *r;
    std::uint32_t i;
    if (!freeRecords_.empty()) {
        i = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        i = std::uint32_t(records_.size());
        records_.emplace_back();
    }
    records_[i] = Record{};
    records_[i].object = ObjectRef(o);
    records_[i].key = keyOf(o);
    records_[i].live = true;
    recordOf_[records_[i].key] = i;
    return i;
}

void PhysicsSystem::freeRecord(std::uint32_t i) {
    Record& r = records_[i];
    // Without this a second call would put the index on the free list twice, and two objects could
    // share a record.
    if (!r.live)
        return;
    if (r.body) {
        physics_.destroyBody(r.body);
        jointsDirty_ = true;
    }
    // The key is needed here, so the reset comes after. That reset also clears the dirty flag, so
    // an index still waiting in dirty_ is passed over by flushDirty.
    recordOf_.erase(r.key);
    r = Record{};
    freeRecords_.push_back(i);
}

namespace {

/// A collider of a batch that is entering the world: it will be live as soon as its own
/// lifecycle hooks run (enabled, on an object active in the hierarchy), but they have not yet.
bool awaitingLife(const Collider& c) {
    return !c.live() && !c.destroyed() && c.enabled() && !c.object().destroyed() &&
           c.object().activeInHierarchy();
}

} // namespace

// Marks objects whose colliders are about to go live, so that a flush before their hooks run
// already builds them. One such collider is enough, because a rebuild takes in all of the object's
// colliders.
void PhysicsSystem::onObjectsEntering(const std::vector<Object*>& objects) {
    for (Object* o : objects) {
        if (!o || o->destroyed() || !o->activeInHierarchy())
            continue;
        for (Collider* c : o->getComponents<Collider>()) {
            if (awaitingLife(*c)) {
                markDirty(*o);
                break;
            }
        }
    }
}

// Settles colliders that were switched on ahead of their hooks. One still waiting stays on and
// listed; one that went live stays on and leaves the list; one whose object was switched off in
// the meantime is neither, so it is disabled and leaves the list.
void PhysicsSystem::settleEarlyColliders() {
    std::erase_if(early_, [this](const Ref<Collider>& ref) {
        Collider* c = ref.get();
        if (!c)
            return true;
        const bool pending = awaitingLife(*c);
        if (c->id_ && physics_.isValid(c->id_))
            (void)physics_.setColliderEnabled(c->id_, c->live() || pending);
        return !pending;
    });
}

// Queues the object for a rebuild, making a record if it has none. The flag keeps repeated marks
// from queueing the same record again.
void PhysicsSystem::markDirty(const Object& o) {
    if (o.destroyed())
        return;
    std::uint32_t i = recordFor(o);
    Record& r = records_[i];
    if (!r.dirty) {
        r.dirty = true;
        dirty_.push_back(i);
    }
}

// Rebuilds ahead of the flush. The index stays in dirty_, but its flag is now clear, so flushDirty
// skips it.
void PhysicsSystem::ensureBuilt(const Object& o) {
    if (std::uint32_t* r = findRecord(o))
        if (records_[*r].dirty)
            rebuild(*r);
}

// Empty both for an object without a record and for one whose body is still to be built;
// resolveJoints treats the two alike.
physics::BodyId PhysicsSystem::bodyOf(const Object& o) const {
    const std::uint32_t* r = findRecord(o);
    return r ? records_[*r].body : physics::BodyId{};
}

std::size_t PhysicsSystem::bodyObjectCount() const {
    return recordOf_.size();
}

void PhysicsSystem::setOwner(physics::ColliderId id, const Object* object, const Collider* collider) {
    if (owners_.size() <= id.index)
        owners_.resize(std::size_t(id.index) + 1);
    // The full id is kept, not just the index, so that objectOf can tell a collider from a later
    // one in the same slot.
    owners_[id.index] = Owner{id, ObjectRef(object), Ref<Collider>(collider)};
}

Object* PhysicsSystem::objectOf(physics::ColliderId id) const {
    if (id.index >= owners_.size() || owners_[id.index].id != id || !physics_.isValid(id))
        return nullptr;
    return owners_[id.index].object.get();
}

// Builds (or rebuilds) the body of one object from its current components.
void PhysicsSystem::rebuild(std::uint32_t i) {
    Record& r = records_[i];
    r.dirty = false;
    Object* o = r.object.get();
    Vec3 keepVelocity(0), keepSpin(0);
    bool keep = false;
    if (r.body) {
        // Speeds have to be read before the body is destroyed; they are given back below if the
        // new body is dynamic as well.
        if (r.dynamic) {
            keepVelocity = physics_.linearVelocity(r.body).value;
            keepSpin = physics_.angularVelocity(r.body).value;
            keep = true;
        }
        physics_.destroyBody(r.body);
        // Cleared so that freeRecord, on the early exits below, does not destroy the body a second
        // time.
        r.body = {};
    }
    jointsDirty_ = true;
    if (!o || o->destroyed()) {
        freeRecord(i);
        return;
    }
    RigidBody* rb = o->getComponent<RigidBody>();
    std::vector<Collider*> colliders = o->getComponents<Collider>();
    // Any old ids belonged to the destroyed body; a collider left out below must not keep one.
    for (Collider* c : colliders)
        c->id_ = {};
    if (!rb && colliders.empty()) {
        freeRecord(i);
        return;
    }

    const Transform& t = o->transform();
    physics::BodyDef bd;
    bd.position = t.position();
    bd.rotation = t.rotation();
    r.rigidBody = rb;
    if (rb) {
        // The fields are stored as written, before clamping, because applyFields compares them
        // with the component's raw values.
        r.kinematic = rb->isKinematic;
        r.useGravity = rb->useGravity;
        r.mass = rb->mass;
        r.drag = rb->drag;
        r.angularDrag = rb->angularDrag;
        bd.type = rb->isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
        // A mass of -5 becomes 0.001, 2e6 becomes 1e6 and NaN becomes 1.
        bd.mass = clampOr(rb->mass, 1e-3f, 1e6f, 1.0f);
        bd.useGravity = rb->useGravity;
        bd.linearDamping = clampOr(rb->drag, 0, 1, 0);
        bd.angularDamping = clampOr(rb->angularDrag, 0, 1, 0.05f);
        // Written as a negated range so that NaN, which fails both comparisons, is reported too.
        if (!(rb->mass > 0 && rb->mass <= 1e6f))
            log::warn("physics: object '{}': RigidBody mass {} outside (0, 1e6], using {}", o->path(),
                      rb->mass, bd.mass);
    } else {
        // r.moved outlives rebuilds, so a collider that has once been moved about does not fall
        // back to static.
        bd.type = r.moved ? BodyType::Kinematic : BodyType::Static;
    }
    auto body = physics_.createBody(bd);
    if (!body) {
        log::error("physics: object '{}': no body ({})", o->path(), physics::toString(body.status));
        freeRecord(i);
        return;
    }
    Record& rr = records_[i];
    rr.body = body.value;
    rr.dynamic = bd.type == BodyType::Dynamic;
    rr.lastPosition = bd.position;
    rr.lastRotation = bd.rotation;
    rr.lastScale = t.lossyScale();
    for (Collider* c : colliders) {
        physics::ColliderDef d = c->shapeDef(rr.lastScale);
        int layer = std::clamp(c->layer, 0, 31);
        d.isTrigger = c->isTrigger;
        d.group = physics::layerBit(layer);
        d.mask = layerMasks_[std::size_t(layer)];
        d.friction = clampOr(c->friction, 0, 100, 0.6f);
        d.restitution = clampOr(c->bounciness, 0, 1, 0);
        const bool early = awaitingLife(*c);
        // A collider waiting for its hooks starts switched on; settleEarlyColliders checks it at
        // later flushes.
        d.enabled = c->live() || early;
        auto col = physics_.createCollider(rr.body, d);
        if (!col) {
            log::error("physics: object '{}': {} left out ({})", o->path(), c->type().name,
                       physics::toString(col.status));
            continue;
        }
        c->id_ = col.value;
        setOwner(col.value, o, c);
        if (early)
            early_.emplace_back(c);
    }
    if (keep && rr.dynamic) {
        (void)physics_.setLinearVelocity(rr.body, keepVelocity);
        (void)physics_.setAngularVelocity(rr.body, keepSpin);
    }
    // While the RigidBody is not live its body is built but switched off, until
    // rigidBodyLiveChanged turns it on.
    if (rb && !rb->live())
        (void)physics_.setBodyEnabled(rr.body, false);
}

// Brings the physics world up to date with component changes. Bodies come before joints because a
// joint can be made only once the bodies it pins exist.
void PhysicsSystem::flushDirty() {
    settleEarlyColliders();
    if (!dirty_.empty()) {
        std::vector<std::uint32_t> pending;
        pending.swap(dirty_);
        // An index can be stale, or appear twice after its record was freed and reused; the live
        // and dirty tests keep such entries from causing extra rebuilds.
        for (std::uint32_t i : pending)
            if (i < records_.size() && records_[i].live && records_[i].dirty)
                rebuild(i);
    }
    buildRagdolls();
    resolveJoints();
}

// Makes the joints that are missing and remakes those whose bodies changed. It runs only after
// something set jointsDirty_, and leaves a joint alone when it is valid and still pins the same
// two bodies.
void PhysicsSystem::resolveJoints() {
    if (!jointsDirty_)
        return;
    jointsDirty_ = false;
    std::erase_if(joints_, [](const Ref<Joint>& j) { return !j.get(); });
    for (const Ref<Joint>& ref : joints_) {
        Joint* j = ref.get();
        if (!j->live())
            continue;
        physics::BodyId a = bodyOf(j->object());
        // A connected body that was set but is gone holds nothing (not the world).
        bool connectedGone = j->connectedBody.world() != nullptr && !j->connectedBody;
        physics::BodyId b = j->connectedBody ? bodyOf(j->connectedBody->object()) : physics::BodyId{};
        if (j->id_ && physics_.isValid(j->id_) && j->bodyA_ == a && j->bodyB_ == b)
            continue;
        if (j->id_ && physics_.isValid(j->id_))
            (void)physics_.destroyJoint(j->id_);
        j->id_ = {};
        // Building the missing body sets jointsDirty_ again, which brings the joint back here.
        if (!a || connectedGone || (j->connectedBody && !b))
            continue; // made once both bodies exist
        const Transform& t = j->object().transform();
        physics::JointDef def =
            j->jointDef(t.transformPoint(j->anchor), t.rotation() * j->axis, t.rotation());
        def.bodyA = a;
        def.bodyB = b;
        auto made = physics_.createJoint(def);
        if (!made) {
            log::error("physics: object '{}': {} not made ({})", j->object().path(), j->type().name,
                       physics::toString(made.status));
            continue;
        }
        j->id_ = made.value;
        j->bodyA_ = a;
        j->bodyB_ = b;
    }
}

// Adds a joint to the list once, or destroys it and takes it off. Repeating the second case does
// no harm: the id is already empty and the list no longer holds the joint.
void PhysicsSystem::jointLiveChanged(Joint& j, bool live) {
    if (live) {
        if (std::find(joints_.begin(), joints_.end(), Ref<Joint>(&j)) == joints_.end())
            joints_.push_back(Ref<Joint>(&j));
        jointsDirty_ = true;
        return;
    }
    if (j.id_ && physics_.isValid(j.id_))
        (void)physics_.destroyJoint(j.id_);
    j.id_ = {};
    std::erase(joints_, Ref<Joint>(&j));
}

void PhysicsSystem::buildRagdolls() {
    for (const Ref<Ragdoll>& ref : ragdolls_) {
        Ragdoll* rd = ref.get();
        if (!rd || rd->built_ || !rd->live())
            continue;
        Object& o = rd->object();
        int layer = std::clamp(rd->layer, 0, 31);
        physics::RagdollDef def = physics::humanoidRagdoll(
            std::clamp(rd->height, 0.1f, 100.0f), clampOr(rd->mass, 1e-3f, 1e6f, 64.0f),
            physics::layerBit(layer), layerMasks_[std::size_t(layer)]);
        const Transform& t = o.transform();
        auto made = physics_.instantiateRagdoll(def, t.position(), t.rotation(), rd->velocity);
        rd->built_ = true; // a failure is not retried every step
        if (!made) {
            log::error("physics: object '{}': ragdoll not made ({})", o.path(),
                       physics::toString(made.status));
            continue;
        }
        rd->instance_ = std::move(made.value);
        rd->bones_.clear();
        for (std::size_t b = 0; b < def.bones.size(); ++b) {
            // Bones are matched by name, such as "left thigh"; a missing one still takes a place
            // in bones_, so that index b means the same bone in def and bones_.
            Object* bone = findBelow(o, def.bones[b].name);
            rd->bones_.push_back(ObjectRef(bone));
            // Hits on a bone without an object of its own are credited to the ragdoll's object.
            setOwner(rd->instance_.colliders[b], bone ? bone : &o, nullptr);
        }
    }
    std::erase_if(ragdolls_, [](const Ref<Ragdoll>& r) { return !r.get(); });
}

// --- component notifications ------------------------------------------------------------------

void PhysicsSystem::colliderLiveChanged(Collider& c, bool live) {
    if (c.id_ && physics_.isValid(c.id_)) {
        (void)physics_.setColliderEnabled(c.id_, live);
        return;
    }
    if (live)
        markDirty(c.object());
}

// Takes the shape out at once, so that rays stop hitting it, and leaves the rest to the next
// rebuild, which frees the record if neither a collider nor a RigidBody remains.
void PhysicsSystem::colliderDestroyed(Collider& c) {
    if (c.id_ && physics_.isValid(c.id_))
        (void)physics_.destroyCollider(c.id_);
    c.id_ = {};
    markDirty(c.object());
}

void PhysicsSystem::rigidBodyLiveChanged(RigidBody& rb, bool live) {
    std::uint32_t* ri = findRecord(rb.object());
    // The quick switch is valid only for a clean record whose body was built from this very
    // component; otherwise a rebuild reads live() for itself.
    if (ri && !records_[*ri].dirty && records_[*ri].body && records_[*ri].rigidBody.get() == &rb) {
        Record& r = records_[*ri];
        (void)physics_.setBodyEnabled(r.body, live);
        if (live) {
            // Wherever the object went while switched off, the body follows.
            const Transform& t = rb.object().transform();
            r.lastPosition = t.position();
            r.lastRotation = t.rotation();
            (void)physics_.setPose(r.body, r.lastPosition, r.lastRotation, true);
        }
        return;
    }
    if (live)
        markDirty(rb.object());
}

void PhysicsSystem::rigidBodyDestroyed(RigidBody& rb) {
    markDirty(rb.object());
}

// Switching off destroys the bodies and clears built_, so after switching on again the next flush
// makes a fresh ragdoll at the object's pose of that time.
void PhysicsSystem::ragdollLiveChanged(Ragdoll& rd, bool live) {
    if (live) {
        if (std::find(ragdolls_.begin(), ragdolls_.end(), Ref<Ragdoll>(&rd)) == ragdolls_.end())
            ragdolls_.push_back(Ref<Ragdoll>(&rd));
        return;
    }
    if (rd.built_)
        physics_.destroyRagdoll(rd.instance_);
    rd.instance_ = {};
    rd.bones_.clear();
    rd.built_ = false;
    std::erase(ragdolls_, Ref<Ragdoll>(&rd));
}

void PhysicsSystem::onObjectDestroyed(Object& o) {
    // The body goes with its object at once; the components' own notifications that follow
    // find nothing left to do.
    if (std::uint32_t* ri = findRecord(o)) {
        for (Collider* c : o.getComponents<Collider>())
            c->id_ = {};
        freeRecord(*ri);
    }
}

// --- stepping ----------------------------------------------------------------------------------

void PhysicsSystem::applyFields(Record& r) {
    // Sends on just the fields that differ from the record's copies, so an unchanged RigidBody
    // costs a few comparisons per step.
    RigidBody* rb = r.rigidBody.get();
    if (!rb || !r.body)
        return;
    if (rb->isKinematic != r.kinematic) {
        r.kinematic = rb->isKinematic;
        (void)physics_.setBodyType(r.body, r.kinematic ? BodyType::Kinematic : BodyType::Dynamic);
        // writeBack and pushRecord go by this flag, so it has to follow the type.
        r.dynamic = !r.kinematic;
    }
    if (rb->useGravity != r.useGravity) {
        r.useGravity = rb->useGravity;
        (void)physics_.setUseGravity(r.body, r.useGravity);
    }
    if (rb->mass != r.mass) {
        r.mass = rb->mass;
        (void)physics_.setMass(r.body, clampOr(rb->mass, 1e-3f, 1e6f, 1.0f));
    }
    if (rb->drag != r.drag || rb->angularDrag != r.angularDrag) {
        r.drag = rb->drag;
        r.angularDrag = rb->angularDrag;
        (void)physics_.setDamping(r.body, clampOr(rb->drag, 0, 1, 0), clampOr(rb->angularDrag, 0, 1, 0.05f));
    }
}

void PhysicsSystem::applyRigidBodyFields(const Object& o) {
    ensureBuilt(o);
    if (std::uint32_t* ri = findRecord(o))
        applyFields(records_[*ri]);
}

void PhysicsSystem::pushRecord(std::uint32_t i) {
    Record& r = records_[i];
    Object* o = r.object.get();
    if (!o || !o->activeInHierarchy() || !r.body)
        return;
    const Transform& t = o->transform();
    // Scale is baked into the shapes, so a change needs a rebuild, which reads pose and fields as
    // well.
    if (t.lossyScale() != r.lastScale) {
        rebuild(i);
        return;
    }
    applyFields(r);
    Vec3 p = t.position();
    Quat q = t.rotation();
    // writeBack stores the pose it wrote, so only moves made on the scene side get past this test.
    if (p == r.lastPosition && q == r.lastRotation)
        return;
    if (!r.dynamic && !r.rigidBody && !r.moved) {
        // A static collider that moves (a soldier walked by its agent) is kinematic from now on.
        (void)physics_.setBodyType(r.body, BodyType::Kinematic);
        r.moved = true;
    }
    (void)physics_.setPose(r.body, p, q, false);
    r.lastPosition = p;
    r.lastRotation = q;
}

void PhysicsSystem::pushPoses() {
    for (std::uint32_t i = 0; i < records_.size(); ++i)
        if (records_[i].live && !records_[i].dirty)
            pushRecord(i);
}

// Does the first half of a fixed step without stepping. Raycasts only flush, so a caller that
// moved transforms and wants rays to see it calls this first.
void PhysicsSystem::syncTransforms() {
    flushDirty();
    pushPoses();
}

// Copies the poses of awake dynamic bodies and ragdoll bones to their transforms. A sleeping body
// has not moved, so its transform is left alone.
void PhysicsSystem::writeBack() {
    for (Record& r : records_) {
        if (!r.live || !r.dynamic || !r.body)
            continue;
        Object* o = r.object.get();
        if (!o || !o->activeInHierarchy())
            continue;
        if (physics_.isSleeping(r.body).value)
            continue;
        physics::Pose p = physics_.pose(r.body).value;
        Transform& t = o->transform();
        t.setPositionAndRotation(p.position, p.rotation);
        // What the transform reads back (through its parents) is what the next push compares.
        r.lastPosition = t.position();
        r.lastRotation = t.rotation();
    }
    for (const Ref<Ragdoll>& ref : ragdolls_) {
        Ragdoll* rd = ref.get();
        if (!rd || !rd->built_ || !rd->live())
            continue;
        // Definition order puts the pelvis before the chest and a thigh before its shin, so where
        // objects are nested the same way a child's world pose is set after its parent's.
        for (std::size_t b = 0; b < rd->instance_.bodies.size() && b < rd->bones_.size(); ++b) {
            Object* bone = rd->bones_[b].get();
            physics::BodyId id = rd->instance_.bodies[b];
            if (!bone || physics_.isSleeping(id).value)
                continue;
            physics::Pose p = physics_.pose(id).value;
            bone->transform().setPositionAndRotation(p.position, p.rotation);
        }
    }
}

// The order matters: pushing needs built bodies, the step needs current poses, and the write-back
// needs the result.
void PhysicsSystem::onFixedStep() {
    flushDirty();
    pushPoses();
    physics_.step();
    writeBack();
}

void PhysicsSystem::onAfterFixedStep() {
    // A copy: behaviours called below may destroy colliders.
    events_ = physics_.triggerEnters();
    for (const physics::ContactEvent& e : events_) {
        Object* self = objectOf(e.collider);
        Object* other = objectOf(e.other);
        // A handler called earlier in this loop may have destroyed either side.
        if (!self || !other || self->destroyed() || other->destroyed())
            continue;
        world().dispatchTriggerContact(*self, *other);
    }
}

// --- rays --------------------------------------------------------------------------------------

std::optional<SceneRayHit> PhysicsSystem::toSceneHit(const std::optional<physics::RayHit>& hit) const {
    if (!hit)
        return std::nullopt;
    SceneRayHit h;
    h.point = hit->point;
    h.normal = hit->normal;
    h.distance = hit->distance;
    h.colliderId = hit->collider;
    h.object = objectOf(hit->collider);
    // Null for a ragdoll bone, whose owner entry has no Collider component.
    if (hit->collider.index < owners_.size())
        h.collider = owners_[hit->collider.index].collider.get();
    return h;
}

// Flushes first, so colliders added or removed since the last step count.
std::optional<SceneRayHit> PhysicsSystem::raycast(const physics::RayQuery& q) {
    flushDirty();
    return toSceneHit(physics_.raycast(q));
}

std::optional<SceneRayHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                  physics::LayerMask layerMask, bool hitTriggers) {
    physics::RayQuery q;
    q.origin = origin;
    q.direction = direction;
    q.maxDistance = maxDistance;
    q.layerMask = layerMask;
    q.hitTriggers = hitTriggers;
    return raycast(q);
}

std::optional<SceneRayHit> PhysicsSystem::raycast(const physics::Ray& ray, float maxDistance,
                                                  physics::LayerMask layerMask, bool hitTriggers) {
    return raycast(ray.origin, ray.direction, maxDistance, layerMask, hitTriggers);
}

std::optional<SceneRayHit> raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
                                   physics::LayerMask layerMask, bool hitTriggers) {
    PhysicsSystem* s = world.system<PhysicsSystem>();
    // A world without physics gives the same answer as a ray that hits nothing.
    if (!s)
        return std::nullopt;
    return s->raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}

} // namespace sf::physics
