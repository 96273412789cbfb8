// The chips panel's pages and periods: what each page shows, the titles from the page button's caption, the
// date buttons and a picked range, the explanation, the registration in place of its stand-in, and the panel
// drawn at the window sizes the terminal is used at, with data, its controls on the panel and apart.
#include "screens/analysis/AnalyseChipsUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/ValueText.h"
#include "screens/analysis/AnalyseChipsUIFixture.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"

namespace {

using chipstest::Broker;

class AnalyseChipsUITest : public chipstest::PanelFixture {
protected:
    // Looks a control up by its layout name. Callers use the result without a null check, so the
    // name must exist in the layout.
    VisualComponent* Control(const char* name) { return kit::Find(panel, name); }
};

TEST_F(AnalyseChipsUITest, EachPageShowsItsOwnControlsAndTitles) {
    OpenPanel();
    // A page is checked both ways, by the controls it must show and those it must hide, so a
    // control left over from the other page is caught.
    struct Case {
        int page;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        {0,
         {"BoardPanel", "ChipsViewer", "Top15BuyListBox", "TopPanel", "PkSellListBox", "RightChartPanel",
          "PriceViewer", "InfoButton"},
         {"BranchListPanel", "DetailListBox", "DetailNetPanel", "TimerButton", "TopButton0", "StateViewer",
          "LeftChartPanel", "LeftVolumePanel"}},
        {1,
         {"BranchListPanel", "DetailListBox", "DetailNetPanel", "TimerButton", "TopButton0", "StateViewer",
          "RightChartPanel", "RightVolumePanel", "LeftChartPanel", "LeftVolumePanel", "InfoButton"},
         {"BoardPanel", "ChipsViewer", "Top15BuyListBox", "TopPanel", "PkSellListBox"}},
    };
    // The order of the cases matters: page 1 comes last, and the checks after the loop rely on the
    // panel still being on it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The handler is called directly with the page's button; a button's index in funcButtons_
        // is its page number.
        panel->OnFuncButtonClick(panel->funcButtons_[static_cast<size_t>(c.page)], VCEventArgs{});
        EXPECT_EQ(panel->page_, c.page);
        EXPECT_TRUE(panel->funcButtons_[static_cast<size_t>(c.page)]->down);
        // With two pages, 1 - page is the other one, whose button must have come up again.
        EXPECT_FALSE(panel->funcButtons_[static_cast<size_t>(1 - c.page)]->down);
        for (const char* name : c.shown)
            EXPECT_TRUE(Control(name)->visible) << name;
        for (const char* name : c.hidden)
            EXPECT_FALSE(Control(name)->visible) << name;
        // The two titles are the halves of the page button's caption.
        const std::string& caption = panel->funcButtons_[static_cast<size_t>(c.page)]->caption;
        // Joining the two titles with the slash must give back the whole caption, so the test
        // holds whatever the caption says.
        EXPECT_EQ(kit::Find<VCLabel>(panel, "LeftNameLabel")->caption + "/" +
                      kit::Find<VCLabel>(panel, "RightNameLabel")->caption,
                  caption);
    }
    // On page 1 the explanation sits as far left of the range button as that is left of the panel's edge.
    const VisualComponent* timer = Control("TimerButton");
    const VisualComponent* bg = Control("BgPanel");
    // The gap from the range button to the panel's right edge is repeated on the button's left.
    // With the edge at 1184 and the button at 1100 the gap is 84, so the explanation belongs at 2
    // * 1100 - 1184 = 1016.
    EXPECT_EQ(Control("InfoButton")->left, 2 * timer->left - (bg->left + bg->width));
    // No top button was clicked, so the first one is the choice the page starts with.
    EXPECT_TRUE(panel->topButtons_[0]->down);
    // A resize scales the layout again: the explanation keeps its page's place, clear of the range button.
    panel->RequestResize(1000, 700);
    // The timer and background pointers still name the same controls after the resize, so the
    // formula is worked out again from their new positions.
    EXPECT_EQ(Control("InfoButton")->left, 2 * timer->left - (bg->left + bg->width));
    // The explanation's right edge may touch the range button but not pass it.
    EXPECT_LE(Control("InfoButton")->left + Control("InfoButton")->width, timer->left);
}

