/*
 * Registers the WalkArea behaviour and its two fields, with a descriptive text for each, through
 * the SF_BEHAVIOUR macro.
 */
#include "simulation/soldiers/WalkArea.hpp"

namespace game {

SF_BEHAVIOUR(WalkArea, "The box in which soldiers wander once no opposing soldier is left",
             SF_FIELD(center, "world position of the box's centre, metres"),
             SF_FIELD(area, "full size of the box along x, y, z, metres; probes fall from its top"));

} // namespace game
