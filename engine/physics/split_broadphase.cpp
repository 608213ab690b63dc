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
        if (na == nb)
            return;
        auto* pa = static_cast<btDbvtProxy*>(na->data);
        auto* pb = static_cast<btDbvtProxy*>(nb->data);
        if (pa->m_uniqueId > pb->m_uniqueId)
            std::swap(pa, pb);
        cache->addOverlappingPair(pa, pb);
        ++added;
    }
    void Process(const btDbvtNode* n) override { Process(n, proxy->leaf); }
};

// The movers' half numbers its proxies from here (about 5 x 10^8 fixtures can be made before the
// ranges meet; the library numbers every proxy ever made, not the live ones).
constexpr int kMoverIds = 1 << 29;
// With trees by group, the low bits of a mover's id name its tree (kMaxMoverTrees of them), which
// leaves about 10^8 movers (arrows, ragdoll parts, re-added bodies) in a world's life.
constexpr int kTreeBits = 4;
static_assert(SplitBroadphase::kMaxMoverTrees == 1 << kTreeBits);
[[maybe_unused]] constexpr int kMaxMoverSerial = (0x7fffffff - kMoverIds) >> kTreeBits;

bool sameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
    return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}

} // namespace

SplitBroadphase::SplitBroadphase(bool leadFixtures, bool skipUnpairable, bool treesByGroup)
    : skipUnpairable_(skipUnpairable), treesByGroup_(treesByGroup) {
    fixtures_ = makeTree();
    movers_[0].tree = makeTree();
    movers_[0].tree->m_gid = kMoverIds;
    moverCount_ = 1;
    // A walking soldier leaves its fattened leaf (0.05 m all round) every second step or so, and
    // each time the leaf is moved in the tree and searched against the other half. Leaves that
    // reach ahead in the direction of the move (the library's prediction: half the body's size
    // times this factor, about 0.2 m for a soldier) are left about four times less often. Only
    // the candidate pairs change (a fixture pairs with triggers and dynamic bodies only), never
    // the contacts found.
    if (leadFixtures)
        fixtures_->m_prediction = btScalar(0.5);
}

SplitBroadphase::~SplitBroadphase() {
    auto drop = [](btDbvtBroadphase* b) {
        b->~btDbvtBroadphase();
        btAlignedFree(b);
    };
    drop(fixtures_);
    for (int i = 0; i < moverCount_; ++i)
        drop(movers_[std::size_t(i)].tree);
}

btDbvtBroadphase* SplitBroadphase::makeTree() {
    void* m = btAlignedAlloc(sizeof(btDbvtBroadphase), 16);
    auto* b = new (m) btDbvtBroadphase(&cache_);
    if (fixedUpdates_ >= 0)
        b->m_fupdates = fixedUpdates_;
    return b;
}

btDbvtBroadphase& SplitBroadphase::ownerOf(const btBroadphaseProxy& p) const {
    if (p.m_uniqueId < kMoverIds)
        return *fixtures_;
    if (!treesByGroup_)
        return *movers_[0].tree;
    return *movers_[std::size_t((p.m_uniqueId - kMoverIds) & (kMaxMoverTrees - 1))].tree;
}

SplitBroadphase::MoverTree& SplitBroadphase::moverOf(const btBroadphaseProxy& p) {
    if (!treesByGroup_)
        return movers_[0];
    return movers_[std::size_t((p.m_uniqueId - kMoverIds) & (kMaxMoverTrees - 1))];
}

SplitBroadphase::MoverTree& SplitBroadphase::moverTreeFor(int group) {
    if (!treesByGroup_)
        return movers_[0];
    // A handful of groups in a game (ground, scenery, ragdolls, arrows): a scan is quickest.
    for (int i = 0; i < moverCount_; ++i)
        if (movers_[std::size_t(i)].group == group)
            return movers_[std::size_t(i)];
    if (moverCount_ == 1 && movers_[0].filters.groups == 0 && movers_[0].filters.masks == 0 &&
        bodyCount(kMoverHalf) == 0) {
        movers_[0].group = group; // the first group takes the tree made up front
        return movers_[0];
    }
    if (moverCount_ == kMaxMoverTrees)
        return movers_[kMaxMoverTrees - 1]; // shared by the rest
    MoverTree& t = movers_[std::size_t(moverCount_++)];
    t.tree = makeTree();
    t.group = group;
    return t;
}

