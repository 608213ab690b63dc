// The event system through a real world and the real content loader: clicks reaching bound
// operations with each argument kind, disabled buttons, drags in order, touches, hover tints,
// run-time listeners, and bad bindings rejected at load.
#include "ui_test_support.hpp"

namespace {

using namespace sf;
using namespace sf::ui;
using uitest::UiWorld;

// Three buttons side by side along the bottom, 200 x 100 units each, centres at x = 200, 500, 800.
std::string buttons(const std::string& extraButtonFields = "") {
    // extraButtonFields is pasted straight after "type": "Button", so a non-empty value must begin
    // with its own comma, as in `, "interactable": false`. The binding lands inside the onClick
    // brackets, so it may be one JSON object or several separated by commas.
    auto button = [&](const char* name, float x, const std::string& binding) {
        return std::string(R"({"name": ")") + name + R"(", "components": [
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [)" +
               std::to_string(x) + R"(, 100], "sizeDelta": [200, 100]},
            {"type": "Image"}, {"type": "Button")" +
               extraButtonFields + R"(, "onClick": [)" + binding + "]}]}";
    };
    // "Clicked" carries two bindings, so one click on it must record two calls. Its object
    // argument is the button's own path, "Canvas/Clicked", and the probe records the name of the
    // object it receives.
    return R"({"objects": [{"name": "Controller", "components": [{"type": "UiProbe"}]},)" +
           uitest::canvas(
               button("Plain", 200,
                      R"({"target": "Controller", "component": "UiProbe", "operation": "hit"})") +
               "," +
               button(
                   "Number", 500,
                   R"({"target": "Controller", "component": "UiProbe", "operation": "hitInt", "argument": 7})") +
               "," +
               button(
                   "Clicked", 800,
                   R"({"target": "Controller", "component": "UiProbe", "operation": "hitObject", "argument": "Canvas/Clicked"},
                                                   {"target": "Controller", "component": "UiProbe", "operation": "hit"})")) +
           "]}";
}

// A 300 x 300 unit joystick-like widget in the bottom-left corner that records its pointer events.
uitest::PointerProbe& loadStick(UiWorld& w) {
    // Anchor and pivot are both the bottom-left corner and no position is given, so the rectangle
    // runs from (0, 0) to (300, 300). At canvas scale 1 a screen point therefore equals the
    // widget's local point.
    w.load(R"({"objects": [)" + uitest::canvas(R"(
      {"name": "Stick", "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 300]},
         {"type": "Image"}, {"type": "PointerProbe"}]})") +
           "]}");
    return w.get<uitest::PointerProbe>("Canvas/Stick");
}

// The expected list fixes the order as well as the calls: the third button runs its two bindings
// as they are listed, "object Clicked" before "hit".
TEST(UiEvents, ClickRunsBindingsOfEveryArgumentKind) {
    UiWorld w;
    w.load(buttons());
    auto& probe = w.get<uitest::UiProbe>("Controller");
    w.click({200, 100});
    w.click({500, 100});
    w.click({800, 100});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"hit", "int 7", "object Clicked", "hit"}));
    // Same at another screen size: the canvas scales, the buttons follow.
    probe.calls.clear();
    // Half the width and height give scale 0.5, so the centre of "Number" moves from (500, 100) to
    // (250, 50). In the old layout that point lies on the bottom edge of "Plain", so a stale
    // layout could not produce "int 7".
    w.ui.setScreenSize({960, 540});
    w.click({250, 50});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"int 7"}));
}

