// Input: key edges and holds by frame, axes, pointer movement, touches, scripted input.
#include "test_types.hpp"

#include <sf/log.hpp>

#include <gtest/gtest.h>

namespace coretest {
namespace {

// Feeding and reading are separate: setKey records a change and update publishes it, so the state
// read by the rest of a frame cannot change halfway through. The down and up edges last for one
// update, while the held level stays until a release is shown.
TEST(InputState, KeyEdgesAndHoldsFollowFrames) {
    sf::Input in;
    in.setKey("w", true);
    EXPECT_FALSE(in.key("w")) << "nothing is seen before update";
    in.update();
    EXPECT_TRUE(in.key("w"));
    EXPECT_TRUE(in.keyDown("w"));
    in.update();
    EXPECT_TRUE(in.key("w"));
    EXPECT_FALSE(in.keyDown("w"));
    in.setKey("w", false);
    in.update();
    EXPECT_FALSE(in.key("w"));
    EXPECT_TRUE(in.keyUp("w"));
}

// Transitions are queued: a press and release fed between two frames are held for one frame and
// released in the next, so code that reads the held state sees every quick click; a double
// click within one frame takes four frames; an overflowing queue keeps the level fed last.
TEST(InputState, TransitionsFedBetweenFramesAreShownOneAFrame) {
    sf::Input in;
    in.setKey("space", true);
    in.setKey("space", false);
    in.update();
    EXPECT_TRUE(in.keyDown("space"));
    EXPECT_TRUE(in.key("space"));
    EXPECT_FALSE(in.keyUp("space"));
    in.update();
    EXPECT_FALSE(in.keyDown("space"));
    EXPECT_FALSE(in.key("space"));
    EXPECT_TRUE(in.keyUp("space"));
    in.update();
    EXPECT_FALSE(in.keyUp("space"));

    // The defaulted comparison lets one EXPECT_EQ check level and both edges of a frame together.
    struct Seen {
        bool held, down, up;
        bool operator==(const Seen&) const = default;
    };
    // Captures the input by reference, so each call reads the state as the latest update left it.
    auto seen = [&] { return Seen{in.mouseButton(0), in.mouseButtonDown(0), in.mouseButtonUp(0)}; };
    for (int i = 0; i < 2; ++i) {
        in.setMouseButton(0, true);
        in.setMouseButton(0, false);
    }
    // The two clicks queue four changes, and each update takes one: down, up, down, up. The fifth
    // row has nothing left to take and shows that the up edge is cleared again.
    const Seen expected[] = {{true, true, false},
                             {false, false, true},
                             {true, true, false},
                             {false, false, true},
                             {false, false, false}};
    for (const Seen& e : expected) {
        in.update();
        EXPECT_EQ(seen(), e);
    }

    // A release fed while held, then a press again: released in one frame, down in the next.
    in.setMouseButton(1, true);
    in.update();
    in.setMouseButton(1, false);
    in.setMouseButton(1, true);
    in.update();
    EXPECT_TRUE(in.mouseButtonUp(1));
    EXPECT_FALSE(in.mouseButton(1));
    in.update();
    EXPECT_TRUE(in.mouseButtonDown(1));
    EXPECT_TRUE(in.mouseButton(1));

    // 100 quick presses in one frame: the queue stays bounded and ends released.
    for (int i = 0; i < 100; ++i) {
        in.setKey("x", true);
        in.setKey("x", false);
    }
    // 200 changes were fed but at most eight wait, alternating press and release, so four of the
    // next eight frames show the key held. Running 20 frames leaves room to catch a queue that
    // grew longer.
    int heldFrames = 0;
    for (int frame = 0; frame < 20; ++frame) {
        in.update();
        heldFrames += in.key("x") ? 1 : 0;
    }
    EXPECT_EQ(heldFrames, 4) << "at most eight changes wait: four presses";
    EXPECT_FALSE(in.key("x"));
    // releaseAll queues the releases of what is held.
    in.setKey("w", true);
    // The press of "w" is still queued here and no update has shown it. The release must therefore
    // line up behind it: the first update shows the press, the second the release.
    in.releaseAll();
    in.update();
    EXPECT_TRUE(in.key("w"));
    in.update();
    EXPECT_TRUE(in.keyUp("w"));
    EXPECT_FALSE(in.key("w"));
}

// The keys held together in one frame and the value both axes must then give.
struct AxisCase {
    std::vector<const char*> held;
    float horizontal, vertical;
};

class Axes : public ::testing::TestWithParam<AxisCase> {};

// One update is enough for several keys, because the limit of one change a frame applies to each
// key separately.
TEST_P(Axes, FromKeys) {
    sf::Input in;
    for (const char* k : GetParam().held)
        in.setKey(k, true);
    in.update();
    EXPECT_EQ(in.axis("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(in.axis("Vertical"), GetParam().vertical);
}

// Opposite keys cancel ("a" with "d" gives 0) and two keys for the same direction do not add up
// ("d" with "right" gives 1, not 2). The axes are independent and a diagonal is not shortened:
// "up" with "a" gives -1 and 1.
INSTANTIATE_TEST_SUITE_P(Core, Axes,
                         ::testing::Values(AxisCase{{}, 0, 0}, AxisCase{{"d"}, 1, 0}, AxisCase{{"a"}, -1, 0},
                                           AxisCase{{"right"}, 1, 0}, AxisCase{{"a", "d"}, 0, 0},
                                           AxisCase{{"d", "right"}, 1, 0}, AxisCase{{"w"}, 0, 1},
                                           AxisCase{{"down"}, 0, -1}, AxisCase{{"w", "s", "left"}, -1, 0},
                                           AxisCase{{"up", "a"}, -1, 1}));

TEST(InputState, PointerAxesAndButtons) {
    sf::Input in;
    in.setMousePosition({100, 50});
    in.update();
    EXPECT_EQ(in.axis("Mouse X"), 0.0f) << "the first position gives no movement";
    // The pointer moves by (30, -10), which the axes report as 3 and -1: a tenth of the distance,
    // with the sign of y kept. A scroll of 2 likewise reads as 0.2.
    in.setMousePosition({130, 40});
    in.addScroll(2);
    in.setMouseButton(1, true);
    in.update();
    EXPECT_EQ(in.mousePosition(), sf::Vec2(130, 40));
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.2f);
    EXPECT_TRUE(in.mouseButtonDown(1));
    EXPECT_TRUE(in.mouseButton(1));
    EXPECT_FALSE(in.mouseButton(0));
    // Nothing new was fed, so movement, scroll and the down edge fall back to nothing, while the
    // button level stays.
    in.update();
    EXPECT_EQ(in.axis("Mouse X"), 0.0f);
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0.0f);
    EXPECT_FALSE(in.mouseButtonDown(1));
    EXPECT_TRUE(in.mouseButton(1));
}

TEST(InputState, TouchPhases) {
    sf::Input in;
    in.touchBegan(7, {10, 10});
    in.update();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, sf::TouchPhase::Began);
    EXPECT_EQ(in.touch(0).id, 7);
    in.update();
    EXPECT_EQ(in.touch(0).phase, sf::TouchPhase::Stationary);
    // From (10, 10) to (15, 12) gives the delta (5, 2). The new touch 8 goes behind touch 7, at
    // index 1.
    in.touchMoved(7, {15, 12});
    in.touchBegan(8, {50, 50});
    in.update();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, sf::TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).delta, sf::Vec2(5, 2));
    EXPECT_EQ(in.touch(1).phase, sf::TouchPhase::Began);
    // An ended touch stays listed for one frame so that its Ended phase can be read. The update
    // after that removes it and touch 8 moves down to index 0, so a finger has to be followed by
    // id, not by index.
    in.touchEnded(7, {15, 12});
    in.update();
    EXPECT_EQ(in.touch(0).phase, sf::TouchPhase::Ended);
    in.update();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).id, 8);
    // A touch that begins and ends between two frames is seen once as Began, then Ended.
    in.touchBegan(9, {1, 1});
    in.touchEnded(9, {1, 1});
    in.update();
    EXPECT_EQ(in.touch(1).phase, sf::TouchPhase::Began);
    in.update();
    EXPECT_EQ(in.touch(1).phase, sf::TouchPhase::Ended);
    in.update();
    EXPECT_EQ(in.touchCount(), 1);
}

