/*
 * Draws small hand-placed scenes straight through the Renderer, with no world, and checks the
 * pixels read back and the frame's counters. Tests submit their draws between begin(), which opens
 * the frame with the current cam, and end(), which closes it, checks for GL errors and returns the
 * picture; pixelOf then finds the pixel that shows a given world point. The camera, light,
 * environment and quality are shared state to be set before begin(). The counters describe the
 * latest frame, so they are read after end() and before the next frame replaces them.
 */
#include "gl_fixture.hpp"

#include <set>

using namespace sf;
using namespace sf::render;
using namespace sf::render::test;

namespace {

constexpr Color kGround{0.55f, 0.62f, 0.40f, 1};
constexpr Color kBlue{0.18f, 0.44f, 0.87f, 1};
constexpr Color kRed{0.85f, 0.33f, 0.17f, 1};
constexpr Color kMarker{0.0f, 1.0f, 0.0f, 1};

class RendererTest : public GlTest {
  protected:
    // The default view, from above and in front. Tests with a view of their own assign cam before
    // begin(), which hands it to the renderer.
    CameraView cam = lookAt({0, 7, -11}, {0, 0.5f, 0});

    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // here. Going on would use a renderer that may not exist.
        if (IsSkipped())
            return;
        // A sun from above and a little behind the camera's left: shadows fall towards +x, +z.
        R().light().rotation = lookRotation(glm::normalize(Vec3(0.5f, -1.0f, 0.35f)));
    }

    MeshId mesh(const char* name) { return R().findMesh(name); }
    DrawMaterial lit() { return R().material("Lit"); }
    DrawMaterial unlit() { return R().material("Unlit/Color"); }
    DrawMaterial fade() { return R().material("Unlit/UnlitAlphaWithFade"); }

    void begin() {
        R().beginFrame(kWidth, kHeight);
        R().setCamera(cam);
    }
    // Closes the frame before reading it back. Tests that want only the counters call it and drop
    // the picture.
    Image end() {
        R().endFrame();
        EXPECT_EQ(R().stats().glErrors, 0);
        return R().readPixels();
    }
    // The plane lies at y = 0, the height that shadowOnGround assumes.
    void ground() { R().draw(mesh("plane"), lit(), at({0, 0, 0}, Vec3(3.0f)), kGround); }

    /// The shadow of a point, where the sun's ray through it meets the ground.
    Vec3 shadowOnGround(Vec3 p) {
        // Steps along the ray until y is 0, so the length of d cancels out but d.y must not be 0.
        // With this sun the point (-2, 2, 4) moves by (1, -2, 0.7) and lands at (-1, 0, 4.7).
        Vec3 d = R().light().direction();
        return p - d * (p.y / d.y);
    }
};

