// Layout maths without a world: rectangle placement, canvas scaling, grids, fills, text, numbers.
#include <sf/ui/fill_geometry.hpp>
#include <sf/ui/format.hpp>
#include <sf/ui/grid_math.hpp>
#include <sf/ui/rect_math.hpp>
#include <sf/ui/text_layout.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace sf;
using namespace sf::ui;

// Checks the four numbers one by one with EXPECT, so one failure still lets the others report and
// names the component that is off. The tolerance is absolute, in the rectangles' own units.
void expectRect(const ScreenRect& got, const ScreenRect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.w, want.w, tol);
    EXPECT_NEAR(got.h, want.h, tol);
}

// Each row gives a placement as lower anchor, upper anchor, pivot, offset and size added to the
// anchored span, with y growing upwards. A stretched row with -20 gets 400 - 20 by 200 - 20. The
// top-right row starts from the parent's corner (500, 250), moves by (-10, -5) to (490, 245) and
// steps back by its whole size (50, 30) because the pivot is (1, 1), which gives (440, 215).
TEST(RectMath, PlacementTable) {
    // The parent's origin is not zero, so a placement that forgets to add it fails in every row.
    const ScreenRect parent{100, 50, 400, 200};
    struct Case {
        const char* what;
        RectPlacement p;
        ScreenRect want;
    };
    const Case cases[] = {
        {"centred, fixed size",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}},
         {250, 130, 100, 40}},
        {"stretched, no margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {100, 50, 400, 200}},
        {"stretched, 10 margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {110, 60, 380, 180}},
        {"top-right corner, pivot top-right, inset",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -5}, {50, 30}},
         {440, 215, 50, 30}},
        {"bottom-left, pivot bottom-left", {{0, 0}, {0, 0}, {0, 0}, {7, 3}, {20, 20}}, {107, 53, 20, 20}},
        {"top strip", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}}, {100, 190, 400, 60}},
        {"left half, pivot right", {{0, 0}, {0.5f, 1}, {1, 0.5f}, {0, 0}, {0, 0}}, {100, 50, 200, 200}},
        {"moved by anchored position",
         {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {240, 72}},
         {180, 90, 240, 72}},
    };
    for (const Case& c : cases) {
        // Puts the row's description into the failure message, as all rows fail at the same lines
        // of expectRect.
        SCOPED_TRACE(c.what);
        expectRect(placeRect(parent, c.p), c.want);
    }
}

