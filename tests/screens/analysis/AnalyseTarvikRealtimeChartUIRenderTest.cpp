// The Tarvik intraday chart panel drawn in an off-screen window at the frame's three window sizes, every line
// switched on, the day's signals in the strip, on the chart and in the list, in normal and full-screen mode:
// the controls lie on the panel apart from each other and the panes are not blank.
#include "screens/analysis/AnalyseTarvikRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/VCButton.h"
#include "foundation/UserProfile.h"
#include "screens/analysis/AnalyseTarvikRealtimeChartUIFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace analysetarvikrealtimechartuirendertest {
namespace {

// Size of the whole window, not of the panel: the test derives the panel's frame from it, with the
// width alone setting the scale.
struct TarvikRenderCase {
    int32_t width;
    int32_t height;
};

// Holds a made-up day for one stock. The owner is a fixture member and the scene a local of the
// test body, so the owner outlives the scene and the panel's pointer to it.
class TarvikRenderTest : public testing::TestWithParam<TarvikRenderCase> {
protected:
    void LoadDay() {
        // A day of 90 minutes climbing from the reference with moving averages under the closes.
        owner.SetStock("2330");
        owner.SetMinutes(90);
        // The close swings around the reference as a sine: 50.0 at i = 0, about 51.5 at i = 19,
        // about 48.5 at i = 57 and about 51.4 at the last bar, i = 89. The curve thus runs on both
        // sides of the centre.
        for (size_t i = 0; i < owner.minuteBars_.size(); ++i) {
            SelectedStock::MinuteBar& bar = owner.minuteBars_[i];
            const float close = 50.0f + 1.5f * std::sin(static_cast<float>(i) / 12.0f);
            bar.open = bar.close = close;
            bar.high = close + 0.1f;
            bar.low = close - 0.1f;
            bar.avgPrice = 50.0f + 0.5f * std::sin(static_cast<float>(i) / 20.0f);
            // Volumes run from 10 to 10 + 16 * 9 = 154 and start again every 17 minutes, so the
            // bars differ in height.
            bar.volume = 10 + static_cast<int32_t>(i % 17) * 9;
            // Fixed gaps of 0.2 keep the three averages apart from each other and from the close.
            bar.ma5 = close - 0.2f;
            bar.ma10 = close - 0.4f;
            bar.ma20 = close - 0.6f;
        }
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        // The day's high and low agree with the bars: the peak close of 51.5 plus 0.1, and the
        // lowest of 48.5 less 0.1.
        owner.highPrice_ = 51.6f;
        owner.lowPrice_ = 48.4f;
        owner.openPrice_ = 50.0f;
        owner.lastPrice_ = owner.minuteBars_.back().close;
        owner.lastMatchTime_ = "2026/11/30 10:30:00";
        GuardedList<GameCenter::StrategyHistory>& list = center.strategyHistoryList1;
        list.name = "2330";
        // In each entry the price less the change gives the reference of 50. Two signals share
        // 09:05, and the one at 14:00 is the day's summary, which has no place in time on the
        // chart.
        const struct {
            const char* time;
            const char* id;
            float price, change;
        } signals[] = {{"202611300905", "901", 50.6f, 0.6f},  {"202611300905", "908", 50.6f, 0.6f},
                       {"202611300920", "902", 51.4f, 1.4f},  {"202611300947", "907", 49.5f, -0.5f},
                       {"202611301005", "909", 48.6f, -1.4f}, {"202611301400", "101", 50.2f, 0.2f}};
        for (const auto& s : signals) {
            RefPtr<GameCenter::StrategyHistory> record = MakeRef<GameCenter::StrategyHistory>();
            record->key = std::string(s.time) + "2330";
            record->origin = datacenter::HistoryOrigin::kTarvik;
            record->id = s.id;
            record->closePrice = s.price;
            record->pxSpread = s.change;
            // The rate in percent against a reference of 50: a change of 0.6 is 1.2 %, hence the
            // factor 2. Another reference price needs another factor.
            record->pxSpreadRate = s.change * 2.0f;
            // A record without a current match would still be listed but get no mark.
            record->current_match = true;
            list.Add(record);
        }
    }
    static void AllLinesOn(UserProfile& profile) {
        profile.CDPSwitch = profile.EMASwitch = profile.MASwitch = profile.LastDaySwitch = 1;
        std::fill(std::begin(profile.CDP), std::end(profile.CDP), 1);
        std::fill(std::begin(profile.EMA), std::end(profile.EMA), 1);
        std::fill(std::begin(profile.MA), std::end(profile.MA), 1);
        std::fill(std::begin(profile.LastDay), std::end(profile.LastDay), 1);
        std::fill(std::begin(profile.Today), std::end(profile.Today), 1);
    }

