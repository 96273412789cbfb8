// The Drexo real-time chart panel drawn in an off-screen window: a live day with every series, CDP and the
// three kinds of marks at the frame's three window sizes, each lower pane and list tab shown (the controls
// lie on the panel apart from each other and the panes are not blank); and a zero-volume, a locked and an
// untraded stock drawn in every pane, which under the sanitizers must divide by nothing and cast nothing
// non-finite.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/VCButton.h"
#include "controls/html/VCHTMLViewer.h"
#include "graphics/ShapeDisplay.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUIFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace analysedrexorealtimechartuirendertest {
namespace {

using rendercheck::RenderScene;

// One window size in pixels, the parameter of DrexoRenderTest.
struct DrexoRenderCase {
    int32_t width;
    int32_t height;
};

// The panel opened in the scene's manager at the frame's panel place for the window size.
drexotest::DrexoProbe* OpenDrexoIn(drexotest::DrexoOwner& owner, int32_t width, int32_t height) {
    // The place scales with the window's width alone, while the height is what the window leaves
    // after a scaled 224 pixels. At 1280x720 the scale is 2/3, so the panel is 789 by 571 at (485,
    // 106); at 1920x1010 it is 1184 by 786 at (728, 160).
    const double scale = static_cast<double>(width) / 1920.0;
    auto* panel = new drexotest::DrexoProbe(&owner);  // the manager deletes it
    EXPECT_TRUE(panel->Open(false));
    panel->RequestResize(static_cast<int32_t>(1184 * scale), height - static_cast<int32_t>(224 * scale));
    panel->SetHomePosition(static_cast<int32_t>(728 * scale), static_cast<int32_t>(160 * scale));
    panel->SetVisible(true);
    return panel;
}

// Every lower pane, every volume-ratio view and both lists drawn once, in normal and full-size mode.
void DrawEveryPane(RenderScene& scene, drexotest::DrexoProbe* panel) {
    // Nothing is compared here: the frames are thrown away, and the point is that each combination
    // of mode, pane, view and list gets through its drawing code. The button's state is set before
    // ToggleFullMode because the call alone does not say which mode is wanted.
    for (const bool full : {false, true}) {
        panel->fullButton_->down = full;
        panel->ToggleFullMode();
        for (size_t f = 0; f < panel->funcButtons_.size(); ++f) {
            panel->SelectFunction(panel->funcButtons_[f]);
            for (size_t v = 0; v < panel->volFuncButtons_.size(); ++v) {
                panel->SelectVolumeRatioMode(panel->volFuncButtons_[v]);
                for (VCButton* menu : panel->menuButtons_) {
                    panel->SelectMenu(menu);
                    scene.Draw();
                }
            }
        }
    }
    // Leaves the panel in normal mode, so checks made after the drawing see the same mode as
    // before it.
    panel->fullButton_->down = false;
    panel->ToggleFullMode();
}

// Stands apart from DrexoFixture because the panel here opens in a RenderScene's manager, made
// inside each test. The fixture supplies the hooks, the stock and the alerts, and LoadDay fills
// them when a test asks.
class DrexoRenderTest : public testing::TestWithParam<DrexoRenderCase> {
protected:
    void SetUp() override {
        SetPageHost(&alerts);
        // 10:30 is 90 minutes after 09:00, in step with the 90 minute bars and the last match time
        // that LoadDay sets.
        intradaytest::g_now = intradaytest::MarketTime(10, 30);
        SetMarketClock(&intradaytest::PinnedClock);
        SetFivePriceSubscriber(&intradaytest::SubscribeAlways);
    }
    void TearDown() override {
        SetFivePriceSubscriber(nullptr);
        SetMarketClock(nullptr);
        SetPageHost(nullptr);
    }
    // Builds the same day on each call, with no random input, so a later call also restores the
    // prices, times and alerts that a test has changed.
    void LoadDay() {
        owner.SetStock("2330");
        owner.SetMinutes(90);
        for (size_t i = 0; i < owner.minuteBars_.size(); ++i) {
            SelectedStock::MinuteBar& bar = owner.minuteBars_[i];
            // A slow wave between 48.5 and 51.5. With 0.1 added above and below, the bars span
            // 48.4 to 51.6, the very low and high set on the owner below; change the wave and
            // those two have to follow.
            const float close = 50.0f + 1.5f * std::sin(static_cast<float>(i) / 12.0f);
            bar.open = bar.close = close;
            bar.high = close + 0.1f;
            bar.low = close - 0.1f;
            bar.avgPrice = 50.0f + 0.5f * std::sin(static_cast<float>(i) / 20.0f);
            // Volumes climb from 10 to 154 in steps of 9 and start again each 17 minutes, so the
            // volume bars differ in height and none is empty.
            bar.volume = 10 + static_cast<int32_t>(i % 17) * 9;
        }
        // The limits lie just inside ten percent either side of this price. The upper one, 54.55,
        // is reused as the price of the locked day further down.
        owner.referencePrice_ = 49.6f;
        owner.limitUpPrice_ = 54.55f;
        owner.limitDownPrice_ = 44.65f;
        owner.highPrice_ = 51.6f;
        owner.lowPrice_ = 48.4f;
        owner.openPrice_ = 50.0f;
        // Taken from the last bar so that the headline price and the end of the line agree; back()
        // needs at least one bar, which the 90 minutes above provide.
        owner.lastPrice_ = owner.minuteBars_.back().close;
        owner.totalVolume_ = 12000;
        owner.buyCount_ = 700;
        owner.sellCount_ = 500;
        owner.lastMatchTime_ = "2026/11/30 10:30:00";
        // Running sums of the three order groups, minute by minute.
        owner.largeTradeSeries_.clear();
        int64_t sums[3] = {};
        for (size_t i = 0; i < owner.minuteBars_.size(); ++i) {
            // Time and seconds are copied from the bar of the same index, so the flow minutes line
            // up with the price minutes.
            SelectedStock::LargeTradeMinute minute;
            minute.time = owner.minuteBars_[i].rawTime;
            minute.seconds = owner.minuteBars_[i].secondsFrom0900;
            // The remainder is made signed before the subtraction; in size_t, 0 - 90 would wrap to
            // a huge number. The first group steps by -90 at minute 0 and, as 7919 % 200 is 119,
            // by +29 at minute 1, so its sum runs -90, -61 and on, giving the panes values below
            // zero to draw.
            sums[0] += static_cast<int64_t>((i * 7919) % 200) - 90;
            sums[1] += static_cast<int64_t>((i * 104729) % 120) - 60;
            sums[2] += static_cast<int64_t>((i * 1299709) % 80) - 45;
            minute.value0 = sums[0];
            minute.value1 = sums[1];
            minute.value2 = sums[2];
            owner.largeTradeSeries_.push_back(minute);
        }
        SymbolAlertMarks scouts;
        // Type, time and price are parallel lists, so each round pushes to all three. The first
        // two times are 30 seconds apart and the third is much later; the live-day test expects
        // two scout marks from these three entries.
        for (const char* time : {"2026/11/30 09:11:30", "2026/11/30 09:12:00", "2026/11/30 09:40:00"}) {
            scouts.types.push_back("l");
            scouts.times.push_back(time);
            scouts.prices.push_back(50.9f);
        }
        alerts.scouts = scouts;
        // Queues C and D stay empty, so the panel also meets lookups that find nothing. These two
        // records give the one soldier mark and the one wolf mark that the live-day test expects.
        alerts.queues['B'] = AlertRecord{"2330", "2026/11/30 09:55:00", 49.2f};
        alerts.queues['E'] = AlertRecord{"2330", "2026/11/30 10:20:00", 50.7f};
    }

