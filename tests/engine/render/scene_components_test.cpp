// The render components in real worlds with no renderer: loading from content, cameras, screen
// rays, primitive cubes, particle effects' play/stop/isPlaying in game time.
#include "scene_content.hpp"

#include <sf/core/headless.hpp>
#include <sf/core/mesh_shape.hpp>
#include <sf/core/object.hpp>
#include <sf/core/transform.hpp>
#include <sf/log.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/render/scene/light.hpp>
#include <sf/render/scene/mesh_renderer.hpp>
#include <sf/render/scene/particle_emitter.hpp>
#include <sf/render/scene/render_settings.hpp>

#include <gtest/gtest.h>

using namespace sf;
using namespace sf::render;
using namespace sf::render::test;

namespace {

// The names "checker" and "rock" refer to files that the fixture writes before the scene is
// loaded. The second camera has no tag, so it takes the main role only when the tagged one is off.
constexpr const char* kScene = R"([
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 40, "farClip": 300}]},
  {"name": "Other Camera", "components": [{"type": "Camera"}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1.2, "shadows": false}]},
  {"name": "Ground", "scale": [5, 1, 5], "components": [{"type": "MeshRenderer", "mesh": "plane",
     "material": {"color": "#4f7a3a", "castShadows": false}}]},
  {"name": "Post", "components": [{"type": "MeshRenderer", "mesh": "cube",
     "material": {"shader": "Unlit/UnlitAlphaWithFade", "color": [1, 0, 0, 0.5], "picture": "checker"}}]},
  {"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "rock"}]},
  {"name": "Soldier", "children": [
     {"name": "dust", "components": [{"type": "ParticleEmitter", "rate": 30, "lifetime": 0.5,
        "colorOverLife": [{"time": 0, "color": [0.8, 0.7, 0.5, 0.6]}, {"time": 1, "color": [0.8, 0.7, 0.5, 0]}]}]}]}
])";

// Prepares content on disk only. Each test builds its own host, so no world is shared between
// tests.
class SceneComponents : public ::testing::Test {
  protected:
    void SetUp() override {
        render::Image checker = render::Image::filled(4, 4, {1, 1, 1, 1});
        // One black corner on white marks the picture, so a flipped or blank copy would fail the
        // pixel check after loading.
        checker.setPixel(0, 0, {0, 0, 0, 1});
        content.picture("checker", checker);
        content.mesh("rock", render::makeSphere(1.0f, 5, 3));
        content.scene("Field", kScene);
    }
    TempContent content;
};

TEST_F(SceneComponents, LoadFromContentWithTheirFields) {
    HeadlessHost host({.contentRoot = content.root()});
    ASSERT_TRUE(host.loadScene("Field")) << host.world().lastLoadError();
    World& w = host.world();

    Camera* cam = Camera::main(w);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->object().name(), "Main Camera");
    // 40 and 300 are exact as floats and can be compared directly. 1.2 is not, so the light's
    // intensity below uses EXPECT_FLOAT_EQ.
    EXPECT_EQ(cam->fieldOfView, 40.0f);
    EXPECT_EQ(cam->farClip, 300.0f);

    Light* sun = Light::main(w);
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
    EXPECT_FALSE(sun->shadows);

    MeshRenderer* ground = w.find("Ground")->getComponent<MeshRenderer>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->mesh.name, "plane");
    EXPECT_TRUE(ground->mesh.builtin());
    EXPECT_EQ(ground->material.shader.name(), "Lit"); // the default
    EXPECT_FALSE(ground->material.castShadows);
    // Colour strings are read as bytes over 255: 4f is 79, which gives about 0.31.
    EXPECT_NEAR(ground->material.color.r, 0x4f / 255.0f, 1e-6f);

    MeshRenderer* post = w.find("Post")->getComponent<MeshRenderer>();
    EXPECT_EQ(post->material.shader, Shader::find("Unlit/UnlitAlphaWithFade"));
    EXPECT_EQ(post->material.color.a, 0.5f);
    // Stops the test here when the picture is missing, because the next lines read through its
    // image pointer.
    ASSERT_TRUE(post->material.picture);
    EXPECT_EQ(post->material.picture.image->width, 4);
    EXPECT_EQ(post->material.picture.image->pixel(0, 0).r, 0.0f);

    MeshRenderer* rock = w.find("Rock")->getComponent<MeshRenderer>();
    ASSERT_FALSE(rock->mesh.builtin());
    // Built again with the fixture's numbers, so the expected count follows the mesh maker and is
    // not a fixed figure.
    EXPECT_EQ(rock->mesh.data->triangleCount(), render::makeSphere(1.0f, 5, 3).triangleCount());

    // The emitter sits on a child, so it is found by the path from its parent.
    ParticleEmitter* dust = w.find("Soldier/dust")->getComponent<ParticleEmitter>();
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->rate, 30.0f);
    ASSERT_EQ(dust->colorOverLife.size(), 2u);
    EXPECT_FLOAT_EQ(dust->colorOverLife[1].color.a, 0.0f);
    EXPECT_TRUE(dust->isPlaying()); // plays on awake
}

