/*
 * Checks the camera's projection, picking rays and culling, and the shadow cascades fitted to its
 * view, with plain maths and no window or GPU. The camera tests set up a CameraView by hand,
 * project points with worldToScreenPoint and then check the result directly, or turn it back into
 * a ray and measure how far that ray misses the point. The shadow tests pass the same kind of
 * camera, with a sun direction and settings from shadowQuality, to fitShadowCascades and push
 * world points through the resulting matrices. The last test holds screenPointToRay against the
 * physics module's function of the same name.
 */
#include <sf/physics/camera_ray.hpp>
#include <sf/render/camera.hpp>
#include <sf/render/shadow.hpp>

#include <gtest/gtest.h>

using namespace sf;
using namespace sf::render;

namespace {

// A 16:9 view in pixels whose centre is (320, 180), the number the projection tests expect for
// points straight ahead.
constexpr Vec2 kView{640, 360};

TEST(CameraView, LooksAlongPlusZWithPlusXOnTheRight) {
    CameraView cam;
    // Ten units behind the origin with the default rotation, so the origin lies straight ahead and
    // the z of its screen point, the distance along the view direction, must be 10.
    cam.position = {0, 0, -10};
    // A point ahead lands in the centre, a point to the +x side on the right half, +y on the top half.
    Vec3 centre = cam.worldToScreenPoint({0, 0, 0}, kView);
    EXPECT_NEAR(centre.x, 320.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 180.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam.worldToScreenPoint({2, 0, 0}, kView).x, 320.0f);
    EXPECT_GT(cam.worldToScreenPoint({0, 2, 0}, kView).y, 180.0f); // bottom-left origin, y up
    // The point is at 10 units behind the camera, so the sign of z is what tells a caller to
    // ignore the projected x and y.
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -20}, kView).z, 0.0f); // behind
}

