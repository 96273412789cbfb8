// The stock event calendar panel: timeline rows from calendar dates (past, today, unreadable), the
// highlighted upcoming event, loading from lists that are the stock's own or asking again, the day reset, and
// news taps.
#include "screens/information/AnalyseCalendarUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/information/CalendarDates.h"
#include "screens/information/NewsListsFixture.h"
#include "ui/UIMessage.h"

namespace analysecalendaruitest {
namespace {

// The cases pair valid dates with near misses: 29 February passes in 2024, a leap year, and fails
// in 2026; month 13 fails; and a date without its day, or with unpadded parts such as 2026/1/5, is
// refused rather than completed.
TEST(CalendarDatesTest, DatesReadInTheirThreeFormsAndOthersAreLeftOut) {
    const struct {
        const char* text;
        const char* key;  // "" when left out
    } cases[] = {
        {"20261214", "20261214"},
        {"2026/12/14", "20261214"},
        {"2026-02-28", "20260228"},
        {"2024/02/29", "20240229"},
        {"2026/02/29", ""},
        {"2026/13/01", ""},
        {"待定", ""},
        {"2026", ""},
        {"202612", ""},
        {"2026/1/5", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The key starts with a marker so that a refused date can be seen to leave the caller's
        // string untouched, not merely to return false.
        std::string key = "kept";
        EXPECT_EQ(CalendarDateKey(c.text, key), c.key[0] != '\0') << c.text;
        EXPECT_EQ(key, c.key[0] ? c.key : "kept") << c.text;
    }
}

TEST(CalendarRowsTest, RowsArePastBeforeTodayAndUnreadableDatesHaveNone) {
    const std::vector<CalendarEventRow> rows = BuildCalendarRows({{"2026/12/13", "除息"},
                                                                  {"2026/12/14", "股東會"},
                                                                  {"待定", "法說會"},
                                                                  {"20261215", "除權"},
                                                                  {"2026", "x"}},
                                                                 "20261214");
    // Five events go in and two have no readable date, so rows[2] is the fourth input, not the
    // third. Row indexes do not match input indexes once a date is dropped.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].past);
    EXPECT_FALSE(rows[1].past);  // today is upcoming
    EXPECT_FALSE(rows[2].past);
    EXPECT_EQ(rows[0].shownDate, "12/13");
    EXPECT_EQ(rows[2].date, "20261215");
    EXPECT_EQ(rows[2].event, "除權");
}

TEST(CalendarRowsTest, TheHighlightIsTheLastUpcomingRowNamingAKeyword) {
    const std::vector<CalendarEventRow> rows = BuildCalendarRows(
        {{"20261201", "除息 past"}, {"20261215", "除息 B"}, {"20261216", "除息 C"}, {"20261217", "營收"}},
        "20261214");
    // Rows 1 and 2 both name 除息 and are upcoming, so the later one, index 2, wins. Row 0 names it
    // too but is past, and row 3 names none of the keywords. The result is an index into the rows,
    // or -1 when nothing matches.
    EXPECT_EQ(PickLatestEvent(rows, {"除權", "除息", "股東會"}), 2);
    EXPECT_EQ(PickLatestEvent(rows, {"股東會"}), -1);
    EXPECT_EQ(PickLatestEvent(rows, {"past"}), -1);  // past rows are never highlighted
    EXPECT_EQ(PickLatestEvent({}, {""}), -1);
}

class AnalyseCalendarUITest : public newstest::NewsListsFixture {
protected:
    // Lists filled under any other stock number count as foreign until a test changes the stock.
    void SetUp() override { stock.SetStock("2330"); }
    void TearDown() override {
        // The pointer is still null if a test ends before OpenPanel.
        if (panel)
            panel->Close();
        // The close is carried through here, while the stock probe the panel points to still
        // exists; fixture members are destroyed only after TearDown.
        manager->Update(0.0f);
    }
    AnalyseCalendarUI* OpenPanel() {
        panel = new AnalyseCalendarUI(&stock);  // its manager deletes it once it closes
        // EXPECT is needed here: a fatal ASSERT returns without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetVisible(true);
        return panel;
    }
    // Dates are counted from the current Taipei day because the panel sorts past from upcoming by
    // the real clock; a fixed date would change sides as time passes.
    static std::string Day(int32_t daysFromToday) {
        std::tm today{};
        GetTaipeiTime(today);
        AddDays(today, static_cast<float>(daysFromToday));
        char text[48];
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 2026/12.
        std::snprintf(text, sizeof text, "%04d/%02d/%02d", today.tm_year + 1900, today.tm_mon + 1,
                      today.tm_mday);
        return text;
    }

    paneltest::StockProbe stock;
    AnalyseCalendarUI* panel = nullptr;
};

TEST_F(AnalyseCalendarUITest, TheStocksOwnListsBuildAndOthersAreAskedAgain) {
    const std::string yesterday = Day(-1), tomorrow = Day(1);
    // The list another stock left is not this stock's calendar.
    FillCalendar(center.stockCalendarList, "2317", {{"2317", "鴻海", tomorrow.c_str(), "除息"}});
    // The news held is the general list, not the one for 2330, so news has to be requested just as
    // the calendar does.
    FillNews("all", {{"台股", "https://news.example.com/all/1", "中央社", "2026-12-01T08:00:00+08:00"}});
    OpenPanel();
    panel->Update(0.0f);
    EXPECT_EQ(connection.Count("api/data/BU1-10036a/2330/999"), 1);
    EXPECT_EQ(connection.Count("api/news/2330/300"), 1);
    EXPECT_TRUE(panel->GetRows().empty());
    EXPECT_TRUE(panel->GetNewsList()->items.empty());

    // Its message alone is not the panel's reply; the answer to its request builds the rows.
    EXPECT_FALSE(Send(panel, GameCenter::kMsgStockCalendar, 0));
    EXPECT_TRUE(panel->GetRows().empty());
    Answer("BU1-10036a/2330", GameCenter::kMsgStockCalendar, 0, [&] {
        FillCalendar(center.stockCalendarList, "2330",
                     {{"2330", "台積電", yesterday.c_str(), "除息"},
                      {"2330", "台積電", "待定", "股東會"},
                      {"2330", "台積電", tomorrow.c_str(), "除息 <現金>"}});
    });
    // The undated 股東會 is dropped, which leaves yesterday's and tomorrow's events.
    ASSERT_EQ(panel->GetRows().size(), 2u);
    EXPECT_TRUE(panel->GetRows()[0].past);
    EXPECT_FALSE(panel->GetRows()[1].past);
    EXPECT_FALSE(panel->GetNoneLabel()->visible);
    const std::string latest = panel->GetLatestText();
    // The angle brackets in the event name must come out escaped, or they could be read as markup
    // in the label's text.
    EXPECT_NE(latest.find("除息 &lt;現金&gt;"), std::string::npos) << latest;
    EXPECT_NE(latest.find(tomorrow), std::string::npos) << latest;

    // The stock changes: everything shown goes, and the lists of the old stock are not shown.
    connection.Clear();
    stock.SetStock("2454");
    stock.Notify(SelectedStock::Change::kStock);
    // The rows go at the notification itself, before any Update; the requests for the new stock
    // are only checked after the next one.
    EXPECT_TRUE(panel->GetRows().empty());
    EXPECT_EQ(panel->GetLatestText(), "");
    panel->Update(0.0f);
    EXPECT_EQ(connection.Count("api/data/BU1-10036a/2454/999"), 1);
    EXPECT_EQ(connection.Count("api/news/2454/300"), 1);
    // The old stock's news, answered late, is not the new stock's.
    stock.SetStock("2317");
    stock.Notify(SelectedStock::Change::kStock);
    Answer("api/news/2454/", GameCenter::kMsgNews, 0, [&] {
        FillNews("2454", {{"聯發科", "https://news.example.com/2454/1", "中央社", "2026-12-01T08:00:00+08:00"}});
    });
    EXPECT_TRUE(panel->GetNewsList()->items.empty());
}

TEST_F(AnalyseCalendarUITest, AStockWithoutEventsShowsNoneLabelAndFailuresKeepTheRows) {
    // Both lists are empty but filled under 2330, so they are the stock's own answer: nothing is
    // requested and the none label shows. An empty list is not the same as a list still to be
    // loaded.
    FillCalendar(center.stockCalendarList, "2330", {});
    FillNews("2330", {});
    OpenPanel();
    panel->Update(0.0f);
    EXPECT_EQ(connection.Count("BU1-10036a"), 0);
    EXPECT_EQ(connection.Count("api/news/"), 0);
    EXPECT_TRUE(panel->GetNoneLabel()->visible);
    EXPECT_EQ(panel->GetLatestText(), "");

    // Shown again with another stock's list held: asked, and the answer builds.
    FillCalendar(center.stockCalendarList, "2317", {});
    // Hiding and showing makes the next Update check again whose list is held.
    panel->SetVisible(false);
    panel->SetVisible(true);
    panel->Update(0.0f);
    Answer("BU1-10036a/2330", GameCenter::kMsgStockCalendar, 0, [&] {
        FillCalendar(center.stockCalendarList, "2330", {{"2330", "台積電", Day(3).c_str(), "法說會"}});
    });
    ASSERT_EQ(panel->GetRows().size(), 1u);

    // A failure shows its status and keeps the rows.
    panel->SetVisible(false);
    panel->SetVisible(true);
    FillCalendar(center.stockCalendarList, "2317", {});
    panel->Update(0.0f);
    // The count includes the request from the previous showing, since the connection was not
    // cleared.
    ASSERT_EQ(connection.Count("BU1-10036a/2330"), 2);
    Answer("BU1-10036a/2330", GameCenter::kMsgStockCalendar, 500);
    EXPECT_TRUE(ErrorShown(*panel));
    EXPECT_EQ(panel->GetRows().size(), 1u);
}

TEST_F(AnalyseCalendarUITest, TheDayResetEmptiesThePanelThenLoadsAgain) {
    FillCalendar(center.stockCalendarList, "2330", {{"2330", "台積電", Day(2).c_str(), "除權"}});
    FillNews("2330", {});
    OpenPanel();
    panel->Update(0.0f);
    ASSERT_EQ(panel->GetRows().size(), 1u);
    ASSERT_NE(panel->GetLatestText(), "");
    Send(panel, kMsgDayReset);
    panel->Update(0.0f);  // the countdown has not run out
    EXPECT_EQ(panel->GetRows().size(), 1u);
    // A small positive step is enough to end the countdown, and the panel empties in that same
    // Update. The 2330 list is still held, so the following Update rebuilds the row without a new
    // answer.
    panel->Update(0.002f);
    EXPECT_TRUE(panel->GetRows().empty());
    EXPECT_EQ(panel->GetLatestText(), "");
    panel->Update(0.0f);
    EXPECT_EQ(panel->GetRows().size(), 1u);
}

TEST_F(AnalyseCalendarUITest, NewsRowsShowTaipeiDatesAndTapsOpenTheirLinks) {
    FillCalendar(center.stockCalendarList, "2330", {});
    // 20:00 UTC is 04:00 the next day in Taipei, so the first item shows 6 March; the second
    // already carries +08:00 and stays on 5 March.
    FillNews("2330", {{"A", "https://news.example.com/2330/1", "中央社", "2024-03-05T20:00:00+00:00"},
                      {"B", "https://news.example.com/2330/2", "中央社", "2024-03-05T23:30:00+08:00"}});
    OpenPanel();
    panel->Update(0.0f);
    VCListBox* list = panel->GetNewsList();
    // Each news row takes two entries, date then title, so these four strings are rows 0 and 1.
    EXPECT_EQ(list->items, (std::vector<std::string>{"2024/03/06", "A", "2024/03/05", "B"}));
    const struct {
        int32_t row;
        int32_t travel;
        std::vector<std::string> browsed;
    } cases[] = {
        {1, 0, {"https://news.example.com/2330/2"}},
        {0, 11, {}},
        {-1, 0, {}},
        {2, 0, {}},
    };
    // Row 1 without travel opens the second link. Row 0 exists, but 11 units of movement make it a
    // drag, not a tap; -1 is no row, and 2 is one past the last.
    for (const auto& c : cases) {
        shell.browsed.clear();
        // The tapped row comes from rowIndex, not from the touch point: each case presses at the
        // same 30, 10.
        list->rowIndex = c.row;
        Drag(panel, list, &AnalyseCalendarUI::OnNewsTouchDown, &AnalyseCalendarUI::OnNewsTouchMove,
             &AnalyseCalendarUI::OnNewsTouchUp, 30, 10, 30, 10 + c.travel);
        EXPECT_EQ(shell.browsed, c.browsed) << "row " << c.row;
    }
}

}  // namespace
}  // namespace analysecalendaruitest
