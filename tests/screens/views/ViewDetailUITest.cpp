// The K-line detail page on its real layout: required controls, the stock it opens with, the periods with their
// type and check rows, the guide, taps on the two scrolled rows, pane heights in small windows, the date range
// with its picker and the header's links and escaping.
#include "screens/views/ViewDetailUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/stock/StockInfo.h"
#include "screens/views/ViewDetailUIFixture.h"
#include "ui/TimePickUI.h"

namespace {

using detailtest::DetailFixture;
using detailtest::DetailProbe;

// Opens the K-line detail page through the fixture's probe, calls its selection, layout and
// pointer methods directly, and reads the outcome from its slots, bars, window and named controls.
// A period choice decides the type and check rows and may send the sub-chart back to type 0; the
// slots it leaves are what the tap test aims at. What the page does outside itself shows in the
// connection's url list, the subscription count, the centre's lists and the host's call log. Tests
// that need bars put them straight into the page, so no reply has to arrive first.
class ViewDetailUITest : public DetailFixture {};

// Each round spoils one name in an otherwise whole layout, so a failed open and the name it
// reports can only come from that control.
TEST_F(ViewDetailUITest, AnOpenWithoutAControlItReadsFailsAndNamesIt) {
    const std::string layout = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewdetailui.xml"));
    for (const char* name : {"MousePanel", "TypeButton14", "FinancingCheckBox", "DateTimeButton8",
                             "SubDescriptionViewer2", "ScrollBar3"}) {
        SCOPED_TRACE(name);
        std::string cut = layout;
        // The search includes both tags, so a name that is merely the start of a longer one cannot
        // match.
        const size_t at = cut.find(std::string("<Name>") + name + "</Name>");
        ASSERT_NE(at, std::string::npos);
        // The six characters replaced are the opening tag itself, so MousePanel becomes
        // GoneMousePanel: the XML stays well formed and the control stays in place, but a lookup
        // by the old name fails.
        cut.replace(at, 6, "<Name>Gone");
        WriteLayout("viewdetailui.xml", cut);
        // Capture has to start before the open, which is when the message is written; fetching the
        // text ends it, so the next round can start its own.
        testing::internal::CaptureStderr();
        auto* page = new ViewDetailUI();  // its manager deletes it once it closes
        EXPECT_FALSE(page->Open(false));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(std::string("has no control ") + name),
                  std::string::npos);
        // Gives the manager its turn to delete the failed page before the next layout is written
        // and opened.
        manager->Update(0.0f);
    }
}

TEST_F(ViewDetailUITest, AnUnknownNumberLeavesNoStockNoSubscriptionAndNoRequest) {
    DetailProbe* page = OpenPage("9999", periods::kLongRowDay);
    EXPECT_EQ(page->GetStock(), nullptr);
    // Several frames are run so that a subscription or request put off until a later update would
    // be counted too.
    for (int frame = 0; frame < 5; ++frame)
        page->Update(0.05f);
    EXPECT_EQ(detailtest::g_subscribeCalls, 0);
    EXPECT_TRUE(page->GetSubscriptionId().empty());
    EXPECT_TRUE(connection.urls.empty());
    EXPECT_TRUE(page->GetBars().empty());
}

