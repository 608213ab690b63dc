// The controllers under content/anim: all load, and the ones the game's rules depend on
// behave as the rules need.
#include "anim_test_util.hpp"

#include <filesystem>

namespace sf::anim {
namespace {

namespace fs = std::filesystem;

// Controllers and clips lie side by side here, so the same folder is also given to clipFolder().
const fs::path kDir = fs::path(SF_CONTENT_DIR) / "anim";

// A load error is recorded as a failure but does not end the calling test, since EXPECT_TRUE only
// notes it.
AnimControllerPtr load(const std::string& name) {
    AnimLoad<AnimController> r = loadControllerFile(kDir / (name + ".controller.json"), clipFolder(kDir));
    EXPECT_TRUE(r) << r.error;
    return r.value;
}

TEST(ContentAnim, EveryControllerAndClipLoads) {
    int controllers = 0;
    for (const auto& e : fs::directory_iterator(kDir)) {
        const std::string f = e.path().filename().string();
        if (f.ends_with(".controller.json")) {
            AnimLoad<AnimController> r = loadControllerFile(e.path(), clipFolder(kDir));
            // EXPECT rather than ASSERT, so one run reports every file that fails to load.
            EXPECT_TRUE(r) << r.error;
            ++controllers;
        } else if (f.ends_with(".clip.json")) {
            // Clips are also loaded on their own, which covers those that no controller names.
            AnimLoad<AnimClip> r = loadClipFile(e.path());
            EXPECT_TRUE(r) << r.error;
        }
    }
    // Without this, a folder holding no controllers would pass with nothing tested.
    EXPECT_GT(controllers, 0);
}

TEST(ContentAnim, SoldiersFollowStartAndAttacking) {
    for (const char* name : {"Soldier", "Archer"}) {
        SCOPED_TRACE(name);
        AnimControllerPtr ctrl = load(name);
        ASSERT_TRUE(ctrl);
        ControllerInstance c(ctrl);
        // Only rotations of the documented parts are keyed.
        for (const AnimBinding& b : ctrl->bindings) {
            EXPECT_EQ(b.kind, AnimPropertyKind::LocalRotation) << b.path << " " << b.property;
            EXPECT_TRUE(b.path == "Body" || b.path == "Body/ArmL" || b.path == "Body/ArmR" ||
                        b.path == "LegL" || b.path == "LegR")
                << b.path;
        }
        struct Step {
            const char* param;
            bool value;
            const char* state;
        };
        // The steps build on each other, because a bool keeps its value. Attacking is still true
        // when Start comes back on, yet the first update reaches only Walk, as an update takes one
        // transition at most.
        const Step script[] = {{"Start", true, "Walk"},      {"Attacking", true, "Attack"},
                               {"Attacking", false, "Walk"}, {"Attacking", true, "Attack"},
                               {"Start", false, "Idle"},     {"Start", true, "Walk"}};
        for (const Step& s : script) {
            ASSERT_TRUE(c.setBool(s.param, s.value));
            c.update(0.02f);
            EXPECT_EQ(c.currentStateName(), s.state) << s.param << "=" << s.value;
            // 20 updates of 0.02 s give 0.4 s for a fade to end before the next step.
            for (int i = 0; i < 20; ++i)
                c.update(0.02f); // let crossfades finish
        }
        // While attacking, the phase that times an archer's shot comes round every cycle.
        c.setBool("Attacking", true);
        c.update(0.02f);
        ASSERT_EQ(c.currentStateName(), "Attack");
        int cyclesPastShot = 0;
        float prevPhase = 0;
        for (int i = 0; i < 300; ++i) { // 6 s
            c.update(0.02f);
            // Normalized time keeps growing over the cycles, so its fraction is the place within
            // the current one.
            float phase = c.normalizedTime() - std::floor(c.normalizedTime());
            // Counts only the update that crosses 0.95 upwards: 0.94 to 0.96 counts, 0.96 to 0.99
            // does not, so a cycle is counted once however many updates fall in its last part.
            if (phase >= 0.95f && prevPhase < 0.95f)
                ++cyclesPastShot;
            prevPhase = phase;
        }
        // Four crossings in 6 s need a cycle of roughly 1.5 s or less, and updates of 0.02 s that
        // do not step over its last 5%.
        EXPECT_GE(cyclesPastShot, 4);
    }
}

TEST(ContentAnim, WalkSwingsTheLegsInOpposition) {
    ControllerInstance c(load("Soldier"));
    c.setBool("Start", true);
    c.update(0.02f);
    // Lets the fade from the start state end, so that the samples below come from the walk alone.
    for (int i = 0; i < 20; ++i)
        c.update(0.02f);
    for (int i = 0; i < 40; ++i) {
        c.update(0.02f);
        float l = test::written(c, "LegL", "rotation").v[0], r = test::written(c, "LegR", "rotation").v[0];
        EXPECT_NEAR(l, -r, 1e-3);
        EXPECT_LE(std::fabs(l), 30.0f + 1e-3f);
    }
}

TEST(ContentAnim, FadeRevealsThenBlacksOutOnTrigger) {
    ControllerInstance c(load("Fade"));
    // Read before the first update, so the start state's pose must be available at time 0.
    EXPECT_EQ(test::written(c, "", "alpha").scalar(), 1.0f) << "a scene starts black";
    // 32 steps of 1/64 s make exactly 0.5 s with no rounding; the one after the loop gives the
    // controller an update beyond that point.
    for (int i = 0; i < 32; ++i)
        c.update(1.0f / 64);
    c.update(1.0f / 64);
    EXPECT_EQ(c.currentStateName(), "Clear");
    EXPECT_EQ(test::written(c, "", "alpha").scalar(), 0.0f);
    c.setTrigger("fade");
    // This update only takes the transition; FadeOut then starts at time 0, so the 32 steps below
    // reach exactly 0.5 s.
    c.update(1.0f / 64);
    EXPECT_EQ(c.currentStateName(), "FadeOut");
    for (int i = 0; i < 32; ++i)
        c.update(1.0f / 64); // the 0.5 s before the scene load
    EXPECT_EQ(test::written(c, "", "alpha").scalar(), 1.0f);
}

TEST(ContentAnim, PanelsStartInTheStateTheirBoolSays) {
    struct Case {
        const char* name;
        const char* param;
        const char* initial;
        const char* flipped;
    };
    const Case cases[] = {{"PanelShow", "show", "Hidden", "Shown"},
                          {"PanelHide", "hide", "Shown", "Hidden"},
                          {"LeftPanel", "hide panel", "Shown", "Hidden"},
                          {"StartPanel", "enabled", "Shown", "Hidden"}};
    for (const Case& k : cases) {
        ControllerInstance c(load(k.name));
        EXPECT_EQ(c.currentStateName(), k.initial) << k.name;
        // An update with the bool untouched must not move the panel: the start state has to agree
        // with the bool's default.
        c.update(0.02f);
        EXPECT_EQ(c.currentStateName(), k.initial) << k.name;
        // Flipping whatever the default is saves listing it in the table.
        c.setBool(k.param, !c.getBool(k.param));
        c.update(0.02f);
        EXPECT_EQ(c.currentStateName(), k.flipped) << k.name;
    }
}

} // namespace
} // namespace sf::anim
