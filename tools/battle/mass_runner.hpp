#pragma once
// The runner's big battles: `--mass N` and `--custom FILE` play one battle on the mass battle
// simulation (game/simulation/mass): no scene object per soldier, the battlefield's navigation
// mesh baked over as much ground as the armies need.
//
// A custom battle file (docs/content.md, "Custom battle files"):
//   {"battlefield": "Plains", "seed": 7, "spread": true, "maxSeconds": 600,
//    "player": {"soldiers": 10000, "mix": {"Swordsman": 4, "Archer": 1},
//               "blocks": [{"troop": "Archer", "x": 40, "z": 0, "columns": 40, "rows": 5}]},
//    "enemy":  {"soldiers": 10000}}
#include "simulation/mass/CustomBattle.hpp"

#include <sf/render/camera.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sf::render {
class Renderer;
}
namespace game::mass {
class MassBattleView;
}

namespace battle {

// The setup and its file are the game's (game/simulation/mass/CustomBattle.hpp), shared with the
// Custom battle screen.
inline constexpr int kMaxMassPerSide = game::mass::kMaxMassPerSide;
using game::mass::CustomBattle;
using game::mass::MassArmy;
using game::mass::massBattle;
using game::mass::massTroopIndex;
using game::mass::massTroops;
using game::mass::readCustomBattle;
using game::mass::TroopBlock;

struct MassRunOptions {
    std::uint64_t seed = 0x5EED5EEDull;
    double maxSeconds = 600;
    int threads = 0; ///< 0: every core
    /// Non-empty: stop after screenshotSeconds of battle and draw it off screen into this PNG,
    /// high over the field (or close to the front line with screenshotClose).
    std::string screenshot;
    double screenshotSeconds = 3;
    bool screenshotClose = false;
    /// With screenshot: called after the picture is written, with its renderer (the scene's
    /// lighting applied), the view (the battlefield's scenery set) and the picture's camera, while
    /// the window's context is current. Benchmarks draw more frames there.
    std::function<void(sf::render::Renderer&, game::mass::MassBattleView&, const game::mass::MassBattle&,
                       const sf::render::CameraView&)>
        afterShot;
};

struct MassResult {
    std::string battlefield;
    std::string winner = "none";
    double seconds = 0;
    bool decided = false;
    std::uint64_t fixedSteps = 0;
    std::size_t playerPlaced = 0, enemyPlaced = 0, refused = 0;
    std::size_t playerLeft = 0, enemyLeft = 0;
    std::uint64_t arrowsFired = 0;
    double stepMeanMs = 0, stepWorstMs = 0;
    double setupSeconds = 0;
    std::size_t bytesPerSoldier = 0;
    std::uint64_t digest = 0;
    std::uint64_t seed = 0;
    int threads = 0;
    std::string screenshot; ///< the picture written
    /// The picture's frame: draw calls, OpenGL errors, soldiers in view and of those far (the few
    /// triangles), arrows drawn, the battlefield's parts drawn with them.
    struct Picture {
        int drawCalls = 0, glErrors = 0;
        std::size_t visible = 0, far = 0, arrows = 0, sceneryParts = 0;
    } picture;
};

/// Bakes the battlefield, places both armies and steps the battle until one army has no living
/// soldier or maxSeconds have passed. Nullopt with `error` when the battlefield cannot be built.
std::optional<MassResult> runMassBattle(const CustomBattle& battle, const MassRunOptions& options,
                                        std::string& error);
std::string formatMassResult(const MassResult& r);

} // namespace battle
