// Keyboard and gamepad focus through a real world and the real loader: the first input finds the
// top-left widget, directions move to the nearest widget that way, Return / A click it, hidden,
// covered and non-interactable widgets are skipped, a held direction repeats, sliders step, and
// the mouse hides the focus again.
#include "ui_test_support.hpp"

namespace {

using namespace sf;
using namespace sf::ui;
using uitest::UiWorld;

std::string button(const char* name, float x, float y, const std::string& extra = "", int arg = 0) {
    return std::string(R"({"name": ")") + name + R"(", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [200, 100]},
        {"type": "Image"}, {"type": "Button")" +
           extra +
           R"(, "onClick": [{"target": "Controller", "component": "UiProbe", "operation": "hitInt", "argument": )" +
           std::to_string(arg) + "}]}]}";
}

// A two-by-two grid of buttons (1 2 on top, 3 4 below), a fifth that cannot be pressed and a
// sixth far right that a panel covers when the panel is on.
std::string grid(bool covered) {
    std::string panel = R"({"name": "Panel", "active": )" + std::string(covered ? "true" : "false") +
                        R"(, "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [1500, 500], "sizeDelta": [400, 600]}, {"type": "Image"}]})";
    return R"({"objects": [{"name": "Controller", "components": [{"type": "UiProbe"}]},)" +
           uitest::canvas(button("One", 300, 800, "", 1) + "," + button("Two", 700, 800, "", 2) + "," +
                          button("Three", 300, 500, "", 3) + "," + button("Four", 700, 500, "", 4) + "," +
                          button("Off", 1100, 800, R"(, "interactable": false)", 5) + "," +
                          button("Six", 1500, 500, "", 6) + "," + panel) +
           "]}";
}

std::string focusName(UiWorld& w) {
    Object* f = w.ui.focused();
    return f ? f->name() : "-";
}

void tapKey(UiWorld& w, const char* key) {
    w.world.input().setKey(key, true);
    w.frame();
    w.world.input().setKey(key, false);
    w.frame();
}

void tapPad(UiWorld& w, const char* button) {
    w.world.input().setPadButton(button, true);
    w.frame();
    w.world.input().setPadButton(button, false);
    w.frame();
}

TEST(UiFocus, DirectionsMoveToTheNearestPressableWidgetAndSubmitClicks) {
    UiWorld w;
    w.load(grid(true));
    auto& probe = w.get<uitest::UiProbe>("Controller");
    w.frame();
    EXPECT_EQ(focusName(w), "-") << "no focus before any navigation";
    EXPECT_FALSE(w.ui.focusVisible());

    // The first direction shows the focus on the top-left widget without moving it.
    tapKey(w, "down");
    EXPECT_EQ(focusName(w), "One");
    EXPECT_TRUE(w.ui.focusVisible());
    const struct {
        const char* input; // key, or "pad:" + gamepad button
        const char* expected;
    } steps[] = {
        {"right", "Two"},
        {"right", "Two"}, // "Off" cannot be pressed and "Six" is covered: nothing
                          // further right
        {"pad:dpad down", "Four"},
        {"left", "Three"},
        {"left", "Three"}, // the edge: the focus stays
        {"pad:dpad up", "One"},
        {"up", "One"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.input);
        const std::string in = s.input;
        if (in.rfind("pad:", 0) == 0)
            tapPad(w, in.c_str() + 4);
        else
            tapKey(w, s.input);
        EXPECT_EQ(focusName(w), s.expected);
    }
    EXPECT_TRUE(probe.calls.empty()) << "moving never clicks";
    tapKey(w, "return");
    tapPad(w, "a");
    tapKey(w, "enter");
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"int 1", "int 1", "int 1"}));

    // The panel goes away: "Six" can be reached now.
    w.world.find("Canvas/Panel")->setActive(false);
    tapKey(w, "down");
    tapKey(w, "right");
    tapKey(w, "right");
    EXPECT_EQ(focusName(w), "Six");
}

TEST(UiFocus, TheStickMovesAndRepeatsTheMouseHidesAndNavigationCanBeTurnedOff) {
    UiWorld w;
    w.load(grid(false));
    Input& in = w.world.input();
    tapPad(w, "a"); // A with no focus shows it first, clicking nothing
    EXPECT_EQ(focusName(w), "One");
    EXPECT_TRUE(w.get<uitest::UiProbe>("Controller").calls.empty());
    // The stick pushed right and held: one step at once, then a step every repeatInterval after
    // repeatDelay (real time): One -> Two -> (Off skipped) Six.
    in.setPadAxis("left x", 0.9f);
    w.frame();
    EXPECT_EQ(focusName(w), "Two");
    for (int i = 0; i < 20; ++i) // 0.33 s: before the repeat delay
        w.frame();
    EXPECT_EQ(focusName(w), "Two");
    for (int i = 0; i < 10; ++i)
        w.frame();
    EXPECT_EQ(focusName(w), "Six");
    in.setPadAxis("left x", 0.1f); // inside the dead zone: released
    w.frame();
    in.setPadAxis("left x", -1.0f);
    w.frame();
    EXPECT_EQ(focusName(w), "Four") << "straight left of Six: its row wins over the row above";
    in.setPadAxis("left x", 0);
    w.frame();

    // The mouse moves: the focus is no longer drawn; the next direction shows it where it was.
    w.moveTo({10, 10});
    w.moveTo({20, 20});
    EXPECT_FALSE(w.ui.focusVisible());
    tapKey(w, "left");
    EXPECT_EQ(focusName(w), "Four");
    EXPECT_TRUE(w.ui.focusVisible());

    w.ui.navigationEnabled = false;
    tapKey(w, "left");
    tapPad(w, "a");
    EXPECT_EQ(focusName(w), "Four");
    EXPECT_TRUE(w.get<uitest::UiProbe>("Controller").calls.empty());
}

TEST(UiFocus, LeftAndRightStepAFocusedSlider) {
    UiWorld w;
    w.load(R"({"objects": [)" + uitest::canvas(R"(
      {"name": "Slider", "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [500, 500], "sizeDelta": [400, 40]},
         {"type": "Image"}, {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5, "wholeNumbers": true}]})") +
           "]}");
    auto& slider = w.get<Slider>("Canvas/Slider");
    tapKey(w, "right"); // shows the focus
    EXPECT_EQ(focusName(w), "Slider");
    EXPECT_EQ(slider.value, 5.0f);
    tapKey(w, "right");
    tapPad(w, "dpad right");
    EXPECT_EQ(slider.value, 7.0f);
    tapKey(w, "left");
    EXPECT_EQ(slider.value, 6.0f);
}

} // namespace
