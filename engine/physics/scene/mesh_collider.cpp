/*
 * Turns a triangle-mesh component into a collider definition, baking the object's scale into the
 * vertices and keeping the result for later builds at the same scale.
 */
#include <sf/physics/scene/mesh_collider.hpp>

#include "collider_fields.hpp"

#include <sf/core/world.hpp>

namespace sf::physics {

physics::ColliderDef MeshCollider::shapeDef(Vec3 scale) const {
    physics::ColliderDef d;
    d.shape = physics::ShapeType::Mesh;
    d.center = center * scale;
    // Copying the mesh takes time in proportion to its size, so it is redone only when there is no
    // copy yet or the scale differs.
    if (!cache_ || cacheScale_ != scale) {
        auto m = std::make_shared<physics::TriangleMesh>();
        m->vertices.reserve(vertices.size());
        for (Vec3 v : vertices)
            m->vertices.push_back(v * scale);
        m->indices.reserve(indices.size());
        // Negative indices stay out of range, so the physics world refuses the mesh.
        for (int i : indices)
            m->indices.push_back(i < 0 ? 0xFFFFFFFFu : std::uint32_t(i));
        // A new mesh replaces the pointer rather than being edited in place, so definitions
        // holding the old one are unaffected.
        cache_ = std::move(m);
        cacheScale_ = scale;
    }
    d.mesh = cache_;
    return d;
}

SF_COMPONENT(MeshCollider, "A triangle-mesh collider (ground, static or kinematic objects only)",
             SF_COLLIDER_FIELDS,
             SF_FIELD(vertices, "corner points in the object's frame, metres (scaled with the object)"),
             SF_FIELD(indices, "three vertex indices per triangle"));

} // namespace sf::physics
