// The market calendar page: days built from the market calendar's entries (types in the order of the text
// table's names, entries left out for their type, second text, date or stock), the day chosen for today, the
// day captions, and the page's strips handing a day's stocks to the stock list.
#include "screens/information/MarketCalendarUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/information/NewsListsFixture.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"

namespace marketcalendaruitest {
namespace {

const std::vector<std::string> kTypes = {"休市", "財報", "股東會", "除權息", "法說會", "新股上市"};

std::vector<std::string> Stocks(const CalendarDay& day, size_t type) {
    std::vector<std::string> out;
    for (const CalendarStock& stock : day.typeEntries[type])
        out.push_back(stock.stockNo);
    return out;
}

TEST(MarketCalendarDaysTest, EntriesGoToTheirDayAndTypeInOrder) {
    const auto listed = [](const std::string& stock) { return stock != "9999"; };
    const std::vector<CalendarDay> days = BuildCalendarDays(
        {
            {"2330", "台積電", "2026/12/18", 4},
            {"2317", "鴻海,精密", "2026/12/18", 3},
            {"2454", "聯發科", "2026/12/10", 2},
            {"2303", "聯電", "20261218", 3},
            {"2330", "null", "2026/12/18", 1},    // no second text
            {"9999", "未上市", "2026/12/18", 1},  // not listed
            {"2330", "台積電", "待定", 1},        // no date
            {"2330", "台積電", "2026/12/18", 6},  // a kind the names do not give
            {"2330", "台積電", "2026/12/18", -1},
        },
        kTypes, listed);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].date, "20261218");
    EXPECT_EQ(days[1].date, "20261210");
    // Two types of one day, in the names' order; two stocks of one type in entry order.
    EXPECT_EQ(Stocks(days[0], 3), (std::vector<std::string>{"2317", "2303"}));
    EXPECT_EQ(Stocks(days[0], 4), (std::vector<std::string>{"2330"}));
    EXPECT_TRUE(days[0].typeEntries[1].empty());
    // A name holding a comma stays one record.
    EXPECT_EQ(days[0].typeEntries[3][0].second, "鴻海,精密");
    EXPECT_EQ(Stocks(days[1], 2), (std::vector<std::string>{"2454"}));
}

