/*
 * Gives an object a MeshRenderer on demand, taking over the look of a MeshShape if it has one. An
 * existing renderer is returned untouched.
 */
#include <sf/render/scene/mesh_renderer.hpp>

#include <sf/core/mesh_shape.hpp>
#include <sf/core/object.hpp>
#include <sf/core/world.hpp>

namespace sf::render {

MeshRenderer& MeshRenderer::of(Object& object) {
    if (MeshRenderer* r = object.getComponent<MeshRenderer>())
        return *r;
    MeshShape* shape = object.getComponent<MeshShape>();
    MeshRenderer& r = object.addComponent<MeshRenderer>();
    if (shape) {
        bool ok = false;
        r.mesh = loadMesh(object.world().assets(), shape->mesh, &ok);
        if (!ok)
            r.mesh = MeshRef{};
        r.material.color = shape->color;
        r.setEnabled(shape->visible && shape->enabled());
        // The shape goes last because its fields are read above. If it stayed, RenderSystem could
        // draw the object twice, once for each component.
        object.world().destroyNow(*shape);
    }
    return r;
}

SF_COMPONENT(MeshRenderer, "Draws a mesh at the object's pose with a material",
             SF_FIELD(mesh, "cube, sphere, capsule, cylinder, plane, quad, or a mesh file of content/meshes"),
             SF_FIELD(material, "shader, colour, picture and shadow casting"));

} // namespace sf::render
