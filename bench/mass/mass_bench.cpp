// Cost of the mass battle's fixed step. N soldiers a side on a flat baked field with a few
// obstacles between the armies, in the runner's default formation (rows of sqrt(2N) soldiers
// 1.5 m apart, fronts 8 m apart, troops 4:2:2:1:1), the player's melee soldiers spreading.
//   Step/N:       one core, the first 300 steps (6 s: every soldier's first search, the charge,
//                 the clash); time per step; counters mean_ms, worst_ms (any step), worst_after_first_ms
//                 (the first step holds every soldier's first search), the same in the thread's
//                 CPU time (cpu_*: what the step costs whatever else the machine runs), and
//                 bytes_per_soldier (rows, targeting and grids, field excluded).
//   Threads/N/T:  the same 300 steps on T threads (0: every core); counter speedup against T = 1 of the same
//   run,
//                 cpu_all_ms: CPU time of every thread of the process per step (on a loaded
//                 machine the wall speed-up also counts waits for cores; this shows the work).
//   AgainstScene/N: the runner's first 4 s of `--mass-scene N` (today's scene objects per soldier)
//                 and of `--mass N` on the same battlefield; counters scene_ms, mass_ms, ratio.
#include "mass_runner.hpp"

#include "battle_runner.hpp"
#include "simulation/mass/MassBattle.hpp"

#include <sf/nav/nav_mesh.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <time.h>

namespace {

using namespace game::mass;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 300;

std::unique_ptr<MassBattle> makeBattle(int perSide, int threads) {
    const int cols = std::max(1, int(std::ceil(std::sqrt(2.0 * perSide))));
    const int rows = (perSide + cols - 1) / cols;
    const float hx = 4.0f + 1.5f * float(rows) + 20.0f, hz = 0.75f * float(cols) + 20.0f;
    sf::nav::NavBakeInput in;
    in.addGroundRect({-hx, -hz}, {hx, hz}, 0);
    // Rocks in the gap and among the ranks, to be walked around.
    for (int k = -3; k <= 3; ++k)
        in.addBox({float(k % 2) * 12.0f, 1.0f, float(k) * hz / 4.0f}, {1.5f, 1.0f, 2.5f});
    sf::nav::NavBakeConfig cfg;
    cfg.agentRadius = 0.3f;
    cfg.cellSize = std::max(0.3f, std::max(hx, hz) / 1500.0f);
    const sf::nav::NavBakeResult r = sf::nav::NavMesh::bake(in, cfg);
    if (!r)
        return nullptr;
    std::string error;
    auto field = MassField::fromNavMesh(*r.mesh, 0, error);
    if (!field)
        return nullptr;
    MassConfig c;
    c.threads = threads;
    auto b = std::make_unique<MassBattle>(std::move(*field), battle::massTroops(), c);
    static constexpr int kPattern[10] = {0, 1, 0, 2, 0, 1, 3, 2, 0, 4};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < perSide; ++i) {
            const float x = (4.0f + 1.5f * float(i / cols)) * (side == 0 ? 1.0f : -1.0f);
            const float z = (float(i % cols) - float(cols - 1) * 0.5f) * 1.5f;
            if (b->add(side == 0 ? Army::Player : Army::Enemy, kPattern[i % 10], x, z,
                       side == 0 ? -90.0f : 90.0f) == kNoRow) {
                // A soldier on a rock: moved beside it.
                b->add(side == 0 ? Army::Player : Army::Enemy, kPattern[i % 10], x, z + 4.0f,
                       side == 0 ? -90.0f : 90.0f);
            }
        }
    return b;
}

/// CPU seconds of the calling thread: on one thread the step's own work, whatever else the machine
/// runs (wall time on a shared machine also counts the time the thread waited for a core).
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// CPU seconds of every thread of the process (the step's workers included).
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Run {
    double meanMs = 0, worstMs = 0, worstAfterFirstMs = 0, cpuAllMeanMs = 0;
    double cpuMeanMs = 0, cpuWorstMs = 0, cpuWorstAfterFirstMs = 0;
    std::size_t soldiers = 0, bytes = 0;
    std::uint64_t digest = 0;
};

