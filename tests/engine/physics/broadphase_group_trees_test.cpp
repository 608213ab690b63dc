// The broad phase's second half (everything but kinematic soldiers) may be split into trees by
// collision group, each searched only by bodies that could pair with one of its bodies. Whatever
// the groups (one layer bit, several bits, more distinct values than there are trees, none), the
// pairs found must be exactly those of one tree: every pair of leaves that overlap and pass the
// physics world's filter is in the pair cache after each step, whichever body moved.
#include "physics_test_util.hpp"
#include "reference_path_switches_scope.hpp"
#include "split_broadphase.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace sf::physics::test {
namespace {

using detail::SplitBroadphase;

// The physics world's pair filter: groups and masks both ways, and never two static or kinematic
// bodies that both have a contact response (the split broad phase relies on the latter).
struct WorldFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return passes(*p0, *p1);
    }
    static bool passes(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) {
        if ((p0.m_collisionFilterGroup & p1.m_collisionFilterMask) == 0)
            return false;
        if ((p1.m_collisionFilterGroup & p0.m_collisionFilterMask) == 0)
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0.m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1.m_clientObject);
        return !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() &&
                 o0->hasContactResponse() && o1->hasContactResponse());
    }
};

constexpr int kDefault = 1 << 0, kGround = 1 << 1, kSoldier = 1 << 8, kFallen = 1 << 9, kArrow = 1 << 10;

enum class Kind { Soldier, Fallen, Arrow, Ground, Scenery, Crate, Odd };

struct Body {
    Kind kind;
    std::unique_ptr<btCollisionObject> object;
    btBroadphaseProxy* proxy = nullptr;
    btVector3 at, half, velocity;
};

// A small battlefield driven straight through the broad phase: soldiers walking (some standing
// for a while), bodies falling onto the ground on a layer that ignores itself, arrows flying
// through the soldiers, crates, scenery, bodies of odd groups (several bits, a group of their
// own beyond the number of trees, none at all), bodies coming and going.
class Battlefield {
  public:
    Battlefield(bool treesByGroup, bool skipUnpairable, bool lead)
        : dispatcher_(&config_), broadphase_(lead, skipUnpairable, treesByGroup) {
        broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
        broadphase_.setFixedUpdates(0);
    }
    ~Battlefield() {
        for (Body& b : bodies_)
            if (b.proxy)
                broadphase_.destroyProxy(b.proxy, &dispatcher_);
    }

    SplitBroadphase& broadphase() { return broadphase_; }

