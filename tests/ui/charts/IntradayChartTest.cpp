// The intraday chart pane drawn into an off-screen context and read back, and its close line and pointer steps.
#include "ui/charts/IntradayChart.h"

#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using charts::IntradayChart;
using charts::Minute;
using charts::MinuteSeries;

constexpr int kChartWidth = 1620;  // a minute is 6 px
constexpr int kChartHeight = 200;

int IntradayChannel(uint32_t colour, int c) {
    return static_cast<int>((colour >> (8 * c)) & 0xFF);
}

Minute MinuteAt(int32_t seconds, float close, int32_t volume = 10) {
    Minute m;
    m.seconds = seconds;
    m.open = m.high = m.low = m.close = close;
    m.high = close + 1.0f;
    m.low = close - 1.0f;
    m.average = 100.0f;
    m.volume = volume;
    return m;
}

// A pane over the whole off-screen frame: prices 110 at the top to 90 at the bottom, the reference 100 in the middle.
class IntradayChartTest : public ::testing::Test {
public:
    bool Reddish(uint32_t c) { return IntradayChannel(c, 0) > 120 && IntradayChannel(c, 1) < 100; }
    bool Greenish(uint32_t c) { return IntradayChannel(c, 1) > 100 && IntradayChannel(c, 0) < 100; }

protected:
    void SetUp() override {
        gl_ = std::make_unique<OffscreenGL>(kChartWidth, kChartHeight);
        ASSERT_TRUE(gl_->IsValid());
        display_ = std::make_unique<glesDisplay>();
        display_->SetSize(kChartWidth, kChartHeight);
        display_->SetViewport(nullptr);
        ASSERT_TRUE(display_->Init());
        SetCurrentDisplay(display_.get());
        display_->Clear(0xff000000u);
        display_->BeginDraw();
        chart_.SetRect(0.0f, 0.0f, static_cast<float>(kChartWidth), static_cast<float>(kChartHeight));
        chart_.SetWindow(110.0, 90.0, 100.0);
    }
    void TearDown() override {
        SetCurrentDisplay(nullptr);
        display_.reset();
        gl_.reset();
    }
    uint32_t At(int x, int y) {
        if (frame_.empty())
            gl_->ReadPixels(frame_);
        return frame_[static_cast<size_t>(y) * kChartWidth + x] | 0xff000000u;
    }
    bool Dark(uint32_t c) { return IntradayChannel(c, 0) < 8 && IntradayChannel(c, 1) < 8 && IntradayChannel(c, 2) < 8; }
    // A line on a whole-pixel coordinate may land either side of it: the pixel or a neighbour is lit.
    bool LitNear(int x, int y, bool (IntradayChartTest::*test)(uint32_t) = nullptr) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= kChartWidth || py >= kChartHeight)
                    continue;
                const uint32_t c = At(px, py);
                if (test ? (this->*test)(c) : !Dark(c))
                    return true;
            }
        return false;
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> display_;
    std::vector<uint32_t> frame_;
    IntradayChart chart_;
};

TEST_F(IntradayChartTest, MapsMinutesAndPricesIntoTheRectangle) {
    EXPECT_NEAR(chart_.X(0), 0.05f, 1e-4);
    EXPECT_NEAR(chart_.X(600), 60.05f, 1e-3);
    EXPECT_FLOAT_EQ(chart_.Y(110.0), 0.0f);
    EXPECT_FLOAT_EQ(chart_.Y(100.0), 100.0f);
    EXPECT_FLOAT_EQ(chart_.Y(90.0), 200.0f);
    // Outside the window a price still maps linearly; a non-finite one, or any on an empty window, lies on top.
    EXPECT_FLOAT_EQ(chart_.Y(120.0), -100.0f);
    EXPECT_FLOAT_EQ(chart_.Y(std::numeric_limits<double>::quiet_NaN()), 0.0f);
    IntradayChart empty;
    empty.SetRect(10.0f, 20.0f, 100.0f, 50.0f);
    empty.SetWindow(100.0, 100.0, 100.0);
    EXPECT_FLOAT_EQ(empty.Y(95.0), 20.0f);
}

