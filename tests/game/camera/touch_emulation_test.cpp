// The mouse-as-touch emulation of the phone layout on a desktop: window events through the
// emulation and the real window-input feed into the host's Input, read back as touches.
#include "camera/TouchEmulation.hpp"

#include <sf/core/input.hpp>
#include <sf/platform/window_input.hpp>

#include <gtest/gtest.h>

namespace {

using game::TouchEmulation;
using sf::platform::EventType;
using sf::platform::WindowEvent;

constexpr sf::Vec2 kWindow{1280, 720};

WindowEvent mouse(EventType type, sf::Vec2 topLeftPosition, int button = 0) {
    WindowEvent e;
    e.type = type;
    e.position = topLeftPosition;
    e.button = button;
    return e;
}
WindowEvent key(EventType type, const char* name) {
    WindowEvent e;
    e.type = type;
    e.key = name;
    return e;
}

/// One frame: the events through the emulation into the Input, then the Input's update.
struct Feed {
    TouchEmulation emulation;
    sf::Input input;
    void frame(std::vector<WindowEvent> events) {
        sf::platform::feedInput(emulation.translate(events, kWindow), input, kWindow);
        input.update();
    }
    /// Touch positions in the host's convention (y up), by id.
    sf::Vec2 at(std::int64_t id) const {
        for (const sf::Touch& t : input.touches())
            if (t.id == int(id))
                return t.position;
        ADD_FAILURE() << "no touch " << id;
        return {};
    }
};

TEST(TouchEmulation, TheLeftButtonIsOneFinger) {
    Feed f;
    f.frame({mouse(EventType::MouseMove, {100, 620}), mouse(EventType::MouseDown, {100, 620})});
    ASSERT_EQ(f.input.touchCount(), 1);
    EXPECT_EQ(f.input.touch(0).phase, sf::TouchPhase::Began);
    EXPECT_EQ(f.at(TouchEmulation::kFirstFinger), sf::Vec2(100, 100))
        << "y flipped to the host's bottom-left origin";
    EXPECT_FALSE(f.input.mouseButton(0)) << "the game sees the finger, not the button";
    EXPECT_EQ(f.emulation.fingersDown(), 1);

    f.frame({mouse(EventType::MouseMove, {160, 600})});
    ASSERT_EQ(f.input.touchCount(), 1);
    EXPECT_EQ(f.input.touch(0).phase, sf::TouchPhase::Moved);
    EXPECT_EQ(f.input.touch(0).delta, sf::Vec2(60, 20));
    EXPECT_EQ(f.input.mousePosition(), sf::Vec2(160, 120)) << "the pointer itself still moves";

    f.frame({mouse(EventType::MouseUp, {160, 600})});
    ASSERT_EQ(f.input.touchCount(), 1);
    EXPECT_EQ(f.input.touch(0).phase, sf::TouchPhase::Ended);
    f.frame({});
    EXPECT_EQ(f.input.touchCount(), 0);
    EXPECT_EQ(f.emulation.fingersDown(), 0);
}

TEST(TouchEmulation, CtrlAndTheLeftButtonAreTwoFingersMirroredAboutTheCentre) {
    Feed f;
    f.frame({key(EventType::KeyDown, "left ctrl"), mouse(EventType::MouseDown, {740, 360})});
    ASSERT_EQ(f.input.touchCount(), 2);
    EXPECT_EQ(f.at(TouchEmulation::kFirstFinger), sf::Vec2(740, 360));
    EXPECT_EQ(f.at(TouchEmulation::kSecondFinger), sf::Vec2(540, 360));
    // Away from the centre: the fingers spread twice as fast as the pointer moves.
    f.frame({key(EventType::KeyUp, "left ctrl"), mouse(EventType::MouseMove, {840, 360})});
    ASSERT_EQ(f.input.touchCount(), 2) << "the pair lasts until the button is released";
    EXPECT_EQ(glm::length(f.at(TouchEmulation::kFirstFinger) - f.at(TouchEmulation::kSecondFinger)), 400);
    f.frame({mouse(EventType::MouseUp, {840, 360})});
    EXPECT_EQ(f.input.touchCount(), 2);
    for (const sf::Touch& t : f.input.touches())
        EXPECT_EQ(t.phase, sf::TouchPhase::Ended);
    // Without ctrl the next press is one finger again.
    f.frame({mouse(EventType::MouseDown, {100, 100})});
    EXPECT_EQ(f.input.touchCount(), 1);
}

TEST(TouchEmulation, OtherInputPassesUnchanged) {
    Feed f;
    WindowEvent wheel = mouse(EventType::MouseWheel, {10, 10});
    wheel.delta = {0, 2};
    f.frame({mouse(EventType::MouseDown, {300, 300}, 2), mouse(EventType::MouseDown, {300, 300}, 1), wheel,
             key(EventType::KeyDown, "w")});
    EXPECT_EQ(f.input.touchCount(), 0);
    EXPECT_TRUE(f.input.mouseButton(2));
    EXPECT_TRUE(f.input.mouseButton(1));
    EXPECT_EQ(f.input.scrollDelta(), 2);
    EXPECT_TRUE(f.input.key("w"));

    // A real finger and the mouse events the system made from it: the finger is reported once.
    WindowEvent finger;
    finger.type = EventType::TouchDown;
    finger.touchId = 7;
    finger.position = {50, 50};
    WindowEvent fromTouch = mouse(EventType::MouseDown, {50, 50});
    fromTouch.fromTouch = true;
    f.frame({finger, fromTouch});
    ASSERT_EQ(f.input.touchCount(), 1);
    EXPECT_EQ(f.input.touch(0).id, 7);
    EXPECT_FALSE(f.input.mouseButton(0));
}

TEST(TouchEmulation, LosingFocusLiftsTheFingers) {
    Feed f;
    f.frame({key(EventType::KeyDown, "right ctrl"), mouse(EventType::MouseDown, {700, 400})});
    ASSERT_EQ(f.input.touchCount(), 2);
    WindowEvent lost;
    lost.type = EventType::FocusLost;
    f.frame({lost});
    for (const sf::Touch& t : f.input.touches())
        EXPECT_EQ(t.phase, sf::TouchPhase::Ended);
    f.frame({});
    EXPECT_EQ(f.input.touchCount(), 0);
    EXPECT_EQ(f.emulation.fingersDown(), 0);
    // Ctrl was let go while the window was away: the next press is one finger.
    f.frame({mouse(EventType::MouseDown, {700, 400})});
    EXPECT_EQ(f.input.touchCount(), 1);
}

} // namespace
