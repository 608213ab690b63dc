#include "simulation/mass/MassBattleView.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace game::mass {
namespace {

using sf::Color;
using sf::Mat4;
using sf::Vec3;
using sf::render::MeshData;

void paint(MeshData& m, Color c) {
    m.colors.assign(m.positions.size(), c);
}

MeshData part(MeshData m, Color c) {
    paint(m, c);
    return m;
}

} // namespace

MeshData MassBattleView::soldierMesh(const TroopStats& troop) {
    // Proportions of a 1.93 m soldier, scaled to the troop's height.
    const float h = std::max(troop.height, 0.5f) / 1.93f;
    const Color cloth{1, 1, 1, 1};            // takes the army colour
    const Color skin{0.55f, 0.42f, 0.34f, 1}; // muted neutrals (the army colour tints them a little)
    const Color steel{0.45f, 0.46f, 0.48f, 1};
    const Color wood{0.36f, 0.27f, 0.18f, 1};
    MeshData m;
    m.flatShading = true;
    auto at = [&](float x, float y, float z) { return glm::translate(Mat4(1.0f), Vec3(x, y, z) * h); };
    m.append(part(sf::render::makeCube({0.22f * h, 0.85f * h, 0.24f * h}), steel), at(-0.13f, 0.425f, 0));
    m.append(part(sf::render::makeCube({0.22f * h, 0.85f * h, 0.24f * h}), steel), at(0.13f, 0.425f, 0));
    m.append(part(sf::render::makeCube({0.56f * h, 0.7f * h, 0.32f * h}), cloth), at(0, 1.2f, 0));
    m.append(part(sf::render::makeCube({0.16f * h, 0.62f * h, 0.16f * h}), cloth), at(-0.36f, 1.22f, 0.04f));
    m.append(part(sf::render::makeCube({0.16f * h, 0.62f * h, 0.16f * h}), cloth), at(0.36f, 1.22f, 0.04f));
    m.append(part(sf::render::makeSphere(0.2f * h, 6, 4, true), skin), at(0, 1.74f, 0));
    if (troop.archer) {
        m.append(part(sf::render::makeCube({0.05f * h, 1.2f * h, 0.05f * h}), wood), at(-0.42f, 1.2f, 0.25f));
    } else if (troop.reach > 2.2f) {
        // Long reach: a spear held upright before the body.
        m.append(part(sf::render::makeCube({0.06f * h, 2.4f * h, 0.06f * h}), wood), at(0.42f, 1.3f, 0.2f));
    } else {
        m.append(part(sf::render::makeCube({0.06f * h, 0.06f * h, 0.9f * h}), steel), at(0.4f, 1.0f, 0.5f));
        m.append(part(sf::render::makeCube({0.5f * h, 0.6f * h, 0.06f * h}), cloth), at(-0.45f, 1.15f, 0.2f));
    }
    return m;
}

MassBattleView::MassBattleView(sf::render::Renderer& renderer, const MassBattle& battle)
    : renderer_(renderer) {
    lit_ = renderer_.material("Lit");
    groundMaterial_ = lit_;
    groundMaterial_.castShadows = false;
    for (std::size_t t = 0; t < battle.troopCount(); ++t)
        meshes_.push_back(renderer_.createMesh(soldierMesh(battle.troop(int(t)))));
    ground_ = renderer_.findMesh("plane");
}

MassBattleView::~MassBattleView() {
    for (sf::render::MeshId id : meshes_)
        renderer_.destroyMesh(id);
}

void MassBattleView::draw(const MassBattle& battle, const sf::render::Camera& camera, float aspect) {
    const MassField& f = battle.field();
    const sf::Vec2 lo = f.origin(), hi = f.extentMax();
    // The built-in plane is 10 m square; a margin keeps the edge out of low views.
    const Vec3 size{(hi.x - lo.x) / 10.0f * 1.5f, 1, (hi.y - lo.y) / 10.0f * 1.5f};
    const Mat4 groundWorld = glm::scale(
        glm::translate(Mat4(1.0f), Vec3((lo.x + hi.x) * 0.5f, -0.01f, (lo.y + hi.y) * 0.5f)), size);
    renderer_.draw(ground_, groundMaterial_, groundWorld, Color{0.42f, 0.52f, 0.30f, 1});

    list_.prepare(battle, sf::render::frustumPlanes(camera.viewProjection(aspect)));
    for (const MassBatch& b : list_.batches()) {
        const Color c = b.army == Army::Player ? kPlayerColor : kEnemyColor;
        const sf::render::MeshId mesh = meshes_[std::size_t(b.troop)];
        for (const Mat4& w : b.worlds)
            renderer_.draw(mesh, lit_, w, c);
    }
}

} // namespace game::mass