// The close line's pieces for series that matter: nothing to draw, one point, a flat line on the reference, a gap
// (a minute without a trade), a crossing of the reference and a live minute.
TEST_F(IntradayChartTest, TheCloseLineSplitsAtTheReferenceAndSkipsMinutesWithoutATrade) {
    struct Case {
        const char* name;
        std::vector<Minute> minutes;
        bool live;
        size_t segments;  // vertices
        size_t averagePoints;
        bool drawn;
        float lastY;
    };
    const Case cases[] = {
        {"empty", {}, false, 0, 0, false, 0.0f},
        {"one minute", {MinuteAt(60, 105.0f)}, false, 0, 1, true, 50.0f},
        {"flat on the reference", {MinuteAt(60, 100.0f), MinuteAt(120, 100.0f)}, false, 2, 2, true, 100.0f},
        {"a gap", {MinuteAt(60, 105.0f), MinuteAt(120, 0.0f), MinuteAt(180, 104.0f)}, false, 2, 2, true, 60.0f},
        {"a crossing", {MinuteAt(60, 105.0f), MinuteAt(120, 95.0f)}, false, 4, 2, true, 150.0f},
        {"a live minute", {MinuteAt(60, 105.0f)}, true, 2, 2, true, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MinuteSeries series(c.minutes);
        if (c.live)
            series.SetLive(MinuteAt(120, 104.0f));
        const IntradayCloseLine line = chart_.CloseLine(series);
        EXPECT_EQ(line.segments.size(), c.segments);
        EXPECT_EQ(line.average.size(), c.averagePoints);
        EXPECT_EQ(line.drawn, c.drawn);
        EXPECT_FLOAT_EQ(line.lastY, c.lastY);
    }
    // The crossing is split where the line meets the reference, red before and green after.
    const IntradayCloseLine crossing = chart_.CloseLine(MinuteSeries({MinuteAt(60, 105.0f), MinuteAt(120, 95.0f)}));
    ASSERT_EQ(crossing.segments.size(), 4u);
    EXPECT_FLOAT_EQ(crossing.segments[1].y, 100.0f);
    EXPECT_NEAR(crossing.segments[1].x, (chart_.X(60) + chart_.X(120)) / 2.0f, 1e-3);
    EXPECT_EQ(crossing.segments[0].r, 225);
    EXPECT_EQ(crossing.segments[3].g, 169);
}

TEST_F(IntradayChartTest, PaintsTheLineAboveTheReferenceRedWithShadingAndBelowItGreen) {
    // Up near 108 for an hour (y 20.5), then down near 92 (y 179.5) for the next: the line ends at x 720.
    std::vector<Minute> minutes;
    for (int32_t k = 1; k <= 60; ++k)
        minutes.push_back(MinuteAt(k * 60, 107.95f));
    for (int32_t k = 61; k <= 120; ++k)
        minutes.push_back(MinuteAt(k * 60, 92.05f));
    const MinuteSeries series(minutes);
    const IntradayCloseLine line = chart_.PaintCloseLine(series);
    ASSERT_TRUE(line.drawn);
    EXPECT_TRUE(Reddish(At(300, 20))) << std::hex << At(300, 20);
    EXPECT_TRUE(Greenish(At(600, 179))) << std::hex << At(600, 179);
    // The shading fades towards the reference: strong next to the line, nothing beyond it.
    EXPECT_GT(IntradayChannel(At(300, 25), 0), IntradayChannel(At(300, 95), 0) + 40);
    EXPECT_GT(IntradayChannel(At(600, 175), 1), IntradayChannel(At(600, 105), 1) + 40);
    EXPECT_TRUE(Dark(At(300, 10))) << std::hex << At(300, 10);
    EXPECT_TRUE(Dark(At(600, 190))) << std::hex << At(600, 190);
    EXPECT_TRUE(Dark(At(1300, 150))) << "no line after the last minute";
}

TEST_F(IntradayChartTest, TagsTheHighAndLowInsideThePaneAndDrawsVolumeBars) {
    // The high at the first minute (the left edge) and the low at the last on the chart's right edge.
    const MinuteSeries series({MinuteAt(0, 106.0f, 40), MinuteAt(8100, 100.0f, 0), MinuteAt(16140, 94.0f, 20)});
    const charts::MinuteExtremes extremes = series.Extremes(charts::ExtremeSource::kClose);
    struct Tag {
        std::string text;
        int32_t left, top;
    };
    std::vector<Tag> tags;
    chart_.PaintExtremes(series, extremes.highIndex, extremes.lowIndex, {60, 16},
                         [&](const std::string& text, int32_t left, int32_t top, const float* colour) {
                             EXPECT_EQ(colour, nullptr);
                             tags.push_back({text, left, top});
                         });
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].text, "107.00");  // the high of the highest close's minute
    EXPECT_EQ(tags[0].left, 0);         // kept in the pane on the left
    EXPECT_EQ(tags[0].top, 30 - 16);    // above the high at y 30
    EXPECT_EQ(tags[1].text, "93.00");
    EXPECT_EQ(tags[1].left, kChartWidth - 60);  // and on the right
    EXPECT_EQ(tags[1].top, 170);                // below the low at y 170
    // The tag boxes in the side's colour.
    EXPECT_TRUE(LitNear(30, 14, &IntradayChartTest::Reddish));
    EXPECT_TRUE(LitNear(kChartWidth - 30, 186, &IntradayChartTest::Greenish));
    frame_.clear();

    display_->Clear(0xff000000u);
    chart_.PaintVolume(series, charts::MinuteSeries::VolumeAxis(40), 0, 0, kChartWidth, kChartHeight);
    EXPECT_TRUE(LitNear(0, 5)) << "the 40-lot bar reaches the top";
    EXPECT_FALSE(LitNear(810, 150)) << "no bar for a minute without volume";
    EXPECT_TRUE(LitNear(1614, 150));
    EXPECT_FALSE(LitNear(1614, 50)) << "the 20-lot bar reaches half way";
}

