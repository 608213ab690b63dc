#include "mass_runner.hpp"

#include "campaign/TroopRoster.hpp"
#include "host/GameHost.hpp"
#include "simulation/mass/MassBattleView.hpp"

#include <sf/platform/window.hpp>

#include <sf/core/json.hpp>
#include <sf/nav/scene/nav_mesh_settings.hpp>
#include <sf/nav/scene/nav_surface.hpp>
#include <sf/nav/scene/nav_system.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace battlerun {

namespace {

/// Metres between neighbours of the default formation, and from x = 0 to each army's front row.
constexpr float kPitch = 1.5f;
constexpr float kFrontGap = 4.0f;
/// Ground kept around the armies, metres.
constexpr float kMargin = 12.0f;

const char* const kArmyKeys[2] = {"player", "enemy"};

struct Spot {
    int troop;
    float x, z;
};

/// The default formation: rows along z of `cols` soldiers, front row kFrontGap from x = 0, behind
/// `behind` metres of blocks; troops in the army's mix in a repeating pattern.
std::vector<Spot> formation(const MassArmy& army, int side, float behind) {
    std::vector<int> pattern;
    std::vector<int> mix = army.mix;
    mix.resize(game::kTroopTypeCount, 0);
    int sum = 0;
    for (int w : mix)
        sum += w;
    if (sum == 0)
        mix = {4, 2, 2, 1, 1};
    // A pattern of the weights, spread evenly (largest remainder first, lowest troop on ties).
    int total = 0;
    for (int w : mix)
        total += w;
    std::vector<int> given(mix.size(), 0);
    for (int k = 0; k < total; ++k) {
        int best = -1;
        double bestNeed = -1e9;
        for (std::size_t t = 0; t < mix.size(); ++t) {
            const double need = double(mix[t]) * double(k + 1) / double(total) - double(given[t]);
            if (mix[t] > 0 && need > bestNeed) {
                bestNeed = need;
                best = int(t);
            }
        }
        ++given[std::size_t(best)];
        pattern.push_back(best);
    }
    std::vector<Spot> out;
    const int n = army.soldiers;
    const int cols = std::max(1, int(std::ceil(std::sqrt(2.0 * double(n)))));
    const float dir = side == 0 ? 1.0f : -1.0f;
    for (int i = 0; i < n; ++i) {
        const int row = i / cols, col = i % cols;
        out.push_back({pattern[std::size_t(i) % pattern.size()],
                       dir * (kFrontGap + behind + kPitch * float(row)),
                       (float(col) - float(cols - 1) * 0.5f) * kPitch});
    }
    return out;
}

std::vector<Spot> blockSpots(const TroopBlock& b) {
    std::vector<Spot> out;
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.columns; ++c)
            out.push_back({b.troop, b.x + (float(r) - float(b.rows - 1) * 0.5f) * b.spacing,
                           b.z + (float(c) - float(b.columns - 1) * 0.5f) * b.spacing});
    return out;
}

