#pragma once
// Target selection of the battle's soldiers: the nearest rule and the spread rule, with the
// per-enemy ally counts they read.
//
// The library mirrors, for every soldier of the two armies, what the choice of a target reads:
// army, archer or melee, position, whether its scene object is active (in the tag queries),
// its current target and its maxAlliesPerEnemy. The soldier behaviour keeps it up to date (see
// the notes on each operation) and asks it for targets. Two implementations answer the same
// questions with identical results:
//   - PlainTargetSelection follows the rules literally: full scans of the tag query in host
//     order, and for the spread rule up to 300 passes over a working copy of the candidate list,
//     each candidate tested by a count over the own army. Quadratic; kept as the reference.
//   - FastTargetSelection answers from a spatial index and incrementally kept counts.
// Both validate and store the soldier state the same way (this base class), so every status code
// and every stored value agrees between them.
//
// Ids: handed out by add(), never reused during the life of the selection. Every operation
// checks the id it gets: mutators answer with a Status, queries answer "none"/false/0 for an id
// that is not (or no longer) present.
//
// Host order: the order of the host's tag query (creation order of the scene objects). Each
// soldier carries a key of that order; among candidates at exactly the same distance the one with
// the smaller key wins. By default the key is the order of add() calls.
//
// How the soldier behaviour and its battle keep it in step (one FastTargetSelection per battle
// scene, e.g. owned by a per-world system):
//   - When a soldier is cloned (placed or spawned): add() with its army (by tag), whether it
//     carries the archer behaviour, its position and active flag, and as hostOrder the object's
//     creation serial (Object::serial(), the order of the tag queries). Keep the id in the
//     behaviour.
//   - Positions: after whatever moves soldiers (navigation, physics, placement) and before the
//     next search, push every soldier's position, all at once: e.g. from a system's
//     onAfterFixedStep (after physics and navigation moved them) and onBeginFrame (moves made
//     outside fixed steps). Not from each soldier's own fixed-step hook: the rules read every
//     candidate's current position, and soldiers later in the update order would not have pushed
//     theirs yet.
//   - First active frame: setMaxAlliesPerEnemy(id, 1).
//   - Target step (current target empty, opposing tag query not empty): acquireTarget(id, rule)
//     with Rule::Spread for the player's melee soldiers when the level spreads, else
//     Rule::Nearest; make currentTarget the chosen soldier's transform. Every write of
//     currentTarget goes through setTarget/clearTarget, so the counts other soldiers read stay
//     right within the same step.
//   - Destruction of the scene object (end of the frame in which dying began, not the start of
//     dying: a dying soldier still counts and can still be chosen): remove(id), e.g. from the
//     system's onObjectDestroyed or the behaviour's onDestroy. The attackers' targets then read
//     none here exactly when their references read empty in the host.
//   - An object switched inactive or active in the hierarchy: setActive.
#include <sf/math.hpp>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace game::targeting {

using sf::Vec3;

using SoldierId = std::uint32_t;
/// "No soldier": an empty target, or a search that found nothing.
inline constexpr SoldierId kNoSoldier = std::numeric_limits<SoldierId>::max();
/// SoldierDef::hostOrder value that asks for "after every soldier added so far".
inline constexpr std::uint64_t kAutoOrder = std::numeric_limits<std::uint64_t>::max();
/// The spread rule gives up after this many passes over its candidate list.
inline constexpr int kMaxSpreadPasses = 300;
/// Positions must be finite and within this many metres of the origin on every axis, so that
/// squared distances cannot overflow and the spatial index's arithmetic stays exact enough.
inline constexpr float kMaxCoordinate = 1.0e9f;

/// The two armies, by the tag their soldiers carry.
enum class Army : std::uint8_t { Knight = 0, Enemy = 1 };
inline constexpr Army opposing(Army a) {
    return a == Army::Knight ? Army::Enemy : Army::Knight;
}

/// Which rule a search uses.
enum class Rule : std::uint8_t { Nearest, Spread };

/// Outcome of a mutating operation. Nothing is changed unless the result is Ok.
enum class Status : std::uint8_t {
    Ok,
    UnknownSoldier, ///< the id was never added, or was removed
    UnknownTarget,  ///< setTarget: the target id was never added, or was removed
    SameArmy,       ///< setTarget: a soldier can only target the opposing army
    BadPosition,    ///< a coordinate is not finite or beyond kMaxCoordinate
    BadLimit,       ///< setMaxAlliesPerEnemy: the limit must be at least 1
    OrderTaken,     ///< add: another present soldier already has this host-order key
};
const char* statusName(Status s);