// One record goes into each list before the page exists, so an empty list afterwards proves that
// the opening cleared it.
TEST_F(ViewDetailUITest, AKnownNumberTakesItsNameAndClassFromTheStockTableAndClearsEveryListOfTheLastStock) {
    // Generic because each list holds a different record type.
    auto fill = [](auto& list, auto record) { list.Add(record); };
    fill(center.candleChartList1, MakeRef<GameCenter::CandleChartData>());
    fill(center.candleDataList2, MakeRef<GameCenter::CandleData>());
    fill(center.corporateList1, MakeRef<GameCenter::CorporateData>());
    fill(center.minuteKLineLists[3], MakeRef<GameCenter::MinK>());
    fill(center.indicatorList, MakeRef<datacenter::IndicatorData>());
    fill(center.stockCalendarList, MakeRef<datacenter::CalendarData>());
    fill(center.dayPriceVolumeList, MakeRef<datacenter::DayPriceVolume>());
    DetailProbe* page = OpenPage("2317", 2);
    // Must stop the test here on null, since the following lines read through the pointer.
    ASSERT_NE(page->GetStock(), nullptr);
    EXPECT_EQ(page->GetStock()->stockName, "name 2317");
    EXPECT_EQ(page->GetStock()->classifyCode, "31");
    EXPECT_EQ(page->GetStock()->classification, "parts");
    EXPECT_EQ(page->GetPeriod(), 2);
    // The lists differ in record type but share this base, which is enough to ask each for its
    // size.
    for (const GuardedListBase* list :
         std::vector<const GuardedListBase*>{&center.candleChartList1, &center.candleDataList2, &center.corporateList1,
                                             &center.minuteKLineLists[3], &center.indicatorList,
                                             &center.stockCalendarList, &center.dayPriceVolumeList})
        EXPECT_EQ(list->Size(), 0u);
    // Every minute length asks for the new stock's bars when it shows.
    for (bool ask : page->minuteAsk_)
        EXPECT_TRUE(ask);
}

// Each case starts from the day period, picks a sub-chart there, then changes period and looks at
// what was kept.
TEST_F(ViewDetailUITest, APeriodPlacesItsTypeAndCheckRowsAndKeepsTheSubChartOnlyWhereItsRowHasIt) {
    struct Case {
        // The type chosen while the day period is showing.
        int32_t subChart;
        int32_t period;
        // The type left after the change: the same one if the new period's row offers it,
        // otherwise 0.
        int32_t expected;
        size_t types;
        size_t checks;
        bool netFlow;
    };
    // Type 9 survives the day period but falls to 0 on the week, while 7 survives the month. Type
    // 14 survives period 5, whose row has just six slots, so whether a type is kept depends on the
    // row's contents and not on its number being below the slot count.
    const Case cases[] = {
        {9, periods::kLongRowWeek, 0, 9, 8, false},  {9, periods::kLongRowDay, 9, 15, 15, false},
        {7, periods::kLongRowMonth, 7, 9, 8, false}, {13, periods::kLongRowMonth, 0, 9, 8, false},
        {4, 0, 4, 6, 8, true},                       {5, 3, 0, 6, 8, false},
        {14, 5, 14, 6, 8, false},                    {12, periods::kLongRowDay, 12, 15, 15, false},
    };
    DetailProbe* page = OpenPage();
    auto* netFlow = At<VCPanel>(page, "NetFlowPanel");
    auto* restore = At<VCButton>(page, "RestoreButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.subChart << " then period " << c.period);
        // The day row is the longest here, with fifteen types, and offers each type the cases
        // start from.
        page->SelectPeriodIndex(periods::kLongRowDay);
        page->SelectSubChartIndex(c.subChart);
        // Without this stop, a 0 found after the period change could simply mean that the type was
        // never selected.
        ASSERT_EQ(page->GetSubChart(), c.subChart);
        page->SelectPeriodIndex(c.period);
        EXPECT_EQ(page->GetPeriod(), c.period);
        EXPECT_EQ(page->GetSubChart(), c.expected);
        EXPECT_EQ(page->typeSlots_.size(), c.types);
        EXPECT_EQ(page->checkSlots_.size(), c.checks);
        EXPECT_EQ(netFlow->visible, c.netFlow);
        // Periods are ordered with the minute lengths first, so one comparison covers the day,
        // week and month.
        EXPECT_EQ(restore->visible, c.period >= periods::kLongRowDay);
        EXPECT_EQ(page->IsCheckPlaced(ViewDetailUI::kSarCheck), c.period == periods::kLongRowDay);
        EXPECT_TRUE(page->IsCheckPlaced(ViewDetailUI::kLongEmaCheck));
        for (int32_t i = 0; i < periods::kLongRowCount; ++i)
            EXPECT_EQ(At<VCButton>(page, "DateTimeButton" + std::to_string(i))->down, i == c.period);
        // Slots follow each other without a gap, from the row's start.
        int32_t left = 0;
        // Adds up the widths as it goes: slots 60 and 50 wide must put the third at 110. A gap
        // would be a place where a tap finds no slot, an overlap one where two claim it.
        for (const ViewDetailUI::TypeSlot& slot : page->typeSlots_) {
            EXPECT_EQ(slot.x, left);
            left += slot.width;
        }
        EXPECT_EQ(page->GetVisibleCount(), ViewDetailUI::kDefaultVisibleCount);
        EXPECT_TRUE(page->GetBars().empty());
    }
    // A sender that is not a period button changes nothing but leaves the nine up.
    page->SelectPeriod(restore, VCEventArgs());
    // The period is still that of the last case, though no period button shows it as chosen.
    EXPECT_EQ(page->GetPeriod(), cases[std::size(cases) - 1].period);
    for (int32_t i = 0; i < periods::kLongRowCount; ++i)
        EXPECT_FALSE(At<VCButton>(page, "DateTimeButton" + std::to_string(i))->down);
}