TEST_F(RendererTest, TestSceneHasSkyLitCubesShadowsAndExactUnlitColours) {
    begin();
    ground();
    for (int i = 0; i < 3; ++i)
        R().draw(mesh("cube"), lit(), at({-3.0f + 3.0f * float(i), 0.5f, 1}), i == 1 ? kRed : kBlue);
    R().draw(mesh("cube"), lit(), at({-2, 1.5f, 4}, {0.6f, 3, 0.6f}), kBlue); // a pillar
    R().draw(mesh("sphere"), lit(), at({2.5f, 0.6f, -2}, Vec3(1.2f)), kRed);
    R().draw(mesh("capsule"), lit(), at({-3.5f, 1, -2}), kBlue);
    R().draw(mesh("cube"), unlit(), at({3.5f, 0.5f, 4}), kMarker);
    R().draw(mesh("cube"), fade(), at({0, 0.6f, -1.5f}, Vec3(1.2f)), {1, 1, 1, 0.35f});
    ParticleSettings ps;
    // At 60 particles a second the 30 steps of 0.02 s below cover 0.6 s, enough to emit about 36.
    // The check for more than 10 leaves room for those that have died.
    ps.rate = 60;
    ps.colorOverLife = {{0, {0.8f, 0.7f, 0.55f, 0.7f}}, {1, {0.8f, 0.7f, 0.55f, 0}}};
    ParticleSimulation dust(ps);
    dust.play();
    for (int i = 0; i < 30; ++i)
        dust.update(0.02f, at({-3, 0.1f, 1}));
    R().drawParticles(dust);
    FontId font = R().defaultFont(16);
    R().canvas().fillRect({8, 8, 120, 24}, {0, 0, 0, 0.5f});
    R().canvas().drawText(font, "Six Fronts", {14, 12}, {1, 1, 1, 1});
    Image img = end();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_TRUE(writePng(outputDir() / "test_scene.png", img));
    EXPECT_GT(R().stats().particles, 10);
    EXPECT_EQ(R().stats().shadowCascades, 2);

    // Packs red, green and blue into one number per pixel and leaves alpha out, so the set counts
    // visibly different colours.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
        colours.insert(img.rgba[i] | (img.rgba[i + 1] << 8) | (img.rgba[i + 2] << 16));
    EXPECT_GT(colours.size(), 200u) << "the picture is nearly blank";

    // Sky at the top row: the background colour exactly.
    EXPECT_COLOR_NEAR(img.pixel(kWidth / 2, 1), R().environment().background, 1.5f / 255);
    // The unlit marker keeps its colour exactly, whatever the light.
    glm::ivec2 marker = pixelOf(cam, {3.5f, 0.5f, 3.5f});
    EXPECT_COLOR_NEAR(img.pixel(marker.x, marker.y), kMarker, 1.5f / 255);
    // The middle cube's top faces the sun and is brighter than its front face, which does not.
    Color top = img.pixel(pixelOf(cam, {0, 1.0f, 1.2f}).x, pixelOf(cam, {0, 1.0f, 1.2f}).y);
    Color front = img.pixel(pixelOf(cam, {0, 0.4f, 0.5f}).x, pixelOf(cam, {0, 0.4f, 0.5f}).y);
    // The sun meets the top at a cosine of about 0.85 and the -z face at about 0.30, so the
    // difference comes from the angle of the light, as both faces have the same colour.
    EXPECT_GT(luminance(top), luminance(front) + 0.05f);
    EXPECT_GT(top.r, top.b); // still the red army colour
    // The pillar's shadow darkens the ground; open ground beside it stays lit.
    Vec3 inShadow = shadowOnGround({-2, 2.0f, 4});
    Vec3 open = inShadow + Vec3(-1.5f, 0, -1.0f);
    // Both points lie on the same ground and are compared with each other, so the check does not
    // depend on the exact brightness of sun or ambient light.
    glm::ivec2 ps1 = pixelOf(cam, inShadow), ps2 = pixelOf(cam, open);
    EXPECT_LT(luminance(img.pixel(ps1.x, ps1.y)), 0.8f * luminance(img.pixel(ps2.x, ps2.y)))
        << "shadow at " << ps1.x << "," << ps1.y << " lit at " << ps2.x << "," << ps2.y;
    // Text: light glyph pixels inside the dark label.
    int bright = 0;
    // These ranges stay inside the label, which ends at x = 128 and y = 32. Its half-transparent
    // black leaves at most 0.5 of what is behind, so only glyphs can pass 0.8.
    for (int y = 10; y < 32; ++y)
        for (int x = 12; x < 128; ++x)
            bright += img.pixel(x, y).r > 0.8f;
    EXPECT_GT(bright, 40);
}

TEST_F(RendererTest, TranslucentCubeBlendsWithTheLitCubeBehindIt) {
    cam = lookAt({0, 1, -6}, {0, 1, 0});
    // Draws the same red cube alone, with glass in front of it or with glass behind it, so the
    // three pictures differ only by the glass.
    auto frame = [&](bool withGlass, bool glassBehind) {
        begin();
        ground();
        R().draw(mesh("cube"), lit(), at({0, 1, 0}, Vec3(2)), kRed);
        if (withGlass)
            R().draw(mesh("cube"), fade(), at({0, 1, glassBehind ? 3.0f : -2.0f}), {0.1f, 0.3f, 1.0f, 0.5f});
        return end();
    };
    Image solid = frame(false, false);
    Image glass = frame(true, false);
    // Has to be read here, because the next frame replaces the counters.
    EXPECT_EQ(R().stats().translucentDrawCalls, 1);
    Image hidden = frame(true, true);
    // The front face of the near glass: its centre is at z = -2 and it is one unit deep. The
    // camera looks straight along z at this height, so the same pixel shows the red cube when the
    // glass is absent.
    glm::ivec2 p = pixelOf(cam, {0, 1, -2.5f});
    Color under = solid.pixel(p.x, p.y);
    Color mixed = glass.pixel(p.x, p.y);
    // Half of the colour behind plus half of the glass: 0.5 * (0.1, 0.3, 1.0) = (0.05, 0.15, 0.5).
    Color want{0.5f * under.r + 0.05f, 0.5f * under.g + 0.15f, 0.5f * under.b + 0.5f, 1};
    EXPECT_COLOR_NEAR(mixed, want, 2.5f / 255);
    EXPECT_GT(mixed.b, under.b + 0.2f);
    EXPECT_LT(mixed.r, under.r - 0.1f);
    // Behind the opaque cube the glass is hidden by the depth test.
    EXPECT_COLOR_NEAR(hidden.pixel(p.x, p.y), under, 1.0f / 255);
    ASSERT_TRUE(writePng(outputDir() / "translucent.png", glass));
}

