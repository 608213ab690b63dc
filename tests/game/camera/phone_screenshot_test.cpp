// The phone layout of a battlefield drawn through real OpenGL (SDL offscreen driver, Mesa
// llvmpipe): the Plains battlefield with the camera controls added, on the full game host, with
// a finger holding the joystick's knob towards its upper-right corner. The pictures of both
// layouts are written to the build folder (phone_layout_Plains.png, desktop_layout_Plains.png);
// the knob shows where it should in the phone layout only. Skips when no window can be made.
#include "camera_test_support.hpp"
#include "composed_content.hpp"

#include "host/GameHost.hpp"

#include <sf/platform/window.hpp>
#include <sf/render/scene/render_system.hpp>

namespace cameratest {
namespace {

using game::LayoutMode;
using game::PhoneLayout;

constexpr int kW = 1280;
constexpr int kH = 720;

class PhoneScreenshot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sf::platform::WindowDesc d;
        d.width = kW;
        d.height = kH;
        d.hidden = true;
        d.vSync = 0;
        auto created = sf::platform::Window::create(d);
        if (!created.window) {
            skip() = created.error;
            return;
        }
        window() = std::move(created.window);
    }
    static void TearDownTestSuite() { window().reset(); }
    void SetUp() override {
        if (!window())
            GTEST_SKIP() << "no window: " << skip();
    }
    void TearDown() override { PhoneLayout::mode = LayoutMode::Auto; }
    static std::unique_ptr<sf::platform::Window>& window() {
        static std::unique_ptr<sf::platform::Window> w;
        return w;
    }
    static std::string& skip() {
        static std::string s;
        return s;
    }

    /// One second of the battlefield at 60 frames per second in `mode`, a finger on the joystick
    /// from frame 20; the last frame's picture, also written to `file` in the build folder.
    sf::render::Image draw(LayoutMode mode, const std::string& file) {
        PhoneLayout::mode = mode;
        game::GameHostOptions o;
        o.contentRoot = content_.root();
        o.dataDir = content_.data();
        o.rendering = true;
        std::string error;
        auto host = game::GameHost::create(o, &error);
        EXPECT_NE(host, nullptr) << error;
        if (!host)
            return {};
        host->setScreenSize({kW, kH});
        sf::ScriptedInput script;
        script.touch(0, sf::TouchPhase::Began, kKnobPress, 20);
        host->world().setInputSource(&script);
        sf::Status s = host->loadScene("Plains");
        EXPECT_TRUE(s) << s.message();
        host->runFrames(60, 1.0 / 60.0);
        EXPECT_TRUE(
            host->renderer()->saveScreenshot(std::filesystem::path(SF_TEST_OUTPUT_DIR) / file, &error))
            << error;
        return host->renderer()->renderer().readPixels();
    }
    /// Pixel at (x, y) in the input's convention (origin bottom-left, y up).
    static sf::Color at(const sf::render::Image& img, sf::Vec2 p) {
        return img.pixel(int(p.x), kH - 1 - int(p.y));
    }

    /// The joystick on a 1280 x 720 screen (canvas scale 2/3): base x 1048..1248, y 200..400,
    /// centre (1148, 300). A press at its upper-right corner deflects the knob along the
    /// diagonal: 0.4 of the 200-pixel base, (56.6, 56.6) pixels from the centre.
    static constexpr sf::Vec2 kKnobPress{1247, 399};
    static constexpr sf::Vec2 kKnobCentre{1148 + 56.6f, 300 + 56.6f};

    QuietLog quiet_;
    ComposedContent content_{{"Plains"}};
};

TEST_F(PhoneScreenshot, ThePhoneLayoutShowsTheJoystickWithItsKnobDeflected) {
    const sf::render::Image phone = draw(LayoutMode::Phone, "phone_layout_Plains.png");
    const sf::render::Image desktop = draw(LayoutMode::Desktop, "desktop_layout_Plains.png");
    ASSERT_EQ(phone.width, kW);
    ASSERT_EQ(desktop.width, kW);
    // The knob: a light disc (0.93 grey at 0.9 opacity) over the grass.
    for (sf::Vec2 d :
         {sf::Vec2(0, 0), sf::Vec2(-20, 0), sf::Vec2(20, 0), sf::Vec2(0, -20), sf::Vec2(0, 20)}) {
        const sf::Color c = at(phone, kKnobCentre + d);
        EXPECT_GT(c.r, 0.75f) << d.x << "," << d.y;
        EXPECT_GT(c.g, 0.75f);
        EXPECT_GT(c.b, 0.75f);
        EXPECT_LT(at(desktop, kKnobCentre + d).b, 0.6f) << "no knob on the desktop";
    }
    // The knob left the base's centre: the centre shows the ring's inside, not the knob.
    EXPECT_LT(at(phone, {1148 - 30, 300 - 30}).b, 0.7f);
}

} // namespace
} // namespace cameratest
