#pragma once
#include <sf/anim/anim_loader.hpp>
#include <sf/anim/controller_instance.hpp>

#include <gtest/gtest.h>

namespace sf::anim::test {

/// Parses a controller whose clips are all inline; fails the test on a load error.
inline AnimControllerPtr controllerFrom(std::string_view text) {
    AnimLoad<AnimController> r = parseController(text, "test.controller.json", "Test", nullptr);
    EXPECT_TRUE(r) << r.error;
    return r.value;
}

/// The value written for (path, property), or a value with count 0 when none was.
inline AnimValue written(const ControllerInstance& c, const std::string& path, const std::string& property) {
    std::vector<PropertyWrite> out;
    c.evaluate(out);
    for (const PropertyWrite& w : out) {
        const AnimBinding& b = c.controller().bindings[w.binding];
        if (b.path == path && b.property == property)
            return w.value;
    }
    return {};
}

} // namespace sf::anim::test
