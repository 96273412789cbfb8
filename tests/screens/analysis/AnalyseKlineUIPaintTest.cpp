// The K-line panel with the side column drawn off screen: at the end-to-end window sizes with day bars, a day of
// large trades and a depth, its controls stay on the panel and apart, the candles fill the chart, every band
// shows minute lines and the five-price panel its levels; and a minute without the first value draws nothing in
// the top two bands while its other bands draw.
#include "screens/analysis/AnalyseKUIFixture.h"

#include <cstdlib>

#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "net/NyrelStockStompClient.h"
#include "screens/analysis/AnalyseKlineUI.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analyseklineuipainttest {
using namespace klinetest;

namespace {

struct FormCase {
    int32_t width;
    int32_t height;
};

bool Near(uint32_t pixel, int r, int g, int b) {
    using rendercheck::Channel;
    return std::abs(Channel(pixel, 0) - r) <= 2 && std::abs(Channel(pixel, 1) - g) <= 2 &&
           std::abs(Channel(pixel, 2) - b) <= 2;
}
bool IsRed(uint32_t pixel) {
    return Near(pixel, 225, 59, 59);
}
bool IsGreen(uint32_t pixel) {
    return Near(pixel, 49, 169, 49);
}

// Pixels of the area for which `test` holds.
template <class Test>
int Count(const std::vector<uint32_t>& frame, int32_t width, const rendercheck::Rect& area, Test test) {
    int n = 0;
    for (int64_t y = area.top; y < area.bottom; ++y)
        for (int64_t x = area.left; x < area.right; ++x)
            n += test(rendercheck::PixelAt(frame, width, x, y)) ? 1 : 0;
    return n;
}

// A large-trade minute of the model's series: the seconds after 09:00 and the four values.
SelectedStock::LargeTradeMinute LargeTradeAt(int32_t seconds, int64_t a, int64_t b, int64_t c, int64_t d) {
    SelectedStock::LargeTradeMinute minute;
    minute.time = "202601020900";
    minute.seconds = seconds;
    minute.value0 = a;
    minute.value1 = b;
    minute.value2 = c;
    minute.value3 = d;
    return minute;
}

class AnalyseKlineUIPaintTest : public TextsSuite {
protected:
    void TearDown() override {
        NyrelStockStompClient::ClearData();
        SetFivePriceSubscriber(nullptr);
        SetMarketClock(nullptr);
        SetPageHost(nullptr);
    }
    // The panel opened in the frame's rectangle for the window, shown, with the model's series copied.
    AnalyseKlineUI* Open(rendercheck::RenderScene& scene, int32_t windowWidth, int32_t windowHeight) {
        SetPageHost(&host);
        g_now = MarketTime(2026, 1, 2, 8, 0);  // before the session: no live bar
        SetMarketClock(&PinnedClock);
        SetFivePriceSubscriber([](const std::string& symbol, std::string& id) {
            id = "sub-" + symbol;
            return true;
        });
        owner.SetStock("2330");
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        owner.sellShare_ = 40.0f;
        const double scale = static_cast<double>(windowWidth) / 1920.0;
        const int32_t left = static_cast<int32_t>(728 * scale);
        const int32_t top = static_cast<int32_t>(160 * scale);
        const int32_t width = static_cast<int32_t>(1184 * scale);
        const int32_t height = windowHeight - top - static_cast<int32_t>(64 * scale);
        auto* panel = new AnalyseKlineUI(&owner);  // the manager deletes it
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(width, height);
        panel->SetHomePosition(left, top);
        panel->SetVisible(true);
        scene.Manager()->Update(0.0f);
        panel->Update(0.016f);
        return panel;
    }
    void Close(rendercheck::RenderScene& scene, AnalyseKlineUI* panel) {
        panel->Close();
        scene.Manager()->Update(0.0f);
    }

    screenhost::RecordingPageHost host;
    GameCenter center{nullptr};
    OwnerProbe owner;
};

class AnalyseKlineUIFormSizeTest : public AnalyseKlineUIPaintTest, public testing::WithParamInterface<FormCase> {};

}  // namespace

