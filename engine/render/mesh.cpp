/*
 * Builds, checks, combines and stores indexed triangle meshes. A triangle a, b, c faces the way
 * cross(b - a, c - a) points, and the generators, append() and validate() all hold to that rule.
 * The round shapes describe a profile curve and let revolve() spin it around y; cube, plane and
 * quad list their corners directly. Mesh files go through parseMeshJson(), which fills in absent
 * normals with computeNormals() and accepts the mesh only if validate() has no complaint.
 * makeFlat(), computeNormals() and append() do not check indices themselves, so they expect them
 * to be in range.
 */
#include <sf/render/mesh.hpp>

#include <nlohmann/json.hpp>
#include <sf/json_text.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace sf::render {

// The box starts at the first point rather than at the origin, so a mesh far from the origin does
// not get a box stretched back to it. An empty mesh returns a default Bounds.
Bounds MeshData::bounds() const {
    Bounds b;
    if (positions.empty())
        return b;
    b.min = b.max = positions[0];
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Returns the first problem found, or an empty string for a usable mesh. The order matters: array
// sizes and index ranges are settled before the triangle loop uses the indices to read positions
// and normals.
std::string MeshData::validate() const {
    if (positions.empty())
        return "no positions";
    if (normals.size() != positions.size())
        return "normals: " + std::to_string(normals.size()) + " for " + std::to_string(positions.size()) +
               " positions";
    if (!uvs.empty() && uvs.size() != positions.size())
        return "uvs: " + std::to_string(uvs.size()) + " for " + std::to_string(positions.size()) +
               " positions";
    if (!colors.empty() && colors.size() != positions.size())
        return "colors: " + std::to_string(colors.size()) + " for " + std::to_string(positions.size()) +
               " positions";
    if (indices.empty() || indices.size() % 3 != 0)
        return "indices: " + std::to_string(indices.size()) + " is not a positive multiple of 3";
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return "indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) + " is out of range";
    for (std::size_t i = 0; i < normals.size(); ++i) {
        float len = glm::length(normals[i]);
        // Written as a negated "less than" so that a NaN length, for which every comparison is
        // false, is rejected as well.
        if (!(std::abs(len - 1.0f) < 1e-3f))
            return "normals[" + std::to_string(i) + "] is not unit length";
    }
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
        Vec3 face = glm::cross(b - a, c - a);
        float area2 = glm::length(face);
        if (area2 < 1e-10f)
            continue; // degenerate triangles draw nothing
        // The sum stands in for the average normal, as only the sign of the dot product counts. A
        // result of 0 or less means the face points away from, or at right angles to, its shading
        // normals.
        Vec3 n = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
        if (glm::dot(face, n) <= 0.0f)
            return "triangle " + std::to_string(t / 3) + " is wound against its normals";
    }
    return {};
}

// Gives every triangle three vertices of its own, all carrying the face normal, so no normal is
// shared across an edge. Two triangles sharing an edge go from 4 vertices to 6, and the indices
// become 0, 1, 2, 3 and so on. Vertices that no kept triangle uses disappear.
void MeshData::makeFlat() {
    MeshData out;
    out.positions.reserve(indices.size());
    out.normals.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint32_t ix[3] = {indices[t], indices[t + 1], indices[t + 2]};
        Vec3 a = positions[ix[0]], b = positions[ix[1]], c = positions[ix[2]];
        Vec3 face = glm::cross(b - a, c - a);
        float len = glm::length(face);
        if (len < 1e-12f)
            continue; // drop degenerate triangles
        Vec3 n = face / len;
        for (std::uint32_t i : ix) {
            out.indices.push_back(std::uint32_t(out.positions.size()));
            out.positions.push_back(positions[i]);
            out.normals.push_back(n);
            if (!uvs.empty())
                out.uvs.push_back(uvs[i]);
            if (!colors.empty())
                out.colors.push_back(colors[i]);
        }
    }
    out.flatShading = flatShading;
    *this = std::move(out);
}

// Replaces the normals with averages of the faces around each vertex. Vertices that share a
// position but not an index are averaged apart, so such seams stay visible. A vertex with no face,
// or whose faces cancel out, gets kUp, because a zero vector cannot be normalized.
void MeshData::computeNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
        Vec3 face = glm::cross(b - a, c - a); // length = twice the area: area-weighted average
        for (int k = 0; k < 3; ++k)
            normals[indices[t + k]] += face;
    }
    for (Vec3& n : normals) {
        float len = glm::length(n);
        n = len > 1e-12f ? n / len : kUp;
    }
}

