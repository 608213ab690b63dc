/*
 * Builds one mesh over the placement square and hides it once the battle starts. onFirstFrame()
 * probes the ground at the cell corners, turns each cell that has ground under all four into an
 * inset quad, and gives the mesh to a new object at the grid centre. onFrame() then watches the
 * placer remembered in placer_. If no cell has ground, or the mesh fails validation, no object is
 * made and onFrame() has nothing to hide.
 */
#include "battle/PlacementArea.hpp"

#include "battle/CharacterPlacement.hpp"
#include "battle/CharacterPlacementDetail.hpp"

#include <sf/log.hpp>
#include <sf/render/mesh.hpp>
#include <sf/render/scene/mesh_renderer.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace game {

void PlacementArea::onFirstFrame() {
    CharacterPlacement* placer = world().findComponent<CharacterPlacement>();
    if (!placer || !placer->levelData || !placer->levelData->grid || placer->gridSize <= 0)
        return;
    placer_ = sf::Ref<CharacterPlacement>(placer);
    const int gs = placer->gridSize;
    const sf::Vec3 centre = placer->gridCenter;

    // Ground heights at the cell corners: (gs + 1) x (gs + 1) probes, 2 units apart.
    const int n = gs + 1;
    // Corner (i, j) is stored at i * n + j, with x as the slower index. For a gridSize of 10, n is
    // 11, and the 121 probes reach from centre.x - 10 to centre.x + 10. An entry stays empty where
    // the probe hits nothing.
    std::vector<std::optional<float>> height(std::size_t(n * n));
    for (int i = 0; i < n; ++i)     // along x
        for (int j = 0; j < n; ++j) // along z
            if (auto hit = detail::probeDown(world(), {centre.x - float(gs) + 2.0f * float(i),
                                                       centre.y + detail::kProbeHeight,
                                                       centre.z - float(gs) + 2.0f * float(j)}))
                height[std::size_t(i * n + j)] = hit->point.y;

    auto mesh = std::make_shared<sf::render::MeshData>();
    // The upper limit keeps the quad from collapsing: at 0.5 its corners lie at 0.25 and 0.75 of
    // the cell.
    const float in = std::clamp(inset, 0.0f, 0.5f);
    for (int r = 0; r < gs; ++r)
        for (int c = 0; c < gs; ++c) {
            const auto& h00 = height[std::size_t(r * n + c)];
            const auto& h10 = height[std::size_t((r + 1) * n + c)];
            const auto& h01 = height[std::size_t(r * n + c + 1)];
            const auto& h11 = height[std::size_t((r + 1) * n + c + 1)];
            if (!h00 || !h10 || !h01 || !h11)
                continue; // no ground under a corner: the cell is left out
            // Corners relative to the grid centre (the object sits there), inset along the cell.
            const float x0 = -float(gs) + 2.0f * float(r), z0 = -float(gs) + 2.0f * float(c);
            // Reads all four heights, so it may run only after the check above has found them
            // present. The centre's height is taken off because the object itself is placed at the
            // centre.
            auto corner = [&](float fx, float fz) {
                // Bilinear height at a point of the cell (fx, fz in 0..1).
                const float y = (*h00 * (1 - fx) + *h10 * fx) * (1 - fz) + (*h01 * (1 - fx) + *h11 * fx) * fz;
                return sf::Vec3{x0 + 2.0f * fx, y - centre.y + lift, z0 + 2.0f * fz};
            };
            // The inset is in world units and a cell is 2 units wide, so half of it is the
            // fraction of the cell. An inset of 0.06 gives 0.03 and 0.97, which leaves 0.12 units
            // between neighbouring quads.
            const float a = in / 2.0f, b = 1.0f - in / 2.0f;
            // Cells share no vertices, since each has its own inset corners and a single colour.
            // The second covered cell therefore starts at index 4.
            const auto base = std::uint32_t(mesh->positions.size());
            for (sf::Vec3 p : {corner(a, a), corner(b, a), corner(b, b), corner(a, b)}) {
                mesh->positions.push_back(p);
                mesh->normals.push_back({0, 1, 0});
                mesh->colors.push_back((r + c) % 2 == 0 ? color : altColor);
            }
            // Wound so that the face normal points up (cross(b - a, c - a) along +y).
            for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u})
                mesh->indices.push_back(base + k);
            ++cells_;
        }
    if (cells_ == 0) {
        sf::log::warn("PlacementArea: no ground under the placement square at ({}, {}, {}); no tint",
                      centre.x, centre.y, centre.z);
        return;
    }
    if (std::string e = mesh->validate(); !e.empty()) {
        sf::log::error("PlacementArea: the tint mesh is invalid ({}); no tint", e);
        // Reset so that cellCount() agrees with there being no tint.
        cells_ = 0;
        return;
    }
    sf::Object& o = world().createObject("Placement Area");
    o.transform().setPosition(centre);
    sf::render::MeshRenderer& mr = o.addComponent<sf::render::MeshRenderer>();
    mr.mesh.name = "placement area";
    mr.mesh.data = std::move(mesh);
    mr.material.shader = sf::render::Shader::find(detail::kFadeShader);
    mr.material.color = {1, 1, 1, 1};
    mr.material.castShadows = false;
    tint_ = o;
}

void PlacementArea::onFrame() {
    const CharacterPlacement* placer = placer_.get();
    sf::Object* o = tint_.get();
    // The activeSelf() test limits the hiding to one call, and nothing here turns the object on
    // again.
    if (o && o->activeSelf() && placer && placer->battleStarted)
        o->setActive(false);
}

SF_BEHAVIOUR(PlacementArea, "Tints the player's placement square on the ground during placement",
             SF_FIELD(color, "colour of the even cells"), SF_FIELD(altColor, "colour of the odd cells"),
             SF_FIELD(lift, "height above the ground, world units"),
             SF_FIELD(inset, "gap on each side of a cell, world units, 0..0.5"));

} // namespace game
