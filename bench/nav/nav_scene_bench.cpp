// The navigation scene layer in the frame loop: one frame of 0.02 s (one fixed step) of a world
// whose soldiers walk through each other with NavAgent components. The difference to
// sf_nav_bench's BM_CrowdStep is the cost of syncing agents with their objects.
// Run: build-*/bench/nav/sf_nav_scene_bench
#include <sf/core/core.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/nav/scene/nav_mesh_settings.hpp>
#include <sf/nav/scene/nav_surface.hpp>
#include <sf/nav/scene/nav_system.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace sf::nav {
namespace {

// Each iteration builds a fresh world with the timer paused, then clocks 250 consecutive frames,
// so the mean covers the approach as well as the crossing of the two blocks.
void BM_NavSystemFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    constexpr int kFrames = 250;
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World w;
        NavSystem& nav = w.addSystem<NavSystem>();
        Object& ground = w.createPrimitiveCube("Ground");
        ground.transform().setLocalScale({200, 1, 200});
        // Half the slab's 1 m thickness below zero puts its top face at y = 0, the height the
        // soldiers are placed at.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<NavSurface>();
        w.createObject("Navigation").addComponent<NavMeshSettings>().maxAgents = n;
        const int perSide = n / 2;
        // Blocks are about four times as wide as deep: n = 1000 gives 500 per side and 44 columns.
        // The cap of 100 keeps n = 10000 at 150 m wide and 50 rows deep, inside the 200 m ground;
        // the floor of 1 keeps the division below valid for tiny n.
        const int columns = std::clamp(static_cast<int>(2 * std::sqrt(static_cast<float>(perSide))), 1, 100);
        std::vector<NavAgent*> agents;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < perSide; ++i) {
                const float x = (side ? 1.0f : -1.0f) * (2.0f + 1.5f * static_cast<float>(i / columns));
                const float z = -0.75f * static_cast<float>(columns) + 1.5f * static_cast<float>(i % columns);
                Object& o = w.createObject("Soldier");
                o.transform().setPosition({x, 0, z});
                NavAgent& a = o.addComponent<NavAgent>();
                a.stoppingDistance = 0.5f;
                // The mirrored x plus 20 m: a soldier at x = -2 heads for 22, and the rearmost at
                // 75.5 for -95.5, still on the ground.
                a.setDestination({-x - (side ? 20.0f : -20.0f), 0, z});
                agents.push_back(&a);
            }
        // Baking here, once the ground exists, keeps its cost out of the measured frames.
        if (!nav.rebuild())
            state.SkipWithError(nav.lastBake().reason.c_str());
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            w.frame(0.02);
            totalMs +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    // Use this for the cost of a frame: the Time column holds all 250 frames plus the world's
    // destruction.
    state.counters["ms_per_frame"] = totalMs / (kFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NavSystemFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace sf::nav

BENCHMARK_MAIN();
