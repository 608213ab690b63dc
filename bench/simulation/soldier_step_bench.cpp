// Cost of a fixed step of a whole battle: N soldiers a side (the real templates through the real
// loader, the real physics, navigation, animation and audio systems and the SoldierSystem),
// headless, one fixed step per frame. The armies start in facing formations 12 m apart, about
// 60 % swordsmen, 15 % spearmen, 15 % archers, 5 % heavy knights and 5 % riders, the player's
// melee soldiers spreading.
//   Opening: the first 150 steps (3 s): every soldier's first search, then the charge.
//   Melee:   150 steps once the armies have met (after 6 s of battle).
// Time: ms per frame of one fixed step (behaviours, physics, navigation, animation, audio);
// counters: step_ms the fixed step alone (soldiers, physics, navigation, trigger contacts),
// unit_ms the soldiers' own hooks (Unit) within it, search_steps the steps in which some soldier
// searched a target, died the soldiers that fell during the measured steps.
#include "simulation/soldiers/SoldierSwitch.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/core.hpp>
#include <sf/log.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/physics_system.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double kStep = 0.02;

const char* kindOf(int i) {
    static const char* kinds[] = {"Swordsman", "Swordsman", "Swordsman", "Swordsman",    "Swordsman",
                                  "Swordsman", "Swordsman", "Swordsman", "Swordsman",    "Swordsman",
                                  "Swordsman", "Swordsman", "Spearman",  "Spearman",     "Spearman",
                                  "Archer",    "Archer",    "Archer",    "Heavy Knight", "Rider"};
    return kinds[i % 20];
}

/// Marks the start (first) or the end (second) of the soldiers' fixed-step hooks in each step:
/// behaviours run in creation order, so one made before the soldiers and one after them bracket them.
/// The first one's per-frame hook (after the frame's fixed steps and their systems) also marks the
/// end of the fixed-step phase, so the step's own cost is told apart from the frame's animation.
class HookClock final : public sf::Behaviour {
  public:
    static inline std::chrono::steady_clock::time_point started;
    static inline double soldierSeconds = 0, stepSeconds = 0;
    bool end = false;
    void onFixedStep() override {
        const auto now = std::chrono::steady_clock::now();
        if (end)
            soldierSeconds += std::chrono::duration<double>(now - started).count();
        else
            started = now;
    }
    void onFrame() override {
        if (!end)
            stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
};

struct Battle {
    fs::path folder;
    std::unique_ptr<sf::HeadlessHost> host;
    int perSide = 0;

