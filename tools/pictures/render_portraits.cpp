// sf_render_portraits [content folder]: renders a portrait of each player soldier template (the
// troop buttons' pictures) off screen and writes content/pictures/troops/<template>.png over the
// drawn ones. Needs OpenGL: a display, or SDL_VIDEODRIVER=offscreen.
//
// Each soldier is drawn twice, over black and over white, with the pose held still between the
// two; the difference gives each pixel's coverage exactly (a pixel over black is colour x alpha,
// over white colour x alpha + 1 - alpha), so the soldier is cut out with clean edges and laid
// over the portrait plate. 512 x 512 pixels are drawn and halved to 256 x 256.
#include "pictures.hpp"

#include "campaign/TroopRoster.hpp"
#include "host/GameHost.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/anim/scene/animator.hpp>
#include <sf/nav/scene/nav_agent.hpp>
#include <sf/platform/window.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/light.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/render/scene/render_settings.hpp>
#include <sf/render/scene/render_system.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace {

constexpr int kDrawn = 512;
constexpr int kOut = 256;

struct Bounds {
    sf::Vec3 min{1e9f}, max{-1e9f};
    void add(sf::Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

/// Rough bounds of the soldier's drawn parts: each renderer's box of its world scale about its
/// position (the built-in meshes fill a unit box, the cylinder and capsule two units tall).
Bounds boundsOf(sf::Object& root) {
    Bounds b;
    for (sf::render::MeshRenderer* r : root.getComponentsInChildren<sf::render::MeshRenderer>()) {
        const sf::Transform& t = r->transform();
        sf::Vec3 half = t.lossyScale() * 0.5f;
        if (r->mesh.name == "cylinder" || r->mesh.name == "capsule")
            half.y *= 2;
        for (int i = 0; i < 8; ++i) {
            const sf::Vec3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                  i & 4 ? half.z : -half.z};
            b.add(t.position() + t.rotation() * corner);
        }
    }
    return b;
}

bool shoot(game::GameHost& host, sf::Color background, const std::filesystem::path& file,
           std::string& error) {
    sf::render::RenderSettings::ensure(host.world()).environment().background = background;
    host.world().frame(1.0 / 60.0);
    return host.renderer()->saveScreenshot(file, &error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: sf_render_portraits [content folder]\n";
        return 2;
    }
    const std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SF_CONTENT_DIR);
    sf::platform::WindowDesc desc;
    desc.width = kDrawn;
    desc.height = kDrawn;
    desc.hidden = true;
    desc.vSync = 0;
    auto created = sf::platform::Window::create(desc);
    if (!created.window) {
        std::cerr << "sf_render_portraits: no window: " << created.error << "\n";
        return 1;
    }
    std::error_code ec;
    const auto scratch =
        std::filesystem::temp_directory_path(ec) / ("sf-portraits-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch, ec);
    const sf::render::Image backdrop = pictures::portraitBackdrop(kOut);

    for (const game::TroopType& type : game::troopRoster()) {
        std::string error;
        game::GameHostOptions o;
        o.contentRoot = root;
        o.dataDir = scratch;
        o.rendering = true;
        auto host = game::GameHost::create(o, &error);
        if (!host) {
            std::cerr << "sf_render_portraits: " << error << "\n";
            return 1;
        }
        host->setScreenSize({float(kDrawn), float(kDrawn)});
        sf::World& w = host->world();
        sf::render::Environment& env = sf::render::RenderSettings::ensure(w).environment();
        env.fog = false;

        const sf::TemplateRef t = host->assets().loadTemplate(type.playerTemplate, &error);
        if (!t) {
            std::cerr << "sf_render_portraits: " << error << "\n";
            return 1;
        }
        // A three-quarter view: the soldier turned towards the camera, which looks along +z.
        sf::Object* soldier = w.clone(t, sf::Vec3{0, 0, 0}, sf::fromEuler({0, 155, 0}));
        // A still figure: no behaviour or agent runs, no health bar or dust shows.
        if (auto* u = soldier->getComponent<game::Unit>())
            u->setEnabled(false);
        for (sf::Component* c : soldier->getComponentsInChildren<sf::nav::NavAgent>(true))
            c->setEnabled(false);
        for (const char* part : {"Health", "dust"})
            if (sf::Object* o2 = soldier->findChild(part))
                o2->setActive(false);

        sf::Object& cam = w.createObject("Portrait Camera");
        cam.setTag("MainCamera");
        cam.addComponent<sf::render::Camera>().fieldOfView = 30.0f;
        sf::Object& sun = w.createObject("Portrait Sun");
        sun.transform().setRotation(sf::fromEuler({40, 30, 0}));
        sf::render::Light& light = sun.addComponent<sf::render::Light>();
        light.shadows = false;
        light.intensity = 1.25f;

        // The attack's wind-up (weapon raised, bow drawn), held still, then drawn over black and
        // over white.
        for (sf::anim::Animator* a : soldier->getComponentsInChildren<sf::anim::Animator>()) {
            a->setBool("Start", true);
            a->setBool("Attacking", true);
        }
        host->runFrames(20);
        // Framed on the posed figure.
        const Bounds b = boundsOf(*soldier);
        const sf::Vec3 centre = (b.min + b.max) * 0.5f;
        const float size = std::max(b.max.y - b.min.y, std::max(b.max.x - b.min.x, b.max.z - b.min.z));
        const float fov = 30.0f;
        const float distance = size * 0.5f / std::tan(fov * 0.5f * sf::kDegToRad) / 0.74f;
        // Looking a little above the figure's middle puts its feet on the plate's strip of ground.
        const sf::Vec3 target = centre + sf::Vec3{0, size * 0.08f, 0};
        cam.transform().setPosition(target + sf::Vec3{0, size * 0.18f, -distance});
        cam.transform().lookAt(target);
        w.setTimeScale(0);
        host->runFrames(1);
        const auto blackFile = scratch / "black.png", whiteFile = scratch / "white.png";
        if (!shoot(*host, {0, 0, 0, 1}, blackFile, error) || !shoot(*host, {1, 1, 1, 1}, whiteFile, error)) {
            std::cerr << "sf_render_portraits: " << error << "\n";
            return 1;
        }
        w.setTimeScale(1);
        const auto black = sf::render::loadImage(blackFile), white = sf::render::loadImage(whiteFile);
        if (!black.ok || !white.ok) {
            std::cerr << "sf_render_portraits: " << black.error << white.error << "\n";
            return 1;
        }

        sf::render::Image out = backdrop;
        const int scale = black.image.width / kOut;
        for (int y = 0; y < kOut; ++y)
            for (int x = 0; x < kOut; ++x) {
                sf::Vec4 sum{0};
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        const sf::Color k = black.image.pixel(x * scale + sx, y * scale + sy);
                        const sf::Color wh = white.image.pixel(x * scale + sx, y * scale + sy);
                        // Coverage from the mean difference of the channels; colour = over-black / alpha.
                        const float a = std::clamp(1.0f - ((wh.r - k.r) + (wh.g - k.g) + (wh.b - k.b)) / 3.0f,
                                                   0.0f, 1.0f);
                        sum += sf::Vec4{k.r, k.g, k.b, a}; // premultiplied
                    }
                sum /= float(scale * scale);
                if (sum.w <= 0.002f)
                    continue;
                const sf::Color d = out.pixel(x, y);
                const float a = sum.w;
                const sf::Color c{std::min(1.0f, sum.x / a), std::min(1.0f, sum.y / a),
                                  std::min(1.0f, sum.z / a), 1};
                out.setPixel(x, y,
                             {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a),
                              std::max(d.a, a)});
            }
        const auto file = root / "pictures" / "troops" / (std::string(type.playerTemplate) + ".png");
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!sf::render::writePng(file, out, false, &error)) {
            std::cerr << "sf_render_portraits: " << file.string() << ": " << error << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