TEST_F(RendererTest, TranslucentPartsDrawBackToFrontWhateverTheSubmissionOrder) {
    // Both cubes are centred on the line of sight, so the middle pixel looks through one and then
    // the other.
    cam = lookAt({0, 0, -6}, {0, 0, 0});
    Color near{1, 0, 0, 0.5f}, far{0, 0, 1, 0.5f};
    for (bool nearFirst : {true, false}) {
        begin();
        if (nearFirst)
            R().draw(mesh("cube"), fade(), at({0, 0, -1}), near);
        R().draw(mesh("cube"), fade(), at({0, 0, 1}), far);
        if (!nearFirst)
            R().draw(mesh("cube"), fade(), at({0, 0, -1}), near);
        Image img = end();
        Color bg = R().environment().background;
        // The far cube goes first and leaves 0.5 far + 0.5 background; the near one halves that
        // and adds 0.5 near. Red therefore weighs 0.5 and blue 0.25. The wrong order would swap
        // the two weights, and so would show up here.
        Color want{0.5f * near.r + 0.25f * far.r + 0.25f * bg.r, 0.5f * near.g + 0.25f * far.g + 0.25f * bg.g,
                   0.5f * near.b + 0.25f * far.b + 0.25f * bg.b, 1};
        EXPECT_COLOR_NEAR(img.pixel(kWidth / 2, kHeight / 2), want, 2.5f / 255)
            << "near first: " << nearFirst;
    }
}

TEST_F(RendererTest, DrawCallsDoNotGrowWithTheNumberOfParts) {
    cam = lookAt({0, 30, -40}, {0, 0, 0}, 60);
    struct Frame {
        // The counters are copied out by value, because stats() is a reference and the second
        // frame would overwrite the first one's numbers.
        int drawCalls, opaque, shadow, drawn;
    };
    auto frame = [&](int n) {
        begin();
        ground();
        // The smallest square grid that holds n: 10 parts give side 4 and 1000 give side 32.
        int side = int(std::ceil(std::sqrt(float(n))));
        for (int i = 0; i < n; ++i) {
            // Centres the grid on the origin. With side 4, part 5 is column 1 of row 1, so x = z =
            // 1 - 2 = -1, which the 0.8 spacing turns into -0.8.
            float x = float(i % side) - float(side) * 0.5f, z = float(i / side) - float(side) * 0.5f;
            Color c = (i % 2) ? kBlue : kRed; // colours differ per part and still share the draw
            R().draw(mesh("cube"), lit(), at({x * 0.8f, 0.3f, z * 0.8f}, Vec3(0.5f)), c);
            R().draw(mesh("capsule"), lit(), at({x * 0.8f, 1.0f, z * 0.8f}, Vec3(0.3f)), c);
        }
        end();
        const FrameStats& s = R().stats();
        return Frame{s.drawCalls, s.opaqueDrawCalls, s.shadowDrawCalls, s.drawn};
    };
    Frame small = frame(10), large = frame(1000);
    // The ground plus two parts for each of the n places: 1 + 2 * 10 = 21, and 2001 for the large
    // frame. The camera must see the whole grid, or culling would lower these numbers.
    EXPECT_EQ(small.drawn, 21);
    EXPECT_EQ(large.drawn, 2001);
    // This also needs the capsules of a frame to share one level of detail. A camera close enough
    // to split them would add a call.
    EXPECT_EQ(small.opaque, 3); // plane, cubes, capsules
    EXPECT_EQ(large.opaque, small.opaque);
    EXPECT_EQ(large.shadow, small.shadow);
    EXPECT_EQ(large.drawCalls, small.drawCalls);
}