    intradaytest::OwnerProbe owner;
    GameCenter center{nullptr};
};

TEST_P(TarvikRenderTest, EveryLineAndSignalLiesOnThePanelAndThePanesAreNotBlank) {
    using namespace rendercheck;
    const TarvikRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    ASSERT_NE(UserProfile::Instance(), nullptr);
    AllLinesOn(*UserProfile::Instance());
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    // 10:30 is 90 minutes after the 09:00 open, in step with the 90 bars and the last match time.
    intradaytest::g_now = intradaytest::MarketTime(10, 30);
    SetMarketClock(&intradaytest::PinnedClock);
    SetFivePriceSubscriber(&intradaytest::SubscribeAlways);
    LoadDay();
    // The frame is laid out for a width of 1920 and scaled down, fractions cut off. At 1280x720
    // the scale is 2/3: left 485, top 106, width 789 and height 720 - 106 - 42 = 572.
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    auto* panel = new tarviktest::TarvikProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    // The day before's levels and the minute EMA lines, as their replies leave them.
    for (size_t k = 0; k < 5; ++k)
        panel->cdpLevel_[k].value = 51.8 - 0.6 * static_cast<double>(k);
    panel->lastDayLevel_ = {{{true, 49.6}, {true, 51.2}, {true, 48.9}}};
    panel->dailyMaLevel_ = {{{true, 49.9}, {true, 49.7}, {true, 49.4}}};
    panel->ema23Level_ = {true, 49.8};
    // Points are seconds since the open and a value: 300 apart for the 5-minute line, 1800 apart
    // for the 30-minute one.
    panel->ema5Series = {{0.0f, 49.9f}, {300.0f, 50.2f}, {600.0f, 50.6f}, {900.0f, 50.9f}, {1200.0f, 51.0f}};
    panel->ema30Series = {{0.0f, 49.7f}, {1800.0f, 50.4f}, {3600.0f, 50.1f}, {5400.0f, 49.9f}};
    // The levels were put in by hand after the update, so the price range has to be worked out
    // again to take them in.
    panel->UpdateScales();
    ASSERT_EQ(panel->signalRows_.size(), 6u);
    ASSERT_FALSE(panel->signalMarks_.empty());
    panel->OnMenuButtonRelease(panel->menuButton_[1], {});

    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full screen" : "normal");
        // The handler is called directly, without a click, so the button's state is set by hand
        // first.
        panel->fullButton_->down = full;
        panel->OnFullButton(panel->fullButton_, {});
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(
            SaveFrame(frame, c.width, c.height,
                      FrameName(full ? "tarvik-chart-full" : "tarvik-chart", "panel", c.width, c.height)));
        Layout layout;
        layout.board = kit::Find(panel, "BgPanel");
        layout.underlays = {"RealTimePanel",   "FullRealPanel",    "FullBasePanel", "BigBasePanel",
                            "DetailBasePanel", "TriggerListPanel", "ItemListPanel"};
        // A fatal failure inside a helper only leaves the helper; this wrapper ends the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
        // The price pane differs by mode, while the strip and the list are checked in both.
        VisualComponent* pane = full ? panel->fullRealPanel_ : panel->realTimePanel_;
        EXPECT_GT(CountLight(frame, c.width, Extent(pane), 120), 500);
        EXPECT_GT(CountLight(frame, c.width, Extent(panel->triggerListPanel_), 120), 50);
        EXPECT_GT(CountLight(frame, c.width, Extent(panel->itemListPanel_), 120), 200);
    }
    // These settings outlast the test body, but the host is a local of it, so its pointer must be
    // taken back before the body ends.
    SetFivePriceSubscriber(nullptr);
    SetMarketClock(nullptr);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TarvikRenderTest,
                         testing::Values(TarvikRenderCase{1280, 720}, TarvikRenderCase{1600, 900},
                                         TarvikRenderCase{1920, 1010}),
                         [](const auto& info) {
                             // Names each run by its size, such as 1280x720, in place of a bare
                             // index; the name may hold only letters, digits and underscores.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace analysetarvikrealtimechartuirendertest
