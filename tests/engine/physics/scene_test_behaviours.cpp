/*
 * Scene behaviours that store what physics reports in public fields, so that a test can run a
 * scene and read the outcome afterwards.
 */
#include "scene_test_behaviours.hpp"

#include <sf/physics/scene/collider.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/physics/scene/rigid_body.hpp>

namespace sf::physics::test {

void StickyArrow::onTriggerContact(Object& other) {
    ++contacts;
    // The count is raised before this check, so touches after sticking still show in it but
    // neither re-parent nor destroy the arrow.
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

void CreationProbe::onCreate() {
    if (Object* o = switchOff.get())
        if (auto* c = o->getComponent<Collider>())
            c->setEnabled(false);
    for (const Vec3& p : probes) {
        auto hit = raycast(world(), p + Vec3(0, 100, 0), Vec3(0, -1, 0));
        // A miss adds an empty string, so hits stays index for index with probes; a probe at y 2
        // is cast from y 102.
        hits.push_back(hit && hit->object ? hit->object->name() : std::string());
    }
}

SF_BEHAVIOUR(ContactLog, "test: logs trigger contacts");
SF_BEHAVIOUR(StickyArrow, "test: sticks into enemies, vanishes on the ground");
SF_BEHAVIOUR(CreationProbe, "test: probes the ground in its onCreate",
             SF_FIELD(probes, "points whose ground is probed from 100 units above"),
             SF_FIELD(switchOff, "an object whose collider is switched off first"));

} // namespace sf::physics::test