TEST_F(RendererTest, TextLandsWhereItIsDrawnAndClipsCutIt) {
    FontId font = R().defaultFont(20);
    ASSERT_TRUE(font);
    Vec2 size = R().canvas().measureText(font, "Hello");
    auto frame = [&](bool clip) {
        // On black, any pixel above the 0.5 threshold belongs to a glyph.
        R().environment().background = {0, 0, 0, 1};
        begin();
        if (clip)
            R().canvas().pushClip({40, 60, size.x * 0.5f, 40});
        R().canvas().drawText(font, "Hello", {40, 60}, {1, 1, 1, 1});
        if (clip)
            R().canvas().popClip();
        return end();
    };
    Image img = frame(false);
    ASSERT_TRUE(writePng(outputDir() / "text.png", img));
    // Counts bright pixels in a box whose right and bottom edges are left out, so neighbouring
    // boxes never count a pixel twice.
    auto brightIn = [&](const Image& im, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += im.pixel(x, y).r > 0.5f;
        return n;
    };
    // The measured size is cut to whole pixels, so one is added to keep a partly covered last
    // column or row in the box.
    int inside = brightIn(img, 40, 60, 40 + int(size.x) + 1, 60 + int(size.y) + 1);
    EXPECT_GT(inside, 60);
    // The count over the whole picture equals the count in the box only if no glyph pixel falls
    // outside it.
    EXPECT_EQ(brightIn(img, 0, 0, kWidth, kHeight), inside) << "glyph pixels outside the measured box";
    Image clipped = frame(true);
    int half = 40 + int(size.x * 0.5f);
    EXPECT_GT(brightIn(clipped, 40, 60, half, 100), 20);
    // Starts one column later, because the clip edge can fall inside column half: a width of 51
    // clips at 65.5, half is 65 and the check begins at 66.
    EXPECT_EQ(brightIn(clipped, half + 1, 0, kWidth, kHeight), 0);
    EXPECT_EQ(R().stats().canvasDrawCalls, 1);
}

// A 2 x 2 picture, top-left red, top-right green, bottom-left blue, bottom-right white, sampled
// nearest without mipmaps so that each quarter keeps its colour.
TextureId quadrantTexture(Renderer& r) {
    // Filled with red first, so the top-left pixel needs no setPixel of its own.
    Image pic(Image::filled(2, 2, {1, 0, 0, 1}));
    pic.setPixel(1, 0, {0, 1, 0, 1});
    pic.setPixel(0, 1, {0, 0, 1, 1});
    pic.setPixel(1, 1, {1, 1, 1, 1});
    TextureDesc d;
    d.mipmaps = false;
    d.nearest = true;
    return r.createTexture(pic, d);
}

TEST_F(RendererTest, CanvasImagesKeepTheirOrientationAndColours) {
    TextureId tex = quadrantTexture(R());
    begin();
    // The 2 x 2 picture is stretched to 40 x 40 pixels, 20 per quarter. Samples at 110 and 130
    // therefore hit the middle of a quarter, away from the seams.
    R().canvas().drawImage(tex, {100, 100, 40, 40});
    R().canvas().fillRect({0, 0, 10, 10}, {1, 1, 0, 1});
    Image img = end();
    EXPECT_COLOR_NEAR(img.pixel(110, 110), (Color{1, 0, 0, 1}), 1.0f / 255);
    EXPECT_COLOR_NEAR(img.pixel(130, 110), (Color{0, 1, 0, 1}), 1.0f / 255);
    EXPECT_COLOR_NEAR(img.pixel(110, 130), (Color{0, 0, 1, 1}), 1.0f / 255);
    EXPECT_COLOR_NEAR(img.pixel(5, 5), (Color{1, 1, 0, 1}), 1.0f / 255);
    EXPECT_EQ(R().stats().canvasDrawCalls, 2); // picture, then plain colour
    R().destroyTexture(tex);
}

