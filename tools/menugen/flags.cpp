#include "flags.hpp"

#include "painter.hpp"

#include <cmath>

namespace menugen {

using pictures::Painter;
using pictures::rgb;
using pictures::Shape;
using sf::Vec2;

namespace {

constexpr const char* kNames[6] = {"usa", "russia", "china", "india", "england", "turkey"};
constexpr float kAspect =
    float(kFlagWidth) / float(kFlagHeight); // picture units are stretched by this along x

/// A true circle on the 3 : 2 picture: `radius` in units of the picture's height.
Shape disc(Vec2 centre, float radius) {
    return pictures::ellipse(centre, {radius / kAspect, radius});
}

/// A five-pointed star in height units, one point towards `degrees` (0 up, clockwise).
Shape starShape(Vec2 centre, float outer, float inner, float degrees) {
    std::vector<Vec2> corners;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = (degrees + float(i) * 36.0f) * 0.01745329252f;
        corners.push_back({centre.x + r * std::sin(a) / kAspect, centre.y - r * std::cos(a)});
    }
    // The star is not convex: a point is inside when it lies in the inner pentagon or one of the
    // five point triangles.
    std::vector<Vec2> pentagon;
    for (int i = 1; i < 10; i += 2)
        pentagon.push_back(corners[std::size_t(i)]);
    Shape s = pictures::polygon(pentagon);
    for (int i = 0; i < 10; i += 2)
        s = pictures::unite(s, pictures::triangle(corners[std::size_t((i + 9) % 10)], corners[std::size_t(i)],
                                                  corners[std::size_t(i + 1)]));
    return s;
}

Shape all() {
    return pictures::box({0, 0}, {1, 1});
}

sf::render::Image usa() {
    Painter p(kFlagWidth, kFlagHeight);
    const sf::Color red = rgb(0xB22234), white = rgb(0xFFFFFF), blue = rgb(0x3C3B6E);
    p.fill(all(), white);
    for (int i = 0; i < 13; i += 2)
        p.fill(pictures::box({0, float(i) / 13}, {1, float(i + 1) / 13}), red);
    const float cantonH = 7.0f / 13.0f;
    p.fill(pictures::box({0, 0}, {0.4f, cantonH}), blue);
    // Stars in staggered rows of 4 and 3 (a simplified field).
    for (int row = 0; row < 5; ++row) {
        const int count = row % 2 == 0 ? 4 : 3;
        for (int k = 0; k < count; ++k) {
            const float x = (row % 2 == 0 ? 0.05f : 0.1f) + float(k) * 0.1f;
            const float y = cantonH * (0.12f + 0.19f * float(row));
            p.fill(starShape({x, y}, 0.035f, 0.014f, 0), white);
        }
    }
    return p.image();
}

sf::render::Image russia() {
    Painter p(kFlagWidth, kFlagHeight);
    p.fill(pictures::box({0, 0}, {1, 1.0f / 3}), rgb(0xFFFFFF));
    p.fill(pictures::box({0, 1.0f / 3}, {1, 2.0f / 3}), rgb(0x0039A6));
    p.fill(pictures::box({0, 2.0f / 3}, {1, 1}), rgb(0xD52B1E));
    return p.image();
}

sf::render::Image china() {
    Painter p(kFlagWidth, kFlagHeight);
    const sf::Color yellow = rgb(0xFFDE00);
    p.fill(all(), rgb(0xDE2910));
    p.fill(starShape({5.0f / 30, 5.0f / 20}, 0.15f, 0.06f, 0), yellow);
    const Vec2 small[4] = {
        {10.0f / 30, 2.0f / 20}, {12.0f / 30, 4.0f / 20}, {12.0f / 30, 7.0f / 20}, {10.0f / 30, 9.0f / 20}};
    for (Vec2 c : small) {
        // Each small star points at the big one.
        const float dx = (5.0f / 30 - c.x) * kAspect, dy = 5.0f / 20 - c.y;
        const float deg = std::atan2(dx, -dy) * 57.29577951f;
        p.fill(starShape(c, 0.05f, 0.02f, deg), yellow);
    }
    return p.image();
}

sf::render::Image india() {
    Painter p(kFlagWidth, kFlagHeight);
    const sf::Color navy = rgb(0x000080);
    p.fill(pictures::box({0, 0}, {1, 1.0f / 3}), rgb(0xFF9933));
    p.fill(pictures::box({0, 1.0f / 3}, {1, 2.0f / 3}), rgb(0xFFFFFF));
    p.fill(pictures::box({0, 2.0f / 3}, {1, 1}), rgb(0x138808));
    const Vec2 c{0.5f, 0.5f};
    p.fill(pictures::subtract(disc(c, 0.14f), disc(c, 0.12f)), navy);
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) * 15.0f * 0.01745329252f;
        const Vec2 end{c.x + 0.125f * std::sin(a) / kAspect, c.y - 0.125f * std::cos(a)};
        p.fill(pictures::segment(c, end, 0.006f), navy);
    }
    p.fill(disc(c, 0.03f), navy);
    return p.image();
}

sf::render::Image england() {
    Painter p(kFlagWidth, kFlagHeight);
    const sf::Color red = rgb(0xCE1124);
    p.fill(all(), rgb(0xFFFFFF));
    const float half = 0.1f; // half the bar width, in height units
    p.fill(pictures::box({0, 0.5f - half}, {1, 0.5f + half}), red);
    p.fill(pictures::box({0.5f - half / kAspect, 0}, {0.5f + half / kAspect, 1}), red);
    return p.image();
}

sf::render::Image turkey() {
    Painter p(kFlagWidth, kFlagHeight);
    const sf::Color white = rgb(0xFFFFFF);
    p.fill(all(), rgb(0xE30A17));
    // Crescent: a disc with a smaller disc taken out towards the fly; then a star with one point
    // facing the crescent. Distances from the hoist in heights, turned into picture units.
    auto x = [](float heights) { return heights / kAspect; };
    const Vec2 outer{x(0.5f), 0.5f};
    const Vec2 inner{x(0.5625f), 0.5f};
    p.fill(pictures::subtract(disc(outer, 0.25f), disc(inner, 0.2f)), white);
    p.fill(starShape({x(0.5625f + 0.3125f), 0.5f}, 0.125f, 0.05f, -90), white);
    return p.image();
}

} // namespace

std::string flagPicture(int campaign) {
    return std::string("flags/") + kNames[campaign];
}

std::vector<FlagPicture> makeFlags() {
    return {{flagPicture(0), usa()},   {flagPicture(1), russia()},  {flagPicture(2), china()},
            {flagPicture(3), india()}, {flagPicture(4), england()}, {flagPicture(5), turkey()}};
}

} // namespace menugen
