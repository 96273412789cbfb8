// Tests for the pie outline, clock angles, rectangle overlap and colour texts.
#include "globalfunc/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr float kInfiniteAngle = std::numeric_limits<float>::infinity();

// The pie outline's rim points, pair by pair.
std::vector<std::pair<float, float>> RimPoints(const std::vector<float>& vertices) {
    std::vector<std::pair<float, float>> points;
    for (size_t i = 2; i + 1 < vertices.size(); i += 2)
        points.emplace_back(vertices[i], vertices[i + 1]);
    return points;
}

void ExpectPoints(const std::vector<std::pair<float, float>>& expected, const std::vector<float>& vertices) {
    ASSERT_EQ(2 + 2 * expected.size(), vertices.size());
    EXPECT_FLOAT_EQ(0.5f, vertices[0]);
    EXPECT_FLOAT_EQ(0.5f, vertices[1]);
    const auto points = RimPoints(vertices);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i].first, points[i].first, 1e-5) << "point " << i;
        EXPECT_NEAR(expected[i].second, points[i].second, 1e-5) << "point " << i;
    }
}

TEST(GeometryTest, ArcFromZeroToNinetyRunsFromTopMiddleOverTheCornerToRightMiddle) {
    std::vector<float> vertices = {9, 9, 9};
    BuildArcVertices(vertices, 0, 90);
    ExpectPoints({{0.5f, 0}, {1, 0}, {1, 0.5f}}, vertices);
}

TEST(GeometryTest, ArcThatWrapsTakesTheEndAsOneTurnLater) {
    std::vector<float> vertices;
    BuildArcVertices(vertices, 300, 30);  // 300 .. 390: only the corner at 315
    // 300 degrees meets the left edge at y = 0.5 - 0.5 * tan(30), 30 degrees the top edge likewise.
    const float offset = 0.5f * std::tan(3.1415927f / 6);
    ExpectPoints({{0, 0.5f - offset}, {0, 0}, {0.5f + offset, 0}}, vertices);
}

TEST(GeometryTest, ArcVertexCountIsTheCentrePlusOnePointPerAngle) {
    struct Case {
        float start;
        float end;
        size_t angles;
    };
    const Case cases[] = {
        {0, 360, 6},                  // 0, four corners, 360
        {10, 10, 1},                  // start and end coincide
        {45, 135, 2},                 // the ends are corners
        {100, 120, 2}, {350, 10, 2},  // wraps, no corner between
        {200, 100, 5},                // 200 .. 460: 225, 315, 405
        {-60, 0, 3},                  // same as 300 .. 360: the corner at 315 is kept
        {0, 720, 6},                  // at most one turn
    };
    for (const Case& c : cases) {
        std::vector<float> vertices;
        BuildArcVertices(vertices, c.start, c.end);
        EXPECT_EQ(2 + 2 * c.angles, vertices.size()) << c.start << " .. " << c.end;
        for (const auto& [x, y] : RimPoints(vertices)) {
            EXPECT_TRUE(x == 0 || x == 1 || y == 0 || y == 1) << x << ", " << y;
            EXPECT_TRUE(x >= 0 && x <= 1 && y >= 0 && y <= 1) << x << ", " << y;
        }
    }
}

TEST(GeometryTest, ArcWithANonFiniteAngleIsEmpty) {
    std::vector<float> vertices = {1, 2};
    BuildArcVertices(vertices, std::nanf(""), 90);
    EXPECT_TRUE(vertices.empty());
    BuildArcVertices(vertices, 0, kInfiniteAngle);
    EXPECT_TRUE(vertices.empty());
}

TEST(GeometryTest, ClockAngleToRadiansTurnsTheClockFaceOnce) {
    const float degree = 3.1415927f / 180;
    EXPECT_FLOAT_EQ(270 * degree, ClockAngleToRadians(0));
    EXPECT_FLOAT_EQ(0, ClockAngleToRadians(90));
    EXPECT_FLOAT_EQ(90 * degree, ClockAngleToRadians(180));
    EXPECT_FLOAT_EQ(0, ClockAngleToRadians(450));
}

TEST(GeometryTest, RectsIntersectTreatsRightAndBottomAsExclusive) {
    struct Case {
        IntRect a;
        IntRect b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // sharing an edge is no overlap
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},  // contained
        {{0, 0, 10, 10}, {-5, -5, 1, 1}, true},
        {{0, 0, 10, 10}, {3, 11, 4, 12}, false},
        {{0, 0, 0, 0}, {0, 0, 10, 10}, false},  // empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.overlap, RectsIntersect(c.a, c.b));
        EXPECT_EQ(c.overlap, RectsIntersect(c.b, c.a));
    }
}

