// Physics costs at battle scale: downward ray casts onto the ground among standing soldiers, and
// one fixed step with falling ragdolls beside many kinematic soldier capsules. The cases marked
// "against the plain path" run the same scene twice, with the fast stepping paths and with the
// library's plain ones (reference_path_switches.hpp), and report both and their ratio.
#include "reference_path_switches.hpp"

#include <sf/physics/physics_world.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace sf;
using namespace sf::physics;

constexpr LayerMask kGround = layerBit(1);
constexpr LayerMask kSoldier = layerBit(2);

// Small deterministic generator, so every run casts the same rays.
struct Lcg {
    std::uint32_t s = 12345;
    float next01() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
};

void addGround(PhysicsWorld& w) {
    ColliderDef g;
    g.size = {200, 1, 200};
    g.center = {0, -0.5f, 0};
    g.group = kGround;
    w.createStaticCollider(g, {0, 0, 0});
}

// `count` kinematic capsules on a square grid spanning about 100 m. With `skipGround` they sit
// in a layer that does not test the ground (and not each other).
std::vector<BodyId> addSoldiers(PhysicsWorld& w, int count, bool skipGround) {
    std::vector<BodyId> out;
    int side = 1;
    while (side * side < count)
        ++side;
    float spacing = 100.0f / float(side);
    for (int i = 0; i < count; ++i) {
        BodyDef b;
        b.type = BodyType::Kinematic;
        b.position = {-50 + spacing * float(i % side), 0, -50 + spacing * float(i / side)};
        BodyId id = w.createBody(b).value;
        ColliderDef c;
        c.shape = ShapeType::Capsule;
        c.radius = 0.4f;
        c.height = 1.8f;
        c.center = {0, 0.9f, 0};
        if (skipGround) {
            c.group = kSoldier;
            c.mask = kAllLayers & ~kGround & ~kSoldier;
        }
        w.createCollider(id, c);
        out.push_back(id);
    }
    return out;
}

void BM_DownwardRays(benchmark::State& state) {
    const int capsules = int(state.range(0));
    const int rays = 10000;
    PhysicsWorld w;
    addGround(w);
    addSoldiers(w, capsules, true);
    w.step();
    Lcg rng;
    std::vector<RayQuery> queries(rays);
    for (RayQuery& q : queries) {
        q.origin = {rng.next01() * 100 - 50, 100, rng.next01() * 100 - 50};
        q.direction = {0, -1, 0};
    }
    int hits = 0;
    for (auto _ : state) {
        for (const RayQuery& q : queries)
            hits += w.raycast(q).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    // One iteration is one batch: the Time column is the cost of all 10,000 rays.
    state.counters["rays"] = rays;
}
BENCHMARK(BM_DownwardRays)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// One 0.02 s step with `ragdolls` humanoids falling (re-dropped every 100 steps, outside the
// timing, so they are always moving) beside `capsules` kinematic soldiers that walk every step.
void stepBench(benchmark::State& state, int ragdolls, int capsules, bool skipGround) {
    PhysicsWorld w;
    addGround(w);
    std::vector<BodyId> soldiers = addSoldiers(w, capsules, skipGround);
    RagdollDef def = humanoidRagdoll();
    std::vector<RagdollInstance> live;
    auto drop = [&] {
        for (auto& r : live)
            w.destroyRagdoll(r);
        live.clear();
        for (int i = 0; i < ragdolls; ++i) {
            // Among the soldiers, between grid points.
            Vec3 p{-45 + 4.5f * float(i % 20) + 0.8f, 1.0f + 0.1f * float(i % 3),
                   -40 + 4.0f * float(i / 20) + 0.8f};
            live.push_back(w.instantiateRagdoll(def, p, fromEuler({70, float(i) * 37, 0})).value);
        }
    };
    drop();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 100 == 0) {
            state.PauseTiming();
            drop();
            state.ResumeTiming();
        }
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            Pose p = w.pose(soldiers[i]).value;
            float dz = (frame / 50) % 2 ? -0.02f : 0.02f;
            w.setPose(soldiers[i], p.position + Vec3(0, 0, dz), p.rotation);
        }
        w.step();
    }
    state.counters["bodies"] = double(w.bodyCount());
}

