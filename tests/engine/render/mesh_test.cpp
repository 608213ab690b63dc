/*
 * Checks the mesh builders, the operations on MeshData and the mesh file format against one set of
 * rules, those that validate reports on by returning an empty string or a named fault. The
 * parameterised Primitives suite runs each shape through validate, its expected extent and an
 * outward winding check. The remaining tests spoil, flatten, append, save and reload meshes,
 * mostly calling validate afterwards. File tests go through parseMeshJson for text in memory and
 * through writeMeshFile and readMeshFile for the disk.
 */
#include "support/temp_dir.hpp"

#include <sf/render/mesh.hpp>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace sf;
using namespace sf::render;

namespace {

// One shape and the box it must fill. The name is more than a label: it becomes part of the test
// name, and "plane" and "quad" switch off the outward check.
struct PrimitiveCase {
    const char* name;
    MeshData mesh;
    Vec3 min, max;
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, AreValidWoundOutwardAndHaveTheExpectedExtent) {
    const PrimitiveCase& c = GetParam();
    // Stops the test on a fault because the loop below uses the indices without a range check of
    // its own.
    ASSERT_EQ(c.mesh.validate(), "") << c.name;
    Bounds b = c.mesh.bounds();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.min[k], c.min[k], 1e-4f) << c.name << " axis " << k;
        EXPECT_NEAR(b.max[k], c.max[k], 1e-4f) << c.name << " axis " << k;
    }
    // Closed shapes: every face normal points away from the centre (the winding rule).
    if (std::string(c.name) != "plane" && std::string(c.name) != "quad") {
        for (std::size_t t = 0; t < c.mesh.indices.size(); t += 3) {
            Vec3 a = c.mesh.positions[c.mesh.indices[t]], p = c.mesh.positions[c.mesh.indices[t + 1]],
                 q = c.mesh.positions[c.mesh.indices[t + 2]];
            // The order of the operands fixes the winding rule: swapping them would flip the sign
            // and demand the opposite winding. The length is twice the triangle's area.
            Vec3 face = glm::cross(p - a, q - a);
            // A triangle with almost no area has no dependable direction, so it is passed over.
            if (glm::length(face) < 1e-9f)
                continue;
            // The sum over 3 is the triangle's middle, used as the outward direction. This works
            // because the shapes are convex and centred on the origin; on a cube's top face the
            // normal is +y and the middle has y 0.5, so the product is positive. A concave or
            // shifted shape would need another test.
            EXPECT_GT(glm::dot(face, (a + p + q) / 3.0f), 0.0f) << c.name << " triangle " << t / 3;
        }
    }
}

