/*
 * Builds a plane's collider definition, which sets only a shape and a scaled offset.
 */
#include <sf/physics/scene/plane_collider.hpp>

#include "collider_fields.hpp"

#include <sf/core/world.hpp>

namespace sf::physics {

physics::ColliderDef PlaneCollider::shapeDef(Vec3 scale) const {
    physics::ColliderDef d;
    d.shape = physics::ShapeType::Plane;
    // Scaled per axis: center (0, 2, 0) at scale 3 gives (0, 6, 0).
    d.center = center * scale;
    return d;
}

SF_COMPONENT(PlaneCollider,
             "An endless ground plane through center, facing the object's up axis, solid below",
             SF_COLLIDER_FIELDS);

} // namespace sf::physics
