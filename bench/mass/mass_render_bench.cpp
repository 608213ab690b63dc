// Frame time of a big battle on whatever OpenGL the machine has (Mesa llvmpipe in CI: run under
// SDL_VIDEODRIVER=offscreen), at the "Medium" quality the program starts with on a software
// rasteriser, 1280 x 720, in one run:
//
// Wall milliseconds (median of the frames) and the process's CPU milliseconds per frame (every
// rasteriser thread; steadier on a loaded machine) are both reported.
//
//   SceneVsMass/N: N a side on Plains after 4 s of battle, drawn (1) as today's scene objects
//       (`sixfronts-battle --mass-scene N`: ten parts per soldier, the RenderSystem gathering the
//       world) and (2) by MassBattleView (`--mass N`: one posed mesh per soldier, far ones as a few
//       triangles, the battlefield's scenery), from the same camera high over the field (the
//       runner's wide picture). Counters scene_ms, mass_ms, ratio = scene_ms / mass_ms, the draw
//       calls of each, soldiers visible and far.
//   Level0: the campaign's first level (`--level 0 --auto`) after 3 s of battle, the scene's own
//       camera, through the RenderSystem (the campaign's path): frame_ms on rows (today's campaign
//       battle), old_frame_ms with every soldier's own step (the battle as it was before rows),
//       ratio = old_frame_ms / frame_ms (1 or more: no slower than before); each path drawn
//       twice, in turn, its faster run reported.
//   Mass/N: MassBattleView alone at N a side (wide view): frame_ms, draw_calls; 2,000 a side is
//       the mass half of SceneVsMass/2000 without the scene battle's long run before it.
//
// Each frame is timed from the start of the draw to glFinish (the software rasteriser works on
// after endFrame returns); the simulation is not in it. Five frames after an untimed one, median
// (Level0: 41).
//
//   SDL_VIDEODRIVER=offscreen build/bench/mass/sf_mass_render_bench
#include "battle_runner.hpp"
#include "mass_runner.hpp"
#include "simulation/mass/MassBattleView.hpp"

#include <sf/core/object.hpp>
#include <sf/core/transform.hpp>
#include <sf/core/world.hpp>
#include <sf/render/renderer.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/render_system.hpp>

#include <benchmark/benchmark.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 5; // timed frames per case, after one untimed; the median is reported
// Level0's frames are short (tens of milliseconds) and its two paths differ by little: more frames
// keep the medians from moving by more than the difference.
constexpr int kLevelFrames = 41;
constexpr int kMedium = 2; // quality level "Medium"

std::string tempShot(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("sixfronts-render-bench-") + name + ".png"))
        .string();
}

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// CPU seconds of the whole process so far (the software rasteriser's threads included): the work
/// of a frame, whatever else the machine runs.
double processCpuMs() {
    return double(std::clock()) * 1000.0 / double(CLOCKS_PER_SEC);
}

/// The median of the timed frames: a shared machine's load spikes move the mean, not the median.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct MassFrames {
    double ms = 0, cpuMs = 0;
    int drawCalls = 0, visible = 0, far = 0;
    sf::render::CameraView camera;
};

/// Runs `--mass perSide` for 4 s and times frames of its wide picture at Medium.
std::optional<MassFrames> massFrames(int perSide, std::string& error) {
    MassFrames out;
    battle::MassRunOptions mo;
    mo.maxSeconds = 4;
    mo.screenshot = tempShot("mass");
    mo.screenshotSeconds = 4;
    mo.afterShot = [&](sf::render::Renderer& r, game::mass::MassBattleView& view,
                       const game::mass::MassBattle& b, const sf::render::CameraView& cam) {
        r.quality().applyLevel(kMedium);
        out.camera = cam;
        const float w = 1280, h = 720;
        std::vector<double> times, cpu;
        for (int f = 0; f <= kFrames; ++f) {
            const auto t0 = Clock::now();
            const double c0 = processCpuMs();
            r.beginFrame(int(w), int(h));
            r.setCamera(cam);
            view.draw(b, cam, w / h, h);
            r.endFrame();
            r.finish();
            if (f > 0) {
                times.push_back(msSince(t0));
                cpu.push_back(processCpuMs() - c0);
            }
        }
        out.ms = median(times);
        out.cpuMs = median(cpu);
        out.drawCalls = r.stats().drawCalls;
        out.visible = int(view.list().visible());
        out.far = int(view.list().farCount());
    };
    if (!battle::runMassBattle(battle::massBattle(perSide, "Plains"), mo, error))
        return std::nullopt;
    std::filesystem::remove(mo.screenshot);
    return out;
}

struct SceneFrames {
    double ms = 0, cpuMs = 0;
    int drawCalls = 0, drawn = 0;
};

