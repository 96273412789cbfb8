// GameCenter's news, calendars and small datasets against the simulator: the paths asked, the news rows with a
// short row, the calendars' event kinds in both layouts, the treasury shares newest first, and failures
// reported under the message of the request that failed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;

// Drives GameCenter's news, calendar and small-dataset requests through the fixture's center,
// window and connection. A case sends a request, runs until its message has arrived, then checks
// the status in that message, the request as the simulator logged it, and the list or rows the
// reply went into. State carries over between the steps of one test: lists filled early are what
// later steps expect to find kept, replaced or emptied. A rule changes a coming reply, so AddRule
// has to come before the request it is meant for.
constexpr int32_t kMsgMarketCalendar = 171;
constexpr int32_t kMsgStockCalendar = 172;
constexpr int32_t kMsgData10033a = 173;
constexpr int32_t kMsgTreasuryShares = 174;
constexpr int32_t kMsgNews = 202;

class GameCenterNewsTest : public DataApiFixture {
protected:
    // Sends one request and waits for its own reply. The ASSERT macros return only from this
    // helper, so after a failure here the calling test goes on with its next line.
    void Run(const std::function<bool(GameCenter&)>& build, int32_t message) {
        // Counted before the build, so a message left by an earlier request of the same kind
        // cannot pass for the new reply: with two already there, the wait is for the third.
        const int count = window.Count(message);
        ASSERT_TRUE(build(center));
        ASSERT_TRUE(RunUntilMessage(message, count + 1));
    }
    // "text1|text2|text3|kind|index" of each record.
    static std::vector<std::string> Events(GuardedList<datacenter::CalendarData>& list) {
        // Joins the kind's text with its number, so one comparison covers the texts, the numbering
        // and the order. A record with four empty texts and index -1 becomes "||||-1".
        std::vector<std::string> out;
        for (size_t i = 0; i < list.Size(); ++i) {
            RefPtr<datacenter::CalendarData> event = list.At(i);
            out.push_back(event->text1 + "|" + event->text2 + "|" + event->text3 + "|" + event->text4 + "|" +
                          std::to_string(event->index));
        }
        return out;
    }
};

TEST_F(GameCenterNewsTest, BuildersAskTheirPaths) {
    // RequestCalendar14600b is listed twice because its key picks the message: an empty key
    // reports 171 and leaves the path ending in a slash, while "2330" reports 172, the message
    // RequestCalendar10036a uses too. In the last row "/" becomes %2F and "?" becomes %3F, while
    // the dots stay as they are.
    const struct {
        const char* name;
        std::function<bool(GameCenter&)> build;
        int32_t message;
        const char* path;
    } cases[] = {
        {"news", [](GameCenter& c) { return c.RequestNews("all", 300, false, "N"); }, kMsgNews,
         "nyrel2-api/api/news/all/300"},
        {"market calendar", [](GameCenter& c) { return c.RequestCalendar14600b("", false, "N"); },
         kMsgMarketCalendar, "nyrel2-api/api/data/D7-14600b/"},
        {"keyed calendar", [](GameCenter& c) { return c.RequestCalendar14600b("2330", false, "N"); },
         kMsgStockCalendar, "nyrel2-api/api/data/D7-14600b/2330"},
        {"stock calendar", [](GameCenter& c) { return c.RequestCalendar10036a("2330", false, "N"); },
         kMsgStockCalendar, "nyrel2-api/api/data/BU1-10036a/2330/999"},
        {"10033a", [](GameCenter& c) { return c.RequestData10033a("2330", false, "N"); }, kMsgData10033a,
         "nyrel2-api/api/data/BU1-10033a/2330/999"},
        {"treasury", [](GameCenter& c) { return c.RequestTreasuryShares10034a("2330", false, "N"); },
         kMsgTreasuryShares, "nyrel2-api/api/data/BU1-10034a/2330/999"},
        // A key cannot reach another resource.
        {"escaped", [](GameCenter& c) { return c.RequestNews("a/../b?", 5, false, "N"); }, kMsgNews,
         "nyrel2-api/api/news/a%2F..%2Fb%3F/5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.build, c.message);
        EXPECT_EQ(Status(Last(c.message)), 0);
        LoggedRequest sent = Logged().back();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.authorization, "Bearer " + center.dataToken);
    }
}

