#pragma once
// StoreAccess: the preference store the behaviours of one world read and write (the campaign
// progress entries, the settings). The program that builds the world registers it with the
// store it opened: world.addSystem<game::StoreAccess>(preferences). A world without it reads
// every entry as absent (0), as a fresh store would.
#include <sf/core/system.hpp>

namespace sf {
class Preferences;
class World;
} // namespace sf

namespace game {

class StoreAccess final : public sf::System {
  public:
    /// `store` must outlive the world.
    explicit StoreAccess(sf::Preferences& store) : store_(&store) {}
    sf::Preferences& store() const { return *store_; }

    /// The world's store, null when none is registered.
    static sf::Preferences* of(sf::World& world);

  private:
    sf::Preferences* store_;
};

} // namespace game