TEST(UiEvents, ClickNeedsPressAndReleaseOverTheSameButton) {
    UiWorld w;
    w.load(buttons());
    auto& probe = w.get<uitest::UiProbe>("Controller");
    // Pressed on one button, released on another, or released off it: no click.
    w.press({200, 100});
    // Each release lands on a different target from its press: first on "Number", then at (1500,
    // 900), where there is no button. Neither the pressed button nor the one under the release may
    // react.
    w.release({500, 100});
    w.press({200, 100});
    w.release({1500, 900});
    EXPECT_TRUE(probe.calls.empty());
    // Dragged away and back before the release: a click.
    w.press({200, 100});
    // Leaving the button does not cancel the press. Only the release point matters, and (210, 110)
    // is inside "Plain", which covers 100 to 300 by 50 to 150, though it differs from the press
    // point.
    w.moveTo({900, 700});
    w.release({210, 110});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"hit"}));
    // Press and release between two frames: still one click (held for one frame, released in
    // the next).
    probe.calls.clear();
    w.world.input().setMousePosition({500, 100});
    w.world.input().setMouseButton(0, true);
    w.world.input().setMouseButton(0, false);
    w.frame();
    EXPECT_TRUE(probe.calls.empty());
    w.frame();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"int 7"}));
    // A third frame with no new input shows that the queued release is used up once and does not
    // click again.
    w.frame();
    EXPECT_EQ(probe.calls.size(), 1u);
}

TEST(UiEvents, DisabledButtonsTakeNoClicks) {
    struct Case {
        const char* what;
        // Runs after the scene is loaded, so each case tests a change made at run time; the
        // authored form is tested separately after the loop.
        std::function<void(UiWorld&)> disable;
    };
    const Case cases[] = {
        {"not interactable", [](UiWorld& w) { w.get<Button>("Canvas/Plain").interactable = false; }},
        {"component disabled", [](UiWorld& w) { w.get<Button>("Canvas/Plain").setEnabled(false); }},
        {"object hidden", [](UiWorld& w) { w.world.find("Canvas/Plain")->setActive(false); }},
        {"faded out", [](UiWorld& w) { w.get<UiRect>("Canvas/Plain").alpha = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld w;
        w.load(buttons());
        Button& b = w.get<Button>("Canvas/Plain");
        c.disable(w);
        w.click({200, 100});
        // click() reports whether the click was accepted. Alpha 0 only takes the button out of
        // pointer hits, so a call from code still returns true there. The std::string on the right
        // makes this a comparison of text, not of pointers.
        EXPECT_TRUE(w.get<uitest::UiProbe>("Controller").calls.empty());
        // A click from code is refused too, except on a merely faded-out button.
        EXPECT_EQ(b.click(), c.what == std::string("faded out"));
        w.get<uitest::UiProbe>("Controller").calls.clear();
    }
    // Authored as not interactable: no click, greyed by the disabled tint.
    UiWorld w;
    w.load(buttons(R"(, "interactable": false, "disabledColor": [0.5, 0.5, 0.5, 1])"));
    w.click({200, 100});
    EXPECT_TRUE(w.get<uitest::UiProbe>("Controller").calls.empty());
    w.ui.layout();
    EXPECT_EQ(w.get<Image>("Canvas/Plain").stateTint(), (Color{0.5f, 0.5f, 0.5f, 1}));
}

// The pointer starts at (1000, 800), over no button, to get the untinted white. While the button
// is held the pointer is also over it, so the 0.7 result shows that the pressed tint wins over the
// highlighted one.
TEST(UiEvents, HoverAndPressTintTheButton) {
    UiWorld w;
    w.load(buttons(R"(, "highlightedColor": [0.9, 0.9, 0.9, 1], "pressedColor": [0.7, 0.7, 0.7, 1])"));
    Image& img = w.get<Image>("Canvas/Plain");
    w.moveTo({1000, 800});
    w.ui.layout();
    EXPECT_EQ(img.stateTint(), (Color{1, 1, 1, 1}));
    w.moveTo({200, 100});
    w.ui.layout();
    EXPECT_EQ(img.stateTint(), (Color{0.9f, 0.9f, 0.9f, 1}));
    w.press({200, 100});
    w.ui.layout();
    EXPECT_EQ(img.stateTint(), (Color{0.7f, 0.7f, 0.7f, 1}));
    w.release({200, 100});
    // The pointer is still over the button after the release, so it has to move off before plain
    // white can be expected.
    w.moveTo({1000, 800});
    w.ui.layout();
    EXPECT_EQ(img.stateTint(), (Color{1, 1, 1, 1}));
}

TEST(UiEvents, ListenersRunAfterBindingsAndMayDestroyTheButton) {
    UiWorld w;
    w.load(buttons());
    auto& probe = w.get<uitest::UiProbe>("Controller");
    Button& b = w.get<Button>("Canvas/Plain");
    int first = b.addClickListener([&] { probe.calls.push_back("listener"); });
    // This listener destroys the object whose click is still being handled, so the click has to
    // survive losing its own button. It is added last, so "listener" is recorded first. The
    // reference b must not be used after the click.
    b.addClickListener([&] { w.world.destroy(ObjectRef(w.world.find("Canvas/Plain"))); });
    w.click({200, 100});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"hit", "listener"}));
    EXPECT_EQ(w.world.find("Canvas/Plain"), nullptr);
    (void)first;
}

