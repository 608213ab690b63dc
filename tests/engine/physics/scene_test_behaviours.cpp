#include "scene_test_behaviours.hpp"

#include <sf/physics/scene/rigid_body.hpp>

namespace sf::test {

void StickyArrow::onTriggerContact(Object& other) {
    ++contacts;
    if (stuck)
        return;
    if (other.compareTag("Enemy")) {
        auto* body = getComponent<RigidBody>();
        body->setVelocity(Vec3(0));
        body->setKinematic(true);
        object().setParent(&other, true);
        stuck = true;
    } else if (other.compareTag("Battle ground")) {
        world().destroyNow(object());
    }
}

SF_BEHAVIOUR(ContactLog, "test: logs trigger contacts");
SF_BEHAVIOUR(StickyArrow, "test: sticks into enemies, vanishes on the ground");

} // namespace sf::test
