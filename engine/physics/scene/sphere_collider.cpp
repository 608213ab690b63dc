/*
 * Builds a sphere's collider definition from the component's fields and the object's scale.
 */
#include <sf/physics/scene/sphere_collider.hpp>

#include "collider_fields.hpp"

#include <sf/core/world.hpp>

namespace sf::physics {

physics::ColliderDef SphereCollider::shapeDef(Vec3 scale) const {
    // Without abs, scale (1, -3, 2) would pick 2 instead of 3; radius 0.5 becomes 1.5.
    Vec3 s = glm::abs(scale);
    physics::ColliderDef d;
    d.shape = physics::ShapeType::Sphere;
    d.radius = radius * std::max({s.x, s.y, s.z});
    d.center = center * scale;
    return d;
}

SF_COMPONENT(SphereCollider, "A ball collider", SF_COLLIDER_FIELDS,
             SF_FIELD(radius, "metres, scaled by the object's largest scale axis"));

} // namespace sf::physics
