/*
 * Gives game code access to the simulated body behind an object. The component holds only
 * settings, while the body belongs to the PhysicsSystem and is looked up by object on every call.
 * Most accessors go through worldFor, which applies pending field writes first; without a system
 * or body, setters do nothing and getters return zero or false.
 */
#include <sf/physics/scene/physics_system.hpp>
#include <sf/physics/scene/rigid_body.hpp>

#include <sf/core/world.hpp>

namespace sf::physics {

namespace {
// The body after building anything pending for this object and applying field writes made since
// the last step (so `isKinematic = false; setVelocity(v)` works in that order); null without a
// system or body.
physics::PhysicsWorld* worldFor(const RigidBody& rb, physics::BodyId& id) {
    auto* s = rb.world().system<PhysicsSystem>();
    if (!s)
        return nullptr;
    // Must come before the lookup below: it can create the body, and it keeps older field writes
    // from landing after the caller's own change.
    s->applyRigidBodyFields(rb.object());
    id = s->bodyOf(rb.object());
    return id ? &s->physics() : nullptr;
}
} // namespace

void RigidBody::onEnable() {
    if (auto* s = world().system<PhysicsSystem>())
        s->rigidBodyLiveChanged(*this, true);
}

void RigidBody::onDisable() {
    if (auto* s = world().system<PhysicsSystem>())
        s->rigidBodyLiveChanged(*this, false);
}

void RigidBody::onDestroy() {
    if (auto* s = world().system<PhysicsSystem>())
        s->rigidBodyDestroyed(*this);
}

// Although const, this read also pushes pending field writes to the body. A zero result can mean a
// body at rest or no body at all.
Vec3 RigidBody::velocity() const {
    physics::BodyId id;
    auto* w = worldFor(*this, id);
    return w ? w->linearVelocity(id).value : Vec3(0);
}

void RigidBody::setVelocity(Vec3 v) {
    physics::BodyId id;
    if (auto* w = worldFor(*this, id))
        (void)w->setLinearVelocity(id, v);
}

Vec3 RigidBody::angularVelocity() const {
    physics::BodyId id;
    auto* w = worldFor(*this, id);
    return w ? w->angularVelocity(id).value : Vec3(0);
}

void RigidBody::setAngularVelocity(Vec3 v) {
    physics::BodyId id;
    if (auto* w = worldFor(*this, id))
        (void)w->setAngularVelocity(id, v);
}

void RigidBody::addForce(Vec3 force, physics::ForceMode mode) {
    physics::BodyId id;
    if (auto* w = worldFor(*this, id))
        (void)w->addForce(id, force, mode);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 point, physics::ForceMode mode) {
    physics::BodyId id;
    if (auto* w = worldFor(*this, id))
        (void)w->addForceAtPosition(id, force, point, mode);
}

void RigidBody::addTorque(Vec3 torque, physics::ForceMode mode) {
    physics::BodyId id;
    if (auto* w = worldFor(*this, id))
        (void)w->addTorque(id, torque, mode);
}

// The field is written before the system is asked to apply it, so the change reaches the body at
// once. Without a system the value just stays in the field.
void RigidBody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (auto* s = world().system<PhysicsSystem>())
        s->applyRigidBodyFields(object());
}

bool RigidBody::isSleeping() const {
    physics::BodyId id;
    auto* w = worldFor(*this, id);
    return w ? w->isSleeping(id).value : false;
}

void RigidBody::wakeUp() {
    physics::BodyId id;
    if (auto* w = worldFor(*this, id))
        (void)w->wakeUp(id);
}

// Does not go through worldFor, so asking for the id leaves pending field writes unapplied.
// Without a system it returns a default id.
physics::BodyId RigidBody::physicsId() const {
    auto* s = world().system<PhysicsSystem>();
    return s ? s->bodyOf(object()) : physics::BodyId{};
}

SF_COMPONENT(RigidBody,
             "Makes its object's colliders one body moved by physics (or by its transform when kinematic)",
             SF_FIELD(mass, "kilograms, (0, 1e6]"),
             SF_FIELD(drag, "fraction of linear speed lost per second, 0..1"),
             SF_FIELD(angularDrag, "fraction of angular speed lost per second, 0..1"),
             SF_FIELD(useGravity, "the world's gravity pulls on it"),
             SF_FIELD(isKinematic, "moved only by its transform; pushes dynamic bodies"));

} // namespace sf::physics
