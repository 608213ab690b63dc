#pragma once
// MassBattle: a battle simulation built for numbers. Soldiers are rows of flat arrays (no scene
// object, navigation agent, physics body or animator per soldier); arrows are rows too. The
// rules of combat are the soldiers' (game/simulation/soldiers/Unit.hpp) applied to rows:
//
//  - Target choice: a soldier without a target, while the opposing army has a living soldier,
//    takes the nearest one (straight-line distance, ties by row order), or for the player's melee
//    soldiers when `spreadPlayer` is set the spread rule; both answered by the same
//    FastTargetSelection the soldier behaviours use (game/simulation/targeting), with rows in row
//    order as host order. A target stays the target until it falls.
//  - Chase: towards the target at the troop's speed, straight when the line to it is clear on
//    the field, otherwise down the army's distance field (below). Within reach (plus 2.5 cm, as the
//    behaviours allow for the crowd's arrival slack): stop, face the target, and take
//    damage x step from its lives. Archers fight the same way; their arrows are for show.
//  - Death: a soldier whose lives are below 1 at the end of a step falls (state Fallen): it is no
//    longer counted, chosen, hit or collided with, and every target pointing at it reads none.
//  - Wandering: with no opposing soldier left, random walkable points of the walk area, a new one
//    within 3 m of the current one, a stopping distance of 2 m.
//
// One step resolves simultaneously, so neither army gains from the order of rows: every soldier
// chooses, moves and deals damage from the state at the start of the step (positions, lives,
// targets); damage is summed per target in row order after every soldier has acted; deaths are
// applied at the end. The one sequential part is the spread rule's bookkeeping of how many
// allies fight each enemy: spreading soldiers claim their targets in row order, as the rule
// needs (it is within one army, so it favours neither side).
//
// Movement for numbers: each army has a distance field over the field's walkable ground, the
// grid distance (8 neighbours, no corner cutting) to the nearest cell holding a living opposing
// soldier, on cells of about 2 m (blocks of field cells, walkable when at least half of theirs
// are), rebuilt every `fieldRefreshSteps` steps (the two armies on alternate halves of that
// period); soldiers whose straight line to their target crosses a blocked cell walk down it
// around obstacles. Local avoidance: a uniform grid of the living soldiers (cells of twice the
// largest radius); two soldiers closer than the sum of their radii are pushed apart by half the
// overlap each; a move into a cell that is not walkable slides along x or z, or stays.
//
// Parallel and deterministic: step() runs its per-row phases on oneTBB in its own task arena of
// `threads` threads (0: every core). Every parallel phase writes only its own rows, from inputs
// fixed before the phase; sums over several rows happen in one sequential pass in row order. So
// the result is bit-identical for a seed and fixed step whatever the number of threads (tested
// at 1, 2 and 8). Random numbers (wandering) are a hash of (seed, row, step).
//
// Reading it (drawing, counting): every array below is indexed by row, valid until the next
// step() or add(); rows are never removed or reordered (a fallen soldier keeps its row, state
// Fallen, with its fall phase), so a row is a stable id for the battle's life.
#include "simulation/mass/MassField.hpp"

#include <sf/math.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace game::mass {

using Row = std::uint32_t;
inline constexpr Row kNoRow = 0xFFFFFFFFu;

/// The two armies: Player is tagged "Knight" in scene battles, Enemy "Enemy".
enum class Army : std::uint8_t { Player = 0, Enemy = 1 };

/// What a soldier is doing; with `phase` (seconds in the state) it drives the animation.
enum class State : std::uint8_t {
    Idle,      ///< not moving: no target and nowhere to go, or blocked
    Moving,    ///< walking towards its target (or wandering)
    Attacking, ///< target within reach: faces it and deals damage; archers shoot on the cycle
    Fallen,    ///< lives fell below 1: falls by animation (phase = seconds since the fall)
};

