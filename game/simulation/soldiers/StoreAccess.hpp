#pragma once
// StoreAccess: the preference store the behaviours of one world read and write (the campaign
// progress entries, the settings). The program that builds the world registers it with the
// store it opened: world.addSystem<game::StoreAccess>(preferences). A world without it reads
// every entry as absent (0), as a fresh store would.
#include <sf/core/system.hpp>

namespace sf {
namespace store {
class Preferences;
} // namespace store
class World;
} // namespace sf

namespace game {

class StoreAccess final : public sf::System {
  public:
    /// `store` must outlive the world.
    explicit StoreAccess(sf::store::Preferences& store) : store_(&store) {}
    sf::store::Preferences& store() const { return *store_; }

    /// The world's store, null when none is registered.
    static sf::store::Preferences* of(sf::World& world);

  private:
    sf::store::Preferences* store_;
};

} // namespace game
