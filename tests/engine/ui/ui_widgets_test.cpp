// Sliders, drop-downs, toggles, pictures and the animation values, through a real world.
#include "ui_test_support.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/anim/scene/animator.hpp>

namespace {

using namespace sf;
using namespace sf::ui;
using namespace sf::anim;
using uitest::UiWorld;

// A slider 1000 units wide along the bottom-left, its slide area the whole slider, a fill and a
// handle; both bindings forms: an operation that reads the slider and an int operation.
std::string sliderScene(const std::string& sliderFields) {
    // sliderFields is pasted behind the last property of the Slider component, so it must be empty
    // or begin with a comma. The bindings are listed with readSlider first, and the tests expect
    // the recorded calls in that order. Because readSlider looks at the slider itself, its record
    // also shows that the new value is stored before the bindings run.
    return R"({"objects": [{"name": "Controller", "components": [{"type": "UiProbe", "slider": "Canvas/Slider"}]},)" +
           uitest::canvas(R"(
      {"name": "Slider", "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100],
          "sizeDelta": [1000, 40]},
         {"type": "Image"},
         {"type": "Slider", "fillRect": "Canvas/Slider/Area/Fill", "handleRect": "Canvas/Slider/Area/Handle",
          "onValueChanged": [{"target": "Controller", "component": "UiProbe", "operation": "readSlider"},
                             {"target": "Controller", "component": "UiProbe", "operation": "hitInt"}])" +
                          sliderFields + R"(}],
       "children": [{"name": "Area", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
          "children": [
            {"name": "Fill", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]},
            {"name": "Handle", "components": [{"type": "UiRect", "sizeDelta": [20, 40]}, {"type": "Image"}]}]}]})") +
           "]}";
}

// Values are clamped to the range and then snapped to steps counted from minValue. For the range 1
// to 2 with step 0.25, setting 1.6 is 2.4 steps from the minimum, which rounds to 2 and gives 1.5.
// NaN ends at the minimum.
TEST(UiSlider, ClampsAndSteps) {
    struct Case {
        const char* fields;
        float set;
        float want;
    };
    const Case cases[] = {
        {R"(, "minValue": 0, "maxValue": 10)", 12.7f, 10.0f},
        {R"(, "minValue": 0, "maxValue": 10)", -3.0f, 0.0f},
        {R"(, "minValue": 0, "maxValue": 10)", 3.4f, 3.4f},
        {R"(, "minValue": 0, "maxValue": 10, "wholeNumbers": true)", 3.4f, 3.0f},
        {R"(, "minValue": 0, "maxValue": 10, "wholeNumbers": true)", 3.6f, 4.0f},
        {R"(, "minValue": 0, "maxValue": 10, "wholeNumbers": true)", 99.0f, 10.0f},
        {R"(, "minValue": 1, "maxValue": 2, "step": 0.25)", 1.6f, 1.5f},
        {R"(, "minValue": 1, "maxValue": 2, "step": 0.25)", 1.9f, 2.0f},
        {R"(, "minValue": 0, "maxValue": 1, "step": 0.3)", 0.95f, 0.9f}, // 0.95 -> 3 steps, not past the end
        {R"(, "minValue": 0, "maxValue": 1, "step": 0.05)", 0.91f,
         0.9f}, // the float nearest 0.9, not 0.90000004
        {R"(, "minValue": 0.5, "maxValue": 3, "step": 0.25)", 1.3f, 1.25f},
        {R"(, "minValue": 10, "maxValue": 0)", 12.0f, 10.0f}, // reversed range: still clamped
        {R"(, "minValue": 15, "maxValue": 100)", std::numeric_limits<float>::quiet_NaN(), 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields << " set " << c.set);
        // A fresh world for each row, so no value or setting carries over from the row before.
        UiWorld w;
        w.load(sliderScene(c.fields));
        Slider& s = w.get<Slider>("Canvas/Slider");
        // setValue returns the value it stored, not the one it was given. The comparison is exact,
        // which is what the step 0.05 row relies on to tell 0.9 from its neighbouring float.
        EXPECT_EQ(s.setValue(c.set), c.want);
        EXPECT_EQ(s.value, c.want);
    }
}

