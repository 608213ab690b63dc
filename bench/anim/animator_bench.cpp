// Cost of animating a battle.
// BM_AnimateSoldiers: N soldiers with the content's soldier controller, half walking and half
// attacking, stepped by the AnimationSystem in one frame (update, evaluate, apply to parts).
// BM_BattleAnimation: 4,000 soldiers built like the real soldier template (the five animated
// parts among 30 objects, each piece carrying a component the size of a mesh renderer, so the
// parts lie as far apart in memory as in a battle), half of them archers, each switching between
// walking and attacking at its own rhythm through the game's by-name parameter calls (a read and
// a write of "Attacking" per soldier per frame, as the soldiers' code does each fixed step), so
// crossfades run all the time. Between frames 32 MB are swept, as a battle's physics, navigation
// and soldiers' code push the animators out of the caches; only the frame and the parameter
// calls are timed.
#include <sf/anim/scene/animation_system.hpp>
#include <sf/core/world.hpp>
#include <sf/log.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

/// Stands in for a piece's mesh renderer: memory between the parts, nothing more.
struct Piece final : sf::Component {
    std::uint8_t payload[192] = {};
};

sf::Object* part(sf::World& w, sf::Object* parent, const char* name) {
    sf::Object& o = w.createObject(name);
    o.setParent(parent, false);
    return &o;
}

void BM_AnimateSoldiers(benchmark::State& state) {
    sf::log::setLevel(sf::log::Level::Error);
    sf::World w;
    w.addSystem<sf::anim::AnimationSystem>();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        sf::Object& root = w.createObject("Soldier");
        sf::Object* body = part(w, &root, "Body");
        part(w, body, "ArmL");
        part(w, body, "ArmR");
        part(w, &root, "LegL");
        part(w, &root, "LegR");
        sf::anim::Animator& a = root.addComponent<sf::anim::Animator>();
        a.controller = "Soldier";
        a.setBool("Start", true);
        a.setBool("Attacking", i % 2 == 0);
    }
    for (int f = 0; f < 30; ++f)
        w.frame(1.0 / 60); // past the crossfades
    for (auto _ : state)
        w.frame(1.0 / 60);
    state.counters["animators"] = double(w.system<sf::anim::AnimationSystem>()->lastStepped());
}
BENCHMARK(BM_AnimateSoldiers)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

/// A soldier shaped like content/templates/<troop>.json: Body (8 pieces, ArmL and ArmR with 4-5
/// pieces each), LegL and LegR (2 pieces each), Health/Healthbar (2 pieces), dust.
sf::Object& templateSoldier(sf::World& w) {
    sf::Object& root = w.createObject("Soldier");
    sf::Object* body = part(w, &root, "Body");
    auto piece = [&](sf::Object* parent, const char* name) { part(w, parent, name)->addComponent<Piece>(); };
    for (const char* n : {"Torso", "Tabard", "Belt", "Collar", "Head", "Helmet", "Visor", "Plume"})
        piece(body, n);
    sf::Object* armL = part(w, body, "ArmL");
    for (const char* n : {"Sleeve", "Hand", "Shield", "Shield band", "Shield boss"})
        piece(armL, n);
    sf::Object* armR = part(w, body, "ArmR");
    for (const char* n : {"Sleeve", "Hand", "Grip", "Guard", "Blade"})
        piece(armR, n);
    for (const char* leg : {"LegL", "LegR"}) {
        sf::Object* l = part(w, &root, leg);
        piece(l, "Trouser");
        piece(l, "Boot");
    }
    sf::Object* bar = part(w, part(w, &root, "Health"), "Healthbar");
    piece(bar, "Back");
    piece(bar, "Fill");
    part(w, &root, "dust");
    return root;
}

void BM_BattleAnimation(benchmark::State& state) {
    sf::log::setLevel(sf::log::Level::Error);
    sf::World w;
    w.addSystem<sf::anim::AnimationSystem>();
    const int n = int(state.range(0));
    std::vector<sf::anim::Animator*> animators;
    for (int i = 0; i < n; ++i) {
        sf::anim::Animator& a = templateSoldier(w).addComponent<sf::anim::Animator>();
        a.controller = i % 2 ? "Archer" : "Soldier";
        a.setBool("Start", true);
        animators.push_back(&a);
    }
    // Each soldier attacks for a while, walks for a while, at its own phase and rhythm.
    auto desired = [](int i, long frame) { return (frame + 17 * i) % (60 + i % 50) < 35; };
    long frame = 0;
    auto play = [&] {
        for (int i = 0; i < n; ++i) {
            sf::anim::Animator* a = animators[size_t(i)];
            const bool want = desired(i, frame);
            if (a->getBool("Attacking") != want)
                a->setBool("Attacking", want);
        }
        w.frame(1.0 / 60);
        ++frame;
    };
    std::vector<std::uint64_t> sweep(32u << 20 >> 3);
    std::uint64_t sum = 0;
    for (int f = 0; f < 120; ++f)
        play();
    for (auto _ : state) {
        for (std::uint64_t& x : sweep)
            sum += ++x;
        auto t0 = std::chrono::steady_clock::now();
        play();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    benchmark::DoNotOptimize(sum);
    state.counters["animators"] = double(w.system<sf::anim::AnimationSystem>()->lastStepped());
}
BENCHMARK(BM_BattleAnimation)->Arg(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