/// What add() needs to know about a soldier.
struct SoldierDef {
    Army army = Army::Knight;
    /// Carries the archer behaviour: never counted among the allies that fight an enemy.
    /// Fixed for the soldier's life (it comes from the template).
    bool archer = false;
    /// World position in metres; every coordinate finite and within kMaxCoordinate.
    Vec3 position{};
    /// The scene object is active, so the tag queries return it. Inactive soldiers are neither
    /// candidates nor counted, but keep their target.
    bool active = true;
    /// Key of the host's tag-query order (smaller = earlier), unique among present soldiers;
    /// kAutoOrder = one more than the largest key handed out so far.
    std::uint64_t hostOrder = kAutoOrder;
    /// Spread rule limit; the soldier behaviour resets it to 1 on its first active frame.
    std::int32_t maxAlliesPerEnemy = 1;
};

class TargetSelection {
  public:
    TargetSelection() = default;
    virtual ~TargetSelection() = default;
    TargetSelection(const TargetSelection&) = delete;
    TargetSelection& operator=(const TargetSelection&) = delete;

    // ---- Soldiers -------------------------------------------------------------------------

    /// Adds a soldier; returns its id, or kNoSoldier when refused (the reason in *why):
    /// BadPosition, OrderTaken, BadLimit.
    SoldierId add(const SoldierDef& def, Status* why = nullptr);
    /// The soldier's scene object is destroyed: it leaves every query and every target that
    /// pointed at it reads as none from now on (the attackers' counts at it vanish with it).
    Status remove(SoldierId id);
    /// New world position. Call for every soldier whenever something moved it and before the
    /// next search (see the notes in the class comment of FastTargetSelection on cost).
    Status setPosition(SoldierId id, Vec3 position);
    /// The scene object became active or inactive in the hierarchy.
    Status setActive(SoldierId id, bool active);
    /// The soldier's current target; kNoSoldier clears it. The target must be present and of the
    /// opposing army. Counts at the old and the new target change at once.
    Status setTarget(SoldierId id, SoldierId target);
    Status clearTarget(SoldierId id) { return setTarget(id, kNoSoldier); }
    /// Sets the spread rule limit (at least 1): the soldier behaviour sets 1 on its first active
    /// frame; afterwards only the spread rule raises it.
    Status setMaxAlliesPerEnemy(SoldierId id, std::int32_t limit);

    // ---- Reads ----------------------------------------------------------------------------

    bool contains(SoldierId id) const { return id < soldiers_.size() && soldiers_[id].present; }
    /// The current target, or kNoSoldier when none was set or the target has been removed.
    SoldierId target(SoldierId id) const;
    /// The spread rule limit; 0 for an unknown id.
    std::int32_t maxAlliesPerEnemy(SoldierId id) const { return contains(id) ? soldiers_[id].maxAllies : 0; }
    Vec3 position(SoldierId id) const { return contains(id) ? soldiers_[id].position : Vec3{}; }
    bool isArcher(SoldierId id) const { return contains(id) && soldiers_[id].archer; }
    bool isActive(SoldierId id) const { return contains(id) && soldiers_[id].active; }
    /// The soldier's army; Knight for an unknown id (check contains first).
    Army army(SoldierId id) const { return contains(id) ? soldiers_[id].army : Army::Knight; }
    std::uint64_t hostOrder(SoldierId id) const { return contains(id) ? soldiers_[id].order : kAutoOrder; }
    /// Size of the tag query of the army: its present, active soldiers.
    std::size_t activeCount(Army a) const { return activeCount_[index(a)]; }
    /// Number of ids handed out so far (present or removed); ids are 0 .. idCount()-1.
    std::size_t idCount() const { return soldiers_.size(); }
    /// Heap bytes of the soldier records and the set of host-order keys (a tree node of about 48
    /// bytes each, the allocator's rounding included); the implementations add their indexes.
    virtual std::size_t memoryBytes() const {
        return soldiers_.capacity() * sizeof(Soldier) + ordersInUse_.size() * 48;
    }

