// Screenshots through the whole program (game::app::run with --screenshot) on the real content: the
// start-up scene (the default) and the first battlefield are drawn, not left blank, at the asked
// size. SDL's offscreen driver on Mesa llvmpipe: no display needed.
#include "app/Program.hpp"
#include "app/WindowRun.hpp"
#include "app_support.hpp"

#include "support/temp_dir.hpp"

#include <sf/core/assets.hpp>

#include <sf/platform/window.hpp>

#include <cmath>
#include <sstream>

namespace apptest {
namespace {

class AppScreenshot : public DataDirFixture {
  protected:
    void SetUp() override {
        DataDirFixture::SetUp();
        sf::platform::WindowDesc d;
        d.hidden = true;
        d.width = 64;
        d.height = 64;
        if (!sf::platform::Window::create(d).window)
            GTEST_SKIP() << "no window can be made here";
    }
};

// The window shows the game's icon: the picture of the content folder is read and handed to the
// window; a content folder without it leaves a plain window (and says so in the log).
TEST_F(AppScreenshot, WindowTakesTheGamesIconFromTheContentFolder) {
    sf::platform::WindowDesc d;
    d.hidden = true;
    auto created = sf::platform::Window::create(d);
    ASSERT_TRUE(created.window);
    EXPECT_TRUE(game::app::setWindowIcon(*created.window, sf::contentRoot()));
    sf::test::TempDir empty;
    EXPECT_FALSE(game::app::setWindowIcon(*created.window, empty.path()));
    EXPECT_FALSE(created.window->setIcon(nullptr, 4, 4, 0));
    const std::uint8_t px[4 * 4] = {};
    EXPECT_FALSE(created.window->setIcon(px, 4, 4, sizeof px)) << "16 bytes cannot hold 4 x 4 pixels";
    EXPECT_TRUE(created.window->setIcon(px, 2, 2, sizeof px));
}

TEST_F(AppScreenshot, StartupSceneAndFirstBattlefieldAreNotBlank) {
    struct Case {
        std::vector<std::string> sceneArgs;
        const char* scene;
        int minColours;
        int minPartsDrawn;
    };
    // The start-up scene may be all user interface (no 3D parts); a battlefield has many parts.
    const Case cases[] = {
        {{}, nullptr, 4, 0},
        {{"--scene", "Plains"}, "Plains", 40, 20},
        {{"--scene", "Plains", "--phone"}, "Plains", 40, 20},
    };
    std::vector<sf::render::Image> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sceneArgs));
        const std::filesystem::path file = dataDir / "shot.png";
        std::filesystem::remove(file);
        std::vector<std::string> args = {"--screenshot", file.string(), "--frames", "30",
                                         "--width",      "320",         "--height", "180"};
        args.insert(args.end(), c.sceneArgs.begin(), c.sceneArgs.end());
        CommandLine cl(args);
        ErrorLog errors;
        std::ostringstream out, err;
        ASSERT_EQ(game::app::run(cl.argc(), cl.argv(), out, err), 0) << err.str();
        EXPECT_EQ(errors.joined(), "");
        const std::string line = out.str();
        EXPECT_NE(line.find("(320x180, scene "), std::string::npos) << line;
        if (c.scene) {
            EXPECT_NE(line.find(std::string("scene ") + c.scene + ", 30 frames"), std::string::npos) << line;
        }
        const auto parts = line.find(" parts drawn");
        ASSERT_NE(parts, std::string::npos) << line;
        const int drawn = std::stoi(line.substr(line.rfind(", ", parts) + 2));
        EXPECT_GE(drawn, c.minPartsDrawn) << line;

        sf::render::ImageResult img = sf::render::loadImage(file);
        ASSERT_TRUE(img.ok) << img.error;
        EXPECT_EQ(img.image.width, 320);
        EXPECT_EQ(img.image.height, 180);
        const PictureSummary s = summarise(img.image);
        EXPECT_GE(s.distinctColours, c.minColours) << "a blank or flat picture";
        EXPECT_GT(s.luminanceSpread, 0.2f) << "no contrast: nothing drawn over the background";
        pictures.push_back(std::move(img.image));
    }
    // --phone: the battlefield shows its phone layout (the touch joystick instead of the
    // keyboard-and-mouse controls), so the two pictures of the same frame differ.
    ASSERT_EQ(pictures.size(), 3u);
    const sf::render::Image& desktop = pictures[1];
    const sf::render::Image& phone = pictures[2];
    int differing = 0;
    for (int y = 0; y < desktop.height; ++y)
        for (int x = 0; x < desktop.width; ++x) {
            const sf::Color a = desktop.pixel(x, y), b = phone.pixel(x, y);
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f;
        }
    EXPECT_GT(differing, desktop.width * desktop.height / 100)
        << "the phone layout looks like the desktop one";
}

} // namespace
} // namespace apptest
