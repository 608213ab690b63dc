/*
 * Plays a mass battle without a per-frame loop: it loads the battlefield scene in a temporary
 * host, builds both armies over it, and steps the simulation until one side has won or the step
 * limit is reached. The counts, timings and digest are then gathered into a MassResult, which
 * formatMassResult turns into one JSON line. When a screenshot is asked for, the battle is drawn
 * once, after the last step and from the state it ended in, so drawing has no part in the step
 * timings.
 */
#include "mass_runner.hpp"

#include "host/GameHost.hpp"
#include "simulation/mass/MassBattleSetup.hpp"
#include "simulation/mass/MassBattleView.hpp"
#include "simulation/mass/MassScenery.hpp"

#include <sf/platform/window.hpp>

#include <sf/core/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace battle {

namespace {

/// Draws the battle into a hidden window and writes the picture: from behind the player's army,
/// high enough to see both armies (wide), or a few metres from the front line (close).
bool shootMassBattle(const game::mass::MassBattle& b, sf::World& scene, const MassRunOptions& o, float halfX,
                     float halfZ, MassResult::Picture& picture, std::string& error) {
    sf::platform::WindowDesc desc;
    desc.hidden = true;
    desc.vSync = 0;
    auto created = sf::platform::Window::create(desc);
    if (!created.window) {
        error = "no window for the screenshot: " + created.error;
        return false;
    }
    auto made = sf::render::Renderer::create();
    if (!made.renderer) {
        error = "no renderer for the screenshot: " + made.error;
        return false;
    }
    sf::render::Renderer& rr = *made.renderer;
    {
        // This block ends before the renderer is reset below: the scenery and the view are built
        // on the renderer, so they must be destroyed while it still exists.
        game::mass::MassScenery scenery(rr, scene);
        game::mass::MassBattleView view(rr, b);
        view.setScenery(&scenery);
        const sf::Vec2 size(created.window->drawableSize());
        sf::render::CameraView cam;
        const float extent = std::max(halfX, halfZ);
        if (o.screenshotClose) {
            cam.position = {12, 5, -14};
            cam.rotation = sf::lookRotation(sf::Vec3(-2, 1, 0) - cam.position);
        } else {
            // With halfX 100 and halfZ 50 the extent is 100, which puts the camera at (110, 95,
            // -70), looking at the field's origin.
            cam.position = {halfX * 0.9f + 20, extent * 0.7f + 25, -extent * 0.5f - 20};
            cam.rotation = sf::lookRotation(sf::Vec3(0, 0, 0) - cam.position);
        }
        // The far plane grows with the field once the extent passes about 167: an extent of 500
        // gives 3000.
        cam.farClip = std::max(1000.0f, extent * 6);
        // This can only shorten the shadow distance; a quality setting that is already lower
        // stays.
        rr.quality().shadowDistance =
            std::min(rr.quality().shadowDistance, o.screenshotClose ? 80.0f : 300.0f);
        scenery.applyLighting(rr);
        // The scene's fog is set for its own camera: from high over a big field it would hide the
        // far army, so it starts beyond the field's middle there.
        sf::render::Environment& env = rr.environment();
        // The distance is measured to the origin. For the wide example above it is about 161, so
        // fog starts no nearer than 161 and ends no nearer than 484.
        const float toMiddle = glm::length(cam.position);
        env.fogStart = std::max(env.fogStart, toMiddle);
        env.fogEnd = std::max(env.fogEnd, toMiddle * 3);
        rr.beginFrame(int(size.x), int(size.y));
        rr.setCamera(cam);
        view.draw(b, cam, size.x / std::max(size.y, 1.0f), size.y);
        rr.endFrame();
        picture.drawCalls = rr.stats().drawCalls;
        picture.glErrors = rr.stats().glErrors;
        picture.visible = view.list().visible();
        picture.far = view.list().farCount();
        picture.arrows = view.list().arrows().size();
        picture.sceneryParts = scenery.parts();
        if (!rr.saveScreenshot(o.screenshot, &error)) {
            error = "screenshot " + o.screenshot + ": " + error;
            return false;
        }
        // The hook runs while the renderer, scenery and view are alive, and after the picture's
        // figures were copied, so frames it draws do not change them.
        if (o.afterShot)
            o.afterShot(rr, view, b, cam);
    }
    made.renderer.reset();
    return true;
}

} // namespace

