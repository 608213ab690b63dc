#pragma once
// SphereCollider: a ball centred on `center`; its radius scales with the largest scale axis.
#include <sf/physics/scene/collider.hpp>

namespace sf::physics {

class SphereCollider final : public Collider {
  public:
    float radius = 0.5f; ///< metres, in [1e-3, 1e5] after scaling
    physics::ColliderDef shapeDef(Vec3 scale) const override;
};

} // namespace sf::physics
