#pragma once
// BoxCollider: a box centred on `center`, aligned with the object's axes.
#include <sf/physics/scene/collider.hpp>

namespace sf::physics {

class BoxCollider final : public Collider {
  public:
    Vec3 size{1, 1,
              1}; ///< full extents along the object's x, y, z, metres, each in [1e-3, 1e5] after scaling
    physics::ColliderDef shapeDef(Vec3 scale) const override;
};

} // namespace sf::physics
