// The game program's windowed path: options, and screenshots of scenes drawn through the real
// window, RenderSystem and frame loop (SDL offscreen, llvmpipe).
#include "app/WindowRun.hpp"
#include "engine/render/gl_fixture.hpp"
#include "engine/render/scene_content.hpp"

#include <sf/log.hpp>

#include <cstdlib>
#include <sstream>

using namespace sf;
using namespace sf::render::test;

namespace {

TEST(AppOptions, WindowOptionsParseAndBadOnesAreRefused) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        // A part of the expected message, looked for only when ok is false.
        const char* error;
    };
    // The refused sizes cover different cases: "wide" has no digits, "640x" has a number with
    // something after it, and "8" is a whole number but still not accepted as a height.
    const Case cases[] = {
        {{"--screenshot", "a.png", "--frames", "5", "--scene", "Demo"}, true, ""},
        {{"--width", "640", "--height", "360", "--fullscreen"}, true, ""},
        {{"--screenshot"}, false, "--screenshot needs a file name"},
        {{"--width", "wide"}, false, "--width needs a whole number of pixels"},
        {{"--height", "8"}, false, "--height needs a whole number of pixels"},
        {{"--width", "640x"}, false, "--width needs"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"sixfronts"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        game::app::Options o;
        std::string error;
        EXPECT_EQ(game::app::parseOptions(int(argv.size()), argv.data(), o, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    game::app::Options o;
    std::string error;
    const char* argv[] = {"sixfronts", "--screenshot", "out.png",  "--frames", "7",
                          "--width",   "640",          "--height", "360"};
    ASSERT_TRUE(game::app::parseOptions(9, argv, o, error));
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.frames, 7);
    // framesGiven tells a count from the command line apart from the default, so code that fills
    // in options by hand has to set it along with frames.
    EXPECT_TRUE(o.framesGiven);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_FALSE(o.fullscreen);
}

class AppWindow : public ::testing::Test {
  protected:
    // Tries a small hidden window first, which is destroyed again at the end of the condition.
    // Where none can be made, GTEST_SKIP leaves SetUp and the test body does not run.
    void SetUp() override {
        platform::WindowDesc d;
        d.hidden = true;
        d.width = 64;
        d.height = 64;
        if (!platform::Window::create(d).window)
            GTEST_SKIP() << "no window can be made here";
        const char* old = std::getenv("SF_CONTENT_DIR");
        // Copied into a string because a later setenv may invalidate the pointer from getenv. An
        // unset variable becomes an empty string, which TearDown answers with unsetenv.
        oldContent = old ? old : "";
    }
    void TearDown() override {
        if (oldContent.empty())
            ::unsetenv("SF_CONTENT_DIR");
        else
            ::setenv("SF_CONTENT_DIR", oldContent.c_str(), 1);
    }
    std::string oldContent;
};

TEST_F(AppWindow, ScreenshotDrawsTheChosenSceneAtTheAskedSize) {
    // Declared before the run so that the temporary content folder outlives it. The cube is unlit,
    // so its colour on screen does not depend on lights, and it sits straight ahead of the camera.
    TempContent content;
    content.scene("Marker", R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
      {"name": "Marker", "scale": [2, 2, 2], "components": [{"type": "MeshRenderer",
         "material": {"shader": "Unlit/Color", "color": [1, 0.5, 0]}}]}])");
    ::setenv("SF_CONTENT_DIR", content.root().c_str(), 1);
    game::app::Options o;
    o.scene = "Marker";
    o.width = 200;
    o.height = 100;
    o.frames = 3;
    o.framesGiven = true;
    o.screenshot = (outputDir() / "app_marker.png").string();
    std::ostringstream out, err;
    // An assertion, because the picture is worth reading only after a run that succeeded.
    ASSERT_EQ(game::app::runWindowed(o, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("200x100, scene Marker, 3 frames"), std::string::npos) << out.str();
    render::ImageResult img = render::loadImage(o.screenshot);
    ASSERT_TRUE(img.ok) << img.error;
    EXPECT_EQ(img.image.width, 200);
    EXPECT_EQ(img.image.height, 100);
    // (100, 50) is the middle of the 200 x 100 picture, where the cube is; (3, 3) is near a
    // corner, where only the background shows. The tolerance of 1.5 / 255 allows for rounding to
    // 8-bit channels.
    EXPECT_COLOR_NEAR(img.image.pixel(100, 50), (Color{1, 0.5f, 0, 1}), 1.5f / 255);
    EXPECT_COLOR_NEAR(img.image.pixel(3, 3), render::Environment{}.background, 1.5f / 255);
}

TEST_F(AppWindow, ScreenshotOfTheDemoSceneShowsItsCubes) {
    game::app::Options o;
    o.scene = "Demo"; // the real content folder
    o.width = 320;
    o.height = 180;
    // Neither frames nor framesGiven is set here, so the run falls back to the 60 frames checked
    // below.
    o.screenshot = (outputDir() / "app_demo.png").string();
    std::ostringstream out, err;
    ASSERT_EQ(game::app::runWindowed(o, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("60 frames"), std::string::npos) << out.str(); // screenshot default
    render::ImageResult img = render::loadImage(o.screenshot);
    ASSERT_TRUE(img.ok) << img.error;
    int reddish = 0;
    for (int y = 0; y < img.image.height; ++y)
        for (int x = 0; x < img.image.width; ++x) {
            Color c = img.image.pixel(x, y);
            // The comparison adds 1 for a pixel with strong red and weak green and blue. The wide
            // limits leave room for shading that changes as the cube turns, and 20 of the 57,600
            // pixels are not enough to pass.
            reddish += c.r > 0.5f && c.g < 0.35f && c.b < 0.35f;
        }
    EXPECT_GT(reddish, 20) << "the red spinning cube should be in view";
}

TEST_F(AppWindow, AMissingSceneIsAnErrorNotAPicture) {
    game::app::Options o;
    o.scene = "No Such Scene";
    o.screenshot = (outputDir() / "app_missing.png").string();
    // A picture left by an earlier run would make the final check fail even if this run wrote
    // nothing.
    std::filesystem::remove(o.screenshot);
    std::ostringstream out, err;
    // The failure is expected, so its log lines are kept off stderr. The setting is shared by the
    // whole process: the check in between is an EXPECT, which carries on after a failure, so
    // logging is turned back on for later tests.
    log::setStderrEnabled(false);
    EXPECT_EQ(game::app::runWindowed(o, out, err), 1);
    log::setStderrEnabled(true);
    EXPECT_NE(err.str().find("No Such Scene"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(o.screenshot));
}

} // namespace
