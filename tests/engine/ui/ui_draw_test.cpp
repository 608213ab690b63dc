// Drawing through real OpenGL (SDL offscreen driver, Mesa llvmpipe): fill amounts, pictures and
// the missing-picture placeholder, text at a known place, drop shadows. Skips when no OpenGL 3.3
// context can be made.
#include "ui_test_support.hpp"

#include "support/offscreen_gl.hpp"
#include "support/temp_dir.hpp"

#include <sf/platform/window.hpp>
#include <sf/render/renderer.hpp>
#include <sf/ui/render/ui_renderer.hpp>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace sf;
using namespace sf::ui;

constexpr int kW = 320;
constexpr int kH = 240;

class UiDraw : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { gl() = sf::test::OffscreenGl::open(kW, kH); }
    static void TearDownTestSuite() { gl().close(); }
    void SetUp() override {
        if (!renderer())
            GTEST_SKIP() << gl().error;
        renderer()->environment().background = {0, 0, 0, 1};
        renderer()->quality().antiAliasing = 0;
    }
    static sf::test::OffscreenGl& gl() {
        static sf::test::OffscreenGl g;
        return g;
    }
    static std::unique_ptr<render::Renderer>& renderer() { return gl().renderer; }

    /// Draws one frame of the world's user interface over a black background; rows from the top.
    render::Image drawFrame(World& world, UiRenderer& ui) {
        render::Renderer& r = *renderer();
        r.beginFrame(kW, kH);
        ui.draw(world, {float(kW), float(kH)});
        r.endFrame();
        return r.readPixels();
    }
    /// Pixel at (x, y) in the user interface's y-up coordinates.
    static Color at(const render::Image& img, int x, int y) { return img.pixel(x, kH - 1 - y); }
    static bool near(Color a, Color b, float tol = 0.06f) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
};

// A canvas of one canvas unit per pixel.
std::string pixelCanvas(const std::string& children) {
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}],
               "children": [)" +
           children + "]}]}";
}

std::string box(const char* name, int x, int y, int w, int h, const std::string& components) {
    return std::string(R"({"name": ")") + name +
           R"(", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + "," +
           std::to_string(h) + "]}, " + components + "]}";
}

TEST_F(UiDraw, HalfFilledHorizontalImage) {
    uitest::UiWorld w({kW, kH});
    w.load(pixelCanvas(
        box("Bar", 40, 40, 200, 60,
            R"({"type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled", "fillAmount": 0.5})")));
    UiRenderer ui(*renderer());
    render::Image img = drawFrame(w.world, ui);
    // Filled from the left: x 40..140 red, 140..240 black; the bar's rows only.
    for (int x : {41, 90, 138})
        EXPECT_TRUE(near(at(img, x, 70), {1, 0, 0, 1})) << "x " << x;
    for (int x : {142, 200, 238})
        EXPECT_TRUE(near(at(img, x, 70), {0, 0, 0, 1})) << "x " << x;
    EXPECT_TRUE(near(at(img, 90, 38), {0, 0, 0, 1}));
    EXPECT_TRUE(near(at(img, 90, 102), {0, 0, 0, 1}));
    // Count the red columns along the middle row: 100 of them.
    int red = 0;
    for (int x = 0; x < kW; ++x)
        red += near(at(img, x, 70), {1, 0, 0, 1});
    EXPECT_NEAR(red, 100, 1);

    // From the right, a quarter.
    Image& bar = w.get<Image>("Canvas/Bar");
    bar.fillOrigin = 1;
    bar.fillAmount = 0.25f;
    img = drawFrame(w.world, ui);
    EXPECT_TRUE(near(at(img, 230, 70), {1, 0, 0, 1}));
    EXPECT_TRUE(near(at(img, 180, 70), {0, 0, 0, 1}));
    red = 0;
    for (int x = 0; x < kW; ++x)
        red += near(at(img, x, 70), {1, 0, 0, 1});
    EXPECT_NEAR(red, 50, 1);
    // Simple images ignore the amount.
    bar.imageType = ImageType::Simple;
    img = drawFrame(w.world, ui);
    EXPECT_TRUE(near(at(img, 45, 70), {1, 0, 0, 1}));
}

TEST_F(UiDraw, PicturesAndTheMissingPicturePlaceholder) {
    // A content folder of our own with one picture: left half blue, right half green.
    const sf::test::TempDir content("sf-ui-draw");
    const std::filesystem::path& root = content.path();
    std::filesystem::create_directories(root / "pictures" / "ui");
    render::Image pic = render::Image::filled(16, 8, {0, 0, 1, 1});
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            pic.setPixel(x, y, {0, 1, 0, 1});
    ASSERT_TRUE(render::writePng(root / "pictures" / "ui" / "halves.png", pic));

    uitest::LogCapture log(sf::log::Level::Error);
    AssetRegistry assets(root);
    World world(assets);
    UiSystem& uis = world.addSystem<UiSystem>();
    uis.setScreenSize({kW, kH});
    ASSERT_TRUE(
        world
            .addSceneObjects(
                Json::parse(pixelCanvas(
                    box("Pic", 20, 20, 160, 80, R"({"type": "Image", "picture": "ui/halves"})") + "," +
                    box("Gone", 200, 20, 64, 64,
                        R"({"type": "Image", "picture": "ui/absent", "color": [0, 0, 0, 1]})"))),
                "draw.json")
            .isOk());
    UiRenderer ui(*renderer());
    render::Image img = drawFrame(world, ui);
    drawFrame(world, ui);
    EXPECT_TRUE(near(at(img, 50, 60), {0, 0, 1, 1}));
    EXPECT_TRUE(near(at(img, 150, 60), {0, 1, 0, 1}));
    // The missing one: magenta and black squares although its tint is black; reported once.
    int magenta = 0, black = 0;
    for (int y = 20; y < 84; ++y)
        for (int x = 200; x < 264; ++x) {
            magenta += near(at(img, x, y), {1, 0, 1, 1}, 0.1f);
            black += near(at(img, x, y), {0, 0, 0, 1}, 0.1f);
        }
    EXPECT_GT(magenta, 64 * 64 / 3);
    EXPECT_GT(black, 64 * 64 / 3);
    EXPECT_EQ(log.count("ui/absent"), 1u);
}

