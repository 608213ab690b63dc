// The order of one frame's phases, as the game relies on it.
#include "test_types.hpp"

#include <gtest/gtest.h>

namespace coretest {
namespace {

using Log = std::vector<std::string>;

// The tests drive World::frame by hand with chosen time steps and compare the events() list with
// the exact expected order. Recorder hooks log under their label and the recording system logs
// under "sys". This class adds a sequence that logs each time it is resumed, which shows where in
// the frame each kind of wait continues. Labels are the only way to tell behaviours apart, so
// clones log under the same name as their source.
class SequenceRecorder : public Recorder {
  public:
    // Every co_await hands control back to the world. nextFrame continues after the next frame's
    // onFrame hooks, endOfFrame after rendering in that same frame, and wait(0.0) not at once but
    // after the onFrame hooks of the frame that follows.
    sf::Sequence run() {
        log("seq start");
        co_await sf::nextFrame();
        log("seq next");
        co_await sf::endOfFrame();
        log("seq eof");
        co_await sf::wait(0.0);
        log("seq wait0");
    }
    void onFirstFrame() override {
        // The base call comes first so that "A:first" is logged before "A:seq start".
        // startSequence runs the body at once up to its first co_await, so both entries fall
        // before the fixed step.
        Recorder::onFirstFrame();
        startSequence(run());
    }
};

struct FrameOrder : ::testing::Test {
    void SetUp() override { events().clear(); }
};

TEST_F(FrameOrder, OneObjectOverTwoFramesWithFixedSteps) {
    sf::World w;
    w.addSystem<RecorderSystem>();
    sf::Object& o = w.createObject("A");
    o.addComponent<SequenceRecorder>().label = "A";
    // Created outside a frame: onCreate/onEnable at once (label was set after, so default "R").
    EXPECT_EQ(events(), (Log{"R:create", "R:enable"}));
    events().clear();

    w.frame(0.03); // 0.03 s: one fixed step
    EXPECT_EQ(events(), (Log{"sys:begin", "A:first", "A:seq start", "A:fixed", "sys:fixed", "sys:afterFixed",
                             "sys:ui", "A:frame", "sys:anim", "A:late", "sys:render", "sys:end"}));
    events().clear();

    // Steps are 0.02 s apart, so those at 0.04 and 0.06 are due here. A step whose time is reached
    // exactly still runs.
    w.frame(0.03); // total 0.06 s: two more fixed steps
    EXPECT_EQ(events(), (Log{"sys:begin", "A:fixed", "sys:fixed", "sys:afterFixed", "A:fixed", "sys:fixed",
                             "sys:afterFixed", "sys:ui", "A:frame", "A:seq next", "sys:anim", "A:late",
                             "sys:render", "A:seq eof", "sys:end"}));
    events().clear();

    // destroy only marks the object. It gets its full last frame, including the resumed sequence,
    // and after rendering the systems are told before its own onDisable and onDestroy run.
    w.destroy(o);
    w.frame(0.01); // no fixed step (0.07 s: the third step is due at 0.08)
    EXPECT_EQ(events(), (Log{"sys:begin", "sys:ui", "A:frame", "A:seq wait0", "sys:anim", "A:late",
                             "sys:render", "sys:destroyed A", "A:disable", "A:destroy", "sys:end"}));
}

TEST_F(FrameOrder, BehavioursRunInCreationOrderAndNewOnesStartNextFrame) {
    sf::World w;
    std::vector<sf::Object*> objs;
    for (const char* n : {"A", "B", "C"}) {
        sf::Object& o = w.createObject(n);
        o.addComponent<Recorder>().label = n;
    }
    w.frame(0.001);
    events().clear();

    // Spawner clones an object during its per-frame hook: the clone gets its first-frame hook in the
    // next frame, before the fixed steps, and its per-frame hooks from then on.
    struct Spawner : Recorder {
        sf::ObjectRef source;
        bool done = false;
        void onFrame() override {
            Recorder::onFrame();
            // done limits the spawner to one clone. Without it every later frame would add another
            // and the expected lists would not hold.
            if (!done && source) {
                done = true;
                world().clone(source);
            }
        }
    };
    sf::Object& s = w.createObject("S");
    auto& sp = s.addComponent<Spawner>();
    sp.label = "S";
    sp.source = w.find("A");
    events().clear();
    // The clone is made inside S's onFrame, so its create and enable entries come right after
    // "S:frame". They read "A" because the label was copied from A.
    w.frame(0.001);
    // The clone has not had its first frame yet: no late hook for it in this frame.
    EXPECT_EQ(events(), (Log{"S:first", "A:frame", "B:frame", "C:frame", "S:frame", "A:create", "A:enable",
                             "A:late", "B:late", "C:late", "S:late"}));
    events().clear();
    w.frame(0.001);
    // The clone is last in creation order: the first "A:frame" is the original's and the one after
    // "S:frame" is the clone's. The same goes for the late hooks.
    EXPECT_EQ(events(), (Log{"A:first", "A:frame", "B:frame", "C:frame", "S:frame", "A:frame", "A:late",
                             "B:late", "C:late", "S:late", "A:late"}));
}

TEST_F(FrameOrder, HooksRunOnlyForEnabledBehavioursOnActiveObjects) {
    sf::World w;
    sf::Object& parent = w.createObject("P");
    sf::Object& child = w.createObject("C");
    child.setParent(&parent);
    auto& rc = child.addComponent<Recorder>();
    rc.label = "C";
    w.frame(0.001);
    events().clear();

    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // Switching off the parent disables the child's behaviour at once, without waiting for a
    // frame, while the child's own active flag stays true.
    EXPECT_EQ(events(), (Log{"C:disable"}));
    w.frame(0.03);
    EXPECT_EQ(events(), (Log{"C:disable"}));
    parent.setActive(true);
    rc.setEnabled(false);
    w.frame(0.03);
    // Both changes log immediately. The 0.03 s frame after them adds nothing, although fixed steps
    // fall due, since the behaviour is disabled by then.
    EXPECT_EQ(events(), (Log{"C:disable", "C:enable", "C:disable"}));
    rc.setEnabled(true);
    events().clear();
    // The clock goes from 0.061 to 0.062 s, and the step at 0.06 has already run, so no fixed
    // entry is expected. Enabling again does not repeat onFirstFrame either.
    w.frame(0.001);
    EXPECT_EQ(events(), (Log{"C:frame", "C:late"}));
    // Disabling and enabling must not leave a second registration behind, or the hooks would run
    // twice per frame.
    EXPECT_EQ(w.frameHookCount(), 1u);
}

TEST_F(FrameOrder, ComponentOnInactiveObjectIsCreatedOnFirstActivation) {
    sf::World w;
    sf::Object& o = w.createObject("A");
    o.setActive(false);
    // On an inactive object addComponent does not call onCreate yet. The label is therefore set in
    // time, and the later entry reads "A:create" instead of "R:create".
    o.addComponent<Recorder>().label = "A";
    EXPECT_TRUE(events().empty());
    w.frame(0.005);
    EXPECT_TRUE(events().empty());
    o.setActive(true);
    EXPECT_EQ(events(), (Log{"A:create", "A:enable"}));
    events().clear();
    w.frame(0.005);
    EXPECT_EQ(events(), (Log{"A:first", "A:frame", "A:late"}));
}

TEST_F(FrameOrder, DisablingAnotherBehaviourDuringDispatchSkipsItThisFrame) {
    sf::World w;
    struct Disabler : Recorder {
        sf::Ref<Recorder> victim;
        void onFrame() override {
            Recorder::onFrame();
            if (victim)
                victim->setEnabled(false);
        }
    };
    sf::Object& a = w.createObject("A");
    auto& d = a.addComponent<Disabler>();
    d.label = "A";
    sf::Object& b = w.createObject("B");
    auto& rb = b.addComponent<Recorder>();
    rb.label = "B";
    d.victim = &rb;
    w.frame(0.001);
    // The first frame has already disabled B once. Turning it on again gives the second frame a
    // started behaviour to skip, so a missing "B:frame" cannot be due to B never having started.
    rb.setEnabled(true);
    events().clear();
    w.frame(0.001);
    // B loses both its onFrame and its onLate call, because enabled is checked when each
    // behaviour's turn comes, not once at the start of the frame.
    EXPECT_EQ(events(), (Log{"A:frame", "B:disable", "A:late"}));
}

TEST_F(FrameOrder, TriggerContactGoesToLiveBehavioursOfTheObject) {
    sf::World w;
    sf::Object& a = w.createObject("A");
    a.addComponent<Recorder>().label = "A";
    sf::Object& b = w.createObject("B");
    w.frame(0.001);
    events().clear();
    // The first object's behaviours are called with the second as the other party, so the entry
    // names B. A disabled behaviour gets no call, as the second dispatch shows.
    w.dispatchTriggerContact(a, b);
    EXPECT_EQ(events(), (Log{"A:trigger B"}));
    a.getComponent<Recorder>()->setEnabled(false);
    events().clear();
    w.dispatchTriggerContact(a, b);
    EXPECT_TRUE(events().empty());
}

} // namespace
} // namespace coretest
