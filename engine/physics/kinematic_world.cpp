#include "kinematic_world.hpp"

namespace sf::physics::detail {

void KinematicWorld::updateAabbs() {
    if (!skipResting_) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // The library's loop (same order, same condition), minus kinematic bodies not placed since.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        const int marks = o->getUserIndex2();
        if (o->isKinematicObject() && !(marks & kBoundsStale) && split_->keepMoving(o->getBroadphaseHandle()))
            continue;
        o->setUserIndex2(marks & ~kBoundsStale);
        updateSingleAabb(o);
    }
}

void KinematicWorld::saveKinematicState(btScalar timeStep) {
    if (!skipResting_) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    // The library visits every collision object (a body's kind may change while in the world);
    // only kinematic bodies with a save due are visited here.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
        const int marks = body->getUserIndex2();
        const int due = (marks & kSavesMask) >> kSavesShift;
        if (due == 0) continue;
        body->saveKinematicState(timeStep);
        body->setUserIndex2((marks & ~kSavesMask) | ((due - 1) << kSavesShift));
    }
}

} // namespace sf::physics::detail
