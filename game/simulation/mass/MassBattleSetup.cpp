/*
 * Turns a battle setup into a running simulation in a fixed order: the ground and its navigation
 * surface are enlarged first, because the bake reads them, then the baked mesh becomes the field,
 * and soldiers are added last, since add() tests their spots against that field. A failure on the
 * way returns early with `battle` null and the half-extents possibly already set.
 */
#include "simulation/mass/MassBattleSetup.hpp"

#include <sf/core/world.hpp>
#include <sf/nav/scene/nav_mesh_settings.hpp>
#include <sf/nav/scene/nav_surface.hpp>
#include <sf/nav/scene/nav_system.hpp>

#include <algorithm>
#include <cmath>

namespace game::mass {

namespace {
/// Ground kept around the armies, metres.
constexpr float kMargin = 12.0f;
} // namespace

MassBattleBuild buildMassBattle(sf::World& w, const CustomBattle& setup, MassConfig config,
                                std::string& error) {
    MassBattleBuild out;
    const SetupSpots spots = setupSpots(setup);
    out.halfX = spots.halfX;
    out.halfZ = spots.halfZ;
    sf::nav::NavSurface* surface = w.findComponent<sf::nav::NavSurface>();
    sf::nav::NavSystem* nav = w.system<sf::nav::NavSystem>();
    if (!surface || !nav) {
        error = "the battlefield " + setup.battlefield + " has no navigation surface";
        return out;
    }
    const float needX = 2 * (spots.halfX + kMargin), needZ = 2 * (spots.halfZ + kMargin);
    sf::Transform& ground = surface->transform();
    sf::Vec3 scale = ground.localScale();
    if (needX > scale.x || needZ > scale.z) {
        scale = {std::max(scale.x, needX), scale.y, std::max(scale.z, needZ)};
        ground.setLocalScale(scale);
    }
    // The size is a fraction of the ground's scale, so it is computed after the scaling above: a
    // need of 124 m on a 200 m ground gives at least 0.62, on a ground just grown to 124 m it
    // gives 1.
    surface->size.x = std::max(surface->size.x, std::min(1.0f, needX / scale.x));
    surface->size.z = std::max(surface->size.z, std::min(1.0f, needZ / scale.z));
    // Coarser voxels for big fields keep the bake within its grid limit and a few seconds.
    if (sf::nav::NavMeshSettings* settings = w.findComponent<sf::nav::NavMeshSettings>()) {
        const float side = std::max(needX, needZ);
        // At 600 m the cell is at least 0.4 m; a coarser scene setting is kept.
        if (side > 400)
            settings->cellSize = std::max(settings->cellSize, side / 1500.0f);
    }
    const sf::nav::NavBakeResult& baked = nav->rebuild();
    if (!baked) {
        error = "the battlefield " + setup.battlefield + " does not bake: " + baked.reason;
        return out;
    }
    auto field = MassField::fromNavMesh(*baked.mesh, 0, error);
    if (!field)
        return out;

    // Both overrides must precede the constructor, which receives the config.
    if (setup.seed)
        config.seed = *setup.seed;
    config.spreadPlayer = setup.spread;
    out.battle = std::make_unique<MassBattle>(std::move(*field), massTroops(), config);
    MassBattle& b = *out.battle;
    // The player's soldiers all go in first, so they hold the lower rows; changing this order
    // changes the result for a seed.
    for (int side = 0; side < 2; ++side)
        for (const SoldierSpot& s : spots.armies[side]) {
            const auto army = side == 0 ? Army::Player : Army::Enemy;
            // A spot on an obstacle (a rock, the turret): the nearest walkable point within 6 m,
            // searched in rings of 0.5 m.
            bool placed = false;
            for (int ring = 0; ring <= 12 && !placed; ++ring) {
                // Ring 4 tries 32 points at 2 m, so neighbours stay about 0.4 m apart on every
                // ring.
                const int steps = ring == 0 ? 1 : 8 * ring;
                for (int k = 0; k < steps && !placed; ++k) {
                    const float a = 6.2831853f * float(k) / float(steps);
                    const float x = s.x + 0.5f * float(ring) * std::cos(a),
                                z = s.z + 0.5f * float(ring) * std::sin(a);
                    // The player needs x > 0; x = 0 counts as the enemy's half.
                    if ((side == 0) != (x > 0))
                        continue; // stays on its own half
                    placed = b.add(army, s.troop, x, z, side == 0 ? -90.0f : 90.0f) != kNoRow;
                }
            }
            if (!placed)
                ++out.refused;
        }
    return out;
}

} // namespace game::mass
