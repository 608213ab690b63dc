#pragma once
// GridLayout: places the children of its element in a grid of equal cells. Child i goes in
// cell i, counting only the children that take part: active ones (activeSelf) with a UiRect and
// no LayoutElement with ignoreLayout; inactive children are skipped and leave no gap. Each
// laid-out child's rectangle is set (anchors at the top-left corner, size = cellSize, position
// of its cell); what was authored on those children's placement is overwritten every layout.
#include <sf/core/component.hpp>
#include <sf/ui/grid_math.hpp>

#include <vector>

namespace sf::ui {

class UiRect;

class GridLayout final : public Component {
  public:
    /// Cell size, canvas units.
    Vec2 cellSize{100, 100};
    /// Gaps between columns (x) and rows (y), canvas units.
    Vec2 spacing{0, 0};
    /// Inner margins: left, right, top, bottom, canvas units.
    Vec4 padding{0, 0, 0, 0};
    Corner startCorner = Corner::TopLeft;
    Axis startAxis = Axis::Horizontal;
    Alignment childAlignment = Alignment::TopLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    /// Columns or rows for the fixed constraints, >= 1.
    int constraintCount = 2;

    ~GridLayout() override;

    GridParams params() const;
    /// The children that take a cell, in cell order.
    std::vector<UiRect*> layoutChildren() const;
    /// Places the children now for a container of `containerSize` (the UiSystem calls it with the
    /// element's own size during layout).
    void apply(Vec2 containerSize);
};

} // namespace sf::ui