// Checked cell by cell on a small grid: every cell of the rect outside the holes lies in exactly one part, and
// no part reaches a hole or leaves the rect.
TEST(GeometryTest, UncoveredPartsTileTheRectOutsideTheHolesOnce) {
    struct Case {
        const char* what;
        IntRect rect;
        std::vector<IntRect> holes;
        size_t parts;  // -1: not checked
    };
    const Case cases[] = {
        {"no hole", {2, 3, 18, 15}, {}, 1},
        {"a hole inside leaves a frame", {0, 0, 20, 20}, {{5, 6, 12, 14}}, 4},
        {"a hole over the whole rect", {2, 2, 10, 10}, {{0, 0, 20, 20}}, 0},
        {"a hole past one edge", {0, 0, 20, 20}, {{10, -5, 25, 8}}, 2},
        {"a hole sharing only an edge cuts nothing", {0, 0, 10, 10}, {{10, 0, 20, 10}}, 1},
        {"an empty hole cuts nothing", {0, 0, 10, 10}, {{4, 4, 4, 9}}, 1},
        {"an empty rect has no parts", {5, 5, 5, 12}, {}, 0},
        {"panes of a page: side by side and stacked", {0, 0, 24, 20},
         {{1, 1, 15, 8}, {1, 10, 15, 12}, {1, 13, 15, 20}, {17, 1, 23, 6}, {17, 7, 23, 20}}, size_t(-1)},
        {"overlapping holes", {0, 0, 20, 20}, {{2, 2, 12, 12}, {8, 8, 18, 18}, {0, 0, 3, 20}}, size_t(-1)},
    };
    for (const Case& c : cases) {
        const std::vector<IntRect> parts = UncoveredParts(c.rect, c.holes);
        if (c.parts != size_t(-1))
            EXPECT_EQ(parts.size(), c.parts) << c.what;
        for (int32_t y = -6; y < 26; ++y) {
            for (int32_t x = -6; x < 26; ++x) {
                const IntRect cell{x, y, x + 1, y + 1};
                bool expected = RectsIntersect(c.rect, cell);
                for (const IntRect& hole : c.holes)
                    expected = expected && !RectsIntersect(hole, cell);
                int covering = 0;
                for (const IntRect& part : parts)
                    covering += RectsIntersect(part, cell) ? 1 : 0;
                ASSERT_EQ(covering, expected ? 1 : 0) << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST(GeometryTest, ParseColorTextReadsRgbAndArgbHex) {
    struct Case {
        const char* text;
        int red, green, blue, alpha;
    };
    const Case cases[] = {
        {"#e13b3b", 0xe1, 0x3b, 0x3b, 255},
        {"#E13B3B", 0xe1, 0x3b, 0x3b, 255},
        {"#80e13b3b", 0xe1, 0x3b, 0x3b, 0x80},
        {"#80ff0000", 255, 0, 0, 128},
        {"", 0, 0, 0, 255},            // nothing: opaque black
        {"e13b3b", 0, 0, 0, 255},      // no "#": opaque black
        {"#fff", 255, 255, 255, 255},  // another length: opaque white
        {"#e13b3b00ff", 255, 255, 255, 255},
        {"#e13g3b", 0xe1, 255, 255, 255},  // a bad pair stops the reading
        {"#zz3b3b", 255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        const ColorValue color = ParseColorText(c.text);
        EXPECT_FLOAT_EQ(c.red / 255.0f, color.red) << c.text;
        EXPECT_FLOAT_EQ(c.green / 255.0f, color.green) << c.text;
        EXPECT_FLOAT_EQ(c.blue / 255.0f, color.blue) << c.text;
        EXPECT_FLOAT_EQ(c.alpha / 255.0f, color.alpha) << c.text;
    }
}

// A list keeps every place, empty ones included, so a palette indexed by position stays in step.
TEST(GeometryTest, ParseColorListKeepsEveryFieldInItsPlace) {
    struct Case {
        const char* text;
        std::vector<uint32_t> reds;  // each field's red byte, 0 for an empty (black) one
    };
    const Case cases[] = {
        {"#ff0000", {255}}, {"#ff0000,#800000", {255, 128}}, {"#ff0000,,#800000", {255, 0, 128}},
        {"", {0}},          {"#ff0000,", {255, 0}},          {",", {0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<ColorValue> colours = ParseColorList(c.text);
        ASSERT_EQ(colours.size(), c.reds.size()) << c.text;
        for (size_t i = 0; i < colours.size(); ++i)
            EXPECT_FLOAT_EQ(colours[i].red, static_cast<float>(c.reds[i]) / 255.0f)
                << c.text << " field " << i;
    }
}

}  // namespace
