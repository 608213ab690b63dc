// Cost of the preference store's write-through: one set = serialize, write, fsync, rename,
// fsync of the folder. Runs on the real filesystem of the temporary folder.
#include "support/temp_dir.hpp"

#include <sf/store/preferences.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A store shaped like the game's: the fifteen settings plus `levels` unlock entries.
void fill(sf::store::Preferences& p, int levels) {
    sf::store::Preferences::Batch batch(p);
    const char* ints[] = {"QualityLevel",   "AntiAliasing",   "Vsync",
                          "textureQuality", "blendWeights",   "anisotropicFiltering",
                          "shadowDistance", "shadowCascades", "shadowProjection"};
    for (const char* k : ints)
        p.setInt(k, 1);
    const char* floats[] = {"ambientLight",        "volume",       "camMoveSpeed", "camZoomSpeed",
                            "camMouseSensitivity", "camClampAngle"};
    for (const char* k : floats)
        p.setFloat(k, 0.123456f);
    p.setInt("level", 0);
    for (int i = 0; i < levels; ++i)
        p.setInt("level" + std::to_string(i), 1);
}

// One set that changes the value: a full atomic write with both fsyncs.
void BM_SetWithFsync(benchmark::State& state) {
    const sf::test::TempDir dir("sf-store-bench");
    sf::store::Preferences p(dir / "prefs.json");
    fill(p, int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        if (p.setInt("level", ++v) != sf::store::PrefStatus::Ok)
            state.SkipWithError("write failed");
    }
    state.counters["file_bytes"] = double(fs::file_size(p.path()));
}
BENCHMARK(BM_SetWithFsync)->Arg(0)->Arg(108)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The settings reset: wipe and store fifteen values, as one batch (one write).
void BM_BatchOfFifteen(benchmark::State& state) {
    const sf::test::TempDir dir("sf-store-bench");
    sf::store::Preferences p(dir / "prefs.json");
    for (auto _ : state) {
        sf::store::Preferences::Batch batch(p);
        p.deleteAll();
        fill(p, 0);
        if (batch.commit() != sf::store::PrefStatus::Ok)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BatchOfFifteen)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A set that changes nothing (a control notifying its handler with the stored value): no write.
void BM_SetUnchanged(benchmark::State& state) {
    const sf::test::TempDir dir("sf-store-bench");
    sf::store::Preferences p(dir / "prefs.json");
    fill(p, 108);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.setFloat("volume", 0.123456f));
}
BENCHMARK(BM_SetUnchanged);

} // namespace

BENCHMARK_MAIN();
