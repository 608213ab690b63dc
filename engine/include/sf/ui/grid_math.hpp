#pragma once
// Grid layout maths: where child i of a grid goes. Plain functions; the GridLayout component
// applies them to its children's rectangles.
#include <sf/ui/ui_types.hpp>

#include <vector>

namespace sf::ui {

struct GridParams {
    /// Size of every cell, in the container's units (> 0 for a meaningful grid).
    Vec2 cellSize{100, 100};
    /// Gap between neighbouring cells (x between columns, y between rows).
    Vec2 spacing{0, 0};
    /// Inner margins of the container: left, right, top, bottom.
    Vec4 padding{0, 0, 0, 0};
    Corner startCorner = Corner::TopLeft;
    Axis startAxis = Axis::Horizontal;
    /// Where the block of cells sits when it is smaller than the container.
    Alignment childAlignment = Alignment::TopLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    /// Columns (FixedColumnCount) or rows (FixedRowCount); at least 1.
    int constraintCount = 2;
};

struct GridShape {
    int columns = 0;
    int rows = 0;
};

/// Columns and rows actually used by `count` cells in a container of `containerSize`.
GridShape gridShape(const GridParams& params, Vec2 containerSize, int count);

/// Top-left corner of each of `count` cells, measured from the container's top-left corner with
/// y DOWN (rows grow downwards), in the container's units. Cell i is the i-th laid-out child.
std::vector<Vec2> gridCellOffsets(const GridParams& params, Vec2 containerSize, int count);

} // namespace sf::ui
