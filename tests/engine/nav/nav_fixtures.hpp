#pragma once
// Shared scenery for the navigation tests: flat fields with box obstacles, baked with the real library.
#include "support/log_capture.hpp"

#include <sf/log.hpp>
#include <sf/nav/nav_crowd.hpp>
#include <sf/nav/nav_mesh.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sf::nav::navtest {

/// A square field of side `size` m centred on the origin at y = 0.
inline NavBakeInput flatField(float size) {
    NavBakeInput in;
    in.addGroundRect({-size / 2, -size / 2}, {size / 2, size / 2});
    return in;
}

/// The field plus `count` 4 m x 3 m x 4 m boxes on a deterministic scatter away from the centre line z = 0.
inline NavBakeInput fieldWithObstacles(float size, int count) {
    NavBakeInput in = flatField(size);
    for (int i = 0; i < count; ++i) {
        const float x =
            -size * 0.4f + size * 0.8f * static_cast<float>((i * 7) % count) / static_cast<float>(count);
        const float z = (i % 2 ? 1.0f : -1.0f) * (10.0f + static_cast<float>((i * 13) % 5) * size * 0.07f);
        in.addBox({x, 1.5f, z}, {2.0f, 1.5f, 2.0f}, static_cast<float>(i * 17));
    }
    return in;
}

/// The 60 m field with a yard walled in on all four sides east of the centre: walls 1 m thick and
/// 3 m high centred on x = 10 and x = 26 (z -8..8) and on z = -8 and z = 8 (x 9.5..26.5). The
/// yard's inside (x 10.5..25.5, z -7.5..7.5) is walkable but cut off from the rest.
inline NavBakeInput walledYard() {
    NavBakeInput in = flatField(60);
    in.addBox({10, 1.5f, 0}, {0.5f, 1.5f, 8});
    in.addBox({26, 1.5f, 0}, {0.5f, 1.5f, 8});
    in.addBox({18, 1.5f, -8}, {8.5f, 1.5f, 0.5f});
    in.addBox({18, 1.5f, 8}, {8.5f, 1.5f, 0.5f});
    return in;
}

inline std::shared_ptr<NavMesh> bakeOrFail(const NavBakeInput& in, const NavBakeConfig& cfg = {}) {
    NavBakeResult r = NavMesh::bake(in, cfg);
    EXPECT_TRUE(r) << toString(r.status) << ": " << r.reason;
    return r.mesh;
}

/// Collects warning and error lines written to the host's log while alive.
struct LogCapture : sf::test::LogCapture {
    LogCapture() : sf::test::LogCapture(log::Level::Warning) {}
};

} // namespace sf::nav::navtest
