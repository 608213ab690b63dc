// The start-up scene and the way back: the splash and its spinner, BackToMenu from the end screen,
// the waits at every time scale (0 included), and the persistent advertising instance with its
// overlay; PausableWait against the host's own waits.
#include "front_end_support.hpp"

#include "frontend/BackToMenu.hpp"
#include "frontend/PausableWait.hpp"
#include "frontend/SpinnerDots.hpp"
#include "frontend/SplashScreen.hpp"

#include <cmath>

using namespace fetest;

namespace {

class StartupTest : public ::testing::Test {
  public:
    void SetUp() override { freshProcess(); }
    void TearDown() override {
        host.reset();
        freshProcess();
    }
    game::GameHost& launch(std::shared_ptr<sf::ads::AdService> adverts = nullptr) {
        game::GameHostOptions o;
        o.dataDir = dir.path();
        o.adverts = std::move(adverts);
        std::string error;
        host = game::GameHost::create(o, &error);
        EXPECT_NE(host, nullptr) << error;
        return *host;
    }
    sf::World& w() { return host->world(); }
    int framesUntilScene(const std::string& scene, int limit = 1000) {
        return runUntil(
            *host, [&] { return w().sceneName() == scene; }, limit);
    }

    TempDir dir;
    std::unique_ptr<game::GameHost> host;
};

} // namespace

TEST_F(StartupTest, TheSplashSpinsFiveDegreesAFrameAndOpensTheMenuAfterThreeSeconds) {
    launch();
    ASSERT_TRUE(host->loadScene(0).isOk()) << w().lastLoadError();
    EXPECT_EQ(w().sceneName(), "Startup") << "position 0 of the scene list is the start-up scene";
    auto& dots = component<game::SpinnerDots>(w(), "Splash Canvas/Spinner");
    float last = dots.angle();
    for (int f = 1; f <= 180; ++f) {
        host->runFrames(1);
        const float a = dots.angle();
        EXPECT_NEAR(std::remainder(a - last - 5.0f, 360.0f), 0.0f, 1e-3f) << "frame " << f;
        last = a;
    }
    EXPECT_EQ(w().sceneName(), "Startup") << "not before 3 s of game time";
    host->runFrames(1);
    EXPECT_EQ(w().sceneName(), "Menu");
    // The dots follow the spinner's turn: the leading one at the spinner's angle.
    (void)last;
}

TEST_F(StartupTest, TheSplashLastsThreeSecondsOfGameTimeAndNeverFreezes) {
    struct Case {
        float scaleOnEntry;
        int frames;       // frames of 1/60 s until "Menu" is loaded
        float scaleAfter; // the global time scale in the menu
    };
    const Case cases[] = {
        {1, 181, 1},
        {2, 91, 2}, // 1.5 s of real time
        {0.5f, 361, 0.5f},
        {0, 181, 1}, // left a paused battle: the start-up scene restores the scale
    };
    for (const Case& c : cases) {
        freshProcess();
        launch();
        w().setTimeScale(c.scaleOnEntry);
        host->runFrames(1);
        ASSERT_TRUE(host->loadScene(0).isOk());
        EXPECT_EQ(framesUntilScene("Menu"), c.frames) << "scale " << c.scaleOnEntry;
        EXPECT_EQ(w().time().timeScale, c.scaleAfter) << "scale " << c.scaleOnEntry;
        host.reset();
    }
}

TEST_F(StartupTest, TheEndScreenLeadsBackToTheSplashAtEveryTimeScale) {
    struct Case {
        float scale;
        int frames; // from the click's frame to the start-up scene
    };
    const Case cases[] = {{1, 30}, {2, 15}, {0, 30}};
    for (const Case& c : cases) {
        freshProcess();
        launch();
        ASSERT_TRUE(host->loadScene("End screen").isOk()) << w().lastLoadError();
        w().setTimeScale(c.scale);
        host->runFrames(40);
        {
            Pointer pointer(*host);
            const std::uint64_t before = w().time().frameCount;
            pointer.click("End Canvas/Panel/Menu Button");
            EXPECT_TRUE(
                component<sf::anim::Animator>(w(), "End Canvas/Transition").getCurrentStateNormalizedTime() >=
                0);
            framesUntilScene("Startup", 200);
            // The click is handled in the second of the pointer's two frames.
            EXPECT_EQ(int(w().time().frameCount - before) - 2, c.frames) << "scale " << c.scale;
        }
        host.reset();
    }
}

