#pragma once
// The library's hashed pair cache, knowing how many pairs each proxy is in.
//
// When a body leaves the world the library sweeps the whole pair array twice for pairs holding
// it (once to free their contact algorithms, once to drop them), however few it is in. A battle
// removes bodies by the hundred per second (a ragdoll part re-added when a collider is attached,
// a soldier's body when it falls, an arrow when it lands) while the cache holds thousands of
// pairs; most of those bodies are in no pair at all. Counting each proxy's pairs as they are
// added and removed lets both sweeps be skipped for them; for a proxy that is in some pair they
// run as before, so the cache's contents and order stay exactly the library's.
//
// The count lives in the proxy's collision object (its third user index, which nothing else
// here uses), so keeping it costs no lookup. The broad phase must call track() for each new
// proxy's object before the proxy can meet any pair; a proxy without a collision object is
// never counted and always swept.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace sf::physics::detail {

class CountedPairCache final : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    /// Starts the count of a proxy about to be made for this object: it is in no pair yet.
    static void track(btCollisionObject& object) { object.setUserIndex3(0); }
    /// Pairs in the cache that hold this proxy (counted as they come and go, not searched);
    /// -1 for a proxy without a collision object.
    static int pairsOf(const btBroadphaseProxy& proxy);
    /// False once a count would have gone below zero (a pair that never came in through
    /// addOverlappingPair(), or an object never passed to track()): from then on every removal
    /// sweeps the whole array again, as the library does. Debug builds assert there.
    bool countsTrusted() const { return trusted_; }

  private:
    void count(const btBroadphaseProxy& proxy, int change);
    bool mustSweep(const btBroadphaseProxy& proxy) const { return !trusted_ || pairsOf(proxy) != 0; }

    bool trusted_ = true; // false once a count was found wrong: every removal sweeps
};

} // namespace sf::physics::detail
