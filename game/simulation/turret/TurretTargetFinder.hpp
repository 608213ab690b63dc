#pragma once
// TurretTargetFinder: gives a TurretRotation the nearest soldier of an army as its target every
// frame, so that a scene's turret follows the battle. Nearest by straight-line distance from the
// turret's base (its yaw joint, else this object) among the active objects with `targetTag`;
// ties go to the earlier-created soldier. With none in range the turret gets no target and stands
// still. It runs in the late update, after the soldiers have moved, so the turret aims at this
// frame's positions in the next frame's update.
#include "simulation/turret/TurretRotation.hpp"

#include <string>

namespace game {

class TurretTargetFinder final : public sf::Behaviour {
  public:
    /// The turret to aim; empty: the TurretRotation on this object.
    sf::Ref<TurretRotation> turret;
    /// Tag of the soldiers to aim at ("Enemy": the enemy army).
    std::string targetTag = "Enemy";
    /// Only soldiers within this distance count, world units; 0: any distance.
    float range = 0;

    void onFirstFrame() override;
    void onLateFrame() override;

    /// The nearest object with targetTag from `from`, within range; null when none.
    sf::Object* nearest(sf::Vec3 from);
};

} // namespace game
