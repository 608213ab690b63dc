/*
 * Runs small state machines, written as inline JSON, through ControllerInstance. A test sets
 * parameters, calls update() with a time step, then reads the state name, the normalized time or
 * the values found by written(). Setting a parameter does not change the state by itself: the next
 * update() tests the transitions and takes one at most. The order of sets and updates is therefore
 * part of what each test checks.
 */
#include "anim_test_util.hpp"

namespace sf::anim {
namespace {

using test::controllerFrom;
using test::written;

// The soldier's shape: idle until "Start", then walking, attacking while "Attacking".
constexpr const char* kSoldier = R"({
  "parameters": [ {"name": "Start", "type": "bool"}, {"name": "Attacking", "type": "bool"} ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"wrap": "loop", "length": 2, "tracks": []}},
    {"name": "Walk", "clip": {"wrap": "loop", "length": 1, "tracks": []}},
    {"name": "Attack", "clip": {"wrap": "loop", "length": 0.5, "tracks": []}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "Start", "is": true}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "Start", "is": false}]},
    {"from": "Walk", "to": "Attack", "conditions": [{"param": "Attacking", "is": true}]},
    {"from": "Attack", "to": "Walk", "conditions": [{"param": "Attacking", "is": false}]}
  ]
})";

TEST(Controller, BoolParametersDriveTransitions) {
    ControllerInstance c(controllerFrom(kSoldier));
    EXPECT_EQ(c.currentStateName(), "Idle");
    struct Step {
        const char* param;
        bool value;
        const char* after;
    };
    // Attacking stays true from the first step, so the third sets it to the value it already has
    // and still reaches Attack: conditions look at the current value, not at a change.
    const Step script[] = {
        {"Attacking", true, "Idle"}, // Idle has no way to Attack
        {"Start", true, "Walk"},      {"Attacking", true, "Attack"},
        {"Attacking", false, "Walk"}, {"Start", false, "Idle"},
    };
    for (const Step& s : script) {
        EXPECT_TRUE(c.setBool(s.param, s.value));
        EXPECT_EQ(c.getBool(s.param), s.value);
        c.update(0.02f);
        EXPECT_EQ(c.currentStateName(), s.after) << s.param << "=" << s.value;
    }
    // One transition per update: Start and Attacking both true from Idle takes two updates.
    c.setBool("Start", true);
    c.setBool("Attacking", true);
    c.update(0.02f);
    EXPECT_EQ(c.currentStateName(), "Walk");
    c.update(0.02f);
    EXPECT_EQ(c.currentStateName(), "Attack");
    // The 0.02 s of the update that took the transition is not carried into the new state.
    EXPECT_EQ(c.stateTime(), 0.0f); // a new state starts at its beginning
}

TEST(Controller, UnknownOrMistypedParametersAreRefusedNotInvented) {
    ControllerInstance c(controllerFrom(kSoldier));
    EXPECT_FALSE(c.setBool("hide panel", true));
    // An unknown name reads as false, the same as a bool that is false; hasParameter() tells the
    // two apart.
    EXPECT_FALSE(c.getBool("hide panel"));
    // Setters check the declared type as well as the name, and report a mismatch by returning
    // false.
    EXPECT_FALSE(c.setTrigger("Start")); // a bool, not a trigger
    EXPECT_FALSE(c.setFloat("Start", 1));
    EXPECT_FALSE(c.hasParameter("fade"));
    EXPECT_TRUE(c.hasParameter("Start"));
}

// No defaultState is given, so the first state listed, Clear, is the start. The clips give no wrap
// and are clamped.
constexpr const char* kFade = R"({
  "parameters": [ {"name": "fade", "type": "trigger"} ],
  "states": [
    {"name": "Clear", "clip": {"length": 1, "tracks": [{"property": "alpha", "keys": [{"t": 0, "v": 0}]}]}},
    {"name": "Fading", "clip": {"length": 0.5, "tracks": [
        {"property": "alpha", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 1}]}]}},
    {"name": "Black", "clip": {"length": 1, "tracks": [{"property": "alpha", "keys": [{"t": 0, "v": 1}]}]}}
  ],
  "transitions": [
    {"from": "Clear", "to": "Fading", "conditions": [{"param": "fade"}]},
    {"from": "Fading", "to": "Black", "exitTime": 1.0}
  ]
})";

