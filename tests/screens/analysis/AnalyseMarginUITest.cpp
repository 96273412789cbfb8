// The margin trading panel: day rows joined with the corporate margin figures, the table, the live merge, the
// band ranges and titles, the summary and its cross-hair, the deferred summary and the window.
#include "screens/analysis/AnalyseMarginUIFixture.h"

#include <climits>
#include <cmath>

#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "ui/UIMessage.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysemarginuitest {
using namespace margintest;

namespace {

class AnalyseMarginUITest : public margintest::PanelFixture {};

std::string TextOf(int32_t id, const auto&... args) {
    std::string out;
    return GetText(out, id, args...);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line;
    return out;
}

}  // namespace

// Each day takes the corporate row of its date (zeros without one) and K-line column 49; a 7-character date
// gives no row; the table lists the days newest first; a change of month is marked by the month digits, a
// change of year by the year.
TEST_F(AnalyseMarginUITest, DaysJoinTheirMarginFiguresAndTheTableListsThemNewestFirst) {
    std::vector<Day> days = {
        {"20251230", 90.0f, 7, 120, -30, 5000, 2400, 300, 900},
        {"20251231", 91.0f, 8, 1, 1, 1, 1, 1, 1, false},
        {"2026010", 92.0f},  // too short: skipped
        {"20260102", 92.5f, -9, -2000000000, 40, 2147483647, 2147483647, 0, -5},
    };
    FillDays(center, days);
    OpenPanel();
    panel->LoadRows();
    ASSERT_EQ(panel->GetRows().size(), 3u);
    const MarginRow& first = panel->GetRows()[0];
    EXPECT_EQ(first.detail1, 120);
    EXPECT_EQ(first.detail2, 7);
    EXPECT_EQ(first.detail3, -30);
    EXPECT_EQ(first.detail4, 5000);
    EXPECT_EQ(first.band1, 2400);
    EXPECT_EQ(first.band2, 300);
    EXPECT_EQ(first.band3, 900);
    const MarginRow& missing = panel->GetRows()[1];
    EXPECT_EQ(missing.detail2, 8);  // from the K-line record
    EXPECT_EQ(
        missing.detail1 | missing.detail3 | missing.detail4 | missing.band1 | missing.band2 | missing.band3,
        0);
    EXPECT_TRUE(missing.fromReply);
    const char* labels[] = {"12", "", "2026"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(panel->GetRows()[i].axisLabel, labels[i]) << i;
    EXPECT_EQ(panel->GetRows()[2].dateKey, "2026/01/02");

    const std::vector<std::string>& cells = panel->detailListBox_->items;
    ASSERT_EQ(cells.size(), 15u);
    const std::vector<std::string> newest = {"01/02", "-2000000000", "-9", "40", "2147483647"};
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 5), newest);
    const std::vector<std::string> oldest = {"12/30", "120", "7", "-30", "5000"};
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 10, cells.end()), oldest);
    // Fewer days than the window: the window holds them all, the newest at the right.
    EXPECT_EQ(panel->visibleCount_, 3);
    EXPECT_EQ(panel->scrollBar_->position, 0);
    EXPECT_EQ(panel->scrollBar_->max, 0);
}

