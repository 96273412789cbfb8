// The stock induction panel drawn off-screen and read back: a rising candle's red body and a flat candle's
// one-pixel white body, the H and L markers of one bar above and below its wick, pane 7's histogram on both
// sides of its zero line, and a 4-bar stock (and a flat one without volume) drawn in every pane with the
// sanitizers quiet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "globalfunc/MarketRules.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/AnalyseInductionUI.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace analyseinductionuipanesrendertest {

namespace {

using InductionBar = AnalyseInductionUI::InductionBar;

constexpr int32_t kRenderWidth = 1600;
constexpr int32_t kRenderHeight = 900;

class PanesProbe : public AnalyseInductionUITestPeer<AnalyseInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseInductionUI>::AnalyseInductionUITestPeer;

    // Pane 7's band lends itself to the panes no function calls (5, 6, 11 and 13) while `lent` names one.
    void PaintPane7(VisualComponent* panel, int32_t top, float height) override {
        switch (lent) {
            case 5:
                PaintPane5(panel, top, height);
                break;
            case 6:
                PaintPane6(panel, top, height);
                break;
            case 11:
                PaintPane11(panel, top, height);
                break;
            case 13:
                PaintPane13(panel, top, height);
                break;
            default:
                AnalyseInductionUI::PaintPane7(panel, top, height);
        }
    }
    int32_t lent = 0;
};

InductionBar PanesBar(float open, float high, float low, float close, int32_t volume = 1000) {
    InductionBar bar;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = bar.dayVolume = volume;
    return bar;
}

// The panel in an off-screen window at the frame's place for 1600 x 900, every chart switch off.
class InductionPanesRenderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
    void SetUp() override {
        ASSERT_EQ(scene.Failure(), "");
        SetPageHost(&host);
        LumeriStockRegistry::Instance().Clear();
        stock.SetStock("2330");
        panel = new PanesProbe(&stock);  // the manager deletes it
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(987, kRenderHeight - 133 - 53);
        panel->SetHomePosition(606, 133);
        panel->SetVisible(true);
        scene.Manager()->Update(0.0f);
        ASSERT_TRUE(panel->ControlsComplete());
        for (VCCheckBox* box : panel->bitCheckBoxes_)
            box->checked = false;
    }
    void TearDown() override {
        SetPageHost(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    // The bars with their cells, all in the window.
    void Show(std::vector<InductionBar> bars) {
        panel->bars_ = std::move(bars);
        panel->ComputeSeries();
        const int32_t count = static_cast<int32_t>(panel->bars_.size());
        panel->stack_.SetWindow(count,
                                static_cast<float>(panel->chartPanel_->width) / static_cast<float>(count));
        panel->scrollBar0_->max = 0;
        panel->scrollBar0_->position = 0;
        panel->ComputeVisibleRanges();
        panel->RefreshSummary();
    }
    // Window x of a slot's centre, and window y of a price on the chart as last drawn.
    float SlotX(int32_t slot) const {
        return static_cast<float>(panel->chartPanel_->left) +
               (static_cast<float>(slot) + 0.5f) * panel->stack_.BarWidth();
    }
    float PriceY(float value) const {
        const VisualComponent* chart = panel->chartPanel_;
        const int32_t above = panel->subDescriptionViewers_[0]->height + panel->numLabel_->height / 2;
        const float height = static_cast<float>(chart->height - above);
        return static_cast<float>(chart->top + above) +
               (panel->priceTop_ - value) * height / (panel->priceTop_ - panel->priceBottom_);
    }
    int32_t Count(const std::vector<uint32_t>& frame, rendercheck::Rect area, int r, int g, int b) const {
        int32_t count = 0;
        for (int64_t y = area.top; y < area.bottom; ++y)
            for (int64_t x = area.left; x < area.right; ++x)
                count += rendercheck::NearColour(rendercheck::PixelAt(frame, kRenderWidth, x, y), r, g, b, 6);
        return count;
    }

    rendercheck::RenderScene scene{kRenderWidth, kRenderHeight};
    screenhost::RecordingPageHost host;
    paneltest::StockProbe stock;
    PanesProbe* panel = nullptr;
};

}  // namespace

