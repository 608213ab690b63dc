#pragma once
// MassBattleView: draws a MassBattle through the renderer. Per troop two meshes built in code at
// the troop's height: the merged low-poly soldier (legs, body, arms, head, the troop's weapon) for
// soldiers near the camera, whose limbs the "Lit/Soldier" shader poses from each instance (walk,
// attack swing, lying), and a few triangles for far ones; plus one arrow mesh. Vertex colours
// carry a tint mask, so the army colour goes on the tunic and sleeves only, never on heads, skin,
// steel or wood. The frame's soldiers and arrows come from a MassDrawList and go to the renderer
// as whole instanced runs, one draw per (troop, army, level of detail) and one for the arrows:
// the draw calls do not grow with the soldiers.
//
// The ground: the battlefield's own meshes when a MassScenery is set (ground, rocks, the turret,
// walls: soldiers then stand on what they walk around), else one flat plane over the field's
// extent, or nothing when the caller draws the scene itself (setDrawGround(false), e.g. a game
// world whose RenderSystem draws the battlefield).
//
// Needs the renderer's OpenGL context on the calling thread.
#include "simulation/mass/MassDrawList.hpp"

#include <sf/render/renderer.hpp>

#include <vector>

namespace game::mass {

class MassScenery;

class MassBattleView {
  public:
    /// Player blue and enemy red-orange (display values).
    static constexpr sf::Color kPlayerColor = MassDrawList::kPlayerColor;
    static constexpr sf::Color kEnemyColor = MassDrawList::kEnemyColor;

    /// Uploads the meshes of every troop of the battle and the arrow.
    MassBattleView(sf::render::Renderer& renderer, const MassBattle& battle);
    ~MassBattleView();
    MassBattleView(const MassBattleView&) = delete;
    MassBattleView& operator=(const MassBattleView&) = delete;

    /// Draw the battlefield's own meshes instead of the plain ground (not owned; it must outlive
    /// the view's draws). Null: back to the plain ground.
    void setScenery(const MassScenery* scenery) { scenery_ = scenery; }
    /// Draw the plain ground plane when no scenery is set (default true).
    void setDrawGround(bool on) { drawGround_ = on; }

    /// Queues the ground (or scenery), every visible soldier and arrow for the current frame (call
    /// between Renderer::setCamera and endFrame); `widthOverHeight`: the frame's width / height,
    /// `heightPixels` its height (it sets where the far level of detail begins). The draw list
    /// keeps the instances the renderer reads in endFrame: do not draw twice before it.
    void draw(const MassBattle& battle, const sf::render::CameraView& camera, float widthOverHeight,
              float heightPixels = 720.0f);
    const MassDrawList& list() const { return list_; }

    /// The near soldier mesh of a troop (feet at the origin, facing +z; "Lit/Soldier" limbs).
    static sf::render::MeshData soldierMesh(const TroopStats& troop);
    /// The far soldier mesh: a few triangles (sixteen; the rider twenty), the body running from
    /// the legs' colour up to the army colour, a head from skin up to the helmet; drawn without
    /// shadows.
    static sf::render::MeshData farSoldierMesh(const TroopStats& troop);
    /// An arrow of MassDrawList::kArrowLength along +z, centred on the origin, its fletching
    /// tinted by the army colour.
    static sf::render::MeshData arrowMesh();

  private:
    sf::render::Renderer& renderer_;
    std::vector<sf::render::MeshId> meshes_; ///< troop * kMassLods + lod
    sf::render::MeshId arrow_;
    sf::render::MeshId ground_;
    sf::render::DrawMaterial soldier_, noShadow_, groundMaterial_;
    const MassScenery* scenery_ = nullptr;
    bool drawGround_ = true;
    MassDrawList list_;
};

} // namespace game::mass
