// Frame time of the renderer at 1280x720 with armies of simple soldiers (10 parts each: boxes,
// capsules, cylinders, a sphere), on whatever OpenGL the machine has (llvmpipe in CI, run under
// SDL_VIDEODRIVER=offscreen). Counters: draw calls, parts drawn, frame milliseconds.
//
//   SDL_VIDEODRIVER=offscreen build/bench/render/sf_render_bench
//   SF_BENCH_SCREENSHOT=/tmp/army.png ... writes the 500-soldier frame as a picture.
#include "support/offscreen_gl.hpp"

#include <sf/core/headless.hpp>
#include <sf/core/object.hpp>
#include <sf/core/transform.hpp>
#include <sf/platform/window.hpp>
#include <sf/render/renderer.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/light.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/render/scene/render_system.hpp>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace sf;
using namespace sf::render;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Part {
    const char* mesh;
    Vec3 offset, scale;
    int colour; // 0 army, 1 trim, 2 skin, 3 steel, 4 wood
};

// A swordsman facing +z: legs, body, belt, arms, head, helmet, shield, sword.
constexpr Part kSoldier[10] = {
    {"cube", {-0.13f, 0.40f, 0}, {0.20f, 0.80f, 0.24f}, 1},
    {"cube", {0.13f, 0.40f, 0}, {0.20f, 0.80f, 0.24f}, 1},
    {"capsule", {0, 1.15f, 0}, {0.50f, 0.45f, 0.34f}, 0},
    {"cube", {0, 0.88f, 0}, {0.52f, 0.10f, 0.36f}, 4},
    {"capsule", {-0.34f, 1.15f, 0.02f}, {0.15f, 0.32f, 0.15f}, 0},
    {"capsule", {0.34f, 1.15f, 0.02f}, {0.15f, 0.32f, 0.15f}, 0},
    {"sphere", {0, 1.70f, 0}, {0.30f, 0.30f, 0.30f}, 2},
    {"cylinder", {0, 1.84f, 0}, {0.34f, 0.08f, 0.34f}, 3},
    {"cylinder", {-0.48f, 1.10f, 0.12f}, {0.55f, 0.03f, 0.55f}, 0},
    {"cube", {0.42f, 1.20f, 0.40f}, {0.06f, 0.06f, 0.90f}, 3},
};

struct Scene {
    sf::test::OffscreenGl gl;
    std::vector<Mat4> soldiers;
    std::vector<bool> player;
};

Scene& scene() {
    static Scene s;
    if (!s.gl) {
        s.gl = sf::test::OffscreenGl::open(kWidth, kHeight);
        if (!s.gl) {
            std::fprintf(stderr, "%s\n", s.gl.error.c_str());
            std::exit(1);
        }
        std::fprintf(stderr, "OpenGL: %s\n", s.gl.renderer->glVersion().c_str());
    }
    return s;
}

// Two armies in blocks facing each other across x = 0 (the player's half is x > 0).
void deploy(Scene& s, int count) {
    s.soldiers.clear();
    s.player.clear();
    int perSide = count / 2;
    int cols = std::max(1, int(std::sqrt(float(perSide) * 0.5f)));
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < perSide + (side == 0 ? count % 2 : 0); ++i) {
            int row = i / cols, col = i % cols;
            float x = (4.0f + float(row) * 1.2f) * (side == 0 ? 1.0f : -1.0f);
            float z = (float(col) - float(cols) * 0.5f) * 1.1f;
            float yaw = side == 0 ? -90.0f : 90.0f;
            s.soldiers.push_back(glm::translate(Mat4(1.0f), Vec3(x, 0, z)) *
                                 glm::mat4_cast(fromEuler({0, yaw, 0})));
            s.player.push_back(side == 0);
        }
    }
}

void drawFrame(Scene& s, float spread) {
    render::Renderer& r = *s.gl.renderer;
    r.beginFrame(kWidth, kHeight);
    render::CameraView cam;
    cam.position = {0, 18.0f + spread * 0.35f, -22.0f - spread * 0.55f};
    cam.rotation = fromEuler({38, 0, 0});
    cam.fieldOfView = 55;
    cam.farClip = 400;
    r.setCamera(cam);
    render::DrawMaterial lit = r.material("Lit");
    render::DrawMaterial ground = lit;
    ground.castShadows = false;
    r.draw(r.findMesh("plane"), ground, glm::scale(Mat4(1.0f), Vec3(30, 1, 30)), {0.47f, 0.60f, 0.33f, 1});
    const Color palette[2][5] = {
        {{0.18f, 0.44f, 0.87f, 1},
         {0.75f, 0.82f, 0.95f, 1},
         {0.87f, 0.70f, 0.55f, 1},
         {0.62f, 0.64f, 0.68f, 1},
         {0.45f, 0.30f, 0.18f, 1}},
        {{0.85f, 0.33f, 0.17f, 1},
         {0.30f, 0.14f, 0.10f, 1},
         {0.87f, 0.70f, 0.55f, 1},
         {0.50f, 0.50f, 0.52f, 1},
         {0.40f, 0.26f, 0.16f, 1}},
    };
    render::MeshId meshes[10];
    for (int p = 0; p < 10; ++p)
        meshes[p] = r.findMesh(kSoldier[p].mesh);
    for (std::size_t i = 0; i < s.soldiers.size(); ++i) {
        const Color* pal = palette[s.player[i] ? 0 : 1];
        for (int p = 0; p < 10; ++p) {
            const Part& part = kSoldier[p];
            Mat4 m =
                s.soldiers[i] * glm::translate(Mat4(1.0f), part.offset) * glm::scale(Mat4(1.0f), part.scale);
            r.draw(meshes[p], lit, m, pal[part.colour]);
        }
    }
    r.endFrame();
}