    drexotest::DrexoOwner owner;
    drexotest::AlertHost alerts;
    // Built without a connection: the tests here put the service's data in by hand instead of
    // receiving it.
    GameCenter center{nullptr};
};

TEST_P(DrexoRenderTest, ALiveDayLiesOnThePanelAndItsPanesAreNotBlank) {
    using namespace rendercheck;
    const DrexoRenderCase c = GetParam();
    // Local to the test body, so the scene is destroyed before TearDown clears the hooks and
    // before the fixture's owner and alerts go.
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    LoadDay();
    center.volumeAverageTexts.clear();
    center.volumeAverageStock = "2330";
    // One text per minute from 09:00 to 13:29, the clock time as a number, an underscore and a
    // volume. Minute 0 gives "900_60"; minute 61 gives 900 + 100 + 1 and 60 + 2257 % 50, so
    // "1001_67". The hour has to be carried by hundreds, since a plain sum would give 961.
    for (int minute = 0; minute < 270; ++minute)
        center.volumeAverageTexts.push_back(std::to_string(900 + minute / 60 * 100 + minute % 60) + "_" +
                                            std::to_string(60 + (minute * 37) % 50));
    drexotest::DrexoProbe* panel = OpenDrexoIn(owner, c.width, c.height);
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    panel->LoadVolumeAverage();
    // CDP levels and EMA points are written straight into the panel after its first update, and
    // RefreshSeries then runs with them in place. An EMA point is seconds after 09:00 and a price:
    // the short line steps by 300 seconds, the long one by 1800 up to 5400, which is 10:30.
    panel->cdpLevels_ = {52.3f, 51.6f, 50.2f, 48.9f, 48.1f};
    panel->cdpButton_->down = true;
    panel->ema5Series = {{0.0f, 49.9f}, {300.0f, 50.2f}, {600.0f, 50.6f}, {900.0f, 50.9f}, {1200.0f, 51.0f}};
    panel->ema30Series = {{0.0f, 49.7f}, {1800.0f, 50.4f}, {3600.0f, 50.1f}, {5400.0f, 49.9f}};
    panel->RefreshSeries();
    // These sizes are asserted rather than expected because element 0 of the soldier marks is read
    // and changed below, which would be out of bounds on an empty list.
    ASSERT_EQ(panel->scoutMarks_.size(), 2u);
    ASSERT_EQ(panel->soldierMarks_.size(), 1u);
    ASSERT_EQ(panel->wolfMarks_.size(), 1u);
    EXPECT_GT(panel->soldierMarks_[0].level, 0.0f);

    for (size_t f = 0; f < panel->funcButtons_.size(); ++f) {
        SCOPED_TRACE("lower pane " + std::to_string(f));
        panel->SelectFunction(panel->funcButtons_[f]);
        // Alternates the two lists over the panes, so both get drawn without doubling the number
        // of frames.
        panel->SelectMenu(panel->menuButtons_[f % 2]);
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(SaveFrame(frame, c.width, c.height,
                              FrameName("drexo-realtime-" + std::to_string(f), "panel", c.width, c.height)));
        Layout layout;
        layout.board = kit::Find(panel, "BgPanel");
        layout.underlays = {"RealTimePanel",   "FullRealPanel", "FullBasePanel", "BigBasePanel",
                            "DetailBasePanel", "BigRatioPanel", "FivePricePanel"};
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
        EXPECT_GT(CountLight(frame, c.width, Extent(panel->realTimePanel_), 120), 500);
        // Picks the panel that the selected function shows. Any index from 2 up falls to
        // minRatioPanel_, so a further function button needs its own case here.
        VisualComponent* lower = f == 0   ? panel->bigPanel_
                                 : f == 1 ? panel->netFundsPanel_
                                          : panel->minRatioPanel_;
        EXPECT_GT(CountLight(frame, c.width, Extent(lower), 120), 100);
    }
    // A soldier level above the price range draws nothing above the chart, where its line and box stood over
    // the headline and the tab bar: the rows above the chart are the same with that level as with none.
    panel->SelectFunction(panel->funcButtons_[0]);
    panel->soldierButton_->Show();
    panel->soldierButton_->down = true;
    // A tenth of the range above the top: on a scale of 45 to 55 this would be 56.
    panel->soldierMarks_[0].level = panel->priceTop + (panel->priceTop - panel->priceBottom) * 0.1f;
    const std::vector<uint32_t> withLevel = scene.Draw();
    // 0 stands for no level. Nothing else changes between the two draws, so a pixel that differs
    // can only come from the level.
    panel->soldierMarks_[0].level = 0.0f;
    const std::vector<uint32_t> withoutLevel = scene.Draw();
    const int32_t chartTop = panel->ChartTopOf(panel->realTimePanel_);
    int64_t changedAbove = 0;
    // Only the rows above the chart are compared, across the full window width; below that the
    // level may change what is drawn.
    for (int32_t y = 0; y < chartTop; ++y) {
        for (int32_t x = 0; x < c.width; ++x)
            changedAbove += PixelAt(withLevel, c.width, x, y) != PixelAt(withoutLevel, c.width, x, y) ? 1 : 0;
    }
    EXPECT_EQ(changedAbove, 0);
    // The headline, the CDP levels and the averages keep a line each: a narrow panel takes a smaller font (no
    // smaller than 9) rather than wrap the headline under itself. Text scaled with the window, as the
    // terminal draws it.
    const float textScale = static_cast<float>(c.width) / 1920.0f;
    // The scale belongs to the shared display, not to the panel, so it is set back to 1 at the
    // end. RefreshLegend has to follow it, as the headline's font is fitted to the text size in
    // force.
    GetCurrentDisplay()->SetTextScale(textScale, textScale);
    panel->RefreshLegend();
    VCHTMLViewer* headline = kit::Find<VCHTMLViewer>(panel, "Description");
    ASSERT_NE(headline, nullptr);
    const int32_t lines = headline->LineCount();
    const int32_t width = headline->width;
    // At this width no line can wrap, so the count is that of the explicit breaks alone. If it
    // equals the count at the real width, nothing had wrapped there. The real width is then put
    // back and the text laid out again.
    headline->width = 100000;
    headline->Reformat(false, 0);
    EXPECT_EQ(lines, headline->LineCount());
    headline->width = width;
    headline->Reformat(false, 0);
    EXPECT_GE(headline->font.size, 9);
    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DrexoRenderTest,
                         testing::Values(DrexoRenderCase{1280, 720}, DrexoRenderCase{1600, 900},
                                         DrexoRenderCase{1920, 1010}),
                         [](const auto& info) {
                             // Names each case by its size, such as 1280x720, instead of by its
                             // index, so a failure tells which window it was.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Run with TEST_F, which supplies no parameter, so tests of this class must not call GetParam;
// they choose their window size themselves.
class DrexoOddDayRenderTest : public DrexoRenderTest {};

TEST_F(DrexoOddDayRenderTest, AZeroVolumeALockedAndAnUntradedStockDrawEveryPane) {
    RenderScene scene(1600, 900);
    ASSERT_EQ(scene.Failure(), "");
    const struct {
        const char* name;
        int minutes;
        float price;
        int32_t volume;
    } days[] = {
        {"zero volume", 20, 50.0f, 0},
        {"locked at the limit", 30, 54.55f, 40},
        {"untraded", 0, 0.0f, 0},
        {"untraded minutes", 5, 0.0f, 0},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.name);
        // Starts each round from the full day, undoing the previous round's prices and cleared
        // match time. What the lines below do not override, such as the limits and the alerts,
        // stays, so even the untraded days have alert marks on offer.
        LoadDay();
        owner.SetMinutes(d.minutes, {d.volume});
        // With the five prices equal, the day's range is zero, so a scale or ratio that divides by
        // high minus low would divide by zero here.
        for (SelectedStock::MinuteBar& bar : owner.minuteBars_)
            bar.open = bar.high = bar.low = bar.close = bar.avgPrice = d.price;
        owner.highPrice_ = owner.lowPrice_ = owner.openPrice_ = owner.lastPrice_ = d.price;
        owner.totalVolume_ = d.volume * d.minutes;
        owner.buyCount_ = owner.sellCount_ = 0;
        // The prices are literals from the table, so the exact comparison holds. It empties the
        // match time for the two untraded days only.
        if (d.price == 0.0f)
            owner.lastMatchTime_.clear();
        drexotest::DrexoProbe* panel = OpenDrexoIn(owner, 1600, 900);
        scene.Manager()->Update(0.0f);
        panel->Update(0.016f);
        // Emptied after the update, so the volume-ratio panes are drawn without averages to
        // compare with.
        panel->volumeAverages_.clear();
        panel->cdpButton_->down = true;
        // 30 minutes occurs only in the locked row, so this turns the scale button on for that day
        // alone; changing that row's minutes means changing this test too.
        panel->modeButton_->down = d.minutes == 30;
        panel->ApplyScaleMode();
        // The cross-hair is switched on by hand at a fixed point, and the pick must come after the
        // pointer is set, since it reads that place. On the day with no minutes there is no bar
        // for it to land on.
        panel->crosshairActive = true;
        panel->pointerX = 200;
        panel->pointerY = 50;
        panel->PickRecordsAtPointer();
        DrawEveryPane(scene, panel);
        // Text formatting writes an undefined number as "nan", so finding it in a label means that
        // a 0 / 0 reached the price axis.
        for (const AxisLabel& mark : panel->priceLabels_)
            EXPECT_EQ(mark.text.find("nan"), std::string::npos);
        // The panel is closed and the manager updated within the round, so the old panel is not
        // drawn beside the next one or left reading an owner that is being refilled.
        panel->Close();
        scene.Manager()->Update(0.0f);
    }
}

}  // namespace
}  // namespace analysedrexorealtimechartuirendertest