    explicit Battle(int n) : perSide(n) {
        folder = fs::temp_directory_path() /
                 ("sf-soldier-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n));
        fs::remove_all(folder);
        const fs::path root = folder / "content";
        fs::create_directories(root / "scenes");
        for (const char* sub : {"templates", "anim", "sounds"})
            fs::create_directory_symlink(fs::path(SF_CONTENT_DIR) / sub, root / sub);
        const int files = int(std::ceil(std::sqrt(double(n))));
        const double width = files * 1.6 + 40, depth = 2 * (files * 1.6 + 12) + 40;
        std::ofstream(root / "scenes.json") << R"({"scenes": ["Field"]})";
        std::ofstream(root / "scenes" / "Field.json")
            << R"({"objects": [
  {"name": "Navigation", "components": [{"type": "NavMeshSettings", "maxAgents": )"
            << (2 * n + 16) << R"(, "maxAgentRadius": 0.8, "agentRadius": 0.4, "cellSize": 0.5}]},
  {"name": "Battle ground", "tag": "Battle ground", "position": [0, -0.5, 0], "scale": [)"
            << depth << ", 1, " << width << R"(],
   "components": [{"type": "BoxCollider"}, {"type": "NavSurface"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 60, -60], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Walk area", "components": [{"type": "WalkArea", "center": [0, 0, 0], "area": [)"
            << depth - 4 << ", 20, " << width - 4 << R"(]}]}
]})";
        host = std::make_unique<sf::HeadlessHost>(sf::HostOptions{.contentRoot = root, .seed = 5});
        sf::World& w = host->world();
        w.addSystem<sf::physics::PhysicsSystem>();
        w.addSystem<sf::nav::NavSystem>();
        w.addSystem<sf::anim::AnimationSystem>();
        w.addSystem<sf::audio::AudioSystem>();
        w.addSystem<game::SoldierSystem>();
        if (!host->loadScene("Field"))
            std::fprintf(stderr, "scene did not load: %s\n", w.lastLoadError().c_str());
        w.createObject("Clock start").addComponent<HookClock>();
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < n; ++i) {
                const int rank = i / files, file = i % files;
                const float x = float((side == 0 ? 1 : -1) * (6 + rank * 1.6));
                const float z = float((file - files / 2) * 1.6);
                const std::string name = std::string(side == 0 ? "" : "Enemy ") + kindOf(i);
                sf::Object* o = w.clone(host->assets().loadTemplate(name), {x, 0, z},
                                        sf::fromEuler(sf::Vec3(0, side == 0 ? -90.0f : 90.0f, 0)));
                game::disableUnit(*o, true);
            }
        }
        w.createObject("Clock end").addComponent<HookClock>().end = true;
        host->runFrames(1, kStep);
        for (sf::Object* o : w.findAllWithTag("Knight"))
            game::enableUnit(*o);
        for (sf::Object* o : w.findAllWithTag("Enemy"))
            game::enableUnit(*o);
    }
    ~Battle() {
        host.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

void run(benchmark::State& state, double warmSeconds) {
    sf::log::setLevel(sf::log::Level::Error);
    Battle b(int(state.range(0)));
    b.host->runFor(warmSeconds, kStep);
    sf::World& w = b.host->world();
    const std::size_t before = w.countWithTag("Knight") + w.countWithTag("Enemy");
    const std::uint64_t syncsBefore = w.system<game::SoldierSystem>()->syncCount();
    HookClock::soldierSeconds = 0;
    HookClock::stepSeconds = 0;
    for (auto _ : state)
        b.host->runFrames(1, kStep); // one frame, one fixed step
    const std::size_t after = w.countWithTag("Knight") + w.countWithTag("Enemy");
    const double steps = double(state.iterations());
    state.counters["soldiers"] = double(before);
    state.counters["died"] = double(before - after);
    // Arrows in flight or stuck in soldiers, and physics bodies, at the end.
    int arrows = 0;
    for (sf::Object* r : w.roots())
        arrows += r->name() == "Arrow(Clone)";
    for (const char* tag : {"Knight", "Enemy"})
        for (sf::Object* s : w.findAllWithTag(tag))
            for (sf::Object* c : s->children())
                arrows += c->name() == "Arrow(Clone)";
    state.counters["arrows"] = arrows;
    state.counters["bodies"] = double(w.system<sf::physics::PhysicsSystem>()->physics().bodyCount());
    // Milliseconds per step inside the soldiers' own hooks (the rest: physics, navigation, animation).
    state.counters["unit_ms"] = HookClock::soldierSeconds * 1e3 / steps;
    // Milliseconds per step of the whole fixed step: soldiers, physics, navigation, trigger contacts
    // (the frame's time beyond it is animation, audio and the frame's bookkeeping).
    state.counters["step_ms"] = HookClock::stepSeconds * 1e3 / steps;
    // Steps in which some soldier searched (the target selection was brought in step).
    state.counters["search_steps"] = double(w.system<game::SoldierSystem>()->syncCount() - syncsBefore);
}

void BM_BattleOpening(benchmark::State& state) {
    run(state, 0);
}
void BM_BattleMelee(benchmark::State& state) {
    run(state, 6);
}

BENCHMARK(BM_BattleOpening)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleMelee)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