// Adds a copy of `other`, transformed by `m`, behind the existing vertices. The flat-shading flag
// is taken over only when this mesh has no vertices yet; otherwise the present flag stays.
void MeshData::append(const MeshData& other, const Mat4& m) {
    if (positions.empty())
        flatShading = other.flatShading;
    // Must be read before vertices are added: it is the offset that makes the other mesh's indices
    // point at its copied vertices.
    std::uint32_t base = std::uint32_t(positions.size());
    // Under uneven scaling the plain matrix would tilt normals off their surface; the inverse
    // transpose keeps them perpendicular. Their length can change, hence the normalization below.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // A scale of (-1, 1, 1) has determinant -1, so with base 8 the triangle 0, 1, 2 is stored as
    // 8, 10, 9.
    bool mirror = glm::determinant(glm::mat3(m)) < 0.0f;
    // If either mesh has the attribute, the result needs it for all vertices, since validate()
    // accepts an optional array only when it is empty or full. The side without it is padded with
    // defaults.
    bool haveUv = !uvs.empty() || !other.uvs.empty();
    bool haveColor = !colors.empty() || !other.colors.empty();
    if (haveUv)
        uvs.resize(positions.size(), Vec2(0));
    if (haveColor)
        colors.resize(positions.size(), Color{});
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(m * Vec4(other.positions[i], 1.0f)));
        Vec3 n = i < other.normals.size() ? nm * other.normals[i] : kUp;
        float len = glm::length(n);
        normals.push_back(len > 1e-12f ? n / len : kUp);
        if (haveUv)
            uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0));
        if (haveColor)
            colors.push_back(i < other.colors.size() ? other.colors[i] : Color{});
    }
    for (std::size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        indices.push_back(base + other.indices[t]);
        // A mirroring transform flips the winding: swap two corners to keep faces outward.
        indices.push_back(base + other.indices[t + (mirror ? 2 : 1)]);
        indices.push_back(base + other.indices[t + (mirror ? 1 : 2)]);
    }
}

namespace {

// One point of the outline that revolve() spins into a ring of vertices. Two points may share a
// place and differ in normal, which is how a hard edge is made.
struct ProfilePoint {
    float radius; // distance from the y axis
    float y;
    float nr, ny; // outward normal in the (radial, y) plane
    float v;      // texture v
};

// Revolves a profile (ordered top to bottom along the surface, or outward on a top cap, inward on
// a bottom cap) around y. At angle phi a point sits at (r sin phi, y, r cos phi): phi = 0 is +z and
// phi = 90 is +x, so the winding below keeps cross(b - a, c - a) outward.
void revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    std::uint32_t base = std::uint32_t(m.positions.size());
    // The first and last columns lie at the same place but differ in u (0 and 1); with a shared
    // column the last strip would run the texture backwards.
    int cols = segments + 1;
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * kPi * float(j) / float(segments);
            float s = std::sin(phi), c = std::cos(phi);
            m.positions.push_back({p.radius * s, p.y, p.radius * c});
            Vec3 n{p.nr * s, p.ny, p.nr * c};
            m.normals.push_back(glm::normalize(n));
            m.uvs.push_back({float(j) / float(segments), p.v});
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            // With base 0 and 4 segments (5 columns), i = 1 and j = 2 give a = 7, b = 12, c = 13,
            // d = 8.
            std::uint32_t a = base + std::uint32_t(i * cols + j);
            std::uint32_t b = a + cols; // next profile point, same angle
            std::uint32_t c = b + 1;    // next profile point, next angle
            std::uint32_t d = a + 1;    // same profile point, next angle
            // On the axis a whole ring shrinks to one point. If the next ring does, b and c
            // coincide and triangle a, b, c has no area; if this ring does, a and d coincide and
            // a, c, d has none. Skipping them leaves one triangle per segment at a pole.
            bool bottomDegenerate = profile[i + 1].radius < 1e-7f;
            bool topDegenerate = profile[i].radius < 1e-7f;
            if (!bottomDegenerate)
                m.indices.insert(m.indices.end(), {a, b, c});
            if (!topDegenerate)
                m.indices.insert(m.indices.end(), {a, c, d});
        }
    }
}

// Only records the flag; the vertices keep the smooth normals that revolve() gave them. Splitting
// them per face is makeFlat()'s work.
void finish(MeshData& m, bool flat) {
    m.flatShading = flat;
}

} // namespace