TEST_F(UiDraw, TextOfAKnownStringAtAKnownPlace) {
    uitest::UiWorld w({kW, kH});
    // White "Six Fronts", 24 pixels high, top-left aligned in a box whose top-left is (30, 200).
    w.load(pixelCanvas(
        box("Caption", 30, 120, 260, 80, R"({"type": "Text", "text": "Six Fronts", "fontSize": 24})")));
    UiRenderer ui(*renderer());
    render::Image img = drawFrame(w.world, ui);
    const render::Font* f = renderer()->font(renderer()->defaultFont(24));
    ASSERT_NE(f, nullptr);
    const float width = f->measure("Six Fronts").x;
    // Bounding box of the lit pixels (y up).
    int x0 = kW, x1 = -1, y0 = kH, y1 = -1, lit = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (at(img, x, y).r > 0.5f) {
                ++lit;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GT(lit, 100);
    EXPECT_NEAR(x0, 30, 3);
    EXPECT_NEAR(x1, 30 + width, 3);
    EXPECT_LE(y1, 200);
    EXPECT_GE(y1, 200 - 8);      // capitals reach close to the top of the line
    EXPECT_GE(y0, 200 - 24 - 1); // nothing below the line's descent
    // Centred and bold: the block moves to the middle of the box.
    Text& t = w.get<Text>("Canvas/Caption");
    t.alignment = Alignment::Center;
    t.font = FontStyle::Bold;
    img = drawFrame(w.world, ui);
    int cx0 = kW, cx1 = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (at(img, x, y).r > 0.5f)
                cx0 = std::min(cx0, x), cx1 = std::max(cx1, x);
    EXPECT_NEAR((cx0 + cx1) * 0.5f, 30 + 130, 3);
    // Hidden with its object: nothing drawn.
    w.world.find("Canvas/Caption")->setActive(false);
    img = drawFrame(w.world, ui);
    EXPECT_EQ(ui.lastQuadCount(), 0u);
}

TEST_F(UiDraw, ShadowUnderTheImageAndAlpha) {
    uitest::UiWorld w({kW, kH});
    w.load(pixelCanvas(box(
        "Card", 100, 100, 80, 60,
        R"({"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Shadow", "effectColor": [0, 0, 1, 1], "effectDistance": [6, -6]})")));
    UiRenderer ui(*renderer());
    render::Image img = drawFrame(w.world, ui);
    EXPECT_TRUE(near(at(img, 140, 130), {1, 1, 1, 1})); // the image on top
    EXPECT_TRUE(near(at(img, 183, 120), {0, 0, 1, 1})); // right of it: the shadow
    EXPECT_TRUE(near(at(img, 140, 97), {0, 0, 1, 1}));  // below it
    EXPECT_TRUE(near(at(img, 140, 163), {0, 0, 0, 1})); // above it: nothing
    // Switched off: no shadow.
    w.get<Shadow>("Canvas/Card").setEnabled(false);
    img = drawFrame(w.world, ui);
    EXPECT_TRUE(near(at(img, 183, 120), {0, 0, 0, 1}));
    // Half alpha on the element: half as bright.
    w.get<UiRect>("Canvas/Card").alpha = 0.5f;
    img = drawFrame(w.world, ui);
    EXPECT_NEAR(at(img, 140, 130).r, 0.5f, 0.06f);
}

} // namespace

namespace {

// The demo scene draws at a phone-like size without OpenGL errors; the picture is kept for a look.
TEST_F(UiDraw, DemoSceneDraws) {
    uitest::UiWorld w({kW, kH});
    ASSERT_TRUE(w.world.loadSceneNow("UiDemo").isOk()) << w.world.lastLoadError();
    w.frame();
    UiRenderer ui(*renderer());
    render::Image img = drawFrame(w.world, ui);
    EXPECT_EQ(renderer()->stats().glErrors, 0);
    EXPECT_GT(ui.lastQuadCount(), 100u);
    // The backdrop covers the screen: no pure black pixel remains of the clear colour.
    EXPECT_FALSE(near(at(img, 2, 2), {0, 0, 0, 1}, 0.01f));
    const char* out = std::getenv("SF_TEST_OUTPUT_DIR");
    const std::filesystem::path dir = out && *out ? out : std::filesystem::temp_directory_path();
    render::writePng(dir / "ui_demo.png", img);
}

} // namespace
