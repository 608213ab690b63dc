#pragma once
// The battlefields as the scene generator writes them: the scene of battlefield(theme) with the
// camera and controls step of tools/camcontent applied (layout switch, the camera rig's
// behaviour, the phone controls, the turret at kTurretSpot).
#include "scenes.hpp"

#include <string>

namespace scenegen {

/// False, with `error` set, when the camera step refuses the scene.
bool composedBattlefield(const Theme& theme, Json& scene, std::string* error);

} // namespace scenegen
