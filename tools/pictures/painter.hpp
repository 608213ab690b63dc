#pragma once
// A small painter for generated pictures: shapes given as "is this point inside" tests, filled
// with 4 x 4 samples per pixel and laid over each other front to back like paint. Coordinates run
// from (0, 0) at the top-left to (1, 1) at the bottom-right of the picture, whatever its size, so
// one drawing serves every resolution.
#include <sf/math.hpp>
#include <sf/render/image.hpp>

#include <functional>

namespace pictures {

using sf::Vec2;

/// A shape: whether a point (0..1 each way, y down) lies inside it, and a box it stays within (so
/// filling it only visits those pixels).
struct Shape {
    std::function<bool(Vec2)> inside;
    Vec2 min{0, 0}, max{1, 1};

    /// Nothing at all.
    Shape() : inside([](Vec2) { return false; }), min(1, 1), max(0, 0) {}
    Shape(std::function<bool(Vec2)> f, Vec2 lo, Vec2 hi) : inside(std::move(f)), min(lo), max(hi) {}
    bool operator()(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y && inside(p);
    }
    bool empty() const { return min.x > max.x || min.y > max.y; }
};

class Painter {
  public:
    /// A transparent picture of `width` x `height` pixels (each 1..4096).
    Painter(int width, int height);

    /// Lays `color` over the picture where `shape` covers it (coverage from 16 samples a pixel).
    void fill(const Shape& shape, sf::Color color);
    /// The picture as 8-bit RGBA.
    sf::render::Image image() const;

    int width() const { return w_; }
    int height() const { return h_; }

  private:
    int w_, h_;
    std::vector<sf::Color> px_; // premultiplied colour, row 0 at the top
};

// --- Shapes (all in picture units, y down).
Shape circle(Vec2 centre, float radius);
Shape ring(Vec2 centre, float outer, float inner);
Shape box(Vec2 min, Vec2 max);
Shape roundedBox(Vec2 min, Vec2 max, float radius);
/// A thick line from a to b with round ends.
Shape segment(Vec2 a, Vec2 b, float halfWidth);
Shape triangle(Vec2 a, Vec2 b, Vec2 c);
/// A convex polygon, corners in order (either turning sense).
Shape polygon(std::vector<Vec2> corners);
/// A five-pointed star, one point straight up.
Shape star(Vec2 centre, float outer, float inner);
/// An ellipse with half axes r.x, r.y turned by `degrees` (clockwise on the picture).
Shape ellipse(Vec2 centre, Vec2 r, float degrees = 0);
/// A heater shield: flat top, round sides meeting in a point at the bottom.
Shape shield(Vec2 min, Vec2 max);

Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
/// The shape moved by `offset`.
Shape moved(Shape s, Vec2 offset);
/// The shape turned by `degrees` about `pivot` (clockwise on the picture).
Shape turned(Shape s, Vec2 pivot, float degrees);

/// A colour from "#rrggbb" digits given as a number (0x2F6FDE) and an alpha.
sf::Color rgb(unsigned hex, float alpha = 1.0f);

} // namespace pictures