/// A troop's values (the soldier template's Unit and NavAgent; game::troopRoster()).
struct TroopStats {
    std::string name;
    float lives = 100;    ///< starting hit points
    float damage = 20;    ///< lives per second taken from a target within reach
    float reach = 1.8f;   ///< metres (the agent's stopping distance)
    float speed = 3.5f;   ///< metres per second
    float radius = 0.5f;  ///< metres, for avoidance
    float height = 1.93f; ///< metres, the body arrows hit (a capsule of `hitRadius`)
    float hitRadius = 0.4f;
    bool archer = false;
    /// Seconds of one attack animation cycle; archers release an arrow at 95 % of it, at most one
    /// per kShotPause seconds.
    float attackCycle = 0.7f;
};

struct MassConfig {
    std::uint64_t seed = 0x5EED5EEDull;
    float fixedStep = 0.02f; ///< seconds of game time per step
    /// The player's melee soldiers choose targets by the spread rule (the level catalogue's
    /// spreadUnits); archers and the enemy always take the nearest.
    bool spreadPlayer = true;
    /// Threads of the step's task arena; 0: every core.
    int threads = 0;
    /// Steps between two rebuilds of an army's distance field (>= 1).
    int fieldRefreshSteps = 10;
    /// Steps between two tests of a soldier's straight line to its target, >= 1; rows are spread
    /// over the period, and a new target is walked at straight until the row's next test.
    int lineRefreshSteps = 8;
    /// Wandering box: centre and full size (x, z used); zero size: the whole field.
    sf::Vec3 walkCenter{0, 0, 0};
    sf::Vec3 walkSize{0, 0, 0};
    /// Arrows: mass (kg), lifetime (s), gravity (m/s², y), the archer's release point in its own
    /// axes (x right, y up, z forward).
    float arrowMass = 0.95f;
    float arrowLifetime = 5.0f;
    float gravity = -9.81f;
    sf::Vec3 arrowSpawn{-0.22f, 1.5f, 0.8f};
    /// Wander in the walk box once the opposing army is gone; false: stand still then (a
    /// campaign scene without a walk area).
    bool wander = true;
};

/// Arrow rows (see MassBattle::arrows()).
enum class ArrowState : std::uint8_t { Flying, Stuck };

struct ArrowView {
    std::span<const sf::Vec3> position; ///< world position of the arrow's centre (stuck: follows the soldier)
    std::span<const sf::Vec3> direction; ///< unit vector tail to tip
    std::span<const sf::Vec3> velocity;  ///< m/s; zero once stuck
    std::span<const ArrowState> state;
    std::span<const Row> stuckIn; ///< the soldier it sticks in, kNoRow while flying
    std::span<const float> age;   ///< seconds since it was fired
    std::span<const Army> army;   ///< the archer's army
    std::span<const Row> owner;   ///< the archer's row
    /// 1 for an arrow that stuck into a soldier in the last step (counted once per arrow).
    std::span<const std::uint8_t> justStuck;
};

class MassBattle {
  public:
    /// Seconds between two arrows of one archer at least.
    static constexpr float kShotPause = 0.5f;
    /// Reach slack (metres), as the soldier behaviour's.
    static constexpr float kReachSlack = 0.025f;
    /// Largest number of soldiers (all armies); rows are 32-bit and the targeting grid's cells too.
    static constexpr std::size_t kMaxSoldiers = 4'000'000;

    MassBattle(MassField field, std::vector<TroopStats> troops, const MassConfig& config);
    ~MassBattle();
    MassBattle(const MassBattle&) = delete;
    MassBattle& operator=(const MassBattle&) = delete;

    /// Adds a soldier standing at (x, z) on the field (its height is the field's), facing yaw
    /// degrees (0 = +z, 90 = +x). kNoRow when the troop index is unknown, the point is not walkable
    /// or kMaxSoldiers is reached. Rows are handed out in order; allowed between steps.
    Row add(Army army, int troop, float x, float z, float yawDegrees);

    /// One fixed step of fixedStep seconds.
    void step();

    /// Sets a living soldier's lives between steps (a scene's own writer of a soldier's lives: a
    /// test, a cheat); below 1 it falls at the end of the next step. Ignored for a fallen row.
    void setLives(Row row, float lives);