TEST_P(AnalyseKlineUIFormSizeTest, ChartBandsAndLevelsShowInsideThePanel) {
    using namespace rendercheck;
    const FormCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    FillDays(center);
    // A morning of minutes: the three running values rise and fall, the minute value alternates.
    for (int32_t m = 0; m < 150; ++m) {
        const int64_t wave = static_cast<int64_t>(40000.0 * std::sin(m * 0.05));
        owner.largeTradeSeries_.push_back(LargeTradeAt(60 * (m + 1), wave + 5000, -wave / 2, wave - 7000,
                                                       (m % 2 ? 1 : -1) * (300 + 10 * m)));
    }
    NyrelStockStompClient client;
    client.HandleMessage("sub-2330", "/topic/fivePrice.2330",
                         R"({"content":"{\"depthBuy\":\"49.90,11,49.85,12,49.80,13,49.75,14,49.70,15\",)"
                         R"(\"depthSell\":\"50.00,21,50.05,22,50.10,23,50.15,24,50.20,25\"}"})");
    AnalyseKlineUI* panel = Open(scene, c.width, c.height);
    panel->LoadSeries();
    ASSERT_EQ(panel->GetBars().size(), 300u);
    ASSERT_EQ(panel->GetDepth().bids.size(), 5u);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("kline-five", "panel", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"MousePanel", "ChartPanel", "VolumePanel", "CheckPanel", "BottomPanel", "FilterPanel",
                        "SubDescriptionViewer0", "SubDescriptionViewer1", "BigPanel", "FivePricePanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));

    const Rect chart = Extent(kit::Find(panel, "ChartPanel"));
    auto candle = [](uint32_t p) { return IsRed(p) || IsGreen(p); };
    EXPECT_GT(Count(frame, c.width, chart, candle), 60 * 20);
    // The chart and the pane end where the value labels' column begins, and the column ends at the separator:
    // no candle or volume bar under a label.
    const VisualComponent* labels = kit::Find(panel, "NumLabel");
    const Rect pane = Extent(kit::Find(panel, "VolumePanel"));
    EXPECT_LE(chart.right, labels->left);
    EXPECT_LE(pane.right, labels->left);
    EXPECT_LE(labels->left + labels->width, kit::Find(panel, "SeperatePanel1")->left);
    EXPECT_EQ(Count(frame, c.width, Rect{labels->left, chart.top, labels->left + labels->width, pane.bottom}, candle),
              0);
    // Each band has red and green minute lines.
    const Rect bands = Extent(kit::Find(panel, "BigPanel"));
    const int64_t q = (bands.bottom - bands.top) / AnalyseKlineUI::kBandCount;
    for (int32_t band = 0; band < AnalyseKlineUI::kBandCount; ++band) {
        SCOPED_TRACE(band);
        const Rect area{bands.left, bands.top + band * q, bands.right, bands.top + (band + 1) * q};
        EXPECT_GT(Count(frame, c.width, area, IsRed), 20);
        EXPECT_GT(Count(frame, c.width, area, IsGreen), 20);
    }
    // The scale labels have their own column at the bands' right: no minute line runs under them, and they
    // are written there.
    const int32_t plot = panel->GetBandPlotWidth();
    ASSERT_GT(plot, (bands.right - bands.left) * 3 / 4);
    ASSERT_LT(plot, bands.right - bands.left);
    const Rect scaleColumn{bands.left + plot, bands.top, bands.right, bands.bottom};
    EXPECT_EQ(Count(frame, c.width, scaleColumn, candle), 0);
    EXPECT_GT(CountLight(frame, c.width, scaleColumn, 128), 4 * 20);
    // The trade list's six columns fit beside its scroll bar, the time's wide enough for its text.
    auto* list = kit::Find<VCListBox>(panel, "DetailListBox");
    ASSERT_EQ(list->columnWidths.size(), 6u);
    int32_t columns = 0;
    for (int32_t width : list->columnWidths)
        columns += width;
    EXPECT_LE(columns + list->verticalBar->width, list->width);
    int32_t timeWidth = 0, timeHeight = 0;
    list->canvas.font = list->font;
    ASSERT_TRUE(list->canvas.TextExtent("13:29:50", &timeWidth, &timeHeight));
    EXPECT_GE(list->columnWidths[0], timeWidth);
    // The levels and totals are written on the five-price panel.
    EXPECT_GT(CountLight(frame, c.width, Extent(kit::Find(panel, "FivePricePanel")), 128), 100);
    Close(scene, panel);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseKlineUIFormSizeTest,
                         testing::Values(FormCase{1280, 720}, FormCase{1600, 900}, FormCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// At 10:00 a minute without A (its E from D is not 0) draws nothing in bands 0 and 1, but draws B and C; at
// 11:00 a minute with every value draws in all four bands.
TEST_F(AnalyseKlineUIPaintTest, AMinuteWithoutTheFirstValueDrawsNothingInTheTopTwoBands) {
    using namespace rendercheck;
    RenderScene scene(1600, 900);
    ASSERT_EQ(scene.Failure(), "");
    owner.largeTradeSeries_ = {LargeTradeAt(3600, 0, 40, -40, 500), LargeTradeAt(7200, 100, 80, 80, -500)};
    AnalyseKlineUI* panel = Open(scene, 1600, 900);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, 1600, 900, FrameName("kline-five-bands", "panel", 1600, 900)));

    VisualComponent* big = kit::Find(panel, "BigPanel");
    const double perSecond = static_cast<double>(panel->GetBandPlotWidth()) / 16200.0;
    const int64_t q = big->height / AnalyseKlineUI::kBandCount;
    auto column = [&](int32_t seconds, int32_t band) {
        const int64_t x = big->left + static_cast<int64_t>((seconds + 0.5) * perSecond);
        // A full-length line of one band ends on the next band's top line: leave the edges out.
        return Rect{x - 1, big->top + band * q + 2, x + 2, big->top + (band + 1) * q - 2};
    };
    struct Case {
        int32_t seconds;
        int32_t band;
        bool red, green;
    };
    const Case cases[] = {{3600, 0, false, false}, {3600, 1, false, false}, {3600, 2, true, false},
                          {3600, 3, false, true},  {7200, 0, true, false},  {7200, 1, false, true},
                          {7200, 2, true, false},  {7200, 3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " band " + std::to_string(c.band));
        const Rect area = column(c.seconds, c.band);
        EXPECT_EQ(Count(frame, 1600, area, IsRed) > 0, c.red);
        EXPECT_EQ(Count(frame, 1600, area, IsGreen) > 0, c.green);
    }
    Close(scene, panel);
}

}  // namespace analyseklineuipainttest
