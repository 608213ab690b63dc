/*
 * Rasterises shapes that are composed as functions. Each builder returns a Shape whose test closes
 * over its parameters and whose box limits both the test and the pixels visited; the combinators
 * wrap such shapes in a further test and derive a new box from theirs. Painter::fill samples the
 * finished shape for each pixel near that box and blends the colour into a premultiplied buffer,
 * so the order of fill calls decides what ends up on top. image() converts the buffer to straight
 * colour without changing it, so painting can go on afterwards.
 */
#include "painter.hpp"

#include <sf/core/assert.hpp>

#include <algorithm>
#include <cmath>

namespace pictures {

Painter::Painter(int width, int height) : w_(width), h_(height) {
    SF_ASSERT(width >= 1 && width <= 4096 && height >= 1 && height <= 4096,
              "Painter: picture size {}x{} outside 1..4096", width, height);
    px_.assign(std::size_t(w_) * std::size_t(h_), sf::Color{0, 0, 0, 0});
}

void Painter::fill(const Shape& shape, sf::Color c) {
    constexpr int n = 4;
    if (shape.empty())
        return;
    // The shape's box in pixels, widened by one against rounding and clamped to the picture, so a
    // shape reaching outside is cut off. With w_ = 256, a box from 0.27 to 0.73 visits columns 68
    // to 187.
    const int x0 = std::max(0, int(std::floor(shape.min.x * float(w_))) - 1);
    const int x1 = std::min(w_, int(std::ceil(shape.max.x * float(w_))) + 1);
    const int y0 = std::max(0, int(std::floor(shape.min.y * float(h_))) - 1);
    const int y1 = std::min(h_, int(std::ceil(shape.max.y * float(h_))) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel each way, then are
                    // scaled to picture units.
                    const Vec2 p{(float(x) + (float(sx) + 0.5f) / n) / float(w_),
                                 (float(y) + (float(sy) + 0.5f) / n) / float(h_)};
                    hits += shape(p) ? 1 : 0;
                }
            if (hits == 0)
                continue;
            // Eight hits of 16 with alpha 0.8 give a = 0.4. Only the count is kept, not which
            // samples were hit: two opaque fills that each cover half of a pixel leave alpha 0.75,
            // not 1, unless the shapes are joined with unite first.
            const float a = c.a * float(hits) / float(n * n);
            sf::Color& d = px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
            // "Over" in premultiplied form.
            d.r = c.r * a + d.r * (1 - a);
            d.g = c.g * a + d.g * (1 - a);
            d.b = c.b * a + d.b * (1 - a);
            d.a = a + d.a * (1 - a);
        }
}

sf::render::Image Painter::image() const {
    sf::render::Image img = sf::render::Image::filled(w_, h_, {0, 0, 0, 0});
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const sf::Color& p = px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
            // Untouched pixels stay transparent black, which also keeps the division below away
            // from zero. A half-covered white pixel is stored as 0.5 in all four channels and
            // comes out as white with alpha 0.5.
            if (p.a <= 0)
                continue;
            img.setPixel(x, y, {p.r / p.a, p.g / p.a, p.b / p.a, p.a});
        }
    return img;
}

Shape circle(Vec2 c, float r) {
    return Shape([=](Vec2 p) { return glm::dot(p - c, p - c) <= r * r; }, c - Vec2(r), c + Vec2(r));
}

Shape ring(Vec2 c, float outer, float inner) {
    return Shape(
        [=](Vec2 p) {
            const float d = glm::dot(p - c, p - c);
            return d <= outer * outer && d >= inner * inner;
        },
        c - Vec2(outer), c + Vec2(outer));
}

// The test can accept everything because Shape::operator() checks the box first. Calling `inside`
// directly would skip that check.
Shape box(Vec2 mn, Vec2 mx) {
    return Shape([](Vec2) { return true; }, mn, mx);
}

Shape roundedBox(Vec2 mn, Vec2 mx, float r) {
    return Shape(
        [=](Vec2 p) {
            // q is the nearest point of the box shrunk by r on every side. Along the straight
            // edges this gives the full box; only near the corners does the distance to q cut a
            // quarter circle.
            const Vec2 q = glm::clamp(p, mn + Vec2(r), mx - Vec2(r));
            return glm::dot(p - q, p - q) <= r * r;
        },
        mn, mx);
}

Shape segment(Vec2 a, Vec2 b, float hw) {
    return Shape(
        [=](Vec2 p) {
            const Vec2 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            // t is the nearest point's position along the line; clamping it to 0..1 makes the
            // round ends. When a equals b, t is 0 and the shape is a disc, with no division by
            // zero.
            const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const Vec2 d = p - (a + t * ab);
            return glm::dot(d, d) <= hw * hw;
        },
        glm::min(a, b) - Vec2(hw), glm::max(a, b) + Vec2(hw));
}

Shape triangle(Vec2 a, Vec2 b, Vec2 c) {
    return polygon({a, b, c});
}

Shape polygon(std::vector<Vec2> v) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 q : v) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return Shape(
        [v = std::move(v)](Vec2 p) {
            bool neg = false, pos = false;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Vec2 a = v[i], b = v[(i + 1) % v.size()];
                // The cross product's sign tells on which side of the edge p lies. Inside, the
                // signs agree all the way round; seeing both means outside. Zero counts for
                // neither, so points on an edge belong to the shape.
                const float s = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                neg = neg || s < 0;
                pos = pos || s > 0;
            }
            return !(neg && pos);
        },
        lo, hi);
}

