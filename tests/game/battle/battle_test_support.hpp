#pragma once
// A battle world for the controller's tests: a headless host over the fixture content in data/
// (scenes "Battle" and "Battle Phone", four player troops, one enemy template, a 108-level
// catalogue with a one-soldier enemy formation per level), the systems a battle scene needs, and
// a real preference file in a temporary folder.
//
// Fixture geometry: the EnemyArmy stands at (-20, 0, 0), so the player's grid is centred on
// (20, 0, 0); the catalogue's gridSize 2 gives 4 x 4 cells (x 16..24, z -4..4). The ground's top
// is y = 0 over x -60.5..60.5, z -30.5..30.5. The main camera looks down at the grid from (20, 30, -25).
// Every widget sits in the bottom-left corner of the 1280 x 720 screen (x < 330, y < 130), so a
// pointer elsewhere is over the battlefield.
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

#include "battle/BattleServices.hpp"
#include "battle/CharacterPlacement.hpp"
#include "campaign/LevelData.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/core/core.hpp>
#include <sf/log.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/store/preferences.hpp>
#include <sf/ui/ui.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace battletest {

/// Collects log lines of a level and above (information unless told) while alive, off stderr.
struct LogCapture : sf::test::LogCapture {
    explicit LogCapture(sf::log::Level min = sf::log::Level::Info) : sf::test::LogCapture(min) {}
};

/// Records the advert requests and the campaign choice the battle asks the front end for.
struct FrontEndProbe {
    int adverts = 0;
    int campaign = -1;
    FrontEndProbe() {
        game::battleServices().showAdvert = [this] { ++adverts; };
        game::battleServices().chosenCampaign = [this] { return campaign; };
    }
    ~FrontEndProbe() { game::resetBattleServices(); }
    FrontEndProbe(const FrontEndProbe&) = delete;
    FrontEndProbe& operator=(const FrontEndProbe&) = delete;
};

inline constexpr double kFrame = 1.0 / 16.0; // exact in binary: 16 frames are exactly 1 s

class BattleWorld {
  public:
    /// Over the fixture content, or over another content root (a copy with parts left out).
    explicit BattleWorld(std::filesystem::path contentRoot = SF_TEST_DATA_DIR)
        : prefsFile_(dir_ / "preferences.json") {
        prefs = std::make_unique<sf::store::Preferences>(prefsFile_);
        host = std::make_unique<sf::HeadlessHost>(sf::HostOptions{.contentRoot = contentRoot});
        sf::World& w = host->world();
        w.addSystem<sf::physics::PhysicsSystem>();
        w.addSystem<sf::nav::NavSystem>();
        w.addSystem<game::SoldierSystem>();
        w.addSystem<sf::anim::AnimationSystem>();
        audio = &w.addSystem<sf::audio::AudioSystem>();
        ui = &w.addSystem<sf::ui::UiSystem>();
        w.addSystem<game::StoreAccess>(*prefs);
        if (std::filesystem::exists(contentRoot / "data/Level data.json")) {
            catalogue = game::loadLevelData(host->assets());
            EXPECT_NE(catalogue, nullptr);
        }
    }

    sf::World& world() { return host->world(); }

    /// Stores the current level, then loads the scene (the catalogue may be changed before).
    void load(int level = 0, const std::string& scene = "Battle") {
        if (level != 0)
            prefs->setInt("level", level);
        sf::Status s = host->loadScene(scene);
        ASSERT_TRUE(s.isOk()) << s.message();
        controller = world().findComponent<game::CharacterPlacement>();
        ASSERT_NE(controller, nullptr);
    }
    /// Loads and runs the first frame and the whole troop-button sequence (1 s), with no enemy
    /// unless asked, and the pointer parked over the battlefield away from every soldier.
    void loadReady(int level = 0, bool enemies = false, const std::string& scene = "Battle") {
        if (!enemies && level >= 0 && level < catalogue->levelCount())
            catalogue->levels[static_cast<std::size_t>(level)].gridSize = 0;
        load(level, scene);
        park();
        frames(17);
    }
    void frame() { host->runFrames(1, kFrame); }
    void frames(int n) { host->runFrames(n, kFrame); }
    /// Runs frames until `seconds` of game time have passed at time scale 1.
    void seconds(double s) { host->runFrames(static_cast<int>(s / kFrame + 0.5), kFrame); }

    // --- Pointer.
    sf::Vec2 screenOf(sf::Vec3 worldPoint) {
        sf::render::Camera* camera = sf::render::Camera::main(world());
        EXPECT_NE(camera, nullptr);
        const sf::Vec3 s = camera->worldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    void pointAt(sf::Vec3 worldPoint) { world().input().setMousePosition(screenOf(worldPoint)); }
    /// The pointer over an empty part of the battlefield (the enemy half, far from its soldiers).
    void park() { pointAt({-40, 0, -20}); }
    /// The pointer over a widget of the corner.
    void pointAtUi() { world().input().setMousePosition({5, 5}); }

    // --- Scene parts.
    /// An object by its path from a root, hidden ones included.
    sf::Object& object(const std::string& path) {
        const std::size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        sf::Object* o = nullptr;
        for (sf::Object* r : world().roots())
            if (r->name() == root) {
                o = slash == std::string::npos ? r : r->findChild(path.substr(slash + 1));
                break;
            }
        EXPECT_NE(o, nullptr) << "no object " << path;
        return *o;
    }
    template <class T> T& part(const std::string& path) {
        T* c = object(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path << " lacks the component";
        return *c;
    }
    std::vector<sf::Object*> knights() { return world().findAllWithTag("Knight"); }
    std::vector<sf::Object*> enemies() { return world().findAllWithTag("Enemy"); }
    int coins() const { return controller->coins; }
    std::string coinsText() { return part<sf::ui::Text>("Canvas/Coins").text; }
    sf::Object* gridCellIcon(int index) {
        sf::Object* cell = controller->gridPanel.get()->child(static_cast<std::size_t>(index));
        return cell ? cell->child(0) : nullptr;
    }
    bool trigger(const std::string& animatorPath, const std::string& name) {
        sf::anim::ControllerInstance* i = part<sf::anim::Animator>(animatorPath).instance();
        return i && i->getTrigger(name);
    }
    bool animBool(const std::string& animatorPath, const std::string& name) {
        return part<sf::anim::Animator>(animatorPath).getBool(name);
    }
    /// The int entries of the preference file on disk, as the next run of the game reads them.
    std::map<std::string, int> storedInts() {
        std::map<std::string, int> out;
        std::ifstream in(prefsFile_);
        if (!in)
            return out;
        const sf::Json j = sf::Json::parse(in);
        for (const auto& [key, value] : j.at("entries").items())
            if (value.contains("int"))
                out[key] = value.at("int").get<int>();
        return out;
    }

    sf::test::TempDir dir_{"sf-battle"};
    std::filesystem::path prefsFile_;
    std::unique_ptr<sf::store::Preferences> prefs;
    std::unique_ptr<sf::HeadlessHost> host;
    sf::audio::AudioSystem* audio = nullptr;
    sf::ui::UiSystem* ui = nullptr;
    game::LevelData* catalogue = nullptr;
    game::CharacterPlacement* controller = nullptr;
};

/// Centre of cell `index` of the fixture's 4 x 4 grid around (20, 0, 0).
inline sf::Vec3 cellCentre(int index) {
    const int r = index / 4, c = index % 4;
    return {20.0f + static_cast<float>(1 - 4 + 2 * r), 0.0f, static_cast<float>(1 - 4 + 2 * c)};
}

} // namespace battletest
