// Layout through a real world: nested rectangles under a scaled canvas, hit testing at several
// screen sizes, grid layouts, hiding, alpha and canvas order.
#include "ui_test_support.hpp"

namespace {

using namespace sf;
using namespace sf::ui;
using uitest::UiWorld;

// A panel pinned 20 units inside the top-right corner, a button filling it with a 20 unit margin,
// and an icon 10 units inside the button's bottom-left corner.
const std::string kNested = uitest::canvas(R"(
  {"name": "Panel", "components": [
     {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
      "anchoredPosition": [-20, -20], "sizeDelta": [400, 300]},
     {"type": "Image", "color": [0.1, 0.1, 0.1, 0.8]}],
   "children": [
     {"name": "Button", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]},
        {"type": "Image"}, {"type": "Button"}],
      "children": [
        {"name": "Label", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                         {"type": "Text", "text": "Go"}]},
        {"name": "Icon", "components": [
           {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [10, 10], "sizeDelta": [50, 50]},
           {"type": "Image"}]}]}]}
)");

TEST(UiLayout, NestedRectanglesAtSeveralScreenSizes) {
    struct Case {
        Vec2 screen;
        float scale;      // expected canvas scale
        Vec2 canvasUnits; // the canvas's size in its own units
    };
    // 960 x 540: half in both; 1080 x 1920 (portrait): x0.5625 and x1.78 blend to 1.
    const Case cases[] = {{{1920, 1080}, 1.0f, {1920, 1080}},
                          {{960, 540}, 0.5f, {1920, 1080}},
                          {{1080, 1920}, 1.0f, {1080, 1920}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        UiWorld w(c.screen);
        w.load(R"({"objects": [)" + kNested + "]}");
        w.ui.layout();
        EXPECT_NEAR(w.get<Canvas>("Canvas").currentScale(), c.scale, 1e-5f);
        const float s = c.scale;
        const Vec2 cu = c.canvasUnits;
        // In canvas units: panel (cu.x - 420, cu.y - 320, 400, 300); button 20 inside; icon 10 more.
        const ScreenRect panel = w.get<UiRect>("Canvas/Panel").screenRect();
        EXPECT_NEAR(panel.x, (cu.x - 420) * s, 1e-2f);
        EXPECT_NEAR(panel.y, (cu.y - 320) * s, 1e-2f);
        EXPECT_NEAR(panel.w, 400 * s, 1e-2f);
        const ScreenRect icon = w.get<UiRect>("Canvas/Panel/Button/Icon").screenRect();
        EXPECT_NEAR(icon.x, (cu.x - 390) * s, 1e-2f);
        EXPECT_NEAR(icon.y, (cu.y - 290) * s, 1e-2f);
        EXPECT_NEAR(icon.w, 50 * s, 1e-2f);
        EXPECT_EQ(w.get<UiRect>("Canvas/Panel/Button/Icon").size(), Vec2(50, 50));

        // Hits: the topmost raycast target wins; the label (no raycast target) lets the button through.
        auto at = [&](float x, float y) { return w.hitName(Vec2(x, y) * s); };
        EXPECT_EQ(at(cu.x - 365, cu.y - 265), "Icon");
        EXPECT_EQ(at(cu.x - 220, cu.y - 170), "Button");
        EXPECT_EQ(at(cu.x - 415, cu.y - 100), "Panel"); // in the panel's margin
        EXPECT_EQ(at(cu.x - 425, cu.y - 100), "-");
        EXPECT_EQ(at(100, 100), "-");
        EXPECT_TRUE(w.ui.raycast(Vec2(cu.x - 220, cu.y - 170) * s) == w.world.find("Canvas/Panel/Button"));
    }
}

TEST(UiLayout, HiddenFadedAndDisabledCanvasTakeNoHits) {
    UiWorld w;
    w.load(R"({"objects": [)" + kNested + "]}");
    const Vec2 button{1700, 910};
    EXPECT_EQ(w.hitName(button), "Button");
    // Hidden object: its subtree is gone for the pointer, the parent takes the hit.
    Object* b = w.world.find("Canvas/Panel/Button");
    b->setActive(false);
    EXPECT_EQ(w.hitName(button), "Panel");
    b->setActive(true);
    // Faded out by alpha: neither the panel nor its children block.
    w.get<UiRect>("Canvas/Panel").alpha = 0;
    EXPECT_EQ(w.hitName(button), "-");
    w.get<UiRect>("Canvas/Panel").alpha = 1;
    // Raycast flag off on the button's image: the panel behind takes it.
    w.get<Image>("Canvas/Panel/Button").raycastTarget = false;
    EXPECT_EQ(w.hitName(button), "Panel");
    // Canvas component disabled: the whole tree is hidden.
    w.get<Canvas>("Canvas").setEnabled(false);
    EXPECT_EQ(w.hitName(button), "-");
    EXPECT_TRUE(w.ui.nodes().empty());
}

TEST(UiLayout, ObjectScaleScalesAboutThePivotAndPassesToChildren) {
    UiWorld w;
    w.load(R"({"objects": [)" + uitest::canvas(R"(
      {"name": "Box", "scale": [0.5, 2, 1], "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100],
          "sizeDelta": [200, 100]}, {"type": "Image"}],
       "children": [{"name": "Inner", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
          "pivot": [1, 1], "sizeDelta": [20, 10]}, {"type": "Image"}]}]})") +
           "]}");
    w.ui.layout();
    const ScreenRect box = w.get<UiRect>("Canvas/Box").screenRect();
    EXPECT_EQ(box, (ScreenRect{100, 100, 100, 200}));
    const ScreenRect inner = w.get<UiRect>("Canvas/Box/Inner").screenRect();
    EXPECT_EQ(inner, (ScreenRect{190, 280, 10, 20}));
    EXPECT_EQ(w.get<UiRect>("Canvas/Box/Inner").pixelsPerUnit(), Vec2(0.5f, 2.0f));
}

