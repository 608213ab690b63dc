/*
 * These tests drive an Animator through World frames and read back its state, its normalized time
 * and what it does to a small tree of objects. The soldier tests use the default asset root, while
 * the fixture at the end writes its own controller and scenes to a temporary folder. In each test
 * AnimationSystem is added to the world before the first frame, because that system does the
 * stepping. Parameters set between frames take effect when the next frame runs.
 */
#include "support/temp_dir.hpp"

#include <sf/anim/scene/animation_system.hpp>
#include <sf/core/world.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sf::anim {
namespace {

namespace fs = std::filesystem;

// The parts the soldier clips animate (see content/anim/README.md).
struct SoldierRig {
    // Non-owning pointers: the World creates the objects, so a rig must not be used after its
    // World is gone.
    Object* root;
    Object* body;
    Object* armL;
    Object* armR;
    Object* legL;
    Object* legR;
};

Object* child(World& w, Object* parent, const char* name) {
    Object& o = w.createObject(name);
    o.setParent(parent, false);
    return &o;
}

// The tree must match the track paths, which are looked up from the object holding the Animator:
// the arms are "Body/ArmL" and "Body/ArmR", while the legs sit directly under the root. A renamed
// or moved part would not be found.
SoldierRig makeSoldier(World& w) {
    SoldierRig r;
    r.root = &w.createObject("Soldier");
    r.body = child(w, r.root, "Body");
    r.armL = child(w, r.body, "ArmL");
    r.armR = child(w, r.body, "ArmR");
    r.legL = child(w, r.root, "LegL");
    r.legR = child(w, r.root, "LegR");
    return r;
}

// Evaluates the controller in its present state and returns the first write whose binding has this
// path and property. If nothing matches, the result is a default AnimValue, so a misspelt path
// shows up only as a wrong pose in the caller.
AnimValue written(const ControllerInstance& c, const std::string& path, const std::string& property) {
    std::vector<PropertyWrite> out;
    c.evaluate(out);
    for (const PropertyWrite& w : out)
        if (c.controller().bindings[w.binding].path == path &&
            c.controller().bindings[w.binding].property == property)
            return w.value;
    return {};
}

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped:
// (1,0,0,0) and (-1,0,0,0) give -1, which passes as 1. Both inputs must be unit length. The
// tolerance lets through a difference of about 0.16 degrees.
void expectSameRotation(Quat a, Quat b) {
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-6f);
}

TEST(Animator, PlaysTheSoldierControllerOnItsChildren) {
    World w;
    w.addSystem<AnimationSystem>();
    SoldierRig s = makeSoldier(w);
    s.root->transform().setLocalPosition({3, 0, 4});
    Animator& a = s.root->addComponent<Animator>();
    a.controller = "Soldier";
    // Asked before any frame has run, so the query itself has to make the controller available.
    EXPECT_EQ(a.currentStateName(), "Idle");
    ASSERT_TRUE(a.setBool("Start", true));
    EXPECT_FALSE(a.setBool("hide panel", true)) << "a parameter the controller lacks";

    // The same controller stepped by hand with the world's frame times must give the same pose.
    ControllerInstance ref(loadAnimController(w.assets(), "Soldier"));
    ref.setBool("Start", true);
    for (int f = 0; f < 45; ++f) {
        w.frame(1.0 / 60);
        // Uses the world's own delta after the frame, not 1/60, so both sides add up the same
        // steps in the same order.
        ref.update(w.time().deltaTime);
    }
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_FLOAT_EQ(a.getCurrentStateNormalizedTime(), ref.normalizedTime());
    expectSameRotation(s.armR->transform().localRotation(),
                       fromEuler(written(ref, "Body/ArmR", "rotation").vec3()));
    expectSameRotation(s.legL->transform().localRotation(),
                       fromEuler(written(ref, "LegL", "rotation").vec3()));
    // Guards against both sides agreeing merely because nothing moved: Quat(1, 0, 0, 0) is the
    // identity.
    EXPECT_NE(s.legL->transform().localRotation(), Quat(1, 0, 0, 0)) << "the walk moves the legs";
    // The root belongs to the navigation agent: never keyed.
    EXPECT_EQ(s.root->transform().localPosition(), Vec3(3, 0, 4));
    EXPECT_EQ(s.root->transform().localRotation(), Quat(1, 0, 0, 0));
}

