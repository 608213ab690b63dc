// The six battlefields: ground, scenery, sun, camera and the battle's scene objects; the user
// interface comes from battle_ui.cpp.
#include "battle_ui.hpp"
#include "scenes.hpp"

#include "campaign/Campaign.hpp"
#include "campaign/TroopRoster.hpp"

#include <cmath>
#include <cstdint>
#include <functional>

namespace scenegen {

namespace {

// --- Scenery parts.

/// A drawn part: a built-in mesh at a pose with a lit material.
Json part(std::string_view name, std::string_view mesh, Vec3 pos, Vec3 rot, Vec3 scale, Color c,
          bool shadows = true) {
    // The castShadows key is written only to turn shadows off. A part that casts them carries no
    // key and leaves the choice to whatever reads the scene.
    Json o = object(name);
    at(o, pos, rot, scale);
    Json material{{"shader", "Lit"}, {"color", color(c)}};
    if (!shadows)
        material["castShadows"] = false;
    with(o, "MeshRenderer", Json{{"mesh", std::string(mesh)}, {"material", material}});
    return o;
}

/// A part that also blocks: a box collider over its (scaled) unit box. The navigation mesh bakes
/// static colliders as obstacles.
Json solid(std::string_view name, std::string_view mesh, Vec3 pos, Vec3 rot, Vec3 scale, Color c) {
    // The collider is sized in the part's own units, so the part's scale applies to it as well. A
    // hay bale scaled (1.4, 0.8, 1.4) uses the cylinder branch and gets a box of 1.4 x 1.6 x 1.4;
    // without that branch only half its length would block.
    Json o = part(name, mesh, pos, rot, scale, c);
    // The built-in cylinder is 2 units tall; the other meshes fill the unit box.
    if (mesh == "cylinder")
        with(o, "BoxCollider", Json{{"size", vec(Vec3{1, 2, 1})}});
    else
        with(o, "BoxCollider");
    return o;
}

/// Deterministic numbers for scenery layout (the files are the same on every machine).
class Scatter {
  public:
    // Unsigned arithmetic wraps modulo 2^32 by the rules of the language, which is what makes the
    // sequence identical everywhere. Each landscape takes its own seed, 1 to 6, so editing one
    // does not move the scenery of the others.
    explicit Scatter(std::uint32_t seed) : s_(seed * 2654435761u + 1013904223u) {}
    /// Uniform in [a, b).
    float range(float a, float b) {
        // Every call advances the state, so a layout depends on the order and number of draws.
        // Adding, removing or moving one call changes every later number in the same landscape.
        s_ = s_ * 1664525u + 1013904223u;
        // The low 8 bits are dropped and the remaining 24 fit a float exactly, so the fraction
        // stays below 1. If the shifted value is 2^23, the fraction is 0.5 and range(5, 8) gives
        // 6.5.
        return a + (b - a) * float(s_ >> 8) / float(1u << 24);
    }

