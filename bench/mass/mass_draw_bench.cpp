// The CPU's share of drawing a mass battle: rows -> culled per-(troop, army, level of detail)
// instances (world matrix, colour, pose) and the arrows (MassDrawList::prepare with the camera's
// MassDrawView at 1280 x 720), one core. Soldiers stand in a square block, the camera looks down
// on it from high enough to see every one (Visible) or from one corner across it, 150 m deep
// (Partial). Counters: visible, culled, far (on the few triangles).
#include "simulation/mass/MassDrawList.hpp"

#include <sf/render/camera.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace game::mass;

std::unique_ptr<MassBattle> block(int soldiers) {
    const int side = int(std::ceil(std::sqrt(double(soldiers))));
    const float half = float(side) * 0.75f + 4;
    std::vector<TroopStats> troops(5);
    troops[2].archer = true;
    MassConfig c;
    c.threads = 1;
    auto b = std::make_unique<MassBattle>(MassField::flat({-half, -half}, {half, half}, 1.0f), troops, c);
    for (int i = 0; i < soldiers; ++i) {
        const float x = (float(i % side) - float(side) * 0.5f) * 1.5f;
        const float z = (float(i / side) - float(side) * 0.5f) * 1.5f;
        b->add(x < 0 ? Army::Player : Army::Enemy, i % 5, x, z, x < 0 ? 90.0f : -90.0f);
    }
    return b;
}

void prepare(benchmark::State& st, bool partial) {
    const int n = int(st.range(0));
    auto battle = block(n);
    sf::render::CameraView cam;
    const float side = std::sqrt(float(n)) * 1.5f;
    cam.position = partial ? sf::Vec3(-side * 0.5f, 4, -side * 0.5f) : sf::Vec3(0, side * 1.1f, -1);
    cam.rotation = sf::lookRotation(partial ? sf::Vec3(1, -0.1f, 1) : sf::Vec3(0, -1, 0.001f));
    cam.farClip = partial ? 150.0f : side * 3;
    const MassDrawView view = MassDrawView::fromCamera(cam, 16.0f / 9.0f, 720);
    MassDrawList list;
    for (auto _ : st) {
        list.prepare(*battle, view);
        benchmark::DoNotOptimize(list.batches().data());
    }
    st.counters["visible"] = double(list.visible());
    st.counters["culled"] = double(list.culled());
    st.counters["far"] = double(list.farCount());
    st.SetItemsProcessed(std::int64_t(st.iterations()) * n);
}

void BM_MassDrawPrepareVisible(benchmark::State& st) {
    prepare(st, false);
}
void BM_MassDrawPreparePartial(benchmark::State& st) {
    prepare(st, true);
}

} // namespace

BENCHMARK(BM_MassDrawPrepareVisible)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MassDrawPreparePartial)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