    int add(Kind kind, btVector3 at, btVector3 half, int group, int mask, btVector3 velocity = {0, 0, 0}) {
        Body b{kind, std::make_unique<btCollisionObject>(), nullptr, at, half, velocity};
        int flags = 0;
        if (kind == Kind::Soldier)
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kind == Kind::Ground || kind == Kind::Scenery)
            flags = btCollisionObject::CF_STATIC_OBJECT;
        if (kind == Kind::Arrow)
            flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.object->setCollisionFlags(flags);
        b.object->setUserIndex(int(bodies_.size()));
        b.proxy = broadphase_.createProxy(at - half, at + half, BOX_SHAPE_PROXYTYPE, b.object.get(), group,
                                          mask, &dispatcher_);
        bodies_.push_back(std::move(b));
        return int(bodies_.size()) - 1;
    }
    void remove(int i) {
        Body& b = bodies_[std::size_t(i)];
        if (!b.proxy)
            return;
        broadphase_.destroyProxy(b.proxy, &dispatcher_);
        b.proxy = nullptr;
    }
    void moveTo(int i, btVector3 at) {
        Body& b = bodies_[std::size_t(i)];
        b.at = at;
        broadphase_.setAabb(b.proxy, at - b.half, at + b.half, &dispatcher_);
    }

    void play(int steps) {
        std::uint32_t seed = 12345;
        auto random = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * float(seed >> 8) / float(1 << 24);
        };
        add(Kind::Ground, {0, -0.5f, 0}, {30, 0.5f, 30}, kGround, -1);
        for (int i = 0; i < 6; ++i)
            add(Kind::Scenery, {float(i) * 4 - 10, 1, 6}, {0.8f, 1, 0.8f}, kDefault, -1);
        std::vector<int> soldiers;
        for (int i = 0; i < 48; ++i)
            soldiers.push_back(add(Kind::Soldier, {float(i % 8) * 1.2f - 5, 0.9f, float(i / 8) * 1.2f - 4},
                                   {0.4f, 0.9f, 0.4f}, kSoldier, kArrow));
        std::vector<int> moving; // everything but soldiers and scenery, moved by its velocity
        // Groups beyond what the trees can key (the last ones share a tree), overlapping their
        // neighbours; several bits; none.
        for (int g = 11; g < 31; ++g)
            moving.push_back(add(Kind::Odd, {float(g - 21) * 0.5f, 3 + 0.2f * float(g % 3), -8},
                                 {0.3f, 0.3f, 0.3f}, 1 << g, -1, {0, -0.05f, 0.02f}));
        moving.push_back(add(Kind::Odd, {1, 4, 1}, {0.5f, 0.5f, 0.5f}, kDefault | kFallen, kGround | kSoldier,
                             {0, -0.08f, 0}));
        moving.push_back(add(Kind::Odd, {-1, 4, 0}, {0.5f, 0.5f, 0.5f}, 0, 0, {0, -0.08f, 0}));
        // A crate pushed along the scenery (resting, same group).
        moving.push_back(add(Kind::Crate, {-13, 1, 6.5f}, {0.4f, 0.4f, 0.4f}, kDefault, -1, {0.15f, 0, 0}));

        std::vector<int> restingSince;
        for (int s = 0; s < steps; ++s) {
            if (s % 12 == 0) { // a soldier falls: a handful of bodies on the layer that ignores itself
                for (int k = 0; k < 6; ++k)
                    moving.push_back(add(Kind::Fallen, {random(-5, 4), random(0.5f, 2.5f), random(-4, 2)},
                                         {0.15f, 0.3f, 0.15f}, kFallen, kGround | kDefault,
                                         {random(-0.02f, 0.02f), -0.1f, random(-0.02f, 0.02f)}));
            }
            if (s % 3 == 0) // an arrow across the soldiers; every other one sticks somewhere among them
                moving.push_back(add(Kind::Arrow, {-9, random(0.5f, 2), random(-4, 3)}, {0.05f, 0.05f, 0.4f},
                                     kArrow, kSoldier | kGround, {0.6f, s % 2 ? -0.02f : -0.09f, 0}));
            if (s % 7 == 5) // crates dropped on three spots: they pile up, the next falls onto a resting one
                moving.push_back(add(Kind::Crate, {float(s % 3) * 2 - 2, 3, -1}, {0.4f, 0.4f, 0.4f}, kDefault,
                                     -1, {0, -0.15f, 0}));
            if (s == 40)
                remove(soldiers[3]); // killed: its body left the world
            if (s == 25) {
                // A soldier made a trigger without leaving the world: it now searches its own half.
                Body& b = bodies_[std::size_t(soldiers[10])];
                b.object->setCollisionFlags(b.object->getCollisionFlags() |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
            }
            for (std::size_t k = 0; k < soldiers.size(); ++k) {
                Body& b = bodies_[std::size_t(soldiers[k])];
                if (!b.proxy)
                    continue;
                if ((k + std::size_t(s / 15)) % 3 == 0)
                    continue; // standing: goes to the resting set
                if (s % 25 == 0)
                    b.velocity = {random(-0.06f, 0.06f), 0, random(-0.06f, 0.06f)};
                moveTo(soldiers[k], b.at + b.velocity);
            }
            for (int i : moving) {
                Body& b = bodies_[std::size_t(i)];
                if (!b.proxy)
                    continue;
                if (restingSince.size() < bodies_.size())
                    restingSince.resize(bodies_.size(), -1);
                int& since = restingSince[std::size_t(i)];
                if (since >= 0) {
                    // Resting (not moved: in its tree's resting set). Stuck arrows and fallen
                    // bodies leave after a while; crates and odd bodies are nudged now and then.
                    if ((b.kind == Kind::Arrow || b.kind == Kind::Fallen) && s - since > 15)
                        remove(i);
                    if ((b.kind == Kind::Crate || b.kind == Kind::Odd) && (s + i) % 17 == 0)
                        moveTo(i, b.at + btVector3(0.05f, 0.02f, 0));
                    continue;
                }
                btVector3 next = b.at + b.velocity;
                if (b.kind == Kind::Arrow && (next.y() < 0.3f || next.x() > 9)) {
                    since = s; // stuck in the ground or past the field
                    continue;
                }
                if (b.kind != Kind::Arrow && next.y() < b.half.y()) {
                    next.setY(b.half.y());
                    if (b.kind != Kind::Fallen || i % 2)
                        since = s; // landed; half the fallen bodies twitch on
                    else
                        next.setY(b.half.y() + 0.02f * float(s % 2));
                }
                moveTo(i, next);
            }
            broadphase_.calculateOverlappingPairs(&dispatcher_);
            record();
            if (testing::Test::HasFailure())
                return;
        }
    }

    // Per step: the pairs whose leaves overlap, as body indices, sorted; and every leaf.
    std::vector<std::vector<std::pair<int, int>>> pairs;
    std::vector<std::vector<float>> leaves;
    std::size_t maxTrees = 0;

  private:
    static int indexOf(const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
    }
    static const btDbvtVolume& leafOf(const btBroadphaseProxy* p) {
        return static_cast<const btDbvtProxy*>(p)->leaf->volume;
    }

    void record() {
        std::vector<std::pair<int, int>> found;
        btBroadphasePairArray& cached = broadphase_.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < cached.size(); ++i) {
            const btBroadphasePair& p = cached[i];
            EXPECT_TRUE(WorldFilter::passes(*p.m_pProxy0, *p.m_pProxy1));
            if (!Intersect(leafOf(p.m_pProxy0), leafOf(p.m_pProxy1)))
                continue; // stale, not cleaned up yet
            const std::pair<int, int> key = std::minmax(indexOf(p.m_pProxy0), indexOf(p.m_pProxy1));
            found.emplace_back(key.first, key.second);
        }
        // Every pair in the cache (stale ones too) holds live bodies, and each body's pair count,
        // kept as pairs come and go so that removing a body in no pair skips the library's
        // sweeps, is what the array holds.
        std::map<const btBroadphaseProxy*, std::size_t> live;
        for (std::size_t b = 0; b < bodies_.size(); ++b)
            if (bodies_[b].proxy)
                live[bodies_[b].proxy] = b;
        std::vector<int> held(bodies_.size(), 0);
        for (int i = 0; i < cached.size(); ++i)
            for (const btBroadphaseProxy* p : {cached[i].m_pProxy0, cached[i].m_pProxy1}) {
                auto it = live.find(p);
                ASSERT_TRUE(it != live.end()) << "a pair holds a removed body";
                ++held[it->second];
            }
        const detail::CountedPairCache& counted = broadphase_.countedPairs();
        ASSERT_TRUE(counted.countsTrusted());
        for (std::size_t b = 0; b < bodies_.size(); ++b)
            if (bodies_[b].proxy) {
                ASSERT_EQ(counted.pairsOf(*bodies_[b].proxy), held[b]) << "body " << b;
            }
        std::sort(found.begin(), found.end());
        EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << "a pair cached twice";
        // Every body against every body.
        std::vector<std::pair<int, int>> expected;
        std::vector<float> volumes;
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            if (!bodies_[i].proxy)
                continue;
            const btDbvtVolume& v = leafOf(bodies_[i].proxy);
            for (int k = 0; k < 3; ++k)
                volumes.insert(volumes.end(), {v.Mins()[k], v.Maxs()[k]});
            for (std::size_t j = i + 1; j < bodies_.size(); ++j) {
                if (!bodies_[j].proxy)
                    continue;
                if (WorldFilter::passes(*bodies_[i].proxy, *bodies_[j].proxy) &&
                    Intersect(v, leafOf(bodies_[j].proxy)))
                    expected.emplace_back(int(i), int(j));
            }
        }
        EXPECT_EQ(found, expected) << "step " << pairs.size();
        pairs.push_back(std::move(found));
        leaves.push_back(std::move(volumes));
        maxTrees = std::max(maxTrees, std::size_t(broadphase_.moverTreeCount()));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    WorldFilter filter_;
    SplitBroadphase broadphase_;
    std::vector<Body> bodies_;
};

