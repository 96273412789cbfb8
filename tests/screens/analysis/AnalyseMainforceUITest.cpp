// The main-force panel: days joined from the K-line and indicator rows, the day table, the axes of the three
// charts, the wheel's window, the day cursor with its information lines, the legend layout, the messages and
// the model's notices that restart its chain, and its registration with the model ending with it.
#include "screens/analysis/AnalyseMainforceUIFixture.h"

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/stock/AnalysisChartKit.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysemainforceuitest {
using namespace mainforcetest;

namespace {

class AnalyseMainforceUITest : public mainforcetest::PanelFixture {};

std::string TextOf(int32_t id) {
    std::string out;
    return GetText(out, id);
}

}  // namespace

// A K-line row without an indicator row is a day of zero figures (the table shows "-" for them); the first
// day carries its month, a new month its digits and a new year its year.
TEST_F(AnalyseMainforceUITest, DaysJoinTheRowsByDateAndTheTableListsThemNewestFirst) {
    std::vector<DayRow> rows = {{"20251230", 90.0f, true, {13, -4, 7, -3.5f}},
                                {"20251231", 91.0f, false, {}},
                                {"20260102", 92.5f, true, {-2, 5, -1, 2.25f}},
                                {"20260105", 93.0f, true, {1, 1, 1, 1.0f}},
                                {"2026010", 94.0f, true, {}}};  // a date too short: skipped
    FillLists(center, rows);
    OpenPanel();
    panel->BuildDays();
    ASSERT_EQ(panel->days_.size(), 4u);
    const MainforceDay& first = panel->days_[0];
    EXPECT_EQ(first.shortDate, "12/30");
    EXPECT_EQ(first.creditFigure, 13);
    EXPECT_EQ(first.selfFigure, -4);
    EXPECT_FLOAT_EQ(first.foreignA, 7.0f);
    EXPECT_FLOAT_EQ(first.foreignB, -3.5f);
    const MainforceDay& missing = panel->days_[1];
    EXPECT_EQ(missing.creditFigure, 0);
    EXPECT_EQ(missing.selfFigure, 0);
    EXPECT_EQ(missing.foreignA, 0.0f);
    EXPECT_EQ(missing.foreignB, 0.0f);
    const char* labels[] = {"12", "", "2026", ""};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(panel->days_[i].axisLabel, labels[i]) << i;

    const std::vector<std::string>& cells = panel->dataListBox_->items;
    ASSERT_EQ(cells.size(), 20u);
    const std::vector<std::string> newest = {"01/05", "1", "1", "1.0", "1.0"};
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 5), newest);
    const std::vector<std::string> secondOldest = {"12/31", "0", "0", "0.0", "0.0"};
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 10, cells.begin() + 15), secondOldest);
    // Four days in a window of 45: all of them, the newest at the right.
    EXPECT_EQ(panel->visibleCount_, 4);
    EXPECT_EQ(panel->scrollBar_->max, 0);
    EXPECT_FLOAT_EQ(panel->barWidth_, static_cast<float>(panel->forienerPanel_->width) / 4.0f);
}

// Lists filed for another stock (a late reply) are not read: no days, and the charts say there are none.
TEST_F(AnalyseMainforceUITest, ListsOfAnotherStockGiveNoDays) {
    FillLists(center, Weekdays(5), "2317");
    OpenPanel();
    panel->BuildDays();
    EXPECT_TRUE(panel->days_.empty());
    EXPECT_TRUE(panel->dataListBox_->items.empty());
}

