/*
 * Passes the component's enable, disable and destroy events to the world's PhysicsSystem as a live
 * flag, and does nothing when the world has no such system.
 */
#include <sf/physics/scene/physics_system.hpp>
#include <sf/physics/scene/ragdoll.hpp>

#include <sf/core/world.hpp>

namespace sf::physics {

void Ragdoll::onEnable() {
    if (auto* s = world().system<PhysicsSystem>())
        s->ragdollLiveChanged(*this, true);
}

void Ragdoll::onDisable() {
    if (auto* s = world().system<PhysicsSystem>())
        s->ragdollLiveChanged(*this, false);
}

// Destruction is reported as going not live, by the same call as onDisable; there is no separate
// destroy notice as RigidBody has.
void Ragdoll::onDestroy() {
    if (auto* s = world().system<PhysicsSystem>())
        s->ragdollLiveChanged(*this, false);
}

SF_COMPONENT(
    Ragdoll,
    "An eleven-bone humanoid ragdoll that falls from its object's pose and shows its bones on named children",
    SF_FIELD(height, "metres, 0.1..100; feet at the object's origin, facing its +z"),
    SF_FIELD(mass, "kilograms for the whole body"), SF_FIELD(layer, "collision layer 0..31 of every bone"),
    SF_FIELD(velocity, "metres per second every bone starts with (world axes)"));

} // namespace sf::physics