TEST(Animator, FollowsGameTimeAndStandsStillAtTimeScaleZero) {
    World w;
    w.addSystem<AnimationSystem>();
    SoldierRig s = makeSoldier(w);
    Animator& a = s.root->addComponent<Animator>();
    a.controller = "Archer";
    a.setBool("Start", true);
    w.frame(1.0 / 50);
    a.setBool("Attacking", true);
    w.frame(1.0 / 50);
    ASSERT_EQ(a.currentStateName(), "Attack");
    for (int f = 0; f < 60; ++f)
        w.frame(1.0 / 50); // 1.2 s: one cycle of ArcherShoot
    // The frame that enters Attack adds no time to it: 60 frames of 0.02 s make exactly 1.2 s,
    // whereas a 61st would give about 1.017 and fail.
    EXPECT_NEAR(a.getCurrentStateNormalizedTime(), 1.0f, 1e-4);
    w.setTimeScale(0);
    const float frozen = a.getCurrentStateNormalizedTime();
    for (int f = 0; f < 10; ++f)
        w.frame(1.0 / 50);
    EXPECT_EQ(a.getCurrentStateNormalizedTime(), frozen);
    w.setTimeScale(2);
    w.frame(1.0 / 50);
    w.frame(1.0 / 50);
    // Two frames of 0.02 s at double speed add 0.08 s, or about 0.067 of the 1.2 s cycle. The
    // result goes past 1, so normalized time keeps counting and does not wrap at the end of a
    // cycle.
    EXPECT_NEAR(a.getCurrentStateNormalizedTime(), frozen + 2 * 0.04f / 1.2f, 1e-4);
}

TEST(Animator, WithoutAControllerItRefusesQuietly) {
    World w;
    w.addSystem<AnimationSystem>();
    Object& o = w.createObject("Panel");
    Animator& a = o.addComponent<Animator>();
    EXPECT_FALSE(a.setTrigger("fade"));
    EXPECT_EQ(a.currentStateName(), "");
    // The same calls again, now with a name that cannot be loaded: parameters are still refused
    // and the time reads 0.
    a.controller = "NoSuchController";
    EXPECT_FALSE(a.setTrigger("fade"));
    EXPECT_EQ(a.getCurrentStateNormalizedTime(), 0.0f);
    w.frame(1.0 / 60); // and stepping it is harmless
}

TEST(Animator, ClonesCarryTheControllerButNotTheState) {
    World w;
    w.addSystem<AnimationSystem>();
    SoldierRig s = makeSoldier(w);
    Animator& a = s.root->addComponent<Animator>();
    a.controller = "Soldier";
    a.setBool("Start", true);
    w.frame(1.0 / 60);
    Object* copy = w.clone(*s.root);
    ASSERT_TRUE(copy);
    Animator* b = copy->getComponent<Animator>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->controller, "Soldier");
    EXPECT_FALSE(b->getBool("Start")) << "parameters start at their defaults";
    b->setBool("Start", true);
    // Set on the copy alone: the original must stay in Walk, which shows that parameters are kept
    // per Animator and not in the shared controller.
    b->setBool("Attacking", true);
    for (int f = 0; f < 3; ++f)
        w.frame(1.0 / 60);
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_EQ(b->currentStateName(), "Attack");
    // Each animates its own parts.
    EXPECT_NE(s.armR->transform().localRotation(), copy->findChild("Body/ArmR")->transform().localRotation());
}