TEST_F(ViewDetailUITest, TheGuideTakesThePlaceOfTheSubChartAndItsLegend) {
    DetailProbe* page = OpenPage();
    auto* volume = At<VCPanel>(page, "VolumePanel");
    auto* legend = At<VCHTMLViewer>(page, "SubDescriptionViewer2");
    auto* guide = At<VCScrollBar>(page, "GuideScrollBar");
    // Entering the guide twice with an ordinary type between checks the swap in both directions.
    for (int32_t type : {ViewDetailUI::kTypeGuide, 3, ViewDetailUI::kTypeGuide, ViewDetailUI::kTypeVolume}) {
        SCOPED_TRACE(type);
        page->SelectSubChartIndex(type);
        const bool guideShown = type == ViewDetailUI::kTypeGuide;
        EXPECT_EQ(guide->visible, guideShown);
        EXPECT_EQ(volume->visible, !guideShown);
        EXPECT_EQ(legend->visible, !guideShown);
        // Comparing each button with the chosen type also catches a former button left down.
        for (int32_t i = 0; i < ViewDetailUI::kTypeCount; ++i)
            EXPECT_EQ(At<VCButton>(page, "TypeButton" + std::to_string(i))->down, i == type);
    }
    // The guide covers the legend and the sub-chart below it.
    EXPECT_EQ(guide->top, legend->top);
    // A legend 20 high over a sub-chart 100 high needs a guide of 120, starting at the legend's
    // top.
    EXPECT_EQ(guide->height, legend->height + volume->height);
}

