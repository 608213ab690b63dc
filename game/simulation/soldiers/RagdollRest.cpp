#include "simulation/soldiers/RagdollRest.hpp"

#include <sf/physics/collider.hpp>
#include <sf/physics/physics_system.hpp>
#include <sf/physics/ragdoll.hpp>
#include <sf/physics/rigid_body.hpp>

namespace game {

namespace {

bool asleep(sf::World& world, const sf::Object& root) {
    auto* physics = world.system<sf::PhysicsSystem>();
    if (!physics) return true;
    for (const sf::Ragdoll* r : root.getComponentsInChildren<sf::Ragdoll>()) {
        for (const auto body : r->instance().bodies) {
            const auto s = physics->physics().isSleeping(body);
            if (s.ok() && !s.value) return false;
        }
    }
    for (const sf::RigidBody* b : root.getComponentsInChildren<sf::RigidBody>()) {
        if (!b->isKinematic && !b->isSleeping()) return false;
    }
    return true;
}

} // namespace

void RagdollRest::onFixedStep() {
    elapsed_ += double(time().deltaTime);
    if (!resting_ && elapsed_ >= double(minFallTime) &&
        (elapsed_ >= double(maxFallTime) || asleep(world(), object()))) {
        resting_ = true;
        for (sf::Ragdoll* r : object().getComponentsInChildren<sf::Ragdoll>()) r->setEnabled(false);
        // Other bodies (a rider's mount) would stay in the physics while their components exist,
        // switched on or off: their physics parts go.
        for (sf::RigidBody* b : object().getComponentsInChildren<sf::RigidBody>()) world().destroyNow(*b);
        for (sf::Collider* c : object().getComponentsInChildren<sf::Collider>()) world().destroyNow(*c);
    }
    if (removeAfter > 0 && elapsed_ >= double(removeAfter)) world().destroy(object());
}

SF_BEHAVIOUR(RagdollRest, "Takes a fallen body out of the physics once it has settled; it stays where it lies",
             SF_FIELD(minFallTime, "game seconds before it may rest"),
             SF_FIELD(maxFallTime, "game seconds after which it rests however it moves"),
             SF_FIELD(removeAfter, "game seconds after which the object is destroyed; 0 keeps it"));

} // namespace game
