// The news lists and the calendars against the service simulator: the news page's rows dated at UTC+8 from
// times written in four zones, its first request refused for the token answered once the token is renewed,
// the calendar panel's own events and news for a stock with an unreadable date and a comma in an event, its
// news kept when the side panel's reply is read right after it, and the market calendar page leaving out what
// it cannot place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "datacenter/DataApiFixture.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/Screens.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/information/AnalyseCalendarUI.h"
#include "screens/information/GlobalNewsUI.h"
#include "screens/information/MarketCalendarUI.h"
#include "screens/information/NewsUI.h"

namespace newslistssimulatortest {
namespace {

class NewsListsSimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        RegisterScreens();
    }
    // The date column of a three- or two-cell list.
    static std::vector<std::string> Dates(const VCListBox* list, size_t cells) {
        std::vector<std::string> dates;
        for (size_t i = 0; i < list->items.size(); i += cells)
            dates.push_back(list->items[i]);
        return dates;
    }
};

TEST_F(NewsListsSimulatorTest, TheNewsPageDatesEveryZonesTimeAtUtcPlus8) {
    auto* page = OpenScreen(new NewsUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return !page->GetNewsList()->items.empty(); }));
    const std::vector<std::string> dates = Dates(page->GetNewsList(), NewsUI::kCellsPerRow);
    ASSERT_GE(dates.size(), 8u);
    // One Taipei morning written as +08:00, +00:00, Z and -05:00; the short third row has no time.
    for (size_t i = 0; i < dates.size(); ++i)
        EXPECT_EQ(dates[i], i == 2 ? "" : "2026/12/01") << "row " << i;
    EXPECT_EQ(page->GetLinks()[0], "https://news.example.com/all/1000");
    EXPECT_EQ(center.newsKey, "all");
}

TEST_F(NewsListsSimulatorTest, TheNewsPagesFirstRequestRefusedForTheTokenFillsThePageOnceRenewed) {
    ExpireTokens();
    const std::string refused = center.dataToken;
    auto* page = OpenScreen(new NewsUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return !page->GetNewsList()->items.empty(); }))
        << Sent("api/news/all") << " news requests";
    EXPECT_EQ(Sent("api/news/all/300"), 2);
    EXPECT_NE(center.dataToken, refused);
    EXPECT_EQ(page->GetLinks()[0], "https://news.example.com/all/1000");
}

TEST_F(NewsListsSimulatorTest, TheCalendarKeepsItsStocksNewsWhenTheSidePanelsReplyIsReadRightAfterIt) {
    paneltest::StockProbe stock;
    stock.SetStock("2454");
    // The side panel's news lands after the stock's, and both are read before either screen hears of them.
    AddRule(R"("route":"api/news/all","delayMs":400,"times":1)");
    auto* calendar = OpenScreen(new AnalyseCalendarUI(&stock), 1184, 800);
    ASSERT_NE(calendar, nullptr);
    GlobalNewsUI* side = nullptr;
    {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        side = new GlobalNewsUI();  // its manager deletes it once it closes
        ASSERT_TRUE(side->Open(false));
    }
    side->SetVisible(true);
    calendar->Update(0.0f);
    ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgNews) >= 2; }));
    for (const UIMessage& message : window.messages) {
        bool handled = false;
        calendar->OnMessage(message, &handled);
        handled = false;
        side->OnMessage(message, &handled);
    }
    ASSERT_FALSE(calendar->GetLinks().empty());
    EXPECT_EQ(calendar->GetLinks()[0], "https://news.example.com/2454/1000");
    ASSERT_FALSE(side->GetLinks().empty());
    EXPECT_EQ(side->GetLinks()[0], "https://news.example.com/all/1000");
    side->Close();
}

TEST_F(NewsListsSimulatorTest, TheCalendarPanelShowsItsStocksEventsAndNews) {
    paneltest::StockProbe stock;
    stock.SetStock("2454");
    auto* panel = OpenScreen(new AnalyseCalendarUI(&stock), 1184, 800);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunScreen([&] { return !panel->GetRows().empty() && !panel->GetNewsList()->items.empty(); }));
    // The two one-day dividend rows, the meeting, the briefing and the one whose name holds a comma; the
    // short row and the undated one have no place.
    std::vector<std::string> events;
    for (const CalendarEventRow& row : panel->GetRows())
        events.push_back(row.date + " " + row.event);
    EXPECT_EQ(events, (std::vector<std::string>{"20261218 除息", "20261221 除息", "20261210 股東會",
                                                "20261211 法說會", "20261224 法說會"}));
    EXPECT_EQ(Dates(panel->GetNewsList(), AnalyseCalendarUI::kNewsCellsPerRow)[0], "2026/12/01");
    EXPECT_EQ(panel->GetLinks()[0], "https://news.example.com/2454/1000");
    EXPECT_EQ(center.newsKey, "2454");
}

TEST_F(NewsListsSimulatorTest, TheMarketCalendarLeavesOutWhatItCannotPlace) {
    auto* page = OpenScreen(new MarketCalendarUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return !page->GetDays().empty(); }));
    std::vector<std::string> days;
    for (const CalendarDay& day : page->GetDays())
        days.push_back(day.date);
    // The undated meeting, the kind no name gives and the short row are left out.
    EXPECT_EQ(days, (std::vector<std::string>{"20261203", "20261210", "20261218"}));
    const CalendarDay& day = page->GetDays()[2];
    ASSERT_EQ(day.typeEntries.size(), 6u);
    ASSERT_EQ(day.typeEntries[3].size(), 2u);
    EXPECT_EQ(day.typeEntries[3][0].stockNo, "2454");
    EXPECT_EQ(day.typeEntries[3][1].stockNo, "2317");
    EXPECT_EQ(day.typeEntries[3][1].second, "鴻海,精密");
    EXPECT_EQ(day.typeEntries[4][0].stockNo, "2330");
}

}  // namespace
}  // namespace newslistssimulatortest
