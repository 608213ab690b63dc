#include "split_broadphase.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <new>
#include <utility>

namespace sf::physics::detail {

namespace {

// The library's own pair collector, for a search across the halves: adds the overlap of a tree
// leaf with one proxy to the shared cache (lower id first, as the library sorts them).
struct CrossCollider final : btDbvt::ICollide {
    using btDbvt::ICollide::Process;
    btOverlappingPairCache* cache = nullptr;
    btDbvtProxy* proxy = nullptr;
    int added = 0;
    void Process(const btDbvtNode* na, const btDbvtNode* nb) override {
        if (na == nb) return;
        auto* pa = static_cast<btDbvtProxy*>(na->data);
        auto* pb = static_cast<btDbvtProxy*>(nb->data);
        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
        cache->addOverlappingPair(pa, pb);
        ++added;
    }
    void Process(const btDbvtNode* n) override { Process(n, proxy->leaf); }
};

// The movers' half numbers its proxies from here (about 5 x 10^8 fixtures can be made before the
// ranges meet; the library numbers every proxy ever made, not the live ones).
constexpr int kMoverIds = 1 << 29;

bool sameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
    return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}

} // namespace

SplitBroadphase::SplitBroadphase(bool leadFixtures, bool skipUnpairable) : skipUnpairable_(skipUnpairable) {
    void* f = btAlignedAlloc(sizeof(btDbvtBroadphase), 16);
    void* m = btAlignedAlloc(sizeof(btDbvtBroadphase), 16);
    fixtures_ = new (f) btDbvtBroadphase(&cache_);
    movers_ = new (m) btDbvtBroadphase(&cache_);
    movers_->m_gid = kMoverIds;
    // A walking soldier leaves its fattened leaf (0.05 m all round) every second step or so, and
    // each time the leaf is moved in the tree and searched against the other half. Leaves that
    // reach ahead in the direction of the move (the library's prediction: half the body's size
    // times this factor, about 0.2 m for a soldier) are left about four times less often. Only
    // the candidate pairs change (a fixture pairs with triggers and dynamic bodies only), never
    // the contacts found.
    if (leadFixtures) fixtures_->m_prediction = btScalar(0.5);
}

SplitBroadphase::~SplitBroadphase() {
    fixtures_->~btDbvtBroadphase();
    movers_->~btDbvtBroadphase();
    btAlignedFree(fixtures_);
    btAlignedFree(movers_);
}

btDbvtBroadphase* SplitBroadphase::ownerOf(const btBroadphaseProxy& p) const {
    return p.m_uniqueId >= kMoverIds ? movers_ : fixtures_;
}

bool SplitBroadphase::mayPair(const btBroadphaseProxy& proxy, const btDbvtBroadphase& half) const {
    // The pair filter needs (group0 & mask1) and (group1 & mask0): with no group of the half in
    // the body's mask, or the body's group in no mask of the half, no pair can come of a search.
    const Filters& f = &half == fixtures_ ? fixtureFilters_ : moverFilters_;
    return (proxy.m_collisionFilterMask & f.groups) != 0 && (proxy.m_collisionFilterGroup & f.masks) != 0;
}

void SplitBroadphase::searchOther(btDbvtBroadphase& other, btDbvtBroadphase& own, btDbvtProxy* proxy, bool byVolume) {
    if (skipUnpairable_ && !mayPair(*proxy, other)) return;
    CrossCollider c;
    c.cache = &cache_;
    c.proxy = proxy;
    // Resting set first, then the moving one: the order of the library's own search.
    for (int set : {int(btDbvtBroadphase::FIXED_SET), int(btDbvtBroadphase::DYNAMIC_SET)}) {
        btDbvt& tree = other.m_sets[set];
        if (!tree.m_root) continue;
        if (byVolume)
            tree.collideTV(tree.m_root, proxy->leaf->volume, c);
        else
            tree.collideTTpersistentStack(tree.m_root, proxy->leaf, c);
    }
    own.m_newpairs += c.added;
    other.m_newpairs += c.added;
    if (c.added) other.m_needcleanup = true;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    const auto* o = static_cast<const btCollisionObject*>(userPtr);
    const bool fixture = o && isSolidFixture(*o);
    btDbvtBroadphase& own = fixture ? *fixtures_ : *movers_;
    btDbvtBroadphase& other = fixture ? *movers_ : *fixtures_;
    ++(fixture ? fixtureAdds_ : moverAdds_);
    Filters& filters = fixture ? fixtureFilters_ : moverFilters_;
    filters.groups |= group;
    filters.masks |= mask;
    // The library's createProxy searches its own trees by the new bounds.
    auto* p = static_cast<btDbvtProxy*>(own.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
    searchOther(other, own, p, true);
    return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    ownerOf(*proxy)->destroyProxy(proxy, dispatcher);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    btDbvtBroadphase& own = *ownerOf(*proxy);
    btDbvtBroadphase& other = &own == fixtures_ ? *movers_ : *fixtures_;
    auto* p = static_cast<btDbvtProxy*>(proxy);
    const bool wasResting = p->stage == btDbvtBroadphase::STAGECOUNT;
    if (&own == fixtures_ && !wasResting) {
        moveFixture(p, aabbMin, aabbMax);
        return;
    }
    const btDbvtVolume before = p->leaf->volume;
    // Deferred: the library updates the leaf but does not search; the search is done here.
    own.m_deferedcollide = true;
    own.setAabb(proxy, aabbMin, aabbMax, dispatcher);
    own.m_deferedcollide = false;
    if (!wasResting && sameVolume(before, p->leaf->volume)) return;  // still inside its fattened bounds
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const bool fixture = &own == fixtures_;
    // A fixture is never paired with another fixture. A body whose kind changed without leaving
    // the world (not done by the physics world, which re-adds it) searches everything.
    if (!fixture || !o || !isSolidFixture(*o)) {
        CrossCollider c;
        c.cache = &cache_;
        c.proxy = p;
        for (int set : {int(btDbvtBroadphase::FIXED_SET), int(btDbvtBroadphase::DYNAMIC_SET)}) {
            btDbvt& tree = own.m_sets[set];
            if (tree.m_root) tree.collideTTpersistentStack(tree.m_root, p->leaf, c);
        }
        own.m_newpairs += c.added;
    }
    searchOther(other, own, p, false);
}

bool SplitBroadphase::keepMoving(btBroadphaseProxy* proxy) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    if (p->stage == btDbvtBroadphase::STAGECOUNT) return false;
    btDbvtBroadphase& own = *ownerOf(*proxy);
    // The library's setAabb for unchanged bounds inside the leaf's fattened ones: counted as an
    // update call, the leaf kept, the proxy moved to the head of the current stage's list.
    ++own.m_updates_call;
    relist(own, p);
    return true;
}

