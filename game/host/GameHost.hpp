#pragma once
// GameHost: the world every program of the game runs: the app (windowed or headless), the battle
// runner, tools and end-to-end tests. One call builds it:
//
//   std::string error;
//   auto host = game::GameHost::create({.rendering = true}, &error);   // null with error set
//   host->loadScene(0);
//   while (...) host->world().frame(dt);
//
// It holds, for the life of the world:
//   - the asset registry over the content folder (sf::contentRoot(), or GameHostOptions::contentRoot);
//   - the preference store, <data folder>/preferences.json, the data folder being the user's
//     (platform::userDataDir(): $SF_DATA_DIR when set, so tests and the battle runner never touch
//     a player's progress) unless GameHostOptions::dataDir names another;
//   - the advertising service: the one given in the options, else the process's (the front end's
//     slot, game::advertService()), else the front end's configured local service, which the
//     host installs in that slot; AdvertSystem ticks it once a frame with the unscaled frame
//     time unless the front end ticks it itself (a service the program installed for it to tick);
// and registers, in this order, the systems every game world needs: physics, the soldiers'
// SoldierSystem (after physics), navigation, animation, audio (silent unless sound is asked for),
// the user interface, RenderSettings, StoreAccess (the behaviours' way to the preference store),
// AdvertSystem, and with rendering the RenderSystem with the user interface drawn over it.
//
// Every game library is linked whole into sf_game_host, so scenes can name every declared class.
#include <sf/ads/ad_service.hpp>
#include <sf/ads/local_ad_service.hpp>
#include <sf/core/assets.hpp>
#include <sf/core/status.hpp>
#include <sf/core/world.hpp>
#include <sf/store/preferences.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace sf {
namespace render {
class RenderSystem;
} // namespace render
namespace ui {
class UiRenderer;
class UiSystem;
} // namespace ui
} // namespace sf

namespace game {

struct GameHostOptions {
    /// Content folder; empty: sf::contentRoot() ($SF_CONTENT_DIR, the installed share/sixfronts, the source
    /// tree).
    std::filesystem::path contentRoot;
    /// Folder of the preference store; empty: the user's data folder (platform::userDataDir()).
    std::filesystem::path dataDir;
    /// Seed of the world's random generator.
    std::uint64_t seed = 0x5EED5EEDull;
    /// A current OpenGL 3.3 context exists (a window is open): draw the world. Off: headless.
    bool rendering = false;
    /// Open the sound card (falls back to silence when none opens). Off: silent mixing only.
    bool sound = false;
    /// The advertising service this world ticks; empty: the process's installed one, else the
    /// front end's configured local service (content/config/frontend.json and SF_LOCAL_ADS...),
    /// installed for the process by this host and removed again when the host ends.
    std::shared_ptr<sf::ads::AdService> adverts;
};

/// File name of the preference store inside the data folder.
inline constexpr const char* kPreferencesFile = "preferences.json";

class GameHost {
  public:
    /// Builds the world. Null, with `error` set, when rendering was asked for and no renderer
    /// could be made (no context, a shader failed).
    static std::unique_ptr<GameHost> create(GameHostOptions options = {}, std::string* error = nullptr);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    sf::World& world() { return *world_; }
    sf::AssetRegistry& assets() { return *assets_; }
    sf::store::Preferences& preferences() { return *prefs_; }
    /// The world's advertising service (null only when an installed one is not shared with the
    /// host; the front end then reaches it through its own slot).
    sf::ads::AdService* adverts() { return adverts_.get(); }
    const std::shared_ptr<sf::ads::AdService>& advertService() const { return adverts_; }
    /// The data folder the preference store lives in.
    const std::filesystem::path& dataDir() const { return dataDir_; }
    /// Null when headless.
    sf::render::RenderSystem* renderer() { return render_; }
    sf::ui::UiSystem& ui() { return *ui_; }

    /// Loads a scene at once (by name or scene-list position).
    sf::Status loadScene(std::string_view name) { return world_->loadSceneNow(name); }
    sf::Status loadScene(int index) { return world_->loadSceneNow(index); }
    /// Runs n frames of dt real seconds; stops early when the game asks to quit. Returns frames run.
    int runFrames(int n, double dt = 1.0 / 60.0);

    /// Screen size in pixels for the user interface and screen rays (the window's size).
    void setScreenSize(sf::Vec2 pixels);

  private:
    GameHost() = default;
    std::shared_ptr<sf::AssetRegistry> assets_;
    std::filesystem::path dataDir_;
    std::unique_ptr<sf::store::Preferences> prefs_;
    std::shared_ptr<sf::ads::AdService> adverts_;
    bool installedAdverts_ = false; // this host put adverts_ into the front end's slot
    std::unique_ptr<sf::World> world_;
    std::unique_ptr<sf::ui::UiRenderer> uiRenderer_;
    sf::render::RenderSystem* render_ = nullptr;
    sf::ui::UiSystem* ui_ = nullptr;
};

} // namespace game
