#pragma once
// BattleStats: what each soldier of a battle did, counted as the battle runs (one per
// SoldierSystem). It only reads the simulation: nothing here feeds back into targets, lives or
// movement, so a battle with counting on is the same battle, to the bit, as one with it off.
//
// A soldier is enrolled on its first counted fixed step (or when it is first hit or fires). From
// then on every fixed step adds the step's game time to its time alive and its horizontal
// movement to its distance walked, until it starts dying or the battle is decided (one army has
// no living soldier left); hits add to the attacker's damage dealt and the target's damage taken
// (the lives taken, as the hit deals them, overkill included); the kill of a soldier whose lives
// fall below 1 goes to the hitter of that step that dealt the most (the first of equal hits).
#include <sf/math.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sf {
class Object;
}

namespace game {

/// Index of a soldier in BattleStats::soldiers(); kNoStats: not counted.
using StatsId = std::int32_t;
inline constexpr StatsId kNoStats = -1;

/// The two armies, in the order of every per-army table: the player's ("Knight") and the enemy's.
inline constexpr int kArmyCount = 2;

struct SoldierStats {
    /// The soldier's object name ("Spearman(Clone)").
    std::string name;
    /// 0: the player's army, 1: the enemy's.
    int army = 0;
    /// Roster index of its troop type (TroopRoster.hpp); -1 when its template is none of them.
    int troop = -1;
    /// 1-based position among the soldiers of its army in the order they were enrolled.
    int number = 0;
    double damageDealt = 0;
    double damageTaken = 0;
    int kills = 0;
    /// Game seconds of battle it lived (fixed steps counted x the step).
    double timeAlive = 0;
    /// Metres walked on the ground plane.
    double distance = 0;
    int arrowsFired = 0;
    /// Arrows that stuck into an opposing soldier.
    int arrowsHit = 0;
    bool alive = true;

    sf::Vec3 lastPosition{0};
    bool hasPosition = false;
};

/// One troop type of one army: the sums over its soldiers.
struct TroopStats {
    int army = 0;
    int troop = -1;
    int soldiers = 0;
    int survivors = 0;
    /// Soldiers x the troop's cost per soldier in the roster: for the player what was spent, for
    /// the enemy what its formation is worth.
    int coins = 0;
    double damageDealt = 0;
    double damageTaken = 0;
    int kills = 0;
    double timeAlive = 0;
    double distance = 0;
    int arrowsFired = 0;
    int arrowsHit = 0;
};

class BattleStats {
  public:
    /// Counting on; off: every call does nothing (used to prove that counting changes nothing).
    bool enabled = true;

    /// Enrols a soldier of `army` (0 player, 1 enemy) whose object is `soldier`; returns its id.
    StatsId enrol(const sf::Object& soldier, int army);
    /// One fixed step of a living soldier standing at `position` (world), `dt` game seconds.
    void step(StatsId id, sf::Vec3 position, double dt);
    /// `attacker` hit `target` for `lives` (either may be kNoStats).
    void damage(StatsId attacker, StatsId target, double lives);
    void kill(StatsId killer);
    /// The soldier started dying.
    void died(StatsId id);
    void arrowFired(StatsId id);
    void arrowHit(StatsId id);
    /// The end of a fixed step of `dt` game seconds: adds it to the battle's length while both
    /// armies have living soldiers.
    void endStep(double dt);

    /// True once an army that had soldiers has none living.
    bool decided() const { return decided_; }
    /// Game seconds from the first counted step until the battle was decided (or until now).
    double battleSeconds() const { return seconds_; }
    const std::vector<SoldierStats>& soldiers() const { return soldiers_; }
    /// Living soldiers of an army among those enrolled.
    int living(int army) const { return living_[std::size_t(army)]; }
    /// One row per roster troop type, in roster order, for `army` (rows with no soldier included);
    /// soldiers of no roster type are left out.
    std::vector<TroopStats> byTroop(int army) const;
    /// The soldier that dealt the most damage (of `army`, or of both when -1); null when nobody
    /// dealt any. The first enrolled among equals.
    const SoldierStats* topDamage(int army = -1) const;
    /// "Heavy Knight 12" (troop name and number within its army).
    static std::string label(const SoldierStats& s);

  private:
    SoldierStats* at(StatsId id);
    std::vector<SoldierStats> soldiers_;
    std::array<int, kArmyCount> living_{0, 0};
    std::array<int, kArmyCount> enrolled_{0, 0};
    double seconds_ = 0;
    bool decided_ = false;
};

} // namespace game
