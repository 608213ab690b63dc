// The small scene behaviours of the battle simulation: DeleteParticles, Rotator, SimpleMovement.
#include <simulation/DeleteParticles.hpp>
#include <simulation/Rotator.hpp>
#include <simulation/SimpleMovement.hpp>

#include <sf/core/reflect.hpp>

#include <gtest/gtest.h>

namespace {

// Drives three small behaviours in a bare world, frame by frame, and checks the effect on their
// objects. The tests build an object, add the component, set its public fields and then advance
// the world with a chosen frame time; the expected results follow from game time, which is frame
// time multiplied by the time scale. Movement also needs a scripted input source, set before the
// frames run. The last test goes through scene JSON instead and reads the fields back.
TEST(SmallBehaviours, AreDeclaredByName) {
    EXPECT_NE(sf::TypeRegistry::find("Rotator"), nullptr);
    EXPECT_NE(sf::TypeRegistry::find("SimpleMovement"), nullptr);
    EXPECT_NE(sf::TypeRegistry::find("DeleteParticles"), nullptr);
}

TEST(DeleteParticles, DefaultLifetimeIsOneSecondAfterFirstFrame) {
    sf::World w;
    sf::Object& fx = w.createObject("dust");
    auto& d = fx.addComponent<game::DeleteParticles>();
    EXPECT_FLOAT_EQ(d.lifetime, 1.0f);
    // The reference turns false once the object is destroyed, so it can be tested when fx itself
    // may no longer be used.
    sf::ObjectRef ref = fx;
    w.frame(0.1); // first frame at game time 0.1: destruction due at 1.1
    // Nine more frames bring game time to about 1.0, still short of 1.1; the single frame after
    // the check reaches it.
    for (int i = 0; i < 9; ++i)
        w.frame(0.1);
    EXPECT_TRUE(ref) << "game time " << w.time().time;
    w.frame(0.1);
    EXPECT_FALSE(ref) << "game time " << w.time().time;
}

TEST(DeleteParticles, LifetimeStretchesWithTimeScale) {
    sf::World w;
    sf::Object& fx = w.createObject("dust");
    fx.addComponent<game::DeleteParticles>().lifetime = 0.5f;
    sf::ObjectRef ref = fx;
    w.setTimeScale(0);
    // Ten real seconds pass here, twenty times the lifetime, so a countdown in real time would
    // have destroyed the object.
    for (int i = 0; i < 100; ++i)
        w.frame(0.1);
    EXPECT_TRUE(ref) << "no game time passes at scale 0";
    w.setTimeScale(1);
    // Six frames give 0.6 s of game time, one frame more than the lifetime of 0.5 s needs.
    for (int i = 0; i < 6; ++i)
        w.frame(0.1);
    EXPECT_FALSE(ref);
}

TEST(Rotator, QuarterTurnPerSecondAndStoppedAtTimeScaleZero) {
    sf::World w;
    sf::Object& o = w.createObject("Windmill");
    auto& r = o.addComponent<game::Rotator>();
    r.direction = {0, 1, 0};
    r.speed = 90;
    for (int i = 0; i < 60; ++i)
        w.frame(1.0 / 60);
    EXPECT_NEAR(o.transform().eulerAngles().y, 90.0f, 0.01f);
    // A yaw of 90 degrees turns forward from +z to +x, which fixes the direction of the turn as
    // well as its size.
    EXPECT_NEAR(o.transform().forward().x, 1.0f, 1e-4f);
    w.setTimeScale(0);
    for (int i = 0; i < 60; ++i)
        w.frame(1.0 / 60);
    EXPECT_NEAR(o.transform().eulerAngles().y, 90.0f, 0.01f);
    w.setTimeScale(2);
    // Half a real second at scale 2 is one game second, so another 90 degrees are added to the 90
    // held while stopped.
    for (int i = 0; i < 30; ++i)
        w.frame(1.0 / 60);
    EXPECT_NEAR(o.transform().eulerAngles().y, 180.0f, 0.01f);
}

TEST(Rotator, TurnsAboutItsOwnAxes) {
    sf::World w;
    sf::Object& o = w.createObject("Wheel");
    o.transform().setEulerAngles({0, 90, 0}); // facing +x
    auto& r = o.addComponent<game::Rotator>();
    r.direction = {1, 0, 0};
    r.speed = 90;
    for (int i = 0; i < 60; ++i)
        w.frame(1.0 / 60);
    // Pitching about its own right axis (world -z) by 90: forward points down.
    EXPECT_NEAR(o.transform().forward().y, -1.0f, 1e-3f);
}

struct MovementCase {
    const char* name;
    sf::Vec3 startEuler;
    std::vector<const char*> keys;
    sf::Vec3 expectedMove; // after 1 s at moveSpeed 2, rotationSpeed 90
    float expectedYaw;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the bytes
// of the struct.
void PrintTo(const MovementCase& c, std::ostream* os) {
    *os << c.name;
}

class SimpleMovementCases : public ::testing::TestWithParam<MovementCase> {};

TEST_P(SimpleMovementCases, MovesAsDescribed) {
    const MovementCase& c = GetParam();
    sf::World w;
    sf::ScriptedInput script;
    for (const char* k : c.keys)
        script.holdKey(k, 1, 1000);
    w.setInputSource(&script);
    sf::Object& o = w.createObject("Mover");
    o.transform().setEulerAngles(c.startEuler);
    auto& m = o.addComponent<game::SimpleMovement>();
    m.moveSpeed = 2;
    m.rotationSpeed = 90;
    // The frames add up to one second, so the expected move and yaw equal the speeds set above: 2
    // units and 90 degrees.
    for (int i = 0; i < 100; ++i)
        w.frame(0.01);
    sf::Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, c.expectedMove.x, 2e-3f);
    EXPECT_NEAR(p.y, c.expectedMove.y, 2e-3f);
    EXPECT_NEAR(p.z, c.expectedMove.z, 2e-3f);
    // Comparing through the angle difference keeps the wrap at 360 harmless: a yaw just below 360
    // is close to an expected 0.
    EXPECT_NEAR(sf::deltaAngle(o.transform().eulerAngles().y, c.expectedYaw), 0.0f, 0.05f);
}

// Letter and arrow keys both appear among the cases. Moving backward at yaw 90 goes towards -x
// without turning, q wins when e is held too, and a left turn of 90 degrees is expected as 270.
INSTANTIATE_TEST_SUITE_P(
    Game, SimpleMovementCases,
    ::testing::Values(MovementCase{"forward", {0, 0, 0}, {"w"}, {0, 0, 2}, 0},
                      // Pitched 45 degrees forward: the heading's height is ignored and not renormalised.
                      MovementCase{"pitched45", {45, 0, 0}, {"w"}, {0, 0, 2 * 0.70710677f}, 0},
                      MovementCase{"backward", {0, 90, 0}, {"down"}, {-2, 0, 0}, 90},
                      MovementCase{"up", {0, 0, 0}, {"q"}, {0, 2, 0}, 0},
                      MovementCase{"down", {0, 0, 0}, {"e"}, {0, -2, 0}, 0},
                      MovementCase{"q and e: up", {0, 0, 0}, {"q", "e"}, {0, 2, 0}, 0},
                      MovementCase{"turn right", {0, 0, 0}, {"d"}, {0, 0, 0}, 90},
                      MovementCase{"turn left", {0, 0, 0}, {"left"}, {0, 0, 0}, 270}));

TEST(SimpleMovement, TurningWhileMovingFollowsTheHeading) {
    sf::World w;
    sf::ScriptedInput script;
    script.holdKey("w", 1, 1000).holdKey("d", 1, 1000);
    w.setInputSource(&script);
    sf::Object& o = w.createObject("Mover");
    auto& m = o.addComponent<game::SimpleMovement>();
    m.moveSpeed = 1;
    m.rotationSpeed = 90;
    // Four seconds at 90 degrees per second make one full turn, at 1 unit per second along the
    // path. The mover is back at its start only if each frame moves along the current heading.
    for (int i = 0; i < 400; ++i)
        w.frame(0.01); // a full circle of circumference 4
    EXPECT_NEAR(glm::length(o.transform().position()), 0.0f, 0.02f);
    EXPECT_NEAR(sf::deltaAngle(o.transform().eulerAngles().y, 0), 0.0f, 0.05f);
}

TEST(SmallBehaviours, LoadFromContentWithDefaults) {
    sf::World w;
    sf::Json scene = sf::Json::parse(R"({"objects": [
        {"name": "fx", "components": [{"type": "DeleteParticles"}]},
        {"name": "spin", "components": [{"type": "Rotator", "direction": [0, 1, 0], "speed": 45}]},
        {"name": "free", "components": [{"type": "SimpleMovement", "moveSpeed": 3, "rotationSpeed": 30}]}]})");
    sf::Status s = w.addSceneObjects(scene, "inline");
    // Stops here when loading fails, since the lookups below dereference their results unchecked.
    ASSERT_TRUE(s) << s.message();
    // The JSON gives no lifetime, so the component's own default must survive loading.
    EXPECT_FLOAT_EQ(w.find("fx")->getComponent<game::DeleteParticles>()->lifetime, 1.0f);
    EXPECT_FLOAT_EQ(w.find("spin")->getComponent<game::Rotator>()->speed, 45.0f);
    EXPECT_FLOAT_EQ(w.find("free")->getComponent<game::SimpleMovement>()->rotationSpeed, 30.0f);
}

} // namespace
