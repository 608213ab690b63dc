// Cost of one 10 ms block (480 frames at 48 kHz) with many logically playing sources and a
// voice limit: the selection runs over all of them, only the limit is mixed, the rest advance.
#include <sf/audio/mixer.hpp>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

sf::audio::ClipPtr loopClip() {
    std::vector<float> s(24000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.2f * std::sin(float(i) * 0.031f);
    return std::make_shared<sf::audio::AudioClip>("loop", std::move(s), 1, 24000); // 1 s at another rate
}

void BM_MixBlock(benchmark::State& state) {
    const int sources = int(state.range(0));
    const int limit = int(state.range(1));
    sf::audio::Mixer m({.sampleRate = 48000, .voiceLimit = limit});
    sf::audio::ClipPtr clip = loopClip();
    // Soldiers spread over a 200 m x 200 m field, listener above the middle.
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < sources; ++i) {
        sf::audio::SourceId id = m.createSource({.clip = clip,
                                                 .volume = 0.5f + 0.5f * rnd(),
                                                 .pitch = 0.9f + 0.2f * rnd(),
                                                 .loop = true,
                                                 .spatial = true,
                                                 .position = {rnd() * 200 - 100, 0, rnd() * 200 - 100},
                                                 .minDistance = 2,
                                                 .maxDistance = 120});
        m.play(id);
    }
    m.setListener({0, 30, -20});
    std::vector<float> out(2 * 480);
    float t = 0;
    for (auto _ : state) {
        // The camera drifts so the voice choice changes from block to block.
        t += 0.01f;
        m.setListener({std::sin(t) * 50, 30, std::cos(t) * 50});
        m.mix(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["mixed"] = double(m.lastMixed().size());
}
BENCHMARK(BM_MixBlock)
    ->Args({5000, 32})
    ->Args({1000, 32})
    ->Args({5000, 64})
    ->Args({32, 32})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