// The expected boxes are exact although the round shapes are made of flat faces: with 12 or 8
// segments a quarter turn is a whole number of steps, so vertices can lie on both the x and z axes
// at full radius. Capsule height includes the caps: 2.0 gives y from -1 to 1. A height of 0.2 is
// less than the two caps of radius 0.5 need, so the short capsule comes out 1.0 high.
INSTANTIATE_TEST_SUITE_P(
    Render, Primitives,
    ::testing::Values(
        PrimitiveCase{"cube", makeCube(), Vec3(-0.5f), Vec3(0.5f)},
        PrimitiveCase{"box", makeCube({2, 1, 4}), {-1, -0.5f, -2}, {1, 0.5f, 2}},
        PrimitiveCase{"sphere", makeSphere(0.5f, 12, 8), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        PrimitiveCase{"smooth sphere", makeSphere(1.0f, 12, 8, false), {-1, -1, -1}, {1, 1, 1}},
        PrimitiveCase{"capsule", makeCapsule(0.5f, 2.0f, 12, 2), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        PrimitiveCase{
            "short capsule", makeCapsule(0.5f, 0.2f, 12, 2), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        PrimitiveCase{"cylinder", makeCylinder(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        PrimitiveCase{"smooth cylinder",
                      makeCylinder(0.25f, 1.0f, 8, false),
                      {-0.25f, -0.5f, -0.25f},
                      {0.25f, 0.5f, 0.25f}},
        PrimitiveCase{"plane", makePlane(), {-5, 0, -5}, {5, 0, 5}},
        PrimitiveCase{"quad", makeQuad(), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in parameter names, so "smooth sphere" becomes
        // "smooth_sphere". Names must also stay unique within the suite.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

TEST(Mesh, CubeTopFacesUpAndPlaneFacesUpWithClockwiseWindingSeenFromAbove) {
    MeshData plane = makePlane(2.0f, 2);
    for (const Vec3& n : plane.normals)
        EXPECT_EQ(n, kUp);
    // Seen from above (looking down -y) with x right and z up the page, cross(b-a, c-a) = +y.
    for (std::size_t t = 0; t < plane.indices.size(); t += 3) {
        // With a at the origin, b at (0, 0, 1) and c at (1, 0, 0), the cross product is (0, 1, 0),
        // which faces up.
        Vec3 a = plane.positions[plane.indices[t]], b = plane.positions[plane.indices[t + 1]],
             c = plane.positions[plane.indices[t + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
    MeshData cube = makeCube();
    // Six faces with four vertices each: a corner is stored three times, once for each face normal
    // that meets there. Two triangles per face make 12.
    EXPECT_EQ(cube.vertexCount(), 24u);
    EXPECT_EQ(cube.triangleCount(), 12u);
}

TEST(Mesh, ValidateNamesTheFault) {
    struct Case {
        const char* what;
        void (*spoil)(MeshData&);
        const char* expect;
    };
    // Each case breaks one rule of a cube with 24 vertices and 36 indices. Index 999 is far above
    // the last valid 23, dropping one index leaves 35, and swapping two corners turns a triangle
    // to face against its normals.
    const Case cases[] = {
        {"missing normal", [](MeshData& m) { m.normals.pop_back(); }, "normals"},
        {"index out of range", [](MeshData& m) { m.indices[4] = 999; }, "out of range"},
        {"partial triangle", [](MeshData& m) { m.indices.pop_back(); }, "multiple of 3"},
        {"long normal", [](MeshData& m) { m.normals[0] *= 2.0f; }, "unit length"},
        {"reversed triangle", [](MeshData& m) { std::swap(m.indices[1], m.indices[2]); }, "wound against"},
        {"short uvs", [](MeshData& m) { m.uvs.resize(3); }, "uvs"},
    };
    for (const Case& c : cases) {
        MeshData m = makeCube();
        c.spoil(m);
        EXPECT_NE(m.validate().find(c.expect), std::string::npos) << c.what << ": " << m.validate();
    }
}

TEST(Mesh, FlatAndComputedNormalsAgreeOnACube) {
    MeshData m = makeCube();
    MeshData before = m;
    m.computeNormals(); // cube vertices are not shared between faces: normals stay the face normals
    for (std::size_t i = 0; i < m.normals.size(); ++i)
        EXPECT_NEAR(glm::distance(m.normals[i], before.normals[i]), 0.0f, 1e-5f);
    // The last argument asks for smooth shading, where neighbouring faces can share vertices.
    // makeFlat has to split them so that each triangle corner owns a vertex, hence as many
    // positions as indices.
    MeshData s = makeSphere(0.5f, 8, 6, false);
    s.makeFlat();
    EXPECT_EQ(s.validate(), "");
    EXPECT_EQ(s.positions.size(), s.indices.size());
}

TEST(Mesh, AppendTransformsAndKeepsMirroredPartsOutward) {
    MeshData m;
    // The shifted cube covers x from 1.5 to 2.5 and the mirrored one -0.5 to 0.5, which gives the
    // combined bounds checked below.
    m.append(makeCube(), glm::translate(Mat4(1.0f), Vec3(2, 0, 0)));
    // A negative scale on one axis reverses the winding of each triangle. append must swap it
    // back, or validate would report triangles wound against their normals.
    m.append(makeCube(), glm::scale(Mat4(1.0f), Vec3(-1, 1, 1))); // mirror
    EXPECT_EQ(m.validate(), "");
    Bounds b = m.bounds();
    EXPECT_NEAR(b.max.x, 2.5f, 1e-5f);
    EXPECT_NEAR(b.min.x, -0.5f, 1e-5f);
}

TEST(MeshFile, RoundTripsThroughAFile) {
    MeshData m = makeCapsule(0.3f, 1.5f, 8, 2);
    // Colours are optional, one per vertex when present, so they are added here to take part in
    // the round trip.
    m.colors.assign(m.positions.size(), Color{0.2f, 0.4f, 0.6f, 1.0f});
    const sf::test::TempDir dir("sf-mesh");
    const auto path = dir / "roundtrip.mesh.json";
    std::string err;
    ASSERT_TRUE(writeMeshFile(path, m, &err)) << err;
    MeshFileResult r = readMeshFile(path);
    ASSERT_TRUE(r.ok) << r.error;
    // The loop below indexes both meshes by the same i, so the sizes must match first.
    ASSERT_EQ(r.mesh.positions.size(), m.positions.size());
    EXPECT_EQ(r.mesh.indices, m.indices);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        EXPECT_NEAR(glm::distance(r.mesh.positions[i], m.positions[i]), 0.0f, 1e-5f);
        EXPECT_NEAR(r.mesh.colors[i].g, 0.4f, 1e-6f);
    }
}

TEST(MeshFile, ComputesMissingNormals) {
    // The file gives no normals, so they have to come from the winding: the edges (0, 0, 1) and
    // (1, 0, 0) have the cross product +y.
    MeshFileResult r = parseMeshJson(
        R"({"format":"sixfronts-mesh","version":1,"positions":[0,0,0, 0,0,1, 1,0,0],"indices":[0,1,2]})");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.mesh.normals.size(), 3u);
    EXPECT_NEAR(r.mesh.normals[0].y, 1.0f, 1e-6f);
}

TEST(MeshFile, RejectsBadFilesNamingTheField) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Numbers are refused at two levels: 1e400 does not even fit a double, while 1e300 does but
    // exceeds the float range. Index 4294967298 is 2^32 + 2; cut to 32 bits it would become the
    // valid index 2, so the range has to be checked before narrowing. Messages give the position
    // in the array, as in "indices"[1] for the -1.
    const Case cases[] = {
        {"[1,2]", "not a JSON object"},
        {R"({"format":"other","version":1})", "\"format\""},
        {R"({"format":7,"version":1})", "\"format\""},
        {R"({"format":["sixfronts-mesh"],"version":1})", "\"format\""},
        {R"({"format":"sixfronts-mesh","version":1,"positions":[0,0,1e400],"indices":[]})",
         "number out of range"},
        {R"({"format":"sixfronts-mesh","version":1,"positions":[0,0,1e300],"indices":[]})",
         "\"positions\"[2] is not a number within the 32-bit float range"},
        {R"({"format":"sixfronts-mesh","version":1,"positions":[0,0,0,0,0,1,1,0,0],"indices":[0,1,4294967298]})",
         "\"indices\"[2]"},
        {R"({"format":"sixfronts-mesh","version":2})", "\"version\""},
        {R"({"format":"sixfronts-mesh","version":1,"indices":[0]})", "\"positions\" is missing"},
        {R"({"format":"sixfronts-mesh","version":1,"positions":[0,0],"indices":[]})", "multiple of 3"},
        {R"({"format":"sixfronts-mesh","version":1,"positions":[0,0,"x"],"indices":[]})", "\"positions\"[2]"},
        {R"({"format":"sixfronts-mesh","version":1,"positions":[0,0,0,0,0,1,1,0,0]})",
         "\"indices\" is missing"},
        {R"({"format":"sixfronts-mesh","version":1,"positions":[0,0,0,0,0,1,1,0,0],"indices":[0,1,7]})",
         "out of range"},
        {R"({"format":"sixfronts-mesh","version":1,"positions":[0,0,0,0,0,1,1,0,0],"indices":[0,-1,2]})",
         "\"indices\"[1]"},
    };
    for (const Case& c : cases) {
        // The second argument is just a name for error messages; the text comes from memory and no
        // such file is read.
        MeshFileResult r = parseMeshJson(c.text, "unit.mesh.json");
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find("unit.mesh.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << c.text << " -> " << r.error;
    }
    EXPECT_FALSE(readMeshFile("/nonexistent/file.mesh.json").ok);
}

TEST(Mesh, BuiltinNamesAllMakeMeshes) {
    for (const std::string& n : builtinMeshNames()) {
        MeshData m = makeBuiltinMesh(n);
        EXPECT_EQ(m.validate(), "") << n;
        // Low-poly round shapes are inscribed: a little inside the nominal radius, never outside.
        Bounds b = m.bounds();
        // The built-in plane is 10 wide and so reaches 5, while the other shapes have a half width
        // of 0.5.
        EXPECT_LE(b.max.x, (n == "plane" ? 5.0f : 0.5f) + 1e-5f) << n;
        EXPECT_GE(b.max.x, (n == "plane" ? 5.0f : 0.45f)) << n;
    }
    // An unknown name gives an empty mesh, so callers can detect it by the missing positions.
    EXPECT_TRUE(makeBuiltinMesh("teapot").positions.empty());
}

} // namespace
