#pragma once
// Triangle meshes on the CPU: the primitive generators, meshes that tools build from vertex
// arrays, and the mesh file format (JSON, see readMeshFile). The GPU copy lives in the Renderer.
//
// Winding: every triangle (a, b, c) is ordered so that cross(b - a, c - a) points out of the
// surface. In our left-handed frame (x right, y up, z forward) that is clockwise when the face is
// seen from outside. validate() rejects meshes whose face normals disagree with their vertex normals.
#include <sf/math.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sf::render {

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    /// Radius of the sphere around center() that holds the box.
    float radius() const { return glm::length(max - min) * 0.5f; }
};

struct MeshData {
    std::vector<Vec3> positions; ///< metres, in the mesh's own frame
    std::vector<Vec3> normals;   ///< unit length; one per position
    std::vector<Vec2> uvs;       ///< optional; empty or one per position; (0,0) bottom-left of a picture
    std::vector<Color> colors;   ///< optional; empty or one per position; multiplies the material colour
    std::vector<std::uint32_t> indices; ///< three per triangle
    /// Drawn with one normal per face, worked out on the GPU: the faceted look while vertices stay
    /// shared (about six times fewer vertices to transform than makeFlat() gives). The stored
    /// normals then only steer the shadow lookup.
    bool flatShading = false;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    Bounds bounds() const;

    /// Empty string when the mesh is usable, else what is wrong (array sizes, an index out of
    /// range, a zero or non-unit normal, a triangle wound against its normals).
    std::string validate() const;

    /// Gives every triangle its own three vertices with the face normal: the faceted look with
    /// normals of its own (for tools that need them; flatShading is cheaper to draw).
    void makeFlat();
    /// Recomputes normals from the faces: flat when the vertices are unshared, averaged otherwise.
    void computeNormals();
    /// Appends `other` transformed by `m` (normals by its inverse transpose). An empty mesh takes
    /// the other's flatShading; otherwise this mesh's flag stays.
    void append(const MeshData& other, const Mat4& m = Mat4(1.0f));
};

// Primitives, centred on the origin unless said. `flat` gives the faceted look (default) through
// flatShading, with shared vertices: the game's soldiers are low-poly and flat-shaded. Segment
// counts are clamped to at least 3; the defaults keep a ten-part soldier near 550 triangles.
/// Box of edge lengths `size`; 24 vertices, each face with uvs over the whole picture.
MeshData makeCube(Vec3 size = {1, 1, 1});
/// Sphere of `radius` with `segments` around the y axis and `rings` from pole to pole.
MeshData makeSphere(float radius = 0.5f, int segments = 12, int rings = 7, bool flat = true);
/// Capsule along y: total height `height` (caps included, at least 2 * radius).
MeshData makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 10, int capRings = 2,
                     bool flat = true);
/// Closed cylinder along y of total height `height`.
MeshData makeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 12, bool flat = true);
/// Square in the xz plane facing +y with edge `size`, split into `cells` x `cells` squares.
MeshData makePlane(float size = 10.0f, int cells = 1);
/// Square of edge `size` in the xy plane facing -z (towards a camera that looks along +z).
MeshData makeQuad(float size = 1.0f);

/// Names of the built-in meshes every Renderer registers: "cube" (1 m), "sphere" (0.5 m radius),
/// "capsule" (radius 0.5, height 2), "cylinder" (radius 0.5, height 2), "plane" (10 m), "quad" (1 m).
const std::vector<std::string>& builtinMeshNames();
/// The built-in mesh of that name; an empty mesh for an unknown name.
MeshData makeBuiltinMesh(const std::string& name);

/// Mesh files: JSON {"format": "sixfronts-mesh", "version": 1, "positions": [x, y, z, ...],
/// "indices": [...], and optionally "normals": [...], "uvs": [u, v, ...], "colors": [r, g, b, a, ...]
/// (0..1), "flatShading": true}. Missing normals are computed from the faces. Errors name the
/// file and the field.
struct MeshFileResult {
    bool ok = false;
    std::string error;
    MeshData mesh;
};
MeshFileResult readMeshFile(const std::filesystem::path& path);
MeshFileResult parseMeshJson(const std::string& text, const std::string& sourceName = "<memory>");
std::string meshToJson(const MeshData& mesh);
/// Writes atomically (temporary file, then rename). False with `error` filled on failure.
bool writeMeshFile(const std::filesystem::path& path, const MeshData& mesh, std::string* error = nullptr);

} // namespace sf::render