TEST(CameraView, YawTurnsTheViewTowardsPlusX) {
    CameraView cam;
    // A yaw of 90 degrees carries the default +z view direction onto +x, so (10, 0, 0) moves to
    // the screen centre at depth 10.
    cam.rotation = fromEuler({0, 90, 0});
    EXPECT_NEAR(glm::distance(cam.forward(), kRight), 0.0f, 1e-5f);
    Vec3 p = cam.worldToScreenPoint({10, 0, 0}, kView);
    EXPECT_NEAR(p.x, 320.0f, 1e-2f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
}

TEST(CameraView, ScreenPointRayPassesThroughTheProjectedPoint) {
    CameraView cam;
    cam.position = {3, 8, -12};
    cam.rotation = fromEuler({35, 20, 0});
    cam.fieldOfView = 50;
    const Vec3 points[] = {{0, 0, 0}, {4, 1, 3}, {-6, 0, 10}, {2, 5, -2}};
    for (const Vec3& world : points) {
        Vec3 s = cam.worldToScreenPoint(world, kView);
        // The projected depth is dropped on purpose: the pixel alone must give back a ray through
        // the point.
        Ray r = cam.screenPointToRay({s.x, s.y}, kView);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
        // Distance from the point to the ray.
        Vec3 d = world - r.origin;
        // This is the length along the ray only because the direction has unit length, as checked
        // above. Subtracting that part of d leaves the perpendicular miss distance. The sign check
        // is needed too, since a ray pointing away from the point would give the same miss
        // distance.
        float along = glm::dot(d, r.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(glm::length(d - r.direction * along), 0.0f, 2e-3f);
        // Starts on the near plane.
        EXPECT_NEAR(glm::dot(r.origin - cam.position, cam.forward()), cam.nearClip, 1e-3f);
    }
    Ray centre = cam.screenPointToRay(kView * 0.5f, kView);
    EXPECT_NEAR(glm::distance(centre.direction, cam.forward()), 0.0f, 1e-4f);
}

TEST(CameraView, FrustumCullingKeepsVisibleAndDropsHiddenSpheres) {
    CameraView cam;
    cam.farClip = 100;
    auto planes = frustumPlanes(cam.viewProjection(16.0f / 9.0f));
    struct Case {
        Vec3 c;
        float r;
        bool inside;
    };
    // The sphere at z 99.5 reaches past the far plane at 100 and still counts as visible. The one
    // at z 0.1 with radius 0.3 spans -0.2 to 0.4, so it is kept as long as the near plane is no
    // farther than 0.4. The two spheres at x 40 share a centre outside the side plane: radius 1
    // does not reach it, radius 35 does.
    const Case cases[] = {
        {{0, 0, 10}, 0.5f, true},    {{0, 0, -10}, 0.5f, false}, {{0, 0, 150}, 1.0f, false},
        {{0, 0, 99.5f}, 1.0f, true}, {{40, 0, 10}, 1.0f, false}, {{40, 0, 10}, 35.0f, true},
        {{0, 0, 0.1f}, 0.3f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sphereInFrustum(planes, c.c, c.r), c.inside) << c.c.x << "," << c.c.z;
}

TEST(Shadow, SplitsRiseFromNearToTheShadowDistance) {
    // n cascades have n + 1 edges, so s[n] is the far end of the last slice. Strictly rising edges
    // mean that no slice is empty.
    for (int n : {1, 2, 4}) {
        auto s = cascadeSplits(0.3f, 80.0f, n);
        EXPECT_FLOAT_EQ(s[0], 0.3f);
        EXPECT_FLOAT_EQ(s[std::size_t(n)], 80.0f);
        for (int i = 0; i < n; ++i)
            EXPECT_LT(s[std::size_t(i)], s[std::size_t(i + 1)]);
    }
}

// Builds settings for one fit. The resolution is fixed at 1024 because the texel grid test below
// converts to texels with that same number; change both together.
QualitySettings shadowQuality(int cascades, ShadowProjection p, float distance = 60.0f) {
    QualitySettings q;
    q.shadowCascades = cascades;
    q.shadowProjection = p;
    q.shadowDistance = distance;
    q.shadowResolution = 1024;
    return q;
}

TEST(Shadow, EveryCascadeHoldsItsWholeViewSlice) {
    CameraView cam;
    cam.position = {0, 20, -30};
    cam.rotation = fromEuler({40, 15, 0});
    Vec3 sun = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
    for (ShadowProjection p : {ShadowProjection::CloseFit, ShadowProjection::StableFit}) {
        for (int n : {1, 2, 4}) {
            ShadowSetup s = fitShadowCascades(cam, 16.0f / 9.0f, sun, shadowQuality(n, p));
            // The loop below indexes the cascades by n, so a wrong count has to end the test here.
            ASSERT_EQ(s.count, n);
            for (int i = 0; i < n; ++i) {
                const ShadowCascade& c = s.cascades[std::size_t(i)];
                // The eight corners bound the slice, which is convex, so if they land inside the
                // clip box of -1 to 1 on x, y and z, everything between them does too.
                for (const Vec3& corner : cam.frustumCorners(16.0f / 9.0f, c.splitNear, c.splitFar)) {
                    Vec4 clip = c.viewProjection * Vec4(corner, 1.0f);
                    for (int k = 0; k < 3; ++k)
                        EXPECT_LE(std::abs(clip[k] / clip.w), 1.0001f);
                }
                // A caster 100 m towards the sun above the slice still lands inside the depth range.
                Vec3 mid = cam.position + cam.forward() * (0.5f * (c.splitNear + c.splitFar));
                // The sun vector is the way the light travels, so subtracting it moves towards the
                // sun. Depth -1 is the near side of the light's range; a caster beyond it would be
                // clipped and lose its shadow.
                Vec4 up = c.viewProjection * Vec4(mid - sun * 100.0f, 1.0f);
                EXPECT_GE(up.z / up.w, -1.0f);
            }
        }
    }
}

TEST(Shadow, StableFitKeepsItsSizeAndTexelGridWhenTheCameraTurns) {
    CameraView cam;
    cam.position = {5, 15, -20};
    Vec3 sun = glm::normalize(Vec3(0.2f, -1.0f, 0.4f));
    QualitySettings q = shadowQuality(2, ShadowProjection::StableFit);
    cam.rotation = fromEuler({30, 0, 0});
    ShadowSetup a = fitShadowCascades(cam, 1.6f, sun, q);
    // Only the yaw differs between the two fits; position, pitch, sun and settings stay the same,
    // so any change in size or grid comes from the turn.
    cam.rotation = fromEuler({30, 47, 0});
    ShadowSetup b = fitShadowCascades(cam, 1.6f, sun, q);
    for (int i = 0; i < 2; ++i) {
        const ShadowCascade& ca = a.cascades[std::size_t(i)];
        const ShadowCascade& cb = b.cascades[std::size_t(i)];
        EXPECT_FLOAT_EQ(ca.texelSize, cb.texelSize);
        // The same world point lands on the same sub-texel offset in both fits.
        Vec4 pa = ca.viewProjection * Vec4(1.234f, 0, 2.345f, 1),
             pb = cb.viewProjection * Vec4(1.234f, 0, 2.345f, 1);
        // Maps clip x from -1..1 to 0..1 and then to texels: 0.25 becomes 0.625 and then texel
        // 640. There is no division by w, which holds because a directional light uses a parallel
        // projection with w equal to 1.
        float texelsA = (pa.x * 0.5f + 0.5f) * 1024.0f, texelsB = (pb.x * 0.5f + 0.5f) * 1024.0f;
        float fa = texelsA - std::floor(texelsA), fb = texelsB - std::floor(texelsB);
        // Fractions wrap round, so 0.995 and 0.005 are neighbours: their difference of 0.99 is
        // above 0.5 and is turned into 1 - 0.99 = 0.01, within the tolerance.
        EXPECT_NEAR(std::abs(fa - fb) < 0.5f ? fa - fb : 1.0f - std::abs(fa - fb), 0.0f, 2e-2f);
    }
}

TEST(Shadow, NoCascadesWithoutShadowDistance) {
    CameraView cam;
    // A shadow distance of zero or less must give a count of 0, not an empty or reversed slice.
    EXPECT_EQ(
        fitShadowCascades(cam, 1.5f, {0, -1, 0}, shadowQuality(2, ShadowProjection::CloseFit, 0.0f)).count,
        0);
    EXPECT_EQ(
        fitShadowCascades(cam, 1.5f, {0, -1, 0}, shadowQuality(2, ShadowProjection::CloseFit, -5.0f)).count,
        0);
    // A straight-down sun works too (no degenerate light frame).
    EXPECT_EQ(fitShadowCascades(cam, 1.5f, {0, -1, 0}, shadowQuality(2, ShadowProjection::StableFit)).count,
              2);
}

TEST(CameraView, ScreenRaysAgreeWithThePhysicsModule) {
    // Game code turns the pointer into a ray here and casts it with the physics module: both
    // modules must mean the same ray.
    CameraView cam;
    cam.position = {-4, 12, -9};
    cam.rotation = fromEuler({48, 25, 0});
    cam.fieldOfView = 42;
    // The physics view stores the aspect ratio, whereas the render camera takes it from the view
    // size at each call. Both must come from kView or the rays part away from the centre.
    physics::CameraView view{cam.position, cam.rotation, cam.fieldOfView, kView.x / kView.y, cam.nearClip};
    // Two opposite corners, two points near the edges and the centre. An error in aspect or field
    // of view grows towards the corners and vanishes at the centre, so the centre alone would not
    // show it.
    for (Vec2 p : {Vec2(0, 0), Vec2(640, 360), Vec2(17, 300), Vec2(600, 5), Vec2(320, 180)}) {
        Ray a = cam.screenPointToRay(p, kView);
        physics::Ray b = physics::screenPointToRay(view, p, kView);
        EXPECT_NEAR(glm::distance(a.direction, b.direction), 0.0f, 1e-5f) << p.x << "," << p.y;
        EXPECT_NEAR(glm::distance(a.origin, b.origin), 0.0f, 1e-4f) << p.x << "," << p.y;
    }
}

} // namespace