TEST_F(GameCenterNewsTest, GatesSendNothing) {
    EXPECT_FALSE(center.RequestNews("", 300, true, "N"));
    // A URL the service would cut is not sent at all.
    EXPECT_FALSE(center.RequestNews(std::string(300, 'k'), 300, true, "N"));
    // Still asked with the token in place, so the refusal can only come from the 300-character
    // key.
    EXPECT_FALSE(center.RequestTreasuryShares10034a(std::string(300, '9'), true, "N"));
    // From here on the arguments are ones that other tests send successfully, which leaves the
    // missing token as the reason for each refusal.
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestNews("all", 300, true, "N"));
    EXPECT_FALSE(center.RequestCalendar14600b("", true, "N"));
    EXPECT_FALSE(center.RequestCalendar10036a("2330", true, "N"));
    EXPECT_FALSE(center.RequestData10033a("2330", true, "N"));
    EXPECT_FALSE(center.RequestTreasuryShares10034a("2330", true, "N"));
    // Pumped before looking, so that a message still queued by a refused request would show up in
    // the checks that follow.
    window.Pump();
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(GameCenterNewsTest, NewsRowsKeepFiveTextsAndAShortRowsGaps) {
    Run([](GameCenter& c) { return c.RequestNews("2330", 6, false, "N"); }, kMsgNews);
    ASSERT_EQ(center.newsRows.size(), 6u);
    EXPECT_EQ(center.newsRows[0].text[4], "2026-12-01T08:55:00+08:00");
    EXPECT_EQ(center.newsRows[1].text[2], "https://news.example.com/2330/1001");
    EXPECT_EQ(center.newsRows[1].text[0], "產業");
    EXPECT_EQ(center.newsKey, "2330");
    // The third row stops after its title.
    EXPECT_EQ(center.newsRows[2].text[1].rfind("台積電(2330)", 0), 0u);
    // The cells the short row lacks read as empty text, and the row still counts towards the six.
    EXPECT_EQ(center.newsRows[2].text[2], "");
    EXPECT_EQ(center.newsRows[2].text[4], "");

    // Asked again with fewer rows: replaced, not appended; a failure keeps them.
    Run([](GameCenter& c) { return c.RequestNews("all", 2, false, "N"); }, kMsgNews);
    ASSERT_EQ(center.newsRows.size(), 2u);
    // The body breaks off inside its array. That must give 9049 and leave the two rows of the
    // previous reply, neither emptying them nor adding to them.
    AddRule(R"("body":"{\"Data\":[[\"x\"","times":1)");
    Run([](GameCenter& c) { return c.RequestNews("all", 9, false, "N"); }, kMsgNews);
    EXPECT_EQ(Status(Last(kMsgNews)), 9049);
    EXPECT_EQ(center.newsRows.size(), 2u);
}

TEST_F(GameCenterNewsTest, CalendarsNumberTheirEventKinds) {
    Run([](GameCenter& c) { return c.RequestCalendar14600b("", false, "N"); }, kMsgMarketCalendar);
    // In the market layout 財報 is 1, 股東會 is 2, 除權息 is 3 and 法說會 is 4; a kind outside these, such as
    // 研討會, gets -1. The date is plain text, so 待定 passes through, and the comma inside a name does
    // not split it.
    EXPECT_EQ(
        Events(center.marketCalendarList),
        (std::vector<std::string>{"2330|台積電|2026/12/03|財報|1", "2317|鴻海|2026/12/10|股東會|2",
                                  "2454|聯發科|2026/12/18|除權息|3", "2330|台積電|2026/12/18|法說會|4",
                                  "2317|鴻海,精密|2026/12/18|除權息|3", "2330|台積電|2026/12/21|研討會|-1",
                                  "2454|聯發科|待定|股東會|2", "||||-1"}));
    EXPECT_EQ(center.stockCalendarList.Size(), 0u);

    // One stock's events through either dataset: the same texts, whatever the layout; only the stock dataset
    // numbers kinds, and a dividend without its amount counts as none.
    Run([](GameCenter& c) { return c.RequestCalendar14600b("2330", false, "N"); }, kMsgStockCalendar);
    // The keyed 14600b reply goes to the stock list with -1 for every kind. The 10036a reply below
    // has the same texts but numbers 除息 as 1, 股東會 as 2 and 法說會 as 3, so 法說會 is 3 here and 4 in the
    // market calendar: an index means something only together with its list.
    const std::vector<std::string> keyed = Events(center.stockCalendarList);
    EXPECT_EQ(keyed, (std::vector<std::string>{"2026/12/18|2330 除息|2026/12/18|除息|-1",
                                               "2026/12/21|2330 除息|2026/12/21|除息|-1",
                                               "2026/12/10|2330 股東會|2026/12/10|股東會|-1",
                                               "2026/12/11|2330 法說會|2026/12/11|法說會|-1", "||||-1"}));
    EXPECT_EQ(center.stockCalendarList.name, "2330");  // the stock they are of, for either dataset
    // Emptied so that the five events checked next must come from the 10036a reply and not from
    // the keyed one before it.
    center.stockCalendarList.Clear();
    Run([](GameCenter& c) { return c.RequestCalendar10036a("2330", false, "N"); }, kMsgStockCalendar);
    EXPECT_EQ(center.stockCalendarList.name, "2330");
    EXPECT_EQ(Events(center.stockCalendarList),
              (std::vector<std::string>{"2026/12/18|2330 除息|2026/12/18|除息|-1",
                                        "2026/12/21|2330 除息|2026/12/21|除息|1",
                                        "2026/12/10|2330 股東會|2026/12/10|股東會|2",
                                        "2026/12/11|2330 法說會|2026/12/11|法說會|3", "||||-1"}));
    EXPECT_EQ(center.marketCalendarList.Size(), 8u);

    // Logout empties the market calendar, so the screen asks again; the stock's events stay.
    center.Logout();
    EXPECT_EQ(center.marketCalendarList.Size(), 0u);
    EXPECT_EQ(center.stockCalendarList.Size(), 5u);
}

TEST_F(GameCenterNewsTest, FailuresComeUnderTheMessageOfTheCalendarAsked) {
    connection.SetTimeouts(5, 1, 2);
    // Both calendars are filled before anything fails, 8 market events and 5 for stock 2330, so
    // that the loops below have something that could be lost.
    Run([](GameCenter& c) { return c.RequestCalendar14600b("", false, "N"); }, kMsgMarketCalendar);
    Run([](GameCenter& c) { return c.RequestCalendar10036a("2330", false, "N"); }, kMsgStockCalendar);
    // A 404 is reported as it is, a 503 becomes 9050 and a body that does not parse becomes 9049.
    // The offline case uses the same 503 rule, yet must report 9039.
    const struct {
        const char* name;
        std::string rule;
        int32_t status;
    } cases[] = {
        {"404", R"("status":404,"times":1)", 404},
        {"503", R"("status":503,"times":1)", 9050},
        {"notJson", R"("body":"{\"Data\":[","times":1)", 9049},
        {"offline", R"("status":503,"times":1)", 9039},
    };
    // The failing requests ask for 2317 while the kept events belong to 2330, so a list wrongly
    // replaced would also show in its texts.
    const struct {
        const char* name;
        std::function<bool(GameCenter&)> build;
        int32_t message;
    } requests[] = {
        {"market", [](GameCenter& c) { return c.RequestCalendar14600b("", false, "N"); }, kMsgMarketCalendar},
        {"keyed", [](GameCenter& c) { return c.RequestCalendar14600b("2317", false, "N"); }, kMsgStockCalendar},
        {"stock", [](GameCenter& c) { return c.RequestCalendar10036a("2317", false, "N"); }, kMsgStockCalendar},
        {"10033a", [](GameCenter& c) { return c.RequestData10033a("2317", false, "N"); }, kMsgData10033a},
        {"treasury", [](GameCenter& c) { return c.RequestTreasuryShares10034a("2317", false, "N"); },
         kMsgTreasuryShares},
    };
    for (const auto& c : cases) {
        for (const auto& r : requests) {
            SCOPED_TRACE(std::string(c.name) + " " + r.name);
            // Set again on each pass, because the offline case leaves the state at not reachable
            // and the next request must start from a known one.
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
            // The rule holds for one reply, so it is added again for each of the five requests.
            AddRule(c.rule);
            if (std::string(c.name) == "offline")
                InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
            // Both counts are taken before the request, so that the calendar message which was not
            // asked for can be shown to stay where it was.
            const int market = window.Count(kMsgMarketCalendar);
            const int stock = window.Count(kMsgStockCalendar);
            Run(r.build, r.message);
            EXPECT_EQ(Status(Last(r.message)), c.status);
            // Only the message of the calendar asked for.
            if (r.message == kMsgStockCalendar)
                EXPECT_EQ(window.Count(kMsgMarketCalendar), market);
            if (r.message == kMsgMarketCalendar)
                EXPECT_EQ(window.Count(kMsgStockCalendar), stock);
        }
        EXPECT_EQ(center.marketCalendarList.Size(), 8u);
        ASSERT_EQ(center.stockCalendarList.Size(), 5u);
        // The first event is still the one of 2330, after the three calendar requests and the two
        // others have failed in this way.
        EXPECT_EQ(center.stockCalendarList.At(0)->text2, "2330 除息");
    }
}

TEST_F(GameCenterNewsTest, TreasurySharesNewestFirstFromTheirColumns) {
    // Emptied first, so that its size of 0 at the end shows that the reply for one stock added
    // nothing to it.
    center.treasurySharesList.Clear();
    Run([](GameCenter& c) { return c.RequestTreasuryShares10034a("2330", false, "N"); }, kMsgTreasuryShares);
    // The rows are kept in the reverse of the reply's order: its last row, 2026/11/15, lands at
    // index 0, and the row starting 2026/09/01 at index 1.
    ASSERT_EQ(center.stockTreasurySharesList.Size(), 3u);
    // The short last row of the reply comes first, its missing columns empty.
    EXPECT_EQ(center.stockTreasurySharesList.At(0)->text1, "2026/11/15");
    EXPECT_EQ(center.stockTreasurySharesList.At(0)->text2, "");
    EXPECT_EQ(center.stockTreasurySharesList.At(0)->text3, "");
    EXPECT_EQ(center.stockTreasurySharesList.At(1)->text1, "2026/09/01");
    EXPECT_EQ(center.stockTreasurySharesList.At(1)->text2, "2026/09/02");
    EXPECT_EQ(center.stockTreasurySharesList.At(1)->text3, "2026/10/31");
    EXPECT_EQ(center.stockTreasurySharesList.At(2)->text3, "2026/07/31");
    // The market-wide table is another list.
    EXPECT_EQ(center.treasurySharesList.Size(), 0u);
}

}  // namespace
