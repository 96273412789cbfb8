// The chart painters' shared helpers: rectangles as triangles in the palette's bytes, whole pixels, quoted
// levels and chart labels drawn where the painter puts them.
#include "ui/charts/ChartKit.h"

#include "controls/VisualComponent.h"
#include "globalfunc/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ChartKitTest, ARectangleIsTwoTrianglesInThePalettesBytes) {
    std::vector<ChartColoredVertex> out(1);  // what is there stays
    charts::AddRect(out, 1.0f, 2.0f, 5.0f, 9.0f, palette::kFall);
    charts::AddRect(out, 0.0f, 0.0f, 1.0f, 1.0f, charts::Rgba8{1, 2, 3, 4});
    ASSERT_EQ(out.size(), 13u);
    const float corners[6][2] = {{1, 2}, {1, 9}, {5, 9}, {1, 2}, {5, 9}, {5, 2}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ChartColoredVertex& v = out[1 + i];
        EXPECT_EQ(v.x, corners[i][0]);
        EXPECT_EQ(v.y, corners[i][1]);
        EXPECT_EQ(v.r, 49);
        EXPECT_EQ(v.g, 169);
        EXPECT_EQ(v.b, 49);
        EXPECT_EQ(v.a, 255);
    }
    EXPECT_EQ(out[12].r, 1);
    EXPECT_EQ(out[12].a, 4);
    // The named bytes are the palette's.
    EXPECT_EQ(charts::kRise.r, palette::kRise.r);
    EXPECT_EQ(charts::kFall.g, palette::kFall.g);
    EXPECT_EQ(charts::kUnchanged.b, palette::kFlat.b);
}

TEST(ChartKitTest, WholePixelsPinFarAndNonFiniteValues) {
    struct Case {
        double value;
        int32_t whole;
    };
    const Case cases[] = {
        {12.9, 12},
        {-12.9, -12},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1.0e12, 1000000},
        {-1.0e12, -1000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charts::Whole(c.value), c.whole) << c.value;
}

// A colour channel is truncated to its byte and held to 0 to 255; one that is not a number is 0, where a
// plain cast would be undefined.
TEST(ChartKitTest, AChannelIsItsTruncatedByteAndNotANumberIsZero) {
    struct Case {
        float channel;
        uint8_t byte;
    };
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {0.5f, 127},
        {0.999f, 254},
        {-0.5f, 0},
        {7.0f, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charts::ChannelByte(c.channel), c.byte) << c.channel;
    const charts::Rgba8 bytes = charts::BytesOf(ColorValue{1.0f, 0.5f, std::nanf(""), 0.25f}, 32);
    EXPECT_EQ(bytes.r, 255);
    EXPECT_EQ(bytes.g, 127);
    EXPECT_EQ(bytes.b, 0);
    EXPECT_EQ(bytes.a, 32);  // the alpha asked for, not the colour's
}

// A value's y runs from the chart's top edge at the axis top to its bottom edge at the axis bottom; an axis
// of no span (or not a number) puts every value on the bottom edge rather than dividing by it.
TEST(ChartKitTest, AnAxisPutsValuesBetweenTheChartsEdges) {
    VisualComponent chart;
    chart.top = 100;
    chart.height = 200;
    EXPECT_FLOAT_EQ(charts::AxisY(chart, 50.0, 50.0, 10.0), 100.0f);
    EXPECT_FLOAT_EQ(charts::AxisY(chart, 10.0, 50.0, 10.0), 300.0f);
    EXPECT_FLOAT_EQ(charts::AxisY(chart, 30.0, 50.0, 10.0), 200.0f);
    EXPECT_FLOAT_EQ(charts::AxisY(chart, 60.0, 50.0, 10.0), 50.0f);  // above the axis: above the chart
    EXPECT_FLOAT_EQ(charts::AxisY(chart, 30.0, 20.0, 20.0), 300.0f);
    EXPECT_FLOAT_EQ(charts::AxisY(chart, 30.0, std::numeric_limits<double>::infinity(), 0.0), 300.0f);
}

// An index level to the hundredth, the index future's in whole points (rounded, not cut); what is not a number
// reads as a zero level rather than "nan" on a chart's title.
TEST(ChartKitTest, ALevelIsQuotedAsTheMarketQuotesIt) {
    struct Case {
        double value;
        bool index;
        const char* text;
    };
    const Case cases[] = {
        {22848.57, true, "22848.57"},
        {250.1, true, "250.10"},
        {22981.0, false, "22981"},
        {22980.6, false, "22981"},
        {std::numeric_limits<double>::quiet_NaN(), true, "0.00"},
        {std::numeric_limits<double>::infinity(), false, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charts::LevelText(c.value, c.index), c.text) << c.value;
}

// A label that counts its drawings and where they were.
class ChartKitLabel : public VisualComponent {
public:
    void Draw() override {
        drawnLeft = left;
        drawnTop = top;
        ++draws;
    }
    int32_t drawnLeft = 0, drawnTop = 0, draws = 0;
};

TEST(ChartKitTest, AChartLabelKeepsThePlaceItWasDrawnAt) {
    ChartKitLabel label;
    label.left = 3;
    label.top = 4;
    charts::DrawAt(&label, 30, 40);
    EXPECT_EQ(label.draws, 1);
    EXPECT_EQ(label.drawnLeft, 30);
    EXPECT_EQ(label.drawnTop, 40);
    EXPECT_EQ(label.left, 30);  // the painter's next placement reads it there
    EXPECT_EQ(label.top, 40);
}

}  // namespace