TEST(BroadphaseGroupTrees, FindTheSamePairsAsOneTree) {
    struct Config {
        bool trees, skip, lead;
    };
    const Config configs[] = {
        {false, false, false}, {true, false, false}, {true, true, false},
        {false, false, true},  {false, true, true},  {true, true, true},
    };
    constexpr int kSteps = 90;
    std::vector<std::vector<std::pair<int, int>>> reference[2];
    std::vector<std::vector<float>> referenceLeaves[2];
    for (const Config& c : configs) {
        SCOPED_TRACE(testing::Message() << "trees by group " << c.trees << ", skip unpairable " << c.skip
                                        << ", leading leaves " << c.lead);
        Battlefield field(c.trees, c.skip, c.lead);
        field.play(kSteps);
        ASSERT_EQ(field.pairs.size(), std::size_t(kSteps));
        EXPECT_EQ(field.maxTrees, c.trees ? std::size_t(SplitBroadphase::kMaxMoverTrees) : 1u);
        std::size_t total = 0;
        for (const auto& step : field.pairs)
            total += step.size();
        EXPECT_GT(total, std::size_t(kSteps) * 20) << "the field has pairs to find";
        // The trees' split changes no leaf, so the same lead setting gives the same pairs.
        auto& ref = reference[c.lead];
        if (ref.empty()) {
            ref = field.pairs;
            referenceLeaves[c.lead] = field.leaves;
            continue;
        }
        EXPECT_EQ(field.leaves, referenceLeaves[c.lead]);
        for (int s = 0; s < kSteps; ++s)
            EXPECT_EQ(field.pairs[std::size_t(s)], ref[std::size_t(s)]) << "step " << s;
    }
}

