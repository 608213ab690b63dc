// Transforms: local and world poses through parents, Euler read-back, axes, rotate / translate
// in both spaces, lookAt, setParent with and without keeping the world pose.
#include "test_types.hpp"

#include <gtest/gtest.h>

namespace coretest {
namespace {

void expectNearImpl(sf::Vec3 a, sf::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
#define expectNear(...)                                                                                      \
    do {                                                                                                     \
        SCOPED_TRACE("here");                                                                                \
        expectNearImpl(__VA_ARGS__);                                                                         \
    } while (0)

TEST(Transforms, WorldPoseThroughParents) {
    sf::World w;
    sf::Object& p = w.createObject("P");
    sf::Object& c = w.createObject("C");
    c.setParent(&p);
    p.transform().setPosition({10, 0, 0});
    p.transform().setEulerAngles({0, 90, 0});
    p.transform().setLocalScale({2, 2, 2});
    c.transform().setLocalPosition({0, 0, 1});
    // Parent turned right by 90: its forward is world +x; scale 2 doubles the offset.
    expectNear(c.transform().position(), {12, 0, 0});
    expectNear(c.transform().forward(), sf::kRight);
    expectNear(c.transform().lossyScale(), {2, 2, 2});
    c.transform().setPosition({10, 0, -4});
    expectNear(c.transform().localPosition(), {2, 0, 0}); // parent's x axis is world -z
    expectNear(c.transform().inverseTransformPoint({10, 0, -4}), {0, 0, 0});
    expectNear(p.transform().transformPoint({0, 0, 1}), {12, 0, 0});
    c.transform().setRotation(sf::fromEuler({0, 180, 0}));
    EXPECT_NEAR(c.transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST(Transforms, EulerReadBackIn0To360) {
    sf::World w;
    sf::Transform& t = w.createObject("T").transform();
    t.setEulerAngles({-30, -90, 370});
    sf::Vec3 e = t.eulerAngles();
    EXPECT_NEAR(e.x, 330.0f, 1e-3f);
    EXPECT_NEAR(e.y, 270.0f, 1e-3f);
    EXPECT_NEAR(e.z, 10.0f, 1e-3f);
}

TEST(Transforms, RotateAboutOwnAxesAndWorldAxes) {
    sf::World w;
    sf::Transform& t = w.createObject("T").transform();
    t.setEulerAngles({45, 0, 0}); // pitched forward (nose down)
    t.rotate(sf::Vec3(0, 90, 0), sf::Space::Local);
    // A turn about its own (tilted) up axis: forward ends on the right, still level? No: about the
    // tilted up axis forward becomes the old right axis, which is level.
    expectNear(t.forward(), sf::kRight);
    sf::Transform& u = w.createObject("U").transform();
    u.setEulerAngles({45, 0, 0});
    u.rotate(sf::Vec3(0, 90, 0), sf::Space::World);
    // About world up: the nose-down forward swings to the right and stays pitched down.
    expectNear(u.forward(), sf::Vec3(0.70710677f, -0.70710677f, 0));
    u.rotate(sf::kUp, -90, sf::Space::World);
    expectNear(u.forward(), sf::Vec3(0, -0.70710677f, 0.70710677f));
}

TEST(Transforms, TranslateAndLookAt) {
    sf::World w;
    sf::Transform& t = w.createObject("T").transform();
    t.setEulerAngles({0, 90, 0});
    t.translate({0, 0, 2}); // own axes: forward is +x
    expectNear(t.position(), {2, 0, 0});
    t.translate({0, 0, 2}, sf::Space::World);
    expectNear(t.position(), {2, 0, 2});
    t.lookAt({2, 0, 10});
    expectNear(t.forward(), sf::kForward);
    t.lookAt({2, 0, 2}); // its own position: no change
    expectNear(t.forward(), sf::kForward);
    expectNear(t.up(), sf::kUp);
    expectNear(t.right(), sf::kRight);
    t.rotateAround({0, 0, 2}, sf::kUp, 90);
    expectNear(t.position(), {0, 0, 0});
}

TEST(Transforms, SetParentKeepsWorldPoseOrLocalPose) {
    sf::World w;
    sf::Object& p = w.createObject("P");
    p.transform().setPosition({5, 0, 0});
    p.transform().setEulerAngles({0, 90, 0});
    sf::Object& a = w.createObject("A");
    a.transform().setPosition({1, 2, 3});
    a.setParent(&p, true);
    expectNear(a.transform().position(), {1, 2, 3});
    sf::Object& b = w.createObject("B");
    b.transform().setPosition({1, 2, 3});
    b.setParent(&p, false);
    expectNear(b.transform().localPosition(), {1, 2, 3});
    expectNear(b.transform().position(), {5 + 3, 2, -1});
    a.setParent(nullptr);
    expectNear(a.transform().position(), {1, 2, 3});
    EXPECT_EQ(w.roots().back(), &a);
}

TEST(Transforms, ParentingUnderInactiveParentDeactivatesInHierarchy) {
    sf::World w;
    sf::Object& p = w.createObject("P");
    p.setActive(false);
    sf::Object& c = w.createObject("C");
    c.setTag("Knight");
    EXPECT_EQ(w.countWithTag("Knight"), 1u);
    c.setParent(&p);
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_EQ(w.countWithTag("Knight"), 0u);
    c.setParent(nullptr);
    EXPECT_TRUE(c.activeInHierarchy());
    EXPECT_EQ(w.countWithTag("Knight"), 1u);
}

} // namespace
} // namespace coretest
