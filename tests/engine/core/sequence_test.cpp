// Timed sequences: game-time waits at time scale 0, 1 and 2, next-frame and end-of-frame
// resumption, sub-sequences, and their end with their object, behaviour or an explicit stop.
#include "test_types.hpp"

#include <sf/log.hpp>

#include <stdexcept>

#include <gtest/gtest.h>

namespace coretest {
namespace {

// Waits a number of times in a row and records the frame and game time of each resumption. Tests
// set the fields before the first frame, when the sequence starts, or turn autoStart off and start
// it by hand.
struct Waiter : sf::Behaviour {
    double waitSeconds = 1.0;
    std::vector<std::uint64_t> resumedAtFrame;
    std::vector<double> resumedAtTime;
    int loops = 1;
    bool autoStart = true;
    int* resumes = nullptr; // outlives the behaviour
    sf::Sequence run() {
        for (int i = 0; i < loops; ++i) {
            co_await sf::wait(waitSeconds);
            if (resumes)
                ++*resumes;
            resumedAtFrame.push_back(time().frameCount);
            resumedAtTime.push_back(time().time);
        }
    }
    void onFirstFrame() override {
        if (autoStart)
            startSequence(run());
    }
};

// One time scale and wait, with the number of resumptions expected within the given frames.
struct ScaleCase {
    float timeScale;
    double wait;
    int framesToRun; // frames of 0.1 s
    int expectedResumes;
    std::uint64_t firstResumeFrame; // 0: none
};

class SequenceTimeScale : public ::testing::TestWithParam<ScaleCase> {};

// The 100 loops are more than any row can get through, so the count is limited by game time alone.
TEST_P(SequenceTimeScale, WaitsCountGameTime) {
    const ScaleCase c = GetParam();
    sf::World w;
    w.setTimeScale(c.timeScale);
    auto& wt = w.createObject("W").addComponent<Waiter>();
    wt.waitSeconds = c.wait;
    wt.loops = 100;
    for (int i = 0; i < c.framesToRun; ++i)
        w.frame(0.1);
    // Each new wait counts from the resumption before it: at scale 1 a 1 s wait resumes in frames
    // 11 and 21, and the next would be due in frame 31, after the 30 frames run. A wait of 0 still
    // takes a frame, so 5 frames give 4 resumptions, the first in frame 2.
    EXPECT_EQ(int(wt.resumedAtFrame.size()), c.expectedResumes);
    if (c.firstResumeFrame) {
        ASSERT_FALSE(wt.resumedAtFrame.empty());
        EXPECT_EQ(wt.resumedAtFrame[0], c.firstResumeFrame);
    }
}

// Started in frame 1 (game time 0.1 * scale). A 1 s wait at scale 1 resumes in frame 11
// (time 1.1); at scale 1.5 in frame 8 (time 1.2 >= 0.15 + 1); never at scale 0. At scale 2 a
// frame of 0.1 s would be 0.2 game seconds, more than the 8 fixed steps (0.16 s) a frame may run:
// game time advances 0.16 s a frame with the steps, so the wait resumes in frame 8 too (time
// 1.28 >= 0.16 + 1), not in frame 6.
INSTANTIATE_TEST_SUITE_P(Core, SequenceTimeScale,
                         ::testing::Values(ScaleCase{1, 1.0, 30, 2, 11}, ScaleCase{1.5f, 1.0, 30, 4, 8},
                                           ScaleCase{2, 1.0, 30, 4, 8}, ScaleCase{0, 1.0, 100, 0, 0},
                                           ScaleCase{0.5f, 1.0, 30, 1, 21}, ScaleCase{1, 0.0, 5, 4, 2},
                                           ScaleCase{1, 0.3, 10, 3, 4}));

TEST(Sequences, TimeScaleZeroFreezesThenResumes) {
    sf::World w;
    auto& wt = w.createObject("W").addComponent<Waiter>();
    wt.waitSeconds = 0.5;
    w.frame(0.1); // started at game time 0.1: due 0.6
    w.frame(0.1);
    w.setTimeScale(0);
    // Game time stands at 0.2 and these 50 frames add nothing to it, however much real time they
    // stand for.
    for (int i = 0; i < 50; ++i)
        w.frame(0.1);
    EXPECT_TRUE(wt.resumedAtFrame.empty());
    w.setTimeScale(1);
    // Three frames bring game time from 0.2 to 0.5, just short of the 0.6 at which the wait is
    // due. The fourth reaches it.
    for (int i = 0; i < 3; ++i)
        w.frame(0.1);
    EXPECT_TRUE(wt.resumedAtFrame.empty());
    w.frame(0.1);
    ASSERT_EQ(wt.resumedAtFrame.size(), 1u);
    // Game time is a sum of floating-point steps, so it is compared with a tolerance.
    EXPECT_NEAR(wt.resumedAtTime[0], 0.6, 1e-9);
}

// Logs each stage with its frame number, to show in which frame a sequence and its sub-sequence go
// on.
struct Stepper : sf::Behaviour {
    std::vector<std::string> log;
    sf::Sequence inner() {
        log.push_back("inner start");
        co_await sf::nextFrame();
        log.push_back("inner end f" + std::to_string(time().frameCount));
    }
    sf::Sequence outer() {
        log.push_back("outer start f" + std::to_string(time().frameCount));
        // The sub-sequence runs at once up to its own first wait. When it finishes, the outer one
        // goes on in that same frame, which is why both log f2.
        co_await inner();
        log.push_back("outer after inner f" + std::to_string(time().frameCount));
        co_await sf::endOfFrame();
        log.push_back("outer eof f" + std::to_string(time().frameCount));
        co_await sf::endOfFrame();
        log.push_back("outer eof2 f" + std::to_string(time().frameCount));
    }
    void onFirstFrame() override { startSequence(outer()); }
};

TEST(Sequences, RunSynchronouslyThenResumeInTheirPhases) {
    sf::World w;
    auto& s = w.createObject("S").addComponent<Stepper>();
    w.frame(0.01);
    // startSequence runs the body straight away up to the first wait, so both start lines are
    // there after frame 1.
    EXPECT_EQ(s.log, (std::vector<std::string>{"outer start f1", "inner start"}));
    w.frame(0.01);
    EXPECT_EQ(s.log, (std::vector<std::string>{"outer start f1", "inner start", "inner end f2",
                                               "outer after inner f2", "outer eof f2"}));
    w.frame(0.01);
    EXPECT_EQ(s.log.back(), "outer eof2 f3") << "endOfFrame from the end-of-frame phase waits a frame";
    EXPECT_EQ(w.sequenceCount(), 0u);
}

// Five equal sequences are ended in different ways and then compared over the same frames.
TEST(Sequences, EndWithTheirObjectBehaviourOrStop) {
    sf::World w;
    auto make = [&](const char* name) -> Waiter& {
        auto& wt = w.createObject(name).addComponent<Waiter>();
        // The wait is shorter than the 0.1 s frame, so each sequence resumes once a frame, and
        // with 1000 loops none finishes by itself during the test.
        wt.waitSeconds = 0.05;
        wt.loops = 1000;
        return wt;
    };
    Waiter& a = make("destroyed");
    int aResumes = 0;
    // Counted outside the behaviour, because a's own members may not be read once it is destroyed.
    a.resumes = &aResumes;
    Waiter& b = make("deactivated");
    Waiter& c = make("stopped");
    Waiter& d = make("disabled");
    Waiter& e = make("behaviour destroyed");
    w.frame(0.1);
    w.frame(0.1);
    ASSERT_EQ(w.sequenceCount(), 5u);
    for (Waiter* x : {&a, &b, &c, &d, &e})
        ASSERT_EQ(x->resumedAtFrame.size(), 1u) << x->object().name();
    w.destroy(a.object());
    b.object().setActive(false);
    c.stopAllSequences();
    d.setEnabled(false);
    w.destroy(e);
    // Deactivating the object and stopping the sequences act at once and take away b and c. The
    // sequences of a and e last until the end of the next frame, and d keeps its own.
    EXPECT_EQ(w.sequenceCount(), 3u);
    w.frame(0.1);
    EXPECT_EQ(aResumes, 2) << "destroy at end of frame: still runs in this frame";
    EXPECT_EQ(w.sequenceCount(), 1u);
    EXPECT_EQ(b.resumedAtFrame.size(), 1u);
    EXPECT_EQ(c.resumedAtFrame.size(), 1u);
    EXPECT_EQ(d.resumedAtFrame.size(), 2u) << "disabling does not stop a sequence";
    b.object().setActive(true);
    w.frame(0.1);
    EXPECT_EQ(b.resumedAtFrame.size(), 1u) << "no resumption after reactivation";
    EXPECT_EQ(d.resumedAtFrame.size(), 3u);
}

// Destroys its own object from inside its sequence. The counter lives in the test, so it can still
// be read when the behaviour is gone.
struct SelfDestroyingSequence : sf::Behaviour {
    int* after = nullptr;
    sf::Sequence run() {
        co_await sf::nextFrame();
        world().destroyNow(object());
        // Still inside the frame of the destruction: our locals and members are alive.
        ++*after;
        // The sequence ended with its object, so this wait is never resumed and the counter stays
        // at 1.
        co_await sf::nextFrame();
        ++*after; // never reached
    }
    void onFirstFrame() override { startSequence(run()); }
};

TEST(Sequences, DestroyingOwnObjectFromInsideIsSafe) {
    sf::World w;
    int after = 0;
    w.createObject("S").addComponent<SelfDestroyingSequence>().after = &after;
    for (int i = 0; i < 5; ++i)
        w.frame(0.01);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(w.sequenceCount(), 0u);
    EXPECT_EQ(w.objectCount(), 0u);
}

// Both sequences belong to one behaviour and write to the same list, so a single entry after the
// frame shows that only b resumed.
TEST(Sequences, StopOneById) {
    sf::World w;
    auto& wt = w.createObject("W").addComponent<Waiter>();
    wt.autoStart = false;
    wt.waitSeconds = 0.1;
    sf::SequenceId a = wt.startSequence(wt.run());
    sf::SequenceId b = wt.startSequence(wt.run());
    EXPECT_NE(a, b);
    EXPECT_EQ(w.sequenceCount(), 2u);
    wt.stopSequence(a);
    EXPECT_EQ(w.sequenceCount(), 1u);
    w.frame(0.2);
    EXPECT_EQ(wt.resumedAtFrame.size(), 1u);
}

// Throws after a wait, so the exception comes up while a frame resumes the sequence and not inside
// startSequence.
struct Thrower : sf::Behaviour {
    sf::Sequence run() {
        co_await sf::nextFrame();
        throw std::runtime_error("boom");
    }
    void onFirstFrame() override { startSequence(run()); }
};

// The first frame starts the sequence and the second makes it throw. The exception must not leave
// frame, which would fail the test, and the sequence is removed.
TEST(Sequences, ExceptionEndsTheSequence) {
    sf::World w;
    w.createObject("T").addComponent<Thrower>();
    sf::log::setStderrEnabled(false);
    w.frame(0.01);
    w.frame(0.01);
    sf::log::setStderrEnabled(true);
    EXPECT_EQ(w.sequenceCount(), 0u);
}

TEST(Sequences, StartOnInactiveObjectIsDropped) {
    sf::World w;
    auto& wt = w.createObject("W").addComponent<Waiter>();
    wt.autoStart = false;
    wt.object().setActive(false);
    sf::log::setStderrEnabled(false);
    // An id of 0 means that no sequence was started.
    EXPECT_EQ(wt.startSequence(wt.run()), 0u);
    sf::log::setStderrEnabled(true);
    EXPECT_EQ(w.sequenceCount(), 0u);
}

} // namespace
} // namespace coretest
