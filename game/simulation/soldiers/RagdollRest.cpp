/*
 * Lets a fallen body tumble for a while, then strips its physics so that it stays where it lies.
 * The first fixed step gathers the ragdolls and rigid bodies below the object and reports the fall
 * to the SoldierSystem. Later steps add to one clock, which decides when settled is asked, when
 * rest is forced and when the object is removed. The SoldierSystem may also call rest earlier,
 * once mayRest allows it.
 */
#include "simulation/soldiers/RagdollRest.hpp"

#include "simulation/soldiers/SoldierSystem.hpp"

#include <sf/physics/scene/collider.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/physics/scene/ragdoll.hpp>
#include <sf/physics/scene/rigid_body.hpp>

namespace game {

bool RagdollRest::settled() const {
    auto* physics = world().system<sf::physics::PhysicsSystem>();
    if (!physics)
        return true;
    // Speeds are compared squared, which saves a root per part: 0.25 m/s becomes a limit of
    // 0.0625.
    const float limit2 = restSpeed * restSpeed;
    for (const auto& r : ragdolls_) {
        const sf::physics::Ragdoll* ragdoll = r.get();
        if (!ragdoll)
            continue;
        if (ragdoll->instance().bodies.empty())
            return false; // not built yet
        for (const auto body : ragdoll->instance().bodies) {
            const auto v = physics->physics().linearVelocity(body);
            // A bone whose velocity cannot be read does not hold the body back.
            if (v.ok() && glm::dot(v.value, v.value) > limit2)
                return false;
        }
    }
    for (const auto& b : bodies_) {
        const sf::physics::RigidBody* body = b.get();
        if (body && !body->isKinematic && glm::dot(body->velocity(), body->velocity()) > limit2)
            return false;
    }
    return true;
}

void RagdollRest::rest() {
    resting_ = true;
    for (const auto& r : ragdolls_)
        if (sf::physics::Ragdoll* ragdoll = r.get())
            ragdoll->setEnabled(false);
    // Other bodies (a rider's mount) stay in the physics while their components exist, switched
    // on or off: their physics parts go.
    for (sf::physics::RigidBody* b : object().getComponentsInChildren<sf::physics::RigidBody>())
        world().destroyNow(*b);
    for (sf::physics::Collider* c : object().getComponentsInChildren<sf::physics::Collider>())
        world().destroyNow(*c);
    ragdolls_.clear();
    bodies_.clear();
}

void RagdollRest::onFixedStep() {
    if (!gathered_) {
        gathered_ = true;
        for (sf::physics::Ragdoll* r : object().getComponentsInChildren<sf::physics::Ragdoll>())
            ragdolls_.emplace_back(r);
        for (sf::physics::RigidBody* b : object().getComponentsInChildren<sf::physics::RigidBody>())
            bodies_.emplace_back(b);
        if (auto* soldiers = world().system<SoldierSystem>())
            soldiers->ragdollFalling(*this);
    }
    elapsed_ += double(time().deltaTime);
    // With the default times, a body is left alone at 0.5 s, rests at 1.2 s only if settled, and
    // rests at 3 s even while moving.
    if (!resting_ && elapsed_ >= double(minFallTime) && (elapsed_ >= double(maxFallTime) || settled()))
        rest();
    // The clock runs on after the body rests, so removeAfter counts from the first step of the
    // fall, not from the moment of rest.
    if (removeAfter > 0 && elapsed_ >= double(removeAfter))
        world().destroy(object());
}

SF_BEHAVIOUR(RagdollRest,
             "Takes a fallen body out of the physics once it has settled; it stays where it lies",
             SF_FIELD(minFallTime, "game seconds before it may rest"),
             SF_FIELD(maxFallTime, "game seconds after which it rests however it moves"),
             SF_FIELD(restSpeed, "metres per second: settled once no part moves faster"),
             SF_FIELD(removeAfter, "game seconds after which the object is destroyed; 0 keeps it"));

} // namespace game