    // ---- Rules ----------------------------------------------------------------------------

    /// Nearest rule: the active opposing soldier nearest to this soldier (soldierDistance), the
    /// earliest in host order among exact ties. kNoSoldier when there is none or id is unknown.
    virtual SoldierId findNearest(SoldierId id) = 0;
    /// Spread rule: the nearest active opposing soldier that canAttack allows; when every one is
    /// taken the limit rises by one per pass, and stays raised. After kMaxSpreadPasses passes
    /// without a result the error "Infinite loop" goes to the log and the result is kNoSoldier
    /// (the limit then stays raised by kMaxSpreadPasses). With no opposing soldier at all the
    /// result is kNoSoldier at once, with no raise and no log line (the soldier behaviour only
    /// searches when the opposing tag query is not empty).
    virtual SoldierId findSpread(SoldierId id) = 0;
    /// True when fewer than maxAlliesPerEnemy(id) active, non-archer soldiers of id's army have
    /// `target` as their current target. False for an unknown id or target.
    virtual bool canAttack(SoldierId id, SoldierId target) const = 0;
    /// Number of active, non-archer soldiers whose current target is `target` (0 when unknown).
    virtual std::int32_t attackersOf(SoldierId target) const = 0;

    /// findNearest or findSpread.
    SoldierId findTarget(SoldierId id, Rule rule);
    /// The soldier behaviour's target step in one call: keeps a current target; otherwise, when
    /// the opposing army has an active soldier, searches by `rule` and sets the result as the
    /// target. Returns the target afterwards (kNoSoldier when none).
    SoldierId acquireTarget(SoldierId id, Rule rule);

  protected:
    struct Soldier {
        Vec3 position{};
        std::uint64_t order = 0;
        SoldierId target = kNoSoldier; ///< as last set; may point at a removed soldier
        std::int32_t maxAllies = 1;
        Army army = Army::Knight;
        bool archer = false;
        bool active = true;
        bool present = false;
    };

    static constexpr std::size_t index(Army a) { return static_cast<std::size_t>(a); }
    const Soldier& soldier(SoldierId id) const { return soldiers_[id]; }
    /// Writes the limit (used by the spread rule's raise).
    void storeMaxAllies(SoldierId id, std::int32_t limit) { soldiers_[id].maxAllies = limit; }
    void storePosition(SoldierId id, Vec3 position) { soldiers_[id].position = position; }
    /// The stored target if it is still present, else kNoSoldier.
    SoldierId liveTarget(const Soldier& s) const {
        return s.target != kNoSoldier && soldiers_[s.target].present ? s.target : kNoSoldier;
    }
    /// True for a soldier that takes up a place at its target: active and not an archer.
    static bool countsAtTarget(const Soldier& s) { return s.present && s.active && !s.archer; }

    // Hooks for the implementations, called after validation. The base state is already
    // updated in onAdded/onMoved/onActiveChanged/onTargetChanged, not yet in onRemoving.
    virtual void onAdded(SoldierId id) = 0;
    virtual void onRemoving(SoldierId id) = 0;
    virtual void onMoved(SoldierId id) = 0;
    virtual void onActiveChanged(SoldierId id) = 0;
    /// `oldTarget` is the previously stored id (possibly removed meanwhile).
    virtual void onTargetChanged(SoldierId id, SoldierId oldTarget) = 0;

  private:
    std::vector<Soldier> soldiers_;
    std::set<std::uint64_t> ordersInUse_;
    std::uint64_t nextAutoOrder_ = 0;
    std::size_t activeCount_[2] = {0, 0};
};

/// The distance both rules compare: straight-line distance between positions in single
/// precision, sqrt(dx*dx + dy*dy + dz*dz) in that order (the library is built without
/// floating-point contraction, so every implementation rounds alike). Exact ties are common
/// (soldiers on grid points) and are decided by host order.
float soldierDistance(Vec3 a, Vec3 b);
/// Finite and within kMaxCoordinate on every axis (what add and setPosition accept).
bool validPosition(Vec3 p);

/// Spread rule limit after one more failed pass: +1, saturating at the largest 32-bit value.
inline std::int32_t raisedLimit(std::int32_t limit, std::int64_t by = 1) {
    const std::int64_t r = std::int64_t(limit) + by;
    return r > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : std::int32_t(r);
}

} // namespace game::targeting
