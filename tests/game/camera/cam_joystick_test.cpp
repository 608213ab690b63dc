// The touch joystick on fixture scenes through the real loader, the real user-interface event
// system and the real battle-scene controller, driven by scripted mouse and touch input: knob
// normalisation and release, the slide, pinch steps and refusals with the zoom indicator, swipe
// turning, and which touches count (lifted fingers, the knob's finger, the troop panel).
#include "camera_test_support.hpp"

namespace cameratest {
namespace {

using game::CamJoystick;

struct JoystickLayout {
    sf::Vec2 anchor{0, 0};
    sf::Vec2 pivot{0, 0};
    sf::Vec2 position{40, 40};
    sf::Vec2 size{200, 200};
};

std::string v2(sf::Vec2 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]";
}

/// A canvas of one unit per pixel with the joystick (its base at `layout`, the knob anchored at
/// the base's centre) and the zoom indicator (15..100, hidden).
std::string canvas(const JoystickLayout& j, float sensitivity, float zoomSpeed, float rotateSpeed) {
    return R"({"name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas", "scaleMode": "ConstantPixelSize"}],
      "children": [
        {"name": "Joystick", "components": [
            {"type": "UiRect", "anchorMin": )" +
           v2(j.anchor) + R"(, "anchorMax": )" + v2(j.anchor) + R"(, "pivot": )" + v2(j.pivot) +
           R"(, "anchoredPosition": )" + v2(j.position) + R"(, "sizeDelta": )" + v2(j.size) + R"(},
            {"type": "Image"},
            {"type": "CamJoystick", "background": "Canvas/Joystick", "knob": "Canvas/Joystick/Knob", "sensitivity": )" +
           std::to_string(sensitivity) + R"(, "zoomSpeed": )" + std::to_string(zoomSpeed) +
           R"(, "rotateSpeed": )" + std::to_string(rotateSpeed) + R"(, "zoomIndicator": "Canvas/Zoom"}],
         "children": [{"name": "Knob", "components": [{"type": "UiRect", "sizeDelta": [80, 80]}, {"type": "Image", "raycastTarget": false}]}]},
        {"name": "Zoom", "active": false, "components": [
            {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [400, 30]},
            {"type": "Slider", "interactable": false, "minValue": 15, "maxValue": 100, "value": 60}]}
      ]})";
}

