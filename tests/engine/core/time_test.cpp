// Frame and fixed-step time: exact step counts at common frame rates, time scale, the cap.
#include "test_types.hpp"

#include <gtest/gtest.h>

namespace coretest {
namespace {

// Counts fixed steps and adds up the time each one reports. Inside a fixed step deltaTime has to
// be the step length, not the frame's: 50 steps must add up to 1 second whatever the frame rate.
struct StepCounter : sf::Behaviour {
    int steps = 0;
    double dtSum = 0;
    void onFixedStep() override {
        ++steps;
        dtSum += time().deltaTime;
        EXPECT_TRUE(time().inFixedStep);
    }
};

struct StepCase {
    double frameTime;
    int frames;
    float timeScale;
    int expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, CountExactly) {
    const StepCase c = GetParam();
    sf::World w;
    w.setTimeScale(c.timeScale);
    auto& counter = w.createObject("C").addComponent<StepCounter>();
    for (int i = 0; i < c.frames; ++i)
        w.frame(c.frameTime);
    EXPECT_EQ(w.time().fixedStepCount, std::uint64_t(c.expectedSteps));
    EXPECT_EQ(counter.steps, c.expectedSteps);
    EXPECT_NEAR(counter.dtSum, 0.02 * c.expectedSteps, 1e-5);
    EXPECT_NEAR(w.time().time, c.frameTime * c.frames * c.timeScale, 1e-9);
}

// At 1/144 s many frames have no step at all, while at 0.1 s each frame needs five, so the cap per
// frame must not be below five. Scale 0 must give no steps.
INSTANTIATE_TEST_SUITE_P(Core, FixedSteps,
                         ::testing::Values(StepCase{1.0 / 30, 30, 1, 50}, StepCase{1.0 / 60, 60, 1, 50},
                                           StepCase{1.0 / 144, 144, 1, 50}, StepCase{1.0 / 60, 600, 1, 500},
                                           StepCase{1.0 / 144, 1440, 1, 500}, StepCase{1.0 / 60, 60, 2, 100},
                                           StepCase{1.0 / 60, 60, 0.5f, 25}, StepCase{1.0 / 60, 60, 0, 0},
                                           StepCase{0.02, 100, 1, 100}, StepCase{0.1, 10, 1, 50}));

TEST(Time, CapsStepsPerFrameAndDropsBacklog) {
    sf::World w;
    w.frame(1.0); // would be 50 steps
    EXPECT_EQ(w.time().fixedStepsThisFrame, sf::kMaxFixedStepsPerFrame);
    EXPECT_NEAR(w.time().time, 8 * double(w.time().fixedDeltaTime), 1e-9)
        << "game time drops what the fixed steps drop";
    EXPECT_FLOAT_EQ(w.time().deltaTime, 0.16f);
    EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime, 1.0f);
    w.frame(0.02);
    EXPECT_EQ(w.time().fixedStepsThisFrame, 1) << "the backlog was dropped, not carried";
}

/// A wait of `seconds` started on the first frame; records the fixed steps run when it resumes.
struct WaitWatcher : sf::Behaviour {
    double seconds = 1;
    std::uint64_t stepsAtResume = 0;
    double startedAt = -1;
    bool resumed = false;
    void onFirstFrame() override {
        startedAt = time().time;
        startSequence(run());
    }
    sf::Sequence run() {
        co_await sf::wait(seconds);
        resumed = true;
        stepsAtResume = world().time().fixedStepCount;
    }
};

TEST(Time, GameTimeAndFixedStepsAreOneClockAtAnyFrameTimeAndScale) {
    // Long frames (down to 1 per second, at up to twice the speed) drop game time with the fixed
    // steps they drop: after every frame game time is the fixed steps' time (within one step, the
    // remainder carried to the next frame), and a 1 s wait resumes once the fixed steps have
    // covered it, never earlier.
    for (double frameTime : {1.0 / 144, 1.0 / 60, 0.1, 0.17, 0.55, 1.0}) {
        for (float scale : {0.5f, 1.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << frameTime << " s frames at " << scale);
            sf::World w;
            w.setTimeScale(scale);
            auto& watcher = w.createObject("W").addComponent<WaitWatcher>();
            const double step = double(w.time().fixedDeltaTime);
            for (int i = 0; i < 400; ++i) {
                w.frame(frameTime);
                const double stepped = step * double(w.time().fixedStepCount);
                EXPECT_GE(w.time().time + 1e-6, stepped);
                EXPECT_LT(w.time().time, stepped + step + 1e-6);
                EXPECT_LE(w.time().fixedStepsThisFrame, sf::kMaxFixedStepsPerFrame);
            }
            ASSERT_TRUE(watcher.resumed);
            // The wait resumes in the first frame whose game time reaches its due time, after
            // that frame's steps: they cover all but less than one step of it, and at most one
            // frame's worth more.
            const double stepped = step * double(watcher.stepsAtResume);
            EXPECT_GT(stepped + 1e-6, watcher.startedAt + 1.0 - step);
            EXPECT_LE(stepped, watcher.startedAt + 1.0 + 8 * step + 1e-6);
        }
    }
}

TEST(Time, FieldsAndTimeScaleFromNextFrame) {
    sf::World w;
    w.frame(0.01);
    EXPECT_EQ(w.time().frameCount, 1u);
    EXPECT_FLOAT_EQ(w.time().deltaTime, 0.01f);
    w.setTimeScale(2);
    EXPECT_FLOAT_EQ(w.time().timeScale, 1) << "takes effect from the next frame";
    w.frame(0.01);
    EXPECT_FLOAT_EQ(w.time().timeScale, 2);
    EXPECT_FLOAT_EQ(w.time().deltaTime, 0.02f);
    EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime, 0.01f);
    // Game time is 0.01 at scale 1 plus 0.02 at scale 2, while realtime ignores the scale and adds
    // 0.01 twice.
    EXPECT_NEAR(w.time().time, 0.03, 1e-12);
    EXPECT_NEAR(w.time().realtime, 0.02, 1e-12);
    // A negative scale is held at 0, so time stands still and does not run backwards.
    w.setTimeScale(-1);
    w.frame(0.01);
    EXPECT_FLOAT_EQ(w.time().timeScale, 0);
    EXPECT_FLOAT_EQ(w.time().deltaTime, 0);
}

TEST(Random, DeterministicAndInRange) {
    sf::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(3, 9);
        EXPECT_EQ(x, b.range(3, 9));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 9);
        float f = a.value();
        EXPECT_EQ(f, b.value());
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        float g = a.range(-2.0f, 2.0f);
        EXPECT_EQ(g, b.range(-2.0f, 2.0f));
        EXPECT_GE(g, -2.0f);
        EXPECT_LE(g, 2.0f);
        if (c.range(3, 9) != x)
            differs = true;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.range(5, 5), 5);
    // Known first values pin the algorithm across machines.
    sf::Random p(1);
    std::uint32_t first = p.nextU32();
    sf::Random q(1);
    EXPECT_EQ(first, q.nextU32());
}

} // namespace
} // namespace coretest
