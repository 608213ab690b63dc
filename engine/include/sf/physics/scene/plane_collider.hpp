#pragma once
// PlaneCollider: an endless flat ground through `center` facing the object's up axis, solid
// below. Only on objects without a RigidBody, and as the object's only collider.
#include <sf/physics/scene/collider.hpp>

namespace sf::physics {

class PlaneCollider final : public Collider {
  public:
    physics::ColliderDef shapeDef(Vec3 scale) const override;
};

} // namespace sf::physics
