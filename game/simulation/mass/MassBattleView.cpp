#include "simulation/mass/MassBattleView.hpp"

#include "simulation/mass/MassScenery.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace game::mass {
namespace {

using sf::Color;
using sf::Mat4;
using sf::Vec3;
using sf::render::MeshData;

// Limbs of "Lit/Soldier" (uv.x = style * 10 + limb, uv.y = pivot height).
enum Limb { kStill = 0, kLeftLeg = 1, kRightLeg = 2, kLeftArm = 3, kRightArm = 4 };

// Neutral colours (ART.md: skin, steel, wood and leather muted, so the army colour carries the
// meaning); `kCloth` is white so that the tint gives the army colour itself.
constexpr Color kCloth{1, 1, 1, 1};
constexpr Color kSkin{0.80f, 0.62f, 0.48f, 1};
constexpr Color kSteel{0.62f, 0.64f, 0.68f, 1};
constexpr Color kDarkSteel{0.40f, 0.41f, 0.44f, 1};
constexpr Color kWood{0.45f, 0.31f, 0.18f, 1};
constexpr Color kLeather{0.33f, 0.25f, 0.18f, 1};
constexpr Color kTrousers{0.36f, 0.34f, 0.31f, 1};
constexpr Color kHorse{0.45f, 0.33f, 0.24f, 1};

struct Builder {
    MeshData mesh;
    float h = 1;   // scale: the troop's height / 1.93 m
    int style = 0; // 0 sword, 1 spear, 2 bow

    Builder() { mesh.flatShading = true; }