// The blend runs from 0, the width ratio alone, to 1, the height ratio alone. It mixes the
// logarithms of the ratios: for 2 and 0.5 at the half-way blend that is 2^(0.5 * 1 + 0.5 * -1) =
// 1, while a plain average would give 1.25.
TEST(RectMath, ScaleWithScreenBlendsWidthAndHeight) {
    const Vec2 ref{1920, 1080};
    EXPECT_FLOAT_EQ(scaleWithScreen({1920, 1080}, ref, 0.5f), 1.0f);
    // Both ratios are 0.5 here, so the two ends of the blend must agree.
    EXPECT_FLOAT_EQ(scaleWithScreen({960, 540}, ref, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(scaleWithScreen({960, 540}, ref, 1.0f), 0.5f);
    // Width ratio 2, height ratio 0.5: width only, height only, and the log-space middle.
    EXPECT_NEAR(scaleWithScreen({3840, 540}, ref, 0.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(scaleWithScreen({3840, 540}, ref, 1.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(scaleWithScreen({3840, 540}, ref, 0.5f), 1.0f, 1e-5f);
    // Out-of-range blends are clamped; degenerate sizes fall back to 1.
    EXPECT_NEAR(scaleWithScreen({3840, 540}, ref, 7.0f), 0.5f, 1e-5f);
    // A zero width has no usable logarithm and a zero reference cannot be divided by, so both
    // cases expect the neutral scale.
    EXPECT_FLOAT_EQ(scaleWithScreen({0, 540}, ref, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(scaleWithScreen({960, 540}, {0, 0}, 0.5f), 1.0f);
}

// The root doubles coordinates without a shift, and scaledAbout puts the child's own scale inside
// it: a point p becomes 2 * (pivot + 0.5 * (p - pivot)).
TEST(RectMath, MappingScalesAboutThePivot) {
    const RectMapping root{{0, 0}, {2, 2}};
    // A child rectangle (10,10)-(30,20) scaled by 0.5 about its centre (20, 15).
    const RectMapping child = root.scaledAbout({20, 15}, {0.5f, 0.5f});
    // For x, 20 + 0.5 * (10 - 20) = 15 is doubled to 30; for y, 15 + 0.5 * (10 - 15) = 12.5 is
    // doubled to 25. The size is scaled by 0.5 * 2 = 1 and stays 20 x 10.
    expectRect(child.apply(ScreenRect{10, 10, 20, 10}), {30, 25, 20, 10});
    // Its pivot stays where it was on the screen.
    EXPECT_EQ(child.apply(Vec2{20, 15}), root.apply(Vec2{20, 15}));
}

TEST(RectMath, ScreenToLocalIsMeasuredFromThePivot) {
    // Starts at a value that no conversion below yields, so an output left unwritten shows up.
    Vec2 local{99, 99};
    // A 200 x 100 pixel rectangle at (100, 100) drawn at 2 pixels per unit, pivot bottom-left.
    ASSERT_TRUE(screenToLocal({100, 100, 200, 100}, {0, 0}, {2, 2}, {300, 200}, local));
    EXPECT_EQ(local, Vec2(100, 50));
    // The pivot is now the top-right corner at (300, 200), so the bottom-left corner gives ((100 -
    // 300) / 2, (100 - 200) / 2).
    ASSERT_TRUE(screenToLocal({100, 100, 200, 100}, {1, 1}, {2, 2}, {100, 100}, local));
    EXPECT_EQ(local, Vec2(-100, -50));
    ASSERT_TRUE(screenToLocal({100, 100, 200, 100}, {0.5f, 0.5f}, {2, 2}, {200, 150}, local));
    EXPECT_EQ(local, Vec2(0, 0));
    // No area: no conversion, the output untouched.
    local = {7, 7};
    // One side of length 0 is enough to be refused, even with a normal height. The return value is
    // what tells a caller that local was not written.
    EXPECT_FALSE(screenToLocal({100, 100, 0, 100}, {0, 0}, {2, 2}, {150, 150}, local));
    EXPECT_EQ(local, Vec2(7, 7));
}

// Corner picks where cell 0 sits and Axis picks which index runs first; offsets count from the
// container's top-left with y downwards. Take bottom-right with columns first: five cells in two
// columns need three rows, so cell 3 opens the second column. Mirrored on both axes that is the
// left column, bottom row, (4, 112).
TEST(GridMath, CellOffsetsByCornerAndAxis) {
    GridParams s;
    s.cellSize = {100, 50};
    s.spacing = {10, 5};
    s.padding = {4, 0, 2, 0}; // left 4, top 2
    // With the column count fixed, the container does not decide the columns: three cells would
    // fit in its 400 units.
    s.constraint = GridConstraint::FixedColumnCount;
    s.constraintCount = 2;
    const Vec2 container{400, 300};
    struct Case {
        const char* what;
        Corner corner;
        Axis axis;
        std::vector<Vec2> want; // five cells
    };
    // Two columns, three rows: x in {4, 114}, y in {2, 57, 112}.
    const Case cases[] = {
        {"top-left, rows first",
         Corner::TopLeft,
         Axis::Horizontal,
         {{4, 2}, {114, 2}, {4, 57}, {114, 57}, {4, 112}}},
        {"top-right, rows first",
         Corner::TopRight,
         Axis::Horizontal,
         {{114, 2}, {4, 2}, {114, 57}, {4, 57}, {114, 112}}},
        {"bottom-left, rows first",
         Corner::BottomLeft,
         Axis::Horizontal,
         {{4, 112}, {114, 112}, {4, 57}, {114, 57}, {4, 2}}},
        {"top-left, columns first",
         Corner::TopLeft,
         Axis::Vertical,
         {{4, 2}, {4, 57}, {4, 112}, {114, 2}, {114, 57}}},
        {"bottom-right, columns first",
         Corner::BottomRight,
         Axis::Vertical,
         {{114, 112}, {114, 57}, {114, 2}, {4, 112}, {4, 57}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.startCorner = c.corner;
        s.startAxis = c.axis;
        const auto got = gridCellOffsets(s, container, 5);
        // Stops on a wrong count, as the loop below indexes want by the size of got.
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-4f) << "cell " << i;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-4f) << "cell " << i;
        }
    }
}

// The constraint is left at its default, which fits as many columns as the width holds.
TEST(GridMath, FlexibleFitsTheWidthAndAlignmentCentres) {
    GridParams s;
    s.cellSize = {100, 100};
    s.spacing = {20, 20};
    // 340 wide: exactly 3 cells of 100 with two gaps of 20 -> 3 columns (no rounding loss).
    EXPECT_EQ(gridShape(s, {340, 1000}, 7).columns, 3);
    // Seven cells in three columns fill two rows and start a third: the row count rounds up.
    EXPECT_EQ(gridShape(s, {340, 1000}, 7).rows, 3);
    // One unit short: (339 + 20) / 120 is just below 3 and rounds down.
    EXPECT_EQ(gridShape(s, {339, 1000}, 7).columns, 2);
    // Fewer cells than a row holds: the block shrinks to them and can be centred.
    s.childAlignment = Alignment::Center;
    // The block is measured from the two cells in use, 2 * 100 + 20 = 220 wide and 100 high, not
    // from the three columns that would fit.
    const auto got = gridCellOffsets(s, {340, 340}, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].x, 60, 1e-4f);  // (340 - 220) / 2
    EXPECT_NEAR(got[0].y, 120, 1e-4f); // (340 - 100) / 2
    EXPECT_NEAR(got[1].x, 180, 1e-4f);
    EXPECT_TRUE(gridCellOffsets(s, {340, 340}, 0).empty());
}

TEST(GridMath, PlacementGridOfFourByFour) {
    // The battle's grid panel: 1000 / gs cells and its spacing formula for gs = 4.
    GridParams s;
    const int gs = 4;
    s.cellSize = {1000.0f / float(gs), 1000.0f / float(gs)};
    // For gs = 4 this gives about 12.38 across and 11.82 down. The two differ, so swapping the
    // axes would move cell 9 and fail the checks.
    s.spacing = {2.6f / (float(gs) * 1.05f) * 20.0f, 2.6f / (float(gs) * 1.1f) * 20.0f};
    s.constraint = GridConstraint::FixedColumnCount;
    s.constraintCount = gs;
    const auto got = gridCellOffsets(s, {1100, 1100}, gs * gs);
    ASSERT_EQ(got.size(), 16u);
    // Cell 9 is row 2, column 1.
    EXPECT_NEAR(got[9].x, 1 * (250 + s.spacing.x), 1e-3f);
    EXPECT_NEAR(got[9].y, 2 * (250 + s.spacing.y), 1e-3f);
}

TEST(FillGeometry, AreaFollowsAmountForEveryMethod) {
    const ScreenRect r{10, 20, 200, 100};
    const float full = 200 * 100;
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        for (int origin = 0; origin < 4; ++origin) {
            // The amounts are multiples of a quarter because a radial sweep matches the area at
            // those turns but not in general: a tenth of a turn from the middle of a side covers
            // about 0.091 of the square.
            for (float amount : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
                SCOPED_TRACE(testing::Message()
                             << "method " << int(m) << " origin " << origin << " amount " << amount);
                const auto quads = fillQuads(r, {m, origin, amount, true});
                // An empty fill must give no quads at all, rather than one without width.
                if (amount == 0) {
                    EXPECT_TRUE(quads.empty());
                    continue;
                }
                // Radial fills sweep equal angles of the unit square: quarter turns are quarter areas.
                EXPECT_NEAR(fillArea(quads), full * amount, full * 1e-4f);
                // The right area could also come from quads that stick out of r, so each corner is
                // held against r's edges, with a little slack for rounding.
                for (const FillQuad& q : quads)
                    for (const Vec2& c : q.corners) {
                        EXPECT_GE(c.x, r.x - 1e-3f);
                        EXPECT_LE(c.x, r.x + r.w + 1e-3f);
                        EXPECT_GE(c.y, r.y - 1e-3f);
                        EXPECT_LE(c.y, r.y + r.h + 1e-3f);
                    }
            }
        }
    }
}

// Corners and uvs share one order, which starts at the top-left and goes round by the top-right.
// Horizontal origin 0 fills from the left and 1 from the right; vertical origin 1 fills from the
// top.
TEST(FillGeometry, HorizontalAndVerticalKeepTheirOrigin) {
    const ScreenRect r{0, 0, 100, 50};
    auto left = fillQuads(r, {FillMethod::Horizontal, 0, 0.3f});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NEAR(left[0].corners[1].x, 30, 1e-4f); // top-right corner of the shown part
    // The texture coordinate ends where the shape ends, so the picture is cut off at 30% and not
    // squeezed into the shown part.
    EXPECT_NEAR(left[0].uvs[1].x, 0.3f, 1e-6f);
    auto right = fillQuads(r, {FillMethod::Horizontal, 1, 0.3f});
    // Filling from the right keeps 70 to 100, so it is the left edge that moves.
    EXPECT_NEAR(right[0].corners[0].x, 70, 1e-4f);
    EXPECT_NEAR(right[0].uvs[0].x, 0.7f, 1e-6f);
    // A fifth of the height is 10, so the shown strip runs from 50 down to 40.
    auto top = fillQuads(r, {FillMethod::Vertical, 1, 0.2f});
    EXPECT_NEAR(top[0].corners[3].y, 40, 1e-4f); // bottom-left corner of the shown part
    // Amounts outside 0..1 and NaN are clamped.
    EXPECT_NEAR(fillArea(fillQuads(r, {FillMethod::Horizontal, 0, 3.0f})), 5000, 1e-2f);
    EXPECT_TRUE(fillQuads(r, {FillMethod::Horizontal, 0, -1.0f}).empty());
    EXPECT_TRUE(fillQuads(r, {FillMethod::Horizontal, 0, std::numeric_limits<float>::quiet_NaN()}).empty());
}

TEST(FillGeometry, RadialQuarterFromTheBottomCoversTheRightSide) {
    // Clockwise from the bottom, a quarter turn covers the bottom-left quarter of the square
    // (from 6 o'clock to 9 o'clock); counter-clockwise, the bottom-right one.
    const ScreenRect r{0, 0, 100, 100};
    // True when p lies in the triangle of corners 0, 1 and 2 of some quad. Corner 3 is not looked
    // at, so a probe point has to fall within that triangle to be found.
    auto inQuads = [](const std::vector<FillQuad>& qs, Vec2 p) {
        for (const FillQuad& q : qs) {
            // Point in triangle (corners 0, 1, 2).
            const Vec2 a = q.corners[0], b = q.corners[1], c = q.corners[2];
            // Twice the signed area of the triangle p1, p2, p3; its sign tells on which side of
            // the line through p2 and p3 the point p1 lies.
            auto side = [](Vec2 p1, Vec2 p2, Vec2 p3) {
                return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
            };
            const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
            // Inside means that the three signs do not disagree, which works for either winding
            // order. A point on an edge gives a zero and still counts as inside.
            const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos))
                return true;
        }
        return false;
    };
    // The two probe points mirror each other about the vertical middle line, so flipping the
    // direction flag has to swap the two answers.
    auto cw = fillQuads(r, {FillMethod::Radial360, 0, 0.25f, true});
    EXPECT_TRUE(inQuads(cw, {20, 20}));
    EXPECT_FALSE(inQuads(cw, {80, 20}));
    auto ccw = fillQuads(r, {FillMethod::Radial360, 0, 0.25f, false});
    EXPECT_TRUE(inQuads(ccw, {80, 20}));
    EXPECT_FALSE(inQuads(ccw, {20, 20}));
}

// Every character 10 units wide: a stand-in for a monospaced font.
float mono(std::string_view s) {
    // Counts bytes, which equals characters for the ASCII strings used here.
    return 10.0f * float(s.size());
}

// Offsets count from the box's top-left with y downwards. After "one two", 70 wide, adding "
// three" would make 130 and exceed 100, so the break falls there and its space belongs to neither
// line.
TEST(TextLayout, WrapsAtSpacesAndAligns) {
    TextBox box;
    box.size = {100, 60};
    box.lineHeight = 20;
    box.alignment = Alignment::TopLeft;
    auto lines = layoutText("one two three four", box, mono);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "one two");
    EXPECT_EQ(lines[1].text, "three four"); // exactly 100 wide: fits
    EXPECT_EQ(lines[1].offset, Vec2(0, 20));

    // Each line is shifted by its own width, 100 - 70 = 30 and 100 - 100 = 0, while the block
    // moves down as a whole.
    box.alignment = Alignment::BottomRight;
    lines = layoutText("one two three four", box, mono);
    EXPECT_EQ(lines[0].offset, Vec2(30, 20)); // 60 - 2 * 20 = 20 from the top
    EXPECT_EQ(lines[1].offset, Vec2(0, 40));

    // (100 - 30) / 2 = 35 across and (60 - 20) / 2 = 20 down.
    box.alignment = Alignment::Center;
    lines = layoutText("abc", box, mono);
    EXPECT_EQ(lines[0].offset, Vec2(35, 20));
}

TEST(TextLayout, NewlinesLongWordsAndNoWrap) {
    TextBox box;
    box.size = {50, 100};
    box.lineHeight = 10;
    auto lines = layoutText("abcdefghij kl\n\nx", box, mono);
    // One break comes from the space, as the first word alone overfills the box, and two from the
    // newlines. The empty line between them is kept and takes up height.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "abcdefghij"); // wider than the box: kept whole
    EXPECT_EQ(lines[1].text, "kl");
    EXPECT_EQ(lines[2].text, "");
    EXPECT_EQ(lines[3].text, "x");
    // The widest line sets the width, so the block may be wider than its box; the height is 4 *
    // 10.
    EXPECT_EQ(textBlockSize(lines, 10), Vec2(100, 40));
    box.wrap = false;
    lines = layoutText("a long line\nnext", box, mono);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "a long line");
}

TEST(FormatNumber, ShortestRoundTripForm) {
    struct Case {
        float value;
        const char* want;
    };
    const Case cases[] = {
        {12.5f, "12.5"},
        {100.0f, "100"},
        {0.25f, "0.25"},
        {0.1f, "0.1"},
        {3.5f, "3.5"},
        {-3.0f, "-3"},
        {1.0f / 3.0f, "0.33333334"},
        {150.0f, "150"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {123456.78f, "123456.78"},
        {1e15f, "1E+15"},
        {1e-6f, "1E-06"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.want) << c.want;
    EXPECT_EQ(formatNumber(150), "150");
    EXPECT_EQ(formatNumber(-7), "-7");
    // Every printed value reads back as the same float.
    for (float v : {0.1f, 2.2f, 37.8f, 1e-5f, 9.999999e14f, 16777217.0f})
        EXPECT_EQ(std::stof(formatNumber(v)), v);
}

} // namespace