TEST(UiEvents, DragEventsInOrder) {
    UiWorld w;
    auto& probe = loadStick(w);
    w.press({100, 100});
    w.moveTo({102, 101}); // below the 5 pixel threshold: no drag yet
    w.moveTo({120, 100}); // begins
    w.moveTo({150, 130});
    w.moveTo({150, 130}); // no movement: no event
    w.moveTo({400, 400}); // off the widget: the drag goes on
    w.release({400, 400});
    // The move to (102, 101) is about 2.2 pixels from the press and gives nothing. The one to
    // (120, 100) gives both "begin" and "drag", so the three drags are (120, 100), (150, 130) and
    // (400, 400). The release gives "up" before "end".
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "begin", "drag", "drag", "drag", "up", "end"}));
    // An assert, because the indexed reads below would run past the end of a shorter list.
    // Positions run parallel to events: index 0 is "down", 1 is "begin" and 2 to 4 are the drags.
    ASSERT_EQ(probe.positions.size(), 7u);
    EXPECT_EQ(probe.positions[0], Vec2(100, 100));
    EXPECT_EQ(probe.positions[2], Vec2(120, 100));
    EXPECT_EQ(probe.positions[3], Vec2(150, 130));
    EXPECT_EQ(probe.positions[4], Vec2(400, 400));
    // A local point of the widget's rectangle, as a joystick reads it.
    Vec2 local;
    ASSERT_TRUE(w.get<UiRect>("Canvas/Stick").screenToLocal({150, 75}, local));
    EXPECT_EQ(local, Vec2(150, 75));
}

TEST(UiEvents, TouchesArePointersOfTheirOwnAndTheMouseWaits) {
    UiWorld w;
    auto& probe = loadStick(w);
    Input& in = w.world.input();
    // Finger 1 on the stick; the platform's mouse copy of it is ignored while a finger is down.
    in.touchBegan(1, {50, 50});
    in.setMousePosition({50, 50});
    in.setMouseButton(0, true);
    w.frame();
    // The finger has moved about 41 pixels, well past the threshold, so this frame yields both
    // "begin" and "drag".
    in.touchMoved(1, {90, 60});
    in.touchBegan(2, {1500, 900}); // a second finger off the widget
    w.frame();
    in.touchEnded(1, {90, 60});
    // The mouse button goes up while finger 2 is still down. Once the last finger lifts, no held
    // button is left that could start a second press on the stick.
    in.setMouseButton(0, false);
    w.frame();
    in.touchEnded(2, {1500, 900});
    w.frame();
    w.frame();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
    // Index 1 is "begin": it carries the point where the drag was recognised, not the first touch
    // at (50, 50).
    EXPECT_EQ(probe.positions[1], Vec2(90, 60));
}

TEST(UiEvents, FocusLossCancelsTheDrag) {
    UiWorld w;
    auto& probe = loadStick(w);
    Input& in = w.world.input();
    in.touchBegan(4, {50, 50});
    w.frame();
    in.touchMoved(4, {100, 50});
    w.frame();
    // Drops the held touch without a touchEnded. The widget must still get "up" and "end", as
    // after a normal release, so that it is not left in a drag; the second frame shows that
    // nothing follows.
    in.releaseAll();
    w.frame();
    w.frame();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
}