int SplitBroadphase::searchSet(btDbvtBroadphase& tree, int set, btDbvtProxy* proxy, bool byVolume) {
    btDbvt& t = tree.m_sets[set];
    if (!t.m_root)
        return 0;
    CrossCollider c;
    c.cache = &cache_;
    c.proxy = proxy;
    if (byVolume)
        t.collideTV(t.m_root, proxy->leaf->volume, c);
    else
        t.collideTTpersistentStack(t.m_root, proxy->leaf, c);
    return c.added;
}

void SplitBroadphase::count(btDbvtBroadphase& tree, btDbvtBroadphase& own, int added) {
    // What the library's clean-up is paced by: pairs handed to the cache by a half's searches.
    own.m_newpairs += added;
    if ((&tree == fixtures_) == (&own == fixtures_))
        return; // the same half: counted once
    tree.m_newpairs += added;
    if (added)
        tree.m_needcleanup = true;
}

void SplitBroadphase::search(btDbvtBroadphase& tree, btDbvtBroadphase& own, btDbvtProxy* proxy,
                             bool byVolume) {
    // Resting set first, then the moving one: the order of the library's own search.
    int added = searchSet(tree, btDbvtBroadphase::FIXED_SET, proxy, byVolume);
    added += searchSet(tree, btDbvtBroadphase::DYNAMIC_SET, proxy, byVolume);
    count(tree, own, added);
}

void SplitBroadphase::searchFromFixture(btDbvtProxy* proxy, bool byVolume) {
    if (!treesByGroup_) {
        if (!skipUnpairable_ || mayPair(*proxy, movers_[0].filters))
            search(*movers_[0].tree, *fixtures_, proxy, byVolume);
        return;
    }
    // The resting sets of the trees that may pair, then their moving sets: as one tree's search
    // would, new pairs found in one set of one tree keep the library's order.
    for (int set : {int(btDbvtBroadphase::FIXED_SET), int(btDbvtBroadphase::DYNAMIC_SET)})
        for (int i = 0; i < moverCount_; ++i) {
            MoverTree& t = movers_[std::size_t(i)];
            if (mayPair(*proxy, t.filters))
                count(*t.tree, *fixtures_, searchSet(*t.tree, set, proxy, byVolume));
        }
}

