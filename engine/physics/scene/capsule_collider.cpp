/*
 * Turns a capsule component into a collider definition, scaling length and thickness separately
 * because a capsule's cross-section has to stay round.
 */
#include <sf/physics/scene/capsule_collider.hpp>

#include "collider_fields.hpp"

#include <sf/core/world.hpp>

#include <algorithm>

namespace sf::physics {

physics::ColliderDef CapsuleCollider::shapeDef(Vec3 scale) const {
    Vec3 s = glm::abs(scale);
    physics::ColliderDef d;
    d.shape = physics::ShapeType::Capsule;
    d.axis = direction;
    // Outside 0..2 there is no axis to index the scale with, so radius and height keep the
    // definition's defaults.
    if (direction >= 0 && direction <= 2) {
        // With direction 1 and scale (2, 3, 1), across is max(1, 2) = 2 and the height grows by 3.
        float across = std::max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
        d.radius = radius * across;
        d.height = height * s[direction];
    }
    d.center = center * scale;
    return d;
}

SF_COMPONENT(CapsuleCollider, "A capsule collider (a cylinder with round ends) along one object axis",
             SF_COLLIDER_FIELDS, SF_FIELD(radius, "metres, scaled by the larger of the two cross axes"),
             SF_FIELD(height, "tip to tip, caps included, metres, scaled along its axis"),
             SF_FIELD(direction, "axis of its length: 0 x, 1 y, 2 z"));

} // namespace sf::physics
