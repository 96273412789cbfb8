// The K-line detail page's kept sets and messages: the day, week and month chains step on their own replies and
// skip what the lists hold of the shown stock (another stock's records are asked for again), another screen's
// reply moves nothing, a failed step is asked again, a 401 is the data centre's to renew, minute periods are
// asked again on the market clock, the wheel zooms around the newest bar, and a hidden page takes no message.
#include "screens/views/ViewDetailUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/views/ViewDetailUIFixture.h"

namespace {

using detailtest::DetailFixture;
using detailtest::DetailProbe;

constexpr const char* kDayChart = "BU1-10001a/2330/999";
constexpr const char* kDayCandle = "BU1-10021a/2330/999";
constexpr const char* kCorporate = "BU1-10002a/2330/999";
constexpr const char* kIndicator = "BU1-12189a/2330/999";
constexpr const char* kPriceVolume = "/api/realtime/priceVolumeSum/2330/";
constexpr const char* kCalendar = "BU1-10036a/2330";

class ViewDetailUIRequestsTest : public DetailFixture {
protected:
    // Shown on a stock and subscribed: the next update runs the chain.
    DetailProbe* SubscribedPage(int32_t period) {
        DetailProbe* page = OpenPage("2330", period);
        Frame(page, 0.016f);
        EXPECT_EQ(page->GetSubscriptionId(), "sub-2330");
        EXPECT_TRUE(connection.urls.empty());  // nothing is asked for before the subscription
        return page;
    }
    template <class Record>
    static void Fill(GuardedList<Record>& list, size_t count) {
        for (size_t i = 0; i < count; ++i)
            list.Add(MakeRef<Record>());
    }
    // Records named with the stock they are of, as the reply readers name their lists.
    template <class Record>
    static void FillOf(GuardedList<Record>& list, size_t count, const std::string& stockNo) {
        Fill(list, count);
        GuardedListLock lock(list);
        list.name = stockNo;
    }
};

TEST_F(ViewDetailUIRequestsTest, TheDayCandleListIsAskedForAgainUpToThirtyRecordsAndReusedFromThirtyOne) {
    struct Case {
        size_t records;
        bool asked;
    };
    const Case cases[] = {{0, true}, {1, true}, {30, true}, {31, false}, {400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        connection.Clear();
        DetailProbe* page = SubscribedPage(periods::kLongRowDay);
        Fill(center.candleChartList1, c.records);  // after SetStock, which empties it
        Frame(page, 0.016f);
        EXPECT_EQ(connection.Count(kDayChart), c.asked ? 1 : 0);
        // A reused list hands over to the next step within the same frame.
        EXPECT_EQ(connection.Count(kDayCandle), c.asked ? 0 : 1);
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewDetailUIRequestsTest, TheDayChainStepsOnEachReplyAndEndsWithARebuild) {
    struct Step {
        const char* path;  // the request the step's reply answers
        int32_t reply;
        uint64_t p2;
        const char* next;  // the request the reply sends; null: the chain ends
    };
    const Step steps[] = {
        {kDayChart, GameCenter::kMsgCandleChart, 1, kDayCandle},
        {kDayCandle, GameCenter::kMsgCandleData, 1, kCorporate},
        {kCorporate, GameCenter::kMsgCorporateData, 0, kIndicator},
        {kIndicator, GameCenter::kMsgIndicator, 0, kPriceVolume},
        {kPriceVolume, GameCenter::kMsgDayPriceVolume, 0, kCalendar},
        {kCalendar, GameCenter::kMsgStockCalendar, 0, nullptr},
    };
    DetailProbe* page = SubscribedPage(periods::kLongRowDay);
    Frame(page, 0.016f);
    ASSERT_EQ(connection.urls.size(), 1u);
    EXPECT_NE(connection.urls[0].find(kDayChart), std::string::npos);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.path);
        // Messages are taken while the page shows; only the step's own reply moves the chain.
        EXPECT_TRUE(Offer(page, Reply(step.reply, 0, step.p2)));
        const size_t before = connection.urls.size();
        ASSERT_TRUE(connection.Answer(step.path, step.reply, 0, step.p2));
        if (!step.next) {
            EXPECT_TRUE(page->rebuildPending_);
            Frame(page, 0.016f);
            EXPECT_FALSE(page->rebuildPending_);
            EXPECT_EQ(connection.urls.size(), before);
            continue;
        }
        ASSERT_EQ(connection.urls.size(), before + 1);
        EXPECT_NE(connection.urls.back().find(step.next), std::string::npos) << connection.urls.back();
        Frame(page, 0.016f);  // the chain waits for the reply
        EXPECT_EQ(connection.urls.size(), before + 1);
    }
    // The price-volume day is the quote's date, or today's without a quote.
    std::string today;
    GetTodayText(today);
    EXPECT_EQ(connection.Count(std::string(kPriceVolume) + today + "/239"), 1);
}

TEST_F(ViewDetailUIRequestsTest, StepsWhoseListsHoldRecordsCascadeWithinOneFrame) {
    DetailProbe* page = SubscribedPage(periods::kLongRowDay);
    Fill(center.candleChartList1, 31);
    Fill(center.candleDataList1, 1);
    Fill(center.corporateList1, 1);
    Fill(center.indicatorList, 1);
    Frame(page, 0.016f);
    EXPECT_EQ(connection.urls.size(), 1u);
    EXPECT_EQ(connection.Count(kPriceVolume), 1);
    // With every list held the chain goes straight to the rebuild.
    Fill(center.dayPriceVolumeList, 1);
    Fill(center.stockCalendarList, 1);
    page->SelectPeriodIndex(periods::kLongRowDay);
    page->rebuildPending_ = false;
    Frame(page, 0.016f);
    EXPECT_EQ(connection.urls.size(), 1u);
    EXPECT_FALSE(page->rebuildPending_);  // set by the last step and spent by the same update's rebuild
    EXPECT_FALSE(page->chainStart_);
}

// A list that holds another stock's records (a reply for the stock shown before that landed after the change)
// does not pass for the shown stock's: its step asks, and a reply that leaves another stock's records in the
// list asks again instead of stepping on; the stock's own records step the chain on.
TEST_F(ViewDetailUIRequestsTest, AStepWhoseListHoldsAnotherStocksRecordsAsksForTheShownStocksOwn) {
    using Filler = std::function<void(const std::string&)>;
    const std::vector<Filler> dayLists = {
        [&](const std::string& of) { FillOf(center.candleChartList1, 31, of); },
        [&](const std::string& of) { FillOf(center.candleDataList1, 1, of); },
        [&](const std::string& of) { FillOf(center.corporateList1, 1, of); },
        [&](const std::string& of) { FillOf(center.indicatorList, 1, of); },
        [&](const std::string& of) { FillOf(center.dayPriceVolumeList, 1, of); },
        [&](const std::string& of) { FillOf(center.stockCalendarList, 1, of); },
    };
    const std::vector<Filler> weekLists = {[&](const std::string& of) { FillOf(center.candleChartList2, 1, of); }};
    const std::vector<Filler> monthLists = {[&](const std::string& of) { FillOf(center.candleChartList3, 1, of); }};
    struct Case {
        const char* step;  // the request of the step whose list holds another stock's records
        int32_t period;
        const std::vector<Filler>* lists;
        size_t other;  // that list's place in the chain; the lists before it hold the shown stock's records
        int32_t reply;
        uint64_t p2;
        const char* next;  // null: the chain ends with the rebuild
    };
    const Case cases[] = {
        {kDayChart, periods::kLongRowDay, &dayLists, 0, GameCenter::kMsgCandleChart, 1, kDayCandle},
        {kCorporate, periods::kLongRowDay, &dayLists, 2, GameCenter::kMsgCorporateData, 0, kIndicator},
        {kIndicator, periods::kLongRowDay, &dayLists, 3, GameCenter::kMsgIndicator, 0, kPriceVolume},
        {kPriceVolume, periods::kLongRowDay, &dayLists, 4, GameCenter::kMsgDayPriceVolume, 0, kCalendar},
        {kCalendar, periods::kLongRowDay, &dayLists, 5, GameCenter::kMsgStockCalendar, 0, nullptr},
        {"BU1-12181a/2330/999", periods::kLongRowWeek, &weekLists, 0, GameCenter::kMsgCandleChart, 2,
         "BU1-10023a/2330/999"},
        {"BU1-12179a/2330/999", periods::kLongRowMonth, &monthLists, 0, GameCenter::kMsgCandleChart, 3,
         "BU1-10024a/2330/999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        connection.Clear();
        DetailProbe* page = SubscribedPage(c.period);
        for (size_t k = 0; k < c.other; ++k)
            (*c.lists)[k]("2330");
        (*c.lists)[c.other]("2317");
        Frame(page, 0.016f);
        EXPECT_EQ(connection.Count(c.step), 1);

        // A reply that leaves the other stock's records: asked again, no step on.
        ASSERT_TRUE(connection.Answer(c.step, c.reply, 0, c.p2));
        Frame(page, 0.016f);
        EXPECT_EQ(connection.Count(c.step), 2);
        if (c.next)
            EXPECT_EQ(connection.Count(c.next), 0);
        EXPECT_FALSE(page->rebuildPending_);

        // The stock's own records step on.
        (*c.lists)[c.other]("2330");
        ASSERT_TRUE(connection.Answer(c.step, c.reply, 0, c.p2));
        if (c.next) {
            Frame(page, 0.016f);
            EXPECT_EQ(connection.Count(c.next), 1);
        } else {
            EXPECT_TRUE(page->rebuildPending_);
        }
        EXPECT_EQ(connection.Count(c.step), 2);
        page->Close();
        manager->Update(0.0f);
    }
}

// A list of the chain refilled for another stock after the chain passed it (a late reply of the stock left)
// is not rebuilt from: the chain asks for the stock's own again.
TEST_F(ViewDetailUIRequestsTest, AListRefilledForAnotherStockBeforeTheRebuildIsAskedAgain) {
    DetailProbe* page = SubscribedPage(periods::kLongRowDay);
    FillOf(center.candleChartList1, 31, "2330");
    FillOf(center.candleDataList1, 1, "2330");
    FillOf(center.corporateList1, 1, "2330");
    FillOf(center.indicatorList, 1, "2330");
    FillOf(center.dayPriceVolumeList, 1, "2330");
    Frame(page, 0.016f);
    ASSERT_EQ(connection.Count(kCalendar), 1);
    ASSERT_EQ(connection.Count(kDayChart), 0);
    FillOf(center.candleChartList1, 31, "2317");
    FillOf(center.stockCalendarList, 1, "2330");
    ASSERT_TRUE(connection.Answer(kCalendar, GameCenter::kMsgStockCalendar, 0));
    EXPECT_TRUE(page->rebuildPending_);
    Frame(page, 0.016f);
    Frame(page, 0.016f);
    EXPECT_EQ(connection.Count(kDayChart), 1);
    EXPECT_FALSE(page->rebuildPending_);
    // The stock's own day chart takes the chain to its end again.
    FillOf(center.candleChartList1, 31, "2330");
    ASSERT_TRUE(connection.Answer(kDayChart, GameCenter::kMsgCandleChart, 0, 1));
    EXPECT_TRUE(page->rebuildPending_);
    EXPECT_EQ(connection.Count(kCalendar), 1);
}

// The same request answered for another screen (and the untagged month candles' reply of another kind) neither
// ends the step's wait nor moves the chain; the step's own reply does.
TEST_F(ViewDetailUIRequestsTest, AnotherScreensReplyToTheSameRequestMovesNothing) {
    struct Case {
        int32_t period;
        const char* step;
        int32_t reply;
        uint64_t p2;
        const char* next;  // null: the chain ends
    };
    const Case cases[] = {
        {periods::kLongRowDay, kDayChart, GameCenter::kMsgCandleChart, 1, kDayCandle},
        {periods::kLongRowMonth, "BU1-12179a/2330/999", GameCenter::kMsgCandleChart, 3, "BU1-10024a/2330/999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        connection.Clear();
        DetailProbe* page = SubscribedPage(c.period);
        Frame(page, 0.016f);
        ASSERT_EQ(connection.Count(c.step), 1);
        RefPtr<HTTPRequest> other = GameCenter::NewRequest("https://127.0.0.1/api/data/" + std::string(c.step),
                                                           HTTPRequest::kMethodGet, "OtherScreen");
        GameCenter::PostReply(other.Get(), c.reply, 0, c.p2);
        Frame(page, 0.016f);
        EXPECT_EQ(connection.Count(c.next), 0);
        ASSERT_TRUE(connection.Answer(c.step, c.reply, 0, c.p2));
        EXPECT_EQ(connection.Count(c.next), 1);
        if (c.period == periods::kLongRowMonth) {
            // The month candles' builder takes no tag: a candle reply of another kind does not answer it.
            const KeepId candles = page->stepSets_[DetailProbe::kStepMonthCandle];
            RefPtr<HTTPRequest> week = GameCenter::NewRequest("https://127.0.0.1/api/data/BU1-10023a/2330/999",
                                                              HTTPRequest::kMethodGet, "OtherScreen");
            GameCenter::PostReply(week.Get(), GameCenter::kMsgCandleData, 0, 2);
            EXPECT_TRUE(center.Keeper().AwaitsReply(candles));
            EXPECT_FALSE(page->rebuildPending_);
            RefPtr<HTTPRequest> month = GameCenter::NewRequest("https://127.0.0.1/api/data/BU1-10024a/2330/999",
                                                               HTTPRequest::kMethodGet, "");
            GameCenter::PostReply(month.Get(), GameCenter::kMsgCandleData, 0, 3);
            EXPECT_TRUE(page->rebuildPending_);
        }
        page->Close();
        manager->Update(0.0f);
    }
}

// A failed step is shown and asked again 5 s later while its period shows; the chain then goes on.
TEST_F(ViewDetailUIRequestsTest, AFailedStepIsAskedAgainAndTheChainGoesOn) {
    DetailProbe* page = SubscribedPage(periods::kLongRowDay);
    Frame(page, 0.016f);
    ASSERT_TRUE(connection.Answer(kDayChart, GameCenter::kMsgCandleChart, 0, 1));
    ASSERT_EQ(connection.Count(kDayCandle), 1);
    ASSERT_TRUE(connection.Answer(kDayCandle, GameCenter::kMsgCandleData, 9038, 1));
    Frame(page, 4.9f);
    EXPECT_EQ(connection.Count(kDayCandle), 1);
    Frame(page, 0.2f);
    EXPECT_EQ(connection.Count(kDayCandle), 2);
    ASSERT_TRUE(connection.Answer(kDayCandle, GameCenter::kMsgCandleData, 0, 1));
    EXPECT_EQ(connection.Count(kCorporate), 1);
    EXPECT_EQ(connection.Count(kDayChart), 1);

    // Another period shown meanwhile: the failed step of the day waits until the day shows again.
    ASSERT_TRUE(connection.Answer(kCorporate, GameCenter::kMsgCorporateData, 500));
    page->SelectPeriodIndex(periods::kLongRowWeek);
    for (int frame = 0; frame < 70; ++frame)
        Frame(page, 0.1f);
    EXPECT_EQ(connection.Count(kCorporate), 1);
    page->Close();
}

// Another stock's net flow is not put into the 1-minute bars: the shown stock's is asked for again.
TEST_F(ViewDetailUIRequestsTest, AnotherStocksNetFlowAsksForTheShownStocksOwn) {
    DetailProbe* page = SubscribedPage(0);
    page->bars_ = DayBars(3);
    page->flowAsk_ = true;
    Frame(page, 0.016f);
    ASSERT_EQ(connection.Count("sellBuyMinutes"), 1);
    FillOf(center.sellBuyMinuteList, 1, "2317");
    EXPECT_FALSE(Offer(page, Reply(GameCenter::kMsgSellBuyMinutes, 0)));
    ASSERT_TRUE(connection.Answer("sellBuyMinutes", GameCenter::kMsgSellBuyMinutes, 0));
    Frame(page, 0.016f);
    EXPECT_EQ(connection.Count("sellBuyMinutes"), 2);
    FillOf(center.sellBuyMinuteList, 1, "2330");
    ASSERT_TRUE(connection.Answer("sellBuyMinutes", GameCenter::kMsgSellBuyMinutes, 0));
    Frame(page, 0.016f);
    EXPECT_EQ(connection.Count("sellBuyMinutes"), 2);
}

TEST_F(ViewDetailUIRequestsTest, TheWeekAndMonthChainsAskForTheirSeriesAndCandles) {
    struct Case {
        int32_t period;
        uint64_t kind;
        const char* chart;
        const char* candle;
    };
    const Case cases[] = {{periods::kLongRowWeek, 2, "BU1-12181a/2330/999", "BU1-10023a/2330/999"},
                          {periods::kLongRowMonth, 3, "BU1-12179a/2330/999", "BU1-10024a/2330/999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        connection.Clear();
        DetailProbe* page = SubscribedPage(c.period);
        Frame(page, 0.016f);
        EXPECT_EQ(connection.urls.size(), 1u);
        EXPECT_EQ(connection.Count(c.chart), 1);
        ASSERT_TRUE(connection.Answer(c.chart, GameCenter::kMsgCandleChart, 0, c.kind));
        EXPECT_EQ(connection.Count(c.candle), 1);
        ASSERT_TRUE(connection.Answer(c.candle, GameCenter::kMsgCandleData, 0, c.kind));
        EXPECT_TRUE(page->rebuildPending_);
        EXPECT_EQ(connection.Count("BU1-10001a"), 0);
        page->Close();
        manager->Update(0.0f);
    }
}

// A 401 in the day chain is the data centre's: it empties the data token and asks for a new one, and the step
// that met it is asked again with the new token; the chain then goes on from there.
TEST_F(ViewDetailUIRequestsTest, A401InTheDayChainIsRenewedByTheDataCentreAndTheStepAskedAgain) {
    struct Case {
        const char* path;
        size_t held;  // the lists before the step
        int32_t reply;
        uint64_t p2;
        const char* next;
    };
    const Case cases[] = {
        {kDayCandle, 1, GameCenter::kMsgCandleData, 1, kCorporate},
        {kIndicator, 3, GameCenter::kMsgIndicator, 0, kPriceVolume},
        {kCalendar, 5, GameCenter::kMsgStockCalendar, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        connection.Clear();
        center.dataToken = "token";
        center.dataTokenPending = false;
        DetailProbe* page = OpenPage("2330", periods::kLongRowDay);
        Frame(page, 0.016f);  // subscribes
        // The lists before the step hold the stock's records: the chain passes them and asks the step.
        const std::function<void()> fills[] = {
            [&] { FillOf(center.candleChartList1, 31, "2330"); }, [&] { FillOf(center.candleDataList1, 1, "2330"); },
            [&] { FillOf(center.corporateList1, 1, "2330"); },    [&] { FillOf(center.indicatorList, 1, "2330"); },
            [&] { FillOf(center.dayPriceVolumeList, 1, "2330"); },
        };
        for (size_t k = 0; k < c.held; ++k)
            fills[k]();
        Frame(page, 0.016f);
        ASSERT_EQ(connection.Count(c.path), 1);
        ASSERT_TRUE(connection.Answer(c.path, c.reply, 401, c.p2));
        EXPECT_TRUE(center.dataToken.empty());
        EXPECT_TRUE(center.dataTokenPending) << "the data centre asked for a new token";
        const size_t sent = connection.urls.size();
        for (int frame = 0; frame < 10; ++frame)
            Frame(page, 0.1f);
        EXPECT_EQ(connection.urls.size(), sent);  // waiting for the token
        EXPECT_FALSE(page->rebuildPending_);

        center.dataToken = "renewed";
        center.dataTokenPending = false;
        Frame(page, 0.016f);
        EXPECT_EQ(connection.Count(c.path), 2);
        ASSERT_TRUE(connection.Answer(c.path, c.reply, 0, c.p2));
        if (c.next)
            EXPECT_EQ(connection.Count(c.next), 1);
        else
            EXPECT_TRUE(page->rebuildPending_);
        page->Close();
        manager->Update(0.0f);
    }
}

// The shown minute length asks soon after the page shows; after each reply it asks again 15 s later only in
// the trading hours of a trading day, and after a failure 5 s later at any hour.
TEST_F(ViewDetailUIRequestsTest, AMinutePeriodPollsEveryFifteenSecondsOnlyInTheTradingHoursOfATradingDay) {
    struct Case {
        int32_t period;
        int hour, minute;
        bool tradingDay;
        bool refreshes;
    };
    const Case cases[] = {
        {0, 10, 0, true, true},   {2, 9, 0, true, true},    {5, 13, 31, true, true}, {0, 13, 32, true, false},
        {3, 8, 59, true, false},  {4, 14, 0, true, false},  {1, 10, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "period " << c.period << " at " << c.hour << ":" << c.minute);
        connection.Clear();
        detailtest::g_now = detailtest::MarketTime(c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        DetailProbe* page = SubscribedPage(c.period);
        const std::string path = "api/stock/mkHistory/" +
                                 std::to_string(periods::kLongRowMinutes[static_cast<size_t>(c.period)]) + "/2330";
        Frame(page, 0.016f);
        EXPECT_EQ(connection.Count(path), 1);
        EXPECT_EQ(connection.urls.size(), 1u);  // no other period polls, no chain runs
        ASSERT_TRUE(connection.Answer(path, GameCenter::kMsgMinuteKLineHistory, 0,
                                      static_cast<uint64_t>(periods::kLongRowMinutes[c.period])));
        EXPECT_TRUE(page->rebuildPending_);
        for (int frame = 0; frame < 20; ++frame)
            Frame(page, 1.0f);
        EXPECT_EQ(connection.Count(path), c.refreshes ? 2 : 1);
        // Selected again, a stopped period rebuilds from the list and asks for nothing.
        if (!c.refreshes) {
            page->SelectPeriodIndex(periods::kLongRowDay);
            page->SelectPeriodIndex(c.period);
            EXPECT_TRUE(page->rebuildPending_);
            Frame(page, 1.0f);
            EXPECT_EQ(connection.Count(path), 1);
        }
        // A failed minute reply is asked again 5 s later, whatever the hour.
        const int before = connection.Count(path);
        page->SelectPeriodIndex(c.period);
        KeptSets::AskNow(page->minuteSets_[static_cast<size_t>(c.period)]);
        ASSERT_EQ(connection.Count(path), before + 1);
        ASSERT_TRUE(connection.Answer(path, GameCenter::kMsgMinuteKLineHistory, 9038,
                                      static_cast<uint64_t>(periods::kLongRowMinutes[c.period])));
        Frame(page, 4.9f);
        EXPECT_EQ(connection.Count(path), before + 1);
        Frame(page, 0.2f);
        EXPECT_EQ(connection.Count(path), before + 2);
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewDetailUIRequestsTest, TheWheelZoomsAroundTheNewestVisibleBarOverTheChartOrTheGuideOnly) {
    struct Case {
        int bars;
        int32_t visible;
        int64_t delta;  // wheel steps; positive zooms in
        int32_t expected;
    };
    const Case cases[] = {
        {300, 120, 1, 119}, {300, 120, -1, 121}, {300, 120, 109, 11}, {300, 120, 110, 10}, {300, 120, 111, 10},
        {300, 120, 500, 10},
        {300, 120, -500, 300}, {8, 8, 1, 8}, {8, 8, -3, 8}, {8, 8, 100, 8},
    };
    DetailProbe* page = OpenPage();
    auto* mouse = At<VCPanel>(page, "MousePanel");
    auto* scroll = At<VCScrollBar>(page, "ScrollBar0");
    auto* guide = At<VCScrollBar>(page, "GuideScrollBar");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bars << " bars, " << c.visible << " shown, delta " << c.delta);
        page->bars_ = DayBars(c.bars);
        page->stack_.SetWindow(c.visible, page->stack_.BarWidth());
        scroll->max = c.bars - c.visible;
        scroll->position = std::max(0, c.bars - c.visible - 20);  // scrolled back a little where it can be
        const int32_t newest = scroll->position + c.visible;
        int32_t point[2] = {mouse->left + mouse->width / 2, mouse->top + 20};
        UIMessage wheel;
        wheel.id = kMsgWheel;
        wheel.p1 = reinterpret_cast<uint64_t>(point);
        wheel.p2 = static_cast<uint64_t>(c.delta * 100);
        EXPECT_TRUE(Offer(page, wheel));
        EXPECT_EQ(page->GetVisibleCount(), c.expected);
        EXPECT_EQ(scroll->max, c.bars - c.expected);
        EXPECT_LE(scroll->position + page->GetVisibleCount(), c.bars);
        if (newest - c.expected >= 0 && newest <= c.bars)
            EXPECT_EQ(scroll->position + page->GetVisibleCount(), newest);
        EXPECT_EQ(guide->position, scroll->position);
        EXPECT_TRUE(page->stack_.Held());
    }
    // The guide, shown in place of the sub-chart, zooms as the chart does.
    page->SelectSubChartIndex(ViewDetailUI::kTypeGuide);
    page->bars_ = DayBars(300);
    page->stack_.SetWindow(120, page->stack_.BarWidth());
    scroll->max = 180;
    scroll->position = 180;
    int32_t onGuide[2] = {guide->left + guide->width / 2, guide->top + guide->height / 2};
    UIMessage guideWheel;
    guideWheel.id = kMsgWheel;
    guideWheel.p1 = reinterpret_cast<uint64_t>(onGuide);
    guideWheel.p2 = 100;
    EXPECT_TRUE(Offer(page, guideWheel));
    EXPECT_EQ(page->GetVisibleCount(), 119);
    EXPECT_EQ(scroll->position + page->GetVisibleCount(), 300);
    page->SelectSubChartIndex(ViewDetailUI::kTypeVolume);
    // Over the header it is the base's wheel; without bars it is only taken.
    auto* header = At(page, "DescriptionViewer");
    int32_t over[2] = {header->left + 4, header->top + 4};
    UIMessage wheel;
    wheel.id = kMsgWheel;
    wheel.p1 = reinterpret_cast<uint64_t>(over);
    wheel.p2 = 100;
    const int32_t before = page->GetVisibleCount();
    EXPECT_FALSE(Offer(page, wheel));
    EXPECT_EQ(page->GetVisibleCount(), before);
    page->bars_.clear();
    int32_t inside[2] = {mouse->left + 10, mouse->top + 10};
    wheel.p1 = reinterpret_cast<uint64_t>(inside);
    EXPECT_TRUE(Offer(page, wheel));
}

TEST_F(ViewDetailUIRequestsTest, AHiddenPageTakesNoMessageAndAnotherStocksQuoteChangesNothing) {
    DetailProbe* page = SubscribedPage(periods::kLongRowDay);
    Frame(page, 0.016f);
    page->SetVisible(false);
    EXPECT_FALSE(Offer(page, Reply(GameCenter::kMsgCandleChart, 0, 1)));
    // Its own reply while hidden leaves the chain where it is.
    ASSERT_TRUE(connection.Answer(kDayChart, GameCenter::kMsgCandleChart, 0, 1));
    EXPECT_EQ(connection.Count(kDayCandle), 0);
    EXPECT_FALSE(Offer(page, Reply(kMsgBack, 0)));
    EXPECT_TRUE(sizedHost.calls.empty() || sizedHost.calls.back() != "back");

    page->SetVisible(true);
    Frame(page, 0.0f);  // the reply taken while hidden rebuilds the bars
    page->bars_ = DayBars(5);
    auto* header = At<VCHTMLViewer>(page, "DescriptionViewer");
    header->source.clear();
    // Quotes reach the page through its stock's watch, on the window's live beat (every frame of a window
    // that runs none).
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    registry.HandleMessage("sub-2317", "/topic/quote.2317", "{}");
    Frame(page, 0.0f);
    EXPECT_EQ(page->GetBars().size(), 5u);
    EXPECT_FLOAT_EQ(page->GetBars().back().close, DayBars(5).back().close);
    EXPECT_TRUE(header->source.empty());
    // The page's own quote rewrites the header; the daily reset asks for every minute period again.
    registry.HandleMessage("sub-2330", "/topic/quote.2330", "{}");
    Frame(page, 0.0f);
    EXPECT_FALSE(header->source.empty());
    registry.Clear();
    page->minuteAsk_.fill(false);
    Offer(page, Reply(kMsgDayReset, 0));
    for (bool ask : page->minuteAsk_)
        EXPECT_TRUE(ask);
    // A feed error subscribes again on the next update.
    Offer(page, Reply(LumeriStockStomp::kMsgError, 0));
    EXPECT_TRUE(page->GetSubscriptionId().empty());
    Frame(page, 0.016f);
    EXPECT_EQ(page->GetSubscriptionId(), "sub-2330");
    EXPECT_TRUE(Offer(page, Reply(kMsgBack, 0)));
    EXPECT_EQ(sizedHost.calls.back(), "back");
}

}  // namespace
