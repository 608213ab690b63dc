#pragma once
// MassScenery: a battlefield scene's own meshes (the ground, rocks, the turret, walls, trees),
// taken once from a World and drawn with a mass battle by a renderer that has no RenderSystem
// (the runner's pictures, benchmarks). The soldiers then stand on the ground they walk and walk
// around what they see. Also carries the scene's light and atmosphere (sun, ambient, fog, sky).
//
// Taken at construction: every live MeshRenderer and visible MeshShape with its world pose,
// material and colour (scenery does not move); mesh files and pictures are uploaded once and
// freed with the scenery. Needs the renderer's OpenGL context on the calling thread.
#include <sf/render/renderer.hpp>

#include <unordered_map>
#include <vector>

namespace sf {
class World;
}

namespace game::mass {

class MassScenery {
  public:
    MassScenery(sf::render::Renderer& renderer, sf::World& world);
    ~MassScenery();
    MassScenery(const MassScenery&) = delete;
    MassScenery& operator=(const MassScenery&) = delete;

    /// Queues every part for the current frame.
    void draw(sf::render::Renderer& renderer) const;
    /// Gives the renderer the scene's sun and environment (call before endFrame).
    void applyLighting(sf::render::Renderer& renderer) const;
    std::size_t parts() const { return parts_.size(); }

  private:
    struct Part {
        sf::render::MeshId mesh;
        sf::render::DrawMaterial material;
        sf::Mat4 world{1.0f};
        sf::Color color;
    };
    sf::render::Renderer& renderer_;
    std::vector<Part> parts_;
    std::vector<sf::render::MeshId> ownMeshes_;
    std::vector<sf::render::TextureId> ownPictures_;
    bool hasEnvironment_ = false, hasLight_ = false;
    sf::render::Environment environment_;
    sf::render::DirectionalLight light_;
};

} // namespace game::mass
