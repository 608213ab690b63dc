#pragma once
// CapsuleCollider: a cylinder with round ends along one of the object's axes, centred on `center`.
// The height scales with that axis, the radius with the larger of the other two.
#include <sf/physics/scene/collider.hpp>

namespace sf::physics {

class CapsuleCollider final : public Collider {
  public:
    float radius = 0.5f; ///< metres, in [1e-3, 1e5] after scaling
    float height = 2.0f; ///< tip to tip, caps included, metres; at most 2 * radius makes a ball
    int direction = 1;   ///< the length lies along the object's x (0), y (1) or z (2)
    physics::ColliderDef shapeDef(Vec3 scale) const override;
};

} // namespace sf::physics
