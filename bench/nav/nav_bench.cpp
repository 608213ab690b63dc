// Navigation costs: the bake of a battlefield and one fixed step of a crowd of two armies walking
// through each other. Run: build-*/bench/nav/sf_nav_bench
#include <sf/nav/nav_crowd.hpp>
#include <sf/nav/nav_mesh.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace sf::nav {
namespace {

constexpr float kDt = 0.02f;

// 200 m x 200 m with `count` 4 m boxes scattered away from the centre line z = 0.
NavBakeInput battlefield(int count) {
    NavBakeInput in;
    in.addGroundRect({-100, -100}, {100, 100});
    for (int i = 0; i < count; ++i) {
        const float x = -80.0f + 160.0f * static_cast<float>((i * 7) % count) / static_cast<float>(count);
        const float z = (i % 2 ? 1.0f : -1.0f) * (10.0f + static_cast<float>((i * 13) % 5) * 14.0f);
        in.addBox({x, 1.5f, z}, {2.0f, 1.5f, 2.0f}, static_cast<float>(i * 17));
    }
    return in;
}

void BM_BakeBattlefield(benchmark::State& state) {
    const NavBakeInput in = battlefield(20);
    NavBakeConfig cfg;
    cfg.regionStyle = static_cast<NavRegionStyle>(state.range(0));
    int polys = 0;
    for (auto _ : state) {
        NavBakeResult r = NavMesh::bake(in, cfg);
        if (!r)
            state.SkipWithError(r.reason.c_str());
        polys = r.mesh ? r.mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["polygons"] = polys;
    state.SetLabel(cfg.regionStyle == NavRegionStyle::Monotone    ? "monotone"
                   : cfg.regionStyle == NavRegionStyle::Watershed ? "watershed"
                                                                  : "layers");
}
BENCHMARK(BM_BakeBattlefield)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

std::shared_ptr<NavMesh> sharedField() {
    static std::shared_ptr<NavMesh> mesh = NavMesh::bake(battlefield(20)).mesh;
    return mesh;
}

// Two armies of n/2 in blocks 4 m apart, each soldier walking to its mirror image, so the blocks
// pass through each other around x = 0 (the densest the crowd gets).
struct Armies {
    std::unique_ptr<NavCrowd> crowd;
    std::vector<NavAgentId> ids;
    Armies(int n, NavCrowdConfig cfg) {
        cfg.capacity = n;
        crowd = std::make_unique<NavCrowd>(sharedField(), cfg);
        const int perSide = n / 2;
        const int columns = std::clamp(static_cast<int>(2 * std::sqrt(static_cast<float>(perSide))), 1, 100);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < perSide; ++i) {
                const float x = (side ? 1.0f : -1.0f) * (2.0f + 1.5f * static_cast<float>(i / columns));
                const float z = -0.75f * static_cast<float>(columns) +
                                1.5f * static_cast<float>(i % columns) + (side ? 0.4f : 0.0f);
                NavAgentParams p;
                p.speed = 3.5f;
                p.stoppingDistance = 0.5f;
                const NavAgentId id = crowd->add({x, 0, z}, p, "soldier");
                crowd->setDestination(id, {-x * 1.0f - (side ? 20.0f : -20.0f), 0, z});
                ids.push_back(id);
            }
    }
};

// One fixed step, averaged over the first 250 steps (5 s) of the armies crossing.
void BM_CrowdStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    NavCrowdConfig cfg;
    const int mode = static_cast<int>(state.range(1));
    if (mode >= 0) { // a fixed avoidance for every size
        cfg.avoidance = static_cast<NavAvoidance>(mode);
        cfg.separationOnlyThreshold = NavCrowd::kMaxCapacity;
    }
    if (state.range(2) > 0)
        cfg.neighbourRange = static_cast<float>(state.range(2)) * 0.1f;
    if (state.range(3) > 0)
        cfg.separationOnlyStepInterval = static_cast<int>(state.range(3));
    constexpr int kSteps = 250;
    double worstMs = 0, planMs = 0, totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Armies armies(n, cfg);
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            const auto t0 = std::chrono::steady_clock::now();
            armies.crowd->step(kDt);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            if (s == 0)
                planMs = ms;
        }
    }
    state.counters["ms_per_step"] = totalMs / (kSteps * static_cast<double>(state.iterations()));
    state.counters["range_m"] = cfg.neighbourRange;
    state.counters["worst_step_ms"] = worstMs;
    state.counters["first_step_ms"] = planMs;
    state.counters["interval"] = cfg.separationOnlyStepInterval;
    state.SetLabel(mode < 0 ? "auto" : toString(static_cast<NavAvoidance>(mode)));
}
// Arguments: agents, avoidance (-1: the default configuration, separation-only settings above 2,000
// agents), neighbour range in decimetres (0: the default), separationOnlyStepInterval (0: the default).
BENCHMARK(BM_CrowdStep)
    ->ArgsProduct({{100, 1000, 4000, 10000}, {-1}, {0}, {0}})
    ->ArgsProduct({{4000, 10000}, {-1}, {0}, {1, 3}})
    ->ArgsProduct({{100, 1000, 4000, 10000},
                   {static_cast<int>(NavAvoidance::None), static_cast<int>(NavAvoidance::Separation),
                    static_cast<int>(NavAvoidance::Low), static_cast<int>(NavAvoidance::Medium),
                    static_cast<int>(NavAvoidance::High)},
                   {0},
                   {0}})
    // The neighbour range against cost (decimetres): 1.5 m, 2 m, 3 m, 5 m.
    ->ArgsProduct({{1000, 10000},
                   {static_cast<int>(NavAvoidance::Separation), static_cast<int>(NavAvoidance::Medium)},
                   {15, 20, 30, 50},
                   {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// How the soldiers look, measured on the reported positions (what the objects show) every 10th
// step: `overlap_mm`, the mean depth by which neighbours overlap (sum of radii minus distance,
// over every overlapping pair, per agent), and `jitter_mm`, the mean length of the second
// difference of each agent's position from step to step (0 for a steady walk or a stand; it grows
// with zigzags and stop-and-go).
struct Looks {
    double overlapSum = 0, jitterSum = 0;
    long overlapSamples = 0, jitterSamples = 0;
    std::vector<Vec3> prev, prev2;
    void sample(const NavCrowd& crowd, const std::vector<NavAgentId>& ids, bool pairs) {
        std::vector<Vec3> at(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
            at[i] = crowd.state(ids[i])->position;
        if (prev2.size() == at.size())
            for (std::size_t i = 0; i < at.size(); ++i) {
                const Vec3 d = at[i] - 2.0f * prev[i] + prev2[i];
                jitterSum += std::sqrt(d.x * d.x + d.z * d.z);
                ++jitterSamples;
            }
        if (pairs) {
            for (std::size_t i = 0; i < at.size(); ++i)
                for (std::size_t j = i + 1; j < at.size(); ++j) {
                    const float dx = at[i].x - at[j].x, dz = at[i].z - at[j].z;
                    const float reach = crowd.params(ids[i])->radius + crowd.params(ids[j])->radius;
                    const float d2 = dx * dx + dz * dz;
                    if (d2 < reach * reach)
                        overlapSum += reach - std::sqrt(d2);
                }
            overlapSamples += static_cast<long>(at.size());
        }
        prev2 = std::move(prev);
        prev = std::move(at);
    }
    void report(benchmark::State& state) const {
        state.counters["overlap_mm"] =
            overlapSamples ? 1000.0 * overlapSum / static_cast<double>(overlapSamples) : 0;
        state.counters["jitter_mm"] =
            jitterSamples ? 1000.0 * jitterSum / static_cast<double>(jitterSamples) : 0;
    }
};

// A battle's pattern: two armies walk into each other, every soldier chasing one enemy soldier
// and told its position every step (the targets move, so destinations slide every step), until
// they stand at their reach (1.5 m) in a dense melee; averaged over 250 steps. The second
// argument is separationOnlyStepInterval (0: the default), which counts above 2,000 agents; the
// third fixes the settings for any size: 0 the normal ones, 1 the coarse-sampling crowd's, 2 the
// separation-only crowd's (-1: chosen by size, the default).
void BM_CrowdChase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    constexpr int kSteps = 250;
    double totalMs = 0, worstMs = 0;
    std::uint64_t plans = 0, slides = 0;
    NavCrowdConfig cfg;
    if (state.range(1) > 0)
        cfg.separationOnlyStepInterval = static_cast<int>(state.range(1));
    const int tier = static_cast<int>(state.range(2));
    if (tier >= 0) {
        cfg.coarseSamplingThreshold = tier >= 1 ? 0 : NavCrowd::kMaxCapacity;
        cfg.separationOnlyThreshold = tier == 2 ? 0 : NavCrowd::kMaxCapacity;
    }
    Looks looks;
    for (auto _ : state) {
        state.PauseTiming();
        Armies armies(n, cfg);
        const int half = n / 2;
        for (int i = 0; i < n; ++i) {
            NavAgentParams p = *armies.crowd->params(armies.ids[i]);
            p.stoppingDistance = 1.5f;
            armies.crowd->setParams(armies.ids[i], p);
        }
        looks = Looks{};
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) {
                const NavAgentId target = armies.ids[(i + half) % n];
                armies.crowd->setDestination(armies.ids[i], armies.crowd->state(target)->position);
            }
            armies.crowd->step(kDt);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            totalMs += ms;
            worstMs = std::max(worstMs, ms);
            state.PauseTiming();
            looks.sample(*armies.crowd, armies.ids, s % 10 == 9 && n <= 4000);
            state.ResumeTiming();
        }
        plans = armies.crowd->stats().plans;
        slides = armies.crowd->stats().slides;
    }
    state.counters["ms_per_step"] = totalMs / (kSteps * static_cast<double>(state.iterations()));
    state.counters["worst_step_ms"] = worstMs;
    state.counters["plans"] = static_cast<double>(plans);
    state.counters["slides"] = static_cast<double>(slides);
    state.counters["interval"] = cfg.separationOnlyStepInterval;
    looks.report(state);
    state.SetLabel(tier < 0 ? "auto" : tier == 0 ? "normal" : tier == 1 ? "coarse" : "separation");
}
BENCHMARK(BM_CrowdChase)
    ->ArgsProduct({{100, 1000, 4000, 10000}, {0}, {-1}})
    ->ArgsProduct({{4000, 10000}, {1, 3}, {-1}})
    // The three settings at a mass battle's late sizes.
    ->ArgsProduct({{1000, 1500}, {0}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Full path searches: up to 1,000 agents spread over the field (those not inside a box), each
// sent to the far side across the obstacles, all planned in one step.
void BM_PlanAcrossObstacles(benchmark::State& state) {
    NavCrowdConfig cfg;
    cfg.capacity = 1000;
    cfg.maxPlansPerStep = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        NavCrowd crowd(sharedField(), cfg);
        for (int i = 0; i < 1000; ++i) {
            const float x = -90.0f + 180.0f * static_cast<float>(i % 40) / 40.0f;
            const float z = -90.0f + 4.5f * static_cast<float>(i / 40);
            if (!crowd.mesh().nearestPoint({x, 0, z}, crowd.config().placementHalfExtents))
                continue; // in a box
            const NavAgentId id = crowd.add({x, 0, z}, {}, "soldier");
            crowd.setDestination(id, {-x, 0, -z});
        }
        state.ResumeTiming();
        crowd.step(kDt); // the plans and one step
    }
}
BENCHMARK(BM_PlanAcrossObstacles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sf::nav

BENCHMARK_MAIN();