TEST_F(RendererTest, PicturesOnMeshesReadTheRightWayRound) {
    TextureId tex = quadrantTexture(R());
    // Seen from -z with x to the right, so the picture's left half must appear at negative x on
    // both meshes.
    cam = lookAt({0, 0, -3}, {0, 0, 0});
    for (const char* meshName : {"quad", "cube"}) {
        begin();
        // The cube's -z face sits at z = -0.5: move it back so both faces lie at z = 0.
        R().draw(mesh(meshName), R().material("Unlit/Color", tex),
                 at({0, 0, std::string(meshName) == "cube" ? 0.5f : 0.0f}), {1, 1, 1, 1});
        Image img = end();
        // Looks up the pixel of a point in the plane z = 0. Offsets of 0.25 are the quarter
        // centres of a one-unit face, and the white tint leaves the picture's colours as they are.
        auto px = [&](float x, float y) {
            glm::ivec2 p = pixelOf(cam, {x, y, 0});
            return img.pixel(p.x, p.y);
        };
        EXPECT_COLOR_NEAR(px(-0.25f, 0.25f), (Color{1, 0, 0, 1}), 1.0f / 255) << meshName;
        EXPECT_COLOR_NEAR(px(0.25f, 0.25f), (Color{0, 1, 0, 1}), 1.0f / 255) << meshName;
        EXPECT_COLOR_NEAR(px(-0.25f, -0.25f), (Color{0, 0, 1, 1}), 1.0f / 255) << meshName;
    }
    R().destroyTexture(tex);
}

TEST_F(RendererTest, ParticlesShowAsBatchedSoftDiscs) {
    R().environment().background = {0, 0, 0, 1};
    cam = lookAt({0, 1, -5}, {0, 1, 0});
    ParticleSettings flash;
    flash.looping = false;
    flash.rate = 0;
    // With a rate of 0 and no looping the burst is the only source, so each simulation holds
    // exactly 30 particles and the frame counts 60.
    flash.burst = 30;
    flash.speed = 0.5f;
    flash.sizeStart = flash.sizeEnd = 0.4f;
    flash.colorOverLife = {{0, {1, 0.8f, 0.3f, 1}}, {1, {1, 0.5f, 0.1f, 0.5f}}};
    flash.blend = ParticleBlend::Additive;
    ParticleSimulation a(flash);
    // A copy that differs only in its blend mode, so a second draw call can only come from the
    // blending.
    ParticleSettings puff = flash;
    puff.blend = ParticleBlend::Alpha;
    ParticleSimulation b(puff);
    a.play();
    b.play();
    // At a speed of 0.5 this step moves a particle by about 0.025, far less than its size of 0.4,
    // so the discs still cover the emitter's centre when it is sampled.
    a.update(0.05f, at({-1, 1, 0}));
    b.update(0.05f, at({1, 1, 0}));
    begin();
    R().drawParticles(a);
    R().drawParticles(b);
    Image img = end();
    EXPECT_EQ(R().stats().particles, 60);
    EXPECT_EQ(R().stats().particleDrawCalls, 2); // one per blend mode, not one per particle
    glm::ivec2 pa = pixelOf(cam, {-1, 1, 0}), pb = pixelOf(cam, {1, 1, 0});
    EXPECT_GT(img.pixel(pa.x, pa.y).r, 0.5f);
    EXPECT_GT(img.pixel(pb.x, pb.y).r, 0.5f);
    EXPECT_LT(luminance(img.pixel(kWidth / 2, 5)), 0.01f);
}