TEST_F(StartupTest, OneAdvertisingInstanceSurvivesEveryLoadAndCopiesAreDestroyed) {
    auto ads = localAds(0.5);
    game::setAdvertService(ads, false); // installed by the program; ReklamScript ticks it
    launch();
    LogCapture log;
    ASSERT_TRUE(host->loadScene(0).isOk());
    game::ReklamScript* first = game::ReklamScript::current();
    ASSERT_NE(first, nullptr);
    host->runFrames(1);
    EXPECT_TRUE(ads->isInitialised());
    EXPECT_TRUE(ads->testMode()) << "the start-up scene asks for test adverts";
    EXPECT_EQ(ads->gameId(), first->androidGameId);
    framesUntilScene("Menu");
    EXPECT_EQ(game::ReklamScript::current(), first) << "kept across the load";
    ASSERT_NE(findAny(w(), "Advertising"), nullptr);
    // Back to the start-up scene: its new copy goes, the instance stays.
    ASSERT_TRUE(host->loadScene(0).isOk());
    std::size_t copies = 0;
    for (sf::Object* r : w().roots())
        copies += !r->destroyed() && r->name() == "Advertising";
    EXPECT_EQ(copies, 2u) << "the copy lives until the end of the frame";
    host->runFrames(1);
    copies = 0;
    for (sf::Object* r : w().roots())
        copies += !r->destroyed() && r->name() == "Advertising";
    EXPECT_EQ(copies, 1u);
    EXPECT_EQ(game::ReklamScript::current(), first);
    EXPECT_EQ(log.count("local advertising service initialised"), 1u) << "initialised once per run";
}

TEST_F(StartupTest, AnAdvertShowsOnlyWhenReadyAndItsOverlayClosesIt) {
    auto ads = localAds(0.5);
    game::setAdvertService(ads, false);
    launch();
    ASSERT_TRUE(host->loadScene(0).isOk());
    host->runFrames(1); // initialised: the first advert loads for 0.5 s of real time
    sf::Object& overlay = find(w(), "Advertising/Advert Overlay");
    EXPECT_FALSE(overlay.activeSelf());
    game::ReklamScript::ShowAd();
    EXPECT_EQ(ads->advertsShown(), 0u) << "nothing ready yet";
    EXPECT_FALSE(overlay.activeSelf());
    // Initialised in the first frame's first-frame phase, ticked in that frame's update: 30 ticks
    // of 1/60 s make the 0.5 s.
    host->runFrames(28);
    EXPECT_FALSE(ads->isReady()) << "ticked once a frame, not twice";
    host->runFrames(1);
    EXPECT_TRUE(ads->isReady());
    game::ReklamScript::ShowAd();
    EXPECT_EQ(ads->advertsShown(), 1u);
    EXPECT_TRUE(overlay.activeSelf()) << "the overlay is up at once";
    game::ReklamScript::ShowAd();
    EXPECT_EQ(ads->advertsShown(), 1u) << "one advert at a time";
    // The overlay stays over the next scene, and its close button ends the advert.
    framesUntilScene("Menu");
    EXPECT_TRUE(overlay.activeInHierarchy());
    host->runFrames(2);
    Pointer pointer(*host);
    pointer.click("Advertising/Advert Overlay/Card/Close");
    EXPECT_FALSE(ads->isShowing());
    EXPECT_FALSE(overlay.activeSelf());
}

TEST_F(StartupTest, AServiceTheProgramTicksIsNotTickedAgain) {
    auto ads = localAds(0.5);
    launch(ads); // the host's AdvertSystem ticks it
    game::setAdvertService(ads, true);
    ASSERT_TRUE(host->loadScene(0).isOk());
    host->runFrames(1);
    ASSERT_TRUE(ads->isInitialised());
    host->runFrames(29);
    EXPECT_FALSE(ads->isReady());
    host->runFrames(1);
    EXPECT_TRUE(ads->isReady());
}

