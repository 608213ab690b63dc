#pragma once
// BattleRecorder: keeps the replay file of every battle the player starts. Added by the
// controller at creation (not while a battle is watched again). It notes each soldier as it is
// bought (troop, point, yaw, and how many enemy soldiers stood then: the order in which both
// armies' soldiers were made is the order in which they act), and at the battle start writes the
// replay (level, the soldiers still on the field in buying order, seed, game version) as a new
// file in the data folder's replays/ folder (ReplayFolder: the last 20 are kept); at the battle's
// end it writes the winner and the digest into the same file. Both writes are atomic; a write
// that fails is logged and the battle goes on. The replay is also the process's last battle,
// which "Watch again" plays.
//
// The data folder is the preference store's folder; a world whose store has no file (tests,
// a watched battle) writes no file but still keeps the last battle.
#include "replay/ReplayFile.hpp"

#include <sf/core/world.hpp>

#include <filesystem>
#include <vector>

namespace game {

class BattleObserver;

class BattleRecorder final : public sf::Behaviour {
  public:
    /// The controller bought `soldier` of troop `troop` with yaw `rotation`.
    void placed(const sf::Object& soldier, int troop, int rotation);
    /// The controller started the battle (every soldier of both armies exists).
    void battleStarted();
    /// The controller ended the battle (victory or defeat).
    void battleEnded();

    /// The replay as it stands (placement and setup from the start, result from the end).
    const replay::Replay& replay() const { return replay_; }
    /// The file written; empty when none was.
    const std::filesystem::path& file() const { return file_; }

  private:
    struct Bought {
        sf::ObjectRef soldier;
        replay::Placement placement;
    };
    std::vector<Bought> bought_;
    replay::Replay replay_;
    std::filesystem::path file_;
    sf::Ref<BattleObserver> observer_;
    bool started_ = false;
};

} // namespace game
