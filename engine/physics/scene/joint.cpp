/*
 * Tells the world's PhysicsSystem when a joint goes live or stops; being destroyed counts as
 * stopping, and a repeat after onDisable finds nothing left to remove.
 */
#include <sf/physics/scene/joint.hpp>
#include <sf/physics/scene/physics_system.hpp>

#include <sf/core/world.hpp>

namespace sf::physics {

void Joint::onEnable() {
    if (auto* s = world().system<PhysicsSystem>())
        s->jointLiveChanged(*this, true);
}

void Joint::onDisable() {
    if (auto* s = world().system<PhysicsSystem>())
        s->jointLiveChanged(*this, false);
}

void Joint::onDestroy() {
    if (auto* s = world().system<PhysicsSystem>())
        s->jointLiveChanged(*this, false);
}

} // namespace sf::physics
