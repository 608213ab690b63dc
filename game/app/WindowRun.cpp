#include "app/WindowRun.hpp"

#include "battle/ArmyCodePanel.hpp"
#include "settings/WindowMode.hpp"
#include <sf/core/assets.hpp>
#include <sf/log.hpp>

#include <sf/platform/window.hpp>
#include <sf/platform/window_input.hpp>
#include <sf/render/image.hpp>
#include <sf/render/scene/render_system.hpp>

#include "camera/TouchEmulation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

namespace game::app {

void toDrawablePixels(std::vector<sf::platform::WindowEvent>& events, sf::Vec2 scale) {
    using sf::platform::EventType;
    if (scale == sf::Vec2(1.0f))
        return;
    for (sf::platform::WindowEvent& e : events) {
        switch (e.type) {
        case EventType::MouseDown:
        case EventType::MouseUp:
        case EventType::TouchDown:
        case EventType::TouchUp:
            e.position *= scale;
            break;
        case EventType::MouseMove:
        case EventType::TouchMove:
            e.position *= scale;
            e.delta *= scale;
            break;
        case EventType::MouseWheel: // delta in notches
            e.position *= scale;
            break;
        default:
            break;
        }
    }
}

int takeDroppedArmies(const std::vector<sf::platform::WindowEvent>& events, sf::World& world) {
    int taken = 0;
    for (const sf::platform::WindowEvent& e : events) {
        if (e.type == sf::platform::EventType::FileDropped)
            taken += game::ArmyCodePanel::importDroppedFile(world, e.text) ? 1 : 0;
        else if (e.type == sf::platform::EventType::TextDropped)
            taken += game::ArmyCodePanel::importDroppedText(world, e.text) ? 1 : 0;
    }
    return taken;
}

bool setWindowIcon(sf::platform::Window& window, const std::filesystem::path& contentRoot) {
    const std::filesystem::path file = contentRoot / kWindowIcon;
    sf::render::ImageResult icon = sf::render::loadImage(file);
    if (!icon.ok) {
        sf::log::warn("window icon: {}", icon.error); // a plain window still plays
        return false;
    }
    return window.setIcon(icon.image.rgba.data(), icon.image.width, icon.image.height,
                          icon.image.rgba.size());
}

bool displayAvailable() {
#if defined(__linux__)
    // Without an X or Wayland display SDL may still fall back to a driver that draws off screen:
    // a live game would then run in a window nobody sees. An explicit SDL_VIDEODRIVER (offscreen
    // for tests, kmsdrm on a console) is taken as the player's choice.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v)
            return true;
    return false;
#else
    return true;
#endif
}

int runWindowed(const Options& o, std::ostream& out, std::ostream& err) {
    const bool shot = !o.screenshot.empty();
    if (!shot && !displayAvailable()) {
        err << "sixfronts: no display (DISPLAY and WAYLAND_DISPLAY are unset)\n";
        return kNoWindow;
    }
    sf::platform::WindowDesc desc;
    desc.width = o.width;
    desc.height = o.height;
    desc.fullscreen = o.fullscreen;
    desc.hidden = shot; // a screenshot needs no visible window
    desc.vSync = shot ? 0 : 1;
    auto created = sf::platform::Window::create(desc);
    if (!created.window) {
        err << "sixfronts: " << created.error << "\n";
        return shot ? 1 : kNoWindow;
    }
    sf::platform::Window& window = *created.window;
    setWindowIcon(window, sf::contentRoot());

    applyLayout(o);
    std::string error;
    // The window's OpenGL context is current: the host draws. Screenshots stay silent (they are
    // pictures, taken by tests and tools); a live run opens the sound card (silence when none opens).
    std::unique_ptr<game::GameHost> host =
        game::GameHost::create({.rendering = true, .sound = !shot}, &error);
    if (!host) {
        err << "sixfronts: " << error << "\n";
        return 1;
    }
    sf::World& world = host->world();
    sf::render::RenderSystem& rs = *host->renderer();
    // Without a GPU the "Medium" level keeps live play smooth (the settings menu can raise it);
    // screenshots take their time and keep the default level.
    if (!shot && rs.renderer().softwareRendering())
        rs.quality().applyLevel(2);
    // The quality settings' v-sync count drives the window's swap interval (not in screenshots).
    if (!shot)
        rs.renderer().setVSyncHandler([&window](int n) { window.setVSync(n); });
    world.input().setTouchSupported(o.phone || window.touchScreen());
    // The settings menu reaches the window through this; the stored mode comes back at start
    // unless the command line asked for a size or full screen (screenshots keep theirs).
    struct Control final : game::WindowControl {
        sf::platform::Window& w;
        game::WindowSize windowed;
        explicit Control(sf::platform::Window& window)
            : w(window), windowed{window.size().x, window.size().y} {}
        bool fullscreen() const override { return w.fullscreen(); }
        void setFullscreen(bool on) override {
            if (!w.fullscreen())
                windowed = {w.size().x, w.size().y};
            w.setFullscreen(on);
        }
        game::WindowSize size() const override {
            return w.fullscreen() ? windowed : game::WindowSize{w.size().x, w.size().y};
        }
        void setSize(game::WindowSize s) override {
            windowed = s;
            if (!w.fullscreen())
                w.setSize(s.width, s.height);
        }
    } control(window);
    const bool defaultMode = o.width == Options{}.width && o.height == Options{}.height && !o.fullscreen;
    if (!shot && defaultMode) {
        const game::StoredWindowMode stored = game::storedWindowMode(host->preferences());
        if (stored.size)
            control.setSize(*stored.size);
        if (stored.fullscreen)
            control.setFullscreen(*stored.fullscreen);
    }
    if (!shot)
        game::setWindowControl(&control);
    struct Uninstall {
        ~Uninstall() { game::setWindowControl(nullptr); }
    } uninstall;
    std::optional<game::TouchEmulation> touch;
    if (o.phone && !window.touchScreen())
        touch.emplace();

    // Everything (input, the user interface, the renderer's target and screen rays) works in
    // drawable pixels, so a high-density screen keeps pointer, widgets and picture in step.
    auto drawable = [&window] { return sf::Vec2(glm::max(window.drawableSize(), glm::ivec2(1))); };
    host->setScreenSize(drawable());
    sf::Status s = loadStartScene(*host, o);
    if (!s) {
        err << "sixfronts: " << s.message() << "\n";
        return 1;
    }

    const int frames = o.framesGiven ? o.frames : (shot ? 60 : -1);
    std::vector<sf::platform::WindowEvent> events;
    bool altHeld = false;
    auto last = std::chrono::steady_clock::now();
    int done = 0;
    while ((frames < 0 || done < frames) && !world.quitRequested()) {
        events.clear();
        window.pollEvents(events);
        for (const auto& e : events) {
            if (e.key == "left alt" || e.key == "right alt")
                altHeld = e.type == sf::platform::EventType::KeyDown;
            bool toggle = e.type == sf::platform::EventType::KeyDown && !e.repeat &&
                          (e.key == "f11" || (e.key == "return" && altHeld));
            if (toggle) {
                control.setFullscreen(!window.fullscreen());
                if (!shot)
                    game::storeFullscreen(host->preferences(), window.fullscreen());
            }
        }
        takeDroppedArmies(events, world);
        const sf::Vec2 pixels = drawable();
        toDrawablePixels(events, pixels / sf::Vec2(glm::max(window.size(), glm::ivec2(1))));
        if (touch)
            events = touch->translate(events, pixels);
        auto fed = sf::platform::feedInput(events, world.input(), pixels);
        if (fed.quit)
            break;
        host->setScreenSize(pixels); // every frame: the window may have been resized

        auto now = std::chrono::steady_clock::now();
        double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // Screenshots step a fixed 1/60 s so the picture is the same on every machine; a live
        // run follows the clock, with long stalls (window dragged, debugger) cut to 0.25 s.
        double dt = shot ? 1.0 / 60.0 : std::clamp(real, 0.0, 0.25);
        world.frame(dt);
        ++done;
        if (shot && (done == frames || world.quitRequested()))
            break;
        window.swap();
    }
    if (shot) {
        if (done == 0)
            world.frame(1.0 / 60.0); // --frames 0: still one picture
        if (!rs.saveScreenshot(o.screenshot, &error)) {
            err << "sixfronts: screenshot " << o.screenshot << ": " << error << "\n";
            return 1;
        }
        const auto& st = rs.stats();
        out << fmt::format(
            "sixfronts: wrote {} ({}x{}, scene {}, {} frames, {} parts drawn, {} draw calls)\n", o.screenshot,
            window.drawableSize().x, window.drawableSize().y, world.sceneName(), std::max(done, 1), st.drawn,
            st.drawCalls);
    }
    return 0;
}

} // namespace game::app
