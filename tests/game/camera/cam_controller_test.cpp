// The keyboard-and-mouse camera rig on fixture scenes built through the real loader, with the
// real battle-scene controller and scripted input: slides at time scales 0, 1 and 2, mouse look
// and the wheel alike at any frame rate and battle speed, pitch limit cases, the freeze while the
// grid panel is shown, the scroll, and the defaults that mend a speed of 0 when nothing is stored
// yet.
#include "camera_test_support.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace cameratest {
namespace {

using game::CamController;

/// A rig at (0, 10, 0) with `rotation` (Euler degrees), its camera below it, and `rigFields`
/// added to its CamController entry.
std::string rigObject(sf::Vec3 rotation, const std::string& rigFields = "") {
    return R"({"name": "Camera Rig", "position": [0, 10, 0], "rotation": [)" + std::to_string(rotation.x) +
           "," + std::to_string(rotation.y) + "," + std::to_string(rotation.z) + R"(],
        "components": [{"type": "CamController")" +
           (rigFields.empty() ? "" : ", " + rigFields) + R"(}],
        "children": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";
}

std::string battleScene(sf::Vec3 rigRotation, const std::string& rigFields = "") {
    return R"({"objects": [)" + controllerObjects() + ", " + rigObject(rigRotation, rigFields) + "]}";
}

void setTuning(float move, float zoom, float sensitivity, float clamp) {
    CamController::movespeed = move;
    CamController::zoomSpeed = zoom;
    CamController::mouseSensitivity = sensitivity;
    CamController::clampAngle = clamp;
}

using CamControllerTest = CameraTest;

struct SlideCase {
    const char* name;
    float timeScale;
    std::vector<const char*> keys;
    sf::Vec3 localDirection; ///< expected direction of travel in the rig's own axes
};

TEST_F(CamControllerTest, KeysSlideAlongTheRigsOwnAxesByStepTime) {
    constexpr float kSpeed = 12;
    constexpr int kFrames = 30;
    const SlideCase cases[] = {
        {"d at time scale 1", 1, {"d"}, {1, 0, 0}},       {"d at time scale 2", 2, {"d"}, {1, 0, 0}},
        {"d while paused", 0, {"d"}, {1, 0, 0}},          {"a", 1, {"a"}, {-1, 0, 0}},
        {"w moves up, not forward", 1, {"w"}, {0, 1, 0}}, {"s", 1, {"s"}, {0, -1, 0}},
        {"a and d cancel", 1, {"a", "d"}, {0, 0, 0}},     {"w and d together", 2, {"w", "d"}, {1, 1, 0}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        setTuning(kSpeed, 100, 50, 80);
        CameraWorld w;
        w.load(battleScene({30, 90, 0}));
        w.world().setTimeScale(c.timeScale);
        for (const char* key : c.keys)
            w.script.holdKey(key, 1, kFrames);
        sf::Transform& rig = w.find("Camera Rig").transform();
        const sf::Vec3 start = rig.position();
        const sf::Quat pose = rig.rotation();
        w.frames(kFrames);

        // The frame's game time, frame length x time scale; paused, the real frame length.
        const float step = float(kFrame) * (c.timeScale == 0 ? 1 : c.timeScale);
        const sf::Vec3 expected = start + pose * c.localDirection * (kSpeed * step * kFrames);
        EXPECT_NEAR(glm::length(rig.position() - expected), 0, 1e-3f)
            << "at " << rig.position().x << ", " << rig.position().y << ", " << rig.position().z;
        EXPECT_NEAR(w.get<CamController>("Camera Rig").timescale, step, 1e-7f);
        EXPECT_LT(rotationGap(rig.rotation(), pose), 0.05f) << "keys never turn the rig";
    }
}

TEST_F(CamControllerTest, PausedSlideFollowsRealTimeAtSpeedOnesPaceWhateverTheFrameLength) {
    setTuning(9, 100, 50, 80);
    struct PausedCase {
        double frameLength; ///< real seconds
        float travel;       ///< world units after 30 frames
    };
    const PausedCase cases[] = {
        {1.0 / 20.0, 9 * 1.5f},         // 1.5 s of real time at 9 units/s
        {1.0 / 144.0, 9 * 30 / 144.0f}, // 0.21 s
        {0.5, 9 * 30 * 8 * 0.02f},      // a long frame counts as at most 8 fixed steps, as at speed 1
    };
    for (const PausedCase& c : cases) {
        SCOPED_TRACE(c.frameLength);
        for (float timeScale : {0.0f, 1.0f}) {
            CameraWorld w;
            w.load(battleScene({0, 0, 0}));
            w.world().setTimeScale(timeScale);
            w.script.holdKey("d", 1, 30);
            const sf::Vec3 start = w.find("Camera Rig").transform().position();
            w.host.runFrames(30, c.frameLength);
            EXPECT_NEAR(w.find("Camera Rig").transform().position().x - start.x, c.travel, 1e-3f)
                << "time scale " << timeScale;
        }
    }
}

struct PitchCase {
    const char* name;
    float authoredPitch; ///< degrees, as authored
    float clampAngle;
    sf::Vec2 mouseMove;  ///< pixels in the mouse-look frame (y up)
    float expectedPitch; ///< -clampAngle..clampAngle
    float expectedYawChange;
};

TEST_F(CamControllerTest, MouseLookStartsFromTheAuthoredAnglesWithinThePitchLimit) {
    // Sensitivity 60: one degree per axis unit, i.e. per 10 pixels, at any frame length.
    const PitchCase cases[] = {
        {"starts from the authored 30 degrees", 30, 80, {0, 0}, 30, 0},
        {"-10 reads back as 350 and is limited to 80", -10, 80, {0, 0}, 80, 0},
        {"limit 0 levels the view, yaw still follows", 30, 0, {100, 0}, 0, 10},
        {"mouse up tilts the view up", 30, 80, {0, 60}, 24, 0},
        {"mouse right turns right", 10, 80, {50, 0}, 10, 5},
        {"mouse down stops at the limit", 10, 20, {0, -600}, 20, 0},
        {"mouse up stops at the negative limit", 0, 45, {0, 900}, -45, 0},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        setTuning(10, 100, 60, c.clampAngle);
        CameraWorld w;
        // A default of 0 keeps the scene from seeding a pitch limit of 0.
        w.load(battleScene({c.authoredPitch, 40, 0}, R"("defaultClampAngle": 0)"));
        // Frame 1 settles the pointer; frame 2 moves it with the middle button held.
        w.script.moveMouse({600, 400}, 1);
        w.script.holdMouseButton(2, 2, 2);
        w.script.moveMouse(sf::Vec2(600, 400) + c.mouseMove, 2);
        w.frames(2);
        const auto& rigBehaviour = w.get<CamController>("Camera Rig");
        EXPECT_NEAR(rigBehaviour.rotationX, c.expectedPitch, 1e-3f);
        EXPECT_NEAR(rigBehaviour.rotationY, 40 + c.expectedYawChange, 1e-3f);
        const sf::Vec3 e = w.find("Camera Rig").transform().eulerAngles();
        EXPECT_NEAR(angleDiff(e.x, c.expectedPitch), 0, 1e-2f);
        EXPECT_NEAR(angleDiff(e.y, 40 + c.expectedYawChange), 0, 1e-2f);
        EXPECT_NEAR(angleDiff(e.z, 0), 0, 1e-2f);
    }
}

TEST_F(CamControllerTest, MouseLookWithoutTheMiddleButtonDoesNothing) {
    setTuning(10, 100, 64, 80);
    CameraWorld w;
    w.load(battleScene({30, 40, 0}));
    w.script.moveMouse({600, 400}, 1);
    w.script.holdMouseButton(0, 2, 2); // left and right buttons belong to troop placement
    w.script.holdMouseButton(1, 2, 2);
    w.script.moveMouse({900, 100}, 2);
    w.frames(2);
    const sf::Vec3 e = w.find("Camera Rig").transform().eulerAngles();
    EXPECT_NEAR(angleDiff(e.x, 30), 0, 1e-3f);
    EXPECT_NEAR(angleDiff(e.y, 40), 0, 1e-3f);
}

TEST_F(CamControllerTest, UnderARotatedParentTheFirstTurnJumpsByTheParentsRotation) {
    setTuning(10, 100, 64, 80);
    CameraWorld w;
    w.load(R"({"objects": [)" + controllerObjects() + R"(,
        {"name": "Mount", "rotation": [0, 45, 0], "children": [)" +
           rigObject({20, 0, 0}) + "]}]}");
    sf::Transform& rig = w.find("Mount/Camera Rig").transform();
    EXPECT_NEAR(angleDiff(rig.eulerAngles().y, 45), 0, 1e-3f);
    w.script.holdMouseButton(2, 1, 1);
    w.frames(1);
    // Read from the local rotation (yaw 0), written as the world rotation.
    EXPECT_NEAR(angleDiff(rig.eulerAngles().y, 0), 0, 1e-3f);
    EXPECT_NEAR(angleDiff(rig.eulerAngles().x, 20), 0, 1e-3f);
}

TEST_F(CamControllerTest, ScrollingForwardThenBackReturnsToTheSamePlace) {
    setTuning(10, 300, 64, 80);
    CameraWorld w;
    w.load(battleScene({25, -90, 0}));
    sf::Transform& rig = w.find("Camera Rig").transform();
    const sf::Vec3 start = rig.position();
    const sf::Vec3 forward = rig.forward();
    w.script.scroll(1, 2);
    w.script.scroll(-1, 3);
    w.frames(1);
    EXPECT_NEAR(glm::length(rig.position() - start), 0, 1e-6f) << "no scroll, no movement";
    w.frames(1);
    // One notch is 0.1 on the axis: 0.1 x 300 / 60 along the rig's own forward axis, whatever the
    // frame length.
    const sf::Vec3 expected = start + forward * (0.1f * 300 * CamController::kLookReferenceStep);
    EXPECT_NEAR(glm::length(rig.position() - expected), 0, 1e-4f);
    w.frames(1);
    EXPECT_NEAR(glm::length(rig.position() - start), 0, 1e-4f);
    // Far beyond any limit: there is none.
    w.script.scroll(400, 5);
    w.frames(2);
    EXPECT_NEAR(glm::length(rig.position() - start), 400 * 0.1f * 300 * CamController::kLookReferenceStep,
                1e-2f);
}

struct PaceCase {
    std::string name;
    double frameLength; ///< real seconds
    float timeScale;    ///< 0: paused
};

/// Frame rates from a fast screen to a 10,000 a side battle, at every battle speed.
std::vector<PaceCase> paceCases() {
    std::vector<PaceCase> cases;
    const std::pair<const char*, double> lengths[] = {
        {"1/144 s", 1.0 / 144}, {"1/60 s", 1.0 / 60}, {"1/10 s", 0.1}};
    const std::pair<const char*, float> speeds[] = {{"x0.25", 0.25f}, {"x1", 1}, {"x2", 2}, {"paused", 0}};
    for (const auto& [lengthName, length] : lengths)
        for (const auto& [speedName, speed] : speeds)
            cases.push_back({std::string(lengthName) + " " + speedName, length, speed});
    return cases;
}

TEST_F(CamControllerTest, OneDragAndOneScrollGiveTheSameViewAtAnyFrameRateAndSpeed) {
    // Sensitivity 60, zoom speed 300: a degree per 10 pixels, half a unit per notch.
    constexpr int kDragFrames = 12;
    constexpr sf::Vec2 kDragPerFrame{10, 5}; // 120 pixels right, 60 up in all
    constexpr int kNotches = 3;
    for (const PaceCase& c : paceCases()) {
        SCOPED_TRACE(c.name);
        setTuning(10, 300, 60, 80);
        CameraWorld w;
        w.load(battleScene({20, 40, 0}));
        w.world().setTimeScale(c.timeScale);
        sf::Transform& rig = w.find("Camera Rig").transform();
        const sf::Vec3 start = rig.position();
        const sf::Vec3 forward = rig.forward();
        // Frame 1 settles the pointer; frames 2..4 turn the wheel a notch each; frames 5..16 drag
        // with the middle button held.
        w.script.moveMouse({600, 400}, 1);
        for (int n = 0; n < kNotches; ++n)
            w.script.scroll(1, std::uint64_t(2 + n));
        const std::uint64_t first = 2 + kNotches;
        w.script.holdMouseButton(2, first, first + kDragFrames - 1);
        for (int f = 0; f < kDragFrames; ++f)
            w.script.moveMouse(sf::Vec2(600, 400) + kDragPerFrame * float(f + 1), first + std::uint64_t(f));
        w.host.runFrames(int(first) - 1, c.frameLength);
        EXPECT_NEAR(glm::length(rig.position() - (start + forward * (kNotches * 0.5f))), 0, 1e-4f)
            << "three notches, half a unit each";
        w.host.runFrames(kDragFrames, c.frameLength);
        const auto& rigBehaviour = w.get<CamController>("Camera Rig");
        EXPECT_NEAR(rigBehaviour.rotationY, 40 + 12, 1e-3f) << "120 pixels right: 12 degrees";
        EXPECT_NEAR(rigBehaviour.rotationX, 20 - 6, 1e-3f) << "60 pixels up: 6 degrees up";
        EXPECT_NEAR(glm::length(rig.position() - (start + forward * (kNotches * 0.5f))), 0, 1e-4f)
            << "the drag does not move the rig";
    }
}

TEST_F(CamControllerTest, KeysHeldForTheSameRealTimeSlideTheSameDistanceAtAnyFrameRate) {
    // Half a second of real time at 12 units/s: 6 units at speed 1 and while paused, scaled by
    // the battle speed otherwise (a frame carries at most 8 fixed steps of game time).
    constexpr float kSpeed = 12;
    constexpr double kHeld = 0.5;
    for (const PaceCase& c : paceCases()) {
        SCOPED_TRACE(c.name);
        setTuning(kSpeed, 300, 60, 80);
        CameraWorld w;
        w.load(battleScene({30, 90, 0}));
        w.world().setTimeScale(c.timeScale);
        const int frames = int(std::lround(kHeld / c.frameLength));
        w.script.holdKey("d", 1, std::uint64_t(frames));
        sf::Transform& rig = w.find("Camera Rig").transform();
        const sf::Vec3 start = rig.position();
        const sf::Vec3 right = rig.right();
        w.host.runFrames(frames, c.frameLength);
        const float scale = c.timeScale == 0 ? 1 : c.timeScale;
        const float perFrame = std::min(float(c.frameLength) * scale, 8 * 0.02f);
        const sf::Vec3 expected = start + right * (kSpeed * perFrame * float(frames));
        EXPECT_NEAR(glm::length(rig.position() - expected), 0, 1e-3f);
        if (c.timeScale == 0 || c.timeScale == 1) {
            EXPECT_NEAR(glm::length(rig.position() - start), kSpeed * kHeld, 1e-3f) << "speed 1's pace";
        }
    }
}

TEST_F(CamControllerTest, TheShownGridPanelFreezesEveryInputUntilItIsHidden) {
    setTuning(10, 300, 64, 80);
    CameraWorld w;
    w.load(battleScene({30, 40, 0}));
    w.animator("Grid Panel").setBool("show", true);
    w.script.moveMouse({600, 400}, 1);
    w.script.holdKey("d", 2, 6).holdKey("w", 2, 6).holdMouseButton(2, 2, 6);
    for (std::uint64_t f = 2; f <= 6; ++f) {
        w.script.moveMouse({600.0f + 40 * f, 400.0f - 30 * f}, f);
        w.script.scroll(1, f);
    }
    sf::Transform& rig = w.find("Camera Rig").transform();
    const sf::Vec3 start = rig.position();
    const sf::Quat pose = rig.rotation();
    w.frames(4);
    EXPECT_NEAR(glm::length(rig.position() - start), 0, 1e-6f);
    EXPECT_LT(rotationGap(rig.rotation(), pose), 0.05f);

    // Hidden again: control comes back in the very next frame.
    w.animator("Grid Panel").setBool("show", false);
    w.frames(1);
    EXPECT_GT(glm::length(rig.position() - start), 0.1f);
    EXPECT_GT(rotationGap(rig.rotation(), pose), 1.0f);
}

TEST_F(CamControllerTest, WithoutABattleControllerTheRigStaysStill) {
    setTuning(10, 300, 64, 80);
    CameraWorld w;
    w.load(R"({"objects": [)" + rigObject({30, 40, 0}) + "]}");
    w.script.holdKey("d", 1, 5)
        .holdMouseButton(2, 1, 5)
        .scroll(3, 2)
        .moveMouse({10, 10}, 1)
        .moveMouse({300, 200}, 3);
    const sf::Vec3 start = w.find("Camera Rig").transform().position();
    w.frames(5);
    EXPECT_EQ(w.get<CamController>("Camera Rig").characterPlacer(), nullptr);
    EXPECT_NEAR(glm::length(w.find("Camera Rig").transform().position() - start), 0, 1e-6f);
}

TEST_F(CamControllerTest, TheSceneDefaultsSeedTuningThatIsStillZero) {
    // A first start, or a battle scene started directly: nothing has set the statics yet.
    {
        CameraWorld w;
        w.load(battleScene(
            {0, 0, 0},
            R"("defaultMoveSpeed": 15, "defaultZoomSpeed": 400, "defaultMouseSensitivity": 50, "defaultClampAngle": 70)"));
        w.script.holdKey("d", 1, 32);
        w.frames(32);
        EXPECT_EQ(CamController::movespeed, 15);
        EXPECT_EQ(CamController::zoomSpeed, 400);
        EXPECT_EQ(CamController::mouseSensitivity, 50);
        EXPECT_EQ(CamController::clampAngle, 70);
        EXPECT_NEAR(w.find("Camera Rig").transform().position().x, 15 * 0.5f, 1e-4f)
            << "half a second at 15 units/s";
    }
    // Values the settings menu has set are kept; the next scene's rig uses them.
    setTuning(4, 0, 30, 60);
    {
        CameraWorld w;
        w.load(battleScene({0, 0, 0}, R"("defaultMoveSpeed": 15, "defaultZoomSpeed": 400)"));
        w.script.holdKey("d", 1, 32);
        w.frames(32);
        EXPECT_EQ(CamController::movespeed, 4);
        EXPECT_EQ(CamController::zoomSpeed, 400) << "only the one still at 0 is seeded";
        EXPECT_EQ(CamController::mouseSensitivity, 30);
        EXPECT_NEAR(w.find("Camera Rig").transform().position().x, 2, 1e-4f);
    }
    // The defaults themselves are there without authoring: a bare rig moves.
    CamController::resetTuning();
    {
        CameraWorld w;
        w.load(battleScene({0, 0, 0}));
        w.script.holdKey("d", 1, 1);
        w.frames(1);
        EXPECT_GT(CamController::movespeed, 0);
        EXPECT_GT(CamController::zoomSpeed, 0);
        EXPECT_GT(CamController::mouseSensitivity, 0);
        EXPECT_GT(CamController::clampAngle, 0);
        EXPECT_GT(w.find("Camera Rig").transform().position().x, 0);
    }
    // A default of 0 leaves its static alone: with everything at 0 the rig does not move and a
    // mouse-look step only levels the view.
    CamController::resetTuning();
    {
        CameraWorld w;
        w.load(battleScene(
            {30, 40, 0},
            R"("defaultMoveSpeed": 0, "defaultZoomSpeed": 0, "defaultMouseSensitivity": 0, "defaultClampAngle": 0)"));
        w.script.holdKey("d", 1, 3).holdMouseButton(2, 3, 3).moveMouse({0, 0}, 1).moveMouse({200, 200}, 3);
        w.frames(3);
        EXPECT_EQ(CamController::movespeed, 0);
        const sf::Transform& rig = w.find("Camera Rig").transform();
        EXPECT_NEAR(rig.position().x, 0, 1e-6f);
        EXPECT_NEAR(angleDiff(rig.eulerAngles().x, 0), 0, 1e-3f);
        EXPECT_NEAR(angleDiff(rig.eulerAngles().y, 40), 0, 1e-3f);
    }
}

} // namespace
} // namespace cameratest