void BM_StepRagdollsAlone(benchmark::State& s) {
    stepBench(s, 20, 0, true);
}
void BM_StepRagdollsBesideSoldiers(benchmark::State& s) {
    stepBench(s, 20, int(s.range(0)), true);
}
void BM_StepRagdollsBesideSoldiersInDefaultLayer(benchmark::State& s) {
    stepBench(s, 20, int(s.range(0)), false);
}
BENCHMARK(BM_StepRagdollsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRagdollsBesideSoldiers)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRagdollsBesideSoldiersInDefaultLayer)->Arg(2000)->Unit(benchmark::kMillisecond);

// --- against the plain path ------------------------------------------------------------------

double secondsOf(auto&& work) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The plain path: the library's loops, rebuilds, leaves and one tree per broad-phase half (the
// solver's joint cursor, which gives the same bits either way, stays on).
std::unique_ptr<PhysicsWorld> makeWorld(bool fast) {
    detail::ReferencePathSwitches saved = detail::referencePathSwitches();
    const detail::ReferencePathSwitches plain{.skipRestingKinematics = false,
                                              .lightRebuilds = false,
                                              .leadFixtureBounds = false,
                                              .skipUnpairableHalves = false,
                                              .moverTreesByGroup = false};
    detail::referencePathSwitches() = fast ? detail::ReferencePathSwitches{} : plain;
    auto w = std::make_unique<PhysicsWorld>();
    detail::referencePathSwitches() = saved;
    return w;
}

// A battle's step: `capsules` soldiers of which `movingPercent` walk (the walkers change every 50
// steps, so some stop and others start), 20 ragdolls falling among them (re-dropped every 100
// steps, outside the timing).
struct BattleScene {
    std::unique_ptr<PhysicsWorld> w;
    std::vector<BodyId> soldiers;
    std::vector<RagdollInstance> ragdolls;
    int frame = 0;
    int movingPercent;

    BattleScene(bool fast, int capsules, int moving) : w(makeWorld(fast)), movingPercent(moving) {
        addGround(*w);
        soldiers = addSoldiers(*w, capsules, true);
        drop();
    }
    void drop() {
        for (auto& r : ragdolls)
            w->destroyRagdoll(r);
        ragdolls.clear();
        RagdollDef def = humanoidRagdoll();
        for (int i = 0; i < 20; ++i) {
            Vec3 p{-45 + 4.5f * float(i % 20) + 0.8f, 1.0f + 0.1f * float(i % 3),
                   -40 + 4.0f * float(i / 20) + 0.8f};
            ragdolls.push_back(w->instantiateRagdoll(def, p, fromEuler({70, float(i) * 37, 0})).value);
        }
    }
    void walk() {
        const std::size_t every = std::size_t(100 / movingPercent);
        const std::size_t shift = std::size_t(frame / 50);
        float dz = (frame / 50) % 2 ? -0.02f : 0.02f;
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            if ((i + shift) % every != 0)
                continue;
            Pose p = w->pose(soldiers[i]).value;
            w->setPose(soldiers[i], p.position + Vec3(0.01f, 0, dz), p.rotation);
        }
    }
};

// Mean milliseconds of the fast and the plain path, and their ratio (above 1: the fast path wins).
void reportAgainstPlain(benchmark::State& state, double fastSeconds, double plainSeconds) {
    const double n = double(state.iterations());
    state.counters["fast_ms"] = fastSeconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["plain_over_fast"] = fastSeconds > 0 ? plainSeconds / fastSeconds : 0;
}

