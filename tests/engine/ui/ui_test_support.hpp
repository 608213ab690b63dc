#pragma once
// Shared pieces of the user-interface tests: behaviours whose operations the widgets' bindings
// call and that record pointer events, and a small world with the UiSystem.
#include "support/log_capture.hpp"

#include <sf/core/core.hpp>
#include <sf/log.hpp>
#include <sf/ui/ui.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

/// Operations of every argument kind; each call is recorded.
class UiProbe : public sf::Behaviour {
  public:
    sf::Ref<sf::ui::Slider> slider;
    std::vector<std::string> calls;

    void hit() { calls.push_back("hit"); }
    void hitInt(int i) { calls.push_back("int " + std::to_string(i)); }
    void hitObject(sf::ObjectRef o) { calls.push_back("object " + (o ? o->name() : std::string("none"))); }
    void readSlider() {
        calls.push_back("slider " + (slider ? sf::ui::formatNumber(slider->value) : std::string("none")));
    }
};

/// Records the pointer events its object receives (a joystick-like widget behaviour).
class PointerProbe : public sf::Behaviour, public sf::ui::PointerHandler {
  public:
    std::vector<std::string> events;
    std::vector<sf::Vec2> positions;
    unsigned pointerEvents() const override {
        return sf::ui::kPointerDown | sf::ui::kPointerUp | sf::ui::kPointerDrag;
    }
    void onPointerDown(const sf::ui::PointerEvent& e) override { record("down", e); }
    void onPointerUp(const sf::ui::PointerEvent& e) override { record("up", e); }
    void onBeginDrag(const sf::ui::PointerEvent& e) override { record("begin", e); }
    void onDrag(const sf::ui::PointerEvent& e) override { record("drag", e); }
    void onEndDrag(const sf::ui::PointerEvent& e) override { record("end", e); }
    void record(const char* what, const sf::ui::PointerEvent& e) {
        events.emplace_back(what);
        positions.push_back(e.position);
    }
};

/// A world with a UiSystem over the default content folder, fed directly through Input.
class UiWorld {
  public:
    explicit UiWorld(sf::Vec2 screen = {1920, 1080}) : ui(world.addSystem<sf::ui::UiSystem>()) {
        ui.setScreenSize(screen);
    }

    /// Builds a scene from JSON text (real loader); fails the test with the loader's message.
    void load(const std::string& json) {
        sf::Status s = world.addSceneObjects(sf::Json::parse(json), "ui_test.json");
        ASSERT_TRUE(s.isOk()) << s.message();
    }
    sf::Status tryLoad(const std::string& json) {
        return world.addSceneObjects(sf::Json::parse(json), "ui_test.json");
    }

    void frame() { world.frame(1.0 / 60.0); }
    void moveTo(sf::Vec2 p) {
        world.input().setMousePosition(p);
        frame();
    }
    void press(sf::Vec2 p) {
        world.input().setMousePosition(p);
        world.input().setMouseButton(0, true);
        frame();
    }
    void release(sf::Vec2 p) {
        world.input().setMousePosition(p);
        world.input().setMouseButton(0, false);
        frame();
    }
    void click(sf::Vec2 p) {
        press(p);
        release(p);
    }

    template <class T> T& get(const char* path) {
        sf::Object* o = world.find(path);
        EXPECT_NE(o, nullptr) << "no object " << path;
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path << " lacks the component";
        return *c;
    }
    std::string hitName(sf::Vec2 p) {
        ui.layout();
        sf::Object* o = ui.raycast(p);
        return o ? o->name() : std::string("-");
    }

    sf::World world;
    sf::ui::UiSystem& ui;
};

/// Collects log lines of a level and above (warnings unless told) while alive, off stderr.
struct LogCapture : sf::test::LogCapture {
    explicit LogCapture(sf::log::Level min = sf::log::Level::Warning) : sf::test::LogCapture(min) {}
};

/// A canvas at the reference 1920 x 1080, scaling by the blend of width and height.
inline std::string canvas(const std::string& children, const std::string& extra = "") {
    return R"({"name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas", "referenceResolution": [1920, 1080],
               "matchWidthOrHeight": 0.5)" +
           extra + R"(}], "children": [)" + children + "]}";
}

} // namespace uitest