/// The rig at (0, 10, 0) turned `rigRotation`, its camera below it with field of view `fov`.
std::string rig(sf::Vec3 rigRotation, float fov) {
    return R"({"name": "Camera Rig", "position": [0, 10, 0], "rotation": [)" + std::to_string(rigRotation.x) +
           "," + std::to_string(rigRotation.y) + "," + std::to_string(rigRotation.z) + R"(],
      "children": [{"name": "Main Camera", "tag": "MainCamera", "rotation": [40, 0, 0],
                    "components": [{"type": "Camera", "fieldOfView": )" +
           std::to_string(fov) + "}]}]}";
}

struct JoystickScene {
    JoystickLayout layout;
    float sensitivity = -8;
    float zoomSpeed = 10;
    float rotateSpeed = 0.5f;
    float fov = 60;
    sf::Vec3 rigRotation{0, 90, 0};
    bool controller = true;
    bool panelHidden = true; ///< the troop panel's "hide panel"
};

class Joystick : public CameraTest {
  protected:
    /// A fresh world with the scene (each case of a table gets its own).
    CameraWorld& build(const JoystickScene& s = {}) {
        world_ = std::make_unique<CameraWorld>();
        std::string objects = (s.controller ? controllerObjects() + "," : std::string()) +
                              rig(s.rigRotation, s.fov) + "," +
                              canvas(s.layout, s.sensitivity, s.zoomSpeed, s.rotateSpeed);
        world_->load(R"({"objects": [)" + objects + "]}");
        if (s.controller)
            panelHidden(s.panelHidden);
        return *world_;
    }
    CameraWorld& w() { return *world_; }
    void panelHidden(bool hidden) { w().animator("Left Panel").setBool("hide panel", hidden); }
    CamJoystick& stick() { return w().get<CamJoystick>("Canvas/Joystick"); }
    sf::Vec2 knob() { return w().get<sf::ui::UiRect>("Canvas/Joystick/Knob").anchoredPosition; }
    sf::Transform& rigPose() { return w().find("Camera Rig").transform(); }
    float yaw() { return rigPose().eulerAngles().y; }
    float fov() { return sf::render::Camera::main(w().world())->fieldOfView; }
    /// The zoom indicator's object (found also while hidden).
    sf::Object& indicator() { return *w().find("Canvas").findChild("Zoom"); }
    sf::ui::Slider& indicatorSlider() { return *indicator().getComponent<sf::ui::Slider>(); }
    sf::ScriptedInput& script() { return w().script; }
    /// Fingers 0 and 1 down in frame `f` at a and b; finger 1 moves to b2 in frame f + 1.
    void pinch(std::uint64_t f, sf::Vec2 a, sf::Vec2 b, sf::Vec2 b2) {
        script().touch(0, sf::TouchPhase::Began, a, f).touch(1, sf::TouchPhase::Began, b, f);
        script().touch(1, sf::TouchPhase::Moved, b2, f + 1);
    }
    /// The knob pressed at the base's centre in frame `f` (the fixture's base: 40..240 each way)
    /// and dragged to `to` in frame f + 1; held until frame `until`, released in the frame after.
    void dragKnob(std::uint64_t f, sf::Vec2 to, std::uint64_t until) {
        script().moveMouse({140, 140}, f).holdMouseButton(0, f, until).moveMouse(to, f + 1);
    }
    /// Both fingers of a pinch lifted in frame `f` where they are.
    void lift(std::uint64_t f, sf::Vec2 a, sf::Vec2 b) {
        script().touch(0, sf::TouchPhase::Ended, a, f).touch(1, sf::TouchPhase::Ended, b, f);
    }

  private:
    std::unique_ptr<CameraWorld> world_;
};

struct KnobCase {
    const char* name;
    JoystickLayout layout;
    sf::Vec2 press; ///< screen pixels, y up
    sf::Vec3 direction;
};

TEST_F(Joystick, TheKnobFollowsThePressNormalisedToLengthOne) {
    const float d = std::sqrt(0.5f);
    const JoystickLayout corner{};                                         // x 40..240, y 40..240
    const JoystickLayout topRight{{1, 1}, {1, 1}, {-40, -40}, {200, 200}}; // x 1040..1240, y 480..680
    const JoystickLayout wide{{0, 0}, {0, 0}, {40, 40}, {400, 200}};       // x 40..440, y 40..240
    const KnobCase cases[] = {
        {"centre", corner, {140, 140}, {0, 0, 0}},
        {"right edge", corner, {240, 140}, {1, 0, 0}},
        {"top edge", corner, {140, 240}, {0, 0, 1}},
        {"half way left", corner, {90, 140}, {-0.5f, 0, 0}},
        {"upper-right corner: length 1 on the diagonal", corner, {240, 240}, {d, 0, d}},
        {"lower-left corner", corner, {40, 40}, {-d, 0, -d}},
        {"outside the base: still length 1", corner, {640, 140}, {1, 0, 0}},
        {"base pivoted at its top-right corner", topRight, {1240, 580}, {1, 0, 0}},
        {"top-right base, its lower-left corner", topRight, {1040, 480}, {-d, 0, -d}},
        {"a wide base maps each axis to its own size", wide, {340, 190}, {0.5f, 0, 0.5f}},
    };
    for (const KnobCase& c : cases) {
        SCOPED_TRACE(c.name);
        JoystickScene scene;
        scene.layout = c.layout;
        build(scene);
        // The press lands on the base (cases outside it drag there from the base's centre).
        const sf::Vec2 centre =
            c.layout.anchor * kScreen + c.layout.position + (sf::Vec2(0.5f) - c.layout.pivot) * c.layout.size;
        script().moveMouse(centre, 1).holdMouseButton(0, 1, 3).moveMouse(c.press, 2);
        w().frames(2);
        EXPECT_TRUE(stick().joystick);
        EXPECT_NEAR(stick().direction.x, c.direction.x, 1e-4f);
        EXPECT_NEAR(stick().direction.y, 0, 1e-6f);
        EXPECT_NEAR(stick().direction.z, c.direction.z, 1e-4f);
        EXPECT_LE(glm::length(stick().direction), 1 + 1e-6f);
        // 0.4 of the base's size at full deflection, along the deflection: never in the corner.
        EXPECT_NEAR(knob().x, c.direction.x * c.layout.size.x / 2.5f, 1e-3f);
        EXPECT_NEAR(knob().y, c.direction.z * c.layout.size.y / 2.5f, 1e-3f);
    }
}

TEST_F(Joystick, ReleaseCentresTheKnobAndStopsTheRigInTheSameFrame) {
    build();
    dragKnob(1, {240, 140}, 3); // released in frame 4
    w().frames(1);
    const sf::Vec3 start = rigPose().position();
    w().frames(2);
    // Knob right with sensitivity -8: the rig follows along its own right axis (world -z for a
    // rig turned 90 degrees) at 8 units per second, three frames of 1/64 s.
    const sf::Vec3 afterDrag = rigPose().position();
    EXPECT_NEAR(glm::length(afterDrag - (start + sf::Vec3(0, 0, -1) * (8 * 2 * float(kFrame)))), 0, 1e-5f);
    w().frames(1);
    EXPECT_FALSE(stick().joystick);
    EXPECT_EQ(stick().direction, sf::Vec3(0, 0, 0));
    EXPECT_EQ(knob(), sf::Vec2(0, 0));
    EXPECT_NEAR(glm::length(rigPose().position() - afterDrag), 0, 1e-6f);
    w().frames(3);
    EXPECT_NEAR(glm::length(rigPose().position() - afterDrag), 0, 1e-6f);
}

TEST_F(Joystick, TheSlideFollowsGameTime) {
    struct Case {
        float timeScale;
        float expectedTravel; ///< world units over 8 frames of 1/64 s at 8 units per second
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.timeScale);
        build();
        w().world().setTimeScale(c.timeScale);
        dragKnob(1, {140, 240}, 20); // knob up
        w().frames(1);
        const sf::Vec3 start = rigPose().position();
        w().frames(8);
        EXPECT_NEAR(stick().direction.z, 1, 1e-6f) << "the knob moves also while paused";
        // Knob up moves the rig along its own forward axis (world +x for a rig turned 90 degrees).
        EXPECT_NEAR(glm::length(rigPose().position() - (start + sf::Vec3(1, 0, 0) * c.expectedTravel)), 0,
                    1e-5f);
    }
}

struct PinchCase {
    const char* name;
    float startFov;
    float startDistance, endDistance; ///< pixels between the two fingers
    float expectedFov;
};

TEST_F(Joystick, PinchStepsTheFieldOfViewWithOneSidedLimits) {
    // zoomSpeed 10: degrees per thousand pixels of change in the fingers' distance.
    const PinchCase cases[] = {
        {"apart by 200: zoom in by 2", 60, 300, 500, 58},
        {"together by 200: zoom out by 2", 60, 500, 300, 62},
        {"at 15 a zoom in is refused", 15, 300, 500, 15},
        {"at 15.5 a zoom in passes the limit", 15.5f, 300, 500, 13.5f},
        {"at 99.5 a zoom out passes the limit", 99.5f, 500, 300, 101.5f},
        {"at 100 a zoom out is refused", 100, 500, 300, 100},
        {"past 100 a zoom in is accepted", 101.5f, 300, 500, 99.5f},
        {"below 15 a zoom out is accepted", 13.5f, 500, 300, 15.5f},
        {"fingers that keep their distance", 60, 400, 400, 60},
    };
    for (const PinchCase& c : cases) {
        SCOPED_TRACE(c.name);
        JoystickScene scene;
        scene.fov = c.startFov;
        build(scene);
        const sf::Vec2 a{500, 360};
        pinch(1, a, a + sf::Vec2(c.startDistance, 0), a + sf::Vec2(0, c.endDistance));
        w().frames(1);
        EXPECT_NEAR(fov(), c.startFov, 1e-5f) << "touch-down frame: no movement yet";
        EXPECT_TRUE(indicator().activeSelf());
        w().frames(1);
        EXPECT_NEAR(fov(), c.expectedFov, 1e-4f);
        EXPECT_TRUE(indicator().activeSelf());
        EXPECT_NEAR(indicatorSlider().value, std::clamp(c.expectedFov, 15.0f, 100.0f), 1e-4f);
    }
}

TEST_F(Joystick, PastTheLimitOnlyTheOtherDirectionIsAccepted) {
    JoystickScene scene;
    scene.fov = 99.5f;
    build(scene);
    const sf::Vec2 a{400, 360};
    script().touch(0, sf::TouchPhase::Began, a, 1).touch(1, sf::TouchPhase::Began, a + sf::Vec2(600, 0), 1);
    script().touch(1, sf::TouchPhase::Moved, a + sf::Vec2(400, 0), 2); // together by 200: +2
    script().touch(1, sf::TouchPhase::Moved, a + sf::Vec2(200, 0), 3); // again: refused
    script().touch(1, sf::TouchPhase::Moved, a + sf::Vec2(500, 0), 4); // apart by 300: -3
    w().frames(2);
    EXPECT_NEAR(fov(), 101.5f, 1e-4f);
    w().frames(1);
    EXPECT_NEAR(fov(), 101.5f, 1e-4f);
    w().frames(1);
    EXPECT_NEAR(fov(), 98.5f, 1e-4f);
}

TEST_F(Joystick, TheZoomIndicatorShowsOnlyWhileTwoFingersTouch) {
    build();
    const sf::Vec2 a{400, 360}, b{700, 360}, b2{900, 360};
    pinch(1, a, b, b2);
    lift(3, a, b2);
    w().frames(2);
    EXPECT_TRUE(indicator().activeSelf());
    EXPECT_NEAR(indicatorSlider().value, 58, 1e-4f);
    w().frames(1);
    EXPECT_TRUE(indicator().activeSelf()) << "a lifted finger still counts in the frame it is lifted";
    w().frames(1);
    EXPECT_FALSE(indicator().activeSelf());
}

TEST_F(Joystick, TheShownTroopPanelStopsPinchAndSwipeButNotTheKnob) {
    build();
    const sf::Vec2 a{400, 360}, b{700, 360};
    pinch(1, a, b, b + sf::Vec2(100, 0));
    w().frames(2);
    EXPECT_TRUE(indicator().activeSelf());
    const float zoomed = fov();

    // The panel comes back while the fingers are down: no more steps, the indicator is left as
    // it was, also after the fingers leave.
    panelHidden(false);
    script().touch(1, sf::TouchPhase::Moved, b + sf::Vec2(400, 0), 3);
    lift(4, a, b + sf::Vec2(400, 0));
    w().frames(4);
    EXPECT_NEAR(fov(), zoomed, 1e-5f);
    EXPECT_TRUE(indicator().activeSelf());

    // A swipe with the panel shown turns nothing; the knob still slides the rig.
    const float before = yaw();
    script().moveMouse({600, 400}, 7).holdMouseButton(0, 7, 9).moveMouse({800, 400}, 8);
    w().frames(3);
    EXPECT_NEAR(angleDiff(yaw(), before), 0, 1e-4f);
    const sf::Vec3 start = rigPose().position();
    dragKnob(11, {240, 140}, 14);
    w().frames(4);
    EXPECT_GT(glm::length(rigPose().position() - start), 0.1f);

    // A switched-off panel leaves the view free too.
    w().find("Left Panel").setActive(false);
    pinch(w().frame() + 1, a, b, b + sf::Vec2(-200, 0));
    w().frames(2);
    EXPECT_NEAR(fov(), zoomed + 2, 1e-4f);
}

TEST_F(Joystick, ASwipeTurnsTheRigByPixelsFromThePressAndLevelsIt) {
    struct Case {
        const char* name;
        bool touch; ///< a finger, else the mouse's left button
    };
    for (const Case& c : {Case{"mouse", false}, Case{"finger", true}}) {
        SCOPED_TRACE(c.name);
        JoystickScene scene;
        scene.rigRotation = {20, 90, 0};
        build(scene);
        w().frames(1); // a frame with no finger: swipes are accepted from now on
        if (c.touch) {
            script().touch(3, sf::TouchPhase::Began, {600, 400}, 2);
            script().touch(3, sf::TouchPhase::Moved, {700, 420}, 3);
            script().touch(3, sf::TouchPhase::Moved, {600, 300}, 4);
            script().touch(3, sf::TouchPhase::Moved, {400, 300}, 5);
            script().touch(3, sf::TouchPhase::Ended, {400, 300}, 6);
        } else {
            script().moveMouse({600, 400}, 2).holdMouseButton(0, 2, 5);
            script()
                .moveMouse({700, 420}, 3)
                .moveMouse({600, 300}, 4)
                .moveMouse({400, 300}, 5)
                .moveMouse({900, 300}, 6);
        }
        w().frames(1);
        EXPECT_NEAR(angleDiff(yaw(), 90), 0, 1e-3f);
        EXPECT_NEAR(angleDiff(rigPose().eulerAngles().x, 0), 0, 1e-3f) << "the swipe levels the rig";
        w().frames(1);
        EXPECT_NEAR(angleDiff(yaw(), 140), 0, 1e-3f) << "100 pixels right at 0.5 degrees per pixel";
        w().frames(1);
        EXPECT_NEAR(angleDiff(yaw(), 90), 0, 1e-3f) << "back at the press point";
        w().frames(1);
        EXPECT_NEAR(angleDiff(yaw(), -10), 0, 1e-3f);
        w().frames(1);
        EXPECT_NEAR(angleDiff(yaw(), -10), 0, 1e-3f) << "released: the rig stays";
    }
}

TEST_F(Joystick, AfterAPinchTheRemainingFingerTurnsNothingUntilAllFingersLeft) {
    build();
    const sf::Vec2 a{400, 360}, b{700, 360};
    pinch(1, a, b, b + sf::Vec2(100, 0));
    script().touch(1, sf::TouchPhase::Ended, b + sf::Vec2(100, 0), 3);
    script().touch(0, sf::TouchPhase::Moved, a + sf::Vec2(200, 0), 4);
    script().touch(0, sf::TouchPhase::Moved, a + sf::Vec2(300, 0), 5);
    script().touch(0, sf::TouchPhase::Ended, a + sf::Vec2(300, 0), 6);
    // Frame 7 has no finger; a new touch in frame 8 swipes.
    script().touch(2, sf::TouchPhase::Began, {600, 300}, 8);
    script().touch(2, sf::TouchPhase::Moved, {660, 300}, 9);
    w().frames(6);
    EXPECT_FALSE(stick().noTouch);
    EXPECT_NEAR(angleDiff(yaw(), 90), 0, 1e-4f) << "the finger left over from the pinch";
    w().frames(1);
    EXPECT_TRUE(stick().noTouch);
    w().frames(2);
    EXPECT_NEAR(angleDiff(yaw(), 120), 0, 1e-3f);
}

TEST_F(Joystick, TheKnobsFingerNeverSwipesButCountsForAPinch) {
    build();
    w().frames(1);
    // One finger on the knob, dragged sideways: it slides, never turns.
    script().touch(0, sf::TouchPhase::Began, {140, 140}, 2);
    script().touch(0, sf::TouchPhase::Moved, {220, 140}, 3);
    w().frames(2);
    EXPECT_TRUE(stick().joystick);
    EXPECT_NEAR(stick().direction.x, 0.8f, 1e-4f);
    EXPECT_NEAR(angleDiff(yaw(), 90), 0, 1e-4f);
    // A second finger elsewhere makes a pair: a pinch.
    script().touch(1, sf::TouchPhase::Began, {700, 140}, 4);
    script().touch(1, sf::TouchPhase::Moved, {920, 140}, 5); // apart by 220: -2.2 degrees
    w().frames(2);
    EXPECT_NEAR(fov(), 60 - 2.2f, 1e-3f);
    EXPECT_TRUE(indicator().activeSelf());
}

TEST_F(Joystick, APointerHeldBeforeTheSwipeCouldSeeItsPressWaitsForTheNextPress) {
    build(JoystickScene{.panelHidden = false});
    w().frames(1);
    script()
        .moveMouse({600, 400}, 2)
        .holdMouseButton(0, 2, 4)
        .moveMouse({700, 400}, 3)
        .moveMouse({800, 400}, 4);
    w().frames(1);
    panelHidden(true); // the panel hides while the button is held
    w().frames(3);
    EXPECT_NEAR(angleDiff(yaw(), 90), 0, 1e-4f) << "no turn from a press the swipe never saw";
    script().moveMouse({800, 400}, 6).holdMouseButton(0, 6, 7).moveMouse({860, 400}, 7);
    w().frames(2);
    EXPECT_NEAR(angleDiff(yaw(), 120), 0, 1e-3f);
}

TEST_F(Joystick, WithoutARigTheKnobMovesButNothingSlidesZoomsOrTurns) {
    build(); // then take the camera out from under its rig
    sf::Object& camera = w().find("Camera Rig/Main Camera");
    camera.setParent(nullptr);
    const sf::Vec3 cameraAt = camera.transform().position();
    dragKnob(1, {240, 140}, 4);
    pinch(6, {400, 360}, {700, 360}, {900, 360});
    w().frames(3);
    EXPECT_NEAR(knob().x, 80, 1e-3f);
    w().frames(5);
    EXPECT_FALSE(stick().cameraController);
    EXPECT_NEAR(glm::length(camera.transform().position() - cameraAt), 0, 1e-6f);
    EXPECT_NEAR(fov(), 60, 1e-6f);
}

TEST_F(Joystick, WithoutABattleControllerOnlyTheKnobWorks) {
    build(JoystickScene{.controller = false});
    const sf::Vec3 start = rigPose().position();
    dragKnob(1, {240, 140}, 4);
    pinch(6, {400, 360}, {700, 360}, {900, 360});
    w().frames(8);
    EXPECT_EQ(stick().characterPlacer(), nullptr);
    EXPECT_GT(glm::length(rigPose().position() - start), 0.1f);
    EXPECT_NEAR(fov(), 60, 1e-6f);
    EXPECT_FALSE(indicator().activeSelf());
}

} // namespace
} // namespace cameratest