// A rising candle is red from its close down to its open; a flat one is a white body one pixel high; a bar
// with an H and an L mark shows the marker unselected (green) above its wick and selected (red) below it.
TEST_F(InductionPanesRenderTest, CandlesAndTheMarkersOfOneBar) {
    // Flat white candles but for the rising one at slot 12; slot 5 carries both marks; the window's highest
    // and lowest bars sit at the far right, away from both.
    std::vector<InductionBar> bars;
    for (int32_t i = 0; i < 20; ++i)
        bars.push_back(PanesBar(100.0f, 102.0f, 98.0f, 100.0f));
    bars[12] = PanesBar(99.0f, 105.0f, 97.0f, 104.0f);
    bars[18] = PanesBar(100.0f, 110.0f, 99.0f, 100.0f);
    bars[19] = PanesBar(100.0f, 101.0f, 90.0f, 100.0f);
    bars[5].markLetters = "HL";
    panel->bitCheckBoxes_[1]->checked = true;
    Show(bars);
    const std::vector<uint32_t> frame = scene.Draw();

    // The rising body: red between the close and the open, off the wick.
    const float x = SlotX(12);
    const int64_t closeY = std::lround(PriceY(104.0f)), openY = std::lround(PriceY(99.0f));
    ASSERT_GT(openY - closeY, 10);
    const int64_t bodyLeft = std::lround(x + 3.0f),
                  bodyRight = std::lround(x + 0.3f * panel->stack_.BarWidth());
    EXPECT_GE(Count(frame, {bodyLeft, closeY + 1, bodyRight, openY - 1}, 225, 59, 59),
              (bodyRight - bodyLeft) * (openY - closeY - 2));
    EXPECT_EQ(Count(frame, {bodyLeft, closeY - 8, bodyRight, closeY - 2}, 225, 59, 59), 0);

    // A flat body off its wick: white on one row (two where it straddles them) at its price, nowhere else.
    const float flatX = SlotX(8);
    const int64_t flatLeft = std::lround(flatX + 3.0f),
                  flatRight = std::lround(flatX + 0.3f * panel->stack_.BarWidth());
    const int64_t flatY = std::lround(PriceY(100.0f));
    const int32_t white = Count(frame, {flatLeft, flatY - 12, flatRight, flatY + 12}, 255, 255, 255);
    EXPECT_GE(white, flatRight - flatLeft);
    EXPECT_LE(white, 2 * (flatRight - flatLeft));
    EXPECT_EQ(Count(frame, {flatLeft, flatY - 12, flatRight, flatY - 2}, 255, 255, 255), 0);

    // The markers: the button is 5/4 of a bar wide and high, above the high and below the low.
    const int32_t size = panel->highLowButton_->height;
    EXPECT_EQ(size, static_cast<int32_t>(5.0f * panel->stack_.BarWidth() * 0.25f));
    auto above = [&](int32_t slot, float high) {
        const int64_t left = std::lround(SlotX(slot)) - size / 2;
        return rendercheck::Rect{left, std::lround(PriceY(high)) - size, left + size,
                                 std::lround(PriceY(high))};
    };
    auto below = [&](int32_t slot, float low) {
        const int64_t left = std::lround(SlotX(slot)) - size / 2;
        return rendercheck::Rect{left, std::lround(PriceY(low)) + 1, left + size,
                                 std::lround(PriceY(low)) + size};
    };
    EXPECT_GT(Count(frame, above(5, 102.0f), 49, 169, 49), 5);
    EXPECT_EQ(Count(frame, above(5, 102.0f), 225, 59, 59), 0);
    EXPECT_GT(Count(frame, below(5, 98.0f), 225, 59, 59), 5);
    EXPECT_EQ(Count(frame, below(5, 98.0f), 49, 169, 49), 0);
    // A bar without marks has neither, and another letter draws nothing either.
    EXPECT_EQ(Count(frame, above(8, 102.0f), 49, 169, 49), 0);
    panel->bars_[5].markLetters = "X";
    const std::vector<uint32_t> other = scene.Draw();
    EXPECT_EQ(Count(other, above(5, 102.0f), 49, 169, 49) + Count(other, below(5, 98.0f), 225, 59, 59), 0);
}

