// The broker panel drawn at the end-to-end window sizes: its controls stay on the panel's rectangle apart
// from each other, the candles fill the price chart, the volume and net bars the lower panel, and nothing in
// their colours falls outside the panel. On a page that chooses no broker the net pane's half says where a
// broker's trades show, with no bar and no scale of its own.
#include "screens/analysis/AnalyseBrokerUIFixture.h"

#include <cmath>

#include "support/RenderChecks.h"
#include "support/RenderScene.h"

// Inside the fixtures' namespace, not under a using-directive, so their names do not reach the next file
// of a unity build.
namespace brokertest {

namespace {

struct PaintCase {
    int32_t width;
    int32_t height;
    const char* broker;  // empty: the page chooses none
};

class AnalyseBrokerUIPaintTest : public testing::TestWithParam<PaintCase> {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

bool IsBar(uint32_t pixel) {
    return rendercheck::NearColour(pixel, 225, 59, 59) || rendercheck::NearColour(pixel, 49, 169, 49);
}

// The notice's grey text and the scales' light figures; the grid and the panel stay darker.
constexpr int kLightText = 120;

}  // namespace

TEST_P(AnalyseBrokerUIPaintTest, CandlesFillTheChartAndTheLowerHalfDrawsTheBrokersNetOrSaysWhereItShows) {
    using namespace rendercheck;
    const PaintCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    g_now = MarketTime(2026, 1, 2, 8, 0);
    SetMarketClock(&PinnedClock);
    GameCenter center{nullptr};
    std::vector<Day> days = Weekdays(120);
    std::vector<datacenter::BrokerTradeRow> rows;
    for (size_t i = 0; i < days.size(); ++i) {
        const float wave = std::sin(static_cast<float>(i) * 0.35f);
        const float open = 100.0f + 8.0f * wave;
        const float close = open + 3.0f * std::cos(static_cast<float>(i) * 0.9f);
        days[i] = {days[i].date,
                   open,
                   std::max(open, close) + 1.0f,
                   std::min(open, close) - 1.0f,
                   close,
                   2000 + static_cast<int32_t>(1500 * (1.0f + wave))};
        if (i % 3 != 0 && *c.broker)
            rows.push_back(Trade(days[i].date, static_cast<uint32_t>(400000 * (1.0f + wave)),
                                 static_cast<uint32_t>(300000 * (1.0f - wave))));
    }
    FillCandles(center, days);
    center.brokerTopTable.dailyRows = rows;
    OwnerProbe owner;
    owner.SetStock("2317");
    owner.broker = c.broker;
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    auto* panel = new PanelProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    AnalyseBrokerUITestPeer::RowsStock(*panel) = "2317";
    AnalyseBrokerUITestPeer::RowsBroker(*panel) = owner.broker;
    panel->BuildDays();
    ASSERT_EQ(panel->GetDays().size(), 120u);
    VCEventArgs args;
    args.x = panel->GetChartPanel()->width / 2;
    panel->OnChartDoubleClick(panel->GetChartPanel(), args);
    panel->Update(0.016f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height,
                          FrameName("broker", *c.broker ? "panel" : "no-broker", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"ChartPanel", "VolumePanel", "FilterPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
    EXPECT_EQ(layout.board->width, width);
    EXPECT_EQ(layout.board->height, height);

    const Rect chart = Extent(panel->GetChartPanel());
    const Rect volume = Extent(panel->GetVolumePanel());
    EXPECT_GT(CountWhere(frame, c.width, chart, &IsBar), 60 * 10);
    const Rect upper{volume.left, volume.top, volume.right, (volume.top + volume.bottom) / 2};
    const Rect lower{volume.left, (volume.top + volume.bottom) / 2, volume.right, volume.bottom};
    EXPECT_GT(CountWhere(frame, c.width, upper, &IsBar), 60 * 5);
    // The net scale's figures stand at the lower half's right edge; the notice is centred in that half.
    const int64_t strip = (volume.right - volume.left) / 12;
    const Rect figures{volume.right - strip, lower.top, volume.right, lower.bottom};
    const int64_t third = (lower.bottom - lower.top) / 3;
    const Rect centre{volume.left + 3 * strip, lower.top + third, volume.right - 3 * strip,
                      lower.bottom - third};
    if (*c.broker) {
        EXPECT_GT(CountWhere(frame, c.width, lower, &IsBar), 40 * 3);
        EXPECT_GT(CountLight(frame, c.width, figures, kLightText), 0);
    } else {
        EXPECT_EQ(CountWhere(frame, c.width, lower, &IsBar), 0);
        EXPECT_EQ(CountLight(frame, c.width, figures, kLightText), 0) << "a net scale without a broker";
        EXPECT_GT(CountLight(frame, c.width, centre, kLightText), 20)
            << "no notice where the net bars would be";
    }
    const Rect board = Extent(const_cast<VisualComponent*>(layout.board));
    const Rect window = Window(c.width, c.height);
    const int total = CountWhere(frame, c.width, window, &IsBar);
    EXPECT_EQ(total, CountWhere(frame, c.width, board, &IsBar)) << "bar colours outside the panel";

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseBrokerUIPaintTest,
                         testing::Values(PaintCase{1280, 720, "9809"}, PaintCase{1600, 900, "9809"},
                                         PaintCase{1920, 1010, "9809"}, PaintCase{1920, 1010, ""}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (*info.param.broker ? "" : "NoBroker");
                         });

}  // namespace brokertest