class AnimatorContent : public ::testing::Test {
  protected:
    const sf::test::TempDir tmp{"sf-animator"};
    // Initialised from tmp, so it has to stay declared after it.
    const fs::path root = tmp.path();
    void SetUp() override {
        // A track without a path acts on the Animator's own object. "Missing" names a child the
        // scene does not have, to show that the other tracks still apply.
        write("anim/Banner.controller.json", R"({
          "parameters": [{"name": "show", "type": "bool"}],
          "states": [
            {"name": "Hidden", "clip": {"tracks": [
              {"property": "alpha", "keys": [{"t": 0, "v": 0}]},
              {"path": "Flag", "property": "active", "interp": "step", "keys": [{"t": 0, "v": 0}]},
              {"path": "Missing", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}]}]}},
            {"name": "Shown", "clip": {"length": 0.5, "tracks": [
              {"property": "alpha", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 1}]},
              {"path": "Flag", "property": "active", "interp": "step", "keys": [{"t": 0, "v": 1}]}]}}
          ],
          "transitions": [{"from": "Hidden", "to": "Shown", "conditions": [{"param": "show", "is": true}]}]
        })");
        write("scenes.json", R"({"scenes": ["Banner", "BadField"]})");
        write("scenes/Banner.json", R"({"objects": [
          {"name": "Banner", "components": [{"type": "Animator", "controller": "Banner"}],
           "children": [{"name": "Flag"}]}
        ]})");
        write("scenes/BadField.json", R"({"objects": [
          {"name": "Banner", "components": [{"type": "Animator", "controler": "Banner"}]}
        ]})");
    }
    void write(const std::string& rel, const std::string& text) { tmp.write(rel, text); }
};

TEST_F(AnimatorContent, SceneAnimatorDrivesNamedValuesAndActiveFlags) {
    AssetRegistry assets(root);
    World w(assets);
    AnimationSystem& sys = w.addSystem<AnimationSystem>();
    std::vector<float> alphas;
    sys.setNamedApplier("alpha", [&](Object& target, const AnimValue& v) {
        EXPECT_EQ(target.name(), "Banner");
        alphas.push_back(v.scalar());
    });
    Status st = w.loadSceneNow("Banner");
    ASSERT_TRUE(st) << st.message();
    Object* banner = w.find("Banner");
    ASSERT_TRUE(banner);
    Animator* a = banner->getComponent<Animator>();
    ASSERT_TRUE(a);
    Object* flag = banner->findChild("Flag");
    w.frame(0.1); // Hidden: alpha 0, flag hidden; the missing child is skipped
    EXPECT_FALSE(flag->activeSelf());
    // One frame gives one alpha write, and loading the scene gives none. Stopping here also keeps
    // back() from reading an empty vector.
    ASSERT_EQ(alphas.size(), 1u);
    EXPECT_EQ(alphas.back(), 0.0f);
    a->setBool("show", true);
    w.frame(0.1);   // switches to Shown at its start
    w.frame(0.125); // a frame advances game time by at most 0.16 s
    w.frame(0.125);
    EXPECT_TRUE(flag->activeSelf());
    // The two frames after the switch add 0.25 s, halfway along the 0.5 s ramp from 0 to 1.
    EXPECT_NEAR(alphas.back(), 0.5f, 1e-5);
}

TEST_F(AnimatorContent, MisspeltFieldIsALoadError) {
    AssetRegistry assets(root);
    World w(assets);
    Status st = w.loadSceneNow("BadField");
    ASSERT_FALSE(st);
    EXPECT_NE(st.message().find("controler"), std::string::npos) << st.message();
    // The misspelt name has a single "l" and cannot satisfy this search, so the correct name must
    // appear in the message by itself.
    EXPECT_NE(st.message().find("controller"), std::string::npos)
        << "the known fields are listed: " << st.message();
}

} // namespace
} // namespace sf::anim
