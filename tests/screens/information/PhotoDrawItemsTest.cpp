// The photo editor's drawings: stroke growth and jitter, the arrow head, boxes and hit tests, rectangle
// outlines, moves and scaling, and the editor's tables (line widths, picture fit, output size).
#include "screens/information/PhotoDrawItems.h"

#include <gtest/gtest.h>

#include <cmath>

#include "screens/information/EditPhotoUI.h"

namespace {

// Turns a stroke's points into pairs, so that a test can compare a whole path, its order and
// length included, with one equality check.
std::vector<std::pair<float, float>> Points(const DrawItem& item) {
    std::vector<std::pair<float, float>> out;
    for (const ChartPoint& p : item.points)
        out.emplace_back(p.x, p.y);
    return out;
}

TEST(PhotoDrawItemsTest, FreehandStrokesSkipJitterAfterTheFirstMove) {
    DrawItem pen({1, 0, 0, 1}, 4);
    pen.BeginStroke(10, 10);
    EXPECT_TRUE(pen.AddPoint(11, 11, true)) << "the first move is always taken";
    // Each move is measured from the last point kept, not the last one tried. From (11, 11), (13,
    // 13) is 2 away on both axes and is refused; (9, 9) is refused too, though it lies 4 from the
    // refused point. (14, 11) is 3 away in x, which is enough on one axis alone.
    struct Move {
        int x, y;
        bool taken;
    } moves[] = {{13, 13, false}, {9, 9, false}, {14, 11, true}, {14, 14, true}, {16, 16, false}};
    for (const Move& m : moves)
        EXPECT_EQ(pen.AddPoint(m.x, m.y, true), m.taken) << m.x << "," << m.y;
    EXPECT_EQ(Points(pen), (std::vector<std::pair<float, float>>{{10, 10}, {11, 11}, {14, 11}, {14, 14}}));

    DrawItem line({1, 0, 0, 1}, 4);
    line.BeginStroke(0, 0);
    // This adds the second point, even on top of the first. The calls with false then move that
    // end point instead of adding more, so (50, 0) is replaced by (50, 40).
    line.AddPoint(0, 0, true);
    line.AddPoint(50, 0, false);
    line.AddPoint(50, 40, false);
    EXPECT_EQ(Points(line), (std::vector<std::pair<float, float>>{{0, 0}, {50, 40}}))
        << "a line keeps two points";
}

TEST(PhotoDrawItemsTest, ArrowHeadLiesItsSizeBackAndHalfItsSizeAside) {
    struct Case {
        int x0, y0, x1, y1, size;
    } cases[] = {{0, 0, 100, 0, 20}, {100, 100, 100, 20, 24}, {10, 10, 70, 90, 30}};
    for (const Case& c : cases) {
        DrawItem arrow({1, 1, 1, 1}, 6);
        arrow.BeginStroke(c.x0, c.y0);
        arrow.AddPoint(c.x0, c.y0, true);
        arrow.AddPoint(c.x1, c.y1, false);
        // The head is added to the same path, which runs start, tip, wing, tip, wing. Going back
        // through the tip lets one unbroken line draw both wings.
        arrow.FinishStroke(c.x1, c.y1, c.size);
        ASSERT_EQ(arrow.points.size(), 5u);
        const float fx = static_cast<float>(c.x0 - c.x1), fy = static_cast<float>(c.y0 - c.y1);
        const float length = std::sqrt(fx * fx + fy * fy);
        const float bx = static_cast<float>(c.x1) + 0.5f + fx * static_cast<float>(c.size) / length;
        const float by = static_cast<float>(c.y1) + 0.5f + fy * static_cast<float>(c.size) / length;
        // (fy, -fx) is the backward direction turned by a right angle, and dividing by twice the
        // length leaves half the size. For the first case the base is (80.5, 0.5) and the offset
        // (0, 10), so the wings are (80, 10) after truncation and (80.5, -9.5).
        const float ox = fy * static_cast<float>(c.size) / (2 * length),
                    oy = -fx * static_cast<float>(c.size) / (2 * length);
        EXPECT_EQ(arrow.points[2].x, std::trunc(bx + ox));
        EXPECT_EQ(arrow.points[2].y, std::trunc(by + oy));
        EXPECT_EQ(arrow.points[3].x, static_cast<float>(c.x1));
        EXPECT_EQ(arrow.points[3].y, static_cast<float>(c.y1));
        EXPECT_FLOAT_EQ(arrow.points[4].x, bx - ox);
        EXPECT_FLOAT_EQ(arrow.points[4].y, by - oy);
        // The wings lie half the size to each side of the line.
        const float wing = std::hypot(arrow.points[4].x - bx, arrow.points[4].y - by);
        EXPECT_NEAR(wing, static_cast<float>(c.size) / 2, 0.01f);
    }
    // Start and end coincide here, so there is no direction to lay a head along, and the length
    // the formula above divides by would be 0.
    DrawItem still({1, 1, 1, 1}, 6);
    still.BeginStroke(5, 5);
    still.AddPoint(5, 5, true);
    still.FinishStroke(5, 5, 20);
    EXPECT_EQ(still.points.size(), 2u) << "a zero-length arrow gets no head";
}

TEST(PhotoDrawItemsTest, BoundsWidenByTheLineWidthAndHitsAreStrict) {
    // With no points the box stays inverted, left 9999 beyond right 0, so the probe cannot fall
    // between its edges.
    DrawItem empty;
    empty.UpdateBounds();
    EXPECT_EQ(std::vector<int>({empty.left, empty.top, empty.right, empty.bottom}),
              std::vector<int>({9999, 9999, 0, 0}));
    EXPECT_FALSE(empty.Hits(5, 5));

    // The line width of 3 is added on each side: x from 10 - 3 = 7 to 30 + 3 = 33, y from 20 - 3 =
    // 17 to 40 + 3 = 43. A probe exactly on one of these edges is a miss.
    DrawItem stroke({1, 1, 1, 1}, 3);
    stroke.BeginStroke(10, 20);
    stroke.AddPoint(30, 40, true);
    stroke.UpdateBounds();
    EXPECT_EQ(std::vector<int>({stroke.left, stroke.top, stroke.right, stroke.bottom}),
              std::vector<int>({7, 17, 33, 43}));
    struct Probe {
        int x, y;
        bool hit;
    } probes[] = {{8, 18, true}, {7, 20, false}, {33, 20, false}, {20, 43, false}, {32, 42, true}};
    for (const Probe& p : probes)
        EXPECT_EQ(stroke.Hits(p.x, p.y), p.hit) << p.x << "," << p.y;

    // The topmost of two overlapping items wins.
    DrawItemList items;
    // Both boxes contain (20, 30), so only the list order decides: the item added last is the one
    // found.
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_unique<DrawItem>(VCColor{1, 1, 1, 1}, 3);
        item->BeginStroke(10 + i, 20);
        item->AddPoint(30, 40, true);
        item->UpdateBounds();
        items.push_back(std::move(item));
    }
    EXPECT_EQ(FindItemAt(items, 20, 30), items.back().get());
    EXPECT_EQ(FindItemAt(items, 500, 500), nullptr);
}

