#pragma once
// Broad phase in two halves for worlds with thousands of kinematic soldiers.
//
// A pair of two bodies that are both static or kinematic and neither a trigger never reaches the
// narrow phase (the pair filter of the physics world), so searching such bodies against each other
// is wasted work: with one tree, every soldier that moved searched the whole tree of moving
// soldiers, only for the filter to refuse each overlap. Here kinematic bodies with a contact
// response ("kinematic fixtures": soldiers walked by their agents) live in one pair of
// bounding-volume trees, everything else (static scenery, dynamic bodies, triggers) in another; a
// moved fixture searches only the other half, anything else searches both. The pairs found are
// those one tree would give minus the ones the filter always refuses, and the library's own
// per-tree logic (moving/resting sets, fattened bounds, cleanup) is reused unchanged. A world
// without kinematic fixtures has everything in the second half and behaves exactly as with one
// tree. Both halves share one pair cache; the second numbers its proxies from 2^29 so that pair
// ids never clash.
//
// The second half may itself be split into trees by collision group ("mover trees"): the ground,
// the scenery, the falling ragdoll parts and the arrows each in their own pair of trees. A body
// is searched only against the trees where some group is in its mask and its group is in some
// mask (the pair filter needs both), so a walking soldier, which pairs only with arrows, never
// visits the ragdolls and the scenery, and a falling ragdoll part, whose layer ignores itself,
// never visits the other ragdolls. The pairs found are the same; the pair cache is still shared.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include "counted_pair_cache.hpp"
#include "reference_path_switches.hpp"

#include <array>
#include <cstddef>