float spreadFor(int soldiers) {
    return std::sqrt(float(soldiers)) * 0.9f;
}

void BM_ArmyFrame(benchmark::State& state) {
    Scene& s = scene();
    int count = int(state.range(0));
    deploy(s, count);
    s.gl.renderer->quality().applyLevel(int(state.range(1)));
    drawFrame(s, spreadFor(count)); // warm up: targets, buffers
    glFinish();
    for (auto _ : state) {
        drawFrame(s, spreadFor(count));
        glFinish(); // wait for the software rasteriser so the time is the whole frame
    }
    const render::FrameStats& st = s.gl.renderer->stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["parts_drawn"] = st.drawn;
    state.counters["cascades"] = st.shadowCascades;
    state.counters["samples"] = st.samples;
    state.counters["frame_ms"] = benchmark::Counter(
        double(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const char* shot = std::getenv("SF_BENCH_SCREENSHOT");
    if (shot && *shot && count == 500 && state.range(1) == 3)
        s.gl.renderer->saveScreenshot(shot);
}

// Quality level 3 ("High": 2 cascades of 2048, soft, 2x multisampling) is the default; level 2
// ("Medium": 1 cascade of 1024, no multisampling) is what the app starts with on a software rasteriser.
BENCHMARK(BM_ArmyFrame)
    ->Args({500, 3})
    ->Args({5000, 3})
    ->Args({500, 2})
    ->Args({5000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same armies as scene objects (a root per soldier, ten child parts with MeshRenderers) in a
// World with the RenderSystem: one World::frame, so the scene gathering is counted too.
void BM_WorldFrame(benchmark::State& state) {
    Scene& s = scene(); // the window and its context
    int count = int(state.range(0));
    HeadlessHost host;
    World& w = host.world();
    RenderSystem& rs = w.addSystem<RenderSystem>();
    rs.settings().setScreenSize({float(kWidth), float(kHeight)});
    rs.quality().applyLevel(int(state.range(1)));
    deploy(s, count);
    float spread = spreadFor(count);
    Object& camObj = w.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 18.0f + spread * 0.35f, -22.0f - spread * 0.55f});
    camObj.transform().setEulerAngles({38, 0, 0});
    Camera& cam = camObj.addComponent<Camera>();
    cam.fieldOfView = 55;
    cam.farClip = 400;
    Object& sun = w.createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<Light>();
    Object& ground = w.createObject("Ground");
    ground.transform().setLocalScale({30, 1, 30});
    MeshRenderer& gr = ground.addComponent<MeshRenderer>();
    gr.mesh.name = "plane";
    gr.material.color = {0.47f, 0.60f, 0.33f, 1};
    gr.material.castShadows = false;
    const Color army[2] = {{0.18f, 0.44f, 0.87f, 1}, {0.85f, 0.33f, 0.17f, 1}};
    for (std::size_t i = 0; i < s.soldiers.size(); ++i) {
        Object& soldier = w.createObject("Soldier");
        soldier.transform().setPosition(Vec3(s.soldiers[i][3]));
        soldier.transform().setRotation(glm::quat_cast(glm::mat3(s.soldiers[i])));
        for (const Part& part : kSoldier) {
            Object& p = w.createObject(part.mesh);
            p.setParent(&soldier, false);
            p.transform().setLocalPosition(part.offset);
            p.transform().setLocalScale(part.scale);
            MeshRenderer& mr = p.addComponent<MeshRenderer>();
            mr.mesh.name = part.mesh;
            mr.material.color = part.colour == 0 ? army[s.player[i] ? 0 : 1] : Color{0.6f, 0.6f, 0.62f, 1};
        }
    }
    host.runFrames(1);
    glFinish();
    for (auto _ : state) {
        host.runFrames(1);
        glFinish();
    }
    state.counters["draw_calls"] = rs.stats().drawCalls;
    state.counters["parts_drawn"] = rs.stats().drawn;
    state.counters["frame_ms"] = benchmark::Counter(
        double(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldFrame)->Args({500, 3})->Args({5000, 3})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