// Pane 7 in the lower band: a positive figure a red bar ending at the zero line, a negative one a green bar
// starting there.
TEST_F(InductionPanesRenderTest, PaneSevenDrawsItsHistogramOnBothSidesOfZero) {
    std::vector<InductionBar> bars;
    for (int32_t i = 0; i < 20; ++i) {
        bars.push_back(PanesBar(100.0f, 102.0f, 98.0f, 100.0f + static_cast<float>(i % 3)));
        bars.back().corpCol5 = i % 2 == 0 ? 400 * (i + 1) : -300 * (i + 1);
    }
    panel->lowerFunction_ = 4;
    Show(bars);
    const std::vector<uint32_t> frame = scene.Draw();
    const VisualComponent* v = panel->volumePanel_;
    const float half = static_cast<float>(v->height) * 0.5f;
    const int32_t legend = panel->subDescriptionViewers_[1]->height;
    const float height = half - static_cast<float>(legend) - static_cast<float>(panel->numLabel_->height / 2);
    const int64_t top = v->top + static_cast<int32_t>(half + static_cast<float>(legend));
    const int64_t t = panel->corpRange5_.top, b = panel->corpRange5_.bottom;
    ASSERT_EQ(t, 7600);
    ASSERT_EQ(b, -7600);
    const int64_t rows = static_cast<int64_t>(height);
    const int64_t zero = top + t * rows / (t - b);
    for (const int32_t slot : {10, 11, 18, 19}) {
        SCOPED_TRACE(slot);
        const int64_t x = std::lround(SlotX(slot));
        const int32_t value = panel->bars_[static_cast<size_t>(slot)].corpCol5;
        const rendercheck::Rect up{x - 2, top, x + 3, zero - 1}, down{x - 2, zero + 2, x + 3, top + rows};
        const int64_t length =
            value > 0 ? value * (zero - top) / t : int64_t{value} * (top + rows - zero) / b;
        if (value > 0) {
            EXPECT_GE(Count(frame, up, 225, 59, 59), 5 * (length - 2));
            EXPECT_EQ(Count(frame, down, 225, 59, 59) + Count(frame, down, 49, 169, 49), 0);
        } else {
            EXPECT_GE(Count(frame, down, 49, 169, 49), 5 * (length - 3));
            EXPECT_EQ(Count(frame, up, 225, 59, 59) + Count(frame, up, 49, 169, 49), 0);
        }
    }
}

// A stock with 4 bars (no average yet) and one whose 4 bars stand still without volume, read from the data
// centre, drawn with every switch, the crosshair and every pane in both bands.
TEST_F(InductionPanesRenderTest, AFourBarStockDrawsInEveryPaneWithTheSanitizersQuiet) {
    GameCenter center{nullptr};
    stock.lastPrice_ = 101.0f;
    auto day = [](const std::string& date, float open, float high, float low, float close, int32_t volume) {
        RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
        record->date = date;
        record->open = open;
        record->high = high;
        record->low = low;
        record->close = close;
        record->volume = volume;
        return record;
    };
    const std::vector<std::vector<RefPtr<datacenter::CandleChartData>>> stocks = {
        {day("20261125", 100, 103, 99, 102, 1200), day("20261126", 102, 104, 100, 101, 900),
         day("20261127", 101, 101, 96, 97, 1500), day("20261130", 97, 102, 97, 101, 800)},
        {day("20261125", 50, 50, 50, 50, 0), day("20261126", 50, 50, 50, 50, 0),
         day("20261127", 50, 50, 50, 50, 0), day("20261130", 50, 50, 50, 50, 0)},
    };
    for (size_t s = 0; s < stocks.size(); ++s) {
        SCOPED_TRACE(s);
        {
            GuardedListLock lock(center.candleChartList1);
            center.candleChartList1.Clear();
            for (size_t i = stocks[s].size(); i-- > 0;)
                center.candleChartList1.Add(stocks[s][i]);
            center.candleChartList1.name = "2330";
        }
        for (const char* key : {"H20261130", "L20261130", "X20261127", "H20261126", "L20261125"}) {
            RefPtr<datacenter::HighLow> mark = MakeRef<datacenter::HighLow>();
            mark->key = key;
            mark->high = 103.0f;
            mark->low = 99.0f;
            center.marrowinHighLowList.Add(mark);
        }
        center.marrowinHighLowList.name = "2330";
        panel->LoadChartData();
        ASSERT_EQ(panel->bars_.size(), 4u);
        for (VCCheckBox* box : panel->bitCheckBoxes_)
            box->checked = true;
        panel->stack_.SetCursor(true, 3);
        for (int32_t function = 0; function < AnalyseInductionUI::kFunctionCount; ++function) {
            panel->upperFunction_ = function;
            panel->lowerFunction_ = std::max(1, function);
            panel->lent = 0;
            scene.Draw();
        }
        panel->lowerFunction_ = 4;
        for (const int32_t lent : {5, 6, 11, 13}) {
            panel->lent = lent;
            scene.Draw();
        }
        panel->lent = 0;
        center.marrowinHighLowList.Clear();
    }
}

}  // namespace analyseinductionuipanesrendertest
