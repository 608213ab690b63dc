#include <sf/ui/fill_geometry.hpp>

#include <algorithm>
#include <cmath>

namespace sf::ui {

namespace {

// Maps a point of the unit square onto the rectangle and onto the picture area.
struct UnitMap {
    ScreenRect rect, uv;
    Vec2 pos(Vec2 u) const { return {rect.x + u.x * rect.w, rect.y + u.y * rect.h}; }
    Vec2 tex(Vec2 u) const { return {uv.x + u.x * uv.w, uv.y + u.y * uv.h}; }
};

// A box of the unit square [u0, u1], corners from the top-left clockwise on the screen.
FillQuad box(const UnitMap& m, Vec2 u0, Vec2 u1) {
    const std::array<Vec2, 4> units{Vec2{u0.x, u1.y}, Vec2{u1.x, u1.y}, Vec2{u1.x, u0.y}, Vec2{u0.x, u0.y}};
    FillQuad q;
    for (int i = 0; i < 4; ++i) {
        q.corners[std::size_t(i)] = m.pos(units[std::size_t(i)]);
        q.uvs[std::size_t(i)] = m.tex(units[std::size_t(i)]);
    }
    return q;
}

// Where a ray from the square's centre at `angle` (radians, counter-clockwise from +x) leaves it.
Vec2 boundaryPoint(float angle) {
    const Vec2 d{std::cos(angle), std::sin(angle)};
    const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + t * d;
}

} // namespace

std::vector<FillQuad> fillQuads(const ScreenRect& rect, const FillParams& params, const ScreenRect& uv) {
    std::vector<FillQuad> out;
    const float amount = std::isnan(params.amount) ? 0.0f : std::clamp(params.amount, 0.0f, 1.0f);
    if (amount <= 0.0f)
        return out;
    const UnitMap m{rect, uv};
    if (amount >= 1.0f) {
        out.push_back(box(m, {0, 0}, {1, 1}));
        return out;
    }
    switch (params.method) {
    case FillMethod::Horizontal:
        if (((params.origin % 2) + 2) % 2 == 0)
            out.push_back(box(m, {0, 0}, {amount, 1}));
        else
            out.push_back(box(m, {1 - amount, 0}, {1, 1}));
        return out;
    case FillMethod::Vertical:
        if (((params.origin % 2) + 2) % 2 == 0)
            out.push_back(box(m, {0, 0}, {1, amount}));
        else
            out.push_back(box(m, {0, 1 - amount}, {1, 1}));
        return out;
    case FillMethod::Radial360:
        break;
    }

    // Pie: from the centre, starting towards the origin's edge, sweeping amount x 360 degrees.
    // Angles are taken in the unit square, so the sweep looks the same on any rectangle.
    const int origin = ((params.origin % 4) + 4) % 4;
    const float startDeg = -90.0f + 90.0f * float(origin); // bottom, right, top, left
    const float sweep = amount * 360.0f;
    const float dir = params.clockwise ? -1.0f : 1.0f; // clockwise on a y-up screen turns negative
    std::vector<float> steps{0.0f};                    // degrees along the sweep
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        float along = std::fmod((corner - startDeg) * dir, 360.0f);
        if (along < 0)
            along += 360.0f;
        if (along > 0 && along < sweep)
            steps.push_back(along);
    }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());
    const Vec2 centre{0.5f, 0.5f};
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const Vec2 a = boundaryPoint((startDeg + dir * steps[i]) * kDegToRad);
        const Vec2 b = boundaryPoint((startDeg + dir * steps[i + 1]) * kDegToRad);
        FillQuad q;
        const std::array<Vec2, 4> units{centre, a, b, b};
        for (std::size_t k = 0; k < 4; ++k) {
            q.corners[k] = m.pos(units[k]);
            q.uvs[k] = m.tex(units[k]);
        }
        out.push_back(q);
    }
    return out;
}

float fillArea(const std::vector<FillQuad>& quads) {
    float total = 0;
    for (const FillQuad& q : quads) {
        float twice = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 a = q.corners[i], b = q.corners[(i + 1) % 4];
            twice += a.x * b.y - b.x * a.y;
        }
        total += std::abs(twice) * 0.5f;
    }
    return total;
}

} // namespace sf::ui