TEST_F(StartupTest, WithoutAnInstalledServiceTheConfigurationDecides) {
    launch();
    ASSERT_TRUE(host->loadScene(0).isOk());
    sf::ads::AdService* service = game::advertService();
    ASSERT_NE(service, nullptr) << "the advertising instance installs the configured service";
    EXPECT_FALSE(service->isSupported()) << "content/config/frontend.json leaves adverts off";
    host->runFrames(2);
    EXPECT_FALSE(service->isInitialised());
    game::ReklamScript::ShowAd(); // harmless
    EXPECT_FALSE(service->isShowing());
}

// ---- PausableWait ------------------------------------------------------------------------------

namespace {

/// Starts both waits at once and records the frame each one resumes in.
class TwoWaits final : public sf::Behaviour {
  public:
    double seconds = 0;
    std::uint64_t plainFrame = 0, pausableFrame = 0;
    void start() {
        startSequence(plain());
        startSequence(pausable());
    }

  private:
    sf::Sequence plain() {
        co_await sf::wait(seconds);
        plainFrame = time().frameCount;
    }
    sf::Sequence pausable() {
        co_await game::pausableWait(world().time(), seconds);
        pausableFrame = time().frameCount;
    }
};

} // namespace

TEST(PausableWait, EndsInTheSameFrameAsAGameTimeWaitWhileTimeRuns) {
    const double frameTimes[] = {1.0 / 30, 1.0 / 60, 1.0 / 144, 0.1};
    const float scales[] = {1, 0.5f, 2, 1.5f};
    const double waits[] = {0, 0.5, 0.7, 3};
    for (double dt : frameTimes)
        for (float scale : scales)
            for (double s : waits) {
                sf::World world;
                world.setTimeScale(scale);
                world.frame(dt);
                auto& b = world.createObject("waits").addComponent<TwoWaits>();
                b.seconds = s;
                world.frame(dt);
                b.start();
                for (int i = 0; i < 2000 && (!b.plainFrame || !b.pausableFrame); ++i)
                    world.frame(dt);
                EXPECT_EQ(b.pausableFrame, b.plainFrame)
                    << "dt " << dt << ", scale " << scale << ", wait " << s;
                EXPECT_NE(b.pausableFrame, 0u);
            }
}

TEST(PausableWait, CountsRealTimeWhileTheScaleIsZero) {
    sf::World world;
    world.setTimeScale(0);
    world.frame(1.0 / 60);
    auto& b = world.createObject("waits").addComponent<TwoWaits>();
    b.seconds = 0.5;
    b.start();
    for (int i = 0; i < 29; ++i)
        world.frame(1.0 / 60);
    EXPECT_EQ(b.pausableFrame, 0u);
    world.frame(1.0 / 60);
    EXPECT_EQ(b.pausableFrame, 31u);
    for (int i = 0; i < 600; ++i)
        world.frame(1.0 / 60);
    EXPECT_EQ(b.plainFrame, 0u) << "the host's own wait stands still at time scale 0";
    // Mixed: paused half way, then running again.
    sf::World mixed;
    mixed.frame(0.1);
    auto& m = mixed.createObject("waits").addComponent<TwoWaits>();
    m.seconds = 1.0;
    m.start();
    for (int i = 0; i < 5; ++i)
        mixed.frame(0.1);  // frames 2..6: 0.5 s of game time
    mixed.setTimeScale(0); // from frame 7 on
    for (int i = 0; i < 3; ++i)
        mixed.frame(0.1); // frames 7..9 paused: 0.3 s of real time
    mixed.setTimeScale(1);
    mixed.frame(0.1); // frame 10: 0.9 s in all
    EXPECT_EQ(m.pausableFrame, 0u);
    mixed.frame(0.1);
    EXPECT_EQ(m.pausableFrame, 11u) << "0.7 s of game time and 0.3 s of paused real time";
}
