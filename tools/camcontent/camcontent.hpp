#pragma once
// The camera-and-controls content of the battle: the phone controls template (the touch joystick
// with its knob and the zoom indicator), the Turret template, and the step that adds the camera
// controls to a generated battlefield scene.
//
// `sf_make_camcontent` writes the two templates under content/templates/. The battlefields take
// the rest from addCameraControls(scene), one call on each generated battlefield before it is
// written (the scene generator's battlefield(theme) result), which adds:
//   - the layout switch "Layout" (PhoneLayout) as the FIRST root, so that it has chosen the
//     layout before the battle-scene controller looks for a touch joystick at its creation;
//   - the CamController on "Camera Rig" (the main camera's parent), with its default tuning;
//   - the phone controls, {"template": "Phone Controls", "name": "Phone", "active": false}, in the
//     battle canvas "Battle UI" just before "End Panel" (the end, rank and fade panels stay on
//     top of the joystick); the switch shows them in the phone layout;
//   - a Turret on the player's side, outside the walk area and the scenery (default (4, 0, 30)).
#include <sf/core/json.hpp>
#include <sf/math.hpp>

#include <string>

namespace camcontent {

using sf::Json;

/// Object names the step relies on (those the scene generator gives the battlefields).
inline constexpr const char* kCameraRig = "Camera Rig";
inline constexpr const char* kCanvas = "Battle UI";
inline constexpr const char* kPanelAboveTheJoystick = "End Panel";
inline constexpr const char* kLayout = "Layout";
inline constexpr const char* kPhone = "Phone";
inline constexpr const char* kTurret = "Turret";
inline constexpr const char* kPhoneControlsTemplate = "Phone Controls";

/// content/templates/Phone Controls.json: a full-canvas holder with the joystick (bottom right,
/// above the placement buttons; 300 x 300 units of a 1920 x 1080 reference screen) and the zoom
/// indicator (top centre, hidden until a pinch).
Json phoneControlsTemplate();
/// content/templates/Turret.json: a stone tower with a cannon, its base turning (yaw joint
/// "Turret/Base") and its barrel tilting (pitch joint "Turret/Base/Barrel"), aiming at the
/// nearest enemy soldier. Built from primitives, no colliders.
Json turretTemplate();

struct CameraControlsOptions {
    /// Where the turret stands (ground at y = 0); none when `turret` is false.
    bool turret = true;
    sf::Vec3 turretPosition{4, 0, 30};
    /// Its yaw in degrees (-90: the barrel starts facing the enemy at -x).
    float turretYaw = -90;
};

/// Adds the camera controls to a battlefield scene (see above). False, with `error` set and the
/// scene unchanged, when the scene lacks the camera rig or the battle canvas, or already has a
/// layout switch.
bool addCameraControls(Json& scene, std::string* error = nullptr, const CameraControlsOptions& options = {});

} // namespace camcontent
