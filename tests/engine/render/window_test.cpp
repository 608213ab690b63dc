/*
 * Checks the path from SDL events to game input in two halves: what is pushed into SDL's queue
 * must come out of the window's pollEvents as WindowEvent values, and feedInput must turn such
 * values into Input state. The fixture supplies a small hidden window; tests that need no window
 * call plain functions or use a bare Input with hand-built events. Wherever Input is involved the
 * order is feed or set, then update, then check. The plugged-in gamepad test runs the whole chain,
 * from a virtual joystick through the window to Input.
 */
#include <sf/core/input.hpp>
#include <sf/platform/window.hpp>
#include <sf/platform/window_input.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

using namespace sf;
using namespace sf::platform;

namespace {

// Opens a fresh window for each test. The 200 by 100 size is part of the tests' arithmetic: touch
// positions are expected in these units, so changing it changes the expected numbers below.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowDesc d;
        d.width = 200;
        d.height = 100;
        d.hidden = true;
        auto r = Window::create(d);
        // A machine without a usable display skips instead of failing. A skip in SetUp also keeps
        // the test body from running, so the bodies may use w without a null check.
        if (!r.window)
            GTEST_SKIP() << "no window: " << r.error;
        w = std::move(r.window);
        // SDL's event queue is shared by the whole process, so whatever window creation or an
        // earlier test left there is taken out before the test pushes its own events.
        std::vector<WindowEvent> drain;
        w->pollEvents(drain);
    }
    // Polls once into a new vector, so the result holds just what this call reported.
    std::vector<WindowEvent> pump() {
        std::vector<WindowEvent> out;
        w->pollEvents(out);
        return out;
    }
    std::unique_ptr<Window> w;
};

TEST(KeyNames, AreLowerCaseWords) {
    struct Case {
        SDL_Keycode code;
        const char* name;
    };
    const Case cases[] = {{SDLK_w, "w"},           {SDLK_x, "x"},
                          {SDLK_1, "1"},           {SDLK_LSHIFT, "left shift"},
                          {SDLK_ESCAPE, "escape"}, {SDLK_SPACE, "space"},
                          {SDLK_RETURN, "return"}, {SDLK_UP, "up"},
                          {SDLK_F11, "f11"},       {SDLK_LCTRL, "left ctrl"}};
    // SDL's own names are capitalised, as in "Left Shift", so the comparison also covers the
    // change to lower case.
    for (const Case& c : cases)
        EXPECT_EQ(keyName(c.code), c.name);
}

TEST_F(WindowTest, MakesACoreContextOfTheAskedSize) {
    EXPECT_EQ(w->size(), glm::ivec2(200, 100));
    // The drawable size is in pixels and the window size in window units; the test expects one
    // pixel per unit.
    EXPECT_EQ(w->drawableSize(), glm::ivec2(200, 100));
    EXPECT_NE(w->glVersion().find("Core"), std::string::npos) << w->glVersion();
}