    // ---- Reads, by row ---------------------------------------------------------------------
    std::size_t size() const { return position_.size(); }
    std::span<const sf::Vec3> positions() const { return position_; }
    std::span<const sf::Vec3> velocities() const { return velocity_; }
    /// Facing, degrees about +y (0 = +z, 90 = +x).
    std::span<const float> yaws() const { return yaw_; }
    std::span<const float> lives() const { return lives_; }
    std::span<const std::uint8_t> troops() const { return troop_; }
    std::span<const Army> armies() const { return army_; }
    std::span<const State> states() const { return state_; }
    /// Seconds since the row entered its state (Attacking: since its attack began, so the attack
    /// cycle's phase is fmod(phase / attackCycle, 1)).
    std::span<const float> phases() const { return phase_; }
    /// Current target row, kNoRow when none.
    std::span<const Row> targets() const { return target_; }
    /// The row each soldier dealt damage to in the last step (damage x fixedStep lives), kNoRow
    /// when it dealt none; for counting, read after step().
    std::span<const Row> hits() const { return hitTarget_; }
    /// 1 for a soldier that released an arrow in the last step.
    std::span<const std::uint8_t> fired() const { return fired_; }
    /// The spread rule's limit of allies per enemy the row has reached (1 until it had to share).
    int maxAlliesPerEnemy(Row row) const;
    const TroopStats& troop(int index) const { return troops_[std::size_t(index)]; }
    std::size_t troopCount() const { return troops_.size(); }

    ArrowView arrows() const;
    std::size_t arrowCount() const { return arrowPos_.size(); }
    /// Arrows fired so far.
    std::uint64_t arrowsFired() const { return arrowsFired_; }

    /// Living soldiers of an army.
    std::size_t alive(Army army) const { return alive_[std::size_t(army)]; }
    /// One army has no living soldier left.
    bool decided() const { return alive_[0] == 0 || alive_[1] == 0; }
    std::uint64_t stepCount() const { return steps_; }
    double seconds() const { return double(steps_) * double(config_.fixedStep); }
    const MassField& field() const { return field_; }
    const MassConfig& config() const { return config_; }

    /// FNV-1a 64 over every row (army, troop, state, position, lives as bit patterns) and every
    /// arrow (state, position): equal digests mean the same battle to the bit.
    std::uint64_t digest() const;
    /// Heap bytes held for soldiers and arrows (rows, targeting, grids), excluding the field.
    std::size_t memoryBytes() const;
    /// Bytes of the field and the two distance fields.
    std::size_t fieldBytes() const;

    /// The distance field towards the army's enemies, on its own grid of distanceCellSize()
    /// metres from the field's origin: grid steps x 10 (14 diagonally) per cell, UINT32_MAX where
    /// no enemy can be reached (for tests and debug drawing).
    std::span<const std::uint32_t> distanceField(Army towardsEnemiesOf) const;
    float distanceCellSize() const;

  private:
    struct Impl;
    void rebuildSoldierGrid();
    void chooseTargets();
    void rebuildDistanceField(int army);
    void moveAndFight();
    void applyDamage();
    void stepArrows();
    void applyDeaths();

    MassField field_;
    std::vector<TroopStats> troops_;
    MassConfig config_;
    std::unique_ptr<Impl> impl_;

    // Soldier rows.
    std::vector<sf::Vec3> position_, nextPosition_, velocity_, wanderTarget_;
    std::vector<float> yaw_, lives_, phase_, shotCooldown_;
    std::vector<Row> target_, hitTarget_;
    std::vector<std::uint8_t> troop_, direct_, fired_;
    std::vector<Army> army_;
    std::vector<State> state_, nextState_;
    std::size_t alive_[2] = {0, 0};
    std::uint64_t steps_ = 0;

    // Arrow rows.
    std::vector<sf::Vec3> arrowPos_, arrowDir_, arrowVel_;
    std::vector<sf::Vec3> arrowOffset_, arrowLocalDir_; ///< stuck: in the soldier's own axes
    std::vector<ArrowState> arrowState_;
    std::vector<Row> arrowStuck_;
    std::vector<float> arrowAge_;
    std::vector<Army> arrowArmy_;
    std::vector<Row> arrowOwner_;
    std::vector<std::uint8_t> arrowJustStuck_;
    std::uint64_t arrowsFired_ = 0;
};

} // namespace game::mass
