#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/core/world.hpp>

namespace game {

sf::store::Preferences* StoreAccess::of(sf::World& world) {
    StoreAccess* s = world.system<StoreAccess>();
    return s ? &s->store() : nullptr;
}

} // namespace game
