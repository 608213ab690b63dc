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
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const Vec2 p{(float(x) + (float(sx) + 0.5f) / n) / float(w_), (float(y) + (float(sy) + 0.5f) / n) / float(h_)};
                    hits += shape(p) ? 1 : 0;
                }
            if (hits == 0) continue;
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
            if (p.a <= 0) continue;
            img.setPixel(x, y, {p.r / p.a, p.g / p.a, p.b / p.a, p.a});
        }
    return img;
}

Shape circle(Vec2 c, float r) {
    return [=](Vec2 p) { return glm::dot(p - c, p - c) <= r * r; };
}

Shape ring(Vec2 c, float outer, float inner) {
    return [=](Vec2 p) {
        const float d = glm::dot(p - c, p - c);
        return d <= outer * outer && d >= inner * inner;
    };
}

Shape box(Vec2 mn, Vec2 mx) {
    return [=](Vec2 p) { return p.x >= mn.x && p.y >= mn.y && p.x <= mx.x && p.y <= mx.y; };
}

Shape roundedBox(Vec2 mn, Vec2 mx, float r) {
    return [=](Vec2 p) {
        if (p.x < mn.x || p.y < mn.y || p.x > mx.x || p.y > mx.y) return false;
        const Vec2 q = glm::clamp(p, mn + Vec2(r), mx - Vec2(r));
        return glm::dot(p - q, p - q) <= r * r;
    };
}

Shape segment(Vec2 a, Vec2 b, float hw) {
    return [=](Vec2 p) {
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec2 d = p - (a + t * ab);
        return glm::dot(d, d) <= hw * hw;
    };
}

Shape triangle(Vec2 a, Vec2 b, Vec2 c) { return polygon({a, b, c}); }

Shape polygon(std::vector<Vec2> v) {
    return [v = std::move(v)](Vec2 p) {
        bool neg = false, pos = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Vec2 a = v[i], b = v[(i + 1) % v.size()];
            const float s = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            neg = neg || s < 0;
            pos = pos || s > 0;
        }
        return !(neg && pos);
    };
}

Shape star(Vec2 c, float outer, float inner) {
    // Ten corners; the star is the union of its five points' triangles and the inner pentagon.
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float ang = (-90.0f + 36.0f * float(i)) * sf::kDegToRad;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + r * Vec2(std::cos(ang), std::sin(ang)));
    }
    std::vector<Vec2> pentagon;
    for (int i = 1; i < 10; i += 2) pentagon.push_back(pts[std::size_t(i)]);
    Shape s = polygon(pentagon);
    for (int i = 0; i < 10; i += 2)
        s = unite(s, triangle(pts[std::size_t((i + 9) % 10)], pts[std::size_t(i)], pts[std::size_t(i + 1)]));
    return s;
}

Shape ellipse(Vec2 c, Vec2 r, float degrees) {
    const float cs = std::cos(-degrees * sf::kDegToRad), sn = std::sin(-degrees * sf::kDegToRad);
    return [=](Vec2 p) {
        const Vec2 d = p - c;
        const Vec2 q{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
        return (q.x * q.x) / (r.x * r.x) + (q.y * q.y) / (r.y * r.y) <= 1.0f;
    };
}

Shape shield(Vec2 mn, Vec2 mx) {
    // Upper part a box; lower part the meeting of two circles whose centres sit on the far sides.
    const float w = mx.x - mn.x;
    const float mid = mn.y + (mx.y - mn.y) * 0.42f;
    const float r = (mx.y - mid) * 1.25f;
    const Vec2 left{mx.x - r, mid}, right{mn.x + r, mid};
    (void)w;
    return [=](Vec2 p) {
        if (p.x < mn.x || p.x > mx.x || p.y < mn.y || p.y > mx.y) return false;
        if (p.y <= mid) return true;
        return glm::dot(p - left, p - left) <= r * r && glm::dot(p - right, p - right) <= r * r;
    };
}

Shape unite(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return a(p) || b(p); };
}
Shape subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return a(p) && !b(p); };
}
Shape intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return a(p) && b(p); };
}
Shape moved(Shape s, Vec2 offset) {
    return [s = std::move(s), offset](Vec2 p) { return s(p - offset); };
}
Shape turned(Shape s, Vec2 pivot, float degrees) {
    const float cs = std::cos(-degrees * sf::kDegToRad), sn = std::sin(-degrees * sf::kDegToRad);
    return [s = std::move(s), pivot, cs, sn](Vec2 p) {
        const Vec2 d = p - pivot;
        return s(pivot + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs});
    };
}

sf::Color rgb(unsigned hex, float alpha) {
    return {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f, alpha};
}

} // namespace pictures
