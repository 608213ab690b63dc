// The battle-scene controller during the placement phase: one whole frame of the fixture battle
// scene (monitoring, the pointer's ray, the preview's tile colour, which searches every soldier
// for one in range) with N frozen soldiers placed; and one placement with N soldiers standing.
//   build-*/bench/battle/sf_battle_bench
#include "battle/CharacterPlacement.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/core.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/store/preferences.hpp>
#include <sf/ui/ui.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Battle {
    std::filesystem::path dir;
    std::unique_ptr<sf::store::Preferences> prefs;
    std::unique_ptr<sf::HeadlessHost> host;
    game::CharacterPlacement* c = nullptr;

    explicit Battle(int soldiers) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sf-battle-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            dir = pattern;
        prefs = std::make_unique<sf::store::Preferences>(dir / "preferences.json");
        host = std::make_unique<sf::HeadlessHost>(sf::HostOptions{.contentRoot = SF_BATTLE_FIXTURES});
        sf::World& w = host->world();
        w.addSystem<sf::physics::PhysicsSystem>();
        w.addSystem<sf::nav::NavSystem>();
        w.addSystem<game::SoldierSystem>();
        w.addSystem<sf::anim::AnimationSystem>();
        w.addSystem<sf::audio::AudioSystem>();
        w.addSystem<sf::ui::UiSystem>();
        w.addSystem<game::StoreAccess>(*prefs);
        game::LevelData* catalogue = game::loadLevelData(host->assets());
        catalogue->grid = false; // free placement over the whole player's half
        catalogue->levels[0].gridSize = 0;
        (void)host->loadScene("Battle");
        c = w.findComponent<game::CharacterPlacement>();
        host->runFrames(17, 1.0 / 16.0); // the troop buttons and the preview
        c->coins = 1 << 30;
        // Soldiers 1.5 apart on the player's half, rows along z.
        for (int i = 0; i < soldiers; ++i)
            c->placeUnit({2.0f + 1.5f * float(i / 36), 0.0f, -26.0f + 1.5f * float(i % 36)}, true);
        // The pointer over an empty spot of the player's half.
        sf::render::Camera* camera = sf::render::Camera::main(w);
        const sf::Vec3 s = camera->worldToScreenPoint({20, 0, 28});
        w.input().setMousePosition({s.x, s.y});
        host->runFrames(1, 1.0 / 60.0);
    }
    ~Battle() {
        host.reset();
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// One frame of the placement phase; time per frame.
void BM_PlacementFrame(benchmark::State& state) {
    Battle b(int(state.range(0)));
    for (auto _ : state)
        b.host->runFrames(1, 1.0 / 60.0);
    state.counters["soldiers"] = double(b.host->world().countWithTag("Knight"));
}
BENCHMARK(BM_PlacementFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The range search behind every placement test and the tile colour.
void BM_UnitsInRange(benchmark::State& state) {
    Battle b(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.c->unitsInRange({20, 0, 28}));
}
BENCHMARK(BM_UnitsInRange)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