// Each face has four vertices of its own, 24 in all, because the normals and texture coordinates
// differ between faces that meet at a corner.
MeshData makeCube(Vec3 size) {
    MeshData m;
    Vec3 h = size * 0.5f;
    struct Face {
        Vec3 n, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        // For the +x face, v = +y gives u = -z, so corner (-1, -1) lands at (1, -1, 1) * h with
        // texture coordinate (1, 0).
        Vec3 u = glm::cross(f.v, f.n); // cross(u, v) == n
        std::uint32_t base = std::uint32_t(m.positions.size());
        const Vec2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& k : corner) {
            m.positions.push_back((f.n + u * k.x + f.v * k.y) * h);
            m.normals.push_back(f.n);
            // Seen from outside, the viewer's right is -u: mirror u so pictures read the right way.
            m.uvs.push_back({(1.0f - k.x) * 0.5f, (k.y + 1.0f) * 0.5f});
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.flatShading = true;
    return m;
}

// The profile runs from the top pole to the bottom one, with v falling from 1 to 0. Fewer than 3
// segments or 2 rings would enclose no volume, so both are raised to those minimums. With 8
// segments and 4 rings this makes 5 * 9 = 45 vertices and 48 triangles.
MeshData makeSphere(float radius, int segments, int rings, bool flat) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * float(i) / float(rings);
        float s = std::sin(theta), c = std::cos(theta);
        // The sine of a rounded pi is not exactly 0; forcing it puts all copies of the pole on the
        // axis.
        if (i == 0 || i == rings)
            s = 0.0f;
        profile.push_back({radius * s, radius * c, s, c, 1.0f - float(i) / float(rings)});
    }
    MeshData m;
    revolve(m, profile, segments);
    finish(m, flat);
    return m;
}

// `height` is the full length including both caps, and is raised to the diameter if smaller.
// Radius 0.5 and height 2 give half = 0.5: the poles sit at y = 1 and -1, the cap edges at 0.5 and
// -0.5, with v = 0.75 and 0.25.
MeshData makeCapsule(float radius, float height, int segments, int capRings, bool flat) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    height = std::max(height, 2.0f * radius);
    float half = height * 0.5f - radius; // centre of each cap's sphere
    std::vector<ProfilePoint> profile;
    auto v = [&](float y) { return height > 0 ? (y + height * 0.5f) / height : 0.5f; };
    for (int i = 0; i <= capRings; ++i) { // top cap, pole to equator
        float theta = 0.5f * kPi * float(i) / float(capRings);
        float s = i == 0 ? 0.0f : std::sin(theta), c = std::cos(theta);
        float y = half + radius * c;
        profile.push_back({radius * s, y, s, c, v(y)});
    }
    // The equator appears in both loops, at +half and -half. revolve() joins those two neighbours,
    // and that band is the straight side; at the minimum height it has no area.
    for (int i = 0; i <= capRings; ++i) { // bottom cap, equator to pole
        float theta = 0.5f * kPi + 0.5f * kPi * float(i) / float(capRings);
        float s = i == capRings ? 0.0f : std::sin(theta), c = std::cos(theta);
        float y = -half + radius * c;
        profile.push_back({radius * s, y, s, c, v(y)});
    }
    MeshData m;
    revolve(m, profile, segments);
    finish(m, flat);
    return m;
}

// Three separate revolutions, so each rim has one ring with the cap's normal and another with the
// side's. Sharing a ring would blend the two and round off the edge.
MeshData makeCylinder(float radius, float height, int segments, bool flat) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    MeshData m;
    revolve(m, {{0, h, 0, 1, 1}, {radius, h, 0, 1, 1}}, segments);       // top cap, outward
    revolve(m, {{radius, h, 1, 0, 1}, {radius, -h, 1, 0, 0}}, segments); // side, downward
    revolve(m, {{radius, -h, 0, -1, 0}, {0, -h, 0, -1, 0}}, segments);   // bottom cap, inward
    finish(m, flat);
    return m;
}