    /// `part` at (x, y, z) (metres of a 1.93 m soldier), its colour, tinted by the army (tint 1) or
    /// not (0), moved by `limb` about its pivot.
    void add(MeshData part, Vec3 at, Color c, float tint, int limb = kStill, float pivot = 0,
             const Mat4& turn = Mat4(1.0f)) {
        Color v = c;
        v.a = tint;
        part.colors.assign(part.positions.size(), v);
        part.uvs.assign(part.positions.size(), sf::Vec2(float(style * 10 + limb), pivot * h));
        mesh.append(part, glm::translate(Mat4(1.0f), at * h) * turn);
    }
    /// `part` at (x, y, z) with the colours (and tint mask) its vertices already carry; still.
    void addColoured(MeshData part, Vec3 at) {
        part.uvs.assign(part.positions.size(), sf::Vec2(float(style * 10 + kStill), 0.0f));
        mesh.append(part, glm::translate(Mat4(1.0f), at * h));
    }
    void box(Vec3 size, Vec3 at, Color c, float tint, int limb = kStill, float pivot = 0) {
        add(sf::render::makeCube(size * h), at, c, tint, limb, pivot);
    }
};

enum class Look { Soldier, Knight, Rider };

Look lookOf(const TroopStats& t) {
    if (t.name.find("Knight") != std::string::npos)
        return Look::Knight;
    if (t.name.find("Rider") != std::string::npos)
        return Look::Rider;
    return Look::Soldier;
}

int styleOf(const TroopStats& t) {
    return t.archer ? 2 : t.reach > 2.2f ? 1 : 0;
}

// Triangle (a, b, c) of `m`, wound so that its face points away from `inside`.
void outward(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 inside) {
    const Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    const bool flip = glm::dot(glm::cross(pb - pa, pc - pa), (pa + pb + pc) / 3.0f - inside) < 0;
    m.indices.insert(m.indices.end(), {a, flip ? c : b, flip ? b : c});
}

// A box without its bottom face (never seen from above the ground) on its eight corners, shared
// by the faces (flat shading takes the face normals on the GPU): ten triangles, eight vertices.
// The bottom corners take `low`, the top ones `high`; the colour (and the army tint in its alpha)
// runs between them up the sides.
MeshData openBox(Vec3 size, Color low, Color high) {
    MeshData m;
    m.flatShading = true;
    for (int k = 0; k < 8; ++k) {
        const Vec3 s{k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f};
        m.positions.push_back(s * size * 0.5f);
        m.normals.push_back(glm::normalize(s));
        m.colors.push_back(k & 2 ? high : low);
    }
    // Corner k has x from bit 0, y from bit 1, z from bit 2.
    const std::uint32_t faces[5][4] = {{2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        outward(m, f[0], f[1], f[2], Vec3(0));
        outward(m, f[0], f[2], f[3], Vec3(0));
    }
    return m;
}

// A four-sided pyramid standing on its apex, its flat top up, on five corners: six triangles.
// The apex (the chin) takes `low`, the top square (a helmet or cap seen from above) `high`.
MeshData headPyramid(Vec3 size, Color low, Color high) {
    MeshData m;
    m.flatShading = true;
    for (int k = 0; k < 4; ++k) {
        const Vec3 s{k & 1 ? 1.0f : -1.0f, 1.0f, k & 2 ? 1.0f : -1.0f};
        m.positions.push_back(s * size * 0.5f);
        m.normals.push_back(glm::normalize(Vec3(s.x, 0.5f, s.z)));
        m.colors.push_back(high);
    }
    m.positions.push_back({0, -size.y * 0.5f, 0});
    m.normals.push_back({0, -1, 0});
    m.colors.push_back(low);
    const Vec3 inside{0, size.y * 0.25f, 0};
    outward(m, 0, 1, 4, inside);
    outward(m, 1, 3, 4, inside);
    outward(m, 3, 2, 4, inside);
    outward(m, 2, 0, 4, inside);
    outward(m, 0, 1, 3, Vec3(0, -size.y, 0));
    outward(m, 0, 3, 2, Vec3(0, -size.y, 0));
    return m;
}

/// `c` with the army tint `tint` in its alpha (the vertex colours' tint mask).
Color tinted(Color c, float tint) {
    c.a = tint;
    return c;
}

} // namespace

MeshData MassBattleView::soldierMesh(const TroopStats& troop) {
    Builder b;
    b.h = std::max(troop.height, 0.5f) / 1.93f;
    b.style = styleOf(troop);
    const Look look = lookOf(troop);
    const float hip = 0.85f, shoulder = 1.5f;
    if (look == Look::Rider) {
        // A simple four-legged mount; its legs step in diagonal pairs with the walk.
        b.box({0.5f, 0.5f, 1.5f}, {0, 1.0f, 0}, kHorse, 0);
        b.box({0.26f, 0.5f, 0.3f}, {0, 1.35f, 0.85f}, kHorse, 0);
        b.box({0.22f, 0.22f, 0.4f}, {0, 1.55f, 1.05f}, kHorse, 0);
        for (int k = 0; k < 4; ++k) {
            const float x = (k % 2 ? 0.17f : -0.17f), z = (k / 2 ? 0.55f : -0.55f);
            b.box({0.14f, 0.78f, 0.14f}, {x, 0.39f, z}, kHorse, 0, (k == 0 || k == 3) ? kLeftLeg : kRightLeg,
                  0.78f);
        }
        b.box({0.56f, 0.36f, 1.2f}, {0, 1.1f, -0.05f}, kCloth, 1); // caparison in the army colour
        // The rider, sitting: body, arms, head, a cape, a lance-like spear.
        b.box({0.46f, 0.6f, 0.3f}, {0, 1.65f, -0.05f}, kCloth, 1);
        b.box({0.14f, 0.5f, 0.14f}, {-0.3f, 1.66f, 0.0f}, kCloth, 1, kLeftArm, 1.9f);
        b.box({0.14f, 0.5f, 0.14f}, {0.3f, 1.66f, 0.0f}, kCloth, 1, kRightArm, 1.9f);
        b.add(sf::render::makeSphere(0.17f * b.h, 6, 4, true), {0, 2.13f, -0.05f}, kSkin, 0);
        b.box({0.5f, 0.7f, 0.04f}, {0, 1.6f, -0.24f}, kCloth, 1);
        b.box({0.05f, 0.05f, 1.6f}, {0.3f, 1.45f, 0.55f}, kWood, 0, kRightArm, 1.9f);
        return b.mesh;
    }
    const bool knight = look == Look::Knight;
    const float wide = knight ? 1.22f : 1.0f;
    // Legs: trousers (or greaves) and boots, swinging from the hip.
    const Color legs = knight ? kDarkSteel : kTrousers;
    for (int side = -1; side <= 1; side += 2) {
        const int limb = side < 0 ? kLeftLeg : kRightLeg;
        b.box({0.2f * wide, 0.72f, 0.23f}, {0.13f * wide * float(side), 0.49f, 0}, legs, 0, limb, hip);
        b.box({0.22f * wide, 0.14f, 0.3f}, {0.13f * wide * float(side), 0.07f, 0.03f}, kLeather, 0, limb,
              hip);
    }
    // Tunic (the army colour), belt.
    b.box({0.56f * wide, 0.7f, 0.32f * wide}, {0, 1.2f, 0}, kCloth, 1);
    b.box({0.58f * wide, 0.09f, 0.34f * wide}, {0, 0.9f, 0}, kLeather, 0);
    if (knight)
        b.box({0.6f * wide, 0.16f, 0.36f * wide}, {0, 1.5f, 0}, kSteel, 0); // pauldrons
    // Arms: sleeves in the army colour (steel on the knight), hands.
    const Color sleeve = knight ? kSteel : kCloth;
    const float sleeveTint = knight ? 0.0f : 1.0f;
    for (int side = -1; side <= 1; side += 2) {
        const int limb = side < 0 ? kLeftArm : kRightArm;
        const float x = 0.36f * wide * float(side);
        b.box({0.15f, 0.56f, 0.15f}, {x, 1.24f, 0.02f}, sleeve, sleeveTint, limb, shoulder);
        b.box({0.13f, 0.13f, 0.13f}, {x, 0.9f, 0.02f}, kSkin, 0, limb, shoulder);
    }
    // Head, and a helmet (a tall one on the knight, a cap on archers, a kettle hat otherwise).
    b.add(sf::render::makeSphere(0.19f * b.h, 6, 4, true), {0, 1.74f, 0}, kSkin, 0);
    if (knight) {
        b.box({0.36f, 0.42f, 0.36f}, {0, 1.78f, 0}, kSteel, 0);
        b.box({0.06f, 0.12f, 0.3f}, {0, 2.04f, 0}, kCloth, 1); // crest
    } else if (troop.archer) {
        b.box({0.34f, 0.1f, 0.34f}, {0, 1.9f, 0}, kLeather, 0);
    } else {
        b.add(sf::render::makeCylinder(0.22f * b.h, 0.12f * b.h, 6, true), {0, 1.89f, 0}, kSteel, 0);
    }
    // The troop's weapon, carried by the right arm (a bow by the left).
    if (troop.archer) {
        b.box({0.05f, 1.2f, 0.05f}, {-0.42f, 1.0f, 0.22f}, kWood, 0, kLeftArm, shoulder);
        b.box({0.02f, 1.1f, 0.02f}, {-0.42f, 1.0f, 0.12f}, kCloth, 0, kLeftArm, shoulder); // string
        b.box({0.14f, 0.55f, 0.14f}, {0.12f, 1.35f, -0.24f}, kLeather, 0);                 // quiver
    } else if (b.style == 1) {
        // Long reach: a spear longer than the body, upright; the attack lowers it forward.
        b.box({0.06f, 2.6f, 0.06f}, {0.38f, 1.2f, 0.12f}, kWood, 0, kRightArm, shoulder);
        b.box({0.1f, 0.22f, 0.1f}, {0.38f, 2.55f, 0.12f}, kSteel, 0, kRightArm, shoulder);
    } else if (knight) {
        // A two-handed sword held forward and up.
        b.box({0.08f, 0.08f, 1.3f}, {0.3f, 0.95f, 0.7f}, kSteel, 0, kRightArm, shoulder);
        b.box({0.34f, 0.06f, 0.06f}, {0.3f, 0.95f, 0.1f}, kDarkSteel, 0, kRightArm, shoulder);
    } else {
        // Sword in the right hand, pointing forward; a round shield on the left arm.
        b.box({0.06f, 0.06f, 0.85f}, {0.4f, 0.92f, 0.45f}, kSteel, 0, kRightArm, shoulder);
        // The cylinder stands along y: turned about x, its disc faces forward.
        b.add(sf::render::makeCylinder(0.3f * b.h, 0.05f * b.h, 8, true), {-0.45f, 1.15f, 0.22f}, kCloth, 1,
              kLeftArm, shoulder, glm::rotate(Mat4(1.0f), 1.5707963f, Vec3(1, 0, 0)));
    }
    return b.mesh;
}

MeshData MassBattleView::farSoldierMesh(const TroopStats& troop) {
    Builder b;
    b.h = std::max(troop.height, 0.5f) / 1.93f;
    b.style = styleOf(troop);
    const Look look = lookOf(troop);
    const Color cloth = tinted(kCloth, 1), plain = tinted(kHorse, 0);
    if (look == Look::Rider) {
        b.addColoured(openBox(Vec3(0.5f, 0.8f, 1.5f) * b.h, plain, plain), {0, 0.4f, 0});
        b.addColoured(openBox(Vec3(0.56f, 1.4f, 1.2f) * b.h, cloth, cloth), {0, 1.5f, 0});
        return b.mesh;
    }
    const bool knight = look == Look::Knight;
    const float wide = knight ? 1.22f : 1.0f;
    // Legs and body as one block, its colour running from the legs' at the feet to the army
    // colour at the shoulders, and a head from the chin's skin up to the helmet's top: sixteen
    // triangles. The near soldier's colours in about the same shares, so the step from one level
    // of detail to the other is not a band of brighter colour across the field.
    const Color legs = tinted(knight ? kDarkSteel : kTrousers, 0);
    const Color helmet = tinted(troop.archer ? kLeather : kSteel, 0);
    b.addColoured(openBox(Vec3(0.56f * wide, 1.55f, 0.34f * wide) * b.h, legs, cloth), {0, 0.775f, 0});
    b.addColoured(headPyramid(Vec3(0.34f, 0.42f, 0.34f) * b.h, tinted(kSkin, 0), helmet), {0, 1.76f, 0});
    if (b.style == 1 && !troop.archer) {
        // The spear, upright, as a long three-sided needle standing on its point at the block's
        // front right foot corner (corner 5: +x, bottom, +z) and widest at the top, a steel
        // triangle 0.14 m across at 2.65 m: three more triangles on three more corners. A shaft
        // tapering up would be thinnest exactly where it shows above the helmets; this way the
        // part above the heads is 0.1-0.14 m wide and still covers a pixel at 50-100 m. Without
        // it the crowd beyond the near soldiers has no spears.
        MeshData& m = b.mesh;
        const std::uint32_t butt = 5, base = std::uint32_t(m.positions.size());
        const Vec3 top = Vec3(0.38f * wide, 2.65f, 0.12f) * b.h;
        // The top corners' directions (degrees, x = cos, z = sin) keep the side faces off the
        // direction opposite the foot corner's own normal (45 degrees, out of the block), which
        // the side faces share: each face's corner normals then sum outward.
        const float angles[3] = {225.0f, 345.0f, 105.0f};
        for (int k = 0; k < 3; ++k) {
            const float a = glm::radians(angles[k]);
            const Vec3 out{std::cos(a), 0.0f, std::sin(a)};
            m.positions.push_back(top + out * (0.08f * b.h));
            m.normals.push_back(out);
            m.colors.push_back(tinted(kSteel, 0));
            m.uvs.push_back(sf::Vec2(float(b.style * 10 + kStill), 0.0f));
        }
        const Vec3 inside = (m.positions[butt] + top * 3.0f) / 4.0f;
        outward(m, butt, base, base + 1, inside);
        outward(m, butt, base + 1, base + 2, inside);
        outward(m, butt, base + 2, base, inside);
    }
    return b.mesh;
}

MeshData MassBattleView::arrowMesh() {
    Builder b;
    const float l = MassDrawList::kArrowLength;
    b.box({0.03f, 0.03f, l * 0.9f}, {0, 0, -0.02f}, kWood, 0);
    b.box({0.05f, 0.05f, 0.1f}, {0, 0, l * 0.45f}, kSteel, 0);
    b.box({0.16f, 0.01f, 0.18f}, {0, 0, -l * 0.38f}, kCloth, 1); // fletching, in the army colour
    b.box({0.01f, 0.16f, 0.18f}, {0, 0, -l * 0.38f}, kCloth, 1);
    return b.mesh;
}

MassBattleView::MassBattleView(sf::render::Renderer& renderer, const MassBattle& battle)
    : renderer_(renderer) {
    soldier_ = renderer_.material("Lit/Soldier");
    // Far soldiers (from about 43 m in a 720-pixel picture) and arrows cast no shadow: at the
    // default distances that is beyond or at the edge of the shadows, and the shadow pass would
    // take their vertices a second time.
    noShadow_ = soldier_;
    noShadow_.castShadows = false;
    groundMaterial_ = renderer_.material("Lit");
    groundMaterial_.castShadows = false;
    for (std::size_t t = 0; t < battle.troopCount(); ++t) {
        meshes_.push_back(renderer_.createMesh(soldierMesh(battle.troop(int(t)))));
        meshes_.push_back(renderer_.createMesh(farSoldierMesh(battle.troop(int(t)))));
    }
    arrow_ = renderer_.createMesh(arrowMesh());
    ground_ = renderer_.findMesh("plane");
}

MassBattleView::~MassBattleView() {
    for (sf::render::MeshId id : meshes_)
        renderer_.destroyMesh(id);
    renderer_.destroyMesh(arrow_);
}

void MassBattleView::draw(const MassBattle& battle, const sf::render::CameraView& camera,
                          float widthOverHeight, float heightPixels) {
    if (scenery_) {
        scenery_->draw(renderer_);
    } else if (drawGround_) {
        const MassField& f = battle.field();
        const sf::Vec2 lo = f.origin(), hi = f.extentMax();
        // The built-in plane is 10 m square; a margin keeps the edge out of low views.
        const Vec3 size{(hi.x - lo.x) / 10.0f * 1.5f, 1, (hi.y - lo.y) / 10.0f * 1.5f};
        const Mat4 groundWorld = glm::scale(
            glm::translate(Mat4(1.0f), Vec3((lo.x + hi.x) * 0.5f, -0.01f, (lo.y + hi.y) * 0.5f)), size);
        renderer_.draw(ground_, groundMaterial_, groundWorld, Color{0.42f, 0.52f, 0.30f, 1});
    }

    list_.prepare(battle, MassDrawView::fromCamera(camera, widthOverHeight, heightPixels));
    for (const MassBatch& b : list_.batches()) {
        if (b.instances.empty())
            continue;
        const sf::render::MeshId mesh = meshes_[std::size_t(b.troop) * kMassLods + std::size_t(b.lod)];
        renderer_.drawInstances(mesh, b.lod == MassLod::Near ? soldier_ : noShadow_, b.instances, b.bounds);
    }
    if (!list_.arrows().empty())
        renderer_.drawInstances(arrow_, noShadow_, list_.arrows(), list_.arrowBounds());
}

} // namespace game::mass
