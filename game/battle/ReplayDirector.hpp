#pragma once
// ReplayDirector: plays a battle watched again (ReplaySession) in the battle scene instead of the
// player. Added by the controller at creation when a watch is running. On its first frame (after
// the controller's and the enemy army's) it buys the replay's soldiers where and as they were
// bought, making the enemy's soldiers in between so that both armies' soldiers are made in the
// recorded order (the order in which they act), and starts the battle at once: there is no
// placement phase. The speed control works as in any battle.
//
// A banner at the top says which battle is watched (and, from another game version, that it may
// end otherwise). When the battle ends the digest and winner are compared with the recorded ones
// and the banner and the log say whether it ended as recorded, or that the replay no longer
// matches this version of the game. Retry and Next are hidden on the end panels (the watched
// battle is not the player's campaign); Watch again and Menu stay.
#include "replay/ReplayFile.hpp"

#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

#include <string>
#include <vector>

namespace game {

class BattleObserver;
class CharacterPlacement;
class EnemyArmy;

/// How a watched battle ended against its recording.
enum class ReplayOutcome { Running, AsRecorded, Differs, Unchecked };

class ReplayDirector final : public sf::Behaviour {
  public:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

    ReplayOutcome outcome() const { return outcome_; }
    /// The digest the watched battle ended with ("" while running).
    const std::string& digest() const { return digest_; }
    const std::string& winner() const { return winner_; }
    /// Placements the controller refused (a replay that does not fit this scene).
    int refused() const { return refused_; }
    /// The banner's text now.
    std::string bannerText() const;

    /// Buys `placement` through the controller as recorded: before each soldier the enemy army
    /// makes its soldiers up to the entry's "after" count (all of them for an entry without one);
    /// the point is (x, y, z), or the ground below (x, z) without y. Returns the placements the
    /// controller refused. The battle runner's --replay uses it too.
    static int placeRecorded(CharacterPlacement& controller, EnemyArmy* army,
                             const std::vector<replay::Placement>& placement);
    /// The message for a finished watch: "Ended as recorded.", or why not.
    static std::string outcomeText(const replay::Replay& recorded, const std::string& digest,
                                   const std::string& winner);

  private:
    void begin();
    void finish();

    replay::Replay replay_;
    std::uint64_t watch_ = 0;
    sf::Ref<BattleObserver> observer_;
    sf::Ref<sf::ui::Text> banner_;
    ReplayOutcome outcome_ = ReplayOutcome::Running;
    std::string digest_, winner_;
    int refused_ = 0;
    bool begun_ = false;
    bool started_ = false;
};

} // namespace game