TEST(InputState, UnknownNamesReadAsNothing) {
    sf::Input in;
    // This setting is not tied to the input object and would outlast the test, so it is switched
    // back on below.
    sf::log::setStderrEnabled(false);
    EXPECT_FALSE(in.key("hyperdrive"));
    EXPECT_EQ(in.axis("Jump"), 0.0f);
    sf::log::setStderrEnabled(true);
    EXPECT_GE(sf::Input::keyIndex("left shift"), 0);
    EXPECT_EQ(sf::Input::keyName(sf::Input::keyIndex("f12")), "f12");
}

TEST(InputScript, FeedsByFrameNumber) {
    // Writes one line for each state it sees, prefixed with the frame number. Within a frame the
    // lines follow the order of the checks, which the expected list relies on.
    struct Watcher : sf::Behaviour {
        std::vector<std::string> seen;
        void onFrame() override {
            auto f = std::to_string(time().frameCount);
            if (input().keyDown("q"))
                seen.push_back(f + " q down");
            if (input().key("q"))
                seen.push_back(f + " q held");
            if (input().keyUp("q"))
                seen.push_back(f + " q up");
            if (input().mouseButtonDown(0))
                seen.push_back(f + " click");
        }
    };
    sf::World w;
    sf::ScriptedInput script;
    // Both frame numbers of holdKey are inclusive: "q" is held in frames 2 and 3 and goes up in
    // frame 4, the same frame as the click. Frames 1 and 5 must add no line.
    script.holdKey("q", 2, 3).clickMouse(0, 4);
    w.setInputSource(&script);
    auto& watcher = w.createObject("W").addComponent<Watcher>();
    for (int i = 0; i < 5; ++i)
        w.frame(0.01);
    EXPECT_EQ(watcher.seen,
              (std::vector<std::string>{"2 q down", "2 q held", "3 q held", "4 q up", "4 click"}));
}

} // namespace
} // namespace coretest
