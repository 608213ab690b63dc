#pragma once
// MassBattleView: draws a MassBattle through the renderer. One low-poly soldier mesh per troop,
// built in code at the troop's height (legs, body, head and the troop's weapon, vertex coloured so
// the instance colour, the army's, tints only the clothes); the frame's soldiers come from a
// MassDrawList, so the renderer batches each (troop, army) into one instanced draw. Also draws
// the field's ground as one flat plane over the field's extent.
//
// Needs the renderer's OpenGL context on the calling thread.
#include "simulation/mass/MassDrawList.hpp"

#include <sf/render/renderer.hpp>

#include <vector>

namespace game::mass {

class MassBattleView {
  public:
    /// Player blue and enemy red-orange (display values).
    static constexpr sf::Color kPlayerColor{0.184f, 0.435f, 0.871f, 1.0f};
    static constexpr sf::Color kEnemyColor{0.851f, 0.325f, 0.169f, 1.0f};

    /// Uploads one mesh per troop of the battle.
    MassBattleView(sf::render::Renderer& renderer, const MassBattle& battle);
    ~MassBattleView();
    MassBattleView(const MassBattleView&) = delete;
    MassBattleView& operator=(const MassBattleView&) = delete;

    /// Queues the ground and every visible soldier for the current frame (call between
    /// Renderer::setCamera and endFrame); `aspect` = width / height of the frame.
    void draw(const MassBattle& battle, const sf::render::Camera& camera, float aspect);
    const MassDrawList& list() const { return list_; }

    /// The soldier mesh of a troop (feet at the origin, facing +z).
    static sf::render::MeshData soldierMesh(const TroopStats& troop);

  private:
    sf::render::Renderer& renderer_;
    std::vector<sf::render::MeshId> meshes_;
    sf::render::MeshId ground_;
    sf::render::Material lit_, groundMaterial_;
    MassDrawList list_;
};

} // namespace game::mass
