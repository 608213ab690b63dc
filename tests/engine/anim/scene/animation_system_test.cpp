// Which animators the AnimationSystem steps in a frame, and in what order: every live one, in
// creation order, whatever happened to them since (disabled and enabled again, their object
// deactivated, destroyed, created on an inactive object and activated later), and with the
// same rules as a list taken at the start of the pass when a step changes other animators.
#include "support/temp_dir.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/core/world.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sf::anim {
namespace {

class AnimationSystemOrder : public ::testing::Test {
  protected:
    const sf::test::TempDir tmp{"sf-anim-order"};
    void SetUp() override {
        // Probe writes the named value "probe" once per step; Reveal also shows its child "Hidden".
        tmp.write("anim/Probe.controller.json", R"({"states": [{"name": "On", "clip": {"tracks": [
            {"property": "probe", "keys": [{"t": 0, "v": 1}]}]}}]})");
        tmp.write("anim/Reveal.controller.json", R"({"states": [{"name": "On", "clip": {"tracks": [
            {"property": "probe", "keys": [{"t": 0, "v": 1}]},
            {"path": "Hidden", "property": "active", "interp": "step", "keys": [{"t": 0, "v": 1}]}]}}]})");
    }

    AssetRegistry assets{tmp.path()};
    World w{assets};
    AnimationSystem& sys = w.addSystem<AnimationSystem>();
    std::vector<std::string> stepped;     // objects whose animator wrote "probe", this frame
    std::function<void(Object&)> onProbe; // extra work done when an object's probe is applied

    void SetUpProbe() {
        sys.setNamedApplier("probe", [this](Object& o, const AnimValue&) {
            stepped.push_back(o.name());
            if (onProbe)
                onProbe(o);
        });
    }
    Animator& animated(Object& o, const char* controller = "Probe") {
        Animator& a = o.addComponent<Animator>();
        a.controller = controller;
        return a;
    }
    std::vector<std::string> frame() {
        stepped.clear();
        w.frame(1.0 / 60);
        EXPECT_EQ(sys.lastStepped(), stepped.size());
        return stepped;
    }
};

using Names = std::vector<std::string>;

TEST_F(AnimationSystemOrder, LiveAnimatorsStepInCreationOrderWhateverHappenedToThem) {
    SetUpProbe();
    Object& a = w.createObject("A");
    Object& b = w.createObject("B");
    Object& c = w.createObject("C");
    Object& d = w.createObject("D");
    d.setActive(false); // its animator comes to life only when D is shown
    Object& e = w.createObject("E");
    Object& group = w.createObject("Group");
    Object& f = w.createObject("F");
    f.setParent(&group, false);
    animated(a);
    Animator& bAnim = animated(b);
    animated(c);
    animated(d);
    animated(e);
    animated(f);
    EXPECT_EQ(frame(), (Names{"A", "B", "C", "E", "F"}));
    d.setActive(true);
    EXPECT_EQ(frame(), (Names{"A", "B", "C", "D", "E", "F"})) << "created earlier, so it steps earlier";
    bAnim.setEnabled(false);
    EXPECT_EQ(frame(), (Names{"A", "C", "D", "E", "F"}));
    bAnim.setEnabled(true);
    EXPECT_EQ(frame(), (Names{"A", "B", "C", "D", "E", "F"})) << "enabled again, it keeps its turn";
    w.destroyNow(ObjectRef(&c));
    group.setActive(false);
    EXPECT_EQ(frame(), (Names{"A", "B", "D", "E"}));
    group.setActive(true);
    w.destroy(*e.getComponent<Animator>()); // at the end of the frame
    EXPECT_EQ(frame(), (Names{"A", "B", "D", "E", "F"}));
    EXPECT_EQ(frame(), (Names{"A", "B", "D", "F"}));
    Object& g = w.createObject("G");
    animated(g);
    EXPECT_EQ(frame(), (Names{"A", "B", "D", "F", "G"}));
}

TEST_F(AnimationSystemOrder, ChangesMadeByAStepFollowTheListTakenAtTheStartOfThePass) {
    SetUpProbe();
    Object& first = w.createObject("First");
    animated(first, "Reveal");
    Object& hidden = w.createObject("Hidden");
    hidden.setParent(&first, false);
    hidden.setActive(false);
    animated(hidden); // shown by First's step: not stepped in that pass, stepped from the next
    Object& later = w.createObject("Later");
    Animator& laterAnim = animated(later);
    Object& off = w.createObject("Off");
    Animator& offAnim = animated(off);
    offAnim.setEnabled(false); // on an active object: enabled during the pass, it steps in it
    onProbe = [&](Object& o) {
        if (o.name() != "First")
            return;
        laterAnim.setEnabled(false);
        offAnim.setEnabled(true);
    };
    EXPECT_EQ(frame(), (Names{"First", "Off"}));
    EXPECT_TRUE(hidden.activeSelf());
    onProbe = [&](Object& o) {
        if (o.name() == "First")
            laterAnim.setEnabled(true);
        if (o.name() == "Hidden")
            w.destroy(ObjectRef(&off)); // still steps: destroyed at the end of the frame
    };
    EXPECT_EQ(frame(), (Names{"First", "Hidden", "Later", "Off"}));
    onProbe = nullptr;
    EXPECT_EQ(frame(), (Names{"First", "Hidden", "Later"}));
}

} // namespace
} // namespace sf::anim