// A band's range is over its values above 0: the smallest is its base, the span is made even; a band with no
// value above 0 is 0 to 0, and a top at the int32 limit is not raised past it.
TEST_F(AnalyseMarginUITest, BandRangesAreOverThePositiveValues) {
    struct Case {
        const char* name;
        std::vector<int32_t> values;
        int32_t most, least;
    };
    const Case cases[] = {
        {"even span", {300, 100, 500}, 500, 100},
        {"odd span raised", {101, 0, -40, 200}, 201, 101},
        {"one value", {0, 70, -3}, 70, 70},
        {"none above 0", {0, -5, -2000000000}, 0, 0},
        {"no values", {}, 0, 0},
        {"at the int32 limit", {INT32_MAX, 2}, INT32_MAX, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t most = -1, least = -1;
        MarginBandRange(c.values, most, least);
        EXPECT_EQ(most, c.most);
        EXPECT_EQ(least, c.least);
    }
    // The panel's bands follow the visible days.
    FillDays(center, MarginWeekdays(80));
    OpenPanel();
    panel->LoadRows();
    ASSERT_EQ(panel->visibleCount_, 60);
    // Days 21 to 80 are visible: balances 2100 to 8000, shorts 210 to 800, limits left 920 to 979 (an odd
    // span: raised).
    EXPECT_EQ(panel->bandMax_[0], 8000);
    EXPECT_EQ(panel->bandMin_[0], 2100);
    EXPECT_EQ(panel->bandMax_[1], 800);
    EXPECT_EQ(panel->bandMin_[1], 210);
    EXPECT_EQ(panel->bandMax_[2], 980);
    EXPECT_EQ(panel->bandMin_[2], 920);
}

// A band title carries the day's figure coloured by its sign, or only its name for a day the live quote
// appended.
TEST_F(AnalyseMarginUITest, BandTitlesColourTheFigureBySign) {
    MarginRow row;
    row.fromReply = true;
    row.band1 = 1200;
    row.band2 = -35;
    row.band3 = 0;
    EXPECT_EQ(MarginBandTitle(0, row), TextOf(601) + "<font color=\"#e13b3b\">1200</font>" + TextOf(50));
    EXPECT_EQ(MarginBandTitle(1, row), TextOf(602) + "<font color=\"#31a931\">35</font>" + TextOf(50));
    EXPECT_EQ(MarginBandTitle(2, row), TextOf(603) + "<font color=\"#ffffff\">0</font>" + TextOf(50));
    row.fromReply = false;
    EXPECT_EQ(MarginBandTitle(0, row), TextOf(601));
}

// The live match by the clock: nothing before 09:00, for a match of another day or one of the pre-opening;
// today's bar takes the price and the day's high and low; a match of a day after the newest bar appends one
// with the match's open, no figures and no table row; the newest bar's averages follow from the closes.
TEST_F(AnalyseMarginUITest, LiveMatchUpdatesOrAppendsTheNewestDay) {
    struct Case {
        const char* name;
        const char* newestDate;
        int hour;
        const char* matchTime;  // yyyymmddhhmmss
        bool today;             // the feed marks its last row as today's
        bool preOpen;
        size_t rows;  // after the merge, of 6 replied
        float newestClose;
    };
    const Case cases[] = {
        {"before nine", "20260102", 8, "20260102085900", true, false, 6, 6.0f},
        {"a match of another day", "20260102", 10, "20260101100000", false, false, 6, 6.0f},
        {"a pre-opening match", "20260102", 10, "20260102084500", true, true, 6, 6.0f},
        {"the bar of today", "20260102", 10, "20260102100000", true, false, 6, 80.0f},
        {"the bar of yesterday", "20260101", 10, "20260102100000", true, false, 7, 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_now = MarketTime(2026, 1, 2, c.hour, c.hour == 8 ? 59 : 0);
        Quote(std::string("80,1,300,79,") + c.matchTime + ",0,0", "81,78", c.today, c.preOpen);
        std::vector<Day> days = MarginWeekdays(6, 2025, 12, 22);
        days.back().date = c.newestDate;
        FillDays(center, days);
        if (!panel)
            OpenPanel();
        panel->LoadRows();
        ASSERT_EQ(panel->GetRows().size(), c.rows);
        const MarginRow& newest = panel->GetRows().back();
        EXPECT_FLOAT_EQ(newest.close, c.newestClose);
        // The table lists the replied days only.
        EXPECT_EQ(panel->detailListBox_->items.size(), 30u);
        if (c.rows == 7) {
            EXPECT_FALSE(newest.fromReply);
            EXPECT_FLOAT_EQ(newest.open, 79.0f);
            EXPECT_EQ(newest.dateKey, "2026/01/02");
            EXPECT_TRUE(newest.axisLabel.empty());
            EXPECT_EQ(newest.band1, 0);
            EXPECT_EQ(MarginBandTitle(0, newest), TextOf(601));
            // The appended day is in view: the window keeps the newest day at its right edge.
            EXPECT_EQ(panel->scrollBar_->position + panel->visibleCount_, 7);
        } else if (c.newestClose == 80.0f) {
            EXPECT_TRUE(newest.fromReply);
            EXPECT_FLOAT_EQ(newest.high, 81.0f);
            EXPECT_FLOAT_EQ(newest.low, 78.0f);
        }
        if (c.newestClose == 80.0f) {
            // The newest five closes: 2, 3, 4, 5 and 80 (appended after 6), or 2 to 5 and 80 in place of 6.
            const float before = c.rows == 7 ? 3.0f + 4.0f + 5.0f + 6.0f : 2.0f + 3.0f + 4.0f + 5.0f;
            EXPECT_FLOAT_EQ(newest.ma5, (before + 80.0f) / 5.0f);
            EXPECT_EQ(newest.ma20, 0.0f);
        }
        LumeriStockRegistry::Instance().Clear();
    }
}

// The summary of the newest day: its prices, the change from the day before and the averages; hovering the
// oldest visible day shows no change figure and every average unchanged; a second double click takes the
// cross-hair away and brings the newest day back.
TEST_F(AnalyseMarginUITest, SummaryFollowsTheCrossHair) {
    std::vector<Day> days = MarginWeekdays(30);
    FillDays(center, days);
    {
        // The service's averages for the newest two days.
        GuardedListLock lock(center.candleChartList1);
        center.candleChartList1.At(0)->figure1 = 28.0f;
        center.candleChartList1.At(1)->figure1 = 27.0f;
        center.candleChartList1.At(0)->figure3 = 20.5f;
        center.candleChartList1.At(1)->figure3 = 20.5f;
    }
    OpenPanel();
    panel->LoadRows();
    const std::string newest = Joined(panel->descriptionViewer_->source);
    EXPECT_NE(newest.find(panel->GetRows().back().dateText), std::string::npos) << newest;
    EXPECT_NE(newest.find("<font color=\"#e13b3b\">+1.00(+3.45%)"), std::string::npos) << newest;
    EXPECT_NE(newest.find(TextOf(7201, TextOf(7001), 5, TextOf(1), 28.0)), std::string::npos) << newest;
    EXPECT_NE(newest.find(TextOf(7201, TextOf(7003), 20, TextOf(3), 20.5)), std::string::npos) << newest;

    VCEventArgs press;
    press.x = 1;
    press.y = 10;
    panel->OnChartDoubleClick(panel->chartPanel_, press);
    ASSERT_TRUE(panel->cursor_.shown);
    EXPECT_EQ(panel->cursor_.slot, 0);
    EXPECT_EQ(panel->pendingSummaryRow_, 0);
    panel->Update(0.0f);
    const std::string oldest = Joined(panel->descriptionViewer_->source);
    EXPECT_NE(oldest.find(panel->GetRows().front().dateText), std::string::npos) << oldest;
    EXPECT_EQ(oldest.find("%)"), std::string::npos) << oldest;

    panel->OnChartDoubleClick(panel->chartPanel_, press);
    EXPECT_FALSE(panel->cursor_.shown);
    EXPECT_EQ(Joined(panel->descriptionViewer_->source), newest);
}

// A hovered day's summary waits for the next update, which checks it against the rows then: a rebuild that
// shortened them in between builds nothing from a stale row.
TEST_F(AnalyseMarginUITest, DeferredSummaryIsCheckedAfterARebuild) {
    FillDays(center, MarginWeekdays(40));
    OpenPanel();
    panel->LoadRows();
    VCEventArgs press;
    press.x = panel->chartPanel_->width - 1;
    press.y = 10;
    panel->OnChartDoubleClick(panel->chartPanel_, press);
    ASSERT_TRUE(panel->cursor_.shown);
    ASSERT_EQ(panel->pendingSummaryRow_, 39);
    FillDays(center, MarginWeekdays(3));
    panel->LoadRows();
    panel->Update(0.0f);
    EXPECT_EQ(panel->pendingSummaryRow_, -1);
    const std::string summary = Joined(panel->descriptionViewer_->source);
    EXPECT_NE(summary.find("01/07"), std::string::npos) << summary;  // the newest of the three days
}

// The wheel's window: at least 10 slots, at most the rows, the days right of the window kept; no rows leave a
// finite bar width, and the window grows back when rows arrive.
TEST_F(AnalyseMarginUITest, WindowZoomsWithinTheRowsAndGrowsBack) {
    FillDays(center, MarginWeekdays(100));
    OpenPanel();
    panel->LoadRows();
    ASSERT_EQ(panel->visibleCount_, 60);
    ASSERT_EQ(panel->scrollBar_->position, 40);
    panel->ZoomBy(100.0f);
    EXPECT_EQ(panel->visibleCount_, 10);
    EXPECT_EQ(panel->scrollBar_->position, 90);
    panel->ZoomBy(-500.0f);
    EXPECT_EQ(panel->visibleCount_, 100);
    EXPECT_EQ(panel->scrollBar_->position, 0);

    FillDays(center, {});
    panel->LoadRows();
    EXPECT_TRUE(panel->GetRows().empty());
    EXPECT_TRUE(std::isfinite(panel->barWidth_));
    FillDays(center, MarginWeekdays(70));
    panel->LoadRows();
    EXPECT_EQ(panel->visibleCount_, 70);
    EXPECT_FLOAT_EQ(panel->barWidth_, static_cast<float>(panel->chartPanel_->width) / 70.0f);
}

// The wheel over the chart zooms the window with its right edge kept and a shown cross-hair follows the
// pointer; over the day table the wheel leaves the window alone.
TEST_F(AnalyseMarginUITest, TheWheelOverTheChartZoomsAndTheCrossHairFollows) {
    FillDays(center, MarginWeekdays(100));
    OpenPanel();
    panel->LoadRows();
    VCEventArgs press;
    press.x = static_cast<int32_t>(panel->barWidth_ * 5.5f);  // a slot the zoomed window keeps
    press.y = 10;
    panel->OnChartDoubleClick(panel->chartPanel_, press);
    ASSERT_TRUE(panel->cursor_.shown);
    ASSERT_EQ(panel->cursor_.slot, 5);

    auto wheel = [&](const VisualComponent* over, int32_t x, int64_t days) {
        const int32_t point[2] = {over->left + x, over->top + over->height / 2};
        UIMessage message;
        message.id = kMsgWheel;
        message.p1 = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(point));
        message.p2 = static_cast<uint64_t>(days * 100);
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    };
    const VisualComponent* chart = panel->chartPanel_;
    // 10 days fewer: the slot 10 and a half bars in lies under the pointer after the zoom.
    EXPECT_TRUE(wheel(chart, static_cast<int32_t>(static_cast<float>(chart->width) / 50.0f * 10.5f), 10));
    EXPECT_EQ(panel->visibleCount_, 50);
    EXPECT_EQ(panel->scrollBar_->position, 50);
    EXPECT_TRUE(panel->cursor_.shown);
    EXPECT_EQ(panel->cursor_.slot, 10);

    wheel(panel->detailListBox_, 2, 10);
    EXPECT_EQ(panel->visibleCount_, 50);
}

// Lists filed for another stock (a late reply) are not read: the panel stays empty.
TEST_F(AnalyseMarginUITest, ListsOfAnotherStockGiveNoRows) {
    FillDays(center, MarginWeekdays(10), "2317");
    OpenPanel();
    panel->LoadRows();
    EXPECT_TRUE(panel->GetRows().empty());
    EXPECT_TRUE(panel->detailListBox_->items.empty());
}

}  // namespace analysemarginuitest
