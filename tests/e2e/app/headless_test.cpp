// The headless run on the real content: the start-up scene (position 0 of the scene list) through
// the program's own GameHost for N frames, with no error in the host's log and one line of report;
// and the world it builds, with every system of the game.
#include "app/App.hpp"
#include "app/Program.hpp"
#include "app_support.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/audio/scene/audio_source.hpp>
#include <sf/nav/scene/nav_system.hpp>
#include <sf/physics/scene/physics_system.hpp>
#include <sf/ui/ui_system.hpp>

#include "camera/CamJoystick.hpp"
#include "camera/PhoneLayout.hpp"
#include "host/AdvertSystem.hpp"

#include <algorithm>
#include <sstream>

namespace apptest {
namespace {

// Adds a reset of the layout mode to the private data folder, because a test that starts the
// program with the phone option would otherwise leave that mode to the tests after it.
class AppHeadless : public DataDirFixture {
  protected:
    void TearDown() override {
        game::PhoneLayout::mode = game::LayoutMode::Auto; // process-wide: put back
        DataDirFixture::TearDown();
    }
};

// At 60 frames per second the three counts cover a single frame, 1.5 s inside the start-up scene
// and 4 s, which is past its hand-over.
TEST_F(AppHeadless, StartupSceneRunsForNFramesWithoutErrors) {
    std::string startup;
    {
        // Scoped so that this registry is gone before the runs start.
        sf::AssetRegistry assets;
        ASSERT_FALSE(assets.sceneList().empty());
        startup = assets.sceneList()[0];
    }
    for (int frames : {1, 90, 240}) {
        SCOPED_TRACE(frames);
        // A new log for each frame count, so an error is reported under the count that caused it.
        ErrorLog errors;
        game::app::Options o;
        o.headless = true;
        o.frames = frames;
        std::ostringstream out, err;
        EXPECT_EQ(game::app::runHeadless(o, out, err), 0) << err.str();
        // The program's own messages and the host's log are separate channels, so both are
        // checked.
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(errors.joined(), "") << "the start-up scene logs no error";
        EXPECT_EQ(lineCount(out.str()), 1) << out.str();
        // rfind with position 0 can match at the start alone, which makes this a prefix test. The
        // rest of the report line is left open.
        EXPECT_EQ(out.str().rfind("sixfronts --headless: scene " + startup + ", " + std::to_string(frames) +
                                      " frames, ",
                                  0),
                  0u)
            << out.str();
    }
}

// 4 s: past the start-up scene's 3 s, so whatever scene it opens is built and run too.
TEST_F(AppHeadless, TheStartupSceneHandsOverWithoutErrors) {
    // Installed before the host is created, so errors raised while it starts are caught as well.
    ErrorLog errors;
    game::app::Options o;
    o.headless = true;
    o.frames = 240;
    std::string error;
    auto host = game::GameHost::create({}, &error);
    ASSERT_NE(host, nullptr) << error;
    ASSERT_TRUE(game::app::loadStartScene(*host, o));
    const game::app::RunReport r = game::app::runReported(*host, o);
    EXPECT_EQ(r.frames, 240);
    EXPECT_NEAR(r.gameTime, 4.0, 1e-9) << "240 frames of 1/60 s";
    // 4 s at 50 steps per second gives 200, although 240 frames were run: fixed steps follow game
    // time, not the frame count.
    EXPECT_EQ(r.fixedSteps, 200u) << "50 fixed steps per second";
    // At least one rather than exactly one, since the scene that was opened may load another
    // within the remaining second.
    EXPECT_GE(r.sceneLoads, 1u) << "the start-up scene moves on after 3 s: " << game::app::formatReport(r);
    EXPECT_NE(r.finalScene, r.scene);
    EXPECT_EQ(errors.joined(), "");
}

// Looks each system up by type in a newly created host's world, before a scene is loaded, so the
// systems have to come from the host and not from scene content.
TEST_F(AppHeadless, TheProgramsWorldHasEverySystemOfTheGame) {
    std::string error;
    auto host = game::GameHost::create({}, &error);
    ASSERT_NE(host, nullptr) << error;
    sf::World& w = host->world();
    EXPECT_NE(w.system<sf::physics::PhysicsSystem>(), nullptr);
    EXPECT_NE(w.system<sf::nav::NavSystem>(), nullptr);
    EXPECT_NE(w.system<sf::anim::AnimationSystem>(), nullptr);
    // ASSERT instead of EXPECT, because the next line dereferences the system.
    ASSERT_NE(w.system<sf::audio::AudioSystem>(), nullptr);
    EXPECT_FALSE(w.system<sf::audio::AudioSystem>()->output().hasDevice()) << "headless runs are silent";
    EXPECT_NE(w.system<sf::ui::UiSystem>(), nullptr);
    EXPECT_NE(w.system<game::AdvertSystem>(), nullptr);
    EXPECT_EQ(host->renderer(), nullptr) << "no drawing without a window";
}

// Sends scene names through the whole command line, so option parsing, scene lookup, loading and
// half a second of play (30 frames) are covered for each of them.
TEST_F(AppHeadless, EveryListedSceneAndTheUiDemoRunHeadless) {
    std::vector<std::string> scenes;
    {
        sf::AssetRegistry assets;
        scenes = assets.sceneList();
    }
    // The demo's behaviours are linked into this test (sf_ui_demo), as into sixfronts-uidemo,
    // which plays the demo scene from outside the list.
    EXPECT_EQ(std::find(scenes.begin(), scenes.end(), "UiDemo"), scenes.end())
        << "the shipped sixfronts does not link the demo's behaviours";
    // Added after the check that the list does not contain it; the demo would otherwise run twice.
    scenes.push_back("UiDemo");
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        // Opened per scene, so that a logged error is traced to the scene that caused it.
        ErrorLog errors;
        CommandLine cl({"--headless", "--scene", scene, "--frames", "30"});
        std::ostringstream out, err;
        // The last argument names scenes accepted in addition to the list. Without it the program
        // refuses UiDemo with status 1, as the test of the real binary shows.
        EXPECT_EQ(game::app::run(cl.argc(), cl.argv(), out, err, {"UiDemo"}), 0) << err.str();
        EXPECT_NE(out.str().find("scene " + scene + ", 30 frames"), std::string::npos) << out.str();
        EXPECT_EQ(errors.joined(), "");
    }
}

TEST_F(AppHeadless, PhoneOptionAsksBattleScenesForThePhoneLayout) {
    // A default input reports no touch screen, so in Auto mode the answer has to be the desktop
    // layout.
    sf::Input noTouchScreen;
    struct Case {
        bool phone;
        game::LayoutMode mode;
        bool joystickLive;
    };
    // The order matters: the phone case leaves the process-wide mode at Phone, so the second case
    // also proves that creating a host without the option sets it back to Auto.
    for (const Case c :
         {Case{true, game::LayoutMode::Phone, true}, Case{false, game::LayoutMode::Auto, false}}) {
        SCOPED_TRACE(c.phone ? "--phone" : "desktop");
        game::app::Options o;
        o.phone = c.phone;
        o.scene = "Plains"; // the first battlefield
        std::string error;
        auto host = game::app::createHeadlessHost(o, &error);
        ASSERT_NE(host, nullptr) << error;
        // Checked before the scene is loaded: the mode has to be in place by the time the
        // battlefield picks its layout.
        EXPECT_EQ(game::PhoneLayout::mode, c.mode) << "without --phone the device decides";
        EXPECT_EQ(game::PhoneLayout::wantsPhoneLayout(noTouchScreen), c.phone);
        ASSERT_TRUE(game::app::loadStartScene(*host, o));
        game::PhoneLayout* layout = host->world().findComponent<game::PhoneLayout>();
        ASSERT_NE(layout, nullptr) << "the battlefield has its layout switch";
        EXPECT_EQ(layout->phone, c.phone);
        EXPECT_EQ(host->world().findComponent<game::CamJoystick>() != nullptr, c.joystickLive)
            << "the touch joystick shows in the phone layout only";
        // No expectation follows; the frames just have to run through with the chosen layout.
        host->runFrames(10);
    }
}

} // namespace
} // namespace apptest
