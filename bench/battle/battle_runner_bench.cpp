// Whole battles through the battle runner: N against N mixed soldiers on a real battlefield with
// every system of the game host (physics, soldiers' target choice, navigation crowd, animation,
// audio mixing, user interface; no drawing). Reported per fixed step of 0.02 s game time:
//   ms_per_step    wall time of the battle's frames / fixed steps (a frame's own work included)
//   worst_ms       the worst frame's share per step
//   realtime       20 ms / ms_per_step: above 1 the battle runs faster than real time on one core
// Each battle runs a few seconds of game time from the first clash (the armies start 8 units
// apart, so every soldier is fighting or walking to its foe throughout).
#include "battle_runner.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void Battle(benchmark::State& state) {
    battle::Options o;
    o.level = 0;
    o.mass = int(state.range(0));
    o.maxSeconds = double(state.range(1));
    battle::Result last;
    for (auto _ : state) {
        std::string error;
        auto r = battle::runBattle(o, error);
        if (!r) {
            state.SkipWithError(error.c_str());
            return;
        }
        last = *r;
        state.SetIterationTime(r->stepMeanMs * double(r->fixedSteps) / 1000.0);
    }
    state.counters["soldiers"] = double(last.playerPlaced + int(last.enemyDeployed));
    state.counters["ms_per_step"] = last.stepMeanMs;
    state.counters["worst_ms"] = last.stepWorstMs;
    state.counters["realtime"] = last.stepMeanMs > 0 ? 20.0 / last.stepMeanMs : 0;
    state.counters["survivors"] = double(last.playerLeft + last.enemyLeft);
}

BENCHMARK(Battle)
    ->ArgNames({"per_side", "seconds"})
    ->Args({100, 10})
    ->Args({1000, 4})
    ->Args({2000, 4})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
