#include "counted_pair_cache.hpp"

#include <cassert>

namespace sf::physics::detail {

btBroadphasePair* CountedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    // The library hands back the existing pair when there is one: only a grown array is a new pair.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() != before) {
        count(*proxy0, +1);
        count(*proxy1, +1);
    }
    return pair;
}

void* CountedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        count(*proxy0, -1);
        count(*proxy1, -1);
    }
    return info;
}

void CountedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (mustSweep(*proxy))
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
}

void CountedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    // Removing goes through removeOverlappingPair(), which keeps the counts.
    if (mustSweep(*proxy))
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}

int CountedPairCache::pairsOf(const btBroadphaseProxy& proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return object ? object->getUserIndex3() : -1;
}

void CountedPairCache::count(const btBroadphaseProxy& proxy, int change) {
    auto* object = static_cast<btCollisionObject*>(proxy.m_clientObject);
    if (!object)
        return;
    const int now = object->getUserIndex3() + change;
    if (now < 0) {
        // A pair left that never came in through addOverlappingPair(), or an object whose count
        // was never started with track(): a zero count proves nothing. Sweep from now on.
        assert(!"CountedPairCache: a proxy's count went below zero; call track() before its proxy is made");
        trusted_ = false;
    }
    object->setUserIndex3(now < 0 ? 0 : now);
}

} // namespace sf::physics::detail