TEST_F(RendererTest, QualityChangesTakeEffectOnTheNextFrame) {
    std::vector<int> vsyncs;
    // Records every count that is handed on. Four frames are drawn before the list is checked and
    // only two entries are expected, so the handler must be called on a change and not on each
    // frame.
    R().setVSyncHandler([&](int v) { vsyncs.push_back(v); });
    auto frame = [&] {
        begin();
        ground();
        R().draw(mesh("cube"), lit(), at({0, 0.5f, 0}), kBlue);
        return end();
    };
    frame();
    EXPECT_EQ(R().stats().samples, 0);
    EXPECT_EQ(R().stats().shadowCascades, 2);
    R().quality().antiAliasing = 4;
    R().quality().shadowCascades = 4;
    R().quality().vSyncCount = 0;
    frame();
    // Picks the highest of 4, 2 or 0 that the GPU can do: a maximum of 8 gives 4, 2 gives 2 and 1
    // gives 0.
    EXPECT_EQ(R().stats().samples, std::min(4, R().maxSamples() >= 4 ? 4 : R().maxSamples() >= 2 ? 2 : 0));
    EXPECT_EQ(R().stats().shadowCascades, 4);
    // A shadow distance of 0 switches the cascades off although four are still asked for.
    R().quality().shadowDistance = 0;
    frame();
    EXPECT_EQ(R().stats().shadowCascades, 0);
    EXPECT_EQ(R().stats().shadowDrawCalls, 0);
    R().light().shadows = false;
    // The distance is restored so that only the light's own switch can explain the missing
    // shadows.
    R().quality().shadowDistance = 50;
    frame();
    EXPECT_EQ(R().stats().shadowCascades, 0);
    ASSERT_EQ(vsyncs.size(), 2u);
    EXPECT_EQ(vsyncs[0], 1); // first frame hands on the current count
    EXPECT_EQ(vsyncs[1], 0);

    // Texture limit and anisotropic filtering on a mipmapped picture.
    TextureDesc d;
    d.anisotropy = 2;
    TextureId tex = R().createTexture(Image::filled(64, 64, {1, 1, 1, 1}), d);
    R().quality().textureLimit = 2;
    R().quality().anisotropicFiltering = AnisotropicMode::ForceEnabled;
    EXPECT_EQ(R().textureBaseLevel(tex), 0); // not before the next frame
    frame();
    // The limit skips the two largest levels, so sampling starts at 64 / 4 = 16 pixels.
    EXPECT_EQ(R().textureBaseLevel(tex), 2);
    // Only a GPU that reaches the forced value can report it, so weaker ones leave this check out.
    if (R().maxAnisotropy() >= float(kForcedAnisotropy)) {
        EXPECT_EQ(R().textureAnisotropy(tex), float(kForcedAnisotropy));
    }
    R().quality().anisotropicFiltering = AnisotropicMode::Disabled;
    R().quality().textureLimit = 9; // more than the picture has: its smallest level
    frame();
    // A 64 pixel picture has the levels 64, 32, 16, 8, 4, 2 and 1, numbered 0 to 6, so a limit of
    // 9 stops at 6.
    EXPECT_EQ(R().textureBaseLevel(tex), 6);
    // Disabled also overrules the value of 2 that the texture itself asked for.
    EXPECT_EQ(R().textureAnisotropy(tex), 1.0f);
    R().destroyTexture(tex);
}

TEST_F(RendererTest, AntiAliasingSoftensEdges) {
    if (R().maxSamples() < 2)
        GTEST_SKIP() << "the GPU has no multisampling";
    R().environment().background = {0, 0, 0, 1};
    cam = lookAt({0, 0, -4}, {0, 0, 0});
    // Returns how many different red values the picture holds. Red alone is enough because the
    // scene is only black and white.
    auto edgeShades = [&](int aa) {
        R().quality().antiAliasing = aa;
        begin();
        // The 17 degree turn makes the edges cross pixels at a slant. Edges in line with the pixel
        // grid could show no partly covered pixels even with anti-aliasing.
        R().draw(mesh("cube"), unlit(), at({0, 0, 0}, Vec3(1.5f), {0, 0, 17}), {1, 1, 1, 1});
        Image img = end();
        std::set<int> shades;
        for (std::size_t i = 0; i < img.rgba.size(); i += 4)
            shades.insert(img.rgba[i]);
        return shades.size();
    };
    EXPECT_LE(edgeShades(0), 2u); // black and white only
    EXPECT_GE(edgeShades(4), 3u); // partly covered edge pixels
}

TEST_F(RendererTest, FogFadesFarPartsTowardsTheFogColour) {
    cam = lookAt({0, 1, 0}, {0, 1, 10});
    // The farthest cube is 40 units wide and reaches z = 220, so the clip distance has to lie
    // beyond that.
    cam.farClip = 500;
    R().environment().fogColor = {1, 1, 1, 1};
    R().environment().fogStart = 10;
    R().environment().fogEnd = 100;
    R().environment().fogMax = 1.0f;
    // The cube grows with its distance and so always covers the middle pixel. Its front face lies
    // at 0.9 z: 7.2 for z = 8, before the fog starts, and 180 for z = 200, past its end.
    auto frame = [&](float z) {
        begin();
        R().draw(mesh("cube"), unlit(), at({0, 1, z}, Vec3(z * 0.2f)), {0, 0, 0, 1});
        return end().pixel(kWidth / 2, kHeight / 2);
    };
    // A black cube in white fog makes the red value the share of fog itself.
    EXPECT_LT(frame(8).r, 0.02f);
    float mid = frame(55).r + 0.0f; // front face at about 49.5 m: 44 % fog
    EXPECT_GT(mid, 0.3f);
    EXPECT_LT(mid, 0.6f);
    EXPECT_GT(frame(200).r, 0.98f);
}

