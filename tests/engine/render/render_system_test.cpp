// The RenderSystem drawing real worlds through real OpenGL (SDL offscreen, llvmpipe).
#include "gl_fixture.hpp"
#include "scene_content.hpp"

#include <sf/core/headless.hpp>
#include <sf/core/mesh_shape.hpp>
#include <sf/core/object.hpp>
#include <sf/core/transform.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/light.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/render/scene/particle_emitter.hpp>
#include <sf/render/scene/render_system.hpp>

using namespace sf;
using namespace sf::render;
using namespace sf::render::test;

namespace {

// The tests count on this content: four mesh renderers (Ground, Marker, Body and Head) give the
// drawn count of 4, and Squad itself draws nothing. Adding or removing a renderer here changes the
// expected counts below.
constexpr const char* kScene = R"([
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -8], "rotation": [25, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Sun", "rotation": [55, -35, 0], "components": [{"type": "Light"}]},
  {"name": "Ground", "scale": [3, 1, 3], "components": [{"type": "MeshRenderer", "mesh": "plane",
     "material": {"color": "#6f8f4a", "castShadows": false}}]},
  {"name": "Marker", "position": [0, 1, 0], "components": [{"type": "MeshRenderer",
     "material": {"shader": "Unlit/Color", "color": [1, 0, 0]}}]},
  {"name": "Squad", "position": [-3, 0, 1], "children": [
     {"name": "Body", "position": [0, 1, 0], "components": [{"type": "MeshRenderer", "mesh": "capsule",
        "material": {"color": "#2F6FDE"}}]},
     {"name": "Head", "position": [0, 2.2, 0], "scale": [0.5, 0.5, 0.5], "components": [{"type": "MeshRenderer",
        "mesh": "sphere", "material": {"color": "#e0b48c"}}]}]},
  {"name": "Dust", "position": [2.5, 0.1, 0], "components": [{"type": "ParticleEmitter", "rate": 60,
     "colorOverLife": [{"time": 0, "color": [0.9, 0.8, 0.6, 0.8]}, {"time": 1, "color": [0.9, 0.8, 0.6, 0]}]}]}
])";

// Gives each test its own hidden window, temporary content folder, host and loaded scene, so
// changes to the world or the quality never reach the next test.
class RenderSystemTest : public ::testing::Test {
  protected:
    static constexpr int kW = 320, kH = 240;

    void SetUp() override {
        platform::WindowDesc d;
        d.width = kW;
        d.height = kH;
        d.hidden = true;
        auto w = platform::Window::create(d);
        // The skip returns from SetUp with host and rs still null. The test body is then left out,
        // but TearDown still runs, and resetting empty pointers does nothing.
        if (!w.window)
            GTEST_SKIP() << "no window: " << w.error;
        window = std::move(w.window);
        content.scene("Field", kScene);
        host = std::make_unique<HeadlessHost>(HostOptions{.contentRoot = content.root()});
        // The system lives in the host's world. rs only borrows it and dangles once TearDown has
        // reset the host.
        rs = &host->world().addSystem<RenderSystem>();
        ASSERT_TRUE(rs->ok()) << rs->error();
        // Must match the window, because worldToScreenPoint works from this size. With another
        // size pixelOf would look up the wrong pixels.
        rs->settings().setScreenSize({float(kW), float(kH)});
        rs->quality().antiAliasing = 0;
        ASSERT_TRUE(host->loadScene("Field")) << host->world().lastLoadError();
    }
    void TearDown() override {
        host.reset(); // the renderer goes before the context
        window.reset();
    }
    // Runs one host frame and reads its picture back. The GL error check is an EXPECT, so a
    // failing frame is still returned and the test goes on.
    render::Image frame() {
        host->runFrames(1);
        EXPECT_EQ(rs->stats().glErrors, 0);
        return rs->renderer().readPixels();
    }
    // Screen points count y from the bottom and image rows count from the top, hence the flip: s.y
    // = 200 becomes row 240 - 200 = 40. Needs a main camera in the world.
    glm::ivec2 pixelOf(Vec3 p) {
        Vec3 s = Camera::main(host->world())->worldToScreenPoint(p);
        return {int(s.x), int(float(kH) - s.y)};
    }
    World& world() { return host->world(); }

    TempContent content;
    // Declared before host: members are destroyed in reverse order, so the host also goes first
    // when TearDown is not what ends them.
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<HeadlessHost> host;
    RenderSystem* rs = nullptr;
};

