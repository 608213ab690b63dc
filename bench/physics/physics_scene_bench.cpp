// The physics components at battle scale inside a World: one frame (one fixed step) with
// soldiers walked by code beside falling ragdolls, and batches of scene ray casts.
#include <sf/core/core.hpp>
#include <sf/physics/scene/box_collider.hpp>
#include <sf/physics/scene/capsule_collider.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/physics/scene/ragdoll.hpp>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace sf;
using namespace sf::physics;

// Builds a World with a ground box and a square grid of capsule soldiers, then times two workloads
// on it. The frame benchmark moves the soldiers through their transforms, keeps twenty ragdolls
// among them and steps the world once per iteration. The ray benchmark leaves the world unstepped
// and casts the same downward rays in each iteration. Both rely on the Battle constructor having
// run a few frames before timing starts.
const char* const kBones[] = {
    "pelvis",          "chest",      "head",      "left upper arm", "left lower arm", "right upper arm",
    "right lower arm", "left thigh", "left shin", "right thigh",    "right shin"};

struct Battle {
    World world;
    // Initialised after world, which must stay declared first; the constructor body then creates
    // objects with the system already present.
    PhysicsSystem& physics = world.addSystem<PhysicsSystem>();
    std::vector<Object*> soldiers;

    explicit Battle(int count) {
        Object& ground = world.createObject("Ground");
        ground.setTag("Battle ground");
        auto& box = ground.addComponent<BoxCollider>();
        box.size = {200, 1, 200};
        box.center = {0, -0.5f, 0};
        // Smallest square grid that holds count: 2000 gives side 45 (44 * 44 is only 1936) and a
        // spacing of about 2.22. Starting at 1 keeps the division below valid when count is 0.
        int side = 1;
        while (side * side < count)
            ++side;
        float spacing = 100.0f / float(side);
        for (int i = 0; i < count; ++i) {
            Object& s = world.createObject("Soldier");
            s.transform().setPosition({-50 + spacing * float(i % side), 0, -50 + spacing * float(i / side)});
            auto& c = s.addComponent<CapsuleCollider>();
            c.radius = 0.4f;
            c.height = 1.8f;
            c.center = {0, 0.9f, 0};
            soldiers.push_back(&s);
        }
        for (int i = 0; i < 10; ++i)
            world.frame(0.02);
    }

    Object& addRagdoll(Vec3 at, float yaw) {
        Object& r = world.createObject("Ragdoll");
        r.transform().setPositionAndRotation(at, fromEuler({70, yaw, 0}));
        for (const char* b : kBones)
            world.createObject(b).setParent(&r, false);
        r.addComponent<Ragdoll>();
        return r;
    }
};

void BM_SceneFrameSoldiersAndRagdolls(benchmark::State& state) {
    Battle b(int(state.range(0)));
    std::vector<ObjectRef> ragdolls;
    auto drop = [&] {
        for (ObjectRef r : ragdolls)
            b.world.destroyNow(r);
        ragdolls.clear();
        for (int i = 0; i < 20; ++i)
            ragdolls.push_back(
                ObjectRef(b.addRagdoll({-45 + 4.5f * float(i) + 0.8f, 1.0f, 0.8f}, float(i) * 37)));
    };
    drop();
    int frame = 0;
    for (auto _ : state) {
        // Replacing the ragdolls every 100 frames, with the timer paused, keeps their number at
        // twenty without timing the rebuild.
        if (++frame % 100 == 0) {
            state.PauseTiming();
            drop();
            state.ResumeTiming();
        }
        // Integer division flips the direction every 50 frames, so soldiers sway about one unit
        // instead of drifting away.
        float dz = (frame / 50) % 2 ? -0.02f : 0.02f;
        for (Object* s : b.soldiers)
            s->transform().translate({0, 0, dz}, Space::World);
        b.world.frame(0.02); // one fixed step
    }
    state.counters["bodies"] = double(b.physics.physics().bodyCount());
}
BENCHMARK(BM_SceneFrameSoldiersAndRagdolls)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SceneRaysAmongSoldiers(benchmark::State& state) {
    Battle b(int(state.range(0)));
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The 24 bits kept fit a float exactly, so the result stays below 1.
        return float(seed >> 8) / float(1u << 24);
    };
    std::vector<Vec3> origins(10000);
    for (Vec3& o : origins)
        o = {next() * 100 - 50, 100, next() * 100 - 50};
    int ground = 0;
    for (auto _ : state) {
        for (Vec3 o : origins) {
            auto hit = b.physics.raycast(o, Vec3(0, -1, 0));
            ground += hit && hit->object->compareTag("Battle ground") ? 1 : 0;
        }
    }
    // Using the total keeps the compiler from discarding the ray results.
    benchmark::DoNotOptimize(ground);
    state.counters["rays"] = 10000;
}
BENCHMARK(BM_SceneRaysAmongSoldiers)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