// Sends press, move and release to the handlers of both rows. What counts is the length of the
// path, not the distance between press and release, so a drag out and back is no tap.
TEST_F(ViewDetailUITest, AReleaseWithinTenPixelsOfTravelIsATapOnTheSlotUnderItAtTheRowsOwnOffset) {
    DetailProbe* page = OpenPage();
    auto* bottom = At(page, "BottomPanel");
    auto* checks = At(page, "CheckPanel");
    auto* checkBar = At<VCScrollBar>(page, "ScrollBar2");
    // A narrow check row scrolls, and is scrolled before each press.
    checks->width = 120;
    // The width was changed behind the page's back, so the row must be laid out again before the
    // scroll bar's range fits it.
    page->LayoutCheckRow();
    // With no range the offset would be 0, and the test could not tell a scrolled row from an
    // unscrolled one.
    ASSERT_GT(checkBar->max, 0);
    // Scrolls the second box to the row's start, or as far as the range allows: a box at 70 gives
    // 70 with a range of 500, but 40 with a range of 40.
    const int32_t offset = std::min(checkBar->max, page->checkSlots_[1].x);

    // Press at x, drag half the travel away and back (an odd pixel more), release: `travel` pixels in all,
    // and the row ends where it started give or take a pixel.
    using Handler = void (ViewDetailUI::*)(VisualComponent*, const VCEventArgs&);
    // Member pointers let one gesture serve both rows. A travel of 11 moves 5 away, 5 back and 1
    // more, and a travel of 9 moves 4, 4 and 1, because the halves are rounded down.
    auto gesture = [page](VisualComponent* row, Handler down, Handler move, Handler up, int32_t x, int travel) {
        VCEventArgs at;
        at.x = x;
        at.y = row->height / 2;
        (page->*down)(row, at);
        VCEventArgs away = at;
        away.x = x + travel / 2;
        (page->*move)(row, away);
        (page->*move)(row, at);
        if (travel % 2) {
            at.x = x + 1;
            (page->*move)(row, at);
        }
        (page->*up)(row, at);
    };
    struct Case {
        int travel;
        bool tap;
    };
    // 10 and 11 sit on either side of the limit, and 40 ends on its starting pixel yet must not
    // count as a tap.
    const Case cases[] = {{0, true}, {9, true}, {10, true}, {11, false}, {40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.travel);
        // Back to type 0 each time, so that a tap shows as a change to 2 and a drag as no change.
        page->SelectSubChartIndex(0);
        const ViewDetailUI::TypeSlot& third = page->typeSlots_[2];
        // Aims at the slot's middle, so the odd pixel at the end cannot carry the release into a
        // neighbour.
        gesture(bottom, &ViewDetailUI::OnTypeRowDown, &ViewDetailUI::OnTypeRowMove,
                &ViewDetailUI::OnTypeRowUp, third.x + third.width / 2, c.travel);
        EXPECT_EQ(page->GetSubChart(), c.tap ? 2 : 0);

        // The box drawn under the pointer (from the first box's place, less the row's offset) is the one toggled.
        checkBar->position = offset;
        // Slot positions count from the first box, while the pointer counts from the row's edge;
        // this is the difference between them.
        const int32_t origin = At(page, "ShortCheckBox")->left - checks->left;
        const ViewDetailUI::CheckSlot& second = page->checkSlots_[1];
        // With an origin of 10, a box at 70 that is 60 wide and an offset of 70, the press lands
        // at 40. A hit test that ignored the offset would look for the box in the wrong place.
        gesture(checks, &ViewDetailUI::OnCheckRowDown, &ViewDetailUI::OnCheckRowMove,
                &ViewDetailUI::OnCheckRowUp, origin + second.x - offset + second.width / 2, c.travel);
        // Looks at the whole row, so a tap that ticks a neighbour as well, or instead, is caught.
        for (size_t i = 0; i < page->checkSlots_.size(); ++i)
            EXPECT_EQ(static_cast<VCCheckBox*>(page->checkSlots_[i].control)->checked, c.tap && i == 1) << i;
        // A tap toggles, so a tick left over from this case would be taken away by the next tap
        // instead of being set.
        static_cast<VCCheckBox*>(second.control)->checked = false;
    }
}

