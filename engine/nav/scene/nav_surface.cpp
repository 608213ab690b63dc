/*
 * Declares the box component whose live instances NavSystem::rebuild() adds to the bake input as
 * ground.
 */
#include <sf/nav/scene/nav_surface.hpp>

#include <sf/core/world.hpp>

namespace sf::nav {

SF_COMPONENT(NavSurface, "Walkable ground for the navigation-mesh bake: a box whose top agents walk on",
             SF_FIELD(center, "box centre in the object's local frame"),
             SF_FIELD(size, "box size in the object's local frame (1, 1, 1 is the primitive cube)"));

} // namespace sf::nav
