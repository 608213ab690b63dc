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
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

namespace sf::physics::detail {

class SplitBroadphase final : public btBroadphaseInterface {
public:
    /// leadFixtures: the fixtures' fattened leaves reach ahead in the direction of their move.
    /// skipUnpairable: a body is not searched against a half where no body, by collision group
    /// and mask, could ever pair with it (ragdolls falling among soldiers whose layers ignore
    /// theirs); the same pairs are found, the library's clean-up of stale pairs runs a little
    /// less.
    explicit SplitBroadphase(bool leadFixtures = false, bool skipUnpairable = false);
    ~SplitBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &cache_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &cache_; }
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

    /// Rebuilds all four trees (a lopsided tree slows every ray) with the library's default
    /// split: top-down, bottom-up below 128 leaves (which costs about n^3/6 volume merges per
    /// group of 128 leaves: milliseconds at 4,000 soldiers).
    void optimize();
    /// Rebuilds both trees of the given halves top-down, bottom-up only below `bottomUpBelow`
    /// leaves (at least 3). Ray casts and pairs do not depend on the trees' shape, only their cost.
    void rebuild(unsigned halves, int bottomUpBelow);
    /// Bodies added to a half (kFixtureHalf or kMoverHalf) since rebuild() last rebuilt it.
    std::size_t addsSinceRebuild(Half half) const { return half == kFixtureHalf ? fixtureAdds_ : moverAdds_; }
    /// Bodies in a half, moving and resting.
    std::size_t bodyCount(Half half) const;
    /// Share of the resting trees reshuffled per step, in percent (the library's m_fupdates).
    void setFixedUpdates(int percent);

    /// True for bodies that are searched only against the other half. Decided when the body
    /// enters the world: the physics world re-adds a body whose kind or trigger flag changes.
    static bool isSolidFixture(const btCollisionObject& o) { return o.isKinematicObject() && o.hasContactResponse(); }

private:
    btDbvtBroadphase* ownerOf(const btBroadphaseProxy& p) const;
    void searchOther(btDbvtBroadphase& other, btDbvtBroadphase& own, btDbvtProxy* proxy, bool byVolume);
    void moveFixture(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
    // Moves a proxy of `own`'s moving set to the head of the current stage's list (the
    // library's listremove + listappend).
    static void relist(btDbvtBroadphase& own, btDbvtProxy* proxy);

    btHashedOverlappingPairCache cache_;
    btDbvtBroadphase* fixtures_;  // kinematic non-trigger bodies
    btDbvtBroadphase* movers_;    // static, dynamic and trigger bodies
    std::size_t fixtureAdds_ = 0, moverAdds_ = 0;
    // Every collision group and mask a body of each half has had (bits are never cleared: a
    // removed body leaves them set, so the test below can only search too much, never too little).
    struct Filters {
        int groups = 0, masks = 0;
    };
    Filters fixtureFilters_, moverFilters_;
    bool skipUnpairable_ = false;
    bool mayPair(const btBroadphaseProxy& proxy, const btDbvtBroadphase& half) const;
};

} // namespace sf::physics::detail
