/*
 * Turns a container size into positions for the object's child rectangles. apply collects the
 * taking-part children, asks gridCellOffsets for one cell offset per child in the same order, and
 * overwrites each child's anchors, size and position. Nothing is cached, so a changed field or
 * child shows up only at the next apply.
 */
#include <sf/ui/grid_layout.hpp>

#include <sf/core/fields.hpp>
#include <sf/core/object.hpp>
#include <sf/ui/layout_element.hpp>
#include <sf/ui/ui_rect.hpp>

namespace sf::ui {

GridLayout::~GridLayout() = default;

// The values are passed by position, so their order must follow the members of GridParams.
GridParams GridLayout::params() const {
    return {cellSize, spacing, padding, startCorner, startAxis, childAlignment, constraint, constraintCount};
}

std::vector<UiRect*> GridLayout::layoutChildren() const {
    std::vector<UiRect*> out;
    for (Object* child : object().children()) {
        if (!child->activeSelf() || child->destroyed())
            continue;
        UiRect* r = child->getComponent<UiRect>();
        if (!r)
            continue;
        bool ignored = false;
        // One enabled LayoutElement with ignoreLayout is enough to leave the child out; a disabled
        // one has no say.
        for (LayoutElement* e : child->getComponents<LayoutElement>())
            if (e->enabled() && e->ignoreLayout)
                ignored = true;
        if (!ignored)
            out.push_back(r);
    }
    return out;
}

void GridLayout::apply(Vec2 containerSize) {
    std::vector<UiRect*> children = layoutChildren();
    const std::vector<Vec2> offsets = gridCellOffsets(params(), containerSize, int(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        UiRect& r = *children[i];
        // Anchored at the container's top-left corner; the cell's top-left is offsets[i] (y down).
        r.anchorMin = r.anchorMax = {0, 1};
        r.sizeDelta = cellSize;
        // Offsets run down from the top but anchored positions run up and refer to the pivot. With
        // a 100 x 50 cell, pivot (0.5, 0.5) and offset (10, 20), the position is (60, -45).
        r.anchoredPosition = {offsets[i].x + r.pivot.x * cellSize.x,
                              -(offsets[i].y + (1 - r.pivot.y) * cellSize.y)};
    }
}

SF_COMPONENT(GridLayout, "Places the element's children in a grid of equal cells (child i in cell i)",
             SF_FIELD(cellSize, "cell size, canvas units"),
             SF_FIELD(spacing, "gap between columns (x) and rows (y), canvas units"),
             SF_FIELD(padding, "inner margins left, right, top, bottom, canvas units"),
             SF_FIELD(startCorner, "corner of cell 0: TopLeft, TopRight, BottomLeft, BottomRight"),
             SF_FIELD(startAxis, "Horizontal fills a row first, Vertical a column first"),
             SF_FIELD(childAlignment, "where the block of cells sits in the element"),
             SF_FIELD(constraint, "Flexible, FixedColumnCount or FixedRowCount"),
             SF_FIELD(constraintCount, "columns or rows for a fixed constraint, >= 1"));

} // namespace sf::ui