TEST(UiLayout, GridPlacesActiveChildrenInOrder) {
    UiWorld w;
    std::string cells;
    for (int i = 0; i < 6; ++i) {
        if (i)
            cells += ",";
        std::string extra;
        if (i == 1)
            extra = R"(, "active": false)";
        if (i == 4)
            extra =
                R"(, "children": [], "components": [{"type": "UiRect", "sizeDelta": [30, 30], "anchoredPosition": [5, 5]}, {"type": "LayoutElement", "ignoreLayout": true}, {"type": "Image"}])";
        if (i != 4)
            extra += R"(, "components": [{"type": "UiRect"}, {"type": "Image"}])";
        cells += R"({"name": ")" + std::to_string(i) + "\"" + extra + "}";
    }
    // The grid panel: 500 x 300 at the canvas's bottom-left corner, 2 columns of 100 x 50 cells.
    w.load(R"({"objects": [)" + uitest::canvas(R"(
      {"name": "Grid", "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [500, 300]},
         {"type": "GridLayout", "cellSize": [100, 50], "spacing": [10, 6], "padding": [8, 0, 4, 0],
          "constraint": "FixedColumnCount", "constraintCount": 2}],
       "children": [)" + cells + "]}") +
           "]}");
    w.ui.layout();
    // Laid-out children: 0, 2, 3, 5 -> cells 0..3. Top of the grid at y = 300 (y up).
    auto rectOf = [&](const char* name) {
        return w.get<UiRect>((std::string("Canvas/Grid/") + name).c_str()).screenRect();
    };
    EXPECT_EQ(rectOf("0"), (ScreenRect{8, 246, 100, 50}));
    EXPECT_EQ(rectOf("2"), (ScreenRect{118, 246, 100, 50}));
    EXPECT_EQ(rectOf("3"), (ScreenRect{8, 190, 100, 50}));
    EXPECT_EQ(rectOf("5"), (ScreenRect{118, 190, 100, 50}));
    // The ignored child keeps its own placement (centred in the grid, moved by (5, 5)).
    EXPECT_EQ(rectOf("4"), (ScreenRect{240, 140, 30, 30}));
    // Showing the inactive child takes cell 1 and moves the others along.
    w.world.find("Canvas/Grid")->findChild("1")->setActive(true);
    w.ui.layout();
    EXPECT_EQ(rectOf("1"), (ScreenRect{118, 246, 100, 50}));
    EXPECT_EQ(rectOf("5"), (ScreenRect{8, 134, 100, 50}));
    EXPECT_EQ(w.get<GridLayout>("Canvas/Grid").layoutChildren().size(), 5u);
}

TEST(UiLayout, CanvasesByOrderAndPointerOverUi) {
    UiWorld w;
    w.load(R"({"objects": [
      {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
         {"name": "A", "components": [{"type": "UiRect", "sizeDelta": [200, 200]}, {"type": "Image"}]}]},
      {"name": "Bottom", "components": [{"type": "Canvas"}], "children": [
         {"name": "B", "components": [{"type": "UiRect", "sizeDelta": [400, 400]}, {"type": "Image"}]}]}]})");
    // Created later but sorted lower: the other canvas's element is on top.
    EXPECT_EQ(w.hitName({960, 540}), "A");
    EXPECT_EQ(w.hitName({960 + 150, 540}), "B");
    w.world.input().setMousePosition({960 + 150, 540});
    w.frame();
    EXPECT_TRUE(w.ui.isPointerOverUI());
    EXPECT_TRUE(isPointerOverUI(w.world));
    w.world.input().setMousePosition({10, 10});
    w.world.input().touchBegan(3, {960, 540});
    w.frame();
    EXPECT_FALSE(w.ui.isPointerOverUI());
    EXPECT_TRUE(w.ui.isPointerOverUI(3));
    EXPECT_FALSE(w.ui.isPointerOverUI(4)); // no such touch
    // A world without a user interface: never over it.
    World bare;
    EXPECT_FALSE(isPointerOverUI(bare));
}

} // namespace
