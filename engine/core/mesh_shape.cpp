#include <sf/core/mesh_shape.hpp>

namespace sf {

SF_COMPONENT(
    MeshShape, "Which mesh the object shows and in what colour (drawn by the render module)",
    SF_FIELD(mesh, "mesh name in the render module's library: \"cube\" is a unit cube centred on the origin"),
    SF_FIELD(color, "material colour, each channel 0..1"), SF_FIELD(visible, "drawn when true"));

namespace detail {
// Called by every World constructor so that this file (and its declaration) is always linked.
void registerCoreTypes() {
    (void)typeOf<MeshShape>();
}
} // namespace detail

} // namespace sf