Shape star(Vec2 c, float outer, float inner) {
    // Ten corners; the star is the union of its five points' triangles and the inner pentagon.
    std::vector<Vec2> pts;
    // Even corners are the outer tips, odd ones the inner notches. Corner 0 is at -90 degrees,
    // which is up because y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const float ang = (-90.0f + 36.0f * float(i)) * sf::kDegToRad;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + r * Vec2(std::cos(ang), std::sin(ang)));
    }
    std::vector<Vec2> pentagon;
    for (int i = 1; i < 10; i += 2)
        pentagon.push_back(pts[std::size_t(i)]);
    Shape s = polygon(pentagon);
    // polygon() tests for one consistent side, so the star is built from convex pieces: the tip at
    // corner 0, for example, is the triangle of corners 9, 0 and 1.
    for (int i = 0; i < 10; i += 2)
        s = unite(s, triangle(pts[std::size_t((i + 9) % 10)], pts[std::size_t(i)], pts[std::size_t(i + 1)]));
    return s;
}

Shape ellipse(Vec2 c, Vec2 r, float degrees) {
    const float cs = std::cos(-degrees * sf::kDegToRad), sn = std::sin(-degrees * sf::kDegToRad);
    // The longer half axis bounds the ellipse at any angle, so the box needs no trigonometry. The
    // test turns the point back by `degrees` and compares it with the unturned ellipse, so neither
    // half axis may be zero.
    const float reach = std::max(r.x, r.y);
    return Shape(
        [=](Vec2 p) {
            const Vec2 d = p - c;
            const Vec2 q{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
            return (q.x * q.x) / (r.x * r.x) + (q.y * q.y) / (r.y * r.y) <= 1.0f;
        },
        c - Vec2(reach), c + Vec2(reach));
}

Shape shield(Vec2 mn, Vec2 mx) {
    // Upper part a box; lower part the meeting of two circles whose centres sit on the far sides.
    const float w = mx.x - mn.x;
    const float mid = mn.y + (mx.y - mn.y) * 0.42f;
    const float r = (mx.y - mid) * 1.25f;
    // Each circle touches the opposite side of the box exactly at height mid, so the outline
    // passes from straight to round without a step. For a box from 0 to 1, mid is 0.42, r is 0.725
    // and the centres lie at x 0.275 and 0.725.
    const Vec2 left{mx.x - r, mid}, right{mn.x + r, mid};
    (void)w;
    return Shape(
        [=](Vec2 p) {
            if (p.y <= mid)
                return true;
            return glm::dot(p - left, p - left) <= r * r && glm::dot(p - right, p - right) <= r * r;
        },
        mn, mx);
}

Shape unite(Shape a, Shape b) {
    // An empty side is dropped rather than wrapped, so a union can be built up in a loop from a
    // default Shape.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const Vec2 lo = glm::min(a.min, b.min), hi = glm::max(a.max, b.max);
    return Shape([a = std::move(a), b = std::move(b)](Vec2 p) { return a(p) || b(p); }, lo, hi);
}
// Taking b away can only shrink a, so a's box still holds. b is called with its box check, without
// which subtracting a box() would remove all of a.
Shape subtract(Shape a, Shape b) {
    const Vec2 lo = a.min, hi = a.max;
    return Shape([a = std::move(a), b = std::move(b)](Vec2 p) { return a(p) && !b(p); }, lo, hi);
}
// Where the boxes do not overlap, lo exceeds hi on some axis; the result then counts as empty and
// fill returns at once.
Shape intersect(Shape a, Shape b) {
    const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    return Shape([a = std::move(a), b = std::move(b)](Vec2 p) { return a(p) && b(p); }, lo, hi);
}
Shape moved(Shape s, Vec2 offset) {
    const Vec2 lo = s.min + offset, hi = s.max + offset;
    return Shape([s = std::move(s), offset](Vec2 p) { return s(p - offset); }, lo, hi);
}
Shape turned(Shape s, Vec2 pivot, float degrees) {
    const float cs = std::cos(-degrees * sf::kDegToRad), sn = std::sin(-degrees * sf::kDegToRad);
    // The turned box's corners bound the turned shape.
    Vec2 lo(1e9f), hi(-1e9f);
    // The corners turn forwards by `degrees`, while the test below turns each point backwards into
    // the unturned shape; the two angles must stay opposite.
    const float c2 = std::cos(degrees * sf::kDegToRad), s2 = std::sin(degrees * sf::kDegToRad);
    for (Vec2 q : {s.min, s.max, Vec2{s.min.x, s.max.y}, Vec2{s.max.x, s.min.y}}) {
        const Vec2 d = q - pivot;
        const Vec2 t = pivot + Vec2{d.x * c2 - d.y * s2, d.x * s2 + d.y * c2};
        lo = glm::min(lo, t);
        hi = glm::max(hi, t);
    }
    return Shape(
        [s = std::move(s), pivot, cs, sn](Vec2 p) {
            const Vec2 d = p - pivot;
            return s(pivot + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs});
        },
        lo, hi);
}

// Straight colour, not premultiplied: fill does the multiplying. Bits above the lowest 24 are
// ignored.
sf::Color rgb(unsigned hex, float alpha) {
    return {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f,
            alpha};
}

} // namespace pictures