TEST_F(AnalyseChipsUITest, DateButtonsChooseTheirDayCountAndAPickedRangeReturnsToTheFirstOnAPageSwitch) {
    OpenPanel();
    // Forty candles are fewer than the 60 and 100 days of the last two buttons. The chosen day
    // count must still be the button's own, not the number of bars at hand.
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    // Indexed by date button, so it needs an entry for each of the kDateButtonCount buttons.
    const int32_t counts[] = {1, 2, 3, 4, 5, 10, 20, 60, 100};
    for (int32_t i = 0; i < AnalyseChipsUI::kDateButtonCount; ++i) {
        panel->OnDateButtonClick(panel->dateTimeButtons_[static_cast<size_t>(i)], VCEventArgs{});
        EXPECT_EQ(panel->dateButton_, i);
        EXPECT_EQ(panel->periodDays_, counts[i]);
        // The buttons act as a group: after a click exactly the clicked one is down.
        for (int32_t k = 0; k < AnalyseChipsUI::kDateButtonCount; ++k)
            EXPECT_EQ(panel->dateTimeButtons_[static_cast<size_t>(k)]->down, k == i) << i << " " << k;
    }
    // A picked range: no date button, no day count.
    panel->rangeStart_ = "20260801";
    panel->rangeEnd_ = "20260810";
    // A null button stands for a picked range. The range's two ends are set first, since the call
    // itself carries no dates.
    panel->SelectPeriod(nullptr);
    EXPECT_EQ(panel->dateButton_, -1);
    EXPECT_EQ(panel->periodDays_, 0);
    // A page switch does not keep the picked range; the period falls back to the first date
    // button.
    panel->OnFuncButtonClick(panel->funcButtons_[1], VCEventArgs{});
    EXPECT_EQ(panel->dateButton_, 0);
    EXPECT_TRUE(panel->dateTimeButtons_[0]->down);
}

TEST_F(AnalyseChipsUITest, HeldListsOfTheDayCountApplyTheRangeAtOnce) {
    OpenPanel();
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    // The lists must be held for 20 days and for the shown stock before the click, so that the
    // range can be applied without waiting for a reply.
    HoldTop15(20, {Broker("1020", "合庫", 12000, 2000)}, {Broker("5920", "元富", 0, 6000)});
    // Cleared by hand, so that finding it true afterwards proves the click set it.
    panel->candleAsk_ = false;
    panel->OnDateButtonClick(panel->dateTimeButtons_[6], VCEventArgs{});  // 20 days
    EXPECT_TRUE(panel->candleAsk_);
    EXPECT_EQ(panel->rangeEnd_, chipstest::TradingDays(40).back());
    // The period counts its last day: of 40 candles the last 20 have the indices 20 to 39, so the
    // range runs from 20260729 to 20260825.
    EXPECT_EQ(panel->rangeStart_, chipstest::TradingDays(40)[20]);
}