TEST_F(ViewDetailUITest, EveryPaneKeepsAPixelHoweverSmallThePageArea) {
    struct Case {
        int32_t pageHeight;
        int32_t period;
    };
    // All heights must keep the one-pixel floor; the stacking is checked from 300 up only. Period
    // 0 brings in the net flow pane, which has to share the same height.
    const Case cases[] = {{800, 0}, {800, 6}, {300, 0}, {120, 0}, {40, 6}, {0, 0}};
    DetailProbe* page = OpenPage();
    auto* chart = At<VCPanel>(page, "ChartPanel");
    auto* volume = At<VCPanel>(page, "VolumePanel");
    auto* flow = At<VCPanel>(page, "NetFlowPanel");
    auto* filter = At(page, "FilterPanel");
    auto* bg = At(page, "BgPanel");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pageHeight << " high, period " << c.period);
        // The height is set before the fit that reads it, and the period is chosen first because
        // it decides which panes divide the space.
        sizedHost.pageHeight = c.pageHeight;
        page->SelectPeriodIndex(c.period);
        page->FitToMainFrame();
        EXPECT_GE(chart->height, 1);
        EXPECT_GE(volume->height, 1);
        if (c.period == 0)
            EXPECT_GE(flow->height, 1);
        if (c.pageHeight >= 300) {
            EXPECT_EQ(bg->height, c.pageHeight);
            // The filter row is flush with the bottom of the background, leaving no strip beneath
            // it.
            EXPECT_EQ(filter->top + filter->height, bg->top + bg->height);
            // The panes stack downwards without overlapping.
            EXPECT_LE(chart->top + chart->height, (c.period == 0 ? flow : volume)->top);
            if (c.period == 0)
                EXPECT_LE(flow->top + flow->height, volume->top);
            EXPECT_LE(volume->top + volume->height, At(page, "CheckPanel")->top);
        }
    }
}

TEST_F(ViewDetailUITest, ADateRangeShowsItsBarsAndOneMatchingNoBarKeepsTheWindow) {
    DetailProbe* page = OpenPage();
    // One bar a day makes the index the number of days after the first: 20261105 is bar 4 and
    // 20261201 is bar 30.
    page->bars_ = DayBars(40);  // 2026/11/01 .. 2026/12/10
    auto* scroll = At<VCScrollBar>(page, "ScrollBar0");
    auto* chart = At<VCPanel>(page, "ChartPanel");
    // The bars were assigned directly, so the window has to be told their count by hand.
    page->stack_.SetWindow(40, page->stack_.BarWidth());
    // Starting from 0 means that the first case's bar 4 can only come from the date range.
    scroll->max = 0;
    scroll->position = 0;
    struct Case {
        const char* start;
        const char* end;
        int32_t visible;  // -1: unchanged
        int32_t first;
    };
    // Both ends are included: the 3rd to the 12th is ten bars from index 2, and the last matching
    // range, ten bars from 30, ends exactly on the fortieth.
    const Case cases[] = {
        {"20261105", "20261105", 1, 4},    // equal dates: exactly that bar
        {"20261103", "20261112", 10, 2},
        {"20261201", "20261210", 10, 30},
        {"20261015", "20261105", -1, 0},  // the start matches no bar
        {"20261105", "20261231", -1, 0},  // nor does the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " - " << c.end);
        // The cases share one page, so the ranges without a match must keep what the third case
        // left, ten bars from 30.
        const int32_t visibleBefore = page->GetVisibleCount();
        const int32_t firstBefore = page->FirstVisibleBar();
        page->ApplyDateRange(c.start, c.end);
        if (c.visible < 0) {
            EXPECT_EQ(page->GetVisibleCount(), visibleBefore);
            EXPECT_EQ(page->FirstVisibleBar(), firstBefore);
            EXPECT_GT(page->GetVisibleCount(), 0);
            continue;
        }
        EXPECT_EQ(page->GetVisibleCount(), c.visible);
        EXPECT_EQ(page->FirstVisibleBar(), c.first);
        // The chosen bars fill the pane: ten bars across 600 pixels are 60 wide each.
        EXPECT_FLOAT_EQ(page->GetBarWidth(), static_cast<float>(chart->width) / static_cast<float>(c.visible));
        EXPECT_LE(page->FirstVisibleBar() + page->GetVisibleCount(),
                  static_cast<int32_t>(page->bars_.size()));
        EXPECT_TRUE(page->stack_.Held());
    }
}

