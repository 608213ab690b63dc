// Costs of the core's hot paths: hook dispatch, tag queries, cloning.
//   build-*/bench/core/sf_core_bench
#include <sf/core/core.hpp>

#include <benchmark/benchmark.h>

namespace {

struct FrameCounter : sf::Behaviour {
    std::uint64_t n = 0;
    void onFrame() override { ++n; }
};
struct StepCounter : sf::Behaviour {
    std::uint64_t n = 0;
    void onFixedStep() override { ++n; }
};
struct Idle : sf::Behaviour {
    int value = 0;
};
struct Part : sf::Behaviour {
    int hp = 100;
    float speed = 3.5f;
    sf::ObjectRef target;
    sf::Ref<Part> peer;
    std::vector<sf::ObjectRef> parts;
};

SF_BEHAVIOUR(FrameCounter, "bench: counts frames");
SF_BEHAVIOUR(StepCounter, "bench: counts fixed steps");
SF_BEHAVIOUR(Idle, "bench: overrides no hook", SF_FIELD(value, "a number"));
SF_BEHAVIOUR(Part, "bench: a part with references", SF_FIELD(hp, "hit points"), SF_FIELD(speed, "units/s"),
             SF_FIELD(target, "an object"), SF_FIELD(peer, "another part"), SF_FIELD(parts, "objects"));

// Per-frame hook dispatch over N behaviours (plus 3N behaviours that override no hook, which must
// cost nothing). Time per item = ns per onFrame call.
void BM_FrameHookDispatch(benchmark::State& state) {
    sf::World w;
    w.setTimeScale(0); // no fixed steps: measure the frame hooks alone
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        sf::Object& o = w.createObject("B");
        o.addComponent<FrameCounter>();
        for (int k = 0; k < 3; ++k)
            o.addComponent<Idle>();
    }
    w.frame(0.01);
    for (auto _ : state)
        w.frame(0.01);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameHookDispatch)->Arg(10000);

// Fixed-step hook dispatch: one 0.02 s step per frame over N behaviours.
void BM_FixedStepHookDispatch(benchmark::State& state) {
    sf::World w;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i)
        w.createObject("B").addComponent<StepCounter>();
    w.frame(0.02);
    for (auto _ : state)
        w.frame(0.02);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FixedStepHookDispatch)->Arg(10000);

// A frame with N behaviours that override no hook at all: the frame does not visit them.
void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    sf::World w;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i)
        w.createObject("B").addComponent<Idle>();
    w.frame(0.02);
    for (auto _ : state)
        w.frame(0.02);
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000);

// Tag query: `tagged` objects tagged "Knight" among `total`. Cost should follow `tagged` only.
void BM_TagQuery(benchmark::State& state) {
    sf::World w;
    const int total = int(state.range(0)), tagged = int(state.range(1));
    const int every = total / tagged;
    for (int i = 0; i < total; ++i) {
        sf::Object& o = w.createObject("O");
        if (i % every == 0)
            o.setTag("Knight");
    }
    std::size_t found = 0;
    for (auto _ : state) {
        auto v = w.findAllWithTag("Knight");
        found = v.size();
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["matches"] = double(found);
}
BENCHMARK(BM_TagQuery)->Args({20000, 10000})->Args({100000, 10000})->Args({100000, 1000});

void BM_TagCount(benchmark::State& state) {
    sf::World w;
    for (int i = 0; i < 100000; ++i) {
        sf::Object& o = w.createObject("O");
        if (i % 10 == 0)
            o.setTag("Knight");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w.countWithTag("Knight"));
}
BENCHMARK(BM_TagCount);

// Builds a 50-object template: a root with 7 branches of 7 objects, each with a Part that refers to
// its parent, the root's Part and a few objects of the hierarchy.
sf::Object& buildTemplate(sf::World& w) {
    sf::Object& root = w.createObject("Soldier");
    root.setTag("Knight");
    auto& rp = root.addComponent<Part>();
    for (int b = 0; b < 7; ++b) {
        sf::Object* parent = &root;
        for (int d = 0; d < 7; ++d) {
            sf::Object& o = w.createObject("P" + std::to_string(b) + "_" + std::to_string(d));
            o.setParent(parent, false);
            auto& p = o.addComponent<Part>();
            p.target = *parent;
            p.peer = &rp;
            p.parts = {root, *parent};
            rp.parts.push_back(o);
            parent = &o;
        }
    }
    return root;
}

// Cloning a 50-object template 1,000 times (50,000 objects, 50,000 components, every reference
// remapped). Time per iteration = 1,000 clones; the world's teardown is not timed.
void BM_Clone50ObjectTemplate1000Times(benchmark::State& state) {
    sf::World templates; // stands for the registry's template world
    sf::Object& tpl = buildTemplate(templates);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<sf::World>();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(w->clone(tpl, sf::Vec3(float(i), 0, 0), sf::Quat(1, 0, 0, 0)));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Clone50ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

// Handle resolution (ObjectRef::get on a live object).
void BM_ObjectRefGet(benchmark::State& state) {
    sf::World w;
    std::vector<sf::ObjectRef> refs;
    for (int i = 0; i < 1000; ++i)
        refs.push_back(w.createObject("O"));
    for (auto _ : state) {
        for (auto& r : refs)
            benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ObjectRefGet);

} // namespace

// Tearing down a world of N root objects (the destructor, and a scene load unloading the old
// scene): was quadratic in N (each root's removal shifted the root list). Time per item = per root.
void BM_WorldTeardownRoots(benchmark::State& state) {
    const auto n = std::size_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<sf::World>();
        for (std::size_t i = 0; i < n; ++i)
            world->createObject("Root");
        state.ResumeTiming();
        world.reset();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WorldTeardownRoots)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
