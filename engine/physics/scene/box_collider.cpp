/*
 * Turns a box component into a collider definition in scaled metres; PhysicsSystem::rebuild adds
 * the layer, trigger and surface fields.
 */
#include <sf/physics/scene/box_collider.hpp>

#include "collider_fields.hpp"

#include <sf/core/world.hpp>

namespace sf::physics {

physics::ColliderDef BoxCollider::shapeDef(Vec3 scale) const {
    Vec3 s = glm::abs(scale);
    physics::ColliderDef d;
    d.shape = physics::ShapeType::Box;
    d.size = size * s;
    // Keeps the sign of the scale, so a mirrored object mirrors the offset: 0.5 at scale -2 gives
    // -1.
    d.center = center * scale;
    return d;
}

SF_COMPONENT(BoxCollider, "A box collider aligned with its object's axes", SF_COLLIDER_FIELDS,
             SF_FIELD(size, "full extents along the object's x, y, z, metres (scaled with the object)"));

} // namespace sf::physics
