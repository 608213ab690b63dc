#pragma once
// MeshShape: which mesh an object shows and in what colour. The core only stores it (so scenes,
// templates and World::createPrimitiveCube can name meshes headless); the render module draws
// every live MeshShape. Mesh names: "cube" (unit cube centred on the origin) and whatever the
// render module's mesh library provides.
#include <sf/core/world.hpp>

namespace sf {

class MeshShape : public Component {
  public:
    std::string mesh = "cube"; ///< mesh name in the render module's library
    Color color{1, 1, 1, 1};   ///< material colour, each channel 0..1
    bool visible = true;       ///< drawn when true (and live)
};

} // namespace sf
