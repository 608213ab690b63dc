// The placement screen drawn through real OpenGL (SDL's offscreen driver on Mesa's software
// OpenGL) at 1280 x 720 and 800 x 600 on a desktop and 480 x 800 portrait in the phone layout.
// Each check compares two pictures of the same frame state that differ in one part only, so it
// holds whatever the battlefield's colours:
// - the border posts are drawn: hiding them changes the picture;
// - nothing is drawn over Start Battle: hiding the grid panel leaves Start Battle's pixels alone;
// - the Erase button's label reads once a troop is chosen: light label on a dark button.
#include "e2e_support.hpp"

#include "battle/ArmyCodePanel.hpp"
#include "battle/CharacterPlacement.hpp"
#include "camera/PhoneLayout.hpp"

#include <sf/platform/window.hpp>
#include <sf/render/image.hpp>
#include <sf/render/renderer.hpp>
#include <sf/render/scene/render_system.hpp>
#include <sf/ui/ui.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Size {
    int w, h;
    bool phone;
};

class PlacementScreenshot : public testing::TestWithParam<Size> {
  protected:
    void TearDown() override {
        host.reset();
        window.reset();
        game::PhoneLayout::mode = game::LayoutMode::Auto;
    }

    /// Opens the first level's battlefield in a hidden window of the case's size; false (with
    /// the test skipped) when this machine can make no window.
    bool open(const Size& size) {
        sf::platform::WindowDesc d;
        d.width = size.w;
        d.height = size.h;
        d.hidden = true;
        d.vSync = 0;
        auto created = sf::platform::Window::create(d);
        if (!created.window)
            return false;
        window = std::move(created.window);
        height = size.h;
        game::PhoneLayout::mode = size.phone ? game::LayoutMode::Phone : game::LayoutMode::Desktop;
        game::GameHostOptions o;
        o.dataDir = dir.path();
        o.rendering = true;
        std::string error;
        host = game::GameHost::create(o, &error);
        EXPECT_NE(host, nullptr) << error;
        if (!host)
            return false;
        host->setScreenSize({float(size.w), float(size.h)});
        EXPECT_TRUE(host->loadScene("Plains").isOk()) << host->world().lastLoadError();
        host->runFrames(70, 1.0 / 60.0);
        return true;
    }
    sf::render::Image draw() {
        host->runFrames(2, 1.0 / 60.0);
        return host->renderer()->renderer().readPixels();
    }
    sf::Object& part(const std::string& path) {
        sf::Object* o = host->world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    /// A user-interface part's rectangle in picture pixels (origin top-left).
    void box(const std::string& path, int& x0, int& y0, int& x1, int& y1) {
        host->ui().layout();
        const sf::ui::ScreenRect r = part("Battle UI/" + path).getComponent<sf::ui::UiRect>()->screenRect();
        const int h = height;
        x0 = int(std::ceil(r.x));
        x1 = int(std::floor(r.x + r.w));
        y0 = int(std::ceil(float(h) - (r.y + r.h)));
        y1 = int(std::floor(float(h) - r.y));
    }

    e2e::TempDir dir;
    int height = 0;
    std::unique_ptr<sf::platform::Window> window;
    std::unique_ptr<game::GameHost> host;
};

float lum(sf::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

/// Share of the pixels of a box that differ (any channel by more than 0.08) between two pictures.
double changed(const sf::render::Image& a, const sf::render::Image& b, int x0, int y0, int x1, int y1) {
    long n = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x, ++all) {
            const sf::Color p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::fabs(p.r - q.r) > 0.08f || std::fabs(p.g - q.g) > 0.08f || std::fabs(p.b - q.b) > 0.08f;
        }
    return all ? double(n) / double(all) : 0;
}

TEST_P(PlacementScreenshot, PostsStartBattleAndEraseAsAPlayerSeesThem) {
    const Size size = GetParam();
    if (!open(size))
        GTEST_SKIP() << "no window on this machine";
    auto* c = host->world().findComponent<game::CharacterPlacement>();
    ASSERT_NE(c, nullptr);
    if (!size.phone)
        c->showGrid();
    host->runFrames(30, 1.0 / 60.0); // the grid panel's slide

    // The border posts: the picture with them against the picture without them.
    const sf::render::Image withPosts = draw();
    sf::Object& border = part("3D grid Border");
    ASSERT_GE(border.childCount(), 4u * 4u) << "posts on all four sides";
    border.setActive(false);
    const sf::render::Image noPosts = draw();
    border.setActive(true);
    EXPECT_GT(changed(withPosts, noPosts, 0, 0, size.w, size.h), 0.0005) << "the border posts are drawn";

    // Start Battle: hiding the grid panel changes none of its pixels.
    int x0, y0, x1, y1;
    box("Buttons/Start", x0, y0, x1, y1);
    ASSERT_GT(x1 - x0, 20);
    ASSERT_GT(y1 - y0, 10);
    const sf::render::Image withPanel = draw();
    sf::Object& panel = part("Battle UI/Grid Panel");
    ASSERT_TRUE(panel.activeInHierarchy()) << "the grid panel is open in this picture";
    panel.setActive(false);
    const sf::render::Image noPanel = draw();
    panel.setActive(true);
    EXPECT_LT(changed(withPanel, noPanel, x0, y0, x1, y1), 0.02) << "the grid panel covers Start Battle";
    box("Buttons/Start Hint", x0, y0, x1, y1);
    EXPECT_LT(changed(withPanel, noPanel, x0, y0, x1, y1), 0.02) << "the grid panel covers the start hint";

    if (size.phone)
        return; // the phone layout erases by tapping a placed soldier: no Erase button
    // Erase, once a troop is chosen: a light label on a dark face.
    c->selectTroop(0);
    const sf::render::Image chosen = draw();
    box("Buttons/Erase", x0, y0, x1, y1);
    long light = 0, dark = 0, all = 0;
    for (int y = y0 + 2; y < y1 - 2; ++y)
        for (int x = x0 + 2; x < x1 - 2; ++x, ++all) {
            const float l = lum(chosen.pixel(x, y));
            light += l > 0.75f;
            dark += l < 0.35f;
        }
    ASSERT_GT(all, 0);
    EXPECT_GT(double(light) / double(all), 0.01) << "the label's light strokes";
    EXPECT_GT(double(dark) / double(all), 0.5) << "a dark face behind the label";
}

/// Share of a box's pixels that are light (label strokes) and dark (the face behind them).
void lightOnDark(const sf::render::Image& picture, int x0, int y0, int x1, int y1, double& light,
                 double& dark) {
    long l = 0, d = 0, all = 0;
    for (int y = y0 + 2; y < y1 - 2; ++y)
        for (int x = x0 + 2; x < x1 - 2; ++x, ++all) {
            const float v = lum(picture.pixel(x, y));
            l += v > 0.7f;
            d += v < 0.35f;
        }
    light = all ? double(l) / double(all) : 0;
    dark = all ? double(d) / double(all) : 0;
}

TEST_P(PlacementScreenshot, ArmyCodeButtonsAndTheirNoticeRead) {
    const Size size = GetParam();
    if (!open(size))
        GTEST_SKIP() << "no window on this machine";
    auto* codes = host->world().findComponent<game::ArmyCodePanel>();
    ASSERT_NE(codes, nullptr);
    // The longest kind of notice: an army that the first level refuses for four reasons.
    using game::ArmyCode;
    const std::string code = ArmyCode::encode(
        {{3, -36, -36, -90}, {3, -28, -36, -90}, {0, 48, 0, -90}, {0, -36, -36, -90}, {9, 4, 4, -90}});
    ASSERT_TRUE(codes->importText(code, "the test"));
    ASSERT_GT(codes->lastNotice().size(), 150u) << codes->lastNotice();
    const sf::render::Image picture = draw();
    if (const char* folder = std::getenv("SF_SHOT_DIR"))
        sf::render::writePng(std::filesystem::path(folder) / ("army_code_" + std::to_string(size.w) + "x" +
                                                              std::to_string(size.h) + ".png"),
                             picture);
    for (const char* path : {"Left Panel/Export", "Left Panel/Import", "Army Code Notice"}) {
        SCOPED_TRACE(path);
        int x0, y0, x1, y1;
        box(path, x0, y0, x1, y1);
        ASSERT_GT(x1 - x0, 30);
        ASSERT_GT(y1 - y0, 12);
        double light = 0, dark = 0;
        lightOnDark(picture, x0, y0, x1, y1, light, dark);
        EXPECT_GT(light, 0.01) << "the label's light strokes";
        EXPECT_GT(dark, 0.5) << "a dark face behind the label";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlacementScreenshot,
                         testing::Values(Size{1280, 720, false}, Size{800, 600, false}, Size{480, 800, true}),
                         [](const testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h) +
                                    (i.param.phone ? "Phone" : "");
                         });

} // namespace