TEST_F(RenderSystemTest, DrawsTheSceneFromTheMainCamera) {
    render::Image img = frame();
    ASSERT_TRUE(render::writePng(outputDir() / "render_system_scene.png", img));
    glm::ivec2 marker = pixelOf({0, 1, -0.5f}); // front face of the unlit marker
    EXPECT_COLOR_NEAR(img.pixel(marker.x, marker.y), (Color{1, 0, 0, 1}), 1.5f / 255);
    // The capsule stands at z = 1 with its near side at about z = 0.5, facing the camera at z =
    // -8.
    glm::ivec2 body = pixelOf({-3, 1, 0.5f});
    Color b = img.pixel(body.x, body.y);
    EXPECT_GT(b.b, b.r + 0.15f) << "the squad's body should be army blue";
    EXPECT_EQ(rs->stats().drawn, 4); // ground, marker, body, head
    EXPECT_GT(rs->stats().particles, 0);
    EXPECT_EQ(rs->stats().shadowCascades, 2);
}

TEST_F(RenderSystemTest, HiddenObjectsAndDisabledRenderersAreNotDrawn) {
    frame();
    EXPECT_EQ(rs->stats().drawn, 4);
    // Squad has no renderer of its own, so the drop from 4 to 2 shows that hiding a parent reaches
    // its children.
    world().find("Squad")->setActive(false); // hides both children
    frame();
    EXPECT_EQ(rs->stats().drawn, 2);
    world().find("Marker")->getComponent<MeshRenderer>()->setEnabled(false);
    render::Image img = frame();
    EXPECT_EQ(rs->stats().drawn, 1);
    glm::ivec2 marker = pixelOf({0, 1, -0.5f});
    EXPECT_GT(img.pixel(marker.x, marker.y).g, 0.2f); // ground or sky behind, no longer red
}

TEST_F(RenderSystemTest, PrimitiveCubesAndMaterialChangesShowNextFrame) {
    Object& cube = world().createPrimitiveCube("Post");
    cube.transform().setPosition({1.5f, 0.5f, -2});
    // The colour goes on the MeshShape, before MeshRenderer::of below swaps that component for a
    // renderer that carries the look on.
    cube.getComponent<MeshShape>()->color = {0.2f, 0.9f, 0.2f, 1};
    frame();
    EXPECT_EQ(rs->stats().drawn, 5);
    MeshRenderer& mr = MeshRenderer::of(cube);
    // The fading shader moves the cube from the opaque to the translucent draws, so the drawn
    // count stays 5 while one translucent call appears.
    mr.material.shader = Shader::find("Unlit/UnlitAlphaWithFade");
    mr.material.color = {0, 0, 1, 0.5f};
    render::Image img = frame();
    EXPECT_EQ(rs->stats().drawn, 5);
    EXPECT_EQ(rs->stats().translucentDrawCalls, 1);
    glm::ivec2 p = pixelOf({1.5f, 0.5f, -2.5f});
    Color c = img.pixel(p.x, p.y);
    // Half-transparent blue gives 0.5 by itself plus half of whatever lies behind. The cube has no
    // green, so the green tested next can only come from behind it.
    EXPECT_GT(c.b, 0.45f);
    EXPECT_GT(c.g, 0.15f); // the ground shows through
}

TEST_F(RenderSystemTest, DrawCallsStayFlatFrom10To1000Soldiers) {
    // Builds n soldiers of three parts each, draws one frame and returns its draw calls. The
    // soldiers are destroyed again so that the next army starts from the same scene.
    auto army = [&](int n) {
        std::vector<Object*> made;
        for (int i = 0; i < n; ++i) {
            Object& s = world().createObject("Soldier");
            // Rows of 40, spaced 0.6 apart: soldier 85 is column 5 of row 2, at x = 5 * 0.6 - 12 =
            // -9 and z = 2 * 0.6 + 2 = 3.2.
            s.transform().setPosition({float(i % 40) * 0.6f - 12, 0, float(i / 40) * 0.6f + 2});
            for (const char* m : {"capsule", "sphere", "cube"}) {
                Object& part = world().createObject(m);
                part.setParent(&s, false);
                part.transform().setLocalPosition({0, 1, 0});
                part.transform().setLocalScale(Vec3(0.3f));
                MeshRenderer& r = part.addComponent<MeshRenderer>();
                r.mesh.name = m;
                r.material.color = i % 2 ? Color{0.85f, 0.33f, 0.17f, 1} : Color{0.18f, 0.44f, 0.87f, 1};
            }
            made.push_back(&s);
        }
        frame();
        int calls = rs->stats().drawCalls;
        for (Object* o : made)
            world().destroyNow(*o);
        return calls;
    };
    int few = army(10);
    int many = army(1000);
    // Near parts and far parts may use two levels of detail: never more than that per mesh.
    EXPECT_LE(many, few + 2 * 3);
    // The comparison above only limits growth. This fixed limit also fails when the small army is
    // already expensive.
    EXPECT_LT(many, 40);
}

