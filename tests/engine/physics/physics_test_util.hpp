#pragma once
// Small helpers shared by the physics tests: a world with a box ground whose top face is y = 0.
#include <sf/physics/physics_world.hpp>

#include <gtest/gtest.h>

namespace sf::physics::test {

inline constexpr LayerMask kGroundLayer = layerBit(1);
inline constexpr LayerMask kSoldierLayer = layerBit(2);

inline ColliderDef boxDef(Vec3 size) {
    ColliderDef d;
    d.shape = ShapeType::Box;
    d.size = size;
    return d;
}
inline ColliderDef sphereDef(float radius) {
    ColliderDef d;
    d.shape = ShapeType::Sphere;
    d.radius = radius;
    return d;
}
inline ColliderDef capsuleDef(float radius, float height, int axis = 1) {
    ColliderDef d;
    d.shape = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    d.axis = axis;
    return d;
}

/// A 200 m square ground box, 1 m thick, top face at y = 0, in kGroundLayer.
inline StaticCollider addGround(PhysicsWorld& w, float size = 200.0f) {
    ColliderDef d = boxDef({size, 1, size});
    d.center = {0, -0.5f, 0};
    d.group = kGroundLayer;
    auto r = w.createStaticCollider(d, {0, 0, 0});
    EXPECT_TRUE(r.ok()) << toString(r.status);
    return r.value;
}

/// A dynamic body with one collider.
inline BodyId addDynamic(PhysicsWorld& w, const ColliderDef& c, Vec3 position, float mass = 1.0f,
                         Quat rotation = Quat(1, 0, 0, 0)) {
    BodyDef b;
    b.position = position;
    b.rotation = rotation;
    b.mass = mass;
    auto body = w.createBody(b);
    EXPECT_TRUE(body.ok()) << toString(body.status);
    auto col = w.createCollider(body.value, c);
    EXPECT_TRUE(col.ok()) << toString(col.status);
    return body.value;
}

/// A kinematic soldier capsule (0.4 m radius, 1.8 m tall) standing on y = 0, in kSoldierLayer,
/// which does not test against the ground.
inline std::pair<BodyId, ColliderId> addSoldier(PhysicsWorld& w, Vec3 feet, std::uint64_t userId = 0) {
    BodyDef b;
    b.type = BodyType::Kinematic;
    b.position = feet;
    b.userId = userId;
    auto body = w.createBody(b);
    EXPECT_TRUE(body.ok());
    ColliderDef c = capsuleDef(0.4f, 1.8f);
    c.center = {0, 0.9f, 0};
    c.group = kSoldierLayer;
    c.mask = kAllLayers & ~kGroundLayer & ~kSoldierLayer;
    c.userId = userId;
    auto col = w.createCollider(body.value, c);
    EXPECT_TRUE(col.ok());
    return {body.value, col.value};
}

inline void steps(PhysicsWorld& w, int n) {
    for (int i = 0; i < n; ++i)
        w.step();
}

inline RayQuery down(Vec3 origin, float maxDistance = kUnlimitedDistance) {
    RayQuery q;
    q.origin = origin;
    q.direction = {0, -1, 0};
    q.maxDistance = maxDistance;
    return q;
}

} // namespace sf::physics::test