// The screen has the canvas's reference size, so one unit is one pixel and the slider covers x 100
// to 1100 and y 100 to 140. A pointer x turns into a value by (x - 100) / 1000 * 10, then rounds
// to a whole number.
TEST(UiSlider, PointerSetsValueAndNotifiesOncePerChange) {
    UiWorld w;
    w.load(sliderScene(R"(, "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 2)"));
    auto& probe = w.get<uitest::UiProbe>("Controller");
    Slider& s = w.get<Slider>("Canvas/Slider");
    // Press at 74% of the slide area: 7.4 -> 7.
    w.press({100 + 740, 120});
    EXPECT_EQ(s.value, 7.0f);
    // One change from 2 to 7 runs both bindings once each.
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"slider 7", "int 7"}));
    // Drag past the end: clamped at 10; dragging further changes nothing, so no more calls.
    w.moveTo({100 + 1200, 300});
    // The pointer is far above the slider here, yet the drag goes on, because it belongs to the
    // slider that was pressed.
    w.moveTo({100 + 1400, 300});
    w.release({100 + 1400, 300});
    EXPECT_EQ(s.value, 10.0f);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"slider 7", "int 7", "slider 10", "int 10"}));
    // The fill and handle follow the value.
    s.setValueWithoutNotify(2.5f);
    // Setting without notifying still applies the whole-number rule, and the half in 2.5 rounds up
    // to 3.
    EXPECT_EQ(s.value, 3.0f);
    // No frame has run since the value changed, so the layout is brought up to date by hand before
    // screen rectangles are read.
    w.ui.layout();
    EXPECT_NEAR(w.get<UiRect>("Canvas/Slider/Area/Fill").screenRect().w, 300, 1e-3f);
    EXPECT_NEAR(w.get<UiRect>("Canvas/Slider/Area/Handle").screenRect().center().x, 100 + 300, 1e-3f);
    // Still the four calls from the drag: the silent setter fired no binding.
    EXPECT_EQ(probe.calls.size(), 4u);
    // Not interactable: the pointer is ignored.
    s.interactable = false;
    // This point would give 9 on a working slider, so an unchanged 3 shows that the press was
    // ignored.
    w.click({100 + 900, 120});
    EXPECT_EQ(s.value, 3.0f);
}

// No range is given, so the values run over the default 0 to 1. From right to left, a click 250
// units from the left edge lies 750 of 1000 from the start, which gives 0.75.
TEST(UiSlider, RightToLeftAndVertical) {
    UiWorld w;
    w.load(sliderScene(R"(, "direction": "RightToLeft")"));
    Slider& s = w.get<Slider>("Canvas/Slider");
    w.click({100 + 250, 120});
    EXPECT_NEAR(s.value, 0.75f, 1e-5f);
    w.ui.layout();
    // The fill grows from the right edge: it is 750 wide and begins at 100 + 250 instead of at the
    // slider's left edge.
    const ScreenRect fill = w.get<UiRect>("Canvas/Slider/Area/Fill").screenRect();
    EXPECT_NEAR(fill.x, 100 + 250, 1e-3f);
    EXPECT_NEAR(fill.w, 750, 1e-3f);
    // The direction is changed on the live slider and counts from the next press. The vertical
    // axis uses the slider's height: (110 - 100) / 40 = 0.25.
    s.direction = SliderDirection::BottomToTop;
    w.click({500, 110}); // a quarter up the 40 units high slider
    EXPECT_NEAR(s.value, 0.25f, 1e-5f);
}

// Speed hangs from the top-left corner of the canvas and covers y 920 to 980. Behind covers y 820
// to 880 over the same x range, inside the strip where the open list comes down. Its hit operation
// would leave "hit" among the recorded calls if a click went through to it.
std::string dropdownScene() {
    return R"({"objects": [{"name": "Controller", "components": [{"type": "UiProbe"}]},)" + uitest::canvas(R"(
      {"name": "Speed", "components": [
         {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [100, -100],
          "sizeDelta": [300, 60]},
         {"type": "Image"},
         {"type": "Dropdown", "options": ["Stop", "Slow", "Normal", "Fast", "Fastest"], "value": 2,
          "captionText": "Canvas/Speed/Caption",
          "onValueChanged": [{"target": "Controller", "component": "UiProbe", "operation": "hitInt"}]}],
       "children": [{"name": "Caption", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                       {"type": "Text"}]}]},
      {"name": "Behind", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
          "anchoredPosition": [100, -200], "sizeDelta": [300, 60]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Controller", "component": "UiProbe", "operation": "hit"}]}]})") +
           "]}";
}