TEST(MarketCalendarDaysTest, TheDayShownIsTodayOrTheLastBeforeIt) {
    const auto day = [](const char* date) {
        CalendarDay made;
        made.date = date;
        return made;
    };
    const std::vector<CalendarDay> days = {day("20261202"), day("20261205"), day("20261210")};
    const struct {
        const char* today;
        int32_t chosen;
    } cases[] = {
        {"20261208", 1}, {"20261205", 1}, {"20261201", 0}, {"20261210", 2}, {"20261211", -1}, {"20261203", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickCalendarDay(days, c.today), c.chosen) << c.today;
    EXPECT_EQ(PickCalendarDay({}, "20261208"), -1);
}

class MarketCalendarUITest : public newstest::NewsListsFixture {};

TEST_F(MarketCalendarUITest, DayCaptionsHoldMonthDayAndWeekday) {
    const struct {
        const char* date;
        const char* caption;
    } cases[] = {
        {"20261213", "12/13日"},
        {"20261214", "12/14一"},
        {"20261219", "12/19六"},
        {"20240229", "02/29四"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarDayCaption(c.date), c.caption) << c.date;
}

TEST_F(MarketCalendarUITest, ThePageBuildsItsDaysAndHandsAnEventsStocksToTheList) {
    FillCalendar(center.marketCalendarList, "",
                 {{"2330", "台積電", "2026/12/03", "財報", 1},
                  {"2317", "鴻海", "2026/12/10", "股東會", 2},
                  {"2454", "聯發科", "2026/12/10", "除權息", 3},
                  {"6488", "環球晶", "2026/12/10", "股東會", 2}});
    auto* page = new MarketCalendarUI();
    ASSERT_TRUE(page->Open(false));
    page->SetVisible(true);
    manager->Update(0.0f);
    page->Update(0.0f);
    ASSERT_EQ(page->GetDays().size(), 2u);
    EXPECT_EQ(connection.Count("D7-14600b"), 0);  // held already: built, not asked

    // A tap on the second day shows its two types, the first pressed, its stocks in the list.
    VisualComponent* strip = page->GetDayStrip();
    const CalendarDay& second = page->GetDays()[1];
    const int32_t x = second.x + second.width / 2, y = strip->height / 2;
    Drag(page, strip, &MarketCalendarUI::OnDayDown, &MarketCalendarUI::OnDayMove, &MarketCalendarUI::OnDayUp,
         x, y, x, y);
    EXPECT_EQ(page->GetSelectedDay(), 1);
    ASSERT_EQ(page->GetPages().size(), 2u);
    EXPECT_EQ(page->GetPages()[0]->name, "股東會");
    EXPECT_EQ(page->GetPages()[0]->stockNos, (std::vector<std::string>{"2317", "6488"}));
    EXPECT_TRUE(page->GetPages()[0]->pressed);
    EXPECT_EQ(page->GetPages()[1]->name, "除權息");

    // A press on one day released over another (no move in between) selects nothing.
    const CalendarDay& first = page->GetDays()[0];
    VCEventArgs at;
    at.x = x;
    at.y = y;
    page->OnDayDown(strip, at);
    at.x = first.x + first.width / 2;
    page->OnDayUp(strip, at);
    EXPECT_EQ(page->GetSelectedDay(), 1);
    ASSERT_EQ(page->GetPages().size(), 2u);

    // The second type's tap hands its stock to the list.
    VisualComponent* types = page->GetTypeStrip();
    const PageEntry& type = *page->GetPages()[1];
    Drag(page, types, &MarketCalendarUI::OnTypeDown, &MarketCalendarUI::OnTypeMove,
         &MarketCalendarUI::OnTypeUp, type.x + type.width / 2, types->height / 2, type.x + type.width / 2,
         types->height / 2);
    EXPECT_TRUE(page->GetPages()[1]->pressed);
    EXPECT_FALSE(page->GetPages()[0]->pressed);
    ViewStockUI* list = page->GetStockPanel();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> shown;
    for (const MyStockInfo* row : list->GetRows())
        shown.push_back(row->stockNo);
    EXPECT_EQ(shown, (std::vector<std::string>{"2454"}));

    page->Close();
    manager->Update(0.0f);
}

TEST_F(MarketCalendarUITest, TheDayStripEndsBeforeThePlusButtonOfEveryRolesTabRow) {
    for (const int32_t role : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(role);
        center.serverRole = role;
        auto* page = new MarketCalendarUI();
        ASSERT_TRUE(page->Open(false));
        page->SetVisible(true);
        manager->Update(0.0f);
        page->Update(0.0f);
        const VisualComponent* strip = page->GetDayStrip();
        const VCButton* plus = page->GetPlusButton();
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(plus, nullptr);
        EXPECT_GT(strip->width, 0);
        EXPECT_LT(strip->left + strip->width, plus->left);
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(MarketCalendarUITest, AnEmptyCalendarIsAskedForAndItsReplyBuildsTheDays) {
    auto* page = new MarketCalendarUI();
    ASSERT_TRUE(page->Open(false));
    page->SetVisible(true);
    manager->Update(0.0f);
    page->Update(0.0f);
    EXPECT_EQ(connection.Count("api/data/D7-14600b/"), 1);
    EXPECT_TRUE(page->GetDays().empty());
    // Refused for the token: the data centre renews it, no error shows, and the calendar is asked again
    // with the new one.
    Answer("api/data/D7-14600b/", GameCenter::kMsgMarketCalendar, 401);
    EXPECT_EQ(connection.Count("auth"), 1);
    EXPECT_FALSE(ErrorShown(*page));
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(connection.Count("api/data/D7-14600b/"), 2);
    Answer("api/data/D7-14600b/", GameCenter::kMsgMarketCalendar, 0, [&] {
        FillCalendar(center.marketCalendarList, "", {{"2330", "台積電", "2026/12/03", "財報", 1}});
    });
    EXPECT_EQ(page->GetDays().size(), 1u);
    page->Close();
    manager->Update(0.0f);
}

}  // namespace
}  // namespace marketcalendaruitest
