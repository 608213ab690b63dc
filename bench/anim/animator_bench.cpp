// Cost of animating a battle: N soldiers with the content's soldier controller, half walking and
// half attacking, stepped by the AnimationSystem in one frame (update, evaluate, apply to parts).
#include <sf/anim/animation_system.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <benchmark/benchmark.h>

namespace {

sf::Object* part(sf::World& w, sf::Object* parent, const char* name) {
    sf::Object& o = w.createObject(name);
    o.setParent(parent, false);
    return &o;
}

void BM_AnimateSoldiers(benchmark::State& state) {
    sf::log::setLevel(sf::log::Level::Error);
    sf::World w;
    w.addSystem<sf::AnimationSystem>();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        sf::Object& root = w.createObject("Soldier");
        sf::Object* body = part(w, &root, "Body");
        part(w, body, "ArmL");
        part(w, body, "ArmR");
        part(w, &root, "LegL");
        part(w, &root, "LegR");
        sf::Animator& a = root.addComponent<sf::Animator>();
        a.controller = "Soldier";
        a.setBool("Start", true);
        a.setBool("Attacking", i % 2 == 0);
    }
    for (int f = 0; f < 30; ++f) w.frame(1.0 / 60); // past the crossfades
    for (auto _ : state) w.frame(1.0 / 60);
    state.counters["animators"] = double(w.system<sf::AnimationSystem>()->lastStepped());
}
BENCHMARK(BM_AnimateSoldiers)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