  private:
    std::uint32_t s_;
};

/// Whether a piece of `radius` at (x, z) keeps out of the battle's clear area.
bool outsideClearArea(float x, float z, float radius) {
    // The piece counts as a square of half side `radius`, and it is outside as soon as it lies
    // wholly beyond one edge. The comparisons are strict, so a piece that just touches the edge
    // counts as inside.
    return x + radius < kClearArea.minX || x - radius > kClearArea.maxX || z + radius < kClearArea.minZ ||
           z - radius > kClearArea.maxZ;
}

/// Places `count` pieces in the band between two rectangles around the origin (inner half sizes
/// `inner`, outer `outer`), keeping them apart by `spacing` and out of the clear area and of the
/// camera's foreground (x > 44 near z = 0).
std::vector<Vec2> scatter(Scatter& rnd, int count, Vec2 inner, Vec2 outer, float radius, float spacing) {
    std::vector<Vec2> out;
    // The cap on tries guarantees an end when the band is too crowded, so the result may hold
    // fewer than `count` points. For 26 trees the loop gives up after 1,560 tries. Callers number
    // their pieces as they come and do not rely on the count.
    for (int tries = 0; tries < count * 60 && int(out.size()) < count; ++tries) {
        // The y of these points is world z. Braces evaluate their elements left to right, so x is
        // always drawn before z; as plain function arguments the two draws would have no fixed
        // order.
        const Vec2 p{rnd.range(-outer.x, outer.x), rnd.range(-outer.y, outer.y)};
        // Both coordinates must be inside for a point to be rejected, which leaves a rectangular
        // ring. With `inner` at {0, 0} nothing is rejected here, and only the tests below limit
        // the point.
        if (std::fabs(p.x) < inner.x && std::fabs(p.y) < inner.y)
            continue;
        if (!outsideClearArea(p.x, p.y, radius))
            continue;
        if (p.x > 44 && std::fabs(p.y) < 30)
            continue; // in front of the camera
        // The clearance is measured to the edge of the piece, so its radius is added to the
        // distance required between the centres.
        if (glm::length(p - kTurretSpot) < kTurretClearance + radius)
            continue;
        bool near = false;
        // Spacing runs from centre to centre and takes no account of `radius`, so the caller has
        // to choose a value that already covers the width of its pieces.
        for (const Vec2& q : out)
            near = near || glm::length(p - q) < spacing;
        if (!near)
            out.push_back(p);
    }
    return out;
}

// Holds parts under one name; whatever is added as a child is placed relative to the group's own
// pose.
Json group(std::string_view name) {
    return object(name);
}

// --- Pieces shared by several landscapes.

Json broadTree(std::string_view name, Vec2 p, float h, Color trunk, Color leaves, Scatter& rnd) {
    // Builds the tree around its foot and sizes everything from `h`, which is not the exact
    // height: with h = 6 the trunk is 3.6 tall and the crown reaches from 2.34 to 6.66. One number
    // is drawn, for the yaw.
    Json t = group(name);
    at(t, {p.x, 0, p.y}, {0, rnd.range(0, 360), 0});
    // Only a narrow column around the trunk blocks, from the ground to 0.7 of `h`. The crown parts
    // have no collider, so they do not widen the obstacle.
    with(t, "BoxCollider",
         Json{{"center", vec(Vec3{0, h * 0.35f, 0})}, {"size", vec(Vec3{0.7f, h * 0.7f, 0.7f})}});
    // The built-in cylinder is 2 units tall, so a scale of 0.3 h gives a height of 0.6 h, and
    // centring it at 0.3 h puts its foot on the ground.
    child(t, part("Trunk", "cylinder", {0, h * 0.3f, 0}, {0, 0, 0}, {0.5f, h * 0.3f, 0.5f}, trunk));
    const float r = h * 0.45f;
    child(t, part("Crown", "sphere", {0, h * 0.75f, 0}, {0, 0, 0}, {r * 2, r * 1.6f, r * 2}, leaves));
    child(t, part("Crown Side", "sphere", {r * 0.5f, h * 0.62f, r * 0.2f}, {0, 0, 0},
                  {r * 1.3f, r * 1.1f, r * 1.3f}, leaves));
    return t;
}

Json rock(std::string_view name, Vec2 p, float size, Color c, Scatter& rnd) {
    // Turn and scale are drawn into named vectors first because the order in which function
    // arguments are evaluated is not fixed, and a different order would give a different rock from
    // the same seed.
    const Vec3 turn{rnd.range(-12, 12), rnd.range(0, 360), rnd.range(-12, 12)};
    const Vec3 scale{size * rnd.range(0.9f, 1.4f), size * rnd.range(0.5f, 0.8f),
                     size * rnd.range(0.8f, 1.2f)};
    return solid(name, "cube", {p.x, size * 0.3f, p.y}, turn, scale, c);
}

// The centre sits lower than half the height, which sinks the shrub slightly: at size 1.6 it is
// 0.96 tall, centred at 0.4, and reaches 0.08 below the ground. It has no collider, so it is no
// obstacle.
Json shrub(std::string_view name, Vec2 p, float size, Color c) {
    return part(name, "sphere", {p.x, size * 0.25f, p.y}, {0, 0, 0}, {size, size * 0.6f, size}, c);
}

/// A ground patch: a thin flat box just above the ground, drawn only (no collider, no shadow).
Json patch(std::string_view name, Vec2 p, Vec2 size, float yaw, Color c, float lift = 0.01f) {
    // `lift` is the thickness of the box as well as the height of its top, since the centre is at
    // half of it and the underside at y = 0.
    return part(name, "cube", {p.x, lift * 0.5f, p.y}, {0, yaw, 0}, {size.x, lift, size.y}, c, false);
}

/// A wooden fence along x from x0 to x1 at z (posts every 4 units, two rails).
Json fenceAlongX(std::string_view name, float x0, float x1, float z, Color wood) {
    Json f = group(name);
    // Posts stand at both ends, one more than there are spans: from -44 to 40 is 84 units, 21
    // spans and 22 posts. The last post meets the end of the rails only if the length is a
    // multiple of 4.
    const int posts = int(std::round((x1 - x0) / 4.0f));
    for (int i = 0; i <= posts; ++i)
        child(f,
              part("Post", "cube", {x0 + 4.0f * float(i), 0.6f, z}, {0, 0, 0}, {0.22f, 1.2f, 0.22f}, wood));
    const float len = x1 - x0, mid = (x0 + x1) * 0.5f;
    // One collider on the upper rail blocks the whole length; the posts and the low rail are only
    // drawn.
    child(f, solid("Rail", "cube", {mid, 0.9f, z}, {0, 0, 0}, {len, 0.12f, 0.08f}, wood));
    child(f, part("Low Rail", "cube", {mid, 0.45f, z}, {0, 0, 0}, {len, 0.12f, 0.08f}, wood));
    return f;
}
// The same fence with the axes exchanged: the two ends are z values and the fixed coordinate x
// comes after them.
Json fenceAlongZ(std::string_view name, float z0, float z1, float x, Color wood) {
    Json f = group(name);
    const int posts = int(std::round((z1 - z0) / 4.0f));
    for (int i = 0; i <= posts; ++i)
        child(f,
              part("Post", "cube", {x, 0.6f, z0 + 4.0f * float(i)}, {0, 0, 0}, {0.22f, 1.2f, 0.22f}, wood));
    const float len = z1 - z0, mid = (z0 + z1) * 0.5f;
    child(f, solid("Rail", "cube", {x, 0.9f, mid}, {0, 0, 0}, {0.08f, 0.12f, len}, wood));
    child(f, part("Low Rail", "cube", {x, 0.45f, mid}, {0, 0, 0}, {0.08f, 0.12f, len}, wood));
    return f;
}

// --- The landscapes.

void plains(Json& s) {
    Scatter rnd(1);
    const Color wood = hex(0x8B6A45), trunk = hex(0x6B4A2E);
    Json scenery = group("Scenery");
    for (float z : {-24.0f, 24.0f})
        child(scenery, fenceAlongX(z < 0 ? "Fence South" : "Fence North", -44, 40, z, wood));
    child(scenery, fenceAlongZ("Fence West", -24, 24, -44, wood));
    // Hay bales on the flanks, inside the fence.
    int n = 0;
    // The 90 degree roll lays the cylinder on its side, and the height of 0.7 is half its 1.4
    // diameter, so the bale rests on the ground.
    for (Vec2 p : {Vec2{-24, 18}, Vec2{-20, 19.5f}, Vec2{8, -19}, Vec2{26, 18.5f}, Vec2{-2, 20}})
        child(scenery, solid("Hay Bale " + std::to_string(++n), "cylinder", {p.x, 0.7f, p.y},
                             {0, rnd.range(0, 180), 90}, {1.4f, 0.8f, 1.4f}, hex(0xD9B95B)));
    n = 0;
    // The inner half sizes of 48 x 28 lie beyond the fences at x = -44 and z = -24 and 24, so no
    // trunk can stand on a fence or in the field.
    for (Vec2 p : scatter(rnd, 26, {48, 28}, {120, 90}, 3, 9)) {
        // Height, leaf colour and then the yaw inside broadTree are drawn in this order for each
        // tree; separate statements keep it fixed.
        const float h = rnd.range(5, 8);
        const Color leaves = rnd.range(0, 1) < 0.5f ? hex(0x3F7A2E) : hex(0x4E8A36);
        child(scenery, broadTree("Tree " + std::to_string(++n), p, h, trunk, leaves, rnd));
    }
    // A barn in the far corner.
    Json barn = group("Barn");
    at(barn, {-62, 0, 34}, {0, 20, 0});
    child(barn, solid("Walls", "cube", {0, 2.5f, 0}, {0, 0, 0}, {12, 5, 8}, hex(0x9E3B2C)));
    // A slab 5.2 wide pitched at 35 degrees covers about 4.26 across. Centred 2.1 from the middle,
    // the two halves meet at the ridge and overhang the walls, which end at 4, by about 0.2.
    child(barn, part("Roof Left", "cube", {0, 5.9f, -2.1f}, {-35, 0, 0}, {12.6f, 0.3f, 5.2f}, hex(0x4A4A4A)));
    child(barn, part("Roof Right", "cube", {0, 5.9f, 2.1f}, {35, 0, 0}, {12.6f, 0.3f, 5.2f}, hex(0x4A4A4A)));
    // The wall face is at x = 6 and the door reaches 6.045, so it stands just proud of the wall
    // instead of sharing its plane.
    child(barn, part("Door", "cube", {6.02f, 1.6f, 0}, {0, 0, 0}, {0.05f, 3.2f, 3}, hex(0xE8E2D0)));
    child(scenery, barn);
    n = 0;
    // Patches have no collider and may lie under trees, so the zero inner size lets them fall
    // close to the field; the clear area is still kept by their nominal radius of 6.
    for (Vec2 p : scatter(rnd, 14, {0, 0}, {90, 60}, 6, 14)) {
        const Vec2 size{rnd.range(8, 18), rnd.range(6, 14)};
        child(scenery,
              patch("Grass Patch " + std::to_string(++n), p, size, rnd.range(0, 180), hex(0x7DB055)));
    }
    s["objects"].push_back(std::move(scenery));
}

void snowfield(Json& s) {
    Scatter rnd(2);
    Json scenery = group("Scenery");
    int n = 0;
    for (Vec2 p : scatter(rnd, 34, {40, 21}, {120, 90}, 2, 6)) {
        const float h = rnd.range(6, 9);
        Json t = group("Birch " + std::to_string(++n));
        at(t, {p.x, 0, p.y}, {rnd.range(-4, 4), rnd.range(0, 360), rnd.range(-4, 4)});
        with(t, "BoxCollider",
             Json{{"center", vec(Vec3{0, h * 0.4f, 0})}, {"size", vec(Vec3{0.5f, h * 0.8f, 0.5f})}});
        child(t, part("Trunk", "cylinder", {0, h * 0.4f, 0}, {0, 0, 0}, {0.32f, h * 0.4f, 0.32f},
                      hex(0xEDEBE4)));
        // The marks climb the trunk at 0.2, 0.4 and 0.6 of its tree's height. An unturned mark
        // reaches x = 0.18 while the trunk's radius is 0.16, so it shows on the bark.
        for (int b = 0; b < 3; ++b)
            child(t, part("Mark", "cube", {0.12f, h * (0.2f + 0.2f * float(b)), 0}, {0, float(b) * 70, 0},
                          {0.12f, 0.12f, 0.25f}, hex(0x2B2B2B)));
        child(t, part("Crown", "sphere", {0, h * 0.85f, 0}, {0, 0, 0}, {2.2f, 3.0f, 2.2f}, hex(0xB7C27A)));
        child(scenery, t);
    }
    n = 0;
    // A drift is centred on the ground, so half of its 1.6 height is buried and 0.8 shows.
    for (Vec2 p : {Vec2{-26, 18}, Vec2{-6, -19}, Vec2{18, 19}, Vec2{32, -18.5f}}) {
        const Vec3 turn{0, rnd.range(0, 180), 0};
        const Vec3 size{rnd.range(4, 6), 1.6f, rnd.range(2.5f, 3.5f)};
        child(scenery,
              solid("Snow Drift " + std::to_string(++n), "sphere", {p.x, 0, p.y}, turn, size, hex(0xF4F7FA)));
    }
    n = 0;
    for (Vec2 p : scatter(rnd, 16, {0, 0}, {90, 60}, 6, 12)) {
        const Vec2 size{rnd.range(8, 20), rnd.range(6, 14)};
        child(scenery, patch("Snow Patch " + std::to_string(++n), p, size, rnd.range(0, 180), hex(0xD8E1EA)));
    }
    // Thicker than the snow patches (0.03 against 0.01), so the ice is drawn above any patch that
    // overlaps it.
    child(scenery, patch("Frozen Pond", {-58, -34}, {26, 16}, 15, hex(0xB9D3E6), 0.03f));
    s["objects"].push_back(std::move(scenery));
}

void hills(Json& s) {
    Scatter rnd(3);
    Json scenery = group("Scenery");
    // Terraces: stepped fields rising away from the battle on three sides.
    auto terraces = [&](std::string_view name, Vec3 pos, float yaw, float width) {
        Json t = group(name);
        at(t, pos, {0, yaw, 0});
        // Each step is a full block from the ground up, 1.1 higher and 6 narrower than the one
        // before and 6 further back. For a width of 38 the first is 1.1 high and the fourth 4.4
        // high and 20 wide.
        for (int i = 0; i < 4; ++i) {
            const float depth = 6.0f, h = 1.1f * float(i + 1);
            Json step =
                solid("Step " + std::to_string(i + 1), "cube", {0, h * 0.5f, depth * float(i)}, {0, 0, 0},
                      {width - 6.0f * float(i), h, depth}, i % 2 == 0 ? hex(0x5E9447) : hex(0x6FA652));
            child(t, step);
            child(t, patch("Paddy " + std::to_string(i + 1), {0, depth * float(i)},
                           {width - 6.0f * float(i) - 1.5f, depth - 1.5f}, 0, hex(0x8DB8A8)));
            // patch() puts its piece on the ground, so the one just appended is lifted onto its
            // step. The extra 0.005 is half the patch's thickness: on the second step, 2.2 high,
            // the centre goes to 2.205. This must directly follow the child() call, since it
            // addresses the last child.
            t["children"].back()["position"] = vec(Vec3{0, h + 0.005f, depth * float(i)});
        }
        child(scenery, t);
    };
    // The north terraces leave a path where the turret stands.
    terraces("Terraces North West", {-23, 0, 27}, 0, 38);
    // This one starts at x = 10 and the north-west one ends at x = -4, which leaves the path 14
    // units wide.
    terraces("Terraces North East", {22, 0, 27}, 0, 24);
    // The steps climb along the group's own z, so the yaw turns them to rise away from the field:
    // 180 towards -z here, -90 towards -x for the west side.
    terraces("Terraces South", {-4, 0, -27}, 180, 76);
    terraces("Terraces West", {-47, 0, 0}, -90, 50);
    int n = 0;
    for (Vec2 p : scatter(rnd, 10, {70, 52}, {140, 100}, 10, 30)) {
        const Vec3 turn{0, rnd.range(0, 180), 0};
        // The centre is 4 below the ground, so heights of 18 to 30 show as hills of 5 to 11. They
        // are drawn without collider or shadow.
        const Vec3 size{rnd.range(30, 50), rnd.range(18, 30), rnd.range(24, 40)};
        child(scenery, part("Hill " + std::to_string(++n), "sphere", {p.x, -4, p.y}, turn, size,
                            hex(0x4F8A3E), false));
    }
    n = 0;
    for (Vec2 p : {Vec2{-30, 18}, Vec2{2, -18}, Vec2{24, 19}})
        child(scenery, broadTree("Pine " + std::to_string(++n), p, 6, hex(0x5B4030), hex(0x2F6B3A), rnd));
    s["objects"].push_back(std::move(scenery));
}

void desert(Json& s) {
    Scatter rnd(4);
    Json scenery = group("Scenery");
    int n = 0;
    for (Vec2 p : scatter(rnd, 30, {38, 17}, {120, 90}, 2.5f, 7)) {
        const float size = rnd.range(1.5f, 4);
        const Color c = rnd.range(0, 1) < 0.5f ? hex(0xC99A62) : hex(0xB5834F);
        child(scenery, rock("Sandstone " + std::to_string(++n), p, size, c, rnd));
    }
    // A ruined wall beyond the enemy, with gaps.
    Json ruin = group("Ruined Wall");
    for (int i = 0; i < 6; ++i) {
        // The missing third piece opens a gap of 9.5, against 1.5 between neighbours. Skipping
        // before the draw means it uses no random number.
        if (i == 2)
            continue;
        const float z = -20.0f + 8.0f * float(i);
        child(ruin, solid("Wall " + std::to_string(i + 1), "cube", {-46, 1.2f + 0.3f * float(i % 3), z},
                          {0, rnd.range(-3, 3), 0}, {1.6f, 2.4f + 0.6f * float(i % 3), 6.5f}, hex(0xD0A46C)));
    }
    child(scenery, ruin);
    n = 0;
    for (Vec2 p : scatter(rnd, 12, {44, 24}, {110, 80}, 2, 9)) {
        Json palm = group("Palm " + std::to_string(++n));
        at(palm, {p.x, 0, p.y}, {0, rnd.range(0, 360), 0});
        // The collider stands upright although the drawn trunk leans by 6 degrees; the lean brings
        // the trunk's top to about x = 0.67, where the leaves are centred.
        with(palm, "BoxCollider", Json{{"center", vec(Vec3{0, 3, 0})}, {"size", vec(Vec3{0.6f, 6, 0.6f})}});
        child(palm,
              part("Trunk", "cylinder", {0.3f, 3.5f, 0}, {0, 0, -6}, {0.35f, 3.5f, 0.35f}, hex(0x8A6A45)));
        // Five leaves at steps of 72 degrees make a full turn. All share one centre, so each
        // extends to both sides of the trunk.
        for (int l = 0; l < 5; ++l)
            child(palm, part("Leaf", "sphere", {0.7f, 7, 0}, {0, float(l) * 72, 25}, {3.6f, 0.3f, 1.0f},
                             hex(0x6E8B3D)));
        child(scenery, palm);
    }
    n = 0;
    for (Vec2 p : {Vec2{-22, 17}, Vec2{-8, -18}, Vec2{14, 18}, Vec2{30, -17}})
        child(scenery, shrub("Dry Shrub " + std::to_string(++n), p, 1.6f, hex(0x8C8A4B)));
    n = 0;
    for (Vec2 p : scatter(rnd, 16, {0, 0}, {90, 60}, 6, 12)) {
        const Vec2 size{rnd.range(8, 20), rnd.range(6, 14)};
        const float yaw = rnd.range(0, 180);
        const Color c = rnd.range(0, 1) < 0.5f ? hex(0xC49358) : hex(0xE3C48F);
        child(scenery, patch("Dry Earth " + std::to_string(++n), p, size, yaw, c));
    }
    s["objects"].push_back(std::move(scenery));
}

void hedgerows(Json& s) {
    Scatter rnd(5);
    Json scenery = group("Scenery");
    const Color hedge = hex(0x2E5A26);
    auto hedgeRow = [&](std::string_view name, Vec3 pos, Vec3 size) {
        // The y of `pos` is not used; the height alone decides the centre, so that the hedge
        // stands on the ground.
        child(scenery, solid(name, "cube", {pos.x, size.y * 0.5f, pos.z}, {0, 0, 0}, size, hedge));
    };
    // The rows leave openings: 6 units on the north side, from x = -8 to -2, and 8 on the south,
    // from x = 0 to 8.
    hedgeRow("Hedge North West", {-26, 0, 25}, {36, 1.8f, 1.4f});
    hedgeRow("Hedge North East", {20, 0, 25}, {44, 1.8f, 1.4f});
    hedgeRow("Hedge South West", {-22, 0, -25}, {44, 1.8f, 1.4f});
    hedgeRow("Hedge South East", {26, 0, -25}, {36, 1.8f, 1.4f});
    hedgeRow("Hedge West", {-45, 0, 0}, {1.4f, 1.8f, 40});
    // Fields beyond the hedges, and a stone wall.
    int n = 0;
    for (Vec2 p :
         {Vec2{-20, 42}, Vec2{24, 44}, Vec2{-22, -44}, Vec2{26, -42}, Vec2{-66, 10}, Vec2{-66, -26}}) {
        // Counted before use here because the number also picks the colour: fields 1 and 4 share
        // one, 2 and 5 another, 3 and 6 the third.
        ++n;
        const Vec2 size{rnd.range(26, 34), rnd.range(18, 24)};
        const float yaw = rnd.range(-8, 8);
        const Color c = n % 3 == 0 ? hex(0x7A6A45) : (n % 3 == 1 ? hex(0x74AC4E) : hex(0xA9A34E));
        child(scenery, patch("Field " + std::to_string(n), p, size, yaw, c));
    }
    Json wall = group("Stone Wall");
    // Stones 5 long are set 5 apart, so they form a continuous wall from about x = -60.5 to -20.5,
    // roughened by the small yaw.
    for (int i = 0; i < 8; ++i)
        child(wall, solid("Stones", "cube", {-58 + 5.0f * float(i), 0.5f, 31}, {0, rnd.range(-4, 4), 0},
                          {5, 1.0f, 0.9f}, hex(0x8E8E86)));
    child(scenery, wall);
    n = 0;
    for (Vec2 p : scatter(rnd, 22, {48, 28}, {120, 90}, 3, 10)) {
        const float h = rnd.range(6, 9);
        child(scenery, broadTree("Oak " + std::to_string(++n), p, h, hex(0x5A4230), hex(0x355F2A), rnd));
    }
    n = 0;
    for (Vec2 p : {Vec2{-14, 19}, Vec2{10, -19}})
        child(scenery,
              broadTree("Field Oak " + std::to_string(++n), p, 7, hex(0x5A4230), hex(0x3D6B2F), rnd));
    s["objects"].push_back(std::move(scenery));
}

void steppe(Json& s) {
    Scatter rnd(6);
    Json scenery = group("Scenery");
    int n = 0;
    for (Vec2 p : scatter(rnd, 40, {37, 16}, {120, 90}, 2.5f, 6)) {
        const float size = rnd.range(1.2f, 3.5f);
        const Color c = rnd.range(0, 1) < 0.5f ? hex(0x8D8A83) : hex(0x76736C);
        child(scenery, rock("Rock " + std::to_string(++n), p, size, c, rnd));
    }
    n = 0;
    for (Vec2 p : scatter(rnd, 24, {30, 15}, {100, 70}, 1, 5))
        child(scenery, shrub("Shrub " + std::to_string(++n), p, rnd.range(0.8f, 1.6f), hex(0x7D7A45)));
    n = 0;
    for (Vec2 p : scatter(rnd, 8, {80, 60}, {150, 110}, 10, 35)) {
        const Vec3 turn{0, rnd.range(0, 180), 0};
        // Centred 5 below the ground, heights of 14 to 22 leave only 2 to 6 showing.
        const Vec3 size{rnd.range(40, 60), rnd.range(14, 22), rnd.range(30, 45)};
        child(scenery, part("Low Hill " + std::to_string(++n), "sphere", {p.x, -5, p.y}, turn, size,
                            hex(0xA8975C), false));
    }
    n = 0;
    for (Vec2 p : scatter(rnd, 14, {0, 0}, {90, 60}, 6, 12)) {
        const Vec2 size{rnd.range(8, 20), rnd.range(6, 14)};
        const float yaw = rnd.range(0, 180);
        const Color c = rnd.range(0, 1) < 0.5f ? hex(0xA39357) : hex(0xC8BA80);
        child(scenery, patch("Dry Grass " + std::to_string(++n), p, size, yaw, c));
    }
    s["objects"].push_back(std::move(scenery));
}

using Landscape = std::function<void(Json&)>;

const Landscape& landscapeOf(const std::string& scene) {
    // The keys must match the scene names in themes(). A name without an entry makes at() throw
    // std::out_of_range, so a new theme needs its landscape here too.
    static const std::map<std::string, Landscape> all = {{"Plains", plains},       {"Snowfield", snowfield},
                                                         {"Hills", hills},         {"Desert", desert},
                                                         {"Hedgerows", hedgerows}, {"Steppe", steppe}};
    return all.at(scene);
}

} // namespace

const std::vector<Theme>& themes() {
    static const std::vector<Theme> all = [] {
        std::vector<Theme> t;
        // Values are given by position. Entries that stop early leave the rest to Theme's own
        // defaults: Plains and Hills set no sun at all, and Hedgerows sets its colour and
        // intensity but not its angles.
        t.push_back({"Plains", "USA", hex(0x6FA04A), hex(0x7DB055), hex(0xA9C8E6), 80, 280});
        t.push_back({"Snowfield",
                     "Russia",
                     hex(0xE6ECF1),
                     hex(0xD8E1EA),
                     hex(0xC9D3DD),
                     55,
                     220,
                     {0.95f, 0.96f, 1.0f, 1},
                     0.9f,
                     {38, -55, 0}});
        t.push_back({"Hills", "China", hex(0x69A14E), hex(0x7AB35A), hex(0xB3CFD8), 70, 260});
        t.push_back({"Desert",
                     "India",
                     hex(0xD8B27A),
                     hex(0xC49358),
                     hex(0xE6D6B4),
                     65,
                     250,
                     {1.0f, 0.92f, 0.78f, 1},
                     1.05f,
                     {55, -70, 0}});
        t.push_back({"Hedgerows",
                     "England",
                     hex(0x5E9640),
                     hex(0x6FA64B),
                     hex(0xB4C4D2),
                     60,
                     240,
                     {0.98f, 0.96f, 0.9f, 1},
                     0.95f});
        t.push_back({"Steppe",
                     "Turkey",
                     hex(0xB9A86B),
                     hex(0xA39357),
                     hex(0xCFD6D8),
                     75,
                     270,
                     {1.0f, 0.93f, 0.8f, 1},
                     1.0f,
                     {45, -50, 0}});
        return t;
    }();
    return all;
}

Json battlefield(const Theme& theme) {
    Json s{{"objects", Json::array()}};
    // The landscape functions push into this same array through `s`, so their scenery and the
    // objects passed to add() end up in one list.
    Json& objects = s["objects"];
    auto add = [&](Json o) { objects.push_back(std::move(o)); };

    // The battle controller with its sounds; the user interface is authored below.
    Json controller = object(paths::kController);
    // The fields are path strings, so the canvas and camera they name can be built later. Renaming
    // an object means changing its path in battleControllerFields as well.
    with(controller, "CharacterPlacement", battleControllerFields());
    // The player's placement square tinted on the ground while placing.
    with(controller, "PlacementArea");
    with(controller, "PauseMenu", pauseMenuFields());
    // Space pauses and resumes through the speed drop-down.
    with(controller, "BattleSpeed", Json{{"controller", paths::kController}});
    auto sound = [](std::string_view name, std::string_view clip, bool loop, bool awake, float volume) {
        Json o = object(name);
        with(o, "AudioSource",
             Json{{"clip", std::string(clip)},
                  {"loop", loop},
                  {"playOnAwake", awake},
                  {"spatial", false},
                  {"volume", num(volume)}});
        return o;
    };
    // The names of these five children are the last parts of the controller's sound paths and must
    // stay equal to them. Only Ready loops and starts by itself.
    child(controller, sound("Ready", "ready_loop", true, true, 0.5f));
    child(controller, sound("Click", "click", false, false, 0.8f));
    child(controller, sound("Won", "victory", false, false, 1.0f));
    child(controller, sound("Lost", "defeat", false, false, 1.0f));
    child(controller, sound("Rank", "rank", false, false, 1.0f));
    add(controller);

    Json army = object(paths::kEnemyArmy);
    at(army, {-20, 0, 0});
    with(army, "EnemyArmy");
    add(army);

    Json walk = object(paths::kWalkArea);
    // The area spans x -40 to 40 and z -22 to 22. The map panel in the user interface repeats
    // these limits as plain numbers at 4 units each (176 x 320), so a change here has to be made
    // there too.
    with(walk, "WalkArea", Json{{"center", vec(Vec3{0, 0, 0})}, {"area", vec(Vec3{80, 20, 44})}});
    add(walk);

    // The ground: a box whose top is y = 0; its navigation surface (140 x 96) covers the walk area
    // with room for the benchmark's 2,000 soldiers a side (the rest is scenery nobody walks on).
    const Vec3 groundSize{520, 1, 360};
    Json ground = object(paths::kGround);
    ground["tag"] = "Battle ground";
    // The box is 1 thick, so its centre at -0.5 puts the top at y = 0, the height on which the
    // scenery is placed.
    at(ground, {0, -0.5f, 0}, {0, 0, 0}, groundSize);
    with(ground, "MeshRenderer",
         Json{{"mesh", "cube"},
              {"material", Json{{"shader", "Lit"}, {"color", color(theme.ground)}, {"castShadows", false}}}});
    with(ground, "BoxCollider");
    // The size is given as a fraction of the scaled ground, hence the divisions: 140 / 520 is
    // about 0.27, which the ground's scale turns back into 140 units. Changing groundSize
    // therefore leaves the navigation surface as it is.
    with(ground, "NavSurface", Json{{"size", vec(Vec3{140.0f / groundSize.x, 1, 96.0f / groundSize.z})}});
    add(ground);

    Json nav = object("Navigation");
    // Room for every soldier a battle may hold (the benchmark's 2,000 a side and the player's
    // placements); the rider is the widest agent.
    with(nav, "NavMeshSettings", Json{{"maxAgents", 4400}, {"maxAgentRadius", 0.8}, {"agentRadius", 0.5}});
    add(nav);

    Json sun = object(paths::kSun);
    at(sun, {0, 40, 0}, theme.sunAngles);
    with(sun, "Light",
         Json{{"color", color(theme.sun)},
              {"intensity", num(theme.sunIntensity)},
              {"shadows", true},
              {"shadowStrength", 0.7}});
    add(sun);

    Json atmosphere = object("Atmosphere");
    // Fog and sky share one colour, so distant scenery fades into the background instead of
    // standing out against it.
    with(atmosphere, "Atmosphere",
         Json{{"sky", color(theme.sky)},
              {"fogColor", color(theme.sky)},
              {"fogStart", num(theme.fogStart)},
              {"fogEnd", num(theme.fogEnd)},
              {"fogMax", 0.95}});
    add(atmosphere);

    // The camera looks at the field from the player's side (+x) towards the enemy (-x). The rig
    // carries the pose; the camera below it rests at (0, 0, 0) so its shake can jitter about it.
    Json rig = object(paths::kCameraRig);
    // Pitched 36 degrees down from a height of 22, the centre of the view meets the ground about
    // 30 units ahead, near x = 14.
    at(rig, {44, 22, 0}, {36, -90, 0});
    // The controller's cameraAnimator field refers to this object through paths::kMainCamera,
    // while the name is spelled out here, so the two have to be changed together.
    Json cam = object("Main Camera");
    cam["tag"] = "MainCamera";
    with(cam, "Camera", Json{{"fieldOfView", 55}, {"nearClip", 0.5}, {"farClip", 700}});
    with(cam, "AudioListener");
    with(cam, "Animator", Json{{"controller", "CameraShake"}});
    child(rig, cam);
    add(rig);

    landscapeOf(theme.scene)(s);
    add(battleCanvas(theme));
    return s;
}

} // namespace scenegen