// A grid in the xz plane centred on the origin, facing up, with (cells + 1) squared vertices
// shared between cells.
MeshData makePlane(float size, int cells) {
    cells = std::max(cells, 1);
    MeshData m;
    float h = size * 0.5f;
    for (int i = 0; i <= cells; ++i) {
        for (int k = 0; k <= cells; ++k) {
            float fx = float(i) / float(cells), fz = float(k) / float(cells);
            m.positions.push_back({-h + size * fx, 0.0f, -h + size * fz});
            m.normals.push_back(kUp);
            m.uvs.push_back({fx, fz});
        }
    }
    std::uint32_t row = std::uint32_t(cells + 1);
    for (int i = 0; i < cells; ++i) {
        for (int k = 0; k < cells; ++k) {
            // With cells = 2 a row holds 3 vertices, so cell i = 1, k = 0 uses a = 3, b = 4, c =
            // 7, d = 6. Going to +z before +x makes the cross product point up.
            std::uint32_t a = std::uint32_t(i) * row + std::uint32_t(k);
            std::uint32_t b = a + 1;       // +z
            std::uint32_t c = a + row + 1; // +x +z
            std::uint32_t d = a + row;     // +x
            m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        }
    }
    return m;
}

// Faces -z: the corners run up the left edge and then across to +x, so the cross product agrees
// with the normal. u grows with x and v with y.
MeshData makeQuad(float size) {
    float h = size * 0.5f;
    MeshData m;
    m.positions = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
    m.normals.assign(4, Vec3(0, 0, -1));
    m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// Must list the same names that makeBuiltinMesh() compares against; nothing ties the two together.
const std::vector<std::string>& builtinMeshNames() {
    static const std::vector<std::string> names = {"cube", "sphere", "capsule", "cylinder", "plane", "quad"};
    return names;
}

// An unknown name yields an empty mesh rather than an error, which the caller can recognize by its
// lack of positions.
MeshData makeBuiltinMesh(const std::string& name) {
    if (name == "cube")
        return makeCube();
    if (name == "sphere")
        return makeSphere();
    if (name == "capsule")
        return makeCapsule();
    if (name == "cylinder")
        return makeCylinder();
    if (name == "plane")
        return makePlane();
    if (name == "quad")
        return makeQuad();
    return {};
}

// ---- mesh files ----------------------------------------------------------------------------

namespace {

using nlohmann::json;

// Reads a flat number array whose length must be a multiple of N, the components per vertex. An
// absent optional field counts as success and leaves `out` empty; an absent required field, a
// wrong type or a bad element returns false with `error` set. An empty array passes, even for a
// required field.
template <int N>
bool readFloats(const json& doc, const char* field, const std::string& src, std::vector<float>& out,
                bool required, std::string& error) {
    auto it = doc.find(field);
    if (it == doc.end()) {
        if (required)
            error = src + ": field \"" + field + "\" is missing (expected an array of numbers)";
        return !required;
    }
    if (!it->is_array()) {
        error = src + ": field \"" + field + "\" must be an array of numbers";
        return false;
    }
    if (it->size() % N != 0) {
        error = src + ": field \"" + field + "\" has " + std::to_string(it->size()) +
                " numbers, expected a multiple of " + std::to_string(N);
        return false;
    }
    out.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& v = (*it)[i];
        double d = v.is_number() ? v.get<double>() : 0.0;
        // Checked as a double, before narrowing, because a value such as 1e39 is finite here but
        // does not fit a float.
        if (!v.is_number() || !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
            error = src + ": field \"" + field + "\"[" + std::to_string(i) +
                    "] is not a number within the 32-bit float range";
            return false;
        }
        out.push_back(float(d));
    }
    return true;
}

} // namespace