void SplitBroadphase::relist(btDbvtBroadphase& own, btDbvtProxy* p) {
    btDbvtProxy*& from = own.m_stageRoots[p->stage];
    if (p->links[0])
        p->links[0]->links[1] = p->links[1];
    else
        from = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    btDbvtProxy*& to = own.m_stageRoots[own.m_stageCurrent];
    p->links[0] = nullptr;
    p->links[1] = to;
    if (to) to->links[0] = p;
    to = p;
    p->stage = own.m_stageCurrent;
}

void SplitBroadphase::moveFixture(btDbvtProxy* p, const btVector3& aabbMin, const btVector3& aabbMax) {
    btDbvtBroadphase& own = *fixtures_;
    // The library's setAabb for a proxy in the moving set (same steps, same margin), searching
    // only the other half.
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    ++own.m_updates_call;
    bool moved = true;
    if (Intersect(p->leaf->volume, aabb)) {
        const btVector3 delta = aabbMin - p->m_aabbMin;
        btVector3 velocity(((p->m_aabbMax - p->m_aabbMin) / 2) * own.m_prediction);
        for (int k = 0; k < 3; ++k)
            if (delta[k] < 0) velocity[k] = -velocity[k];
        btDbvtVolume grown = aabb;
        moved = own.m_sets[0].update(p->leaf, grown, velocity, gDbvtMargin);
    } else {
        own.m_sets[0].update(p->leaf, aabb);
    }
    if (moved) ++own.m_updates_done;
    relist(own, p);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    if (!moved) return;  // still inside its fattened bounds
    own.m_needcleanup = true;
    // A fixture is never paired with another fixture: only the other half is searched.
    searchOther(*movers_, own, p, false);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    ownerOf(*proxy)->getAabb(proxy, aabbMin, aabbMax);
}

void SplitBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    fixtures_->rayTest(from, to, callback, aabbMin, aabbMax);
    movers_->rayTest(from, to, callback, aabbMin, aabbMax);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    fixtures_->aabbTest(aabbMin, aabbMax, callback);
    movers_->aabbTest(aabbMin, aabbMax, callback);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    fixtures_->calculateOverlappingPairs(dispatcher);
    movers_->calculateOverlappingPairs(dispatcher);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    const bool f = !fixtures_->m_sets[0].empty() || !fixtures_->m_sets[1].empty();
    const bool m = !movers_->m_sets[0].empty() || !movers_->m_sets[1].empty();
    if (f) fixtures_->getBroadphaseAabb(aabbMin, aabbMax);
    if (!m) {
        if (!f) movers_->getBroadphaseAabb(aabbMin, aabbMax);
        return;
    }
    btVector3 lo, hi;
    movers_->getBroadphaseAabb(lo, hi);
    if (!f) {
        aabbMin = lo;
        aabbMax = hi;
        return;
    }
    aabbMin.setMin(lo);
    aabbMax.setMax(hi);
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
    fixtures_->resetPool(dispatcher);
    movers_->resetPool(dispatcher);
}

void SplitBroadphase::optimize() {
    fixtures_->optimize();
    movers_->optimize();
}

void SplitBroadphase::rebuild(unsigned halves, int bottomUpBelow) {
    bottomUpBelow = std::max(bottomUpBelow, 3);  // the library's top-down split needs more than 2
    if (halves & kFixtureHalf) {
        fixtures_->m_sets[0].optimizeTopDown(bottomUpBelow);
        fixtures_->m_sets[1].optimizeTopDown(bottomUpBelow);
        fixtureAdds_ = 0;
    }
    if (halves & kMoverHalf) {
        movers_->m_sets[0].optimizeTopDown(bottomUpBelow);
        movers_->m_sets[1].optimizeTopDown(bottomUpBelow);
        moverAdds_ = 0;
    }
}

std::size_t SplitBroadphase::bodyCount(Half half) const {
    const btDbvtBroadphase& b = half == kFixtureHalf ? *fixtures_ : *movers_;
    return std::size_t(b.m_sets[0].m_leaves + b.m_sets[1].m_leaves);
}

void SplitBroadphase::setFixedUpdates(int percent) {
    fixtures_->m_fupdates = percent;
    movers_->m_fupdates = percent;
}

} // namespace sf::physics::detail
