#pragma once
// Shared pieces of the front end's tests: a game host over the real content folder whose
// preference store lives in a temporary folder (never the player's), a fresh process state for
// every test (the statics and process-wide services the front end keeps) and clicks on widgets
// through the real pointer events. Temporary folders and log captures are the shared ones.
#include "battle/BattleServices.hpp"
#include "camera/CamController.hpp"
#include "frontend/AdvertService.hpp"
#include "frontend/Menu.hpp"
#include "frontend/ReklamScript.hpp"
#include "host/GameHost.hpp"
#include "settings/Settings.hpp"
#include "settings/WindowMode.hpp"

#include <sf/ads/local_ad_service.hpp>
#include <sf/core/core.hpp>
#include <sf/log.hpp>
#include <sf/ui/ui.hpp>

#include <gtest/gtest.h>
#include <support/log_capture.hpp>
#include <support/temp_dir.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fetest {

/// A temporary folder named after the front end's tests, removed at the end.
class TempDir : public sf::test::TempDir {
  public:
    TempDir() : sf::test::TempDir("sf-frontend") {}
};
using sf::test::LogCapture;

/// The process state a new run of the game starts with: no campaign chosen, camera statics 0, no
/// advertising service, the battle's hooks unset.
inline void freshProcess() {
    game::Menu::a = -1;
    game::Menu::sceneName.clear();
    game::CamController::resetTuning();
    game::setAdvertService(nullptr, false);
    game::resetBattleServices();
}

/// A headless game host over the real content, its store in `dir`.
inline std::unique_ptr<game::GameHost> makeHost(const TempDir& dir) {
    game::GameHostOptions o;
    o.dataDir = dir.path();
    std::string error;
    auto host = game::GameHost::create(o, &error);
    EXPECT_NE(host, nullptr) << error;
    return host;
}

/// A local advertising service that is switched on, with the given load delay.
inline std::shared_ptr<sf::ads::LocalAdService> localAds(double delay) {
    sf::ads::LocalAdConfig c;
    c.enabled = true;
    c.loadDelaySeconds = delay;
    return std::make_shared<sf::ads::LocalAdService>(c);
}

/// The object at a path from a root ("Canvas/Start Panel"), shown or hidden.
inline sf::Object* findAny(sf::World& w, const std::string& path) {
    const std::size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (sf::Object* r : w.roots()) {
        if (r->destroyed() || r->name() != root)
            continue;
        if (slash == std::string::npos)
            return r;
        if (sf::Object* o = r->findChild(path.substr(slash + 1)))
            return o;
    }
    return nullptr;
}

inline sf::Object& find(sf::World& w, const std::string& path) {
    sf::Object* o = findAny(w, path);
    if (!o)
        throw std::runtime_error("no object " + path + " in scene " + w.sceneName());
    return *o;
}

template <class T> T& component(sf::World& w, const std::string& path) {
    T* c = find(w, path).getComponent<T>();
    if (!c)
        throw std::runtime_error("object " + path + " has no such component");
    return *c;
}

inline game::Menu& menu(sf::World& w) {
    return component<game::Menu>(w, "Menu");
}
inline game::Settings& settings(sf::World& w) {
    return component<game::Settings>(w, "Menu");
}

/// Runs frames of 1/60 s until `done` holds (at most `limit` frames); the frames run.
template <class F> int runUntil(game::GameHost& host, F done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
        host.world().frame(1.0 / 60.0);
        ++n;
    }
    return n;
}

/// Clicks widgets with the real pointer: the mouse moves onto the centre of an object's
/// rectangle and the left button goes down and up, through the world's input and the user
/// interface's event system.
class Pointer {
  public:
    explicit Pointer(game::GameHost& host) : host_(host) { host.world().setInputSource(&script_); }
    ~Pointer() { host_.world().setInputSource(nullptr); }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    /// Screen centre (pixels, y up) of the object's rectangle as last laid out.
    sf::Vec2 centre(const std::string& path) {
        host_.ui().layout();
        auto* rect = find(host_.world(), path).getComponent<sf::ui::UiRect>();
        if (!rect)
            throw std::runtime_error(path + " has no UiRect");
        return rect->screenRect().center();
    }
    /// Clicks the object and runs the two frames of the press and the release (the click is
    /// handled in the second).
    void click(const std::string& path) {
        const sf::Vec2 at = centre(path);
        const std::uint64_t next = host_.world().time().frameCount + 1;
        script_.moveMouse(at, next);
        script_.clickMouse(0, next);
        host_.world().frame(1.0 / 60.0);
        host_.world().frame(1.0 / 60.0);
    }

  private:
    game::GameHost& host_;
    sf::ScriptedInput script_;
};

} // namespace fetest
