#include "host/GameHost.hpp"

#include "frontend/AdvertService.hpp"
#include "host/AdvertSystem.hpp"
#include "host/MassBattleDrawing.hpp"
#include "simulation/soldiers/SoldierSystem.hpp"
#include "simulation/soldiers/StoreAccess.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/log.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/platform/system.hpp>
#include <sf/render/scene/render_settings.hpp>
#include <sf/render/scene/render_system.hpp>
#include <sf/ui/render/ui_renderer.hpp>
#include <sf/ui/ui_system.hpp>

namespace game {

std::unique_ptr<GameHost> GameHost::create(GameHostOptions options, std::string* error) {
    std::unique_ptr<GameHost> h(new GameHost());
    h->assets_ = options.contentRoot.empty() ? std::make_shared<sf::AssetRegistry>()
                                             : std::make_shared<sf::AssetRegistry>(options.contentRoot);
    // Debug level: the install test asks for it (SF_LOG_LEVEL=debug) to see which folder was found.
    sf::log::debug("content folder: {}", h->assets_->root().string());
    h->dataDir_ = options.dataDir.empty() ? sf::platform::userDataDir() : options.dataDir;
    h->prefs_ = std::make_unique<sf::store::Preferences>(h->dataDir_ / kPreferencesFile);
    // The advertising service: the given one; else the process's, left to whoever ticks it; else
    // the front end's configured one, installed for the process and ticked here.
    bool tickAdverts = true;
    if (options.adverts) {
        h->adverts_ = options.adverts;
    } else if (game::advertService()) {
        tickAdverts = !game::advertServiceTickedByFrontEnd();
    } else {
        h->adverts_ = game::makeConfiguredAdService(*h->assets_);
        game::setAdvertService(h->adverts_, true);
        h->installedAdverts_ = true;
    }

    h->world_ = std::make_unique<sf::World>(h->assets_);
    sf::World& w = *h->world_;
    w.random().setSeed(options.seed);

    // Physics first: the soldiers' system sets the battle's collision layers on it when added.
    w.addSystem<sf::physics::PhysicsSystem>();
    w.addSystem<SoldierSystem>();
    w.addSystem<sf::nav::NavSystem>();
    w.addSystem<sf::anim::AnimationSystem>();
    sf::audio::AudioSystemConfig audio;
    audio.output.forceSilent = !options.sound;
    w.addSystem<sf::audio::AudioSystem>(audio);
    h->ui_ = &w.addSystem<sf::ui::UiSystem>();
    sf::render::RenderSettings::ensure(w);
    w.addSystem<StoreAccess>(*h->prefs_);
    w.addSystem<AdvertSystem>(h->adverts_, tickAdverts);

    if (options.rendering) {
        sf::render::RenderSystem& rs = w.addSystem<sf::render::RenderSystem>();
        if (!rs.ok()) {
            if (error)
                *error = rs.error();
            return nullptr;
        }
        h->render_ = &rs;
        installMassBattleDrawing(w, rs);
        h->uiRenderer_ = std::make_unique<sf::ui::UiRenderer>(rs.renderer());
        sf::ui::UiRenderer* ui = h->uiRenderer_.get();
        sf::ui::UiSystem* uiSystem = h->ui_;
        rs.addOverlay(
            [ui, uiSystem](sf::render::Renderer&, sf::Vec2 drawable) { ui->draw(*uiSystem, drawable); });
    }
    return h;
}

GameHost::~GameHost() {
    // The world goes first: its systems and objects refer to the store, the adverts and the
    // user interface's renderer.
    world_.reset();
    // A service installed for this host's ticking must not stay installed untended.
    if (installedAdverts_ && game::advertService() == adverts_.get())
        game::setAdvertService(nullptr, false);
}

int GameHost::runFrames(int n, double dt) {
    int i = 0;
    for (; i < n && !world_->quitRequested(); ++i)
        world_->frame(dt);
    return i;
}

void GameHost::setScreenSize(sf::Vec2 pixels) {
    ui_->setScreenSize(pixels);
    sf::render::RenderSettings::ensure(*world_).setScreenSize(pixels);
}

} // namespace game