TEST_F(AnalyseChipsUITest, TheDailyResetEndsTheCrossHairAndStartsTheChainAgain) {
    OpenPanel();
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    // One day is the period of the first date button, the one in force here, so the restarted
    // chain finds its lists already held.
    HoldTop15(1, {Broker("1020", "合庫", 12000, 2000)}, {Broker("5920", "元富", 0, 6000)});
    // The double click needs bars under it, and filling the candle list alone does not build them.
    panel->BuildBars();
    VCEventArgs at;
    at.x = 10;
    panel->OnChartDoubleClick(panel->rightChartPanel_, at);
    // Without this the later check that the cursor is off would pass even if the double click had
    // never turned it on.
    ASSERT_TRUE(panel->stack_.CursorOn());
    panel->candleAsk_ = false;
    bool handled = false;
    panel->OnMessage(UIMessage{kMsgDayReset}, &handled);
    EXPECT_FALSE(panel->stack_.CursorOn());
    EXPECT_TRUE(panel->candleAsk_) << "the held lists of the period apply at once and the candles follow";

    // The broker choice list's reply is taken and changes nothing; hidden, the panel takes no message.
    handled = false;
    // The flag is the handler's way of saying it took the message, so it is cleared before each
    // send; a true left from the one before would hide a refusal.
    panel->OnMessage(UIMessage{GameCenter::kMsgBrokerCombobox, 0}, &handled);
    EXPECT_TRUE(handled);
    panel->SetVisible(false);
    handled = false;
    panel->OnMessage(UIMessage{GameCenter::kMsgBrokerCombobox, 0}, &handled);
    EXPECT_FALSE(handled);
}

TEST_F(AnalyseChipsUITest, ThePickerOpensOnlyOverBarsAndOnlyItsOkChangesThePeriod) {
    OpenPanel();
    // The centre holds no candles yet, so there are no bars to pick a range from and no picker may
    // appear.
    panel->OnTimerButtonClick(nullptr, VCEventArgs{});
    EXPECT_EQ(panel->timePicker_.Peek(), nullptr);

    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    panel->BuildBars();
    panel->OnTimerButtonClick(nullptr, VCEventArgs{});
    TimePickUI* picker = panel->timePicker_.Peek();
    ASSERT_NE(picker, nullptr);
    // The closing is reported by hand, first as a cancel, which must leave the first date button
    // chosen. The picker itself stays open, so the same one can then be reported with OK.
    panel->OnChildClosed(picker, kResultCancel);
    EXPECT_EQ(panel->dateButton_, 0);
    panel->OnChildClosed(picker, kResultOk);
    // OK leaves the state of a picked range: no date button and a day count of 0.
    EXPECT_EQ(panel->dateButton_, -1);
    EXPECT_EQ(panel->periodDays_, 0);
    // The two reports above did not close the picker, so the test does it here.
    picker->Close();
}

TEST_F(AnalyseChipsUITest, TheExplanationOpensTheTextItsHintNames) {
    OpenPanel();
    // The click has no result to check; it only has to run against the recording host. The text is
    // then looked up separately.
    panel->OnInfoButtonClick(Control("InfoButton"), VCEventArgs{});
    // The recording host keeps no pages: the explanation's text exists for the hint's number.
    std::string text;
    int32_t id = 0;
    // The button's hint carries the text's number as digits, so a hint that names no existing text
    // fails the check below.
    ParseInt(Control("InfoButton")->hint, id);
    EXPECT_FALSE(GetText(text, id).empty());
}

TEST_F(AnalyseChipsUITest, ALayoutWithoutAControlTheDrawingNeedsCannotBeOpened) {
    std::string xml = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysechipsui.xml"));
    const size_t at = xml.find("<Name>DetailNetPanel</Name>");
    // If the layout no longer has this name, the test stops here rather than calling replace with
    // npos, which would throw.
    ASSERT_NE(at, std::string::npos);
    // 27 is the length of the whole element: 6 for the opening tag, 14 for the name and 7 for the
    // closing tag. The control stays in the layout under another name, so only the lookup by name
    // can fail.
    xml.replace(at, 27, "<Name>SomethingElse</Name>");
    // Replaces the copy SetUp wrote, so it must come before the panel is opened.
    WriteLayout("analysechipsui.xml", xml);
    auto* broken = new chipstest::PanelProbe(&owner);
    EXPECT_FALSE(broken->Open(false));
    manager->Update(0.0f);
}

TEST_F(AnalyseChipsUITest, TheAreaRegistersThePanelInPlaceOfItsStandIn) {
    RegisterAnalysisScreens();
    // Unlike the panels made with new in this file, this one is never opened and belongs to the
    // test through the unique_ptr.
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseChipsUI", owner);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<AnalyseChipsUI*>(made.get()), nullptr);
}