TEST_F(RenderSystemTest, SettingsChangesTakeEffectOnTheNextFrame) {
    render::Image before = frame();
    EXPECT_EQ(rs->stats().samples, 0);
    rs->quality().antiAliasing = 2;
    rs->quality().shadowCascades = 4;
    rs->settings().setAmbientLight({0.1f, 0.1f, 0.1f, 1});
    render::Image after = frame();
    // A GPU that cannot do two samples falls back to none, so the expected value depends on
    // maxSamples.
    EXPECT_EQ(rs->stats().samples, rs->renderer().maxSamples() >= 2 ? 2 : 0);
    EXPECT_EQ(rs->stats().shadowCascades, 4);
    // Shaded side of the body is darker with less ambient light.
    glm::ivec2 p = pixelOf({-3.3f, 1, 0.6f});
    EXPECT_LT(luminanceOf(after.pixel(p.x, p.y)), luminanceOf(before.pixel(p.x, p.y)));
}

TEST_F(RenderSystemTest, ParticlesStandStillWhileTheGameIsPaused) {
    host->runFrames(10);
    const auto& sim = world().find("Dust")->getComponent<ParticleEmitter>()->simulation();
    // Without living particles the comparison loop below would check nothing and still pass.
    ASSERT_GT(sim.aliveCount(), 0u);
    world().setTimeScale(0);
    host->runFrames(1);
    // A copy, whereas sim refers to the live simulation. It is taken after one frame at time scale
    // 0, so the pause is already in force.
    std::vector<render::Particle> a = sim.particles();
    host->runFrames(5);
    ASSERT_EQ(sim.particles().size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(sim.particles()[i].position, a[i].position);
    world().setTimeScale(1);
}

// Draws a dark panel and its text from onFrame. It finds the RenderSystem through its own world
// and needs one to be there.
struct Label : Behaviour {
    std::string text;
    void onFrame() override {
        RenderSystem* r = world().system<RenderSystem>();
        r->canvas().fillRect({10, 10, 140, 30}, {0, 0, 0, 0.8f});
        r->canvas().drawText(r->font(20, true), text, {16, 14}, {1, 1, 1, 1});
    }
};

TEST_F(RenderSystemTest, BehavioursDrawTwoDimensionalTextOverTheScene) {
    world().createObject("Hud").addComponent<Label>().text = "Victory";
    render::Image img = frame();
    ASSERT_TRUE(render::writePng(outputDir() / "render_system_text.png", img));
    // The panel covers x 10 to 150 and y 10 to 40. Black at 0.8 alpha lets at most 0.2 of the
    // scene through, so a red value above 0.8 must come from a glyph.
    int bright = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 150; ++x)
            bright += img.pixel(x, y).r > 0.8f;
    EXPECT_GT(bright, 50);
    EXPECT_GE(rs->stats().canvasDrawCalls, 2); // the panel, then the glyphs
    auto path = outputDir() / "render_system_shot.png";
    std::string err;
    EXPECT_TRUE(rs->saveScreenshot(path, &err)) << err;
}

TEST_F(RenderSystemTest, OverlaysDrawLastOverEverythingElse) {
    std::vector<Vec2> sizes;
    // The callback stays registered and refers to the local vector, so no frame may run after this
    // test body returns.
    rs->addOverlay([&](render::Renderer& r, Vec2 px) {
        sizes.push_back(px);
        r.canvas().fillRect({0, 0, px.x, 20}, {1, 1, 0, 1}); // a yellow bar over the sky
    });
    render::Image img = frame();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], Vec2(kW, kH));
    EXPECT_COLOR_NEAR(img.pixel(kW / 2, 5), (Color{1, 1, 0, 1}), 1.0f / 255);
    frame();
    // One more frame adds exactly one more entry: the overlay runs once per frame and stays
    // registered.
    EXPECT_EQ(sizes.size(), 2u);
}

} // namespace