// Pushes eight events of different kinds in one batch, then checks that they come out in the same
// order with their values converted to the window's conventions.
TEST_F(WindowTest, PumpReportsKeysButtonsMotionWheelTouchAndQuit) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LSHIFT;
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is cleared between events; otherwise bytes of the previous kind
    // would be read as fields of the next.
    e = {};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 12;
    e.button.y = 34;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 15;
    e.motion.y = 30;
    e.motion.xrel = 3;
    e.motion.yrel = -4;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    // Both the precise and the whole-step field hold 2, so the expected delta is the same
    // whichever of them is read.
    e.wheel.preciseY = 2.0f;
    e.wheel.y = 2;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window, from 0 to 1, not as pixels.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.6f;
    e.tfinger.y = 0.25f;
    e.tfinger.dx = 0.1f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);

    auto ev = pump();
    std::vector<WindowEvent> seen;
    // A real window can receive focus and size events from the system at any moment; they are
    // filtered out so that the indices below stay fixed.
    for (auto& x : ev)
        if (x.type != EventType::FocusGained && x.type != EventType::FocusLost &&
            x.type != EventType::Resized)
            seen.push_back(x);
    // Stops the test here on a wrong count, because the lines below index up to seen[7].
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0].type, EventType::KeyDown);
    EXPECT_EQ(seen[0].key, "left shift");
    EXPECT_EQ(seen[1].type, EventType::KeyUp);
    EXPECT_EQ(seen[1].key, "w");
    EXPECT_EQ(seen[2].type, EventType::MouseDown);
    // SDL numbers the right button 3; the window reports it as 1.
    EXPECT_EQ(seen[2].button, 1);
    EXPECT_EQ(seen[2].position, Vec2(12, 34));
    EXPECT_EQ(seen[3].type, EventType::MouseMove);
    // The window keeps SDL's y direction, growing downwards. The flip to a bottom-left origin
    // comes later, in feedInput.
    EXPECT_EQ(seen[3].delta, Vec2(3, -4));
    EXPECT_EQ(seen[4].type, EventType::MouseWheel);
    EXPECT_EQ(seen[4].delta.y, 2.0f);
    EXPECT_EQ(seen[5].type, EventType::TouchDown);
    EXPECT_EQ(seen[5].touchId, 7);
    // Fractions times the window size: 0.5 * 200 = 100 and 0.25 * 100 = 25.
    EXPECT_EQ(seen[5].position, Vec2(100, 25));
    EXPECT_EQ(seen[6].type, EventType::TouchMove);
    // 0.1 * 200 = 20, compared with a tolerance because 0.1 has no exact float value.
    EXPECT_NEAR(seen[6].delta.x, 20.0f, 1e-4f);
    EXPECT_EQ(seen[7].type, EventType::Quit);
    // The quit request outlasts the poll that found it and stays set until clearQuit.
    EXPECT_TRUE(w->quitRequested());
    w->clearQuit();
    EXPECT_FALSE(w->quitRequested());
}

TEST_F(WindowTest, DroppedFilesAndTextArriveOneEventEach) {
    // SDL hands the dropped path over as memory of its own that the pump frees; the begin and
    // complete events of a drop carry nothing and are left out.
    SDL_Event e{};
    // One path contains a space, so the test also shows that a path arrives whole and is not
    // split.
    for (const char* path : {"/tmp/army one.txt", "/tmp/army-two.txt"}) {
        e = {};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path);
        SDL_PushEvent(&e);
    }
    e = {};
    e.type = SDL_DROPTEXT;
    // Dropped text travels in the same drop.file field as a path; the event type alone tells them
    // apart.
    e.drop.file = SDL_strdup("SF1-AQQIJAA4rUbA");
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_DROPCOMPLETE;
    SDL_PushEvent(&e);
    std::vector<WindowEvent> drops;
    for (auto& x : pump())
        if (x.type == EventType::FileDropped || x.type == EventType::TextDropped)
            drops.push_back(x);
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_EQ(drops[0].type, EventType::FileDropped);
    EXPECT_EQ(drops[0].text, "/tmp/army one.txt");
    EXPECT_EQ(drops[1].text, "/tmp/army-two.txt");
    EXPECT_EQ(drops[2].type, EventType::TextDropped);
    EXPECT_EQ(drops[2].text, "SF1-AQQIJAA4rUbA");
}

TEST_F(WindowTest, VSyncAndFullScreenCanBeChangedAtRunTime) {
    // setVSync returns the setting that took effect, which need not be the one asked for. The
    // checks therefore compare vSync() with the returned value.
    EXPECT_EQ(w->setVSync(0), 0);
    int one = w->setVSync(1);
    EXPECT_TRUE(one == 1 || one == 0) << one; // a driver may refuse v-sync entirely
    EXPECT_EQ(w->vSync(), one);
    // Going full screen may be refused, so the test only requires that the returned result and the
    // reported state agree. Going back to a window has to work.
    bool ok = w->setFullscreen(true);
    EXPECT_EQ(w->fullscreen(), ok);
    w->setFullscreen(false);
    EXPECT_FALSE(w->fullscreen());
    w->swap();
}

