#pragma once
// The generated scenes and templates of the battle: the six battlefields (one landscape per
// country), the battle user interface they all share, and the templates the battle controller
// clones (troop button, grid cell, placement tile). The start-up scene, "Menu" and "End screen"
// are the front end's (tools/menugen).
//
// Geometry every battlefield keeps (docs/content.md, "Battlefield scenes"):
//   - the EnemyArmy anchor at (-20, 0, 0); the player's grid, its mirror, 10 x 10 cells of 2 x 2
//     over x 10..30, z -10..10;
//   - the ground tagged "Battle ground": a box whose top is y = 0 under both armies; nothing else
//     with a collider stands above the enemy's probe area (x -28..-10, z -8..10) or the player's
//     grid, so the downward probes land on the ground;
//   - scenery with colliders only outside kClearArea; the walk area (80 x 20 x 44 around the
//     origin) covers both halves and the gap between them.
#include "scene_json.hpp"

#include <string>
#include <vector>

namespace scenegen {

/// The look of one battlefield.
struct Theme {
    std::string scene;   ///< scene name (game::battlefieldScene)
    std::string country; ///< for the file's comment and the map panel's caption
    Color ground;        ///< main ground colour
    Color groundPatch;   ///< colour of the flat patches that break the ground up
    Color sky;           ///< clear colour and fog colour
    float fogStart = 70; ///< metres
    float fogEnd = 260;  ///< metres
    Color sun{1.0f, 0.95f, 0.84f, 1};
    float sunIntensity = 1.0f;
    Vec3 sunAngles{48, -62, 0}; ///< Euler degrees of the sun's object (it shines along +z)
};

/// The six themes in campaign order: Plains, Snowfield, Hills, Desert, Hedgerows, Steppe.
const std::vector<Theme>& themes();

/// The box no scenery collider may enter (x, z ranges, world units): both armies' areas, the gap
/// between them and a margin. Scenery inside the walk area stays on its long sides.
struct ClearArea {
    float minX = -34, maxX = 36, minZ = -14, maxZ = 14;
};
inline constexpr ClearArea kClearArea{};

/// Object paths inside a battlefield scene, shared by the scene and the tests.
namespace paths {
inline constexpr const char* kController = "Battle Controller";
inline constexpr const char* kEnemyArmy = "Enemy Army";
inline constexpr const char* kWalkArea = "Walk Area";
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kCameraRig = "Camera Rig";
inline constexpr const char* kMainCamera = "Camera Rig/Main Camera";
inline constexpr const char* kSun = "Sun";
inline constexpr const char* kCanvas = "Battle UI";
} // namespace paths

/// Where the camera step puts the battlefield's turret (x, z; ground at y = 0): on the player's
/// far flank, outside the walk area; the scenery leaves room around it.
inline constexpr Vec2 kTurretSpot{4, 30};
inline constexpr float kTurretClearance = 6;

/// A battlefield scene without the camera controls.
Json battlefield(const Theme& theme);
/// The battlefield as it is written: battlefield(theme) with the camera step's controls (layout
/// switch, camera rig behaviour, phone controls, turret at kTurretSpot). Declared in
/// composed_battlefield.hpp (library sf_tool_scenegen_battlefields).

/// Templates (content/templates/<name>.json) of the battle user interface and the placement tile.
struct NamedEntry {
    std::string name;
    Json entry;
};
std::vector<NamedEntry> battleTemplates();

/// The scene list with the battlefields and "End screen" added to `existing` (kept in its order;
/// position 0 the start-up scene "Startup", put first when the list lacks it).
Json sceneList(const Json& existing);

} // namespace scenegen
