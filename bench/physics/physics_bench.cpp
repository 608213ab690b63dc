// Physics costs at battle scale: downward ray casts onto the ground among standing soldiers, and
// one fixed step with falling ragdolls beside many kinematic soldier capsules.
#include <sf/physics/physics_world.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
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
    while (side * side < count) ++side;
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
        for (const RayQuery& q : queries) hits += w.raycast(q).has_value() ? 1 : 0;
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
        for (auto& r : live) w.destroyRagdoll(r);
        live.clear();
        for (int i = 0; i < ragdolls; ++i) {
            // Among the soldiers, between grid points.
            Vec3 p{-45 + 4.5f * float(i % 20) + 0.8f, 1.0f + 0.1f * float(i % 3), -40 + 4.0f * float(i / 20) + 0.8f};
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

void BM_StepRagdollsAlone(benchmark::State& s) { stepBench(s, 20, 0, true); }
void BM_StepRagdollsBesideSoldiers(benchmark::State& s) { stepBench(s, 20, int(s.range(0)), true); }
void BM_StepRagdollsBesideSoldiersInDefaultLayer(benchmark::State& s) { stepBench(s, 20, int(s.range(0)), false); }
BENCHMARK(BM_StepRagdollsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRagdollsBesideSoldiers)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRagdollsBesideSoldiersInDefaultLayer)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