// Runs the fast and the plain path once per iteration (each a callable that prepares its own
// world and returns the seconds of the part timed); the fast path's time is the benchmark's.
void runAgainstPlain(benchmark::State& state, auto&& fast, auto&& plain) {
    double fastSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const double f = fast();
        plainSeconds += plain();
        fastSeconds += f;
        state.SetIterationTime(f);
    }
    reportAgainstPlain(state, fastSeconds, plainSeconds);
}

void BM_StepSoldiersAgainstPlainPath(benchmark::State& state) {
    const int capsules = int(state.range(0));
    const int moving = int(state.range(1));
    BattleScene fast(true, capsules, moving), plain(false, capsules, moving);
    auto step = [](BattleScene& s) {
        if (++s.frame % 100 == 0)
            s.drop();
        s.walk();
        return secondsOf([&] { s.w->step(); });
    };
    runAgainstPlain(
        state, [&] { return step(fast); }, [&] { return step(plain); });
}
BENCHMARK(BM_StepSoldiersAgainstPlainPath)
    ->ArgNames({"capsules", "moving_percent"})
    ->Args({4000, 10})
    ->Args({4000, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A battle's layers: `capsules` soldiers that walk and pair with arrows only, `ragdolls` fallen
// soldiers (eleven bodies each) on a layer that ignores itself and the soldiers, and 200 arrows
// (dynamic triggers that pair with soldiers and the ground) always in flight. Compares the
// second broad-phase half split into trees by group with one tree for it (all else the same).
struct LayeredBattle {
    static constexpr LayerMask kRagdoll = layerBit(9), kArrow = layerBit(10);
    std::unique_ptr<PhysicsWorld> w;
    std::vector<BodyId> soldiers, arrows;
    std::vector<RagdollInstance> ragdolls;
    int frame = 0, ragdollCount;
    Lcg rng;

    LayeredBattle(bool byGroup, int capsules, int ragdollCount_) : ragdollCount(ragdollCount_) {
        detail::ReferencePathSwitches saved = detail::referencePathSwitches();
        detail::referencePathSwitches().moverTreesByGroup = byGroup;
        w = std::make_unique<PhysicsWorld>();
        detail::referencePathSwitches() = saved;
        addGround(*w);
        int side = 1;
        while (side * side < capsules)
            ++side;
        const float spacing = 100.0f / float(side);
        for (int i = 0; i < capsules; ++i) {
            BodyDef b;
            b.type = BodyType::Kinematic;
            b.position = {-50 + spacing * float(i % side), 0, -50 + spacing * float(i / side)};
            BodyId id = w->createBody(b).value;
            ColliderDef c;
            c.shape = ShapeType::Capsule;
            c.radius = 0.4f;
            c.height = 1.8f;
            c.center = {0, 0.9f, 0};
            c.group = kSoldier;
            c.mask = kArrow;
            w->createCollider(id, c);
            soldiers.push_back(id);
        }
        for (int i = 0; i < 200; ++i) {
            BodyDef b;
            b.mass = 0.05f;
            arrows.push_back(w->createBody(b).value);
            ColliderDef c;
            c.shape = ShapeType::Sphere;
            c.radius = 0.05f;
            c.isTrigger = true;
            c.group = kArrow;
            c.mask = kSoldier | kGround;
            w->createCollider(arrows.back(), c);
            shoot(std::size_t(i));
        }
        drop();
    }
    void shoot(std::size_t i) {
        w->setPose(arrows[i], {rng.next01() * 100 - 50, 1 + rng.next01() * 4, rng.next01() * 100 - 50},
                   Quat(1, 0, 0, 0));
        w->setLinearVelocity(arrows[i], {rng.next01() * 20 - 10, 3, rng.next01() * 20 - 10});
    }
    void drop() {
        for (auto& r : ragdolls)
            w->destroyRagdoll(r);
        ragdolls.clear();
        const RagdollDef def = humanoidRagdoll(1.8f, 64, kRagdoll, kAllLayers & ~kRagdoll & ~kSoldier);
        for (int i = 0; i < ragdollCount; ++i) {
            Vec3 p{-45 + 7.5f * float(i % 12) + 0.8f, 1.0f + 0.1f * float(i % 3),
                   -45 + 7.5f * float(i / 12) + 0.8f};
            ragdolls.push_back(w->instantiateRagdoll(def, p, fromEuler({70, float(i) * 37, 0})).value);
        }
    }
    void prepare() {
        if (++frame % 100 == 0)
            drop();
        const float dz = (frame / 50) % 2 ? -0.03f : 0.03f;
        for (BodyId s : soldiers) {
            Pose p = w->pose(s).value;
            w->setPose(s, p.position + Vec3(0.01f, 0, dz), p.rotation);
        }
        for (std::size_t i = 0; i < arrows.size(); ++i)
            if (w->pose(arrows[i]).value.position.y < 0.2f)
                shoot(i);
    }
};

void BM_StepBattleLayersAgainstOneMoverTree(benchmark::State& state) {
    LayeredBattle byGroup(true, int(state.range(0)), int(state.range(1)));
    LayeredBattle oneTree(false, int(state.range(0)), int(state.range(1)));
    auto step = [](LayeredBattle& b) {
        b.prepare();
        return secondsOf([&] { b.w->step(); });
    };
    // fast_ms: trees by group; plain_ms: one tree for the second half.
    runAgainstPlain(
        state, [&] { return step(byGroup); }, [&] { return step(oneTree); });
}
BENCHMARK(BM_StepBattleLayersAgainstOneMoverTree)
    ->ArgNames({"capsules", "ragdolls"})
    ->Args({4000, 48})
    ->Args({4000, 130})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Placement: `capsules` standing soldiers added one at a time with a downward ray after each (the
// placement grid's ground probe), then all of them start walking (each becomes kinematic, which
// re-adds it to the broad phase) and walk for 10 steps with rays among them.
double placeAndWalk(bool fast, int capsules) {
    auto w = makeWorld(fast);
    return secondsOf([&] {
        addGround(*w);
        int side = 1;
        while (side * side < capsules)
            ++side;
        float spacing = 100.0f / float(side);
        std::vector<BodyId> bodies;
        for (int i = 0; i < capsules; ++i) {
            Vec3 at{-50 + spacing * float(i % side), 0, -50 + spacing * float(i / side)};
            BodyDef b;
            b.type = BodyType::Static;
            b.position = at;
            bodies.push_back(w->createBody(b).value);
            ColliderDef c;
            c.shape = ShapeType::Capsule;
            c.radius = 0.4f;
            c.height = 1.8f;
            c.center = {0, 0.9f, 0};
            c.group = kSoldier;
            c.mask = kAllLayers & ~kGround & ~kSoldier;
            w->createCollider(bodies.back(), c);
            RayQuery q;
            q.origin = at + Vec3(spacing * 0.5f, 50, 0);
            q.direction = {0, -1, 0};
            benchmark::DoNotOptimize(w->raycast(q));
        }
        for (BodyId b : bodies)
            w->setBodyType(b, BodyType::Kinematic);
        for (int s = 0; s < 10; ++s) {
            for (BodyId b : bodies) {
                Pose p = w->pose(b).value;
                w->setPose(b, p.position + Vec3(0, 0, 0.02f), p.rotation);
            }
            w->step();
            RayQuery q;
            q.origin = {float(s), 50, 0.5f};
            q.direction = {0, -1, 0};
            benchmark::DoNotOptimize(w->raycast(q));
        }
    });
}

void BM_PlacementAgainstPlainPath(benchmark::State& state) {
    const int capsules = int(state.range(0));
    runAgainstPlain(
        state, [&] { return placeAndWalk(true, capsules); }, [&] { return placeAndWalk(false, capsules); });
}
BENCHMARK(BM_PlacementAgainstPlainPath)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
