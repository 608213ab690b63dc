#pragma once
// HeadlessHost: a World over a content folder, stepped frame by frame at a chosen frame time,
// with no window, GPU or sound card. Tests, the battle runner and the app's --headless mode use it;
// the windowed app runs the same World::frame loop.
#include <sf/core/world.hpp>

#include <filesystem>
#include <memory>

namespace sf {

struct HostOptions {
    /// Content root; empty: sf::contentRoot() (assets.hpp).
    std::filesystem::path contentRoot;
    /// Seed of the world's random generator.
    std::uint64_t seed = 0x5EED5EEDull;
};

class HeadlessHost {
  public:
    explicit HeadlessHost(HostOptions options = {});
    World& world() { return *world_; }
    AssetRegistry& assets() { return *assets_; }

    /// Loads a scene at once (by name or scene-list position).
    Status loadScene(std::string_view name) { return world_->loadSceneNow(name); }
    Status loadScene(int index) { return world_->loadSceneNow(index); }
    /// Scripted input fed at the start of each frame (null: none). Must outlive its use.
    void setInput(InputSource* source) { world_->setInputSource(source); }

    /// Runs n frames of dt real seconds each; stops early when the world requests quit.
    /// Returns the number of frames run.
    int runFrames(int n, double dt = 1.0 / 60.0);
    /// Runs frames of dt until `seconds` of real time have passed (round(seconds / dt) frames).
    int runFor(double seconds, double dt = 1.0 / 60.0);

  private:
    std::shared_ptr<AssetRegistry> assets_;
    std::unique_ptr<World> world_;
};

} // namespace sf