// The frame's panel rectangle: its base panel at design size scaled to the window.
struct RenderCase {
    int32_t width;
    int32_t height;
    // Index into funcButtons_: 0 is the chips page and 1 the branch page.
    int32_t page;
};

// Holds no state of its own. Each test builds its scene, host, centre and owner as locals and
// takes the panel down before they go.
class AnalyseChipsUIRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(AnalyseChipsUIRenderTest, ControlsStayOnThePanelApartAndThePageIsDrawn) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    // An empty text means the scene was set up; otherwise the reason is printed and the test stops
    // before drawing.
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center(nullptr);
    chipstest::OwnerProbe owner;
    owner.SetStock("2330");
    std::vector<float> closes;
    for (int i = 0; i < 120; ++i)
        closes.push_back(50.0f + static_cast<float>(i % 17) - static_cast<float>(i % 5));
    chipstest::FillCandles(center, closes);
    // 20261201 is one of the 120 candle dates, which run to 20261215, so the institutional and
    // indicator rows fall on a day that has a bar.
    chipstest::FillCorporate(center, {{"20261201", 300.0f, -125.0f, 40.0f, 10, -20, 5, 10, 40}});
    chipstest::FillIndicators(center, {chipstest::IndicatorRow("20261201")});

    // Everything scales by the window's width alone, and fractions are cut off. At 1280 the scale
    // is 2/3, which gives left 485, top 106 and width 789.
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    // The height takes what the window leaves after the top and a bottom strip, because the window
    // shapes differ: 1010 - 160 - 64 = 786 at 1920x1010, and 720 - 106 - 42 = 572 at 1280x720.
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    auto* panel = new chipstest::PanelProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    const int32_t pair = AnalyseChipsUI::Top15Pair(1);
    center.brokerTopTable.rows[pair * 2] = {Broker("1020", "合庫", 12000, 2000),
                                            Broker("9800", "元大", 3000, 1000)};
    center.brokerTopTable.rows[pair * 2 + 1] = {Broker("5920", "元富", 0, 6000),
                                                Broker("9A00", "永豐金", 1000, 4000)};
    // Marks the lists as belonging to the shown stock, as HoldTop15 does for the tests built on
    // the fixture.
    panel->top15Symbols_[static_cast<size_t>(pair)] = "2330";
    // The first buyer's trading on some of the period's days, one of them a day without a bar.
    const std::vector<std::string> days = chipstest::TradingDays(closes.size());
    // Each number counts back from the newest day, 1 being the last candle. Odd ones buy 9000 and
    // sell 1000, a net of 8000; even ones buy 2000 and sell 7000, a net of -5000, so both
    // directions get drawn.
    for (size_t back : {1, 3, 4, 8, 13, 21, 34})
        center.brokerTopTable.dailyRows.push_back(Broker("1020", "合庫", back % 2 ? 9000u : 2000u,
                                                         back % 2 ? 1000u : 7000u, 51.0f, 52.5f,
                                                         days[days.size() - back]));
    // 2026-07-04 is a Saturday, so TradingDays leaves it out and no candle matches this row.
    // Nothing was sold, hence the sell average of 0.
    center.brokerTopTable.dailyRows.push_back(Broker("1020", "合庫", 1000u, 0u, 50.0f, 0.0f, "20260704"));
    // The daily rows carry no symbol, so the panel keeps the stock and broker they are for; both
    // must match what is shown.
    panel->dailySymbol_ = "2330";
    panel->dailyBroker_ = "1020";
    panel->OnFuncButtonClick(panel->funcButtons_[static_cast<size_t>(c.page)], VCEventArgs{});
    // No reply message arrives in this test, so the steps are called by hand: the bars from the
    // candles, then the broker rows, then the period's range over them.
    panel->BuildBars();
    panel->BuildBrokerRows();
    panel->ApplyDateRange();
    // The manager and the panel are both updated before the drawing, so the frame shows the state
    // built above.
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height,
                          FrameName(c.page == 0 ? "chips" : "chips-branch", "panel", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"LeftBasePanel", "RightBasePanel", "BoardPanel", "DetailTitlePanel0", "TopPanel"};
    // A fatal assertion inside the helper would leave only the helper; this wrapper makes the test
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
    // Not blank: the candles and the texts light up the panel's right half.
    const Rect right{left + width / 2, top, left + width, top + height};
    EXPECT_GT(CountLight(frame, c.width, right, 120), 50);
    // The branch page draws its candles and volumes over both halves; the chips page over the right one only.
    auto candles = [&](const char* name) {
        // Red and green bar pixels are counted together, so the check does not depend on how many
        // bars rise or fall.
        return CountWhere(frame, c.width, Extent(kit::Find(panel, name)), [](uint32_t pixel) {
            return NearColour(pixel, 225, 59, 59) || NearColour(pixel, 49, 169, 49);
        });
    };
    for (const char* name : {"RightChartPanel", "RightVolumePanel", "LeftChartPanel", "LeftVolumePanel"}) {
        // The first letter tells the right panes from the left ones: page 0 shows only the two
        // right panes, page 1 all four.
        const bool shown = c.page == 1 || name[0] == 'R';
        EXPECT_EQ(kit::Find(panel, name)->visible, shown) << name;
        if (shown)
            EXPECT_GT(candles(name), 200) << name;
    }
    // A list's vertical bar stands beside it inside the panel and covers no other list.
    const char* const lists[] = {"Top15BuyListBox", "Top15SellListBox", "PkBuyListBox", "PkSellListBox",
                                 "DetailListBox"};
    for (const char* name : lists) {
        const auto* list = kit::Find<VCListBox>(panel, name);
        ASSERT_NE(list, nullptr) << name;
        const VisualComponent* bar = list->verticalBar;
        // A hidden list, or one with no bar showing, has nothing to check.
        if (!list->visible || !bar || !bar->visible)
            continue;
        // The bar starts exactly at the list's right edge, with no gap and no overlap.
        EXPECT_EQ(bar->left, list->left + list->width) << name;
        EXPECT_LE(bar->left + bar->width, layout.board->left + layout.board->width) << name;
        for (const char* other : lists) {
            const VisualComponent* next = kit::Find(panel, other);
            // Lists that share no height with the bar cannot be covered by it and are skipped.
            // Touching is not sharing: a list ending at 300 and a bar starting at 300 are apart.
            if (next == list || !next->visible || next->top >= bar->top + bar->height ||
                bar->top >= next->top + next->height)
                continue;
            // At the same height, the bar must end before the other list starts or start after it
            // ends.
            EXPECT_TRUE(bar->left + bar->width <= next->left || next->left + next->width <= bar->left)
                << name << "'s bar over " << other;
        }
    }
    // The lists reach the panel's bottom.
    for (const char* name :
         {"LeftBasePanel", "RightBasePanel", c.page == 0 ? "Top15BuyListBox" : "DetailListBox"}) {
        const VisualComponent* pane = kit::Find(panel, name);
        // The bottoms must match to the pixel; a pane one pixel short after scaling fails.
        EXPECT_EQ(pane->top + pane->height, layout.board->top + layout.board->height) << name;
    }

    // The order matters: the panel is closed and the manager updated while the host is still set,
    // and the host is unset before it goes out of scope with the test.
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