TEST_F(RendererTest, StaleIdsAreSkippedAndUnknownShadersFallBack) {
    MeshId temp = R().createMesh(makeCube({2, 2, 2}), "temporary box");
    ASSERT_TRUE(temp);
    EXPECT_EQ(R().findMesh("temporary box"), temp);
    EXPECT_FALSE(R().createMesh(makeCube(), "temporary box")) << "a taken name must be refused";
    R().destroyMesh(temp);
    EXPECT_FALSE(R().findMesh("temporary box"));
    EXPECT_EQ(R().meshInfo(temp), nullptr);
    MeshId reused = R().createMesh(makeCube(), "another box"); // may reuse the slot with a new generation
    begin();
    // If the new box took over this slot, only the generation in the id keeps the stale one from
    // drawing it.
    R().draw(temp, lit(), at({0, 0, 0}));
    R().draw(MeshId{}, lit(), at({0, 0, 0}));
    R().draw(mesh("cube"), DrawMaterial{ShaderId{77, 1}, {}}, at({0, 0.5f, 0}));
    end();
    // The stale id and the empty id are counted as culled. The draw with an unknown shader id
    // still goes through, on the fallback shader.
    EXPECT_EQ(R().stats().culled, 2);
    EXPECT_EQ(R().stats().drawn, 1);
    EXPECT_FALSE(R().findShader("No/Such"));
    EXPECT_EQ(R().material("No/Such").shader, R().findShader("Lit"));
    for (const char* name : {"Lit", "Lit/Transparent", "Unlit/Color", "Unlit/UnlitAlphaWithFade"})
        EXPECT_TRUE(R().findShader(name)) << name;
    const ShaderInfo* fadeInfo = R().shaderInfo(R().findShader("Unlit/UnlitAlphaWithFade"));
    ASSERT_NE(fadeInfo, nullptr);
    EXPECT_TRUE(fadeInfo->translucent);
    EXPECT_FALSE(fadeInfo->lit);
    R().destroyMesh(reused);
    MeshData bad = makeCube();
    // Points past the cube's last vertex. The mesh must be refused at creation, before such an
    // index can reach a draw.
    bad.indices[0] = 1000;
    EXPECT_FALSE(R().createMesh(bad));
}

TEST_F(RendererTest, ScreenshotFileHoldsTheFramePixels) {
    begin();
    ground();
    R().draw(mesh("sphere"), lit(), at({0, 1, 0}, Vec3(2)), kRed);
    end();
    auto path = outputDir() / "screenshot.png";
    std::string err;
    ASSERT_TRUE(R().saveScreenshot(path, &err)) << err;
    ImageResult back = loadImage(path);
    ASSERT_TRUE(back.ok) << back.error;
    // Compares every byte, which works because PNG keeps pixels without loss and both reads use
    // the same row order.
    EXPECT_EQ(back.image.rgba, R().readPixels().rgba);
}

TEST_F(RendererTest, MeshesBuiltByToolsDrawLikePrimitives) {
    MeshData m;
    // The slab fills y 0 to 0.2 and the cylinder, centred at 0.7 with height 1, stands on it from
    // 0.2 to 1.2.
    m.append(makeCube({1, 0.2f, 1}), at({0, 0.1f, 0}));
    m.append(makeCylinder(0.2f, 1.0f, 6), at({0, 0.7f, 0}));
    // Comes after both appends, so that there is one colour for each vertex of the joined mesh.
    m.colors.assign(m.positions.size(), Color{0.2f, 0.9f, 0.2f, 1});
    MeshId id = R().createMesh(m, "tool lamp");
    ASSERT_TRUE(id);
    EXPECT_EQ(R().meshInfo(id)->triangleCount, m.triangleCount());
    cam = lookAt({0, 0.6f, -3}, {0, 0.6f, 0});
    begin();
    R().draw(id, unlit(), Mat4(1.0f), {1, 1, 1, 1});
    Image img = end();
    glm::ivec2 p = pixelOf(cam, {0, 0.7f, -0.2f});
    EXPECT_COLOR_NEAR(img.pixel(p.x, p.y), (Color{0.2f, 0.9f, 0.2f, 1}), 1.5f / 255); // vertex colour x white
    R().destroyMesh(id);
}