std::optional<MassResult> runMassBattle(const CustomBattle& battle, const MassRunOptions& o,
                                        std::string& error) {
    using Clock = std::chrono::steady_clock;
    const auto setupStart = Clock::now();
    // The battlefield scene, its ground baked over what the armies need, both armies placed: the
    // same build as the game's Custom battle (game/simulation/mass/MassBattleSetup.hpp).
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        fmt::format("sixfronts-mass-{}", std::uint64_t(Clock::now().time_since_epoch().count()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Declared before the host, so it is destroyed after it: the folder goes once the host has let
    // go of it, on every return path. A failed removal is ignored.
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() {
            std::error_code e;
            std::filesystem::remove_all(p, e);
        }
    } cleanup{folder};
    game::GameHostOptions ho;
    ho.dataDir = folder;
    ho.seed = o.seed;
    auto host = game::GameHost::create(ho, &error);
    if (!host)
        return std::nullopt;
    if (sf::Status s = host->loadScene(battle.battlefield); !s) {
        error = s.message();
        return std::nullopt;
    }
    game::mass::MassConfig config;
    config.seed = o.seed;
    config.threads = o.threads;
    game::mass::MassBattleBuild built = game::mass::buildMassBattle(host->world(), battle, config, error);
    if (!built.battle)
        return std::nullopt;
    game::mass::MassBattle& b = *built.battle;
    // From here on the configuration is the one the battle holds, so the step limit and the
    // reported seed match what is really played.
    config = b.config();
    const float halfX = built.halfX, halfZ = built.halfZ;
    MassResult r;
    r.battlefield = battle.battlefield;
    r.seed = config.seed;
    r.threads = o.threads;
    r.refused = built.refused;
    // Both counts must be taken before the first step, while everyone placed is still alive.
    r.playerPlaced = b.alive(game::mass::Army::Player);
    r.enemyPlaced = b.alive(game::mass::Army::Enemy);
    r.setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();

    // A limit in the battle itself wins over the option, and a screenshot can only shorten it: 120
    // seconds with a screenshot at 3 stops at 3.
    double limit = battle.maxSeconds.value_or(o.maxSeconds);
    if (!o.screenshot.empty())
        limit = std::min(limit, o.screenshotSeconds);
    double wall = 0, worst = 0;
    const std::uint64_t maxSteps = game::mass::stepLimit(limit, config.fixedStep);
    // The limit counts simulation steps, not wall time, so a slow machine plays the same number of
    // steps.
    while (!b.decided() && b.stepCount() < maxSteps) {
        const auto t0 = Clock::now();
        b.step();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        wall += s;
        worst = std::max(worst, s);
    }
    r.fixedSteps = b.stepCount();
    r.seconds = b.seconds();
    r.decided = b.decided();
    r.playerLeft = b.alive(game::mass::Army::Player);
    r.enemyLeft = b.alive(game::mass::Army::Enemy);
    // An undecided battle keeps the result's default winner. A decided one with nobody left on
    // either side is "none".
    if (r.decided)
        r.winner = r.playerLeft > 0 ? "player" : (r.enemyLeft > 0 ? "enemy" : "none");
    r.arrowsFired = b.arrowsFired();
    // Zero steps would divide by zero, so the mean is then 0. Half a second of wall time over 1000
    // steps gives 0.5 ms.
    r.stepMeanMs = r.fixedSteps ? wall * 1000.0 / double(r.fixedSteps) : 0;
    r.stepWorstMs = worst * 1000.0;
    r.bytesPerSoldier = b.size() ? b.memoryBytes() / b.size() : 0;
    r.digest = b.digest();
    if (!o.screenshot.empty()) {
        // A failed picture discards the whole result, although the battle was played. The path is
        // stored only on success, and formatMassResult uses it to decide whether to report the
        // picture.
        if (!shootMassBattle(b, host->world(), o, halfX, halfZ, r.picture, error))
            return std::nullopt;
        r.screenshot = o.screenshot;
    }
    return r;
}

std::string formatMassResult(const MassResult& r) {
    sf::Json j;
    j["simulation"] = "mass";
    j["battlefield"] = r.battlefield;
    j["winner"] = r.winner;
    // Times are rounded to three decimals: 12.34567 becomes 12346 / 1000, or 12.346.
    j["seconds"] = std::round(r.seconds * 1000.0) / 1000.0;
    j["decided"] = r.decided;
    j["fixedSteps"] = r.fixedSteps;
    j["playerPlaced"] = r.playerPlaced;
    j["enemyPlaced"] = r.enemyPlaced;
    j["refused"] = r.refused;
    j["playerLeft"] = r.playerLeft;
    j["enemyLeft"] = r.enemyLeft;
    j["arrowsFired"] = r.arrowsFired;
    j["stepMeanMs"] = std::round(r.stepMeanMs * 1000.0) / 1000.0;
    j["stepWorstMs"] = std::round(r.stepWorstMs * 1000.0) / 1000.0;
    j["setupSeconds"] = std::round(r.setupSeconds * 1000.0) / 1000.0;
    j["bytesPerSoldier"] = r.bytesPerSoldier;
    // Written as hex text because a JSON reader that holds numbers as doubles would lose the low
    // bits of a 64-bit value.
    j["digest"] = fmt::format("{:016x}", r.digest);
    j["seed"] = r.seed;
    j["threads"] = r.threads;
    if (!r.screenshot.empty()) {
        j["screenshot"] = r.screenshot;
        sf::Json p;
        p["drawCalls"] = r.picture.drawCalls;
        p["glErrors"] = r.picture.glErrors;
        p["visible"] = r.picture.visible;
        p["far"] = r.picture.far;
        p["arrows"] = r.picture.arrows;
        p["sceneryParts"] = r.picture.sceneryParts;
        j["picture"] = p;
    }
    return j.dump();
}

} // namespace battle