TEST(UiDropdown, ChoiceFiresItsIndexAndClosesTheList) {
    UiWorld w;
    w.load(dropdownScene());
    auto& probe = w.get<uitest::UiProbe>("Controller");
    Dropdown& d = w.get<Dropdown>("Canvas/Speed");
    // The caption is filled from the option at the starting index 2, before anything is clicked.
    EXPECT_EQ(w.get<Text>("Canvas/Speed/Caption").text, "Normal");
    // The dropdown spans y 920..980 (top-left at (100, 980)); items of 60 below it, 4 units of padding.
    w.click({250, 950});
    ASSERT_TRUE(d.isOpen());
    Object* list = d.listObject();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->childCount(), 5u);
    // The list is attached to the canvas and not to the dropdown, so it has to be looked up
    // through listObject or directly under Canvas. Its children follow the order of the options.
    EXPECT_EQ(list->parent(), w.world.find("Canvas"));
    w.ui.layout();
    const ScreenRect item3 = list->child(3)->getComponent<UiRect>()->screenRect();
    // 920 less 4 padding, three items of 60 and 1 more unit puts the top edge of item 3 at 735.
    EXPECT_NEAR(item3.y + item3.h, 920 - 4 - 3 * 60 - 1, 1e-3f);
    EXPECT_EQ(list->child(3)->getComponentInChildren<Text>()->text, "Fast");
    // The list covers the button behind it: a click there picks an item, not the button.
    w.click(item3.center());
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.value, 3);
    EXPECT_EQ(w.get<Text>("Canvas/Speed/Caption").text, "Fast");
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"int 3"}));
    // Closing takes effect at once for isOpen, but the list object stays in the world until the
    // frame ends. After this frame the pointer in list must not be used again.
    w.frame();
    EXPECT_EQ(w.world.find("Canvas/Dropdown List"), nullptr) << "removed at the end of the frame";

    // Picking the option already chosen changes nothing and fires nothing.
    w.click({250, 950});
    // The list has just been built anew, so its rectangles need a layout before the click can aim
    // at one. It is fetched again through listObject, as the earlier list is gone.
    w.ui.layout();
    w.click(d.listObject()->child(3)->getComponent<UiRect>()->screenRect().center());
    EXPECT_EQ(probe.calls.size(), 1u);
    // A press off the list closes it without a change, and that press does not reach the button.
    w.click({250, 950});
    ASSERT_TRUE(d.isOpen());
    // Far away from both the dropdown and its list, which lie between x 100 and 400.
    w.click({1500, 100});
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.value, 3);
    EXPECT_EQ(probe.calls.size(), 1u);
}

// With five options the last index is 4, so 9 is stored as 4 and fires once. Setting 4 again is no
// change, and the silent setter updates the caption without a call, which leaves a single "int 4".
TEST(UiDropdown, ValueFromCodeIsClampedAndNotifiesOnChange) {
    UiWorld w;
    w.load(dropdownScene());
    auto& probe = w.get<uitest::UiProbe>("Controller");
    Dropdown& d = w.get<Dropdown>("Canvas/Speed");
    d.setValue(9);
    EXPECT_EQ(d.value, 4);
    d.setValue(4);
    d.setValueWithoutNotify(0);
    EXPECT_EQ(w.get<Text>("Canvas/Speed/Caption").text, "Stop");
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"int 4"}));
    // An open list goes away with its dropdown.
    d.show();
    ASSERT_TRUE(d.isOpen());
    // Switching the object off closes the list at once; the blocker object that came with it is
    // gone after the next frame.
    d.object().setActive(false);
    EXPECT_FALSE(d.isOpen());
    w.frame();
    EXPECT_EQ(w.world.find("Canvas/Dropdown Blocker"), nullptr);
}

// The dropdown covers y 50 to 110, so 50 units are left below it, while three items need 3 * 60 +
// 8 = 188. The list therefore starts at the dropdown's top edge, y 110. The 8 is the padding of 4
// above and below the items.
TEST(UiDropdown, ListGoesAboveWhenThereIsNoRoomBelow) {
    UiWorld w;
    w.load(R"({"objects": [)" + uitest::canvas(R"(
      {"name": "Low", "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 50],
          "sizeDelta": [300, 60]}, {"type": "Image"}, {"type": "Dropdown", "options": ["a", "b", "c"]}]})") +
           "]}");
    Dropdown& d = w.get<Dropdown>("Canvas/Low");
    w.click({200, 80});
    ASSERT_TRUE(d.isOpen());
    w.ui.layout();
    const ScreenRect r = d.listObject()->getComponent<UiRect>()->screenRect();
    EXPECT_NEAR(r.y, 110, 1e-3f);
    EXPECT_NEAR(r.h, 3 * 60 + 8, 1e-3f);
}

