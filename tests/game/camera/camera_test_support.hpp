#pragma once
// A headless world for the camera tests: the real content root (animation controllers, the level
// catalogue, the phone-controls template), the user interface's event system on a 1280 x 720
// screen, scripted input, and fixture objects built through the real content loader. The
// statics of CamController and PhoneLayout are reset around every test.
#include "battle/CharacterPlacement.hpp"
#include "camera/CamController.hpp"
#include "camera/CamJoystick.hpp"
#include "camera/PhoneLayout.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/anim/scene/animator.hpp>
#include <sf/core/core.hpp>
#include <sf/log.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/ui/ui.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace cameratest {

/// 1/64 s frames: exact in binary, so step sums compare tightly.
inline constexpr double kFrame = 1.0 / 64.0;
inline constexpr sf::Vec2 kScreen{1280, 720};

/// Keeps log lines of warnings and above off stderr while alive (the fixtures leave out most of
/// a battle scene, which the controller reports).
class QuietLog {
  public:
    QuietLog() {
        sf::log::setSink([](sf::log::Level, std::string_view, void*) {}, nullptr);
        sf::log::setStderrEnabled(false);
    }
    ~QuietLog() {
        sf::log::setSink(nullptr, nullptr);
        sf::log::setStderrEnabled(true);
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

/// Resets the process-wide camera values before and after each test.
class CameraTest : public ::testing::Test {
  protected:
    QuietLog quiet_;
    void SetUp() override {
        game::CamController::resetTuning();
        game::PhoneLayout::mode = game::LayoutMode::Auto;
    }
    void TearDown() override {
        game::CamController::resetTuning();
        game::PhoneLayout::mode = game::LayoutMode::Auto;
    }
};

class CameraWorld {
  public:
    CameraWorld() {
        world().addSystem<sf::anim::AnimationSystem>();
        ui = &world().addSystem<sf::ui::UiSystem>();
        ui->setScreenSize(kScreen);
        host.setInput(&script);
    }
    sf::World& world() { return host.world(); }

    /// Builds the objects of a scene file's JSON (its "objects" list) into the world.
    void load(const std::string& sceneJson) {
        sf::Status s = world().addSceneObjects(sf::Json::parse(sceneJson), "fixture.json");
        ASSERT_TRUE(s) << s.message();
    }
    sf::Object& find(const std::string& path) {
        sf::Object* o = world().find(path);
        if (!o)
            ADD_FAILURE() << "no object " << path;
        return *o;
    }
    template <class T> T& get(const std::string& path) {
        T* c = find(path).getComponent<T>();
        if (!c)
            ADD_FAILURE() << "no component on " << path;
        return *c;
    }
    void frames(int n) { host.runFrames(n, kFrame); }
    /// Frames run so far (the next frame is frame() + 1 for the scripted input).
    std::uint64_t frame() { return host.world().time().frameCount; }
    sf::anim::Animator& animator(const std::string& path) { return get<sf::anim::Animator>(path); }

    sf::HeadlessHost host;
    sf::ScriptedInput script;
    sf::ui::UiSystem* ui = nullptr;
};

/// Angle between two rotations, degrees.
inline float rotationGap(sf::Quat a, sf::Quat b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return 2 * std::acos(d) * sf::kRadToDeg;
}

/// Signed difference of two angles in degrees, folded into (-180, 180].
inline float angleDiff(float a, float b) {
    return sf::deltaAngle(b, a);
}

/// A battle-scene controller with the grid panel's and the troop panel's animation controllers.
inline std::string controllerObjects() {
    return R"(
    {"name": "Battle Controller", "components": [{"type": "CharacterPlacement", "grid": "Grid Panel", "leftPanelAnimator": "Left Panel"}]},
    {"name": "Grid Panel", "components": [{"type": "Animator", "controller": "PanelShow"}]},
    {"name": "Left Panel", "components": [{"type": "Animator", "controller": "LeftPanel"}]})";
}

} // namespace cameratest