TEST(Controller, TriggerIsConsumedByTheTransitionAndOtherwiseKept) {
    ControllerInstance c(controllerFrom(kFade));
    c.update(0.1f);
    EXPECT_EQ(c.currentStateName(), "Clear");
    EXPECT_TRUE(c.setTrigger("fade"));
    EXPECT_TRUE(c.getTrigger("fade"));
    c.update(0.1f);
    EXPECT_EQ(c.currentStateName(), "Fading");
    EXPECT_FALSE(c.getTrigger("fade")) << "taking the transition consumes the trigger";
    // Set again while no transition can use it: it waits.
    c.setTrigger("fade");
    // Fading is only 0.1 s into its 0.5 s, and its way out tests the exit time alone, so nothing
    // uses up the trigger.
    c.update(0.1f);
    EXPECT_TRUE(c.getTrigger("fade"));
    EXPECT_TRUE(c.resetTrigger("fade"));
    EXPECT_FALSE(c.getTrigger("fade"));
}

TEST(Controller, ExitTimeOnAClampedClipWaitsForTheEnd) {
    ControllerInstance c(controllerFrom(kFade));
    c.setTrigger("fade");
    // Only takes the transition. Fading starts at time 0, so this 0.01 s does not disturb the
    // exact sum of the steps below.
    c.update(0.01f);
    ASSERT_EQ(c.currentStateName(), "Fading");
    // 0.5 s clip, exit at normalized time 1: still fading one step before the end, black at it.
    // Steps of 1/64 s add up exactly.
    for (int i = 0; i < 31; ++i)
        c.update(1.0f / 64);
    EXPECT_EQ(c.currentStateName(), "Fading");
    // 31/64 s of a 0.5 s ramp from 0 to 1 is 31/32.
    EXPECT_FLOAT_EQ(written(c, "", "alpha").scalar(), 31.0f / 32);
    c.update(1.0f / 64);
    EXPECT_EQ(c.currentStateName(), "Black");
    // The transition has no duration, so Black's own value is written at once, without a blend.
    EXPECT_EQ(written(c, "", "alpha").scalar(), 1.0f);
}

TEST(Controller, ExitTimeOnALoopIsReachedOncePerCycle) {
    // Loop of 1 s; leave at 0.75 of a cycle once "go" is true.
    ControllerInstance c(controllerFrom(R"({
      "parameters": [ {"name": "go", "type": "bool"} ],
      "states": [ {"name": "A", "clip": {"wrap": "loop", "length": 1, "tracks": []}}, {"name": "B"} ],
      "transitions": [ {"from": "A", "to": "B", "exitTime": 0.75, "conditions": [{"param": "go", "is": true}]} ]
    })"));
    for (int i = 0; i < 8; ++i)
        c.update(0.1f); // 0.8: past 0.75 but "go" was false then
    c.setBool("go", true);
    // The exit point counts only in the update that passes it. This one runs from 0.8 to 0.9, so
    // the transition has to wait for 1.75 although its condition now holds.
    c.update(0.1f); // 0.9: the point 0.75 of this cycle is behind us
    EXPECT_EQ(c.currentStateName(), "A");
    for (int i = 0; i < 8; ++i)
        c.update(0.1f); // up to 1.7
    EXPECT_EQ(c.currentStateName(), "A");
    EXPECT_NEAR(c.normalizedTime(), 1.7f, 1e-5);
    c.update(0.1f); // passes 1.75
    EXPECT_EQ(c.currentStateName(), "B");
}

