#pragma once
// A tiny battlefield for the soldier tests, on the real parts: a content root in a temporary
// folder holding links to the real templates, animations and sounds, plus the test's own scene,
// level catalogue and preference file; a headless world with physics, navigation, animation,
// audio (silent) and the SoldierSystem; the scene loaded by the real loader (the navigation mesh
// bakes on load).
#include "simulation/soldiers/SoldierSystem.hpp"

#include <sf/core/core.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/store/preferences.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simtest {

/// A folder below the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct FieldOptions {
    /// Seed of the world's random generator.
    std::uint64_t seed = 7;
    /// Ground box: size x, z (metres); its top is at y = 0.
    float groundX = 80, groundZ = 50;
    /// Add a WalkArea covering the ground.
    bool walkArea = true;
    /// Add an EnemyArmy at this anchor (none when not set).
    bool enemyArmy = false;
    sf::Vec3 anchor{-20, 0, 0};
    /// Level catalogue text for content/data/Level data.json (none when empty).
    std::string levelData;
    /// Stored level index ("level"); none: the key stays absent.
    std::optional<int> storedLevel;
    /// Extra scene objects (JSON object entries, comma-separated).
    std::string extraObjects;
};

class Battlefield {
  public:
    explicit Battlefield(FieldOptions options = {});
    ~Battlefield();

    sf::World& world() { return host_->world(); }
    sf::AssetRegistry& assets() { return host_->assets(); }
    sf::physics::PhysicsSystem& physics() { return *physics_; }
    sf::nav::NavSystem& nav() { return *nav_; }
    game::SoldierSystem& soldiers() { return *soldiers_; }

    /// Clones a template at a position, turned `yaw` degrees, and freezes it as placement does.
    sf::Object& place(const std::string& templateName, sf::Vec3 position, float yaw = 0,
                      bool spreadUnits = false);
    /// Wakes every soldier placed so far (the battle start).
    void start();
    /// Runs frames of `dt` real seconds.
    void frames(int n, double dt = 0.02);
    /// Runs frames until `done` holds or `maxFrames` ran; returns the frames run.
    template <class F> int framesUntil(int maxFrames, F done, double dt = 0.02) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return i;
            frames(1, dt);
        }
        return maxFrames;
    }
    /// Soldiers placed with place(), in order (empty refs once destroyed).
    const std::vector<sf::ObjectRef>& placed() const { return placed_; }
    /// Active objects named `name`.
    std::vector<sf::Object*> named(const std::string& name);

  private:
    TempFolder folder_;
    std::unique_ptr<sf::store::Preferences> prefs_;
    std::unique_ptr<sf::HeadlessHost> host_;
    sf::physics::PhysicsSystem* physics_ = nullptr;
    sf::nav::NavSystem* nav_ = nullptr;
    game::SoldierSystem* soldiers_ = nullptr;
    std::vector<sf::ObjectRef> placed_;
};

/// A catalogue with the placement tuning of the game and the given level records (JSON objects).
std::string levelCatalogue(const std::vector<std::string>& levels, float spawnDelay = 0.08f,
                           bool spreadUnits = false);

} // namespace simtest
