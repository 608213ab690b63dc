#include "window_run.hpp"

#include <sf/core/headless.hpp>
#include <sf/platform/window.hpp>
#include <sf/platform/window_input.hpp>
#include <sf/render/render_system.hpp>
#include <sf/ui/ui_renderer.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <vector>

namespace app {

int runWindowed(const Options& o, std::ostream& out, std::ostream& err) {
    const bool shot = !o.screenshot.empty();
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

    sf::HeadlessHost host; // a World over the content folder; here with a window around it
    sf::World& world = host.world();
    auto& rs = world.addSystem<sf::RenderSystem>();
    if (!rs.ok()) {
        err << "sixfronts: " << rs.error() << "\n";
        return 1;
    }
    // Without a GPU the "Medium" level keeps live play smooth (the settings menu can raise it);
    // screenshots take their time and keep the default level.
    if (!shot && rs.renderer().softwareRendering()) rs.quality().applyLevel(2);
    // The quality settings' v-sync count drives the window's swap interval (not in screenshots).
    if (!shot) rs.renderer().setVSyncHandler([&window](int n) { window.setVSync(n); });
    world.input().setTouchSupported(window.touchScreen());
    // The user interface goes over the scene (it draws nothing while the world has no UiSystem).
    sf::ui::UiRenderer ui(rs.renderer());
    rs.addOverlay([&ui, &world](sf::render::Renderer&, sf::Vec2 pixels) { ui.draw(world, pixels); });

    sf::Status s = o.scene.empty() ? host.loadScene(0) : host.loadScene(o.scene);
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
            if (e.key == "left alt" || e.key == "right alt") altHeld = e.type == sf::platform::EventType::KeyDown;
            bool toggle = e.type == sf::platform::EventType::KeyDown && !e.repeat &&
                          (e.key == "f11" || (e.key == "return" && altHeld));
            if (toggle) window.toggleFullscreen();
        }
        auto fed = sf::platform::feedInput(events, world.input(), sf::Vec2(window.size()));
        if (fed.quit) break;
        glm::ivec2 px = window.drawableSize();
        rs.settings().setScreenSize(sf::Vec2(px));

        auto now = std::chrono::steady_clock::now();
        double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // Screenshots step a fixed 1/60 s so the picture is the same on every machine; a live
        // run follows the clock, with long stalls (window dragged, debugger) cut to 0.25 s.
        double dt = shot ? 1.0 / 60.0 : std::clamp(real, 0.0, 0.25);
        world.frame(dt);
        ++done;
        if (shot && (done == frames || world.quitRequested())) break;
        window.swap();
    }
    if (shot) {
        if (done == 0) world.frame(1.0 / 60.0); // --frames 0: still one picture
        std::string error;
        if (!rs.saveScreenshot(o.screenshot, &error)) {
            err << "sixfronts: screenshot " << o.screenshot << ": " << error << "\n";
            return 1;
        }
        const auto& st = rs.stats();
        out << fmt::format("sixfronts: wrote {} ({}x{}, scene {}, {} frames, {} parts drawn, {} draw calls)\n",
                           o.screenshot, window.drawableSize().x, window.drawableSize().y, world.sceneName(),
                           std::max(done, 1), st.drawn, st.drawCalls);
    }
    return 0;
}

} // namespace app
