#pragma once
// Collider: base of the shape components (BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider, PlaneCollider). The PhysicsSystem of the object's world gives every object that
// carries colliders one physics body: a dynamic or kinematic one when the object also has a
// RigidBody, else a static one (which turns kinematic the first time its object moves, so that
// soldiers walked by their navigation agent push what they meet).
//
// Sizes are in the object's frame and scale with its world scale. A disabled collider (or one on
// an inactive object) takes part in nothing: rays pass through it, it touches nothing, and its
// trigger contacts end.
#include <sf/core/component.hpp>
#include <sf/math.hpp>
#include <sf/physics/types.hpp>

namespace sf::physics {

class PhysicsSystem;

class Collider : public Component {
  public:
    bool isTrigger = false;  ///< reports touches (onTriggerContact) instead of pushing
    Vec3 center{0, 0, 0};    ///< centre of the shape in the object's frame, metres (scaled)
    int layer = 0;           ///< 0..31; which layers it touches is set on the PhysicsSystem
    float friction = 0.6f;   ///< 0..100; an object with several colliders uses the first one's
    float bounciness = 0.0f; ///< 0..1; same rule as friction

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Rebuilds the object's physics body after fields were changed at run time.
    void refresh();

    /// The shape for an object of world scale `scale` (center and sizes scaled; signs ignored).
    virtual physics::ColliderDef shapeDef(Vec3 scale) const = 0;
    /// Its collider in the physics world (null before the system built it).
    physics::ColliderId physicsId() const { return id_; }

  private:
    friend class PhysicsSystem;
    physics::ColliderId id_;
};

} // namespace sf::physics