// The picker is given the bars themselves: it opens on the newest bar's month and offers the days that have a
// bar by each bar's date key, minute bars sharing their day.
TEST_F(ViewDetailUITest, TheDatePickerOpensOnTheNewestBarsMonthAndOffersTheDaysOfTheBars) {
    // The picker loads a layout of its own, which must be in place before the tap opens it.
    WriteLayout("timepickui.xml", testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/timepickui.xml")));
    DetailProbe* page = OpenPage();
    // Four bars on three days: a day bar in November, then two minute bars on one December day and
    // a third two days later.
    const struct {
        const char* date;
        const char* pickDate;
    } keyed[] = {{"20261130", "2026/11/30"},
                 {"202612011000", "2026/12/01 10:00"},
                 {"202612011001", "2026/12/01 10:01"},
                 {"202612031330", "2026/12/03 13:30"}};
    page->bars_.clear();
    for (const auto& k : keyed) {
        IndicatorBar bar;
        bar.date = k.date;
        bar.pickDate = k.pickDate;
        page->bars_.push_back(bar);
    }
    page->OnEditTap(nullptr, VCEventArgs{});
    TimePickUI* picker = page->dates_.picker.Peek();
    ASSERT_NE(picker, nullptr);
    // Reads the cells afresh on each call, so it also serves after the month has been stepped.
    auto offered = [&] {
        std::vector<int32_t> days;
        for (const TimePickUI::DayCell& cell : picker->GetCells(0))
            if (cell.enabled)
                days.push_back(cell.day);
        return days;
    };
    EXPECT_EQ(picker->GetYear(0), 2026);
    EXPECT_EQ(picker->GetMonth(0), 12);
    // The two bars of the 1st give one day, and the 30th is absent because it belongs to the month
    // before.
    EXPECT_EQ(offered(), (std::vector<int32_t>{1, 3}));
    picker->StepMonth(0, -1);
    EXPECT_EQ(offered(), (std::vector<int32_t>{30}));
}

TEST_F(ViewDetailUITest, TheHeaderEscapesTheStockTableAndItsLinksOpenThePagesOfThePagesOwnStock) {
    DetailProbe* page = OpenPage("2330", periods::kLongRowDay);
    page->Update(0.0f);  // subscribes and writes the header
    ASSERT_EQ(page->GetSubscriptionId(), "sub-2330");
    auto* header = At<VCHTMLViewer>(page, "DescriptionViewer");
    // The source comes in pieces; joining them keeps a text that runs across two pieces from being
    // missed.
    std::string html;
    for (const std::string& piece : header->source)
        html += piece;
    // The ampersand is escaped even where the name already looks like an entity, so a stored &amp
    // comes out as &amp;amp and is displayed as it was stored.
    EXPECT_NE(html.find("name &lt;b&gt;&amp;amp"), std::string::npos) << html;
    EXPECT_NE(html.find("semi &amp; co"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>&"), std::string::npos) << html;
    EXPECT_NE(html.find("href=\"2=24\""), std::string::npos) << html;

    struct Case {
        const char* href;
        const char* call;  // null: nothing
    };
    // The part before the equals sign picks the page. The part after it must not be empty but is
    // otherwise not followed: 1=9999 still opens 2330, the page's own stock.
    const Case cases[] = {{"1=2330", "pageframe 2330"}, {"2=24", "industry 2330"}, {"1=9999", "pageframe 2330"},
                          {"3=2330", nullptr},          {"1=", nullptr},           {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        // Emptied for each link, so the comparison also fails if one link makes two calls.
        sizedHost.calls.clear();
        VCEventArgs args;
        args.text = c.href;
        page->OnHeaderLink(header, args);
        if (c.call)
            EXPECT_EQ(sizedHost.calls, std::vector<std::string>{c.call});
        else
            EXPECT_TRUE(sizedHost.calls.empty());
    }
}

}  // namespace
