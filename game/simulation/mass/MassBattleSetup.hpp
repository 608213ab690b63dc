#pragma once
// MassBattleSetup: builds the mass battle of a custom battle setup on its loaded battlefield scene,
// the same way for the runner (`sixfronts-battle --custom`) and the game's Custom battle, so both
// play the same battle to the bit: the scene's navigation surface (and the ground itself, when
// the armies need more than it has) grown to the armies plus a margin, baked again with the
// scenery as obstacles (coarser voxels above 400 m), rasterised into the field; then every soldier
// placed at its spot (CustomBattle.hpp, setupSpots), a spot on an obstacle moved to the nearest
// walkable point within 6 m on its own half, or refused.
#include "simulation/mass/CustomBattle.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sf {
class World;
}

namespace game::mass {

struct MassBattleBuild {
    std::unique_ptr<MassBattle> battle;
    /// Soldiers whose spot and its surroundings were not walkable.
    std::size_t refused = 0;
    /// Half-extents (metres from the origin along x, z) of both armies' spots.
    float halfX = 0, halfZ = 0;
};

/// Steps a battle of `maxSeconds` game seconds runs at most (a battle still undecided then stops).
inline std::uint64_t stepLimit(double maxSeconds, float fixedStep) {
    return std::uint64_t(std::ceil(maxSeconds / double(fixedStep) - 1e-4));
}

/// Builds the battle on `world`'s loaded battlefield scene (it must hold a NavSurface and the
/// NavSystem). `config.seed` is replaced by the setup's seed when it names one, and
/// `config.spreadPlayer` by its spread. Null battle with `error` when the field cannot be built.
MassBattleBuild buildMassBattle(sf::World& world, const CustomBattle& setup, MassConfig config,
                                std::string& error);

} // namespace game::mass
