/*
 * Draws small white icons whose shape lies only in the alpha channel. makeAll() describes each
 * icon as a yes/no test on a point in a unit square, combining the helpers for circles, rounded
 * boxes, line segments and triangles. rasterise() runs that test on a grid of points in each pixel
 * and turns the hits into alpha, so shapes are independent of the picture's size in pixels.
 */
#include "ui_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace uipictures {

namespace {

using sf::Vec2;
using Coverage = std::function<bool(Vec2)>; // is a point (0..1 each way, y down) inside the shape

// White picture whose alpha is the shape's coverage, 4 x 4 samples per pixel.
sf::render::Image rasterise(int w, int h, const Coverage& inside) {
    // Transparent pixels are white as well, so blending or scaling the edges brings in no dark
    // fringe.
    sf::render::Image img = sf::render::Image::filled(w, h, {1, 1, 1, 0});
    constexpr int n = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    // Samples sit at the centres of the 16 sub-cells: in a 64-pixel row the first
                    // is at 0.125/64 and the last at 63.875/64.
                    const Vec2 p{(float(x) + (float(sx) + 0.5f) / n) / float(w),
                                 (float(y) + (float(sy) + 0.5f) / n) / float(h)};
                    // The bool adds 0 or 1; a pixel with 8 hits gets alpha 0.5.
                    hits += inside(p);
                }
            // Whole steps of 1/16 keep the pixels exact across machines.
            img.setPixel(x, y, {1, 1, 1, float(hits) / float(n * n)});
        }
    return img;
}

bool inCircle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) <= r;
}

bool inRoundedBox(Vec2 p, Vec2 min, Vec2 max, float r) {
    // q is the nearest point of the box shrunk by r, so the distance test cuts only the corners.
    // For the padlock body, (0.19, 0.45) gives q = (0.25, 0.51), about 0.085 away and beyond 0.07,
    // hence outside. The box must be at least 2r wide and high.
    const Vec2 q = glm::clamp(p, min + Vec2(r), max - Vec2(r));
    return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y && glm::length(p - q) <= r;
}

// Distance from p to the segment a-b.
float segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping t measures beyond the ends from the end points, which gives strokes round caps. a
    // and b must differ, or this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    auto side = [](Vec2 p1, Vec2 p2, Vec2 p3) {
        return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
    };
    const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    // Inside means the three signs are not mixed. This works for either winding order, and points
    // on an edge count as inside.
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// A chevron-free solid arrow pointing right; other directions are this one turned.
bool arrowRight(Vec2 p) {
    return inTriangle(p, {0.3f, 0.12f}, {0.82f, 0.5f}, {0.3f, 0.88f});
}

} // namespace

std::vector<NamedPicture> makeAll() {
    std::vector<NamedPicture> out;
    out.push_back({"circle", rasterise(64, 64, [](Vec2 p) { return inCircle(p, {0.5f, 0.5f}, 0.48f); })});
    out.push_back({"ring", rasterise(128, 128, [](Vec2 p) {
                       // The band is 0.08 wide, about 10 pixels of 128.
                       const float d = glm::length(p - Vec2(0.5f));
                       return d <= 0.48f && d >= 0.40f;
                   })});
    out.push_back({"padlock", rasterise(64, 64, [](Vec2 p) {
                       // Body with a keyhole, and a shackle (a thick arc) above it.
                       const bool body = inRoundedBox(p, {0.18f, 0.44f}, {0.82f, 0.92f}, 0.07f);
                       const bool keyhole = inCircle(p, {0.5f, 0.62f}, 0.06f) ||
                                            (std::abs(p.x - 0.5f) < 0.025f && p.y > 0.62f && p.y < 0.78f);
                       const float d = glm::length(p - Vec2(0.5f, 0.38f));
                       // Keeps the upper arc and, below its centre, only the two legs, whose inner
                       // edges run straight down. They reach 0.46, past the body's top at 0.44, so
                       // no gap shows.
                       const bool shackle = p.y <= 0.46f && d <= 0.25f && d >= 0.16f &&
                                            !(p.y > 0.38f && std::abs(p.x - 0.5f) < 0.16f);
                       return (body && !keyhole) || shackle;
                   })});
    out.push_back({"check", rasterise(64, 64, [](Vec2 p) {
                       // Both strokes share the point (0.42, 0.76), where their round ends close
                       // the corner.
                       return segment(p, {0.18f, 0.52f}, {0.42f, 0.76f}) <= 0.07f ||
                              segment(p, {0.42f, 0.76f}, {0.84f, 0.26f}) <= 0.07f;
                   })});
    out.push_back({"arrow_right", rasterise(64, 64, [](Vec2 p) { return arrowRight(p); })});
    // The sample point is transformed, not the shape: the tip at x = 0.82 is met when p.x = 0.18.
    out.push_back({"arrow_left", rasterise(64, 64, [](Vec2 p) { return arrowRight({1 - p.x, p.y}); })});
    // Swapping the axes puts the tip at p.y = 0.82, which is low in the picture because y points
    // down.
    out.push_back({"arrow_down", rasterise(64, 64, [](Vec2 p) { return arrowRight({p.y, p.x}); })});
    out.push_back({"arrow_up", rasterise(64, 64, [](Vec2 p) { return arrowRight({1 - p.y, p.x}); })});
    return out;
}

} // namespace uipictures
