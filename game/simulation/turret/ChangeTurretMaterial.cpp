/*
 * Registers a behaviour that has no fields and no code.
 */
#include "simulation/turret/ChangeTurretMaterial.hpp"

namespace game {

SF_BEHAVIOUR(ChangeTurretMaterial, "Marker on turrets; no fields, no effect");

} // namespace game
