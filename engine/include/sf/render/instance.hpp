#pragma once
// One instance of an instanced draw as the GPU takes it (Renderer::drawInstances): a world matrix
// and a colour. Plain data without OpenGL, so code that prepares instances (the mass battle's draw
// list) needs no renderer.
#include <sf/math.hpp>

namespace sf::render {

struct InstanceData {
    Mat4 world{1.0f};
    /// The tint: multiplies the mesh's vertex colours. "Lit/Soldier" reads alpha as the pose
    /// (shaders.hpp); the other opaque shaders ignore it.
    Vec4 color{1, 1, 1, 1};
};
static_assert(sizeof(InstanceData) == 80, "the instance buffer's layout: 16 floats of matrix, 4 of colour");

} // namespace sf::render
