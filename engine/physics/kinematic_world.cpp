#include "kinematic_world.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstddef>

namespace sf::physics::detail {

namespace {

// Thousands of bodies, each in its own heap block with its shape, broad-phase proxy and tree leaf
// elsewhere: the loops below wait on memory, not on arithmetic. Fetching a few bodies ahead
// overlaps the waits (no effect on results).
constexpr int kAhead = 8;

void prefetchObject(const btCollisionObject* o) {
    const char* p = reinterpret_cast<const char*>(o);
    for (std::size_t off = 0; off < sizeof(btCollisionObject); off += 64) __builtin_prefetch(p + off);
}

void prefetchProxy(const btCollisionObject* o) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    __builtin_prefetch(o->getCollisionShape());
    if (!proxy) return;
    __builtin_prefetch(proxy);
    __builtin_prefetch(reinterpret_cast<const char*>(proxy) + 64);
    if (proxy->leaf) __builtin_prefetch(proxy->leaf);
}

} // namespace

void KinematicWorld::updateAabbs() {
    if (!skipResting_) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // The library's loop (same order, same condition), minus kinematic bodies not placed since.
    const int n = m_collisionObjects.size();
    for (int i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) prefetchObject(m_collisionObjects[i + 2 * kAhead]);
        if (i + kAhead < n) prefetchProxy(m_collisionObjects[i + kAhead]);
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
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* p = reinterpret_cast<const char*>(m_nonStaticRigidBodies[i + kAhead]);
            for (std::size_t off = 0; off < sizeof(btRigidBody); off += 64) __builtin_prefetch(p + off);
        }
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
