/*
 * Works out how many columns and rows a grid gets and where each cell's top-left corner lies,
 * measured from the container's top-left with y down. counts makes the shape, which gridShape
 * reports and gridCellOffsets turns into positions, so both agree for the same input. Padding is
 * read as left, right, top, bottom from x, y, z, w.
 */
#include <sf/ui/grid_math.hpp>

#include <algorithm>
#include <cmath>

namespace sf::ui {

namespace {
// Rounds up for a >= 0, so 7 items in rows of 3 need (7 + 2) / 3 = 3 rows. A divisor of zero or
// less gives 0.
int ceilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// cellsX and cellsY are the capacity, perMainAxis is the run length before wrapping, and actualX
// and actualY size the block that gets aligned.
struct Counts {
    int cellsX, cellsY, perMainAxis, actualX, actualY;
};

Counts counts(const GridParams& s, Vec2 container, int n) {
    int cellsX = 1, cellsY = 1;
    const int k = std::max(1, s.constraintCount);
    const float innerW = container.x - s.padding.x - s.padding.y;
    const float innerH = container.y - s.padding.z - s.padding.w;
    switch (s.constraint) {
    case GridConstraint::FixedColumnCount:
        cellsX = k;
        cellsY = std::max(1, ceilDiv(n, k));
        break;
    case GridConstraint::FixedRowCount:
        cellsY = k;
        cellsX = std::max(1, ceilDiv(n, k));
        break;
    case GridConstraint::Flexible: {
        // As many cells as fit; the small slack keeps an exact fit from losing a cell to rounding.
        const float stepX = s.cellSize.x + s.spacing.x;
        const float stepY = s.cellSize.y + s.spacing.y;
        // One spacing is added because the last cell has no gap after it: 320 wide with cells of
        // 100 and gaps of 10 gives 330 / 110 = 3. A step of zero or less would break the division,
        // so a huge count stands in.
        cellsX = stepX <= 0 ? 1 << 20 : std::max(1, int(std::floor((innerW + s.spacing.x + 0.001f) / stepX)));
        cellsY = stepY <= 0 ? 1 << 20 : std::max(1, int(std::floor((innerH + s.spacing.y + 0.001f) / stepY)));
        break;
    }
    }
    Counts c{cellsX, cellsY, 0, 0, 0};
    const int count = std::max(1, n);
    if (s.startAxis == Axis::Horizontal) {
        c.perMainAxis = cellsX;
        c.actualX = std::clamp(cellsX, 1, count);
        // The block shrinks to the lines in use. Five items filled vertically with 4 fixed columns
        // get 2 rows, so only 3 columns count.
        c.actualY = std::clamp(cellsY, 1, std::max(1, ceilDiv(n, c.perMainAxis)));
    } else {
        c.perMainAxis = cellsY;
        c.actualY = std::clamp(cellsY, 1, count);
        c.actualX = std::clamp(cellsX, 1, std::max(1, ceilDiv(n, c.perMainAxis)));
    }
    return c;
}
} // namespace

GridShape gridShape(const GridParams& params, Vec2 containerSize, int count) {
    if (count <= 0)
        return {};
    Counts c = counts(params, containerSize, count);
    return {c.actualX, c.actualY};
}

std::vector<Vec2> gridCellOffsets(const GridParams& s, Vec2 container, int n) {
    std::vector<Vec2> out;
    if (n <= 0)
        return out;
    out.reserve(std::size_t(n));
    const Counts c = counts(s, container, n);
    const Vec2 required{float(c.actualX) * s.cellSize.x + float(c.actualX - 1) * s.spacing.x,
                        float(c.actualY) * s.cellSize.y + float(c.actualY - 1) * s.spacing.y};
    const float innerW = container.x - s.padding.x - s.padding.y;
    const float innerH = container.y - s.padding.z - s.padding.w;
    // The spare room is shared out by the alignment factor, so 40 spare at 0.5 shifts the block by
    // 20. It goes negative when the block is larger than the inner area.
    const Vec2 start{s.padding.x + (innerW - required.x) * alignmentX(s.childAlignment),
                     s.padding.z + (innerH - required.y) * alignmentFromTop(s.childAlignment)};
    const bool fromRight = s.startCorner == Corner::TopRight || s.startCorner == Corner::BottomRight;
    const bool fromBottom = s.startCorner == Corner::BottomLeft || s.startCorner == Corner::BottomRight;
    for (int i = 0; i < n; ++i) {
        int col, row;
        if (s.startAxis == Axis::Horizontal) {
            col = i % c.perMainAxis;
            row = i / c.perMainAxis;
        } else {
            col = i / c.perMainAxis;
            row = i % c.perMainAxis;
        }
        // Mirroring the index keeps the fill order while cell 0 moves to the other side.
        if (fromRight)
            col = c.actualX - 1 - col;
        if (fromBottom)
            row = c.actualY - 1 - row;
        out.push_back({start.x + float(col) * (s.cellSize.x + s.spacing.x),
                       start.y + float(row) * (s.cellSize.y + s.spacing.y)});
    }
    return out;
}

} // namespace sf::ui