namespace sf::physics::detail {

class SplitBroadphase final : public btBroadphaseInterface {
  public:
    /// leadFixtures: the fixtures' fattened leaves reach ahead in the direction of their move.
    /// skipUnpairable: a body is not searched against a half where no body, by collision group
    /// and mask, could ever pair with it (ragdolls falling among soldiers whose layers ignore
    /// theirs); the same pairs are found, the library's clean-up of stale pairs runs a little
    /// less.
    /// treesByGroup: the second half is split into trees by collision group (see above); each
    /// tree is searched only by bodies that could pair with one of its bodies. The same pairs are
    /// found; the new pairs of one search may enter the pair cache in another order. By default
    /// the reference-path switches' moverTreesByGroup, read when the broad phase is made.
    explicit SplitBroadphase(bool leadFixtures = false, bool skipUnpairable = false,
                             bool treesByGroup = referencePathSwitches().moverTreesByGroup);
    ~SplitBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &cache_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &cache_; }
    /// The same cache, with its per-proxy pair counts.
    const CountedPairCache& countedPairs() const { return cache_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override {}

    /// What setAabb() does for a body in a moving set whose bounds did not change, without
    /// recomputing or comparing them: the body stays in its half's moving set (a body the library
    /// updates every step never goes to the resting set), in the same order of the set's stage
    /// lists. Returns false, doing nothing, for a body in a resting set: update it in full.
    bool keepMoving(btBroadphaseProxy* proxy);

    /// The two halves, as bits for rebuild().
    enum Half : unsigned { kFixtureHalf = 1, kMoverHalf = 2, kBothHalves = 3 };

    /// Rebuilds all trees (a lopsided tree slows every ray) with the library's default split:
    /// top-down, bottom-up below 128 leaves (which costs about n^3/6 volume merges per group of
    /// 128 leaves: milliseconds at 4,000 soldiers).
    void optimize();
    /// Rebuilds all trees of the given halves (every mover tree for kMoverHalf) top-down,
    /// bottom-up only below `bottomUpBelow` leaves (at least 3). Ray casts and pairs do not depend
    /// on the trees' shape, only their cost.
    void rebuild(unsigned halves, int bottomUpBelow);
    /// Bodies added to a half (kFixtureHalf or kMoverHalf) since rebuild() last rebuilt it.
    std::size_t addsSinceRebuild(Half half) const { return half == kFixtureHalf ? fixtureAdds_ : moverAdds_; }
    /// Bodies in a half, moving and resting.
    std::size_t bodyCount(Half half) const;
    /// Trees of the second half in use (1 without treesByGroup; at most kMaxMoverTrees).
    int moverTreeCount() const { return moverCount_; }
    /// With treesByGroup, the first kMaxMoverTrees - 1 distinct group values seen get a tree each;
    /// every further one shares the last tree (correct, only searched more often).
    static constexpr int kMaxMoverTrees = 16;
    /// Share of the resting trees reshuffled per step, in percent (the library's m_fupdates).
    void setFixedUpdates(int percent);

    /// True for bodies that are searched only against the other half. Decided when the body
    /// enters the world: the physics world re-adds a body whose kind or trigger flag changes.
    static bool isSolidFixture(const btCollisionObject& o) {
        return o.isKinematicObject() && o.hasContactResponse();
    }

  private:
    // Every collision group and mask a body of a tree has had (bits are never cleared: a removed
    // body leaves them set, so the tests below can only search too much, never too little).
    struct Filters {
        int groups = 0, masks = 0;
    };
    struct MoverTree {
        btDbvtBroadphase* tree = nullptr;
        Filters filters;
        int group = 0; // the group value the tree was made for
    };

    btDbvtBroadphase& ownerOf(const btBroadphaseProxy& p) const;
    MoverTree& moverOf(const btBroadphaseProxy& p); // for a proxy of the second half
    MoverTree& moverTreeFor(int group);
    // Searches one set of `tree` for leaves overlapping the proxy's (by the proxy's bounds when
    // byVolume, else by its leaf) and adds the pairs to the shared cache; returns how many.
    int searchSet(btDbvtBroadphase& tree, int set, btDbvtProxy* proxy, bool byVolume);
    // Counts `added` pairs found in `tree` for a proxy of `own` towards the clean-up of their halves.
    void count(btDbvtBroadphase& tree, btDbvtBroadphase& own, int added);
    // Both sets of `tree`, resting set first, counted.
    void search(btDbvtBroadphase& tree, btDbvtBroadphase& own, btDbvtProxy* proxy, bool byVolume);
    // With trees by group: the library's clean-up of stale pairs, once for the second half.
    void cleanUp(int newPairs, btDispatcher* dispatcher);
    // The searches for a moved or new body (searchOwn: its own tree too; with trees by group
    // each tree only if it may pair).
    void searchFromFixture(btDbvtProxy* proxy, bool byVolume);
    void searchFromMover(MoverTree& own, btDbvtProxy* proxy, bool byVolume, bool searchOwn);
    void moveFixture(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
    // Moves a proxy of `own`'s moving set to the head of the current stage's list (the
    // library's listremove + listappend).
    static void relist(btDbvtBroadphase& own, btDbvtProxy* proxy);
    static bool mayPair(const btBroadphaseProxy& proxy, const Filters& f) {
        // The pair filter needs (group0 & mask1) and (group1 & mask0).
        return (proxy.m_collisionFilterMask & f.groups) != 0 && (proxy.m_collisionFilterGroup & f.masks) != 0;
    }
    btDbvtBroadphase* makeTree();

    CountedPairCache cache_;
    btDbvtBroadphase* fixtures_; // kinematic non-trigger bodies
    Filters fixtureFilters_;
    // Static, dynamic and trigger bodies: one tree, or one per group with treesByGroup.
    std::array<MoverTree, kMaxMoverTrees> movers_{};
    int moverCount_ = 0;
    // With treesByGroup a mover's id is kMoverIds + (serial << kTreeBits | tree index): ids still
    // grow with the order bodies were added (pairs keep the library's order of their two bodies)
    // and the id names the body's tree.
    int moverSerial_ = 0;
    int moverCleanupAt_ = 0; // where the second half's next clean-up starts in the pair array
    static constexpr int kCleanupPercent = 10; // the library's m_cupdates
    std::size_t fixtureAdds_ = 0, moverAdds_ = 0;
    int fixedUpdates_ = -1; // setFixedUpdates(), for trees made later; -1: the library's default
    bool skipUnpairable_ = false;
    bool treesByGroup_ = false;
};

} // namespace sf::physics::detail
