/*
 * Draws the pictures as layers of simple shapes on a Painter, in 0..1 picture units with y down.
 * The private helpers paint shared parts (shield plate, gold elements, portrait plate, soldier
 * body), and rank(), icon() and portrait() each put one picture together from them. The public
 * functions pair those images with asset names, and allDrawn() joins the lists for writing to
 * disk. Later fills cover earlier ones, so the order of statements within a drawing is part of the
 * drawing.
 */
#include "pictures.hpp"

#include "painter.hpp"

#include "campaign/TroopRoster.hpp"

#include <cmath>

namespace pictures {

namespace {

// rgb() reads no global state, so these constants do not depend on the order in which source files
// are initialised.
const sf::Color kGold = rgb(0xE2B748);
const sf::Color kGoldDark = rgb(0x9C7420);
const sf::Color kPlate = rgb(0x1D2940);
const sf::Color kPlateLight = rgb(0x2C3D5C);
const sf::Color kWhite{1, 1, 1, 1};

// The shield plate every insignia sits on: a gold rim around a dark field with a lighter top.
void plate(Painter& p) {
    // Each shield covers all but the edge of the one before. At the sides this leaves 0.02 of dark
    // gold and 0.04 of gold, about 5 and 10 of 256 pixels.
    p.fill(shield({0.10f, 0.04f}, {0.90f, 0.96f}), kGoldDark);
    p.fill(shield({0.12f, 0.06f}, {0.88f, 0.935f}), kGold);
    p.fill(shield({0.16f, 0.10f}, {0.84f, 0.89f}), kPlate);
    // Intersecting with the same shield as the field keeps the lighter part inside the rim.
    p.fill(intersect(shield({0.16f, 0.10f}, {0.84f, 0.89f}), box({0, 0}, {1, 0.30f})), kPlateLight);
}

// A gold element with a dark edge under it, so it reads on any background.
void goldShape(Painter& p, const Shape& s) {
    // The dark copy lies about 2 pixels right and 3 down at 256 pixels, and shows only where the
    // gold does not cover it. Several elements are passed as one united shape, so that no
    // element's dark copy can fall on its neighbour's gold.
    p.fill(moved(s, {0.008f, 0.012f}), rgb(0x0B111C, 0.8f));
    p.fill(s, kGold);
}

// y is the bar's middle. A bar is 0.09 tall, so bars 0.16 apart leave a gap of 0.07.
Shape bar(float y) {
    return roundedBox({0.27f, y - 0.045f}, {0.73f, y + 0.045f}, 0.02f);
}

// y is the peak's centre line, not the middle: the legs fall 0.10 to either side, and with their
// thickness the chevron spans y - 0.04 to y + 0.14.
Shape chevron(float y) {
    return unite(segment({0.28f, y + 0.10f}, {0.5f, y}, 0.04f),
                 segment({0.5f, y}, {0.72f, y + 0.10f}, 0.04f));
}

sf::render::Image rank(int n) {
    Painter p(256, 256);
    plate(p);
    switch (n) {
    case 1:
        goldShape(p, bar(0.46f));
        break;
    case 2:
        goldShape(p, unite(bar(0.38f), bar(0.56f)));
        break;
    case 3:
        goldShape(p, unite(unite(bar(0.30f), bar(0.46f)), bar(0.62f)));
        break;
    case 4:
        goldShape(p, unite(unite(chevron(0.24f), chevron(0.40f)), chevron(0.56f)));
        break;
    case 5:
        // In all the star ranks the inner radius is about 0.42 of the outer, so the stars keep one
        // form while they shrink as their number grows.
        goldShape(p, star({0.5f, 0.46f}, 0.20f, 0.085f));
        break;
    case 6:
        // Centres 0.30 apart with an outer radius of 0.13 leave at least 0.04 between the two
        // stars.
        goldShape(p, unite(star({0.35f, 0.46f}, 0.13f, 0.055f), star({0.65f, 0.46f}, 0.13f, 0.055f)));
        break;
    case 7:
        goldShape(p, unite(unite(star({0.5f, 0.30f}, 0.12f, 0.05f), star({0.34f, 0.56f}, 0.12f, 0.05f)),
                           star({0.66f, 0.56f}, 0.12f, 0.05f)));
        break;
    case 8:
        goldShape(p, unite(unite(star({0.36f, 0.32f}, 0.11f, 0.046f), star({0.64f, 0.32f}, 0.11f, 0.046f)),
                           unite(star({0.36f, 0.60f}, 0.11f, 0.046f), star({0.64f, 0.60f}, 0.11f, 0.046f))));
        break;
    default: {
        // A laurel wreath: leaves along two arcs meeting under a large star.
        Shape leaves;
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 8; ++i) {
                // From the bottom (180 degrees from the top) up each side to 40 degrees below the top.
                const float deg = 168.0f - 18.0f * float(i);
                const float a = deg * sf::kDegToRad;
                // deg is measured from the top, so the centre uses sin for x and minus cos for y.
                // The first right-hand leaf (168 degrees) sits near (0.556, 0.724), the last (42
                // degrees) near (0.681, 0.259).
                const Vec2 c{0.5f + float(side) * 0.27f * std::sin(a), 0.46f - 0.27f * std::cos(a)};
                // Turning by deg - 90 would lay the leaf along the arc; the further 25 degrees
                // lean its leading end inwards. `side` flips both the position and the angle,
                // which makes the left half a mirror image.
                leaves = unite(leaves, ellipse(c, {0.024f, 0.05f}, float(side) * (deg - 90.0f - 25.0f)));
            }
        goldShape(p, leaves);
        goldShape(p, star({0.5f, 0.45f}, 0.15f, 0.064f));
        break;
    }
    }
    return p.image();
}

// Uses a single fill in one colour. Painting cannot take coverage away, so holes and gaps must
// already be cut from the shape with subtract.
sf::render::Image icon(const Shape& s, sf::Color c = kWhite) {
    Painter p(128, 128);
    p.fill(s, c);
    return p.image();
}

// --- Portraits.
const sf::Color kBlue = rgb(0x2F6FDE);
const sf::Color kTrim = rgb(0xD6E4FA);
const sf::Color kSkin = rgb(0xE0B48C);
const sf::Color kSteel = rgb(0xA9B2BC);
const sf::Color kSteelDark = rgb(0x6B7580);
const sf::Color kWood = rgb(0x8A5A2E);
const sf::Color kLeather = rgb(0x5E3F24);

void portraitBack(Painter& p) {
    p.fill(roundedBox({0.02f, 0.02f}, {0.98f, 0.98f}, 0.12f), rgb(0x141C2B));
    // The disc reaches down to y 0.82 and the ground starts at 0.80, so the ground has to be
    // painted after it to hide its lowest part.
    p.fill(circle({0.5f, 0.42f}, 0.40f), rgb(0x22314D));
    p.fill(roundedBox({0.02f, 0.80f}, {0.98f, 0.98f}, 0.12f), rgb(0x3E5A2E)); // ground
    p.fill(box({0.02f, 0.80f}, {0.98f, 0.84f}), rgb(0x4C6B38));
}

// A standing soldier: legs, body in the army colour with trim, arms, head; `helmetTall` for the
// heavy knight's helmet, `bulk` widens the body.
void soldier(Painter& p, float bulk, bool helmetTall, bool plateArmour) {
    // Half the body's width: 0.12 for bulk 1, 0.162 for 1.35. Only the body and its bands follow
    // it; legs and head stay put, and portrait() places arms and weapons by fixed coordinates that
    // have to be matched by hand.
    const float bw = 0.12f * bulk;
    // The legs start at 0.62, above the body's lower edge at 0.66, so the body painted next hides
    // their tops.
    p.fill(roundedBox({0.44f, 0.62f}, {0.49f, 0.84f}, 0.02f), rgb(0x2A2F38)); // legs
    p.fill(roundedBox({0.51f, 0.62f}, {0.56f, 0.84f}, 0.02f), rgb(0x2A2F38));
    p.fill(roundedBox({0.5f - bw, 0.38f}, {0.5f + bw, 0.66f}, 0.04f), plateArmour ? kSteel : kBlue);
    // With a steel body, this band keeps the army colour visible.
    if (plateArmour)
        p.fill(box({0.5f - bw, 0.50f}, {0.5f + bw, 0.56f}), kBlue);
    p.fill(box({0.5f - bw, 0.60f}, {0.5f + bw, 0.63f}), kTrim); // belt
    p.fill(circle({0.5f, 0.30f}, 0.075f), kSkin);
    if (helmetTall) {
        p.fill(roundedBox({0.42f, 0.17f}, {0.58f, 0.31f}, 0.04f), kSteel);
        p.fill(box({0.43f, 0.27f}, {0.57f, 0.29f}), rgb(0x1A1A1A));             // visor slit
        p.fill(triangle({0.47f, 0.17f}, {0.5f, 0.09f}, {0.53f, 0.17f}), kBlue); // plume
    } else {
        // A disc slightly larger than the head, cut off at y 0.28, makes the cap. The darker brim
        // runs from 0.265 to 0.285 and covers the cut.
        p.fill(intersect(circle({0.5f, 0.29f}, 0.085f), box({0, 0}, {1, 0.28f})), kSteel);
        p.fill(box({0.41f, 0.265f}, {0.59f, 0.285f}), kSteelDark);
    }
}

// `kind` is the roster's troop kind as an integer, cast in drawnPortraits(), so the case numbers
// must follow that enumeration's values. Any value beyond the listed cases is drawn as the rider.
sf::render::Image portrait(int kind) {
    Painter p(256, 256);
    portraitBack(p);
    switch (kind) {
    case 0: // swordsman: sword raised on the right, round shield on the left
        soldier(p, 1.0f, false, false);
        p.fill(segment({0.64f, 0.50f}, {0.76f, 0.18f}, 0.018f), kSteel);
        p.fill(segment({0.60f, 0.47f}, {0.70f, 0.51f}, 0.015f), kGoldDark);
        // The arm comes after sword and guard, so its round end covers the bottom of the blade
        // like a hand.
        p.fill(segment({0.60f, 0.42f}, {0.64f, 0.50f}, 0.03f), kBlue);
        // Three discs about one centre: the blue one leaves a trim ring 0.02 wide, and the small
        // steel one is the boss.
        p.fill(circle({0.34f, 0.52f}, 0.13f), kTrim);
        p.fill(circle({0.34f, 0.52f}, 0.11f), kBlue);
        p.fill(circle({0.34f, 0.52f}, 0.03f), kSteel);
        break;
    case 1: // spearman: a spear longer than the body
        soldier(p, 1.0f, false, false);
        p.fill(segment({0.68f, 0.86f}, {0.68f, 0.10f}, 0.012f), kWood);
        // The tip's base at 0.12 lies below the shaft's end at 0.10, so the triangle hides the
        // shaft's round end.
        p.fill(triangle({0.65f, 0.12f}, {0.68f, 0.03f}, {0.71f, 0.12f}), kSteel);
        p.fill(segment({0.60f, 0.45f}, {0.68f, 0.48f}, 0.03f), kBlue);
        p.fill(roundedBox({0.28f, 0.40f}, {0.42f, 0.66f}, 0.03f), kTrim);
        p.fill(roundedBox({0.29f, 0.41f}, {0.41f, 0.65f}, 0.03f), kBlue);
        break;
    case 2: // archer: bow and quiver, lighter armour
        soldier(p, 0.9f, false, false);
        p.fill(roundedBox({0.56f, 0.30f}, {0.63f, 0.52f}, 0.02f), kLeather); // quiver behind
        p.fill(segment({0.58f, 0.30f}, {0.56f, 0.22f}, 0.006f), kTrim);
        p.fill(segment({0.61f, 0.30f}, {0.62f, 0.22f}, 0.006f), kTrim);
        // Cutting the ring at x 0.29 leaves its right-hand arc. The outer circle crosses that line
        // at y 0.48 plus or minus 0.187, about 0.293 and 0.667, which is where the string's ends
        // at 0.29 and 0.67 come from.
        p.fill(subtract(ring({0.22f, 0.48f}, 0.20f, 0.18f), box({0, 0}, {0.29f, 1})), kWood); // bow
        p.fill(segment({0.29f, 0.29f}, {0.29f, 0.67f}, 0.004f), kTrim);                       // string
        p.fill(segment({0.29f, 0.48f}, {0.42f, 0.46f}, 0.03f), kBlue);                        // arm
        break;
    case 3: // heavy knight: bulkier, plate, two-handed sword, tall helmet
        soldier(p, 1.35f, true, true);
        // The wide body ends at x 0.662 and the blade's left edge is at 0.678, so the sword stands
        // just clear of it. A larger bulk would run under the blade.
        p.fill(segment({0.70f, 0.72f}, {0.70f, 0.10f}, 0.022f), kSteel);
        p.fill(segment({0.62f, 0.62f}, {0.78f, 0.62f}, 0.016f), kGoldDark);
        p.fill(segment({0.70f, 0.62f}, {0.70f, 0.72f}, 0.018f), kLeather);
        p.fill(segment({0.62f, 0.46f}, {0.70f, 0.64f}, 0.035f), kSteel);
        break;
    default: { // rider: on a simple four-legged body
        // The rider does not use soldier(), whose figure stands on the ground. The horse goes
        // first, then the saddle cloth, then the rider over both.
        const sf::Color horse = rgb(0x7A5230);
        p.fill(roundedBox({0.22f, 0.52f}, {0.74f, 0.68f}, 0.07f), horse); // body
        p.fill(segment({0.70f, 0.56f}, {0.82f, 0.36f}, 0.05f), horse);    // neck
        p.fill(ellipse({0.85f, 0.34f}, {0.07f, 0.045f}, 20), horse);      // head
        // The legs begin at 0.64, inside the body that ends at 0.68; sharing its colour, they join
        // it without a visible seam.
        for (float x : {0.28f, 0.36f, 0.60f, 0.68f})
            p.fill(segment({x, 0.64f}, {x, 0.84f}, 0.022f), horse);
        p.fill(segment({0.22f, 0.56f}, {0.14f, 0.70f}, 0.02f), rgb(0x3B2716)); // tail
        p.fill(box({0.36f, 0.50f}, {0.60f, 0.58f}), kBlue);                    // saddle cloth
        p.fill(roundedBox({0.42f, 0.28f}, {0.56f, 0.52f}, 0.04f), kBlue);      // rider
        p.fill(box({0.42f, 0.46f}, {0.56f, 0.48f}), kTrim);
        p.fill(circle({0.49f, 0.21f}, 0.06f), kSkin);
        p.fill(intersect(circle({0.49f, 0.20f}, 0.068f), box({0, 0}, {1, 0.20f})), kSteel);
        p.fill(segment({0.54f, 0.40f}, {0.78f, 0.14f}, 0.012f), kWood); // lance
        p.fill(triangle({0.76f, 0.14f}, {0.82f, 0.08f}, {0.79f, 0.17f}), kSteel);
        break;
    }
    }
    return p.image();
}

} // namespace

