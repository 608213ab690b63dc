/*
 * Declares the box component whose live instances NavSystem::rebuild() adds to the bake input as
 * blocked area.
 */
#include <sf/nav/scene/nav_obstacle.hpp>

#include <sf/core/world.hpp>

namespace sf::nav {

SF_COMPONENT(NavObstacle, "A solid box the navigation mesh keeps agents out of",
             SF_FIELD(center, "box centre in the object's local frame"),
             SF_FIELD(size, "box size in the object's local frame (1, 1, 1 is the primitive cube)"));

} // namespace sf::nav
