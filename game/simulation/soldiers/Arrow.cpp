/*
 * Ends an arrow's flight by comparing the tag of what it touches with its archer's remembered army
 * tag: an opposing soldier holds it, the ground destroys it, and other contacts are ignored.
 */
#include "simulation/soldiers/Arrow.hpp"

#include "simulation/soldiers/SoldierSystem.hpp"

#include <sf/physics/scene/rigid_body.hpp>

namespace game {

void Arrow::setOwner(sf::ObjectRef owner) {
    arrowOwner = owner;
    if (const sf::Object* o = owner.get())
        archerTag = o->tag();
}

void Arrow::onFirstFrame() {
    if (const sf::Object* o = arrowOwner.get())
        archerTag = o->tag();
    world().destroy(object(), kLifetime);
}

void Arrow::onTriggerContact(sf::Object& other) {
    const std::string& tag = other.tag();
    if ((tag == kEnemyTag || tag == kPlayerTag) && tag != archerTag) {
        if (sf::physics::RigidBody* body = getComponent<sf::physics::RigidBody>()) {
            body->setVelocity(sf::Vec3(0));
            body->setKinematic(true);
        }
        object().setParent(&other, true);
        // A later contact with another opposing soldier attaches the arrow there, but stuck_ keeps
        // the statistics at one hit per arrow.
        if (!stuck_) {
            stuck_ = true;
            if (auto* s = world().system<SoldierSystem>())
                s->stats().arrowHit(ownerStats);
        }
        return;
    }
    // Reached only when the contact was no opposing soldier, so an arrow that has just stuck is
    // not destroyed here.
    if (tag == kGroundTag)
        world().destroyNow(object());
}

SF_BEHAVIOUR(Arrow, "Sticks into the first opposing soldier it touches, vanishes on the ground, lives 5 s",
             SF_FIELD(arrowOwner, "run time: the archer that fired it"),
             SF_FIELD(archerTag, "run time: the owner's army tag"));

} // namespace game
