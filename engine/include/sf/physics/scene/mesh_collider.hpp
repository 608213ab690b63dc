#pragma once
// MeshCollider: triangles in the object's frame (a battlefield's ground). Only on objects without
// a RigidBody or with a kinematic one, and as the object's only collider.
#include <sf/physics/scene/collider.hpp>

#include <vector>

namespace sf::physics {

class MeshCollider final : public Collider {
  public:
    std::vector<Vec3> vertices; ///< metres, in the object's frame (scaled, then moved by center)
    std::vector<int> indices;   ///< three per triangle, each in [0, vertices.size())
    physics::ColliderDef shapeDef(Vec3 scale) const override;

  private:
    mutable std::shared_ptr<physics::TriangleMesh> cache_;
    mutable Vec3 cacheScale_{0, 0, 0};
};

} // namespace sf::physics