// Checks run from the outside in: JSON syntax, header, field types, then the mesh as a whole. The
// first failure returns with `error` set and `ok` not yet set to true, possibly with a partly
// filled mesh, so callers must test `ok` before using it.
MeshFileResult parseMeshJson(const std::string& text, const std::string& src) {
    MeshFileResult r;
    json doc;
    std::string parseError;
    if (!parseJsonText(text, doc, parseError)) {
        r.error = src + ": " + parseError;
        return r;
    }
    if (!doc.is_object()) {
        r.error = src + ": not a JSON object";
        return r;
    }
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != "sixfronts-mesh") {
        r.error = src + ": field \"format\" must be \"sixfronts-mesh\"";
        return r;
    }
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() != 1) {
        r.error = src + ": field \"version\" must be 1";
        return r;
    }
    std::vector<float> pos, nor, uv, col;
    if (!readFloats<3>(doc, "positions", src, pos, true, r.error))
        return r;
    if (!readFloats<3>(doc, "normals", src, nor, false, r.error))
        return r;
    if (!readFloats<2>(doc, "uvs", src, uv, false, r.error))
        return r;
    if (!readFloats<4>(doc, "colors", src, col, false, r.error))
        return r;
    auto ind = doc.find("indices");
    if (ind == doc.end() || !ind->is_array()) {
        r.error = src + ": field \"indices\" is missing (expected an array of vertex numbers)";
        return r;
    }
    MeshData& m = r.mesh;
    for (std::size_t i = 0; i + 2 < pos.size(); i += 3)
        m.positions.push_back({pos[i], pos[i + 1], pos[i + 2]});
    for (std::size_t i = 0; i + 2 < nor.size(); i += 3)
        m.normals.push_back({nor[i], nor[i + 1], nor[i + 2]});
    for (std::size_t i = 0; i + 1 < uv.size(); i += 2)
        m.uvs.push_back({uv[i], uv[i + 1]});
    for (std::size_t i = 0; i + 3 < col.size(); i += 4)
        m.colors.push_back({col[i], col[i + 1], col[i + 2], col[i + 3]});
    for (std::size_t i = 0; i < ind->size(); ++i) {
        const json& v = (*ind)[i];
        // Accepts both of the JSON library's integer kinds, provided the value fits 32 bits.
        // Negative numbers and fractions such as 1.5 fail both halves. Whether the vertex exists
        // is checked later.
        if (!(v.is_number_unsigned() && v.get<std::uint64_t>() <= UINT32_MAX) &&
            !(v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= UINT32_MAX)) {
            r.error = src + ": field \"indices\"[" + std::to_string(i) + "] is not a vertex number";
            return r;
        }
        m.indices.push_back(v.get<std::uint32_t>());
    }
    if (auto fs = doc.find("flatShading"); fs != doc.end()) {
        if (!fs->is_boolean()) {
            r.error = src + ": field \"flatShading\" must be true or false";
            return r;
        }
        m.flatShading = fs->get<bool>();
    }
    // Reached for an absent or an empty "normals" array alike. computeNormals() must run before
    // validate(), which demands one normal per position.
    if (m.normals.empty() && !m.positions.empty()) {
        // Indices must be in range before the faces can be read.
        for (std::size_t i = 0; i < m.indices.size(); ++i)
            if (m.indices[i] >= m.positions.size()) {
                r.error = src + ": field \"indices\"[" + std::to_string(i) + "] is out of range";
                return r;
            }
        m.computeNormals();
    }
    std::string problem = m.validate();
    if (!problem.empty()) {
        r.error = src + ": " + problem;
        return r;
    }
    r.ok = true;
    return r;
}

MeshFileResult readMeshFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        MeshFileResult r;
        r.error = path.string() + ": cannot be opened";
        return r;
    }
    // The whole file is read before parsing; the path serves as the source name in error messages.
    std::stringstream ss;
    ss << in.rdbuf();
    return parseMeshJson(ss.str(), path.string());
}

// Writes the layout parseMeshJson() reads, with vectors flattened: two positions become six
// numbers. Optional arrays are left out when empty, and the flag when false. Normals are written
// even when empty, which the parser treats as absent and computes anew. The mesh is not validated
// here.
std::string meshToJson(const MeshData& m) {
    json doc;
    doc["format"] = "sixfronts-mesh";
    doc["version"] = 1;
    json pos = json::array(), nor = json::array(), uv = json::array(), col = json::array();
    for (const Vec3& p : m.positions)
        pos.insert(pos.end(), {p.x, p.y, p.z});
    for (const Vec3& n : m.normals)
        nor.insert(nor.end(), {n.x, n.y, n.z});
    for (const Vec2& t : m.uvs)
        uv.insert(uv.end(), {t.x, t.y});
    for (const Color& c : m.colors)
        col.insert(col.end(), {c.r, c.g, c.b, c.a});
    doc["positions"] = std::move(pos);
    doc["normals"] = std::move(nor);
    if (!m.uvs.empty())
        doc["uvs"] = std::move(uv);
    if (!m.colors.empty())
        doc["colors"] = std::move(col);
    doc["indices"] = m.indices;
    if (m.flatShading)
        doc["flatShading"] = true;
    return doc.dump();
}

// Writes to a neighbouring file first, "a.json.tmp" for "a.json", and then renames it over the
// target, so a failure to open or write the temporary file leaves an existing target as it was.
// `error` may be null.
bool writeMeshFile(const std::filesystem::path& path, const MeshData& mesh, std::string* error) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        // The enclosing block ends the stream's life, which flushes and closes the file before the
        // rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (error)
                *error = tmp.string() + ": cannot be written";
            return false;
        }
        out << meshToJson(mesh);
        if (!out.good()) {
            if (error)
                *error = tmp.string() + ": write failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error)
            *error = path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace sf::render