TEST(BroadphaseGroupTrees, CountsAndRebuildsCoverEveryTree) {
    Battlefield field(true, true, true);
    field.play(30);
    SplitBroadphase& b = field.broadphase();
    ASSERT_GT(b.moverTreeCount(), 4);
    const std::size_t movers = b.bodyCount(SplitBroadphase::kMoverHalf);
    EXPECT_GE(b.addsSinceRebuild(SplitBroadphase::kMoverHalf), movers);
    EXPECT_EQ(b.bodyCount(SplitBroadphase::kFixtureHalf), 48u);
    b.rebuild(SplitBroadphase::kMoverHalf, 32);
    EXPECT_EQ(b.addsSinceRebuild(SplitBroadphase::kMoverHalf), 0u);
    EXPECT_EQ(b.addsSinceRebuild(SplitBroadphase::kFixtureHalf), 48u);
    EXPECT_EQ(b.bodyCount(SplitBroadphase::kMoverHalf), movers);
    // Rays and box queries visit every tree: a ray down through the field meets the ground, the
    // scenery and the soldiers.
    struct Collect final : btBroadphaseRayCallback {
        std::vector<int> hit;
        bool process(const btBroadphaseProxy* p) override {
            hit.push_back(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex());
            return true;
        }
    } ray;
    const btVector3 from(-10, 5, 6), to(-10, -5, 6);
    btVector3 dir = (to - from).normalized();
    ray.m_rayDirectionInverse.setValue(1e30f, -1, 1e30f);
    ray.m_signs[0] = 0;
    ray.m_signs[1] = 1;
    ray.m_signs[2] = 0;
    ray.m_lambda_max = dir.dot(to - from);
    b.rayTest(from, to, ray);
    std::sort(ray.hit.begin(), ray.hit.end());
    EXPECT_EQ(ray.hit, (std::vector<int>{0, 1})); // the ground, the first piece of scenery
    struct Boxes final : btBroadphaseAabbCallback {
        int count = 0;
        bool process(const btBroadphaseProxy*) override { return ++count, true; }
    } boxes;
    b.aabbTest({-30, -1, -30}, {30, 10, 30}, boxes);
    EXPECT_EQ(std::size_t(boxes.count), movers + 48);
    btVector3 lo, hi;
    b.getBroadphaseAabb(lo, hi);
    EXPECT_LE(lo.x(), -30.0f);
    EXPECT_GE(hi.x(), 30.0f);
}

// Through the physics world: soldiers walking, ragdolls on a layer that ignores itself falling
// among them, arrows (dynamic triggers) flying through them, crates. With the mover trees split by
// group the same trigger contacts are reported step for step, the same run repeats bit for bit,
// and every fallen body lands on the ground.
struct WorldRun {
    std::vector<int> events;  // step * 4 + kind, then the collider ids
    std::vector<Vec3> fallen; // positions of the ragdolls' bodies and the crates at the end
    std::vector<Quat> turns;  // and their rotations
    bool operator==(const WorldRun&) const = default;
};