bool readArmy(const sf::Json& j, const std::string& where, int side, MassArmy& out, std::string& error) {
    auto bad = [&](const std::string& what) {
        error = where + ": " + what;
        return false;
    };
    if (!j.is_object())
        return bad("expected an object {\"soldiers\", \"mix\", \"blocks\"}");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "soldiers" && it.key() != "mix" && it.key() != "blocks")
            return bad("unknown key \"" + it.key() + "\" (expected soldiers, mix, blocks)");
    if (j.contains("soldiers")) {
        const sf::Json& s = j["soldiers"];
        if (!s.is_number_integer() || s.get<long long>() < 0 || s.get<long long>() > kMaxMassPerSide)
            return bad(fmt::format("\"soldiers\" must be a whole number from 0 to {}", kMaxMassPerSide));
        out.soldiers = int(s.get<long long>());
    }
    out.mix.assign(game::kTroopTypeCount, 0);
    if (j.contains("mix")) {
        const sf::Json& m = j["mix"];
        if (!m.is_object())
            return bad("\"mix\" must be an object of troop names and whole-number weights");
        for (auto it = m.begin(); it != m.end(); ++it) {
            const int t = massTroopIndex(it.key());
            if (t < 0)
                return bad("\"mix\": unknown troop \"" + it.key() +
                           "\" (expected Swordsman, Spearman, Archer, Heavy Knight or Rider)");
            if (!it.value().is_number_integer() || it.value().get<long long>() < 0 ||
                it.value().get<long long>() > 1000)
                return bad("\"mix\": the weight of \"" + it.key() +
                           "\" must be a whole number from 0 to 1000");
            out.mix[std::size_t(t)] = int(it.value().get<long long>());
        }
    }
    long long total = out.soldiers;
    if (j.contains("blocks")) {
        const sf::Json& bs = j["blocks"];
        if (!bs.is_array())
            return bad(
                "\"blocks\" must be a list of {\"troop\", \"x\", \"z\", \"columns\", \"rows\", \"spacing\"}");
        for (std::size_t i = 0; i < bs.size(); ++i) {
            const sf::Json& b = bs[i];
            const std::string at = fmt::format("\"blocks\" entry {}", i);
            if (!b.is_object())
                return bad(at + ": expected an object");
            for (auto it = b.begin(); it != b.end(); ++it)
                if (it.key() != "troop" && it.key() != "x" && it.key() != "z" && it.key() != "columns" &&
                    it.key() != "rows" && it.key() != "spacing")
                    return bad(at + ": unknown key \"" + it.key() + "\"");
            TroopBlock blk;
            if (!b.contains("troop") || !b["troop"].is_string() ||
                (blk.troop = massTroopIndex(b["troop"])) < 0)
                return bad(at +
                           ": \"troop\" must be one of Swordsman, Spearman, Archer, Heavy Knight, Rider");
            for (const char* k : {"x", "z"}) {
                if (!b.contains(k) || !b[k].is_number() || !std::isfinite(b[k].get<double>()) ||
                    std::fabs(b[k].get<double>()) > 5000)
                    return bad(at + ": \"" + k + "\" must be a number of metres within 5000");
            }
            blk.x = b["x"].get<float>();
            blk.z = b["z"].get<float>();
            for (const char* k : {"columns", "rows"}) {
                if (!b.contains(k) || !b[k].is_number_integer() || b[k].get<long long>() < 1 ||
                    b[k].get<long long>() > kMaxMassPerSide)
                    return bad(at + ": \"" + k + "\" must be a whole number of at least 1");
            }
            blk.columns = int(b["columns"].get<long long>());
            blk.rows = int(b["rows"].get<long long>());
            if (b.contains("spacing")) {
                if (!b["spacing"].is_number() || !(b["spacing"].get<double>() >= 0.5) ||
                    b["spacing"].get<double>() > 20)
                    return bad(at + ": \"spacing\" must be metres from 0.5 to 20");
                blk.spacing = b["spacing"].get<float>();
            }
            const float halfDepth = float(blk.rows - 1) * 0.5f * blk.spacing;
            if (side == 0 ? blk.x - halfDepth <= 0 : blk.x + halfDepth >= 0)
                return bad(at + (side == 0 ? ": the player's blocks must lie wholly at x > 0"
                                           : ": the enemy's blocks must lie wholly at x < 0"));
            total += (long long)blk.columns * blk.rows;
            if (total > kMaxMassPerSide)
                return bad(fmt::format("more than {} soldiers in the army", kMaxMassPerSide));
            out.blocks.push_back(blk);
        }
    }
    return true;
}

} // namespace

std::vector<game::mass::TroopStats> massTroops() {
    std::vector<game::mass::TroopStats> out;
    for (const game::TroopType& t : game::troopRoster()) {
        game::mass::TroopStats s;
        s.name = std::string(t.playerTemplate);
        s.lives = t.lives;
        s.damage = t.damage;
        s.reach = t.reach;
        s.speed = t.speed;
        s.radius = t.radius;
        s.archer = t.kind == game::TroopKind::Archer;
        // The soldiers' attack loops (content/anim): 0.7 s, the archer's shot 1.2 s.
        s.attackCycle = s.archer ? 1.2f : 0.7f;
        out.push_back(s);
    }
    return out;
}

int massTroopIndex(const std::string& name) {
    const auto& roster = game::troopRoster();
    for (std::size_t i = 0; i < roster.size(); ++i)
        if (roster[i].playerTemplate == name)
            return int(i);
    return -1;
}

CustomBattle massBattle(int soldiersPerSide, const std::string& battlefield) {
    CustomBattle b;
    b.battlefield = battlefield;
    for (MassArmy& a : b.armies) {
        a.soldiers = soldiersPerSide;
        a.mix = {4, 2, 2, 1, 1};
    }
    return b;
}

