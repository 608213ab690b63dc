#pragma once
// One hidden window and renderer shared by a test suite. Runs under SDL_VIDEODRIVER=offscreen
// (Mesa llvmpipe); when no OpenGL 3.3 context can be made the tests skip with the reason.
#include "support/offscreen_gl.hpp"

#include <sf/platform/window.hpp>
#include <sf/render/renderer.hpp>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace sf::render::test {

inline std::filesystem::path outputDir() {
    const char* env = std::getenv("SF_TEST_OUTPUT_DIR");
    std::filesystem::path p =
        env && *env ? env : std::filesystem::temp_directory_path() / "sixfronts-render-tests";
    std::filesystem::create_directories(p);
    return p;
}

class GlTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    static void SetUpTestSuite() { gl() = sf::test::OffscreenGl::open(kWidth, kHeight); }
    static void TearDownTestSuite() { gl().close(); }
    void SetUp() override {
        if (!renderer())
            GTEST_SKIP() << gl().error;
        Renderer& r = *renderer();
        // Every test starts from the same state.
        r.quality() = defaultQuality();
        r.quality().antiAliasing = 0;
        r.environment() = Environment{};
        r.light() = DirectionalLight{};
        r.setVSyncHandler({});
    }

    static sf::test::OffscreenGl& gl() {
        static sf::test::OffscreenGl g;
        return g;
    }
    static std::unique_ptr<platform::Window>& window() { return gl().window; }
    static std::unique_ptr<Renderer>& renderer() { return gl().renderer; }

    Renderer& R() { return *renderer(); }

    /// A camera looking from `eye` at `target`.
    static CameraView lookAt(Vec3 eye, Vec3 target, float fov = 50.0f) {
        CameraView c;
        c.position = eye;
        c.rotation = lookRotation(target - eye);
        c.fieldOfView = fov;
        c.farClip = 200.0f;
        return c;
    }
    /// Where a world point lands in an Image (top-left origin).
    static glm::ivec2 pixelOf(const CameraView& cam, Vec3 world) {
        Vec3 s = cam.worldToScreenPoint(world, {float(kWidth), float(kHeight)});
        return {int(s.x), int(float(kHeight) - s.y)};
    }
    static Mat4 at(Vec3 p, Vec3 scale = Vec3(1.0f), Vec3 euler = Vec3(0.0f)) {
        return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(fromEuler(euler)) *
               glm::scale(Mat4(1.0f), scale);
    }
    static float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

inline float luminanceOf(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

/// Each of red, green and blue within `tol` of the wanted colour.
inline ::testing::AssertionResult colorNear(Color got, Color want, float tol) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r * 255 << ", " << got.g * 255 << ", "
                                         << got.b * 255 << ") want (" << want.r * 255 << ", " << want.g * 255
                                         << ", " << want.b * 255 << ") +- " << tol * 255 << " of 255";
}
#define EXPECT_COLOR_NEAR(got, want, tol) EXPECT_TRUE(::sf::render::test::colorNear((got), (want), (tol)))

} // namespace sf::render::test