Run runSteps(MassBattle& b, benchmark::State* state) {
    Run r;
    double total = 0, cpuTotal = 0;
    const double all0 = processCpuSeconds();
    for (int s = 0; s < kSteps; ++s) {
        const auto t0 = Clock::now();
        const double c0 = threadCpuSeconds();
        b.step();
        const double cpu = (threadCpuSeconds() - c0) * 1000.0;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        cpuTotal += cpu;
        r.cpuWorstMs = std::max(r.cpuWorstMs, cpu);
        if (s > 0)
            r.cpuWorstAfterFirstMs = std::max(r.cpuWorstAfterFirstMs, cpu);
        if (state)
            state->SetIterationTime(ms / 1000.0);
        total += ms;
        r.worstMs = std::max(r.worstMs, ms);
        if (s > 0)
            r.worstAfterFirstMs = std::max(r.worstAfterFirstMs, ms);
    }
    r.meanMs = total / kSteps;
    r.cpuAllMeanMs = (processCpuSeconds() - all0) * 1000.0 / kSteps;
    r.cpuMeanMs = cpuTotal / kSteps;
    r.soldiers = b.size();
    r.bytes = b.memoryBytes();
    r.digest = b.digest();
    return r;
}

void Step(benchmark::State& state) {
    const int perSide = int(state.range(0));
    Run r;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = makeBattle(perSide, 1);
        state.ResumeTiming();
        if (!b) {
            state.SkipWithError("the field does not bake");
            return;
        }
        r = runSteps(*b, nullptr);
    }
    state.counters["mean_ms"] = r.meanMs;
    state.counters["worst_ms"] = r.worstMs;
    state.counters["worst_after_first_ms"] = r.worstAfterFirstMs;
    state.counters["cpu_mean_ms"] = r.cpuMeanMs;
    state.counters["cpu_worst_ms"] = r.cpuWorstMs;
    state.counters["cpu_worst_after_first_ms"] = r.cpuWorstAfterFirstMs;
    state.counters["cpu_us_per_soldier"] = r.cpuMeanMs * 1000.0 / double(r.soldiers);
    state.counters["bytes_per_soldier"] = double(r.bytes) / double(r.soldiers);
    state.counters["soldiers"] = double(r.soldiers);
}
BENCHMARK(Step)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

std::map<int, double> gOneThread;

void Threads(benchmark::State& state) {
    // 0: every core of the machine.
    const int perSide = int(state.range(0));
    const int threads =
        state.range(1) == 0 ? std::max(1, int(std::thread::hardware_concurrency())) : int(state.range(1));
    Run r;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = makeBattle(perSide, threads);
        state.ResumeTiming();
        if (!b) {
            state.SkipWithError("the field does not bake");
            return;
        }
        r = runSteps(*b, nullptr);
    }
    if (threads == 1)
        gOneThread[perSide] = r.meanMs;
    state.counters["mean_ms"] = r.meanMs;
    state.counters["worst_ms"] = r.worstMs;
    state.counters["steps_per_s"] = 1000.0 / r.meanMs;
    state.counters["cpu_all_ms"] = r.cpuAllMeanMs;
    state.counters["threads"] = threads;
    if (gOneThread.count(perSide))
        state.counters["speedup"] = gOneThread[perSide] / r.meanMs;
    state.counters["digest_low32"] = double(r.digest & 0xffffffffu);
}
BENCHMARK(Threads)
    ->ArgsProduct({{10000, 50000}, {1, 2, 4, 8, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void AgainstScene(benchmark::State& state) {
    const int perSide = int(state.range(0));
    double sceneMs = 0, massMs = 0;
    for (auto _ : state) {
        battle::Options o;
        o.level = 0;
        o.levelGiven = true;
        o.massScene = perSide;
        o.maxSeconds = 4;
        std::string error;
        const auto scene = battle::runBattle(o, error);
        if (!scene) {
            state.SkipWithError(error.c_str());
            return;
        }
        battle::MassRunOptions mo;
        mo.maxSeconds = 4;
        mo.threads = 1;
        const auto mass = battle::runMassBattle(battle::massBattle(perSide, "Plains"), mo, error);
        if (!mass) {
            state.SkipWithError(error.c_str());
            return;
        }
        sceneMs = scene->stepMeanMs;
        massMs = mass->stepMeanMs;
    }
    state.counters["scene_ms"] = sceneMs;
    state.counters["mass_ms"] = massMs;
    state.counters["ratio"] = sceneMs / massMs;
}
BENCHMARK(AgainstScene)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