TEST(Controller, NormalizedTimeAdvancesAndGrowsPastOne) {
    ControllerInstance c(controllerFrom(R"({
      "parameters": [ {"name": "rate", "type": "float", "default": 1} ],
      "states": [
        {"name": "Loop", "clip": {"wrap": "loop", "length": 0.8, "tracks": []}, "speed": 2, "speedParameter": "rate"},
        {"name": "Once", "clip": {"length": 0.5, "tracks": []}}
      ]
    })"));
    c.update(0.1f);
    EXPECT_NEAR(c.normalizedTime(), 0.25f, 1e-6); // 0.1 s x speed 2 over 0.8 s
    for (int i = 0; i < 4; ++i)
        c.update(0.1f);
    // 0.5 s in all, times speed 2, over 0.8 s.
    EXPECT_NEAR(c.normalizedTime(), 1.25f, 1e-5); // a quarter into the second cycle
    c.setFloat("rate", 0.5f);
    // The parameter multiplies the state's speed: 2 x 0.5 is 1, so 0.4 s adds 0.4 / 0.8 = 0.5. The
    // time already played is not rescaled by the new rate.
    c.update(0.4f);
    EXPECT_NEAR(c.normalizedTime(), 1.75f, 1e-5);
    c.update(-1.0f); // refused: time never runs backwards from the caller
    EXPECT_NEAR(c.normalizedTime(), 1.75f, 1e-5);
    // A clamped clip's normalized time keeps growing too; its pose holds.
    ASSERT_TRUE(c.play("Once"));
    c.update(1.0f);
    // 1 s over a 0.5 s clip. The count starts from zero in the new state; the 1.75 of the old one
    // is dropped.
    EXPECT_NEAR(c.normalizedTime(), 2.0f, 1e-6);
    EXPECT_FALSE(c.play("Nowhere"));
}

TEST(Controller, AnyStateTransitionsComeFirstAndSkipTheirOwnState) {
    ControllerInstance c(controllerFrom(R"({
      "parameters": [ {"name": "hit", "type": "trigger"}, {"name": "down", "type": "bool"} ],
      "states": [ {"name": "Stand"}, {"name": "Flinch"}, {"name": "Down"} ],
      "transitions": [
        {"from": "Stand", "to": "Flinch", "conditions": [{"param": "hit"}]},
        {"from": "*", "to": "Down", "conditions": [{"param": "down", "is": true}]},
        {"from": "Flinch", "to": "Stand", "exitTime": 0.5}
      ]
    })"));
    // Both conditions become true before the same update, so only the order of testing decides.
    // Stand's own transition comes first in the JSON, which shows that the order in the text does
    // not settle it.
    c.setTrigger("hit");
    c.setBool("down", true);
    c.update(0.1f);
    EXPECT_EQ(c.currentStateName(), "Down") << "any-state transitions are tested before the state's own";
    EXPECT_TRUE(c.getTrigger("hit")) << "not consumed: its transition was not taken";
    // The bool stays true, so without the rule that skips the own state each update would enter
    // Down again, the count would rise and the time would stay at 0 instead of reaching 5 x 0.1.
    const uint64_t taken = c.transitionCount();
    for (int i = 0; i < 5; ++i)
        c.update(0.1f);
    EXPECT_EQ(c.transitionCount(), taken) << "an any-state transition does not restart its own state";
    EXPECT_NEAR(c.normalizedTime(), 0.5f, 1e-5); // empty states last 1 s
}

