/*
 * Assembles soldiers of both armies from primitive shapes as JSON templates, together with their
 * ragdolls and the one arrow the archers share. generateTemplates walks the troop roster, and
 * soldier and ragdoll each turn the troop kind into a Look and choose the army's Palette, so a
 * living figure and its fallen one agree in size, armour and colour. Components refer to other
 * objects and templates by name or by path from the template root, so an object's name and the
 * strings that point to it have to change together. No state is kept between calls; templateText
 * turns a finished template into text whose key order is the order of insertion.
 */
#include "soldier_templates.hpp"

#include "campaign/TroopRoster.hpp"

#include <algorithm>
#include <cmath>

namespace soldiergen {

namespace {

using Json = nlohmann::ordered_json;
using game::TroopKind;
using game::TroopType;

// Collision layers (game/simulation/soldiers/SimulationLayers.hpp).
constexpr int kSoldierLayer = 8;
constexpr int kRagdollLayer = 9;
constexpr int kArrowLayer = 10;

// Doubles, so that scaling by the figure's size loses nothing before r4 rounds the result once on
// output. Throughout, y is up and z is forward.
struct V {
    double x = 0, y = 0, z = 0;
};
// Scales sizes and offsets alike, so one set of numbers for a figure of size 1 serves a larger
// one: a height of 0.8 becomes 0.896 at size 1.12.
V operator*(V v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}

/// Four decimals, no negative zero: stable, readable files.
double r4(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    // A tiny negative such as -0.00001 rounds to -0.0, which compares equal to 0 and is replaced
    // here by a plain 0.0.
    return r == 0 ? 0.0 : r;
}
// The result is a flat array of three numbers, which is the form write() keeps on one line.
Json vec(V v) {
    return Json::array({r4(v.x), r4(v.y), r4(v.z)});
}
// An exact comparison is enough because the rotations passed in are literals, not computed values.
// The builders use it to leave the "rotation" key out when there is no turn.
bool zero(V v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// The colours that differ between the armies. Skin, metal, wood, leather and horse colours are the
// separate constants below and look the same on both sides.
struct Palette {
    std::string primary; ///< the army colour
    std::string trim;    ///< light trim (player) or dark trim (enemy)
    std::string trousers;
    std::string cloth; ///< hoods, capes, pennants
};
const Palette kPlayer{"#2F6FDE", "#DCE6F5", "#2B3A5C", "#5B86D6"};
const Palette kEnemy{"#D9532B", "#3A2A22", "#4A2A1E", "#A8401F"};
const char* const kSkin = "#E0B48C";
const char* const kSteel = "#A9B0B8";
const char* const kDarkSteel = "#5F666D";
const char* const kWood = "#8A5A32";
const char* const kLeather = "#6B4A2E";
const char* const kHorse = "#7A5230";
const char* const kHorseDark = "#4A3220";
const char* const kFletching = "#EDEAE0";
const char* const kBarBack = "#1A1A1A";
const char* const kBarFill = "#34D940";

// The defaults suit large lit shapes. Small details pass false for shadows, and the health bar
// also asks for an unlit shader.
Json material(const std::string& color, bool shadows = true, const char* shader = "Lit") {
    return Json{{"shader", shader}, {"color", color}, {"castShadows", shadows}};
}

/// An object showing one primitive.
Json part(const std::string& name, const char* mesh, V position, V scale, const std::string& color,
          V rotation = {}, bool shadows = true) {
    // Braces around pairs that begin with a string make a JSON object, which is why lists
    // elsewhere are spelled out with Json::array. Keys keep their insertion order, so a rotation
    // added next lands between position and scale in the file.
    Json o{{"name", name}, {"position", vec(position)}};
    if (!zero(rotation))
        o["rotation"] = vec(rotation);
    o["scale"] = vec(scale);
    o["components"] =
        Json::array({Json{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material(color, shadows)}}});
    return o;
}

/// An empty pivot with children.
Json pivot(const std::string& name, V position, Json children, V rotation = {}) {
    // A pivot has no scale of its own, so the sizes and offsets of its children stay in plain
    // units, and turning it swings the children about this point.
    Json o{{"name", name}, {"position", vec(position)}};
    if (!zero(rotation))
        o["rotation"] = vec(rotation);
    o["children"] = std::move(children);
    return o;
}

// --- looks ---------------------------------------------------------------------------------------

enum class Helmet { Cap, Kettle, Hood, Great };
// Shield and SmallShield build the same three parts and differ only in diameter.
enum class LeftHand { Shield, Bow, SmallShield };
enum class RightHand { Sword, Spear, GreatSword, Lance, None };

// The default values describe the swordsman, so lookOf names only what differs. Its designated
// initializers must follow the order in which these fields are declared.
struct Look {
    double s = 1; ///< size factor of the whole figure
    Helmet helmet = Helmet::Cap;
    bool plate = false; ///< steel torso with a tabard in the army colour
    LeftHand left = LeftHand::Shield;
    RightHand right = RightHand::Sword;
    bool quiver = false;
    bool cape = false;
    bool mounted = false;
};

// Single source of a troop's appearance: soldier and ragdoll both call it, so a change here
// reaches both templates.
Look lookOf(TroopKind kind) {
    switch (kind) {
    case TroopKind::Swordsman:
        return {};
    case TroopKind::Spearman:
        return {.helmet = Helmet::Kettle, .right = RightHand::Spear};
    case TroopKind::Archer:
        return {.helmet = Helmet::Hood, .left = LeftHand::Bow, .right = RightHand::None, .quiver = true};
    case TroopKind::HeavyKnight:
        return {.s = 1.12,
                .helmet = Helmet::Great,
                .plate = true,
                .left = LeftHand::SmallShield,
                .right = RightHand::GreatSword};
    case TroopKind::Rider:
        return {.left = LeftHand::SmallShield, .right = RightHand::Lance, .cape = true, .mounted = true};
    }
    // Reached only by a kind without a case above; it gets the plain swordsman look.
    return {};
}

/// Height of the hip pivot above the root (the soldier's feet, or the ground under the mount).
double hipHeight(const Look& l) {
    // A rider's hip height is fixed by the mount, whose size does not follow the figure's factor.
    // On foot it equals the leg length, so the soles touch the ground: 0.9 at size 1 and 1.008 at
    // size 1.12.
    return l.mounted ? 1.38 : 0.9 * l.s;
}
/// Height of the top of the head.
double headTop(const Look& l) {
    // Gives 1.88 for a foot soldier of size 1, about 2.11 for the heavy knight and 2.36 for the
    // rider. The collider height and the place of the health bar both derive from it, so they
    // follow a change of size.
    return hipHeight(l) + 0.98 * l.s;
}

// Positions are measured from the hip pivot, where the head's centre is at 0.8. The parts come
// back as a plain array that body() places beside the head, so they lean with the torso.
Json helmet(const Look& l, const Palette& p) {
    const double s = l.s;
    Json parts = Json::array();
    switch (l.helmet) {
    case Helmet::Cap:
        parts.push_back(part("Helmet", "sphere", V{0, 0.87, 0} * s, V{0.29, 0.2, 0.29} * s, kSteel));
        parts.push_back(
            part("Nose guard", "cube", V{0, 0.8, 0.135} * s, V{0.03, 0.12, 0.02} * s, kSteel, {}, false));
        break;
    case Helmet::Kettle:
        parts.push_back(part("Helmet", "sphere", V{0, 0.89, 0} * s, V{0.27, 0.16, 0.27} * s, kSteel));
        parts.push_back(part("Brim", "cylinder", V{0, 0.88, 0} * s, V{0.44, 0.012, 0.44} * s, kSteel));
        break;
    case Helmet::Hood:
        parts.push_back(part("Hood", "sphere", V{0, 0.83, -0.035} * s, V{0.3, 0.31, 0.3} * s, p.cloth));
        break;
    case Helmet::Great:
        parts.push_back(part("Helmet", "cylinder", V{0, 0.86, 0} * s, V{0.3, 0.17, 0.3} * s, kSteel));
        parts.push_back(
            part("Visor", "cube", V{0, 0.84, 0.15} * s, V{0.2, 0.03, 0.02} * s, kDarkSteel, {}, false));
        // The plume rises above headTop. At size 1.12 its top is near 2.341 from the ground, while
        // the lower edge of the health bar is near 2.351, so a taller plume would run into the
        // bar.
        parts.push_back(part("Plume", "cube", V{0, 1.1, -0.02} * s, V{0.05, 0.18, 0.24} * s, p.primary));
        break;
    }
    return parts;
}

// Positions are relative to the shoulder, with the arm hanging along -y, so the item moves with
// the arm when its pivot turns.
Json leftItem(const Look& l, const Palette& p) {
    const double s = l.s;
    Json parts = Json::array();
    switch (l.left) {
    case LeftHand::Shield:
    case LeftHand::SmallShield: {
        // The band below is 0.92 of this diameter, so it stays inside the rim: 0.4968 on a shield
        // of 0.54.
        const double d = l.left == LeftHand::Shield ? 0.54 : 0.4;
        parts.push_back(
            part("Shield", "cylinder", V{-0.07, -0.42, 0.1} * s, V{d, 0.025, d} * s, p.primary, {90, 0, 0}));
        parts.push_back(part("Shield band", "cube", V{-0.07, -0.42, 0.13} * s, V{0.07, d * 0.92, 0.012} * s,
                             p.trim, {}, false));
        parts.push_back(part("Shield boss", "sphere", V{-0.07, -0.42, 0.135} * s, V{0.11, 0.11, 0.08} * s,
                             kSteel, {}, false));
        break;
    }
    case LeftHand::Bow:
        // The stave lies along the arm's z so that it stands upright when the arm aims forward.
        parts.push_back(part("Bow", "cube", V{0, -0.6, 0.02} * s, V{0.04, 0.05, 1.15} * s, kWood));
        // The string is 0.08 closer to the shoulder than the stave, which puts it on the archer's
        // side when the arm aims forward.
        parts.push_back(part("Bow string", "cube", V{0, -0.52, 0.02} * s, V{0.008, 0.008, 1.08} * s,
                             kFletching, {}, false));
        break;
    }
    return parts;
}

Json rightItem(const Look& l) {
    const double s = l.s;
    // The same height as the centre of the hand in arm(); both must move together or the weapon
    // leaves the fist.
    const double hand = -0.58;
    Json parts = Json::array();
    switch (l.right) {
    case RightHand::Sword:
        parts.push_back(
            part("Guard", "cube", V{0, hand, 0.09} * s, V{0.2, 0.035, 0.04} * s, kDarkSteel, {}, false));
        parts.push_back(part("Blade", "cube", V{0, hand, 0.5} * s, V{0.05, 0.02, 0.78} * s, kSteel));
        break;
    case RightHand::Spear:
        // The cylinder is two units tall before scaling, so 1.2 gives a shaft 2.4 long, and the
        // quarter turn lays it along z. It reaches z = 0.45 + 1.2 = 1.65, just inside the spear
        // head, which begins at 1.63.
        parts.push_back(
            part("Shaft", "cylinder", V{0, hand, 0.45} * s, V{0.045, 1.2, 0.045} * s, kWood, {90, 0, 0}));
        parts.push_back(part("Spear head", "cube", V{0, hand, 1.75} * s, V{0.07, 0.03, 0.24} * s, kSteel));
        break;
    case RightHand::GreatSword:
        parts.push_back(
            part("Grip", "cube", V{0, hand, 0.02} * s, V{0.05, 0.05, 0.26} * s, kLeather, {}, false));
        parts.push_back(
            part("Guard", "cube", V{0, hand, 0.16} * s, V{0.32, 0.045, 0.05} * s, kDarkSteel, {}, false));
        parts.push_back(part("Blade", "cube", V{0, hand, 0.82} * s, V{0.085, 0.025, 1.28} * s, kSteel));
        break;
    case RightHand::Lance:
        parts.push_back(
            part("Shaft", "cylinder", V{0, hand, 0.7} * s, V{0.055, 1.45, 0.055} * s, kWood, {90, 0, 0}));
        parts.push_back(part("Lance head", "cube", V{0, hand, 2.22} * s, V{0.07, 0.07, 0.22} * s, kSteel));
        break;
    // The array stays empty, and arm() then yields only the sleeve and the hand.
    case RightHand::None:
        break;
    }
    return parts;
}

// The side is -1 for left and 1 for right and mirrors only the shoulder's x. The held items are
// moved into the arm's children, so they are placed in the same shoulder space as the sleeve.
Json arm(const std::string& name, double side, Json items, const Look& l, const Palette& p) {
    const double s = l.s;
    Json children = Json::array();
    children.push_back(
        part("Sleeve", "cube", V{0, -0.26, 0} * s, V{0.13, 0.54, 0.14} * s, l.plate ? kSteel : p.primary));
    children.push_back(part("Hand", "sphere", V{0, -0.58, 0} * s, V{0.11, 0.11, 0.11} * s, kSkin, {}, false));
    for (auto& i : items)
        children.push_back(std::move(i));
    return pivot(name, V{0.3 * side, 0.6, 0} * s, std::move(children));
}

// Legs hang from the root and not from the body, so a turn of the body leaves them standing. Their
// pivot is therefore given the full hip height above the ground.
Json leg(const std::string& name, double side, const Look& l, const Palette& p) {
    const double s = l.s;
    const double length = l.mounted ? 0.68 : 0.9 * s; // hip to sole
    Json children = Json::array();
    children.push_back(
        part("Trouser", "cube", V{0, -length * 0.46, 0}, V{0.17 * s, length * 0.92, 0.19 * s}, p.trousers));
    // Half the boot's height is 0.07, so its underside lies exactly at the end of the leg, which
    // for a soldier on foot is the ground.
    children.push_back(
        part("Boot", "cube", V{0, -length + 0.07 * s, 0.03 * s}, V{0.18, 0.14, 0.27} * s, kLeather));
    // A rider's legs are spread to 0.31, just beyond the half width of 0.3 of the saddle cloth, so
    // that they straddle the mount. This distance is not scaled because the mount is not.
    const double x = (l.mounted ? 0.31 : 0.12 * s) * side;
    return pivot(name, V{x, hipHeight(l), 0}, std::move(children));
}

// Builds what stands above the hips, measured from the hip pivot. The archer flag adds only the
// held arrow; the bow, hood and quiver come from the look.
Json body(const Look& l, const Palette& p, bool archer) {
    const double s = l.s;
    Json c = Json::array();
    const double width = l.plate ? 0.56 : 0.46;
    const double depth = l.plate ? 0.34 : 0.28;
    c.push_back(
        part("Torso", "cube", V{0, 0.33, 0} * s, V{width, 0.62, depth} * s, l.plate ? kSteel : p.primary));
    // The sheet is 0.02 thick and is centred 0.01 in front of the torso, so its back lies on the
    // chest: with a depth of 0.34 it spans 0.17 to 0.19.
    if (l.plate)
        c.push_back(part("Tabard", "cube", V{0, 0.3, depth / 2 + 0.01} * s, V{0.32, 0.5, 0.02} * s, p.primary,
                         {}, false));
    // The belt is 0.02 larger than the torso both ways, so it stands out by 0.01 on each side
    // instead of sharing the torso's faces.
    c.push_back(part("Belt", "cube", V{0, 0.05, 0} * s, V{width + 0.02, 0.07, depth + 0.02} * s, kLeather, {},
                     false));
    c.push_back(
        part("Collar", "cube", V{0, 0.63, 0} * s, V{0.36, 0.06, depth + 0.01} * s, p.trim, {}, false));
    c.push_back(part("Head", "sphere", V{0, 0.8, 0} * s, V{0.26, 0.26, 0.26} * s, kSkin));
    for (auto& h : helmet(l, p))
        c.push_back(std::move(h));
    if (l.quiver) {
        c.push_back(part("Quiver", "cylinder", V{0.12, 0.42, -0.19} * s, V{0.14, 0.25, 0.14} * s, kLeather,
                         {0, 0, -18}));
        c.push_back(part("Quiver arrows", "sphere", V{0.2, 0.68, -0.19} * s, V{0.13, 0.07, 0.13} * s,
                         kFletching, {}, false));
    }
    if (l.cape)
        c.push_back(part("Cape", "cube", V{0, 0.28, -0.17} * s, V{0.44, 0.68, 0.03} * s, p.cloth, {8, 0, 0}));
    // This must stay the last entry added before the archer branch, which takes the end of the
    // list to be the left arm.
    c.push_back(arm("ArmL", -1, leftItem(l, p), l, p));
    Json right = rightItem(l);
    if (archer) {
        // The arrow held in the bow: shown by Archer during the draw. Along the arm's -y, which
        // points forward when the bow arm aims.
        Json held = Json::array();
        // Measured from the bow, the shaft runs from -0.10 to 0.64. In arm space that is from
        // -0.70, just past the stave, back to 0.04 at the shoulder, where the fletching sits.
        held.push_back(part("Shaft", "cube", V{0, 0.27, 0}, V{0.018, 0.74, 0.018}, kWood, {}, false));
        held.push_back(part("Fletching", "cube", V{0, 0.58, 0}, V{0.004, 0.12, 0.09}, kFletching, {}, false));
        // A full copy, so erasing the original is harmless. The arm goes back to the same place
        // with the arrow added, under the name that the Archer component's path expects.
        Json armL = c.back();
        c.erase(c.size() - 1);
        armL["children"].push_back(pivot("Held arrow", V{0, -0.6, 0.02} * s, std::move(held)));
        c.push_back(std::move(armL));
    }
    c.push_back(arm("ArmR", 1, std::move(right), l, p));
    return pivot("Body", V{0, hipHeight(l), l.mounted ? -0.05 : 0}, std::move(c));
}

// The offset is added to each part rather than stored as the object's position, so the Mount
// object itself stays at its parent's origin. Without an offset the origin is the centre of the
// barrel, which the ragdoll needs for its box collider.
Json mount(const Palette& p, V at = {}, V rotation = {}) {
    Json c = Json::array();
    auto add = [&](const std::string& n, const char* mesh, V pos, V scale, const std::string& color,
                   V rot = {}) {
        c.push_back(part(n, mesh, V{pos.x + at.x, pos.y + at.y, pos.z + at.z}, scale, color, rot));
    };
    add("Barrel", "cube", {0, 0, 0}, {0.55, 0.6, 1.5}, kHorse);
    add("Saddle cloth", "cube", {0, 0.16, -0.05}, {0.6, 0.34, 0.62}, p.primary);
    add("Neck", "cube", {0, 0.42, 0.72}, {0.3, 0.7, 0.36}, kHorse, {35, 0, 0});
    add("Head", "cube", {0, 0.74, 1.0}, {0.26, 0.3, 0.56}, kHorse);
    add("Mane", "cube", {0, 0.5, 0.6}, {0.08, 0.6, 0.2}, kHorseDark, {35, 0, 0});
    add("Tail", "cube", {0, -0.05, -0.82}, {0.09, 0.5, 0.09}, kHorseDark, {-25, 0, 0});
    for (int i = 0; i < 4; ++i) {
        // The lowest bit of i picks the side and i / 2 picks back or front: i = 2 gives x = -0.18
        // and z = 0.55, named "Leg 3".
        const double x = i % 2 ? 0.18 : -0.18;
        const double z = i / 2 ? 0.55 : -0.55;
        add(std::string("Leg ") + char('1' + i), "cube", {x, -0.65, z}, {0.14, 0.8, 0.16}, kHorseDark);
    }
    Json o{{"name", "Mount"}};
    if (!zero(rotation))
        o["rotation"] = vec(rotation);
    o["children"] = std::move(c);
    return o;
}

// The root is the template's name, needed because the path to the fill starts there. Health,
// Healthbar and Fill in that path must match the names of the nested objects built below.
Json healthBar(const std::string& root, const Look& l) {
    Json bar{{"name", "Healthbar"},
             {"components", Json::array({Json{{"type", "HealthBar"},
                                              {"maxValue", 1},
                                              {"value", 1},
                                              {"width", 0.9},
                                              {"fill", root + "/Health/Healthbar/Fill"}}})},
             {"children", Json::array()}};
    // Unlit and without shadows, so the bar keeps its colours whatever the sun or the soldier's
    // facing.
    auto flat = [](const char* name, V pos, V scale, const char* color) {
        Json o{{"name", name}, {"position", vec(pos)}, {"scale", vec(scale)}};
        o["components"] = Json::array({Json{{"type", "MeshRenderer"},
                                            {"mesh", "cube"},
                                            {"material", material(color, false, "Unlit/Color")}}});
        return o;
    };
    bar["children"].push_back(flat("Back", {0, 0, 0}, {0.96, 0.11, 0.02}, kBarBack));
    // Nearer the camera than the back: the holder faces away from the camera.
    bar["children"].push_back(flat("Fill", {0, 0, -0.015}, {0.9, 0.07, 0.02}, kBarFill));
    return Json{
        {"name", "Health"}, {"position", vec({0, headTop(l) + 0.3, 0})}, {"children", Json::array({bar})}};
}

Json dust(const Look& l) {
    // Both keys hold the same colour and only the alpha falls, from 0.5 to 0, so a puff fades out
    // instead of vanishing at the end of its life.
    Json keys = Json::array({Json{{"time", 0}, {"color", Json::array({0.62, 0.55, 0.42, 0.5})}},
                             Json{{"time", 1}, {"color", Json::array({0.62, 0.55, 0.42, 0})}}});
    // The particle limits leave room above the steady number alive, which is rate times lifetime:
    // about 15 of 40 under a mount and about 8 of 24 on foot. Raising either factor may call for a
    // higher limit.
    Json emitter{{"type", "ParticleEmitter"},
                 {"playOnAwake", false},
                 {"looping", true},
                 {"rate", l.mounted ? 22 : 12},
                 {"lifetime", 0.7},
                 {"speed", 0.5},
                 {"direction", vec({0, 1, -0.3})},
                 {"spreadAngle", 50},
                 {"radius", l.mounted ? 0.45 : 0.25},
                 {"sizeStart", 0.25},
                 {"sizeEnd", l.mounted ? 0.9 : 0.7},
                 {"colorOverLife", keys},
                 {"gravity", -0.02},
                 {"drag", 1.5},
                 {"maxParticles", l.mounted ? 40 : 24}};
    return Json{
        {"name", "dust"}, {"position", vec({0, 0.05, -0.15})}, {"components", Json::array({emitter})}};
}

// Tags and attack tags mirror each other: the player's soldiers are "Knight" and attack "Enemy",
// and the enemy's are the reverse. If the two fall out of step, a soldier no longer targets the
// other army.
Json soldier(const TroopType& t, bool enemy) {
    const std::string name(enemy ? t.enemyTemplate : t.playerTemplate);
    const Palette& p = enemy ? kEnemy : kPlayer;
    const Look l = lookOf(t.kind);
    const bool archer = t.kind == TroopKind::Archer;
    // Shared by the navigation agent and the capsule. The capsule is centred at half of it, so its
    // lower end rests at the soldier's feet; a foot soldier of size 1 gets 1.93.
    const double height = headTop(l) + 0.05;
    // The collider's radius follows the figure's look, 0.448 for the heavy knight, while the
    // agent's radius below comes from the roster. Changing one leaves the other as it is.
    const double radius = l.mounted ? 0.55 : 0.4 * l.s;

    Json components = Json::array();
    components.push_back(Json{{"type", "Unit"},
                              {"lives", r4(t.lives)},
                              {"damage", r4(t.damage)},
                              {"attackTag", enemy ? "Knight" : "Enemy"},
                              {"ragdoll", ragdollName(name)},
                              {"attackAudio", "attack_loop"},
                              {"runAudio", "run_loop"}});
    // The stopping distance is the troop's reach, so a soldier halts where its weapon can already
    // strike.
    components.push_back(Json{{"type", "NavAgent"},
                              {"speed", r4(t.speed)},
                              {"acceleration", l.mounted ? 14 : 8},
                              {"angularSpeed", 360},
                              {"stoppingDistance", r4(t.reach)},
                              {"radius", r4(t.radius)},
                              {"height", r4(height)}});
    components.push_back(Json{{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}});
    components.push_back(Json{{"type", "CapsuleCollider"},
                              {"radius", r4(radius)},
                              {"height", r4(height)},
                              {"center", vec({0, height / 2, 0})},
                              {"layer", kSoldierLayer}});
    components.push_back(Json{{"type", "AudioSource"},
                              {"clip", "run_loop"},
                              {"volume", 0.35},
                              {"loop", true},
                              {"minDistance", 3},
                              {"maxDistance", 60}});
    components.push_back(Json{{"type", "Animator"}, {"controller", archer ? "Archer" : "Soldier"}});
    if (archer) {
        // Both paths start with this template's own name and are spelled out by hand. They must
        // match the arrowSpawner child below and the "Held arrow" pivot made in body().
        components.push_back(Json{{"type", "Archer"},
                                  {"arrow", kArrowTemplate},
                                  {"arrowSpawner", name + "/arrowSpawner"},
                                  {"animationArrow", name + "/Body/ArmL/Held arrow"}});
    }

    Json children = Json::array();
    // At this height the hooves meet the ground: the leg centres are at 1.05 - 0.65 = 0.4 and the
    // legs are 0.8 long. The barrel's top comes to 1.35, just under the rider's hip at 1.38.
    if (l.mounted)
        children.push_back(mount(p, {0, 1.05, 0}));
    children.push_back(body(l, p, archer));
    children.push_back(leg("LegL", -1, l, p));
    children.push_back(leg("LegR", 1, l, p));
    children.push_back(healthBar(name, l));
    children.push_back(dust(l));
    // Where arrows appear: before the bow hand when it aims, turned like the archer.
    if (archer)
        children.push_back(Json{{"name", "arrowSpawner"}, {"position", vec({-0.22, 1.5, 0.8})}});

    return Json{{"name", name},
                {"tag", enemy ? "Enemy" : "Knight"},
                {"components", components},
                {"children", children}};
}

// --- ragdolls ------------------------------------------------------------------------------------

struct Bone {
    // ragdoll() chooses colours and extra parts by comparing this text, so a renamed bone silently
    // falls back to the trouser colour.
    const char* name;
    V centre; ///< in a 1.8 m figure (sf::physics::humanoidRagdoll)
    double radius;
    double length;
};
// A standing figure of size 1 with the ground at y = 0. ragdoll() multiplies the centres and sizes
// by the look's factor and scales the height it gives the Ragdoll component in the same way.
constexpr Bone kBones[] = {
    {"pelvis", {0, 1.0, 0}, 0.15, 0.30},
    {"chest", {0, 1.35, 0}, 0.15, 0.40},
    {"head", {0, 1.7, 0}, 0.10, 0.25},
    {"left upper arm", {-0.3, 1.35, 0}, 0.05, 0.33},
    {"left lower arm", {-0.3, 1.05, 0}, 0.04, 0.30},
    {"right upper arm", {0.3, 1.35, 0}, 0.05, 0.33},
    {"right lower arm", {0.3, 1.05, 0}, 0.04, 0.30},
    {"left thigh", {-0.1, 0.65, 0}, 0.07, 0.45},
    {"left shin", {-0.1, 0.225, 0}, 0.05, 0.40},
    {"right thigh", {0.1, 0.65, 0}, 0.07, 0.45},
    {"right shin", {0.1, 0.225, 0}, 0.05, 0.40},
};

Json ragdoll(const TroopType& t, bool enemy) {
    const std::string soldierName(enemy ? t.enemyTemplate : t.playerTemplate);
    const Palette& p = enemy ? kEnemy : kPlayer;
    const Look l = lookOf(t.kind);
    const double s = l.s;
    Json bones = Json::array();
    for (const Bone& b : kBones) {
        const std::string n = b.name;
        // The fallback colour. After the tests below it remains only on the thighs and shins.
        std::string color = p.trousers;
        if (n == "chest")
            color = l.plate ? kSteel : p.primary;
        if (n == "pelvis")
            color = kLeather;
        if (n == "head")
            color = kSkin;
        if (n.find("upper arm") != std::string::npos)
            color = l.plate ? kSteel : p.primary;
        if (n.find("lower arm") != std::string::npos)
            color = l.plate ? kSteel : p.primary;
        // The bone object is posed by the physics; its look is a child, so the bone keeps scale 1.
        Json looks = Json::array();
        // The capsule is one unit wide and two tall before scaling, hence twice the radius and
        // half the length: a thigh of radius 0.07 and length 0.45 is scaled by 0.14 and 0.225.
        looks.push_back(part("mesh", "capsule", {}, V{b.radius * 2, b.length / 2, b.radius * 2} * s, color));
        if (n == "head") {
            // A null colour marks the hooded look, which takes the cloth part instead. The other
            // helmets are all reduced to one steel sphere here.
            const char* helmetColor = l.helmet == Helmet::Hood ? nullptr : kSteel;
            if (helmetColor)
                looks.push_back(
                    part("Helmet", "sphere", V{0, 0.05, 0} * s, V{0.23, 0.16, 0.23} * s, helmetColor));
            else
                looks.push_back(
                    part("Hood", "sphere", V{0, 0.03, -0.02} * s, V{0.24, 0.25, 0.24} * s, p.cloth));
        }
        if (n == "chest" && l.plate)
            looks.push_back(
                part("Tabard", "cube", V{0, 0, 0.16} * s, V{0.26, 0.36, 0.02} * s, p.primary, {}, false));
        bones.push_back(Json{{"name", n}, {"position", vec(b.centre * s)}, {"children", looks}});
    }
    if (l.mounted) {
        // The rider's mount falls on its side beside him.
        Json m = mount(p);
        // On its side, the mount's width becomes its height. Half the barrel is 0.275 and half the
        // saddle cloth 0.3, so a centre at 0.31 starts both just above the ground instead of
        // inside it.
        m["position"] = vec({1.05, 0.31, 0.1});
        m["rotation"] = vec({0, 0, 90});
        // The box has the size of the barrel alone, so the neck, head, tail and legs do not
        // collide.
        m["components"] = Json::array(
            {Json{{"type", "RigidBody"}, {"mass", 300}, {"angularDrag", 0.5}},
             Json{{"type", "BoxCollider"}, {"size", vec({0.55, 0.6, 1.5})}, {"layer", kRagdollLayer}}});
        // Keys set after mount() returned come after its children. The object is rebuilt so that
        // position, rotation and components precede the long list of children in the file.
        Json ordered{{"name", "Mount"},
                     {"position", m["position"]},
                     {"rotation", m["rotation"]},
                     {"components", m["components"]},
                     {"children", m["children"]}};
        bones.push_back(std::move(ordered));
    }
    // Mass grows with volume, the cube of the size: the heavy knight weighs 90 * 1.12 * 1.12 *
    // 1.12, about 126.4, and the unarmoured figures of size 1 weigh 64.
    const double mass = (l.plate ? 90.0 : 64.0) * s * s * s;
    return Json{{"name", ragdollName(soldierName)},
                {"components", Json::array({Json{{"type", "Ragdoll"},
                                                 {"height", r4(1.8 * s)},
                                                 {"mass", r4(mass)},
                                                 {"layer", kRagdollLayer}},
                                            Json{{"type", "RagdollRest"},
                                                 {"minFallTime", 0.8},
                                                 {"maxFallTime", 3.0},
                                                 {"restSpeed", 0.25}}})},
                {"children", bones}};
}

// --- arrow ---------------------------------------------------------------------------------------

Json arrowTemplate() {
    // Mass and drag are those the archers' launch force assumes: at the reach of 14 units an arrow
    // fired from the bow's height comes down on a soldier standing on the same ground.
    Json c = Json::array();
    // The arrow points along +z. A scale of 0.4 makes the shaft 0.8 long, the same as the
    // collider's height below, so a change of length belongs in both places.
    c.push_back(part("Shaft", "cylinder", {}, {0.025, 0.4, 0.025}, kWood, {90, 0, 0}, false));
    c.push_back(part("Arrow head", "cube", {0, 0, 0.43}, {0.045, 0.045, 0.1}, kDarkSteel, {0, 0, 45}, false));
    c.push_back(part("Fletching", "cube", {0, 0, -0.33}, {0.11, 0.004, 0.14}, kFletching, {}, false));
    c.push_back(part("Fletching cross", "cube", {0, 0, -0.33}, {0.004, 0.11, 0.14}, kFletching, {}, false));
    return Json{{"name", kArrowTemplate},
                {"components",
                 Json::array({Json{{"type", "RigidBody"}, {"mass", 0.95}, {"drag", 0}, {"angularDrag", 0.05}},
                              Json{{"type", "CapsuleCollider"},
                                   {"isTrigger", true},
                                   {"radius", 0.04},
                                   {"height", 0.8},
                                   {"direction", 2},
                                   {"layer", kArrowLayer}},
                              Json{{"type", "Arrow"}}})},
                {"children", c}};
}

} // namespace

// The one place that forms this name. The Unit component, the ragdoll's root object and the output
// entry all use it, so the reference and the template cannot drift apart.
std::string ragdollName(const std::string& soldierTemplate) {
    return soldierTemplate + " Ragdoll";
}

// For each troop the order is player soldier, player ragdoll, enemy soldier, enemy ragdoll, and
// the arrow comes once at the end. A roster of five troops therefore gives 21 entries.
std::vector<TemplateFile> generateTemplates() {
    std::vector<TemplateFile> out;
    for (const TroopType& t : game::troopRoster()) {
        for (bool enemy : {false, true}) {
            const std::string name(enemy ? t.enemyTemplate : t.playerTemplate);
            out.push_back({name, soldier(t, enemy)});
            out.push_back({ragdollName(name), ragdoll(t, enemy)});
        }
    }
    out.push_back({kArrowTemplate, arrowTemplate()});
    return out;
}

namespace {

// Strings, booleans and null count as well as numbers, so an array of strings also stays on one
// line.
bool scalar(const Json& j) {
    return !j.is_object() && !j.is_array();
}

/// Two-space JSON with short lists of numbers kept on one line ("position": [0.0, 0.9, 0.0]).
void write(const Json& j, int indent, std::string& out) {
    // The indent is the column of the line on which this value starts. The caller has already
    // written that line's padding and key, so only the entries and the closing bracket are padded
    // here.
    const std::string pad(std::size_t(indent + 2), ' ');
    if (j.is_object()) {
        // Handled first because the general path would leave a blank line between the braces.
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The comma goes before each entry but the first, since JSON allows none after the
            // last.
            if (!first)
                out += ",\n";
            first = false;
            // Passing the key through dump() adds the quotes and escapes special characters.
            out += pad + Json(it.key()).dump() + ": ";
            write(it.value(), indent + 2, out);
        }
        out += "\n" + std::string(std::size_t(indent), ' ') + "}";
    } else if (j.is_array()) {
        if (j.empty()) {
            out += "[]";
            return;
        }
        // One nested array or object is enough to send the whole list to the layout with an entry
        // per line. Empty arrays have already returned, so this test never sees one.
        if (std::all_of(j.begin(), j.end(), scalar)) {
            out += "[";
            for (std::size_t i = 0; i < j.size(); ++i)
                out += (i ? ", " : "") + j[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (i)
                out += ",\n";
            out += pad;
            write(j[i], indent + 2, out);
        }
        out += "\n" + std::string(std::size_t(indent), ' ') + "]";
    } else {
        // Numbers are written with as few digits as identify the value, so those rounded by r4
        // come out short, such as 0.8736 for 0.78 * 1.12.
        out += j.dump();
    }
}

} // namespace

// The same template gives the same text each time, because keys keep their insertion order. The
// text ends with a single newline.
std::string templateText(const TemplateFile& t) {
    std::string out;
    write(t.json, 0, out);
    return out + "\n";
}

} // namespace soldiergen
