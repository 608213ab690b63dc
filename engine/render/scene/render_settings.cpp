/*
 * Looks up a world's RenderSettings: find() may return null, while ensure() adds the system when
 * it is absent.
 */
#include <sf/render/scene/render_settings.hpp>

#include <sf/core/world.hpp>

namespace sf::render {

RenderSettings* RenderSettings::find(World& world) {
    return world.system<RenderSettings>();
}

RenderSettings& RenderSettings::ensure(World& world) {
    if (RenderSettings* s = world.system<RenderSettings>())
        return *s;
    return world.addSystem<RenderSettings>();
}

} // namespace sf::render