// The axes: the credit and self half-ranges rise to a multiple of four; the foreign axis spans whole
// quarters.
TEST_F(AnalyseMainforceUITest, AxesRoundToWholeQuarters) {
    struct Case {
        int32_t creditHigh, creditLow;
        float foreignLow, foreignHigh;
        int32_t creditMax, foreignMin, foreignMax;
    };
    const Case cases[] = {
        {13, -2, -3.5f, 7.2f, 16, -3, 9},     // 13 -> 16; foreign -3 .. 8, raised to 9 (span 12)
        {12, 0, 0.0f, 3.0f, 12, 0, 4},        // 12 stays; 0 .. 4 is already four steps
        {-13, -20, -9.9f, -1.1f, 20, -9, 3},  // the larger magnitude decides; -9 .. 0 raised to 3
        {0, 0, 0.0f, 0.0f, 0, 0, 4},          // every credit figure 0: no credit range; 0 .. 1 raised to 4
    };
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creditHigh);
        // Figure A is whole in the indicator row; B carries the fractions.
        std::vector<DayRow> rows = Weekdays(2);
        rows[0].figures = {c.creditHigh, 0, static_cast<int32_t>(c.foreignLow), c.foreignLow};
        rows[1].figures = {c.creditLow, 0, static_cast<int32_t>(c.foreignHigh), c.foreignHigh};
        FillLists(center, rows);
        panel->BuildDays();
        ShowAll();
        EXPECT_EQ(panel->creditMax_, c.creditMax);
        EXPECT_EQ(panel->foreignMin_, c.foreignMin);
        EXPECT_EQ(panel->foreignMax_, c.foreignMax);
        EXPECT_EQ(panel->selfMax_, 0);
    }
}

// The price axis is centred on the visible closes; a flat series still has a span.
TEST_F(AnalyseMainforceUITest, PriceAxisCoversTheVisibleClosesAndAFlatSeriesKeepsASpan) {
    std::vector<DayRow> rows = Weekdays(4);
    for (DayRow& row : rows)
        row.close = 50.0f;
    FillLists(center, rows);
    OpenPanel();
    panel->BuildDays();
    EXPECT_GT(panel->priceTop_, 50.0f);
    EXPECT_LT(panel->priceBottom_, 50.0f);
    EXPECT_FLOAT_EQ(panel->priceTop_ + panel->priceBottom_, 100.0f);
}

// The wheel keeps at least 10 days (never more than there are) and the days right of the window.
TEST_F(AnalyseMainforceUITest, WheelWindowKeepsTenDaysAndTheDaysOnTheRight) {
    struct Case {
        int32_t days, oldCount, oldPosition;
        float delta;
        int32_t count, position, maximum;
    };
    const Case cases[] = {
        {100, 45, 55, 5.0f, 40, 60, 60},    // zoom in: the right edge stays at day 100
        {100, 45, 55, -30.0f, 75, 25, 25},  // zoom out
        {100, 45, 10, -80.0f, 100, 0, 0},   // past every day: all of them
        {100, 12, 88, 7.0f, 10, 90, 90},    // below 10 days: 10
        {6, 6, 0, 3.0f, 6, 0, 0},           // fewer than 10 days: all of them
        {100, 45, 55, 0.5f, 44, 56, 56},    // a part of a day counts as a whole one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << " " << c.delta);
        const charts::DayWindow w = charts::ZoomDayWindow(c.days, c.oldCount, c.oldPosition, c.delta);
        EXPECT_EQ(w.visibleCount, c.count);
        EXPECT_EQ(w.position, c.position);
        EXPECT_EQ(w.maximum, c.maximum);
    }
    FillLists(center, Weekdays(6));
    OpenPanel();
    panel->BuildDays();
    panel->ZoomBy(3.0f);
    EXPECT_EQ(panel->visibleCount_, 6);
    EXPECT_FLOAT_EQ(panel->barWidth_, static_cast<float>(panel->forienerPanel_->width) / 6.0f);
}