bool readCustomBattle(const std::string& file, CustomBattle& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the custom battle file " + file;
        return false;
    }
    sf::Json j = sf::Json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = "the custom battle file " + file + " is not JSON";
        return false;
    }
    const std::string where = "the custom battle file " + file;
    if (!j.is_object()) {
        error = where + ": expected an object {\"battlefield\", \"player\", \"enemy\", ...}";
        return false;
    }
    out = CustomBattle{};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "battlefield" && it.key() != "seed" && it.key() != "spread" &&
            it.key() != "maxSeconds" && it.key() != "player" && it.key() != "enemy") {
            error = where + ": unknown key \"" + it.key() +
                    "\" (expected battlefield, seed, spread, maxSeconds, player, enemy)";
            return false;
        }
    static const char* const kFields[] = {"Plains", "Snowfield", "Hills", "Desert", "Hedgerows", "Steppe"};
    if (j.contains("battlefield")) {
        const sf::Json& b = j["battlefield"];
        const bool known =
            b.is_string() && std::find_if(std::begin(kFields), std::end(kFields), [&](const char* n) {
                                 return b.get<std::string>() == n;
                             }) != std::end(kFields);
        if (!known) {
            error = where +
                    ": \"battlefield\" must be one of Plains, Snowfield, Hills, Desert, Hedgerows, Steppe";
            return false;
        }
        out.battlefield = b.get<std::string>();
    }
    if (j.contains("seed")) {
        if (!j["seed"].is_number_unsigned()) {
            error = where + ": \"seed\" must be a whole number from 0";
            return false;
        }
        out.seed = j["seed"].get<std::uint64_t>();
    }
    if (j.contains("spread")) {
        if (!j["spread"].is_boolean()) {
            error = where + ": \"spread\" must be true or false";
            return false;
        }
        out.spread = j["spread"].get<bool>();
    }
    if (j.contains("maxSeconds")) {
        if (!j["maxSeconds"].is_number() || !(j["maxSeconds"].get<double>() > 0) ||
            j["maxSeconds"].get<double>() > 1e6) {
            error = where + ": \"maxSeconds\" must be game seconds above 0 (at most 1e6)";
            return false;
        }
        out.maxSeconds = j["maxSeconds"].get<double>();
    }
    for (int side = 0; side < 2; ++side) {
        if (!j.contains(kArmyKeys[side])) {
            error = where + ": \"" + kArmyKeys[side] +
                    "\" is missing (an army: {\"soldiers\", \"mix\", \"blocks\"})";
            return false;
        }
        if (!readArmy(j[kArmyKeys[side]], where + ": \"" + kArmyKeys[side] + "\"", side, out.armies[side],
                      error))
            return false;
        if (out.armies[side].soldiers == 0 && out.armies[side].blocks.empty()) {
            error = where + ": \"" + kArmyKeys[side] + "\" has no soldier";
            return false;
        }
    }
    return true;
}

namespace {

/// Draws the battle into a hidden window and writes the picture: from behind the player's army,
/// high enough to see both armies (wide), or a few metres from the front line (close).
bool shootMassBattle(const game::mass::MassBattle& b, const MassRunOptions& o, float halfX, float halfZ,
                     std::string& error) {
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
        game::mass::MassBattleView view(rr, b);
        const sf::Vec2 size(created.window->drawableSize());
        sf::render::Camera cam;
        const float extent = std::max(halfX, halfZ);
        if (o.screenshotClose) {
            cam.position = {12, 5, -14};
            cam.rotation = sf::lookRotation(sf::Vec3(-2, 1, 0) - cam.position);
        } else {
            cam.position = {halfX * 0.9f + 20, extent * 0.7f + 25, -extent * 0.5f - 20};
            cam.rotation = sf::lookRotation(sf::Vec3(0, 0, 0) - cam.position);
        }
        cam.farClip = std::max(1000.0f, extent * 6);
        rr.quality().shadowDistance =
            std::min(rr.quality().shadowDistance, o.screenshotClose ? 80.0f : 300.0f);
        rr.beginFrame(int(size.x), int(size.y));
        rr.setCamera(cam);
        view.draw(b, cam, size.x / std::max(size.y, 1.0f));
        rr.endFrame();
        if (!rr.saveScreenshot(o.screenshot, &error)) {
            error = "screenshot " + o.screenshot + ": " + error;
            return false;
        }
    }
    made.renderer.reset();
    return true;
}

} // namespace