/// Times frames of a scene battle's world through its RenderSystem at Medium, just before the
/// runner's picture; from `camera` when given, else the scene's own.
std::optional<SceneFrames> sceneFrames(battle::Options o, const sf::render::CameraView* camera,
                                       std::string& error, int frames = kFrames) {
    SceneFrames out;
    o.screenshot = tempShot("scene");
    o.beforeShot = [&](sf::World& w) {
        sf::render::RenderSystem* rs = w.system<sf::render::RenderSystem>();
        if (!rs)
            return;
        if (camera)
            if (sf::render::Camera* c = sf::render::Camera::main(w)) {
                c->transform().setPositionAndRotation(camera->position, camera->rotation);
                c->fieldOfView = camera->fieldOfView;
                c->nearClip = camera->nearClip;
                c->farClip = camera->farClip;
            }
        rs->quality().applyLevel(kMedium);
        std::vector<double> times, cpu;
        for (int f = 0; f <= frames; ++f) {
            const auto t0 = Clock::now();
            const double c0 = processCpuMs();
            rs->onBeginFrame();
            rs->onRender();
            rs->renderer().finish();
            if (f > 0) {
                times.push_back(msSince(t0));
                cpu.push_back(processCpuMs() - c0);
            }
        }
        out.ms = median(times);
        out.cpuMs = median(cpu);
        out.drawCalls = rs->stats().drawCalls;
        out.drawn = rs->stats().drawn;
    };
    if (!battle::runBattle(o, error))
        return std::nullopt;
    std::filesystem::remove(o.screenshot);
    return out;
}

void SceneVsMass(benchmark::State& state) {
    const int perSide = int(state.range(0));
    std::string error;
    std::optional<MassFrames> mass;
    std::optional<SceneFrames> scene;
    for (auto _ : state) {
        mass = massFrames(perSide, error);
        if (!mass) {
            state.SkipWithError(error.c_str());
            return;
        }
        battle::Options o;
        o.level = 0;
        o.levelGiven = true;
        o.massScene = perSide;
        o.maxSeconds = 4;
        o.screenshotSeconds = 4;
        scene = sceneFrames(o, &mass->camera, error);
        if (!scene) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["scene_ms"] = scene->ms;
    state.counters["mass_ms"] = mass->ms;
    state.counters["ratio"] = scene->ms / std::max(mass->ms, 1e-6);
    state.counters["scene_cpu_ms"] = scene->cpuMs;
    state.counters["mass_cpu_ms"] = mass->cpuMs;
    state.counters["cpu_ratio"] = scene->cpuMs / std::max(mass->cpuMs, 1e-6);
    state.counters["scene_draw_calls"] = scene->drawCalls;
    state.counters["scene_parts"] = scene->drawn;
    state.counters["mass_draw_calls"] = mass->drawCalls;
    state.counters["mass_visible"] = mass->visible;
    state.counters["mass_far"] = mass->far;
}
BENCHMARK(SceneVsMass)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

void Level0(benchmark::State& state) {
    std::string error;
    std::optional<SceneFrames> rows, perSoldier;
    // Whichever path is drawn first in the process draws slower, so each is drawn twice, in
    // turn, and its faster run counts.
    auto keepFaster = [](std::optional<SceneFrames>& best, const std::optional<SceneFrames>& run) {
        if (run && (!best || run->ms < best->ms))
            best = run;
    };
    for (auto _ : state) {
        battle::Options o;
        o.level = 0;
        o.levelGiven = true;
        o.autoPlace = true;
        o.maxSeconds = 3;
        o.screenshotSeconds = 3;
        for (int round = 0; round < 2; ++round) {
            for (const bool old : {true, false}) {
                o.replayPerSoldier = old; // every soldier's own step: the battle as before rows
                const std::optional<SceneFrames> run = sceneFrames(o, nullptr, error, kLevelFrames);
                if (!run) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                keepFaster(old ? perSoldier : rows, run);
            }
        }
    }
    state.counters["frame_ms"] = rows->ms;
    state.counters["frame_cpu_ms"] = rows->cpuMs;
    state.counters["draw_calls"] = rows->drawCalls;
    state.counters["parts"] = rows->drawn;
    state.counters["old_frame_ms"] = perSoldier->ms;
    state.counters["old_frame_cpu_ms"] = perSoldier->cpuMs;
    state.counters["old_parts"] = perSoldier->drawn;
    state.counters["ratio"] = perSoldier->ms / std::max(rows->ms, 1e-6);
    state.counters["cpu_ratio"] = perSoldier->cpuMs / std::max(rows->cpuMs, 1e-6);
}
BENCHMARK(Level0)->Iterations(1)->Unit(benchmark::kMillisecond);

void Mass(benchmark::State& state) {
    std::string error;
    std::optional<MassFrames> mass;
    for (auto _ : state) {
        mass = massFrames(int(state.range(0)), error);
        if (!mass) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["frame_ms"] = mass->ms;
    state.counters["frame_cpu_ms"] = mass->cpuMs;
    state.counters["draw_calls"] = mass->drawCalls;
    state.counters["visible"] = mass->visible;
    state.counters["far"] = mass->far;
}
BENCHMARK(Mass)->Arg(2000)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