// Feeds hand-built events, so neither SDL's queue nor a window takes part and the test runs
// without a display.
TEST(WindowInput, EventsReachTheHostsInputWithItsConventions) {
    Input in;
    auto ev = [](EventType t) {
        WindowEvent e;
        e.type = t;
        return e;
    };
    std::vector<WindowEvent> events;
    WindowEvent k = ev(EventType::KeyDown);
    k.key = "left shift";
    events.push_back(k);
    k.key = "keypad 7";
    events.push_back(k);
    k.key = "w";
    k.repeat = true; // repeats carry no new press
    // This repeat is the only event for "w", so keyDown("w") staying false below shows that it was
    // ignored.
    events.push_back(k);
    k.key = "printscreen"; // no such host key: dropped without an error
    k.repeat = false;
    events.push_back(k);
    WindowEvent m = ev(EventType::MouseDown);
    m.button = 1;
    m.position = {30, 10};
    events.push_back(m);
    WindowEvent fake = ev(EventType::MouseDown); // made by the system from a touch
    fake.button = 0;
    fake.fromTouch = true;
    events.push_back(fake);
    WindowEvent t = ev(EventType::TouchDown);
    t.touchId = 4;
    t.position = {50, 20};
    events.push_back(t);
    WindowEvent wheel = ev(EventType::MouseWheel);
    wheel.delta = {0, 2};
    events.push_back(wheel);
    // The last argument is the window size, whose height feedInput needs to flip y.
    auto result = feedInput(events, in, {200, 100});
    EXPECT_FALSE(result.quit);
    in.update();
    EXPECT_TRUE(in.key("left shift"));
    // The keypad digit is stored under the bracketed name "[7]", not under the window's name for
    // it.
    EXPECT_TRUE(in.key("[7]"));
    EXPECT_FALSE(in.keyDown("w"));
    EXPECT_TRUE(in.mouseButton(1));
    // The only press of button 0 was the one marked fromTouch, so a touch does not count as a
    // mouse click too.
    EXPECT_FALSE(in.mouseButton(0));
    EXPECT_EQ(in.mousePosition(), Vec2(30, 90)); // y flipped to the bottom-left origin
    ASSERT_EQ(in.touchCount(), 1);
    // 100 - 20 = 80, the same flip as for the mouse.
    EXPECT_EQ(in.touch(0).position, Vec2(50, 80));
    EXPECT_FLOAT_EQ(in.scrollDelta(), 2.0f);
    EXPECT_TRUE(in.touchSupported());

    // Losing focus lets go of everything; closing the window reports quit.
    auto r2 = feedInput({ev(EventType::FocusLost), ev(EventType::Quit)}, in, {200, 100});
    EXPECT_TRUE(r2.quit);
    in.update();
    EXPECT_FALSE(in.key("left shift"));
    EXPECT_FALSE(in.mouseButton(1));
    // Three outcomes of the name mapping: renamed, passed through unchanged, and an empty string
    // for a key the host has no name for.
    EXPECT_EQ(inputKeyName("keypad enter"), "enter");
    EXPECT_EQ(inputKeyName("f11"), "f11");
    EXPECT_EQ(inputKeyName("keypad +"), "");
}

// A game controller plugged in while the game runs (SDL's virtual joystick: a real device as far as
// the game-controller layer is concerned), its buttons and sticks, then unplugged: the window
// reports each with the host's names and conventions, and Input lets go of what it held.
TEST_F(WindowTest, GamepadIsFoundWhenPluggedInAndReleasedWhenUnplugged) {
    // The test's window is hidden and never has the focus; SDL keeps controller events for the
    // focused window unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Input in;
    // Plays one frame: pump, feed, update. Pressed and released edges in Input therefore refer to
    // the latest call, and the raw events are returned so that both layers can be checked.
    auto feed = [&] {
        std::vector<WindowEvent> ev = pump();
        feedInput(ev, in, {200, 100});
        in.update();
        return ev;
    };
    // An empty key matches an event of the given type whatever its key.
    auto has = [](const std::vector<WindowEvent>& ev, EventType t, const std::string& key = "") {
        for (const WindowEvent& e : ev)
            if (e.type == t && (key.empty() || e.key == key))
                return true;
        return false;
    };
    std::vector<WindowEvent> ev = feed();
    ASSERT_TRUE(has(ev, EventType::PadAdded)) << "hot-plugged";
    EXPECT_EQ(in.padCount(), 1);

    // SDL_JoystickFromInstanceID finds only joysticks that are already open, so a non-null result
    // proves that the window opened the device while handling its arrival. The device index has to
    // be turned into an instance id first.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr) << "the window opened it";
    // These setters only store the new state; SDL turns it into events when the next pump updates
    // the joysticks.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed away: y up
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    ev = feed();
    EXPECT_TRUE(has(ev, EventType::PadButtonDown, "a"));
    EXPECT_TRUE(has(ev, EventType::PadButtonDown, "right shoulder"));
    EXPECT_TRUE(in.padButtonDown("a"));
    EXPECT_TRUE(in.padButton("right shoulder"));
    EXPECT_FLOAT_EQ(in.padAxis("left y"), 1.0f);
    EXPECT_FLOAT_EQ(in.padAxis("right trigger"), 1.0f);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    ev = feed();
    EXPECT_TRUE(has(ev, EventType::PadButtonUp, "a"));
    EXPECT_TRUE(in.padButtonUp("a"));
    // No new event came for this button; it stays held from the previous frame.
    EXPECT_TRUE(in.padButton("right shoulder"));

    // Unplugged while the shoulder is held and the stick pushed: all of it lets go.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    ev = feed();
    EXPECT_TRUE(has(ev, EventType::PadRemoved));
    EXPECT_EQ(in.padCount(), 0);
    EXPECT_FALSE(in.padButton("right shoulder"));
    // Unplugging produces the same released edge as letting go by hand, so code waiting for a
    // release still sees it.
    EXPECT_TRUE(in.padButtonUp("right shoulder"));
    EXPECT_EQ(in.padAxis("left y"), 0.0f);
}