std::vector<NamedPicture> rankInsignia() {
    std::vector<NamedPicture> out;
    // The number goes into both the name and the drawing, so rank() and the file names count from
    // 1.
    for (int i = 1; i <= 9; ++i)
        out.push_back({"ranks/rank" + std::to_string(i), rank(i)});
    return out;
}

std::vector<NamedPicture> battleIcons() {
    std::vector<NamedPicture> out;
    {
        // The coin has its own Painter because it needs several colours, while icon() fills with
        // just one.
        Painter p(128, 128);
        p.fill(circle({0.5f, 0.5f}, 0.44f), kGoldDark);
        p.fill(circle({0.5f, 0.5f}, 0.40f), kGold);
        p.fill(ring({0.5f, 0.5f}, 0.31f, 0.27f), kGoldDark);
        p.fill(roundedBox({0.44f, 0.32f}, {0.56f, 0.68f}, 0.03f), kGoldDark);
        out.push_back({"battle/coin", p.image()});
    }
    out.push_back({"battle/start", icon(triangle({0.30f, 0.18f}, {0.84f, 0.5f}, {0.30f, 0.82f}))});
    // The plain box squares off the rounded block's left end. The union is turned as one piece,
    // and the negative angle raises its right end.
    out.push_back({"battle/erase", icon(turned(unite(roundedBox({0.18f, 0.36f}, {0.82f, 0.64f}, 0.06f),
                                                     box({0.18f, 0.36f}, {0.40f, 0.64f})),
                                               {0.5f, 0.5f}, -35))});
    // The lid ends at 0.30 and the bin starts at 0.34, a gap of about 5 of 128 pixels. The handle
    // reaches 0.02 into the lid so that they read as one part.
    out.push_back({"battle/clear", icon(unite(unite(roundedBox({0.26f, 0.34f}, {0.74f, 0.88f}, 0.05f),
                                                    roundedBox({0.18f, 0.22f}, {0.82f, 0.30f}, 0.02f)),
                                              roundedBox({0.40f, 0.12f}, {0.60f, 0.24f}, 0.02f)))});
    {
        Shape g;
        for (int i = 0; i < 4; ++i) {
            // Four lines each way, at about 0.16, 0.387, 0.613 and 0.84, enclose three by three
            // cells. Uniting them first keeps the crossings from being blended twice.
            const float t = 0.16f + 0.2267f * float(i);
            g = unite(g, box({t - 0.025f, 0.14f}, {t + 0.025f, 0.86f}));
            g = unite(g, box({0.14f, t - 0.025f}, {0.86f, t + 0.025f}));
        }
        out.push_back({"battle/grid", icon(g)});
    }
    // The three bars stand on y 0.84, and the base line starts at 0.86, so a thin gap separates
    // them.
    out.push_back(
        {"battle/stats",
         icon(unite(unite(box({0.18f, 0.56f}, {0.32f, 0.84f}), box({0.43f, 0.30f}, {0.57f, 0.84f})),
                    unite(box({0.68f, 0.44f}, {0.82f, 0.84f}), box({0.12f, 0.86f}, {0.88f, 0.90f}))))});
    out.push_back({"battle/map", icon(subtract(polygon({{0.12f, 0.24f},
                                                        {0.38f, 0.16f},
                                                        {0.62f, 0.24f},
                                                        {0.88f, 0.16f},
                                                        {0.88f, 0.76f},
                                                        {0.62f, 0.84f},
                                                        {0.38f, 0.76f},
                                                        {0.12f, 0.84f}}),
                                               unite(segment({0.38f, 0.18f}, {0.38f, 0.76f}, 0.018f),
                                                     segment({0.62f, 0.24f}, {0.62f, 0.82f}, 0.018f))))});
    // The first triangle's tip touches the middle of the second one's base at x 0.50.
    out.push_back({"battle/speed", icon(unite(triangle({0.14f, 0.22f}, {0.50f, 0.5f}, {0.14f, 0.78f}),
                                              triangle({0.50f, 0.22f}, {0.86f, 0.5f}, {0.50f, 0.78f})))});
    // Removing the upper right quarter leaves an arc that ends at the top, where the ring spans y
    // 0.20 to 0.30. The arrow head is centred on y 0.25 there and points into the gap, clockwise.
    out.push_back({"battle/retry",
                   icon(unite(subtract(ring({0.5f, 0.52f}, 0.32f, 0.22f), box({0.5f, 0.0f}, {1.0f, 0.52f})),
                              triangle({0.50f, 0.08f}, {0.70f, 0.25f}, {0.50f, 0.42f})))});
    out.push_back({"battle/next", icon(unite(triangle({0.22f, 0.18f}, {0.70f, 0.5f}, {0.22f, 0.82f}),
                                             box({0.72f, 0.18f}, {0.82f, 0.82f})))});
    // The roof reaches down to 0.48 and the walls start at 0.46, so they overlap instead of merely
    // touching. The door is cut from the walls alone and stays open at the bottom.
    out.push_back({"battle/menu", icon(unite(triangle({0.10f, 0.48f}, {0.5f, 0.12f}, {0.90f, 0.48f}),
                                             subtract(box({0.22f, 0.46f}, {0.78f, 0.86f}),
                                                      box({0.42f, 0.60f}, {0.58f, 0.86f}))))});
    // The triangle starts at the ring's centre and removes an eighth of it, from the right-hand
    // side up to the diagonal.
    out.push_back({"battle/rotate", icon(unite(subtract(ring({0.5f, 0.5f}, 0.34f, 0.24f),
                                                        triangle({0.5f, 0.5f}, {1.0f, 0.0f}, {1.0f, 0.5f})),
                                               triangle({0.70f, 0.06f}, {0.94f, 0.30f}, {0.66f, 0.36f})))});
    return out;
}

std::vector<NamedPicture> drawnPortraits() {
    std::vector<NamedPicture> out;
    // The name comes from the player template, the same one sf_render_portraits builds its file
    // name from, so a rendered portrait replaces the drawn one of that troop.
    for (const game::TroopType& t : game::troopRoster())
        out.push_back({"troops/" + std::string(t.playerTemplate), portrait(static_cast<int>(t.kind))});
    return out;
}

// Shares portraitBack() with the drawn portraits, so both kinds get the same plate. `size` must be
// within the Painter's 1..4096.
sf::render::Image portraitBackdrop(int size) {
    Painter p(size, size);
    portraitBack(p);
    return p.image();
}

std::vector<NamedPicture> allDrawn() {
    std::vector<NamedPicture> out = rankInsignia();
    // The returned list lives until the loop ends, so its pictures can be moved out rather than
    // copied.
    for (auto& p : battleIcons())
        out.push_back(std::move(p));
    for (auto& p : drawnPortraits())
        out.push_back(std::move(p));
    return out;
}

} // namespace pictures
