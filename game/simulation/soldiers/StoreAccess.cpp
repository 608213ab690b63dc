/*
 * Switches a world between the borrowed store it was built with and an owned in-memory one by
 * redirecting the pointer that lookups go through.
 */
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/core/world.hpp>
#include <sf/store/preferences.hpp>

namespace game {

StoreAccess::StoreAccess(sf::store::Preferences& store) : own_(&store), store_(&store) {}

StoreAccess::~StoreAccess() = default;

sf::store::Preferences& StoreAccess::useScratchStore() {
    // A repeated call frees the previous scratch store, so references returned earlier dangle.
    scratch_ = std::make_unique<sf::store::Preferences>(sf::store::Preferences::InMemory{});
    store_ = scratch_.get();
    return *scratch_;
}

void StoreAccess::restore() {
    store_ = own_;
    scratch_.reset();
}

sf::store::Preferences* StoreAccess::of(sf::World& world) {
    StoreAccess* s = world.system<StoreAccess>();
    return s ? &s->store() : nullptr;
}

} // namespace game
