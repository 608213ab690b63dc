// The local advertising service: switched off by default, loads a test advert for a delay of real
// time after initialisation and after each close, shows only what is ready.
#include <sf/ads/local_ad_service.hpp>
#include <sf/log.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace sf::ads {

// GoogleTest finds this printer by argument-dependent lookup, so it stands in sf::ads itself,
// outside the unnamed namespace below. A failed status comparison then prints the status as text.
void PrintTo(AdStatus s, std::ostream* os) {
    *os << toString(s);
}

namespace {

// The stderr switch belongs to the log module and not to the fixture, so TearDown has to turn it
// on again or later tests in the same process would run silent. It sets true outright and does not
// restore an earlier state.
class Quiet : public ::testing::Test {
  protected:
    void SetUp() override { log::setStderrEnabled(false); }
    void TearDown() override { log::setStderrEnabled(true); }
};

// Builds a service that is switched on. serveWithoutTestMode keeps its default, so a test that
// initialises with false as the second argument sees production behaviour.
LocalAdConfig on(double delay = 1.0) {
    LocalAdConfig c;
    c.enabled = true;
    c.loadDelaySeconds = delay;
    return c;
}

// Ticks `count` times by `dt`.
void tickN(AdService& s, int count, double dt) {
    for (int i = 0; i < count; ++i)
        s.tick(dt);
}

using LocalAds = Quiet;

TEST_F(LocalAds, OffByDefaultSupportsNothing) {
    LocalAdService ads;
    EXPECT_FALSE(ads.config().enabled);
    EXPECT_FALSE(ads.isSupported());
    // The identifier is well formed, since the same one is accepted once the service is enabled.
    // The refusal here therefore comes from the service being off.
    EXPECT_EQ(ads.initialise("1234567", true), AdStatus::NotSupported);
    EXPECT_FALSE(ads.isInitialised());
    tickN(ads, 100, 1.0);
    EXPECT_FALSE(ads.isReady());
    EXPECT_EQ(ads.show(), AdStatus::NotSupported);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(ads.close(), AdStatus::NotShowing);
    EXPECT_EQ(ads.advertsShown(), 0u);
}

TEST_F(LocalAds, ReadyExactlyWhenTheDelayHasPassed) {
    const struct {
        double delay, dt;
        int ticksBeforeReady; // ready after this many ticks, not one earlier
    } cases[] = {
        {1.0, 0.1, 10}, // ten ticks of 0.1 s make exactly 1 s (no float drift)
        {1.0, 1.0 / 60.0, 60}, {0.5, 1.0 / 60.0, 30},
        {1.0, 0.3, 4}, // the tick that passes the delay makes it ready
        {2.0, 5.0, 1}, // one long frame (a stall) covers the whole delay
        {0.001, 0.0005, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " dt " + std::to_string(c.dt));
        LocalAdService ads(on(c.delay));
        ASSERT_TRUE(ads.isSupported());
        ASSERT_EQ(ads.initialise("1234567", true), AdStatus::Ok);
        EXPECT_TRUE(ads.isInitialised());
        EXPECT_FALSE(ads.isReady());
        // Stops one tick short, so both sides of the boundary are checked. With delay 1.0 and dt
        // 0.3, three ticks give 0.9 s and nothing is ready; the fourth gives 1.2 s.
        tickN(ads, c.ticksBeforeReady - 1, c.dt);
        EXPECT_FALSE(ads.isReady());
        // A refused show must leave the running load alone, because the single tick below still
        // has to complete it.
        EXPECT_EQ(ads.show(), AdStatus::NotReady);
        ads.tick(c.dt);
        EXPECT_TRUE(ads.isReady());
    }
}

TEST_F(LocalAds, ShowsOnlyWhatIsReady) {
    LocalAdService ads(on(1.0));
    EXPECT_EQ(ads.show(), AdStatus::NotInitialised);
    ASSERT_EQ(ads.initialise("1234567", true), AdStatus::Ok);
    // Half of the 1 s delay. The second 0.5 s tick further down completes it exactly.
    ads.tick(0.5);
    EXPECT_EQ(ads.show(), AdStatus::NotReady);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(ads.advertsShown(), 0u);
    ads.tick(0.5);
    ASSERT_TRUE(ads.isReady());
    EXPECT_EQ(ads.show(), AdStatus::Ok);
    EXPECT_TRUE(ads.isShowing());
    EXPECT_FALSE(ads.isReady()) << "the advert on screen is used up";
    EXPECT_EQ(ads.advertsShown(), 1u);
    EXPECT_EQ(ads.show(), AdStatus::AlreadyShowing);
    EXPECT_EQ(ads.advertsShown(), 1u);
}

TEST_F(LocalAds, NextAdvertLoadsAfterClose) {
    LocalAdService ads(on(1.0));
    ASSERT_EQ(ads.initialise("1234567", true), AdStatus::Ok);
    // Loads the first advert only. Each later pass shows the advert that the previous pass loaded
    // after its close.
    ads.tick(1.0);
    for (std::uint64_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE("advert " + std::to_string(n));
        ASSERT_EQ(ads.show(), AdStatus::Ok);
        tickN(ads, 10, 1.0); // time on screen does not load the next one
        EXPECT_FALSE(ads.isReady());
        EXPECT_TRUE(ads.isShowing());
        EXPECT_EQ(ads.close(), AdStatus::Ok);
        EXPECT_FALSE(ads.isShowing());
        EXPECT_EQ(ads.close(), AdStatus::NotShowing);
        EXPECT_FALSE(ads.isReady());
        EXPECT_EQ(ads.show(), AdStatus::NotReady);
        // Nine ticks reach 0.9 s, counted from the close; the tenth completes the 1 s. The 10 s
        // spent on screen must not count towards it.
        tickN(ads, 9, 0.1);
        EXPECT_FALSE(ads.isReady());
        ads.tick(0.1);
        EXPECT_TRUE(ads.isReady());
        EXPECT_EQ(ads.advertsShown(), n);
    }
}

TEST_F(LocalAds, SecondInitialiseIsHarmless) {
    LocalAdService ads(on(1.0));
    ASSERT_EQ(ads.initialise("1234567", true), AdStatus::Ok);
    // Leaves 0.4 s of the load to run. If the second initialise restarted it, the 0.4 s tick below
    // would fall short of the full 1 s.
    ads.tick(0.6);
    EXPECT_EQ(ads.initialise("7654321", false), AdStatus::AlreadyInitialised);
    EXPECT_EQ(ads.gameId(), "1234567");
    EXPECT_TRUE(ads.testMode());
    ads.tick(0.4);
    EXPECT_TRUE(ads.isReady()) << "the load was not restarted";
    ASSERT_EQ(ads.show(), AdStatus::Ok);
    EXPECT_EQ(ads.initialise("1234567", true), AdStatus::AlreadyInitialised);
    EXPECT_TRUE(ads.isShowing()) << "the advert on screen stays";
}

TEST_F(LocalAds, InvalidGameIdLeavesItUninitialised) {
    // With no delay, a wrongly accepted identifier would be ready at once, so the isReady check in
    // the loop would catch it without a tick.
    LocalAdService ads(on(0.0));
    // Covers empty, letters, an inner space, a trailing letter, a sign, and 33 digits, which is
    // too long although each character is valid.
    for (const char* bad : {"", "abc", "12 34", "123456a", "-1234567", "123456789012345678901234567890123"}) {
        EXPECT_EQ(ads.initialise(bad, true), AdStatus::InvalidGameId) << "\"" << bad << "\"";
        EXPECT_FALSE(ads.isInitialised());
        EXPECT_FALSE(ads.isReady());
    }
    EXPECT_EQ(ads.initialise("3412567", true), AdStatus::Ok) << "a later good identifier still works";
    EXPECT_TRUE(ads.isReady());
}

TEST_F(LocalAds, ProductionModeServesNothingUnlessAsked) {
    LocalAdService plain(on(0.5));
    ASSERT_EQ(plain.initialise("1234567", false), AdStatus::Ok);
    EXPECT_TRUE(plain.isInitialised());
    EXPECT_FALSE(plain.testMode());
    tickN(plain, 100, 1.0);
    EXPECT_FALSE(plain.isReady());
    // NotReady and not NotInitialised: production mode initialises normally, but 100 s of ticks
    // bring no advert.
    EXPECT_EQ(plain.show(), AdStatus::NotReady);

    LocalAdConfig demo = on(0.5);
    demo.serveWithoutTestMode = true;
    LocalAdService served(demo);
    ASSERT_EQ(served.initialise("1234567", false), AdStatus::Ok);
    served.tick(0.5);
    EXPECT_TRUE(served.isReady());
}

// No tick is called here: with a zero delay both initialise and close must leave an advert ready
// by themselves.
TEST_F(LocalAds, ZeroDelayIsReadyAtOnce) {
    LocalAdService ads(on(0.0));
    ASSERT_EQ(ads.initialise("1234567", true), AdStatus::Ok);
    EXPECT_TRUE(ads.isReady());
    ASSERT_EQ(ads.show(), AdStatus::Ok);
    ASSERT_EQ(ads.close(), AdStatus::Ok);
    EXPECT_TRUE(ads.isReady());
}

TEST_F(LocalAds, BadTicksAndDelaysAreHarmless) {
    LocalAdService ads(on(1.0));
    ASSERT_EQ(ads.initialise("1234567", true), AdStatus::Ok);
    // None of these may count as elapsed time. Infinity is ignored, whereas the huge finite step
    // below is accepted.
    for (double bad : {-5.0, 0.0, std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
        ads.tick(bad);
    EXPECT_FALSE(ads.isReady());
    ads.tick(1e300); // huge but finite: finishes the load without overflow
    EXPECT_TRUE(ads.isReady());

    const struct {
        double given, used;
    } delays[] = {{-1.0, 0.0}, {std::nan(""), 0.0}, {1e9, 3600.0}, {2.5, 2.5}};
    // The limits are read back through config(): negative and NaN become 0, and 1e9 is cut to
    // 3600, while 2.5 passes unchanged.
    for (const auto& d : delays) {
        LocalAdService s(on(d.given));
        EXPECT_EQ(s.config().loadDelaySeconds, d.used) << d.given;
    }
}

// The sequence the game's advert behaviour runs, through the interface only: check support and
// initialisation, initialise once, and on each request show only when ready.
TEST_F(LocalAds, GameSequenceThroughTheInterface) {
    LocalAdService local(on(1.0));
    AdService& service = local;
    // Checks before it initialises, so a repeated call returns early and never reaches
    // AlreadyInitialised.
    auto firstFrame = [&] {
        if (!service.isSupported() || service.isInitialised())
            return;
        service.initialise("1234567", true);
    };
    int shownByRequests = 0;
    // Counts a request only if show returns Ok. Of the four calls below, just the one after the 60
    // ticks (1 s) does.
    auto showAd = [&] {
        if (service.isReady() && service.show() == AdStatus::Ok)
            ++shownByRequests;
    };
    showAd(); // before initialisation: nothing
    firstFrame();
    firstFrame(); // the scene loaded again: no second initialisation
    showAd();     // opening a level at once: not ready yet
    for (int frame = 0; frame < 60; ++frame)
        service.tick(1.0 / 60.0);
    showAd();
    EXPECT_EQ(shownByRequests, 1);
    EXPECT_TRUE(service.isShowing());
    showAd(); // a second request while it is on screen changes nothing
    EXPECT_EQ(local.advertsShown(), 1u);
}

// Uses plain TEST without the fixture, so it switches the log output off and on by itself.
TEST(LocalAdConfig, EnvironmentOverrides) {
    const struct {
        const char *on, *delay;
        bool enabled;
        double seconds;
    } cases[] = {
        {nullptr, nullptr, false, 1.0}, {"1", nullptr, true, 1.0},
        {"0", "0.25", false, 0.25},     {"yes", "2", false, 2.0}, // only 1 and 0 are understood
        {"1", "soon", true, 1.0},                                 // not a number: the base value stays
    };
    log::setStderrEnabled(false);
    for (const auto& c : cases) {
        // A null entry means the variable is unset. It has to be removed explicitly, or the value
        // from the previous row or from the calling shell would leak into this one.
        if (c.on)
            ::setenv("SF_LOCAL_ADS", c.on, 1);
        else
            ::unsetenv("SF_LOCAL_ADS");
        if (c.delay)
            ::setenv("SF_LOCAL_ADS_DELAY", c.delay, 1);
        else
            ::unsetenv("SF_LOCAL_ADS_DELAY");
        LocalAdConfig cfg = LocalAdConfig::fromEnvironment();
        EXPECT_EQ(cfg.enabled, c.enabled) << (c.on ? c.on : "unset");
        EXPECT_EQ(cfg.loadDelaySeconds, c.seconds) << (c.delay ? c.delay : "unset");
    }
    ::unsetenv("SF_LOCAL_ADS");
    ::unsetenv("SF_LOCAL_ADS_DELAY");
    // The loop uses EXPECT and no ASSERT, so a failing row does not return early and skip this
    // cleanup.
    log::setStderrEnabled(true);
}

} // namespace
} // namespace sf::ads
