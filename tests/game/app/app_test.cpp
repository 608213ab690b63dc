// The program's options and its headless run of the real demo scene.
#include "app/App.hpp"
#include "simulation/Rotator.hpp"

#include <sf/core/headless.hpp>
#include <sf/core/object.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace apptest {
namespace {

TEST(App, OptionsParse) {
    // The count passed to parseOptions includes the program name, so five arguments give 6. "End
    // screen" stays one argument despite its space.
    game::app::Options o;
    std::string error;
    const char* good[] = {"sixfronts", "--headless", "--scene", "End screen", "--frames", "12"};
    ASSERT_TRUE(game::app::parseOptions(6, good, o, error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "End screen");
    EXPECT_EQ(o.frames, 12);
    const char* bad[] = {"sixfronts", "--frames", "-3"};
    // The three refused lines share o2 and error; the search for "--fly" therefore reads what the
    // last refusal left there.
    game::app::Options o2;
    EXPECT_FALSE(game::app::parseOptions(3, bad, o2, error));
    const char* missing[] = {"sixfronts", "--scene"};
    EXPECT_FALSE(game::app::parseOptions(2, missing, o2, error));
    const char* unknown[] = {"sixfronts", "--fly"};
    EXPECT_FALSE(game::app::parseOptions(2, unknown, o2, error));
    EXPECT_NE(error.find("--fly"), std::string::npos);
}

TEST(App, DemoSceneRunsHeadless) {
    // The real content folder: the demo scene must load and behave.
    sf::HeadlessHost host;
    ASSERT_TRUE(host.loadScene("Demo"));
    // Dust is held through an ObjectRef because it is tested again after its removal, when the
    // reference must turn false. A plain pointer would not show that.
    sf::ObjectRef dust = host.world().find("Dust");
    sf::Object* spinner = host.world().find("Spinner");
    ASSERT_TRUE(dust);
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(spinner->getComponent<game::Rotator>(), nullptr);
    host.runFor(1.0);
    // One second turns the spinner 90 degrees. Dust's 1.5 s lifetime ends between this check and
    // the one at 2 s.
    EXPECT_NEAR(spinner->transform().eulerAngles().y, 90.0f, 0.05f);
    host.runFor(1.0);
    EXPECT_FALSE(dust) << "removed after its 1.5 s lifetime";
    std::ostringstream out, err;
    game::app::Options o;
    o.headless = true;
    o.scene = "Demo";
    EXPECT_EQ(game::app::runHeadless(o, out, err), 0) << err.str();
    // No frame count was set, so 180 is the headless default: 180 / 3.00 s is 60 frames a second,
    // and 150 / 3.00 s is 50 fixed steps.
    EXPECT_NE(out.str().find(
                  "scene Demo, 180 frames, 3.00 s game time, 150 fixed steps, 5 objects at start, 4 at end"),
              std::string::npos)
        << out.str();
}

} // namespace
} // namespace apptest
