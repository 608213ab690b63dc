#pragma once
// Geometry of a filled image: the part of a rectangle (and of its picture) that a fill amount
// shows, as quads. Plain functions; the drawing turns the quads into the renderer's free quads.
#include <sf/ui/ui_types.hpp>

#include <array>
#include <vector>

namespace sf::ui {

/// One quad: corners in order around the shape (a triangle repeats its last corner), with the
/// picture coordinates of each corner (u right, v UP: (0, 0) is the picture's bottom-left).
struct FillQuad {
    std::array<Vec2, 4> corners;
    std::array<Vec2, 4> uvs;
};

struct FillParams {
    FillMethod method = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
    /// 2 top, 3 left. Other values are taken modulo the count.
    int origin = 0;
    /// Share shown, clamped to 0..1.
    float amount = 1;
    /// Radial sweep direction on the screen.
    bool clockwise = true;
};

/// The visible part of `rect` (y up) for a fill. `uv` is the picture area the full rectangle
/// shows (default the whole picture). Amount 0 gives no quad; amount 1 the whole rectangle.
std::vector<FillQuad> fillQuads(const ScreenRect& rect, const FillParams& params,
                                const ScreenRect& uv = {0, 0, 1, 1});

/// Area covered by the quads (each counted once; they never overlap), in the rectangle's units squared.
float fillArea(const std::vector<FillQuad>& quads);

} // namespace sf::ui