// Bad bindings are rejected at load with the file, the object and the field.
TEST(UiEvents, BadBindingsAreRejectedAtLoad) {
    struct Case {
        const char* what;
        const char* binding;
        std::vector<const char*> mustMention;
    };
    // The first case also expects "hitInt", so the message must name an operation that does exist.
    // "Canvas" is a real object lacking the component, while "Launcher" is not a known class at
    // all; the two are separate errors.
    const Case cases[] = {
        {"unknown operation",
         R"({"target": "Controller", "component": "UiProbe", "operation": "launch"})",
         {"ui_test.json", "Canvas/Plain", "Button.onClick[0]", "launch", "hitInt"}},
        {"int operation given text",
         R"({"target": "Controller", "component": "UiProbe", "operation": "hitInt", "argument": "seven"})",
         {"ui_test.json", "Canvas/Plain", "Button.onClick[0].argument"}},
        {"argument to an operation that takes none",
         R"({"target": "Controller", "component": "UiProbe", "operation": "hit", "argument": 3})",
         {"ui_test.json", "Canvas/Plain", "argument", "takes none"}},
        {"object operation without its object",
         R"({"target": "Controller", "component": "UiProbe", "operation": "hitObject"})",
         {"ui_test.json", "Canvas/Plain", "takes an object"}},
        {"target without the component",
         R"({"target": "Canvas", "component": "UiProbe", "operation": "hit"})",
         {"ui_test.json", "Canvas/Plain", "has no component UiProbe"}},
        {"unknown component class",
         R"({"target": "Controller", "component": "Launcher", "operation": "hit"})",
         {"ui_test.json", "Canvas/Plain", "Launcher"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld w;
        const std::string scene =
            R"({"objects": [{"name": "Controller", "components": [{"type": "UiProbe"}]},)" +
            uitest::canvas(
                std::string(R"({"name": "Plain", "components": [{"type": "UiRect"}, {"type": "Image"},
                                      {"type": "Button", "onClick": [)") +
                c.binding + "]}]}") +
            "]}";
        const Status s = w.tryLoad(scene);
        ASSERT_FALSE(s.isOk());
        for (const char* part : c.mustMention)
            EXPECT_NE(s.message().find(part), std::string::npos) << s.message() << "\n  lacks: " << part;
        EXPECT_EQ(w.world.find("Canvas"), nullptr) << "nothing of a failed load stays";
    }
}

TEST(UiEvents, BadWidgetFieldsAreRejectedAtLoad) {
    struct Case {
        const char* component;
        std::vector<const char*> mustMention;
    };
    // Array errors must name the zero-based element: "a" is a valid option and the number 2 is
    // not, hence options[1]. The path climbing out with ".." is relative, yet must be refused with
    // the same "no absolute path" text.
    const Case cases[] = {
        {R"({"type": "Image", "picture": 5})", {"Image.picture", "picture name"}},
        {R"({"type": "Image", "picture": "../../etc/passwd"})", {"Image.picture", "no absolute path"}},
        {R"({"type": "Text", "font": "Comic"})", {"Text.font"}},
        {R"({"type": "Slider", "value": "high"})", {"Slider.value"}},
        {R"({"type": "Dropdown", "options": ["a", 2]})", {"Dropdown.options[1]"}},
        {R"({"type": "UiRect", "pivot": [1]})", {"UiRect.pivot"}},
        {R"({"type": "GridLayout", "startCorner": "Middle"})", {"GridLayout.startCorner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        UiWorld w;
        const Status s = w.tryLoad(
            R"({"objects": [)" +
            uitest::canvas(std::string(R"({"name": "Thing", "components": [)") + c.component + "]}") + "]}");
        ASSERT_FALSE(s.isOk());
        // The object's path is required in every case, so it is checked here and not repeated in
        // each mustMention list.
        EXPECT_NE(s.message().find("Canvas/Thing"), std::string::npos) << s.message();
        for (const char* part : c.mustMention)
            EXPECT_NE(s.message().find(part), std::string::npos) << s.message() << "\n  lacks: " << part;
    }
}

} // namespace
