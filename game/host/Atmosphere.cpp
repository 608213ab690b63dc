/*
 * Copies the authored sky and fog values once, on creation, into the world's shared render
 * environment, forcing the fog numbers into a usable range on the way.
 */
#include "host/Atmosphere.hpp"

#include <sf/core/world.hpp>
#include <sf/render/scene/render_settings.hpp>

#include <algorithm>

namespace game {

void Atmosphere::onCreate() {
    sf::render::RenderSettings* settings = sf::render::RenderSettings::find(world());
    if (!settings)
        return;
    sf::render::Environment& env = settings->environment();
    env.background = sky;
    env.fogColor = fogColor;
    env.fog = fog;
    env.fogStart = std::max(0.0f, fogStart);
    // Measured from the start already clamped above, so the fog range never has zero or negative
    // length: a start of 60 with an end of 50 gives an end of 60.01.
    env.fogEnd = std::max(env.fogStart + 0.01f, fogEnd);
    env.fogMax = std::clamp(fogMax, 0.0f, 1.0f);
}

SF_COMPONENT(Atmosphere,
             "The scene's sky and fog, applied to the world's render settings when the scene loads",
             SF_FIELD(sky, "clear colour behind everything"),
             SF_FIELD(fogColor, "colour distant parts fade into"),
             SF_FIELD(fog, "whether distant parts fade"),
             SF_FIELD(fogStart, "metres from the camera where the fog begins, >= 0"),
             SF_FIELD(fogEnd, "metres where the fog is full, > fogStart"),
             SF_FIELD(fogMax, "strongest fog blend, 0..1"));

} // namespace game
