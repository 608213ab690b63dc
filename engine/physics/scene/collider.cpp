/*
 * Passes a collider's life-cycle events to the world's PhysicsSystem, and does nothing in a world
 * that has none.
 */
#include <sf/physics/scene/collider.hpp>
#include <sf/physics/scene/physics_system.hpp>

#include <sf/core/world.hpp>

namespace sf::physics {

void Collider::onEnable() {
    if (auto* s = world().system<PhysicsSystem>())
        s->colliderLiveChanged(*this, true);
}

void Collider::onDisable() {
    if (auto* s = world().system<PhysicsSystem>())
        s->colliderLiveChanged(*this, false);
}

void Collider::onDestroy() {
    if (auto* s = world().system<PhysicsSystem>())
        s->colliderDestroyed(*this);
}

// Only queues the object: its body is rebuilt from the current fields at the next flush, not here.
void Collider::refresh() {
    if (auto* s = world().system<PhysicsSystem>())
        s->markDirty(object());
}

} // namespace sf::physics