TEST_F(IntradayChartTest, TheCrosshairAndItsBoxStayInsideThePaneAtEachEdge) {
    const struct {
        float x;
        int32_t boxLeft;
    } cases[] = {{0.0f, 0}, {10.0f, 0}, {810.0f, 780}, {1619.0f, kChartWidth - 60}, {5000.0f, kChartWidth - 60}};
    for (const auto& c : cases)
        EXPECT_EQ(chart_.BoxLeft(c.x, 60), c.boxLeft) << c.x;
    // A box wider than the pane starts at its left.
    EXPECT_EQ(chart_.BoxLeft(800.0f, 4000), 0);

    // At the first and last pixel centres of each edge.
    chart_.PaintCrosshair(0.5f, 199.5f, 0.0f);
    chart_.PaintCrosshair(1619.5f, 0.5f, 0.0f);
    EXPECT_TRUE(LitNear(0, 100));
    EXPECT_TRUE(LitNear(1619, 100));
    EXPECT_TRUE(LitNear(800, 199));
    EXPECT_TRUE(LitNear(800, 0));
    EXPECT_FALSE(LitNear(800, 100));
}

// The opening hour's line is the pane's left edge and a closing one its right edge: their texts start and end
// there instead of hanging half outside the pane, where a neighbouring control covers them.
TEST_F(IntradayChartTest, TheHourTextsStayInsideThePaneAtEachEdge) {
    chart_.SetRect(100.0f, 0.0f, static_cast<float>(kChartWidth - 200), static_cast<float>(kChartHeight));
    std::vector<std::pair<std::string, int32_t>> lefts;
    chart_.PaintTimeGrid({{"09:00", 0}, {"11:00", 600}, {"13:30", kChartWidth - 200}}, 180, 60,
                         [&](const std::string& text, int32_t left, int32_t top, const float*) {
                             EXPECT_EQ(top, 180);
                             lefts.emplace_back(text, left);
                         });
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"09:00", 100}, {"11:00", 100 + 600 - 30}, {"13:30", kChartWidth - 100 - 60}};
    EXPECT_EQ(lefts, expected);
    // The hour lines themselves stay on their minutes, the first on the pane's left edge.
    EXPECT_TRUE(LitNear(100, 100));
    EXPECT_TRUE(LitNear(700, 100));
}

TEST(IntradayCrosshairTest, ADoubleClickTurnsItOverAndAMoveFollowsOnlyWhileItIsOn) {
    bool active = false;
    int32_t x = -1, y = -1;
    EXPECT_EQ(charts::CrosshairMove(active, x, y, 5, 6), charts::CrosshairStep::kNone);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(charts::CrosshairDoubleClick(active, x, y, 10, 20), charts::CrosshairStep::kPick);
    EXPECT_TRUE(active);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(charts::CrosshairMove(active, x, y, 30, 40), charts::CrosshairStep::kPick);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(charts::CrosshairDoubleClick(active, x, y, 50, 60), charts::CrosshairStep::kNewest);
    EXPECT_FALSE(active);
    EXPECT_EQ(x, 30) << "turning it off keeps the last pointer";
}

}  // namespace