TEST_F(SceneComponents, BadValuesAreRejectedAtLoadNamingTheField) {
    // One faulty component as JSON, and a word that the error message must contain: the field's
    // name or the value that was not found.
    struct Case {
        const char* component;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "material": {"shader": "Glow"}})", "shader"},
        {R"({"type": "MeshRenderer", "material": {"picture": "nowhere"}})", "nowhere"},
        {R"({"type": "MeshRenderer", "mesh": "teapot"})", "teapot"},
        {R"({"type": "MeshRenderer", "mesh": 3})", "mesh"},
        {R"({"type": "Camera", "fieldOfView": "wide"})", "fieldOfView"},
    };
    // These loads are meant to fail, so their errors are kept off the console. The loop uses only
    // EXPECT checks, which do not return early, so the line that turns the output on again is
    // always reached.
    log::setStderrEnabled(false);
    for (const Case& c : cases) {
        // Replaces the same scene file for each case, before a new host is made to read it.
        content.scene("Bad", std::string(R"([{"name": "Thing", "components": [)") + c.component + "]}]");
        HeadlessHost host({.contentRoot = content.root()});
        Status s = host.loadScene("Bad");
        EXPECT_FALSE(s) << c.component;
        // The message has to name the object as well as the faulty part, so that an author can
        // find the place in a large scene.
        EXPECT_NE(s.message().find("Thing"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(c.expect), std::string::npos) << s.message();
    }
    log::setStderrEnabled(true);
}

TEST_F(SceneComponents, ScreenRaysUseTheSettingsScreenSize) {
    HeadlessHost host({.contentRoot = content.root()});
    ASSERT_TRUE(host.loadScene("Field"));
    World& w = host.world();
    Camera* cam = Camera::main(w);
    EXPECT_EQ(cam->screenSize(), Vec2(1280, 720)); // no settings: the default size
    render::Ray centre = cam->screenPointToRay({640, 360});
    EXPECT_NEAR(glm::distance(centre.direction, cam->transform().forward()), 0.0f, 1e-5f);
    // The ray through the screen point of a ground point hits that point.
    Vec3 target{2, 0, 3};
    // Goes from world to screen and back, so the two conversions must agree on the direction of y
    // and on the screen size.
    Vec3 sp = cam->worldToScreenPoint(target);
    render::Ray ray = cam->screenPointToRay({sp.x, sp.y});
    // The distance at which the ray reaches y = 0: from a height of 10 with a direction y of -0.5
    // it is 20. The ray must not run level with the ground.
    float t = -ray.origin.y / ray.direction.y;
    EXPECT_NEAR(glm::distance(ray.origin + ray.direction * t, target), 0.0f, 1e-3f);

    RenderSettings::ensure(w).setScreenSize({400, 300});
    EXPECT_EQ(cam->screenSize(), Vec2(400, 300));
    // (200, 150) is the middle of 400 x 300 as (640, 360) was of 1280 x 720, so the direction
    // stays the same, also because both sizes are 4:3 or wider and the centre ignores the aspect.
    EXPECT_NEAR(glm::distance(cam->screenPointToRay({200, 150}).direction, centre.direction), 0.0f, 1e-5f);
    // Turning the camera off hands the main role to the other one.
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(w)->object().name(), "Other Camera");
}

