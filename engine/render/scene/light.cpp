/*
 * Finds the light that acts as the sun. The first live Light in the world's order wins and further
 * ones are ignored; with none live the result is null.
 */
#include <sf/render/scene/light.hpp>

#include <sf/core/world.hpp>

namespace sf::render {

Light* Light::main(World& world) {
    for (Light* l : world.findComponents<Light>())
        if (l->live())
            return l;
    return nullptr;
}

SF_COMPONENT(Light, "The sun: a directional light shining along the object's +z",
             SF_FIELD(color, "light colour"), SF_FIELD(intensity, "multiplies the colour; 0 off"),
             SF_FIELD(shadows, "casts shadows"),
             SF_FIELD(shadowStrength, "0 no darkening .. 1 black shadows"));

} // namespace sf::render