TEST(PhotoDrawItemsTest, RectangleOutlinesCloseAndDoNotDependOnDragDirection) {
    DrawShape down(100, 50, 6, {0, 1, 0, 1});
    down.width = 80;
    down.height = 40;
    // The same rectangle dragged from its bottom right corner: 180 - 80 = 100 and 90 - 40 = 50
    // give the corner that the other shape starts from.
    DrawShape up(180, 90, 6, {0, 1, 0, 1});
    up.width = -80;
    up.height = -40;
    const auto a = DrawShape::ToStroke(down, 0, 0), b = DrawShape::ToStroke(up, 0, 0);
    // The path does not stop at its first corner (100, 50) but runs on to y = 47, which is 3
    // further, half the line width of 6.
    const std::vector<std::pair<float, float>> outline{{100, 50}, {180, 50}, {180, 90}, {100, 90}, {100, 47}};
    EXPECT_EQ(Points(*a), outline);
    EXPECT_EQ(Points(*b), outline);
    EXPECT_EQ(a->lineWidth, 6);

    DrawShape tiny(10, 10, 2, {0, 1, 0, 1});
    tiny.width = 2;
    tiny.height = 2;
    EXPECT_LT(DrawShape::ToStroke(tiny, 0, 0)->points.size(), 5u) << "corners within 2 pixels are dropped";

    // Normalising keeps the corners; scaling works about the centre from the base size.
    up.Normalize();
    EXPECT_EQ(std::vector<float>({up.x, up.y, up.width, up.height}), std::vector<float>({100, 50, 80, 40}));
    // The centre (140, 70) stays put while 80 x 40 grows to 120 x 60, so the corner moves to 140 -
    // 60 = 80 and 70 - 30 = 40.
    up.ScaleBy(1.5f);
    EXPECT_EQ(std::vector<float>({up.x, up.y, up.width, up.height}), std::vector<float>({80, 40, 120, 60}));
    up.ScaleBy(0.0f);
    EXPECT_EQ(up.width, 120.0f) << "a factor of 0 changes nothing";
    DrawShapeList shapes;
    shapes.push_back(std::make_unique<DrawShape>(up));
    // The shape's own top left corner counts as a hit, unlike the edges of a stroke's box. The
    // next probe, at x = 80 + 120 = 200, lies on the right edge and misses.
    EXPECT_NE(FindShapeAt(shapes, 80.0f, 40.0f), nullptr);
    EXPECT_EQ(FindShapeAt(shapes, 200.0f, 40.0f), nullptr);
}

