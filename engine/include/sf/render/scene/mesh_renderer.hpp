#pragma once
// MeshRenderer: draws a mesh at its object's world pose with a material. Drawn while live
// (enabled, object active in the hierarchy) by the world's RenderSystem.
#include <sf/core/component.hpp>
#include <sf/render/ids.hpp>
#include <sf/render/scene/assets.hpp>

namespace sf {
class Object;
} // namespace sf

namespace sf::render {

class MeshRenderer final : public Component {
  public:
    MeshRef mesh;      ///< built-in primitive or mesh file; default the unit cube
    Material material; ///< one material per renderer (meshes have one part)

    /// The object's renderer. An object made by World::createPrimitiveCube carries the core's
    /// MeshShape instead: it is replaced by an equivalent MeshRenderer (same mesh, colour and
    /// visibility) so its material can be changed. Adds a cube renderer to an object with neither.
    static MeshRenderer& of(Object& object);

  private:
    friend class RenderSystem;
    // The RenderSystem's resolution of `mesh`, kept so that 50,000 parts need no name lookups.
    const void* resolvedFor_ = nullptr;
    std::string resolvedName_;
    MeshId resolvedMesh_;
};

} // namespace sf::render
