/*
 * Checks that MeshShape is registered without any setup by the test, and that a destroy takes
 * effect only when a frame runs.
 */
#include <sf/core/core.hpp>

#include <gtest/gtest.h>

namespace {

TEST(CoreSmoke, DeclaredBehavioursAreRegistered) {
    EXPECT_NE(sf::TypeRegistry::find("MeshShape"), nullptr);
}

TEST(CoreSmoke, FrameRuns) {
    sf::World w;
    sf::Object& o = w.createPrimitiveCube();
    sf::ObjectRef r = o;
    w.frame(1.0 / 60);
    EXPECT_TRUE(r);
    w.destroy(r);
    EXPECT_TRUE(r);
    w.frame(1.0 / 60);
    EXPECT_FALSE(r);
}

} // namespace