TEST(Controller, IntAndFloatConditions) {
    ControllerInstance c(controllerFrom(R"({
      "parameters": [ {"name": "speed", "type": "float"}, {"name": "mode", "type": "int", "default": 2} ],
      "states": [ {"name": "Still"}, {"name": "Moving"}, {"name": "Special"} ],
      "transitions": [
        {"from": "Still", "to": "Moving", "conditions": [{"param": "speed", "greater": 0.1}, {"param": "mode", "notEquals": 3}]},
        {"from": "Moving", "to": "Still", "conditions": [{"param": "speed", "less": 0.1}]},
        {"from": "*", "to": "Special", "conditions": [{"param": "mode", "equals": 3}]}
      ]
    })"));
    EXPECT_EQ(c.getInt("mode"), 2);
    c.setFloat("speed", 0.1f);
    c.update(0.02f);
    // The limit has to be compared as a float: 0.1f widened to a double is slightly more than the
    // double 0.1 and would pass the test.
    EXPECT_EQ(c.currentStateName(), "Still"); // 0.1 is not greater than 0.1
    c.setFloat("speed", 0.5f);
    // All conditions of a transition must hold; mode is 2, so "notEquals" 3 is already met and
    // speed alone decides.
    c.update(0.02f);
    EXPECT_EQ(c.currentStateName(), "Moving");
    c.setInt("mode", 3);
    // Speed is still 0.5 and Moving's own condition fails, so only the any-state transition can
    // fire.
    c.update(0.02f);
    EXPECT_EQ(c.currentStateName(), "Special");
}

TEST(Controller, CrossfadeBlendsTheStateLeftBehind) {
    ControllerInstance c(controllerFrom(R"({
      "parameters": [ {"name": "go", "type": "bool"} ],
      "states": [
        {"name": "A", "clip": {"tracks": [
            {"path": "Arm", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}]},
            {"path": "Leg", "property": "scale", "keys": [{"t": 0, "v": [1, 2, 3]}]}]}},
        {"name": "B", "clip": {"tracks": [
            {"path": "Arm", "property": "rotation", "keys": [{"t": 0, "v": [90, 0, 0]}]},
            {"property": "color", "keys": [{"t": 0, "v": [1, 0, 0, 1]}]}]}}
      ],
      "transitions": [ {"from": "A", "to": "B", "duration": 0.2, "conditions": [{"param": "go", "is": true}]} ]
    })"));
    c.setBool("go", true);
    c.update(0.02f);
    ASSERT_EQ(c.currentStateName(), "B");
    EXPECT_TRUE(c.inTransition());
    // The fade starts at weight 0 in the update that takes the transition, so the pose is still
    // that of A.
    EXPECT_NEAR(written(c, "Arm", "rotation").v[0], 0.0f, 1e-5);
    c.update(0.1f);
    // 0.1 s of a 0.2 s fade, so half of the way from 0 to 90.
    EXPECT_NEAR(written(c, "Arm", "rotation").v[0], 45.0f, 1e-4);    // half way
    // A property keyed by one side only is written at its full value, not faded against zero or a
    // default.
    EXPECT_EQ(written(c, "Leg", "scale").vec3(), Vec3(1, 2, 3));     // only A keys it
    EXPECT_EQ(written(c, "", "color").color(), (Color{1, 0, 0, 1})); // only B keys it
    // The second 0.1 s completes the 0.2 s, which ends the fade and drops A from the pose.
    c.update(0.1f);
    EXPECT_FALSE(c.inTransition());
    EXPECT_EQ(written(c, "Arm", "rotation").v[0], 90.0f);
    EXPECT_EQ(written(c, "Leg", "scale").count, 0) << "after the fade only B's properties are written";
}

TEST(Controller, SameInputsGiveBitIdenticalPoses) {
    auto ctrl = controllerFrom(kFade);
    // Both instances play the same controller object, so the time, state and triggers of one must
    // not show in the other.
    ControllerInstance a(ctrl), b(ctrl);
    // 100 steps cover all three states: the trigger is taken at step 10, and the 0.5 s of Fading
    // lasts 37 steps of 0.0137 s.
    for (int i = 0; i < 100; ++i) {
        if (i == 10) {
            a.setTrigger("fade");
            b.setTrigger("fade");
        }
        a.update(0.0137f);
        b.update(0.0137f);
        // Compared after each step and without tolerance. The step is not exact in a float, so
        // rounding adds up, and it must add up the same way in both.
        ASSERT_EQ(written(a, "", "alpha"), written(b, "", "alpha")) << i;
        ASSERT_EQ(a.normalizedTime(), b.normalizedTime());
    }
}

} // namespace
} // namespace sf::anim
