// The index chart painter drawn into an off-screen frame and read back: the grey grid with the previous close
// on its middle line, the curve red above the previous close and green below, and only the grid when the
// range is unset.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "screens/market/MarketFixture.h"
#include "screens/market/MarketUI.h"
#include "support/RecordingDisplay.h"

namespace {

constexpr int kSurfaceWidth = 1600;
constexpr int kSurfaceHeight = 900;

struct Pixel {
    int r, g, b;
};
bool IsRed(Pixel p) {
    return p.r == 225 && p.g == 59 && p.b == 59;
}
bool IsGreen(Pixel p) {
    return p.r == 49 && p.g == 169 && p.b == 49;
}
bool IsGrey(Pixel p) {
    return std::abs(p.r - 76) <= 1 && std::abs(p.g - 76) <= 1 && std::abs(p.b - 76) <= 1;
}

class IndexChartPaintTest : public markettest::MarketFixture {
protected:
    void SetUp() override {
        MarketFixture::SetUp();
        SetCurrentDisplay(&display);
        overview = new MarketUI;
        ASSERT_TRUE(overview->Open(true));
        overview->RequestResize(1600, 800);
        overview->SetVisible(true);
        gl_ = std::make_unique<OffscreenGL>(kSurfaceWidth, kSurfaceHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kSurfaceWidth, kSurfaceHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        overview->Close();
        SetCurrentDisplay(nullptr);
        MarketFixture::TearDown();
    }
    // An hour above the previous close of 10000 and the rest of the session below it, up to 13:00.
    void FeedListedIndex() {
        auto record = MakeRef<SubscribedExponent>();
        record->data = "9900,1,2,3,20261130130000,10000";
        record->open = "10100";
        record->high = "10100";
        record->low = "9900";
        record->previousClose = "10000";
        record->rows = {"20261130090000,10100,1,2,3,1", "20261130100000,10100,1,2,3,2",
                        "20261130100100,9900,1,2,3,3", "20261130130000,9900,1,2,3,4"};
        markettest::g_index = record;
        overview->BuildIndexSeries(IndexChartScreen::kTse);
    }
    void Paint() {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        overview->PaintIndexChart(IndexChartScreen::kTse, overview->GetChartPanel(IndexChartScreen::kTse));
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    Pixel At(int x, int y) const {
        const uint32_t p = frame_[static_cast<size_t>(y) * kSurfaceWidth + x];
        return {static_cast<int>(p & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>((p >> 16) & 0xff)};
    }
    bool Near(int x, int y, bool (*is)(Pixel)) const {
        for (int dy = -1; dy <= 1; ++dy)
            if (is(At(x, y + dy)))
                return true;
        return false;
    }
    // Whether any pixel of the rectangle passes the test.
    bool AnyIn(int left, int top, int width, int height, bool (*is)(Pixel)) const {
        for (int y = std::max(top, 0); y < std::min(top + height, kSurfaceHeight); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, kSurfaceWidth); ++x)
                if (is(At(x, y)))
                    return true;
        return false;
    }

    testsupport::RecordingDisplay display;
    MarketUI* overview = nullptr;
    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

TEST_F(IndexChartPaintTest, TheCurveIsRedAboveThePreviousCloseGreenBelowOverAGreyGrid) {
    FeedListedIndex();
    ASSERT_FLOAT_EQ(overview->GetMaxValue(IndexChartScreen::kTse), 10100.0f);
    ASSERT_FLOAT_EQ(overview->GetMinValue(IndexChartScreen::kTse), 9900.0f);
    Paint();
    const VisualComponent* panel = overview->GetChartPanel(IndexChartScreen::kTse);
    const int left = panel->left, top = panel->top, w = panel->width, h = panel->height;
    // 09:00 to 10:00 at the high, along the top edge; 10:01 to 13:00 at the low, along the bottom.
    EXPECT_TRUE(Near(left + w / 10, top, IsRed));
    EXPECT_TRUE(Near(left + w / 2, top + h - 1, IsGreen));
    EXPECT_FALSE(Near(left + w / 10, top + h - 1, IsGreen));
    // The drop from the high to the low crosses the previous close: red above the middle, green below.
    const int crossing = left + static_cast<int>((3630.5f) * static_cast<float>(w) / 16200.0f);
    bool redAbove = false, greenBelow = false;
    for (int x = crossing - 2; x <= crossing + 2; ++x) {
        redAbove = redAbove || IsRed(At(x, top + h / 4));
        greenBelow = greenBelow || IsGreen(At(x, top + (3 * h) / 4));
    }
    EXPECT_TRUE(redAbove);
    EXPECT_TRUE(greenBelow);
    // After 13:00 nothing is drawn but the grid: its five lines grey, the previous close's in the middle.
    const int pastCurve = left + (w * 19) / 20;
    for (const ChartGridLine& line : overview->GetGrid(IndexChartScreen::kTse)) {
        if (line.offset > 0 && line.offset < h)
            EXPECT_TRUE(Near(pastCurve, top + line.offset, IsGrey)) << line.label;
    }
    EXPECT_EQ(overview->GetGrid(IndexChartScreen::kTse)[2].label, "10000.00");
    EXPECT_FALSE(Near(pastCurve, top + h / 4 + 3, IsGrey));
}

TEST_F(IndexChartPaintTest, AnUnsetRangeDrawsTheGridWithoutTheCurve) {
    FeedListedIndex();
    // As the daily reset leaves it: the record's quote cleared, the points still there, the range unset.
    markettest::g_index->ClearQuote();
    overview->BuildIndexSeries(IndexChartScreen::kTse);
    ASSERT_FALSE(overview->GetPoints(IndexChartScreen::kTse).empty());
    ASSERT_EQ(overview->GetMaxValue(IndexChartScreen::kTse), indexchart::kUnsetMax);
    ASSERT_EQ(overview->GetMinValue(IndexChartScreen::kTse), indexchart::kUnsetMin);
    Paint();
    const VisualComponent* panel = overview->GetChartPanel(IndexChartScreen::kTse);
    const int left = panel->left, top = panel->top, w = panel->width, h = panel->height;
    EXPECT_FALSE(AnyIn(left, top - 2, w, h + 4, [](Pixel p) { return IsRed(p) || IsGreen(p); }));
    EXPECT_FALSE(AnyIn(left, top + 2, w, h - 4, [](Pixel p) { return p.r != p.g || p.g != p.b; }));
    EXPECT_TRUE(Near(left + w / 2, top + h / 2, IsGrey));
}

}  // namespace