TEST_F(RendererTest, FarRoundPartsUseTheirCoarserMeshInEveryPass) {
    cam = lookAt({0, 2, -6}, {0, 1, 20}, 50);
    MeshId sphere = mesh("sphere");
    MeshId coarse = mesh("sphere (coarse)");
    ASSERT_TRUE(coarse);
    EXPECT_LT(R().meshInfo(coarse)->triangleCount, R().meshInfo(sphere)->triangleCount);
    begin();
    R().draw(sphere, lit(), at({0, 1, 0}), kRed);  // near: about 30 px radius
    R().draw(sphere, lit(), at({0, 1, 60}), kRed); // far: about 2 px
    R().draw(sphere, lit(), at({3, 1, 80}), kRed);
    end();
    EXPECT_EQ(R().stats().drawn, 3);
    // Only the spheres at z = 60 and 80 switch. All three were submitted with the same id, so the
    // renderer chooses the level for each part.
    EXPECT_EQ(R().stats().coarse, 2);
    EXPECT_EQ(R().stats().opaqueDrawCalls, 2); // one per level of detail
    // A mesh without a stand-in never switches, and the stand-in can be taken away.
    EXPECT_TRUE(R().setMeshLod(sphere, MeshId{}));
    begin();
    R().draw(sphere, lit(), at({0, 1, 60}), kRed);
    end();
    EXPECT_EQ(R().stats().coarse, 0);
    EXPECT_TRUE(R().setMeshLod(sphere, coarse));
    EXPECT_FALSE(R().setMeshLod(sphere, sphere));
    EXPECT_FALSE(R().setMeshLod(MeshId{}, coarse));
}

TEST_F(RendererTest, PartsThatDoNotCastLeaveNoShadow) {
    // The slight tilt moves the shadow of the roof at height 3 by only 0.03.
    R().light().rotation = lookRotation({0, -1, 0.01f}); // straight down: the shadow sits right under
    cam = lookAt({0, 8, -6}, {0, 0, 0});
    auto groundUnder = [&](bool casts) {
        begin();
        ground();
        DrawMaterial m = lit();
        // lit() returns a fresh material each time, so this flag affects the roof alone and the
        // ground keeps its own.
        m.castShadows = casts;
        R().draw(mesh("cube"), m, at({0, 3, 0}, {2, 0.2f, 2}), kBlue); // a roof above the ground
        Image img = end();
        writePng(outputDir() / (casts ? "roof_casts.png" : "roof_does_not_cast.png"), img);
        // The roof covers x and z from -1 to 1, so its shadow covers this point. The line of sight
        // passes the roof's height at about z = -1.7, in front of its edge, so the roof does not
        // hide the ground here.
        glm::ivec2 p = pixelOf(cam, {0.5f, 0, 0.8f}); // under the roof, seen past its front edge
        return luminance(img.pixel(p.x, p.y));
    };
    float shaded = groundUnder(true), lit2 = groundUnder(false);
    EXPECT_LT(shaded, 0.8f * lit2);
}

TEST_F(RendererTest, FlatShadingShowsFacetsWithSharedVertices) {
    cam = lookAt({0, 0, -3}, {0, 0, 0});
    R().light().rotation = lookRotation({0.3f, -0.4f, 1});
    auto shades = [&](bool flat) {
        MeshData m = makeSphere(1.0f, 12, 8, flat);
        MeshId id = R().createMesh(m);
        begin();
        R().draw(id, lit(), Mat4(1.0f), {0.8f, 0.8f, 0.8f, 1});
        Image img = end();
        // Destroyed only after end(), since the frame still needs the mesh until it is closed.
        R().destroyMesh(id);
        // Counts the red shades in an 80 x 80 pixel window, using (y * width + x) * 4 as the byte
        // offset of a pixel's red.
        std::set<int> s;
        for (int y = 80; y < 160; ++y)
            for (int x = 120; x < 200; ++x)
                s.insert(int(img.rgba[(std::size_t(y) * kWidth + std::size_t(x)) * 4]));
        return s.size();
    };
    std::size_t flat = shades(true), smooth = shades(false);
    // A flat facet has one normal and so nearly one shade, while smooth normals change from pixel
    // to pixel. Both spheres have the same number of segments, so only the normals differ.
    EXPECT_LT(flat * 2, smooth) << "flat " << flat << " smooth " << smooth;
}

} // namespace