// Four window sizes on each of the two pages, eight cases in all.
INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseChipsUIRenderTest,
                         testing::Values(RenderCase{1280, 720, 0}, RenderCase{1440, 900, 0},
                                         RenderCase{1600, 900, 0}, RenderCase{1920, 1010, 0},
                                         RenderCase{1280, 720, 1}, RenderCase{1440, 900, 1},
                                         RenderCase{1600, 900, 1}, RenderCase{1920, 1010, 1}),
                         [](const auto& info) {
                             // The page is part of the name because each size occurs twice and
                             // test names must be unique, as in 1280x720Chips and 1280x720Branch.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.page == 0 ? "Chips" : "Branch");
                         });

// The day chart's high and low marks on its last and first bars: each mark, text and outline, stays inside
// the chart pane at every window size instead of running past its edge.
class AnalyseChipsUIMarksTest : public testing::TestWithParam<RenderCase> {};

TEST_P(AnalyseChipsUIMarksTest, TheHighAndLowMarksOfTheEdgeBarsStayInsideThePane) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center(nullptr);
    chipstest::OwnerProbe owner;
    owner.SetStock("2330");
    // Rising closes: the first bar shown holds the low, the last the high.
    std::vector<float> closes;
    // Closes run from 400 to 519, so the highest high is 520 on the newest candle. A steady rise
    // puts the two marks on the chart's outer bars, where their text has the least room.
    for (int i = 0; i < 120; ++i)
        closes.push_back(400.0f + static_cast<float>(i));
    chipstest::FillCandles(center, closes);
    chipstest::FillCorporate(center, {{"20261201", 300.0f, -125.0f, 40.0f, 10, -20, 5, 10, 40}});
    chipstest::FillIndicators(center, {chipstest::IndicatorRow("20261201")});

    const double scale = static_cast<double>(c.width) / 1920.0;
    auto* panel = new chipstest::PanelProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    // 224 is the top of 160 and the bottom strip of 64 together. It is cut to a whole number once
    // instead of twice, so the height can be a pixel less than in the test above.
    panel->RequestResize(static_cast<int32_t>(1184 * scale), c.height - static_cast<int32_t>(224 * scale));
    panel->SetHomePosition(static_cast<int32_t>(728 * scale), static_cast<int32_t>(160 * scale));
    panel->SetVisible(true);
    // No page button is clicked, so the panel stays on the page it opens with, and the case's page
    // number is not read.
    panel->BuildBars();
    panel->ApplyDateRange();
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("chips-marks", "panel", c.width, c.height)));
    ASSERT_GE(panel->highestBar_, 0);
    ASSERT_GE(panel->lowestBar_, 0);
    // Bars are indexed from the oldest to the newest, so with rising closes the high must have the
    // larger index.
    EXPECT_GT(panel->highestBar_, panel->lowestBar_);

    // The outlines are pure red (high) and pure green (low), colours nothing else on the page takes.
    const Rect pane = Extent(kit::Find(panel, "RightChartPanel"));
    const Rect window = Window(c.width, c.height);
    // The tolerance of 8 keeps the candle colours out: the candle red of 225, 59, 59 is far from
    // 255, 0, 0 in each channel.
    auto high = [](uint32_t pixel) { return NearColour(pixel, 255, 0, 0, 8); };
    auto low = [](uint32_t pixel) { return NearColour(pixel, 0, 255, 0, 8); };
    // The plus signs turn the two lambdas into plain function pointers. Each lambda has a type of
    // its own, so without them the list would have no common element type.
    for (bool (*outline)(uint32_t) : {+high, +low}) {
        const int inside = CountWhere(frame, c.width, pane, outline);
        // Proves the mark is there at all; with nothing drawn the comparison below would pass as 0
        // equal to 0.
        EXPECT_GT(inside, 20);
        // The window contains the pane, so equal counts mean that no outline pixel lies outside
        // it.
        EXPECT_EQ(CountWhere(frame, c.width, window, outline), inside) << pane;
    }

    panel->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseChipsUIMarksTest,
                         testing::Values(RenderCase{1280, 720, 0}, RenderCase{1440, 900, 0},
                                         RenderCase{1600, 900, 0}, RenderCase{1920, 1010, 0}),
                         [](const auto& info) {
                             // Each size occurs once here, so the size alone is a unique name.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
