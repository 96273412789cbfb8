// The Drexo real-time chart panel on its layout: its tabs, its ranges and scales, the requests its notices
// arm, the messages it takes only while shown, its marks from the host's alert lists, and a day without a
// match or volume drawn without dividing by nothing.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "net/NyrelStockStompClient.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUIFixture.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace analysedrexorealtimechartuitest {
namespace {

using drexotest::DrexoFixture;
using drexotest::DrexoProbe;

// The handlers are called directly with the button as argument, so no click or hit test takes part
// and each step starts from the state the one before left.
TEST_F(DrexoFixture, TheTabsShowTheirPanesAndTheRatioViews) {
    DrexoProbe* p = OpenPanel();
    EXPECT_TRUE(p->menuButtons_[0]->down);
    EXPECT_TRUE(p->detailListBox_->visible);
    EXPECT_FALSE(p->bigRatioPanel_->visible);
    EXPECT_TRUE(p->bigPanel_->visible);
    EXPECT_FALSE(p->volFuncButtons_[0]->visible);

    // The third tab swaps the lower pane for the minute ratio and brings up its own view buttons,
    // with the first view chosen. On the opening tab those buttons stay hidden.
    p->SelectFunction(p->funcButtons_[2]);
    EXPECT_TRUE(p->minRatioPanel_->visible);
    EXPECT_FALSE(p->bigPanel_->visible);
    EXPECT_FALSE(p->netFundsPanel_->visible);
    for (VCButton* button : p->volFuncButtons_)
        EXPECT_TRUE(button->visible);
    EXPECT_TRUE(p->volFuncButtons_[0]->down);
    // The two ratio views exclude each other: choosing the second releases the first.
    p->SelectVolumeRatioMode(p->volFuncButtons_[1]);
    EXPECT_FALSE(p->volFuncButtons_[0]->down);
    EXPECT_TRUE(p->volFuncButtons_[1]->down);

    p->SelectMenu(p->menuButtons_[1]);
    EXPECT_FALSE(p->detailListBox_->visible);
    EXPECT_TRUE(p->bigRatioPanel_->visible);
    EXPECT_TRUE(p->buySellListBox_->visible);

    // The full-size chart hides the lower panes and their tabs; leaving it brings the chosen tab back.
    p->fullButton_->down = true;
    // With no click to flip it, the button's down state is set by hand before each toggle. The
    // third tab chosen earlier must survive the full-size view.
    p->ToggleFullMode();
    EXPECT_FALSE(p->minRatioPanel_->visible);
    EXPECT_FALSE(p->funcButtons_[2]->visible);
    EXPECT_TRUE(p->fullRealPanel_->visible);
    p->fullButton_->down = false;
    p->ToggleFullMode();
    EXPECT_TRUE(p->minRatioPanel_->visible);
}

TEST_F(DrexoFixture, TheFactoryMakesThePanelInPlaceOfItsStandIn) {
    RegisterAnalyseDrexoRealtimeChartUI();
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseDrexoRealtimeChartUI", owner);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "AnalyseDrexoRealtimeChartUI");
    EXPECT_EQ(made->GetLayoutName(), "analysedrexorealtimechartui.xml");
}

// The stock is emptied before the panel opens, so opening itself already meets the missing stock.
// Several updates follow, giving a request held back for a later frame the chance to show up in
// the connection's list.
TEST_F(DrexoFixture, WithoutAStockThePanesSayNoDataAndNothingIsAsked) {
    owner.SetStock("");
    DrexoProbe* p = OpenPanel();
    for (int i = 0; i < 3; ++i)
        p->Update(0.02f);
    std::string noData;
    GetText(noData, texts::kNoData);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(p->noDataLabels_[i]->caption, noData) << i;
    EXPECT_TRUE(p->noData_);
    EXPECT_TRUE(connection.requests.empty());
}

// In limit mode the limits are the range, unless they are absent: then a high of 112 over a
// reference of 100, 12 per cent up, widens the range to 20 per cent, 120 to 80. Otherwise the
// range is even around the centre: 51.2 lies 1.2 from 50 and gives 1.5 each way, while a reference
// of 48 lies 2.0 away and gives 52 to 48.
TEST_F(DrexoFixture, RangesFollowTheLimitsOrTheDayAroundTheCentre) {
    const struct {
        const char* name;
        float reference, up, down, high, low, centre;
        bool limitMode;
        double top, bottom;
    } cases[] = {
        {"limits present", 50.0f, 55.0f, 45.0f, 50.5f, 49.8f, 50.0f, true, 55.0, 45.0},
        {"no limits, the day past ten per cent", 100.0f, 9999.95f, 0.0f, 112.0f, 100.0f, 100.0f, true, 120.0,
         80.0},
        {"automatic around the centre", 50.0f, 55.0f, 45.0f, 51.2f, 49.9f, 50.0f, false, 51.5, 48.5},
        // A reference outside the day's range around the centre widens it to the reference.
        {"reference outside", 48.0f, 52.8f, 43.2f, 50.4f, 49.9f, 50.0f, false, 52.0, 48.0},
    };
    DrexoProbe* p = OpenPanel();
    for (const auto& c : cases) {
        owner.referencePrice_ = c.reference;
        owner.limitUpPrice_ = c.up;
        owner.limitDownPrice_ = c.down;
        owner.highPrice_ = c.high;
        owner.lowPrice_ = c.low;
        // The opening price serves as the centre of the automatic range.
        owner.openPrice_ = c.centre;
        p->modeButton_->down = c.limitMode;
        // The ranges are rebuilt directly for each case, so one open panel serves the whole table
        // without an update in between.
        p->BuildPriceRanges();
        EXPECT_NEAR(p->priceTop, c.top, 1e-3) << c.name;
        EXPECT_NEAR(p->priceBottom, c.bottom, 1e-3) << c.name;
        // The axis is centred on the reference in limit mode and on the centre otherwise, even
        // where the two prices differ, as 48 and 50 do in the last case.
        EXPECT_DOUBLE_EQ(p->axisCentre, c.limitMode ? c.reference : c.centre) << c.name;
    }
}

// With every price at 0 the day has no spread to scale by. The eleven price marks must still exist
// and lie within the pane, and the volume axis stays at 0.
TEST_F(DrexoFixture, BeforeTheFirstMatchTheScaleDividesByNothing) {
    owner.SetMinutes(3, {0});
    owner.openPrice_ = 0.0f;
    owner.lastPrice_ = 0.0f;
    owner.highPrice_ = owner.lowPrice_ = 0.0f;
    // The bars exist but carry no price, so the minutes are still counted as records while nothing
    // in them can stretch the range.
    for (SelectedStock::MinuteBar& bar : owner.minuteBars_)
        bar.open = bar.high = bar.low = bar.close = bar.avgPrice = 0.0f;
    DrexoProbe* p = OpenPanel();
    p->Update(0.02f);
    ASSERT_EQ(p->minuteRecords.size(), 3u);
    ASSERT_EQ(p->priceLabels_.size(), 11u);
    for (const AxisLabel& mark : p->priceLabels_) {
        EXPECT_GE(mark.position, 0);
        EXPECT_LE(mark.position, p->realTimePanel_->height);
    }
    EXPECT_EQ(p->volumeAxisMax, 0);
}

// A history is asked for when the newest minute ends its period: 1800 seconds ends both a 5-minute
// and a 30-minute one, 300 only the 5-minute one, 420 neither. A history not yet requested is
// asked for whatever the minute, as the third case shows at 300.
TEST_F(DrexoFixture, NewMinutesAskForTheHistoriesTheyClose) {
    const struct {
        int32_t newestSeconds;
        bool fiveSent, thirtySent;
        bool fiveAsked, thirtyAsked;
    } cases[] = {
        {1800, true, true, true, true},
        {300, true, true, true, false},
        {300, true, false, true, true},  // the 30-minute history not asked yet today
        {420, true, true, false, false},
    };
    DrexoProbe* p = OpenPanel();
    for (const auto& c : cases) {
        // One bar more than the minutes, as the bars count from second 0: 300 seconds needs 6
        // bars.
        owner.SetMinutes(c.newestSeconds / 60 + 1);
        p->ema5Requested = c.fiveSent;
        p->ema30Requested = c.thirtySent;
        // Cleared before each notice, so a flag armed by the case before cannot pass for this
        // one's.
        p->ema5Ask_ = p->ema30Ask_ = false;
        p->OnSelectedStockChanged(owner, SelectedStock::Change::kMinuteBars);
        EXPECT_EQ(p->ema5Ask_, c.fiveAsked) << c.newestSeconds;
        EXPECT_EQ(p->ema30Ask_, c.thirtyAsked) << c.newestSeconds;
        // The rebuild and the sell and buy request follow a minute notice whichever histories it
        // closes.
        EXPECT_TRUE(p->rebuildPending);
        EXPECT_TRUE(p->sellBuyAsk_);
    }
}

TEST_F(DrexoFixture, HiddenThePanelTakesNoAlertNoticeOrFeedUpdate) {
    DrexoProbe* p = OpenPanel(false);
    p->fivePriceSubscription = "sub-2330";
    EXPECT_FALSE(Offer(Message(PageHost::kMsgNoticeLongShort)));
    EXPECT_FALSE(Offer(Message(PageHost::kMsgNoticeInfantry)));
    // The long and short notice refused above is offered again once the panel shows, so showing is
    // what changes the answer.
    p->SetVisible(true);
    p->Update(0.02f);
    EXPECT_TRUE(Offer(Message(PageHost::kMsgNoticeLongShort)));
    EXPECT_TRUE(Offer(Message(PageHost::kMsgNoticeTurnoverKama)));
    // A five-price update of another subscription goes on unhandled.
    UIMessage other = Message(NyrelStockStompClient::kMsgFivePrice);
    // The subscription's name travels in the message text, and it is compared with the panel's
    // own.
    other.text = std::make_shared<const std::string>("sub-9999");
    EXPECT_FALSE(Offer(other));
}

// Letters count per kind: l, s, l give l, s, ll. The soldier's price of 100 stands above the
// centre of 98 with few minutes before it, so its level is one per cent under the price, 99.
TEST_F(DrexoFixture, MarksComeFromTheHostAndTheNewestSoldierGetsItsLevel) {
    SymbolAlertMarks scouts;
    scouts.types = {"l", "s", "l"};
    scouts.times = {"2026/11/30 09:02:00", "2026/11/30 09:03:00", "2026/11/30 09:04:00"};
    scouts.prices = {50.1f, 50.2f, 50.3f};
    alerts.scouts = scouts;
    AlertRecord soldier;
    soldier.stockNo = "2330";
    soldier.time = "2026/11/30 09:05:00";
    soldier.price = 100.0f;
    // Only this queue is filled, which is why the soldier's button shows and the wolf's stays
    // hidden.
    alerts.queues['B'] = soldier;
    // The bars must reach past 09:05, since a mark after the last point gets a level of 0.
    owner.SetMinutes(8);
    for (SelectedStock::MinuteBar& bar : owner.minuteBars_)
        bar.close = 100.0f;
    owner.openPrice_ = 98.0f;  // the centre
    DrexoProbe* p = OpenPanel();
    p->Update(0.02f);
    ASSERT_EQ(p->scoutMarks_.size(), 3u);
    EXPECT_EQ(p->scoutMarks_[2].kinds, "ll");
    EXPECT_TRUE(p->scoutButton_->visible);
    ASSERT_EQ(p->soldierMarks_.size(), 1u);
    EXPECT_EQ(p->soldierMarks_[0].kinds, "l");
    EXPECT_NEAR(p->soldierMarks_[0].level, 99.0f, 1e-4);
    EXPECT_TRUE(p->soldierButton_->visible);
    EXPECT_FALSE(p->wolfButton_->visible);

    // Another stock has none of them.
    alerts.stock = "1101";
    // The loaders run again by hand, as changing the host's stock alone sends the panel no notice.
    p->LoadScoutMarks();
    p->LoadSoldierMarks();
    EXPECT_TRUE(p->scoutMarks_.empty());
    EXPECT_FALSE(p->soldierButton_->visible);
}

// The reference and the soldier and wolf levels each write their price in a box on the axis; two boxes never
// run into each other: a box that would touch one placed before it (the reference first, then the soldier's,
// then the wolf's) gives way, and the grid's own labels give way to the boxes that stand.
TEST_F(DrexoFixture, ThePricesWrittenOnTheAxisStandApart) {
    struct Case {
        const char* name;
        double soldier, wolf;  // each level's offset from the reference, in label heights
        bool soldierShown, wolfShown;
    };
    // The expected outcome follows the order of placing. In the third case the wolf's box is 1.4
    // heights from the reference but only 0.6 from the soldier's, so it gives way; in the second
    // the soldier's gives way at 0.6 and the wolf's stands.
    const Case cases[] = {
        {"every box a box or more from the others", 2.0, -1.5, true, true},
        {"a soldier's level just over the reference", 0.6, -3.0, false, true},
        {"the wolf's level just under the soldier's", 2.0, 1.4, true, false},
        {"both levels on the reference", 0.0, 0.0, false, false},
    };
    owner.SetMinutes(3);
    DrexoProbe* p = OpenPanel();
    p->Update(0.02f);
    // The grid labels get texts of their own, so that they stay apart from the boxes and from each
    // other in the map keyed by text below.
    p->priceLabels_.assign(11, AxisLabel{});
    for (size_t i = 0; i < p->priceLabels_.size(); ++i)
        p->priceLabels_[i].text = "P" + std::to_string(i);
    p->liveRecord.time = -1;
    p->priceTop = 55.0;
    p->priceBottom = 45.0;
    p->volumeAxisMax = 10;
    p->refPrice = 50.0;
    p->modeButton_->down = false;
    p->todayCheckBoxes_[AnalyseDrexoRealtimeChartUI::kSeriesReference]->checked = true;
    // No alerts were loaded to bring these buttons up, so they are shown and pressed by hand for
    // the levels to be drawn.
    for (VCButton* button : {p->soldierButton_, p->wolfButton_}) {
        button->visible = true;
        button->down = true;
    }
    // Painted once first: the headline's height, and so the plot's top, is settled by a paint.
    p->PaintPricePane(p->realTimePanel_, VCEventArgs());
    const VisualComponent* pane = p->realTimePanel_;
    const int32_t labelHeight = p->numLabel_->height;
    const int32_t plotTop = pane->top +
                            std::max(kit::Find(p, "Description")->height, kit::Find(p, "ModeButton")->height) +
                            labelHeight / 2;
    // The range of 55 to 45 spans 10 over the plot's height. On a plot of 400 pixels that is 0.025
    // a pixel, so 2 label heights of 20 pixels put a level at 51.
    const double pricePerPixel = 10.0 / (pane->top + pane->height - plotTop);
    std::string reference;
    FormatTextArgs(reference, p->priceFormat, 50.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto levelAt = [&](double boxes) {
            return static_cast<float>(50.0 + boxes * labelHeight * pricePerPixel);
        };
        p->soldierMarks_ = {{60, "l", 0.0f, levelAt(c.soldier)}};
        p->wolfMarks_ = {{120, "s", 0.0f, levelAt(c.wolf)}};
        std::string soldier, wolf;
        // The last case puts both levels at 50 beside the reference, so the check needs this
        // two-decimal text to differ from the reference's own format; equal texts would share one
        // entry in the map.
        FormatTextArgs(soldier, "%.02f", p->soldierMarks_[0].level);
        FormatTextArgs(wolf, "%.02f", p->wolfMarks_[0].level);
        // Forgets the earlier paints, so only the boxes of this case are counted.
        display.ClearCalls();
        p->PaintPricePane(p->realTimePanel_, VCEventArgs());
        std::map<std::string, int32_t> rows;  // each text drawn in the axis column and its top
        const VCLabel* column = p->numLabel_;
        for (const testsupport::DisplayCall& call : display.CallsNamed("DrawText"))
            if (call.args[0] >= column->left && call.args[0] < column->left + column->width)
                rows[call.text] = call.args[1];
        EXPECT_EQ(rows.count(reference), 1u);
        EXPECT_EQ(rows.count(soldier), c.soldierShown ? 1u : 0u);
        EXPECT_EQ(rows.count(wolf), c.wolfShown ? 1u : 0u);
        // Each pair is compared once, grid labels and boxes alike, and their tops must be at least
        // a label height apart.
        for (auto a = rows.begin(); a != rows.end(); ++a)
            for (auto b = std::next(a); b != rows.end(); ++b)
                EXPECT_GE(std::abs(a->second - b->second), labelHeight) << a->first << " and " << b->first;
    }
}

TEST_F(DrexoFixture, AShorterRebuildKeepsTheSelectionInsideTheSeries) {
    owner.SetMinutes(30);
    DrexoProbe* p = OpenPanel();
    p->Update(0.02f);
    p->crosshairActive = true;
    p->crosshairIndex = 25;
    owner.SetMinutes(10);
    // Index 25 no longer exists among 10 records, so the rebuild pulls it back to the last, 9. A
    // pointer far right of the chart must end on the same record.
    p->BuildMinutePoints();
    EXPECT_EQ(p->crosshairIndex, 9);
    p->pointerX = 5000;
    p->pointerY = 10;
    p->PickRecordsAtPointer();
    EXPECT_EQ(p->crosshairIndex, 9);
}

}  // namespace
}  // namespace analysedrexorealtimechartuitest