std::optional<MassResult> runMassBattle(const CustomBattle& battle, const MassRunOptions& o,
                                        std::string& error) {
    using Clock = std::chrono::steady_clock;
    const auto setupStart = Clock::now();
    // Where every soldier stands: the blocks, then the default formation behind them.
    std::vector<Spot> spots[2];
    float halfX = 0, halfZ = 0;
    for (int side = 0; side < 2; ++side) {
        const MassArmy& a = battle.armies[side];
        float behind = 0;
        for (const TroopBlock& b : a.blocks) {
            for (const Spot& s : blockSpots(b))
                spots[side].push_back(s);
            behind = std::max(behind, std::fabs(b.x) + float(b.rows) * 0.5f * b.spacing - kFrontGap);
        }
        for (const Spot& s : formation(a, side, behind))
            spots[side].push_back(s);
        for (const Spot& s : spots[side]) {
            halfX = std::max(halfX, std::fabs(s.x));
            halfZ = std::max(halfZ, std::fabs(s.z));
        }
    }
    // The battlefield scene with its navigation surface grown to the armies' ground (the ground
    // itself scaled up when they need more than it has), baked again: its scenery stays obstacles.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        fmt::format("sixfronts-mass-{}", std::uint64_t(Clock::now().time_since_epoch().count()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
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
    sf::World& w = host->world();
    sf::nav::NavSurface* surface = w.findComponent<sf::nav::NavSurface>();
    sf::nav::NavSystem* nav = w.system<sf::nav::NavSystem>();
    if (!surface || !nav) {
        error = "the battlefield " + battle.battlefield + " has no navigation surface";
        return std::nullopt;
    }
    const float needX = 2 * (halfX + kMargin), needZ = 2 * (halfZ + kMargin);
    sf::Transform& ground = surface->transform();
    sf::Vec3 scale = ground.localScale();
    if (needX > scale.x || needZ > scale.z) {
        scale = {std::max(scale.x, needX), scale.y, std::max(scale.z, needZ)};
        ground.setLocalScale(scale);
    }
    surface->size.x = std::max(surface->size.x, std::min(1.0f, needX / scale.x));
    surface->size.z = std::max(surface->size.z, std::min(1.0f, needZ / scale.z));
    // Coarser voxels for big fields keep the bake within its grid limit and a few seconds.
    if (sf::nav::NavMeshSettings* settings = w.findComponent<sf::nav::NavMeshSettings>()) {
        const float side = std::max(needX, needZ);
        if (side > 400)
            settings->cellSize = std::max(settings->cellSize, side / 1500.0f);
    }
    const sf::nav::NavBakeResult& baked = nav->rebuild();
    if (!baked) {
        error = "the battlefield " + battle.battlefield + " does not bake: " + baked.reason;
        return std::nullopt;
    }
    auto field = game::mass::MassField::fromNavMesh(*baked.mesh, 0, error);
    if (!field)
        return std::nullopt;

    game::mass::MassConfig config;
    config.seed = battle.seed.value_or(o.seed);
    config.spreadPlayer = battle.spread;
    config.threads = o.threads;
    game::mass::MassBattle b(std::move(*field), massTroops(), config);
    MassResult r;
    r.battlefield = battle.battlefield;
    r.seed = config.seed;
    r.threads = o.threads;
    for (int side = 0; side < 2; ++side)
        for (const Spot& s : spots[side]) {
            const auto army = side == 0 ? game::mass::Army::Player : game::mass::Army::Enemy;
            // A spot on an obstacle (a rock, the turret): the nearest walkable point within 6 m,
            // searched in rings of 0.5 m.
            bool placed = false;
            for (int ring = 0; ring <= 12 && !placed; ++ring) {
                const int steps = ring == 0 ? 1 : 8 * ring;
                for (int k = 0; k < steps && !placed; ++k) {
                    const float a = 6.2831853f * float(k) / float(steps);
                    const float x = s.x + 0.5f * float(ring) * std::cos(a),
                                z = s.z + 0.5f * float(ring) * std::sin(a);
                    if ((side == 0) != (x > 0))
                        continue; // stays on its own half
                    placed = b.add(army, s.troop, x, z, side == 0 ? -90.0f : 90.0f) != game::mass::kNoRow;
                }
            }
            if (!placed)
                ++r.refused;
        }
    r.playerPlaced = b.alive(game::mass::Army::Player);
    r.enemyPlaced = b.alive(game::mass::Army::Enemy);
    r.setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();

    double limit = battle.maxSeconds.value_or(o.maxSeconds);
    if (!o.screenshot.empty())
        limit = std::min(limit, o.screenshotSeconds);
    double wall = 0, worst = 0;
    const auto maxSteps = std::uint64_t(std::ceil(limit / double(config.fixedStep) - 1e-4));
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
    if (r.decided)
        r.winner = r.playerLeft > 0 ? "player" : (r.enemyLeft > 0 ? "enemy" : "none");
    r.arrowsFired = b.arrowsFired();
    r.stepMeanMs = r.fixedSteps ? wall * 1000.0 / double(r.fixedSteps) : 0;
    r.stepWorstMs = worst * 1000.0;
    r.bytesPerSoldier = b.size() ? b.memoryBytes() / b.size() : 0;
    r.digest = b.digest();
    if (!o.screenshot.empty()) {
        if (!shootMassBattle(b, o, halfX, halfZ, error))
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
    j["digest"] = fmt::format("{:016x}", r.digest);
    j["seed"] = r.seed;
    j["threads"] = r.threads;
    if (!r.screenshot.empty())
        j["screenshot"] = r.screenshot;
    return j.dump();
}

} // namespace battlerun