TEST(RenderScene, PrimitiveCubeBecomesARendererWithItsLook) {
    HeadlessHost host;
    World& w = host.world();
    Object& cube = w.createPrimitiveCube("Post");
    cube.getComponent<MeshShape>()->color = {0.1f, 0.2f, 0.3f, 1};
    // The first call turns the MeshShape into a renderer with the same colour and removes the
    // shape. Later calls return that renderer, so the reference r stays the one to edit.
    MeshRenderer& r = MeshRenderer::of(cube);
    EXPECT_EQ(cube.getComponent<MeshShape>(), nullptr);
    EXPECT_EQ(&MeshRenderer::of(cube), &r); // the same one again
    EXPECT_EQ(r.mesh.name, "cube");
    EXPECT_EQ(r.material.color, (Color{0.1f, 0.2f, 0.3f, 1}));
    r.material.shader = Shader::find("Unlit/UnlitAlphaWithFade");
    r.material.color.a = 0.4f;
    EXPECT_TRUE(r.material.shader);
    EXPECT_FALSE(Shader::find("No/Such"));
    Object& bare = w.createObject("Bare");
    // An object with neither a shape nor a renderer gets a new renderer, with the cube as its
    // mesh.
    EXPECT_EQ(MeshRenderer::of(bare).mesh.name, "cube");
}

TEST(RenderScene, ParticleEffectsPlayAndStopInGameTime) {
    HeadlessHost host;
    World& w = host.world();
    Object& o = w.createObject("Flash");
    ParticleEmitter& flash = o.addComponent<ParticleEmitter>();
    EXPECT_TRUE(flash.isPlaying()); // played on awake
    flash.stop();
    EXPECT_FALSE(flash.isPlaying());
    // Makes a one-shot effect: it emits for 0.2 s and its last particle lives 0.3 s more, so it
    // ends at 0.5 s. Jitter is 0 because varying lifetimes would blur that moment.
    flash.looping = false;
    flash.duration = 0.2f;
    flash.lifetime = 0.3f;
    flash.lifetimeJitter = 0;
    flash.play();
    host.runFor(0.4, 0.02);
    EXPECT_TRUE(flash.isPlaying()); // 0.4 s < 0.2 + 0.3
    // Brings the total to 0.6 s, past the end at 0.5 s.
    host.runFor(0.2, 0.02);
    EXPECT_FALSE(flash.isPlaying());

    // Game time: a paused game keeps a one-shot effect playing.
    flash.play();
    w.setTimeScale(0);
    // Two seconds of host time pass, four times the effect's length, but at time scale 0 no game
    // time does.
    host.runFor(2.0, 0.02);
    EXPECT_TRUE(flash.isPlaying());
    w.setTimeScale(1);

    // Hidden objects stop their effects; shown again they play on awake.
    ParticleEmitter& dust = w.createObject("dust").addComponent<ParticleEmitter>();
    EXPECT_TRUE(dust.isPlaying());
    dust.object().setActive(false);
    EXPECT_FALSE(dust.isPlaying());
    dust.object().setActive(true);
    EXPECT_TRUE(dust.isPlaying());
    // With this off, hiding still stops the effect but showing the object no longer starts it.
    dust.playOnAwake = false;
    dust.object().setActive(false);
    dust.object().setActive(true);
    EXPECT_FALSE(dust.isPlaying());
}

TEST(RenderScene, SettingsAreOnePerWorldAndHoldTheQuality) {
    HeadlessHost host;
    World& w = host.world();
    // find only looks and returns null when there are no settings yet, while ensure creates them
    // on the first call and returns the same ones afterwards.
    EXPECT_EQ(RenderSettings::find(w), nullptr);
    RenderSettings& s = RenderSettings::ensure(w);
    EXPECT_EQ(&RenderSettings::ensure(w), &s);
    EXPECT_EQ(RenderSettings::find(w), &s);
    s.quality().applyLevel(1);
    // Set after applyLevel, as a change on top of the level. The level number stays 1, and 3 is
    // not rounded to a usual sample count here.
    s.quality().antiAliasing = 3; // kept as given
    s.setAmbientLight({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(s.quality().level, 1);
    EXPECT_EQ(s.quality().antiAliasing, 3);
    EXPECT_EQ(s.ambientLight(), (Color{0.5f, 0.5f, 0.5f, 1}));
    // Runs frames with the settings present but no RenderSystem added to the world.
    host.runFrames(2);
}

} // namespace