// The toggle starts off, as the scene sets no state. The check mark is hidden and shown through
// its image's crossAlpha, so its object stays in place. The int operation receives the new state
// as 1 or 0, once for each click.
TEST(UiToggle, ClickFlipsAndNotifies) {
    UiWorld w;
    w.load(R"({"objects": [{"name": "Controller", "components": [{"type": "UiProbe"}]},)" + uitest::canvas(R"(
      {"name": "Mute", "components": [{"type": "UiRect"}, {"type": "Image"},
         {"type": "Toggle", "checkmark": "Canvas/Mute/Check",
          "onValueChanged": [{"target": "Controller", "component": "UiProbe", "operation": "hitInt"}]}],
       "children": [{"name": "Check", "components": [{"type": "UiRect"}, {"type": "Image"}]}]})") +
           "]}");
    Toggle& t = w.get<Toggle>("Canvas/Mute");
    Image& check = w.get<Image>("Canvas/Mute/Check");
    EXPECT_EQ(check.crossAlpha(), 0.0f);
    w.click({960, 540});
    EXPECT_TRUE(t.isOn);
    EXPECT_EQ(check.crossAlpha(), 1.0f);
    w.click({960, 540});
    EXPECT_FALSE(t.isOn);
    EXPECT_EQ(w.get<uitest::UiProbe>("Controller").calls, (std::vector<std::string>{"int 1", "int 0"}));
}

TEST(UiPictures, MissingPictureIsReportedOnce) {
    // Created before the world, so it is already listening while the scene loads and until the
    // world is gone.
    uitest::LogCapture log(sf::log::Level::Error);
    UiWorld w;
    w.load(R"({"objects": [)" + uitest::canvas(R"(
      {"name": "A", "components": [{"type": "UiRect"}, {"type": "Image", "picture": "ui/no-such-picture"}]},
      {"name": "B", "components": [{"type": "UiRect"}, {"type": "Image", "picture": "ui/no-such-picture"}]},
      {"name": "C", "components": [{"type": "UiRect"}, {"type": "Image"}]})") +
           "]}");
    // Several frames, since a report made per frame or per image would raise the count above one;
    // A and B share the missing picture.
    for (int i = 0; i < 5; ++i)
        w.frame();
    EXPECT_EQ(log.count("ui/no-such-picture"), 1u);
    // No other error was logged either, so image C, which names no picture, is not treated as
    // missing one.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("pictures/ui/no-such-picture.png"), std::string::npos) << log.lines[0];
    // A missing file fails the check, while an empty picture passes it.
    EXPECT_FALSE(w.ui.checkPicture({"ui/no-such-picture"}));
    EXPECT_TRUE(w.ui.checkPicture({}));
    // A name that brings its own extension keeps it; the name without one was looked up as .png
    // above.
    EXPECT_EQ(Picture{"ui/logo.jpg"}.relativePath(), "pictures/ui/logo.jpg");
}

TEST(UiAnimation, AlphaAndOffsetComeFromTheAnimator) {
    UiWorld w;
    // The animation system and its loaders are in place before the scene is loaded, because the
    // scene names the PanelShow controller.
    w.world.addSystem<AnimationSystem>();
    registerAnimationLoaders(w.world.assets());
    // The authored panel-show controller: hidden (alpha 0, 200 units down) until "show".
    w.load(R"({"objects": [)" + uitest::canvas(R"(
      {"name": "Panel", "components": [{"type": "UiRect", "sizeDelta": [400, 400]}, {"type": "Image"},
                                       {"type": "Animator", "controller": "PanelShow"}],
       "children": [{"name": "Button", "components": [{"type": "UiRect", "sizeDelta": [100, 100]}, {"type": "Image"}]}]})") +
           "]}");
    w.frame();
    w.frame();
    w.ui.layout();
    UiRect& panel = w.get<UiRect>("Canvas/Panel");
    EXPECT_EQ(panel.alpha, 0.0f);
    EXPECT_EQ(panel.animatedOffset, Vec2(0, -200));
    EXPECT_NEAR(panel.screenRect().center().y, 540 - 200, 1e-3f);
    // (960, 340) is the centre of the shifted panel and of its button, so the miss comes from the
    // alpha and not from the position. It also shows that the button is let through with its
    // parent, although the fade is set on the panel.
    EXPECT_EQ(w.hitName({960, 340}), "-") << "a faded-out panel does not block";
    w.get<Animator>("Canvas/Panel").setBool("show", true);
    for (int i = 0; i < 30; ++i)
        w.frame(); // 0.5 s > the 0.3 s transition
    w.ui.layout();
    // Exact comparisons: once the transition is over, the values must have settled on the shown
    // pose and not merely be close to it.
    EXPECT_EQ(panel.alpha, 1.0f);
    EXPECT_EQ(panel.animatedOffset, Vec2(0, 0));
    // The panel is back at the centre of the screen, and its child is hit before the panel itself.
    EXPECT_EQ(w.hitName({960, 540}), "Button");
    EXPECT_EQ(w.get<UiRect>("Canvas/Panel/Button").effectiveAlpha(), 1.0f);
}

} // namespace