TEST(PhotoDrawItemsTest, MovingAndScalingLeaveTextBoxesAlone) {
    DrawItem stroke({1, 1, 1, 1}, 2);
    stroke.BeginStroke(10, 10);
    stroke.AddPoint(20, 30, true);
    stroke.MoveBy(5, -5);
    EXPECT_EQ(Points(stroke), (std::vector<std::pair<float, float>>{{15, 5}, {25, 25}}));
    // The box follows the move without a call to UpdateBounds here: the leftmost point 15 less the
    // line width 2.
    EXPECT_EQ(stroke.left, 13);
    // Points scale about the origin, each axis by its own factor: (15, 5) becomes (30, 2.5).
    stroke.ScalePoints(2.0f, 0.5f);
    EXPECT_EQ(Points(stroke), (std::vector<std::pair<float, float>>{{30, 2.5f}, {50, 12.5f}}));

    // A text item has no points here, and its box is set by hand. Scaling must leave that box as
    // it is, while a move shifts all four edges.
    DrawItem text;
    text.text = "note";
    text.left = 10, text.top = 20, text.right = 60, text.bottom = 40;
    text.ScalePoints(2.0f, 2.0f);
    EXPECT_EQ(std::vector<int>({text.left, text.top, text.right, text.bottom}),
              std::vector<int>({10, 20, 60, 40}));
    text.MoveBy(3, 4);
    EXPECT_EQ(std::vector<int>({text.left, text.top, text.right, text.bottom}),
              std::vector<int>({13, 24, 63, 44}));
}

TEST(PhotoDrawItemsTest, LineWidthsFitAndOutputSizeFollowTheTables) {
    const int widths[] = {15, 12, 9, 7, 6, 4, 3};  // trunc(24 x factor x 0.5) for 1.25 down to 0.3
    // The table needs an entry for each index below kWidthCount; a larger count would read past
    // its end.
    for (int i = 0; i < EditPhotoUI::kWidthCount; ++i)
        EXPECT_EQ(EditPhotoUI::LineWidthFor(24, i), widths[i]) << i;

    // The rectangles are left, top, right, bottom. With inside set the smaller scale is used: 1024
    // / 900 makes 1600 wide 1820, centred from 50 to 1870. Without it the larger scale covers the
    // area: 1000 x 1000 becomes 1200 x 1200, and its top lies at (800 - 1200) / 2 = -200. A
    // picture without width gives an all-zero rectangle.
    struct Fit {
        int w, h, areaW, areaH;
        bool inside;
        std::array<int32_t, 4> rect;
    } fits[] = {
        {1600, 900, 1920, 1024, true, {50, 0, 1870, 1024}},
        {1000, 1000, 1920, 1024, true, {448, 0, 1472, 1024}},
        {1000, 1000, 1200, 800, false, {0, -200, 1200, 1000}},
        {0, 900, 1920, 1024, true, {0, 0, 0, 0}},
    };
    for (const Fit& f : fits)
        EXPECT_EQ(EditPhotoUI::FitRect(f.w, f.h, f.areaW, f.areaH, f.inside), f.rect) << f.w << "x" << f.h;

    // The longer side is brought down to max and the other follows in proportion, truncated: 1000
    // x 2048 / 3000 = 682.67 gives 682. A picture already within max keeps its size.
    struct Out {
        int w, h, max;
        std::pair<int32_t, int32_t> size;
    } outs[] = {{2048, 1000, 2048, {2048, 1000}},
                {4096, 2048, 2048, {2048, 1024}},
                {1000, 3000, 2048, {682, 2048}},
                {3000, 3000, 1000, {1000, 1000}}};
    for (const Out& o : outs)
        EXPECT_EQ(EditPhotoUI::OutputSize(o.w, o.h, o.max), o.size) << o.w << "x" << o.h;
}

}  // namespace