void SplitBroadphase::searchFromMover(MoverTree& ownTree, btDbvtProxy* proxy, bool byVolume, bool searchOwn) {
    btDbvtBroadphase& own = *ownTree.tree;
    if (!treesByGroup_) {
        if (searchOwn)
            search(own, own, proxy, byVolume);
    } else {
        // The half's trees that may pair, its own first, set by set in the library's order: the
        // resting set first for a moved body, the moving set first for a new one.
        const int first = byVolume ? btDbvtBroadphase::DYNAMIC_SET : btDbvtBroadphase::FIXED_SET;
        for (int set : {first, 1 - first}) {
            if (searchOwn && mayPair(*proxy, ownTree.filters))
                own.m_newpairs += searchSet(own, set, proxy, byVolume);
            for (int i = 0; i < moverCount_; ++i) {
                MoverTree& t = movers_[std::size_t(i)];
                if (&t != &ownTree && mayPair(*proxy, t.filters))
                    own.m_newpairs += searchSet(*t.tree, set, proxy, byVolume);
            }
        }
    }
    if (skipUnpairable_ && !mayPair(*proxy, fixtureFilters_))
        return;
    search(*fixtures_, own, proxy, byVolume);
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
    auto* o = static_cast<btCollisionObject*>(userPtr);
    if (o)
        CountedPairCache::track(*o); // before the library's createProxy can add its pairs
    if (o && isSolidFixture(*o)) {
        ++fixtureAdds_;
        fixtureFilters_.groups |= group;
        fixtureFilters_.masks |= mask;
        // The library's createProxy searches its own trees by the new bounds.
        auto* p = static_cast<btDbvtProxy*>(
            fixtures_->createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
        searchFromFixture(p, true);
        return p;
    }
    MoverTree& t = moverTreeFor(group);
    btDbvtBroadphase& own = *t.tree;
    ++moverAdds_;
    t.filters.groups |= group;
    t.filters.masks |= mask;
    if (!treesByGroup_) {
        // The library's createProxy searches its own trees by the new bounds.
        auto* p = static_cast<btDbvtProxy*>(
            own.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
        searchFromMover(t, p, true, false);
        return p;
    }
    btAssert(moverSerial_ < kMaxMoverSerial);
    // The library numbers the proxy ++m_gid; deferred: it inserts the leaf without searching.
    own.m_gid = kMoverIds + ((moverSerial_++ << kTreeBits) | int(&t - movers_.data())) - 1;
    own.m_deferedcollide = true;
    auto* p = static_cast<btDbvtProxy*>(
        own.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
    own.m_deferedcollide = false;
    searchFromMover(t, p, true, true);
    return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    ownerOf(*proxy).destroyProxy(proxy, dispatcher);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    btDbvtBroadphase& own = ownerOf(*proxy);
    auto* p = static_cast<btDbvtProxy*>(proxy);
    const bool wasResting = p->stage == btDbvtBroadphase::STAGECOUNT;
    const bool fixture = &own == fixtures_;
    if (fixture && !wasResting) {
        moveFixture(p, aabbMin, aabbMax);
        return;
    }
    const btDbvtVolume before = p->leaf->volume;
    // Deferred: the library updates the leaf but does not search; the search is done here.
    own.m_deferedcollide = true;
    own.setAabb(proxy, aabbMin, aabbMax, dispatcher);
    own.m_deferedcollide = false;
    if (!wasResting && sameVolume(before, p->leaf->volume))
        return; // still inside its fattened bounds
    if (!fixture) {
        searchFromMover(moverOf(*proxy), p, false, true);
        return;
    }
    // A fixture is never paired with another fixture. A body whose kind changed without leaving
    // the world (not done by the physics world, which re-adds it) searches everything.
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || !isSolidFixture(*o))
        search(own, own, p, false);
    searchFromFixture(p, false);
}

bool SplitBroadphase::keepMoving(btBroadphaseProxy* proxy) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    if (p->stage == btDbvtBroadphase::STAGECOUNT)
        return false;
    btDbvtBroadphase& own = ownerOf(*proxy);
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
    if (p->links[1])
        p->links[1]->links[0] = p->links[0];
    btDbvtProxy*& to = own.m_stageRoots[own.m_stageCurrent];
    p->links[0] = nullptr;
    p->links[1] = to;
    if (to)
        to->links[0] = p;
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
            if (delta[k] < 0)
                velocity[k] = -velocity[k];
        btDbvtVolume grown = aabb;
        moved = own.m_sets[0].update(p->leaf, grown, velocity, gDbvtMargin);
    } else {
        own.m_sets[0].update(p->leaf, aabb);
    }
    if (moved)
        ++own.m_updates_done;
    relist(own, p);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    if (!moved)
        return; // still inside its fattened bounds
    own.m_needcleanup = true;
    // A fixture is never paired with another fixture: only the other half is searched.
    searchFromFixture(p, false);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    ownerOf(*proxy).getAabb(proxy, aabbMin, aabbMax);
}

void SplitBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    fixtures_->rayTest(from, to, callback, aabbMin, aabbMax);
    for (int i = 0; i < moverCount_; ++i)
        movers_[std::size_t(i)].tree->rayTest(from, to, callback, aabbMin, aabbMax);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    fixtures_->aabbTest(aabbMin, aabbMax, callback);
    for (int i = 0; i < moverCount_; ++i)
        movers_[std::size_t(i)].tree->aabbTest(aabbMin, aabbMax, callback);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    fixtures_->calculateOverlappingPairs(dispatcher);
    if (!treesByGroup_) {
        movers_[0].tree->calculateOverlappingPairs(dispatcher);
        return;
    }
    // Each tree moves its resting bodies to its resting set; the clean-up of stale pairs is run
    // once for the half, paced as one tree's would be (the library's rule, below), so that the
    // trees do not each sweep a share of the shared cache.
    bool needCleanup = false;
    int newPairs = 1;
    for (int i = 0; i < moverCount_; ++i) {
        btDbvtBroadphase& b = *movers_[std::size_t(i)].tree;
        needCleanup = needCleanup || b.m_needcleanup ||
                      b.m_stageRoots[(b.m_stageCurrent + 1) % btDbvtBroadphase::STAGECOUNT] != nullptr;
        newPairs += b.m_newpairs - 1;
        b.m_newpairs = 0; // with no share to sweep either, the tree's own clean-up visits no pair
        b.m_cupdates = 0;
        b.calculateOverlappingPairs(dispatcher);
    }
    if (needCleanup)
        cleanUp(newPairs, dispatcher);
}