// Controller events pushed into SDL's queue as a driver would send them.
TEST_F(WindowTest, PushedControllerEventsArriveWithTheHostsNames) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    SDL_PushEvent(&e);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_MISC1; // not used by the game: dropped
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
    e.caxis.value = -32768;
    SDL_PushEvent(&e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
    e.caxis.value = 16384; // pulled towards the player: y down, negative
    SDL_PushEvent(&e);
    std::vector<WindowEvent> seen;
    for (const WindowEvent& x : pump())
        if (x.type == EventType::PadButtonDown || x.type == EventType::PadAxis)
            seen.push_back(x);
    // Four events were pushed and three remain, as the unused button is dropped.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].key, "dpad left");
    EXPECT_EQ(seen[1].key, "right x");
    EXPECT_FLOAT_EQ(seen[1].delta.x, -1.0f);
    EXPECT_EQ(seen[2].key, "right y");
    // 16384 is about half of the full range; the tolerance covers dividing by either 32767 or
    // 32768.
    EXPECT_NEAR(seen[2].delta.x, -0.5f, 1e-4f);
}

TEST(InputPad, DeadZoneTriggersUnknownNamesAndFocusLoss) {
    Input in;
    const struct {
        const char* axis;
        float fed, expected;
    } cases[] = {
        {"left x", 0.1f, 0.0f},         // inside the dead zone
        {"left x", -0.6f, -0.5f},       // (0.6 - 0.2) / 0.8, sign kept
        {"right y", 1.0f, 1.0f},        // all the way reaches 1
        {"right y", 3.0f, 1.0f},        // clamped
        {"left trigger", 0.15f, 0.0f},  // a resting finger
        {"right trigger", -1.0f, 0.0f}, // triggers never go below 0
        {"right trigger", 0.6f, 0.5f},
    };
    // One Input serves all rows, each overwriting its axis. The triggers follow the same formula
    // as the sticks: (0.6 - 0.2) / 0.8 = 0.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.fed));
        in.setPadAxis(c.axis, c.fed);
        in.update();
        EXPECT_NEAR(in.padAxis(c.axis), c.expected, 1e-5f);
    }
    in.setPadButton("b", true);
    in.update();
    EXPECT_TRUE(in.backDown()) << "B is the back action, as Escape is";
    // An update without new input ends the edge although "b" is still held, so back fires once per
    // press.
    in.update();
    EXPECT_FALSE(in.backDown());
    in.setKey("escape", true);
    in.update();
    EXPECT_TRUE(in.backDown());
    // Unknown names read as nothing.
    EXPECT_FALSE(in.padButton("z"));
    EXPECT_EQ(in.padAxis("middle stick"), 0.0f);
    // The window losing focus lets go of the gamepad too.
    in.setPadAxis("left x", 1.0f);
    // Makes the pushed stick current before focus is lost, so the zero read afterwards is a real
    // change.
    in.update();
    feedInput({WindowEvent{.type = EventType::FocusLost}}, in, {200, 100});
    in.update();
    EXPECT_FALSE(in.padButton("b"));
    EXPECT_TRUE(in.padButtonUp("b"));
    EXPECT_EQ(in.padAxis("left x"), 0.0f);
}

} // namespace
