#pragma once
// ReplaySession: watching a battle again. Process-wide state (like the menu's chosen campaign),
// because it outlives the scene that starts it: "Watch again" on an end panel, or the program's
// --replay FILE, calls watch(); the level's battle scene loads; its controller finds the replay
// and hands the battle to a ReplayDirector instead of the player.
//
// While a battle is watched the world reads and writes a scratch store (StoreAccess::
// useScratchStore), a copy of the player's entries with "level" set to the replay's level: the
// watched battle's victory never moves the player's campaign on or back. The session ends, and
// the player's store is back, when the watched scene ends (its director is destroyed).
//
// lastBattle() is the battle the player played or watched last in this process: what "Watch
// again" plays.
#include "replay/ReplayFile.hpp"

#include <sf/core/status.hpp>

#include <cstdint>

namespace sf {
class World;
} // namespace sf

namespace game {

class ReplaySession {
  public:
    /// Starts watching `replay` in `world`: seeds the world's random numbers with the replay's seed,
    /// switches to the scratch store and loads the level's battle scene, at the end of this frame
    /// or, with `now`, at once (a program's start; then the load's status). Fails, changing
    /// nothing, when the catalogue has no record for the level.
    static sf::Status watch(sf::World& world, const replay::Replay& replay, bool now = false);
    /// The replay being watched in `world`; null when none.
    static const replay::Replay* watching(const sf::World& world);
    /// Which watch this is (a new number for every watch()).
    static std::uint64_t watchNumber();
    /// Ends watch `number` in `world` (a later watch is left running): the player's store is back.
    static void stop(sf::World& world, std::uint64_t number);

    static void setLastBattle(const replay::Replay& replay);
    /// Null before the first battle of the process.
    static const replay::Replay* lastBattle();
};

} // namespace game
