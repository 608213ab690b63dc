// The layout switch and the phone controls template in a battle-like scene through the real
// loader: which layout each mode gives, what the battle-scene controller makes of it (its phone
// mode), the keyboard rig switched off and levelled on phones, and the template's joystick
// working through the real event system on a scaled canvas.
#include "camera_test_support.hpp"

namespace cameratest {
namespace {

using game::LayoutMode;
using game::PhoneLayout;

/// The layout switch first, then the controller, the rig with its camera, and the battle canvas
/// with the phone controls (hidden as authored) and a desktop-only hint.
const char* kBattleScene = R"({"objects": [
    {"name": "Layout", "components": [{"type": "PhoneLayout", "phoneObjects": ["Battle UI/Phone"],
                                       "desktopObjects": ["Battle UI/Keyboard Hint"], "cameraRig": "Camera Rig"}]},
    {"name": "Battle Controller", "components": [{"type": "CharacterPlacement", "grid": "Battle UI/Grid Panel",
                                                  "leftPanelAnimator": "Battle UI/Left Panel"}]},
    {"name": "Camera Rig", "position": [52, 30, 0], "rotation": [33, -90, 0],
     "components": [{"type": "CamController"}],
     "children": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 55}]}]},
    {"name": "Battle UI", "components": [{"type": "UiRect"}, {"type": "Canvas", "referenceResolution": [1920, 1080]}],
     "children": [
        {"name": "Left Panel", "components": [{"type": "UiRect"}, {"type": "Animator", "controller": "LeftPanel"}]},
        {"name": "Grid Panel", "components": [{"type": "UiRect"}, {"type": "Animator", "controller": "PanelShow"}]},
        {"name": "Keyboard Hint", "components": [{"type": "UiRect"}]},
        {"template": "Phone Controls", "name": "Phone", "active": false}
     ]}
]})";

using PhoneLayoutTest = CameraTest;

struct LayoutCase {
    const char* name;
    LayoutMode mode;
    bool touchScreen;
    bool phone;
};

TEST_F(PhoneLayoutTest, TheModeChoosesTheLayoutBeforeTheControllerLooksForTheJoystick) {
    const LayoutCase cases[] = {
        {"--phone on a desktop", LayoutMode::Phone, false, true},
        {"desktop forced on a touch screen", LayoutMode::Desktop, true, false},
        {"automatic on a touch screen", LayoutMode::Auto, true, true},
        {"automatic without one", LayoutMode::Auto, false, false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneLayout::mode = c.mode;
        CameraWorld w;
        w.world().input().setTouchSupported(c.touchScreen);
        const sf::Quat cameraPose = [&] {
            // The pose the authored rig gives its camera.
            return sf::fromEuler({33, -90, 0});
        }();
        w.load(kBattleScene);
        EXPECT_EQ(w.get<PhoneLayout>("Layout").phone, c.phone);
        sf::Object& phone = *w.find("Battle UI").findChild("Phone");
        sf::Object& hint = *w.find("Battle UI").findChild("Keyboard Hint");
        EXPECT_EQ(phone.activeSelf(), c.phone);
        EXPECT_EQ(hint.activeSelf(), !c.phone);

        // The controller saw the layout at its creation.
        const auto& controller = w.get<game::CharacterPlacement>("Battle Controller");
        EXPECT_EQ(controller.mobile, c.phone);
        EXPECT_EQ(
            w.find("Battle UI").findChild("Grid Panel")->getComponent<sf::anim::Animator>()->getBool("show"),
            c.phone)
            << "phones show the grid panel from the start";

        sf::Object& rig = w.find("Camera Rig");
        EXPECT_EQ(rig.getComponent<game::CamController>()->enabled(), !c.phone);
        const sf::Vec3 rigAngles = rig.transform().eulerAngles();
        EXPECT_NEAR(angleDiff(rigAngles.y, -90), 0, 1e-3f);
        EXPECT_NEAR(angleDiff(rigAngles.x, c.phone ? 0.0f : 33.0f), 0, 1e-3f)
            << "phones: the tilt moves to the camera";
        const sf::Transform& camera = w.find("Camera Rig/Main Camera").transform();
        EXPECT_LT(rotationGap(camera.rotation(), cameraPose), 0.05f)
            << "the view is the same in both layouts";
        EXPECT_NEAR(glm::length(camera.position() - sf::Vec3(52, 30, 0)), 0, 1e-4f);

        w.frames(2);
        if (c.phone) {
            const auto& stick = w.get<game::CamJoystick>("Battle UI/Phone/Joystick");
            EXPECT_EQ(stick.cameraController.get(), &rig);
            EXPECT_EQ(stick.characterPlacer(), &controller);
        }
    }
}

TEST_F(PhoneLayoutTest, ThePhoneControlsTemplateDrivesTheRigThroughTheRealEventSystem) {
    PhoneLayout::mode = LayoutMode::Phone;
    CameraWorld w;
    w.load(kBattleScene);
    // The canvas scales 1920 x 1080 to 1280 x 720 (2/3): the 300-unit base pivoted at its
    // lower-right corner, 48 units in from the right and 300 up, covers x 1048..1248, y 200..400.
    const auto& stick = w.get<game::CamJoystick>("Battle UI/Phone/Joystick");
    EXPECT_EQ(stick.background.get(), w.find("Battle UI/Phone/Joystick").getComponent<sf::ui::Image>());
    EXPECT_EQ(stick.knob.get(), w.find("Battle UI/Phone/Joystick/Knob").getComponent<sf::ui::Image>());
    ASSERT_TRUE(stick.zoomIndicator);
    EXPECT_EQ(&stick.zoomIndicator->object(), w.find("Battle UI/Phone").findChild("Zoom Indicator"));
    EXPECT_FALSE(stick.zoomIndicator->object().activeSelf());

    // A finger on the base's right edge: full deflection to the right, the rig follows along its
    // own right axis (world +z for a rig facing -x) at |sensitivity| units per second.
    sf::Transform& rig = w.find("Camera Rig").transform();
    const sf::Vec3 start = rig.position();
    w.script.touch(0, sf::TouchPhase::Began, {1247, 300}, 1);
    w.frames(16);
    EXPECT_TRUE(stick.joystick);
    EXPECT_NEAR(stick.direction.x, 1, 0.02f);
    const sf::Vec3 moved = rig.position() - start;
    EXPECT_NEAR(moved.z, -stick.sensitivity * stick.direction.x * 16 * float(kFrame), 1e-3f);
    EXPECT_GT(moved.z, 0) << "the view follows the knob";
    EXPECT_NEAR(moved.x, 0, 1e-4f);
    EXPECT_NEAR(moved.y, 0, 1e-4f) << "a levelled rig slides on the flat";
    w.script.touch(0, sf::TouchPhase::Ended, {1247, 300}, 17);
    w.frames(1);
    EXPECT_FALSE(stick.joystick);
    EXPECT_EQ(w.get<sf::ui::UiRect>("Battle UI/Phone/Joystick/Knob").anchoredPosition, sf::Vec2(0, 0));
}

} // namespace
} // namespace cameratest
