/*
 * Generates a theme's battlefield into the caller's Json, then has the camera step extend it in
 * place, so a failed call has already replaced the scene.
 */
#include "composed_battlefield.hpp"

#include "camcontent.hpp"

namespace scenegen {

bool composedBattlefield(const Theme& theme, Json& scene, std::string* error) {
    scene = battlefield(theme);
    camcontent::CameraControlsOptions options;
    options.turret = true;
    // The spot's second coordinate becomes z, at height 0.
    options.turretPosition = Vec3{kTurretSpot.x, 0, kTurretSpot.y};
    if (!camcontent::addCameraControls(scene, error, options)) {
        if (error)
            *error = theme.scene + ": " + *error;
        return false;
    }
    return true;
}

} // namespace scenegen
