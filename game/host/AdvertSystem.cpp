/*
 * Passes real frame time to the service it holds.
 */
#include "host/AdvertSystem.hpp"

#include <sf/core/world.hpp>

namespace game {

sf::ads::AdService* AdvertSystem::of(sf::World& world) {
    AdvertSystem* s = world.system<AdvertSystem>();
    // Null also when the system is registered but holds no service.
    return s ? s->service() : nullptr;
}

void AdvertSystem::onBeginFrame() {
    if (ticks())
        service_->tick(world().time().unscaledDeltaTime);
}

} // namespace game