WorldRun battleInWorld(bool treesByGroup) {
    constexpr LayerMask kRagdolls = layerBit(9), kArrows = layerBit(10);
    detail::ReferencePathSwitches o;
    o.moverTreesByGroup = treesByGroup;
    SwitchesScope scope(o);
    PhysicsWorld w;
    addGround(w);
    std::vector<BodyId> soldiers; // they pair with nothing but arrows
    for (int i = 0; i < 100; ++i)
        soldiers.push_back(addSoldier(w, {float(i % 10) * 1.5f - 7, 0, float(i / 10) * 1.5f - 7}).first);
    std::vector<RagdollInstance> ragdolls;
    std::vector<BodyId> arrows, crates;
    WorldRun run;
    for (int s = 0; s < 160; ++s) {
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            if ((i + std::size_t(s / 40)) % 4 == 0)
                continue; // some stand
            Pose p = w.pose(soldiers[i]).value;
            w.setPose(soldiers[i], p.position + Vec3(0.015f, 0, (s / 40) % 2 ? -0.02f : 0.02f), p.rotation);
        }
        if (s % 10 == 0 && s < 120) {
            const RagdollDef def =
                humanoidRagdoll(1.8f, 64, kRagdolls, kAllLayers & ~kRagdolls & ~kSoldierLayer);
            const Vec3 at{float(s / 10 % 4) * 2.5f - 4, 1.0f, float(s / 40) * 2 - 3};
            ragdolls.push_back(w.instantiateRagdoll(def, at, fromEuler({75, float(s) * 23, 0})).value);
        }
        if (s % 4 == 0) {
            ColliderDef arrow = sphereDef(0.05f);
            arrow.isTrigger = true;
            arrow.group = kArrows;
            arrow.mask = kSoldierLayer | kGroundLayer;
            const BodyId a = addDynamic(w, arrow, {-12, 1.5f, float(s % 13) - 6}, 0.05f);
            w.setLinearVelocity(a, {14, 2, 0});
            arrows.push_back(a);
        }
        if (s % 30 == 15)
            crates.push_back(addDynamic(w, boxDef({0.5f, 0.5f, 0.5f}), {float(s / 30) - 2, 2.5f, -1}));
        if (s == 100)
            w.destroyRagdoll(ragdolls[2]);
        w.step();
        for (const ContactEvent& e : w.triggerEnters())
            run.events.insert(run.events.end(), {s * 4, int(e.collider.bits()), int(e.other.bits())});
        for (const ContactEvent& e : w.triggerExits())
            run.events.insert(run.events.end(), {s * 4 + 1, int(e.collider.bits()), int(e.other.bits())});
    }
    std::vector<BodyId> bodies(crates);
    for (std::size_t r = 0; r < ragdolls.size(); ++r)
        if (r != 2)
            bodies.insert(bodies.end(), ragdolls[r].bodies.begin(), ragdolls[r].bodies.end());
    for (BodyId b : bodies) {
        run.fallen.push_back(w.pose(b).value.position);
        run.turns.push_back(w.pose(b).value.rotation);
    }
    return run;
}

TEST(BroadphaseGroupTrees, BattleInAWorldReportsTheSameContacts) {
    const WorldRun oneTree = battleInWorld(false);
    const WorldRun byGroup = battleInWorld(true);
    EXPECT_GT(oneTree.events.size(), 60u) << "arrows cross the soldiers";
    EXPECT_EQ(byGroup.events, oneTree.events);
    EXPECT_TRUE(battleInWorld(true) == byGroup) << "deterministic";
    ASSERT_EQ(byGroup.fallen.size(), oneTree.fallen.size());
    // New pairs may enter the cache in another order and its clean-up is paced differently, so
    // the fallen bodies' contacts are solved in another order and their poses may differ; they
    // still lie on the ground or on each other, below where they were dropped.
    for (const Vec3& p : byGroup.fallen) {
        EXPECT_GT(p.y, 0.0f) << "not through the ground";
        EXPECT_LT(p.y, 2.0f) << "fallen";
    }
}

} // namespace
} // namespace sf::physics::test