void SplitBroadphase::cleanUp(int newPairs, btDispatcher* dispatcher) {
    // The library's clean-up: from where the last one stopped, visit as many pairs as were
    // searched for since (at least a tenth of them) and drop those whose leaves came apart.
    btBroadphasePairArray& pairs = cache_.getOverlappingPairArray();
    if (pairs.size() == 0)
        return;
    int n = std::min(pairs.size(), std::max(newPairs, pairs.size() * kCleanupPercent / 100));
    for (int i = 0; i < n; ++i) {
        btBroadphasePair& p = pairs[(moverCleanupAt_ + i) % pairs.size()];
        auto* pa = static_cast<btDbvtProxy*>(p.m_pProxy0);
        auto* pb = static_cast<btDbvtProxy*>(p.m_pProxy1);
        if (!Intersect(pa->leaf->volume, pb->leaf->volume)) {
            cache_.removeOverlappingPair(pa, pb, dispatcher);
            --n;
            --i;
        }
    }
    moverCleanupAt_ = pairs.size() > 0 ? (moverCleanupAt_ + n) % pairs.size() : 0;
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    auto add = [&](const btDbvtBroadphase& b) {
        if (b.m_sets[0].empty() && b.m_sets[1].empty())
            return;
        btVector3 lo, hi;
        b.getBroadphaseAabb(lo, hi);
        if (!any) {
            aabbMin = lo;
            aabbMax = hi;
        } else {
            aabbMin.setMin(lo);
            aabbMax.setMax(hi);
        }
        any = true;
    };
    add(*fixtures_);
    for (int i = 0; i < moverCount_; ++i)
        add(*movers_[std::size_t(i)].tree);
    if (!any)
        movers_[0].tree->getBroadphaseAabb(aabbMin, aabbMax);
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
    fixtures_->resetPool(dispatcher);
    for (int i = 0; i < moverCount_; ++i)
        movers_[std::size_t(i)].tree->resetPool(dispatcher);
}

void SplitBroadphase::optimize() {
    fixtures_->optimize();
    for (int i = 0; i < moverCount_; ++i)
        movers_[std::size_t(i)].tree->optimize();
}

void SplitBroadphase::rebuild(unsigned halves, int bottomUpBelow) {
    bottomUpBelow = std::max(bottomUpBelow, 3); // the library's top-down split needs more than 2
    auto rebuildTree = [&](btDbvtBroadphase& b) {
        b.m_sets[0].optimizeTopDown(bottomUpBelow);
        b.m_sets[1].optimizeTopDown(bottomUpBelow);
    };
    if (halves & kFixtureHalf) {
        rebuildTree(*fixtures_);
        fixtureAdds_ = 0;
    }
    if (halves & kMoverHalf) {
        for (int i = 0; i < moverCount_; ++i)
            rebuildTree(*movers_[std::size_t(i)].tree);
        moverAdds_ = 0;
    }
}

std::size_t SplitBroadphase::bodyCount(Half half) const {
    auto count = [](const btDbvtBroadphase& b) {
        return std::size_t(b.m_sets[0].m_leaves + b.m_sets[1].m_leaves);
    };
    if (half == kFixtureHalf)
        return count(*fixtures_);
    std::size_t n = 0;
    for (int i = 0; i < moverCount_; ++i)
        n += count(*movers_[std::size_t(i)].tree);
    return n;
}

void SplitBroadphase::setFixedUpdates(int percent) {
    fixedUpdates_ = percent;
    fixtures_->m_fupdates = percent;
    for (int i = 0; i < moverCount_; ++i)
        movers_[std::size_t(i)].tree->m_fupdates = percent;
}

} // namespace sf::physics::detail