// A cursor on a day right of the middle puts the lines on the chart's left edge, and the reverse; each line
// shows that day's figures, and a double click hides them.
TEST_F(AnalyseMainforceUITest, CursorLinesShowThePointedDayAwayFromTheCursor) {
    std::vector<DayRow> rows = Weekdays(10, {12, -8, 3, 1.5f});
    rows[8].figures = {-20, 0, -2, 0.0f};
    FillLists(center, rows);
    OpenPanel();
    panel->BuildDays();
    VisualComponent* chart = panel->creditPanel_;
    const int32_t w = panel->forienerPanel_->width;
    VCEventArgs args;
    args.x = w * 17 / 20;  // the middle of slot 8 of 10
    args.y = 5;
    panel->OnChartDoubleClick(chart, args);
    ASSERT_TRUE(panel->cursor_.shown);
    EXPECT_EQ(panel->cursor_.slot, 8);
    EXPECT_EQ(panel->cursor_.x, static_cast<int32_t>(8.5f * panel->barWidth_));
    for (VCHTMLViewer* viewer : panel->htmlViewers_) {
        EXPECT_TRUE(viewer->visible);
        EXPECT_EQ(viewer->left, panel->forienerPanel_->left);
    }
    std::string expected;
    GetText(expected, 292, "#31a931", -20, static_cast<double>(rows[8].close));
    ASSERT_EQ(panel->htmlViewers_[1]->source.size(), 1u);
    EXPECT_EQ(panel->htmlViewers_[1]->source[0], expected);
    GetText(expected, 293, "#ffffff", 0, static_cast<double>(rows[8].close));
    EXPECT_EQ(panel->htmlViewers_[2]->source[0], expected);

    args.x = w / 20;  // slot 0, left half: the lines go right
    panel->OnChartPointerMove(chart, args);
    EXPECT_EQ(panel->cursor_.slot, 0);
    for (VCHTMLViewer* viewer : panel->htmlViewers_)
        EXPECT_EQ(viewer->left + viewer->width, panel->forienerPanel_->left + w);

    // Beyond the chart's width: the last day.
    args.x = w + 40;
    panel->OnChartPointerMove(chart, args);
    EXPECT_EQ(panel->cursor_.slot, 9);

    panel->OnChartDoubleClick(chart, args);
    EXPECT_FALSE(panel->cursor_.shown);
    for (VCHTMLViewer* viewer : panel->htmlViewers_)
        EXPECT_FALSE(viewer->visible);
}

// A rebuild with fewer days keeps the cursor on a day that exists.
TEST_F(AnalyseMainforceUITest, CursorSlotIsCheckedAfterARebuildWithFewerDays) {
    FillLists(center, Weekdays(30));
    OpenPanel();
    panel->BuildDays();
    VCEventArgs args;
    args.x = panel->forienerPanel_->width * 59 / 60;  // the middle of the last of 30 slots
    args.y = 5;
    panel->OnChartDoubleClick(panel->forienerPanel_, args);
    ASSERT_EQ(panel->cursor_.slot, 29);
    FillLists(center, Weekdays(5));
    panel->BuildDays();
    ASSERT_EQ(panel->days_.size(), 5u);
    EXPECT_TRUE(panel->cursor_.shown);
    EXPECT_LT(panel->cursor_.slot, 5);
    EXPECT_GE(panel->cursor_.x, 0);
}

// The legend boxes follow each other's captions: a full margin apart after a resize, half of it after
// showing.
TEST_F(AnalyseMainforceUITest, LegendGapsAreTheMarginAfterAResizeAndHalfOfItAfterShowing) {
    OpenPanel(false);
    auto box = [&](int i) { return panel->bitCheckBoxes_[static_cast<size_t>(i)]; };
    const VisualComponent* bg = kit::Find(panel, "BgPanel");
    const int32_t margin = box(0)->left - bg->left;
    ASSERT_GT(margin, 1);
    auto gap = [&](int later, int earlier) {
        return box(later)->left - box(earlier)->left - box(earlier)->GetTotalWidth();
    };
    const int pairs[][2] = {{1, 0}, {2, 1}, {3, 5}, {4, 6}};
    for (const auto& p : pairs)
        EXPECT_EQ(gap(p[0], p[1]), margin) << p[0];
    panel->SetVisible(true);
    for (const auto& p : pairs)
        EXPECT_EQ(gap(p[0], p[1]), margin / 2) << p[0];
    // The credit and self boxes sit in the strip above their chart.
    EXPECT_LT(box(3)->top, panel->creditPanel_->top);
    EXPECT_GT(box(3)->top + box(3)->height,
              panel->creditPanel_->top - kit::Find(panel, "ForienerBasePanel")->height);
    EXPECT_LT(box(4)->top, panel->selfPanel_->top);
}

