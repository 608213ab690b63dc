#pragma once
// StoreAccess: the preference store the behaviours of one world read and write (the campaign
// progress entries, the settings). The program that builds the world registers it with the
// store it opened: world.addSystem<game::StoreAccess>(preferences). A world without it reads
// every entry as absent (0), as a fresh store would.
#include <sf/core/system.hpp>

#include <memory>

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
    explicit StoreAccess(sf::store::Preferences& store);
    ~StoreAccess() override;
    sf::store::Preferences& store() const { return *store_; }

    /// From now on the world reads and writes a scratch store of its own (in memory, no file)
    /// instead of the one it was built with: a battle watched again runs its level there, and its
    /// victory never reaches the player's progress. Returns the scratch store (a new, empty one
    /// on every call). restore() goes back to the player's store.
    sf::store::Preferences& useScratchStore();
    void restore();
    /// Whether the scratch store is in use.
    bool usingScratch() const { return scratch_ != nullptr; }

    /// The world's store, null when none is registered.
    static sf::store::Preferences* of(sf::World& world);

  private:
    sf::store::Preferences* own_;
    sf::store::Preferences* store_;
    std::unique_ptr<sf::store::Preferences> scratch_;
};

} // namespace game