// Showing starts the chain with a window of 45 days; a change of stock with 60, the day's reset too; hidden,
// the change does nothing. Reply messages move nothing: the chain's sets hear their own replies, and lists
// held in full for the stock pass the chain on to the days at the next update.
TEST_F(AnalyseMainforceUITest, ShowingAndAChangeOfStockRestartTheChain) {
    FillLists(center, Weekdays(50));
    OpenPanel();
    EXPECT_EQ(panel->visibleCount_, AnalyseMainforceUI::kShownDays);
    EXPECT_TRUE(panel->chainStart_);
    EXPECT_NE(panel->candleSet_, KeepId::kNone);
    EXPECT_NE(panel->indicatorSet_, KeepId::kNone);
    EXPECT_EQ(center.Keeper().Count(), 2u);

    Send(GameCenter::kMsgCandleChart, 0, 1);
    Send(GameCenter::kMsgIndicator, 0);
    EXPECT_TRUE(panel->days_.empty());
    panel->Update(0.016f);
    EXPECT_FALSE(panel->chainStart_);
    ASSERT_EQ(panel->days_.size(), 50u);

    panel->SetVisible(false);
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(panel->days_.size(), 50u);
    EXPECT_FALSE(panel->chainStart_);
    panel->SetVisible(true);
    EXPECT_TRUE(panel->days_.empty());
    panel->BuildDays();
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->days_.empty());
    EXPECT_TRUE(panel->dataListBox_->items.empty());
    EXPECT_EQ(panel->visibleCount_, AnalyseMainforceUI::kStockChangeDays);
    EXPECT_EQ(panel->noDataLabel_->caption, TextOf(87));

    owner.SetStock("");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(panel->noDataLabel_->caption, TextOf(88));
    panel->Update(0.016f);
    // The day's reset emptied the lists the chain read: it starts again.
    Send(kMsgDayReset);
    EXPECT_TRUE(panel->chainStart_);

    // The panel's sets go when it closes.
    panel->Close();
    manager->Update(0.0f);
    panel = nullptr;
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

// Without a stock the chain sends nothing and builds no days, however long it runs.
TEST_F(AnalyseMainforceUITest, NoStockBuildsNoDays) {
    FillLists(center, Weekdays(50));
    owner.SetStock("");
    OpenPanel();
    for (int i = 0; i < 5; ++i)
        panel->Update(0.016f);
    EXPECT_TRUE(panel->days_.empty());
    EXPECT_EQ(panel->noDataLabel_->caption, TextOf(88));
}

// The panel's registration with the model goes with it: once closed and deleted it is told nothing more.
TEST_F(AnalyseMainforceUITest, APanelThatClosedAndWentIsNoLongerTold) {
    OpenPanel();
    ASSERT_EQ(panel->visibleCount_, AnalyseMainforceUI::kShownDays);
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(panel->visibleCount_, AnalyseMainforceUI::kStockChangeDays) << "shown, the panel is told";
    panel->Close();
    manager->Update(0.0f);  // the manager deletes it
    panel = nullptr;
    // A registration that outlived the panel would hand these to freed memory (the sanitizer stops there).
    owner.Notify(SelectedStock::Change::kStock);
    owner.Notify(SelectedStock::Change::kQuote);
}

}  // namespace analysemainforceuitest
