// The K-line detail page's schedule and messages: the day, week and month chains step on their replies and skip
// what the lists hold of the shown stock (another stock's records are asked for again), a 401 renews the token
// and stops the chain until a new token restarts it, minute periods poll on the market clock, the wheel zooms
// around the newest bar, and a hidden page takes no message.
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
constexpr const char* kTokenPath = "/auth";

class ViewDetailUIRequestsTest : public DetailFixture {
protected:
    // Shown on a stock and subscribed: the next update runs the chain.
    DetailProbe* SubscribedPage(int32_t period) {
        DetailProbe* page = OpenPage("2330", period);
        page->Update(0.016f);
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
        connection.urls.clear();
        DetailProbe* page = SubscribedPage(ViewDetailUI::kPeriodDay);
        Fill(center.candleChartList1, c.records);  // after SetStock, which empties it
        page->Update(0.016f);
        EXPECT_EQ(connection.Count(kDayChart), c.asked ? 1 : 0);
        // A reused list hands over to the next step within the same frame.
        EXPECT_EQ(connection.Count(kDayCandle), c.asked ? 0 : 1);
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewDetailUIRequestsTest, TheDayChainStepsOnEachReplyAndEndsWithARebuild) {
    struct Step {
        int32_t reply;
        uint64_t p2;
        const char* next;  // the request the following update sends; null: the chain ends
    };
    const Step steps[] = {
        {GameCenter::kMsgCandleChart, 1, kDayCandle},  {GameCenter::kMsgCandleData, 1, kCorporate},
        {GameCenter::kMsgCorporateData, 0, kIndicator}, {GameCenter::kMsgIndicator, 0, kPriceVolume},
        {GameCenter::kMsgDayPriceVolume, 0, kCalendar}, {GameCenter::kMsgStockCalendar, 0, nullptr},
    };
    DetailProbe* page = SubscribedPage(ViewDetailUI::kPeriodDay);
    page->Update(0.016f);
    ASSERT_EQ(connection.urls.size(), 1u);
    EXPECT_NE(connection.urls[0].find(kDayChart), std::string::npos);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.reply);
        EXPECT_TRUE(Offer(page, Reply(step.reply, 0, step.p2)));
        const size_t before = connection.urls.size();
        if (!step.next) {
            EXPECT_TRUE(page->rebuildPending);
            page->Update(0.016f);
            EXPECT_FALSE(page->rebuildPending);
            EXPECT_EQ(connection.urls.size(), before);
            continue;
        }
        page->Update(0.016f);
        ASSERT_EQ(connection.urls.size(), before + 1);
        EXPECT_NE(connection.urls.back().find(step.next), std::string::npos) << connection.urls.back();
        page->Update(0.016f);  // the chain waits for the reply
        EXPECT_EQ(connection.urls.size(), before + 1);
    }
    // The price-volume day is the quote's date, or today's without a quote.
    std::string today;
    GetTodayText(today);
    EXPECT_EQ(connection.Count(std::string(kPriceVolume) + today + "/239"), 1);
}

TEST_F(ViewDetailUIRequestsTest, StepsWhoseListsHoldRecordsCascadeWithinOneFrame) {
    DetailProbe* page = SubscribedPage(ViewDetailUI::kPeriodDay);
    Fill(center.candleChartList1, 31);
    Fill(center.candleDataList1, 1);
    Fill(center.corporateList1, 1);
    Fill(center.indicatorList, 1);
    page->Update(0.016f);
    EXPECT_EQ(connection.urls.size(), 1u);
    EXPECT_EQ(connection.Count(kPriceVolume), 1);
    // With every list held the chain goes straight to the rebuild.
    Fill(center.dayPriceVolumeList, 1);
    Fill(center.stockCalendarList, 1);
    page->SelectPeriodIndex(ViewDetailUI::kPeriodDay);
    page->rebuildPending = false;
    page->Update(0.016f);
    EXPECT_EQ(connection.urls.size(), 1u);
    EXPECT_FALSE(page->rebuildPending);  // set by the last step and spent by the same update's rebuild
    EXPECT_FLOAT_EQ(page->calendarTimer, 0.0f);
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
        {kDayChart, ViewDetailUI::kPeriodDay, &dayLists, 0, GameCenter::kMsgCandleChart, 1, kDayCandle},
        {kCorporate, ViewDetailUI::kPeriodDay, &dayLists, 2, GameCenter::kMsgCorporateData, 0, kIndicator},
        {kIndicator, ViewDetailUI::kPeriodDay, &dayLists, 3, GameCenter::kMsgIndicator, 0, kPriceVolume},
        {kPriceVolume, ViewDetailUI::kPeriodDay, &dayLists, 4, GameCenter::kMsgDayPriceVolume, 0, kCalendar},
        {kCalendar, ViewDetailUI::kPeriodDay, &dayLists, 5, GameCenter::kMsgStockCalendar, 0, nullptr},
        {"BU1-12181a/2330/999", ViewDetailUI::kPeriodWeek, &weekLists, 0, GameCenter::kMsgCandleChart, 2,
         "BU1-10023a/2330/999"},
        {"BU1-12179a/2330/999", ViewDetailUI::kPeriodMonth, &monthLists, 0, GameCenter::kMsgCandleChart, 3,
         "BU1-10024a/2330/999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        connection.urls.clear();
        DetailProbe* page = SubscribedPage(c.period);
        for (size_t k = 0; k < c.other; ++k)
            (*c.lists)[k]("2330");
        (*c.lists)[c.other]("2317");
        page->Update(0.016f);
        EXPECT_EQ(connection.Count(c.step), 1);

        // A reply that leaves the other stock's records: asked again, no step on.
        EXPECT_TRUE(Offer(page, Reply(c.reply, 0, c.p2)));
        page->Update(0.016f);
        EXPECT_EQ(connection.Count(c.step), 2);
        if (c.next)
            EXPECT_EQ(connection.Count(c.next), 0);
        EXPECT_FALSE(page->rebuildPending);

        // The stock's own records step on.
        (*c.lists)[c.other]("2330");
        EXPECT_TRUE(Offer(page, Reply(c.reply, 0, c.p2)));
        if (c.next) {
            page->Update(0.016f);
            EXPECT_EQ(connection.Count(c.next), 1);
        } else {
            EXPECT_TRUE(page->rebuildPending);
        }
        EXPECT_EQ(connection.Count(c.step), 2);
        page->Close();
        manager->Update(0.0f);
    }
}

// A second answer to a step (its request asked twice, or another screen's) arms the next step again; while
// that step's own request is out it is not sent a second time.
TEST_F(ViewDetailUIRequestsTest, ARepeatedAnswerDoesNotAskTheNextStepAgainWhileItsRequestIsOut) {
    DetailProbe* page = SubscribedPage(ViewDetailUI::kPeriodDay);
    page->Update(0.016f);
    ASSERT_EQ(connection.Count(kDayChart), 1);
    Offer(page, Reply(GameCenter::kMsgCandleChart, 0, 1));
    page->Update(0.016f);
    EXPECT_EQ(connection.Count(kDayCandle), 1);
    Offer(page, Reply(GameCenter::kMsgCandleChart, 0, 1));
    page->Update(0.016f);
    EXPECT_EQ(connection.Count(kDayCandle), 1);
    Offer(page, Reply(GameCenter::kMsgCandleData, 0, 1));
    page->Update(0.016f);
    EXPECT_EQ(connection.Count(kCorporate), 1);
}

// Another stock's net flow is not put into the 1-minute bars: the shown stock's is asked for again.
TEST_F(ViewDetailUIRequestsTest, AnotherStocksNetFlowAsksForTheShownStocksOwn) {
    DetailProbe* page = SubscribedPage(0);
    page->bars = DayBars(3);
    FillOf(center.sellBuyMinuteList, 1, "2317");
    EXPECT_FALSE(Offer(page, Reply(GameCenter::kMsgSellBuyMinutes, 0)));
    page->Update(0.016f);
    EXPECT_EQ(connection.Count("sellBuyMinutes"), 1);
    FillOf(center.sellBuyMinuteList, 1, "2330");
    Offer(page, Reply(GameCenter::kMsgSellBuyMinutes, 0));
    page->Update(0.016f);
    EXPECT_EQ(connection.Count("sellBuyMinutes"), 1);
}

TEST_F(ViewDetailUIRequestsTest, TheWeekAndMonthChainsAskForTheirSeriesAndCandles) {
    struct Case {
        int32_t period;
        uint64_t kind;
        const char* chart;
        const char* candle;
    };
    const Case cases[] = {{ViewDetailUI::kPeriodWeek, 2, "BU1-12181a/2330/999", "BU1-10023a/2330/999"},
                          {ViewDetailUI::kPeriodMonth, 3, "BU1-12179a/2330/999", "BU1-10024a/2330/999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        connection.urls.clear();
        DetailProbe* page = SubscribedPage(c.period);
        page->Update(0.016f);
        EXPECT_EQ(connection.urls.size(), 1u);
        EXPECT_EQ(connection.Count(c.chart), 1);
        Offer(page, Reply(GameCenter::kMsgCandleChart, 0, c.kind));
        page->Update(0.016f);
        EXPECT_EQ(connection.Count(c.candle), 1);
        Offer(page, Reply(GameCenter::kMsgCandleData, 0, c.kind));
        EXPECT_TRUE(page->rebuildPending);
        EXPECT_EQ(connection.Count("BU1-10001a"), 0);
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewDetailUIRequestsTest, A401InTheDayChainRenewsTheTokenStopsTheChainAndANewTokenRestartsIt) {
    struct Case {
        int32_t reply;
        uint64_t p2;
        bool asksToken;  // true: a token request at once; false: the token is emptied for the tick to renew
    };
    const Case cases[] = {
        {GameCenter::kMsgCandleChart, 1, false},   {GameCenter::kMsgCandleData, 1, false},
        {GameCenter::kMsgCorporateData, 0, false}, {GameCenter::kMsgIndicator, 0, true},
        {GameCenter::kMsgDayPriceVolume, 0, true}, {GameCenter::kMsgStockCalendar, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        connection.urls.clear();
        center.dataToken = "token";
        center.dataTokenPending = false;
        DetailProbe* page = SubscribedPage(ViewDetailUI::kPeriodDay);
        page->Update(0.016f);
        ASSERT_EQ(connection.Count(kDayChart), 1);
        EXPECT_TRUE(Offer(page, Reply(c.reply, 401, c.p2)));
        if (c.asksToken) {
            EXPECT_EQ(connection.Count(kTokenPath), 1);
            EXPECT_EQ(center.dataToken, "token");
        } else {
            EXPECT_EQ(connection.Count(kTokenPath), 0);
            EXPECT_TRUE(center.dataToken.empty());
        }
        const size_t sent = connection.urls.size();
        for (int frame = 0; frame < 10; ++frame)
            page->Update(0.1f);
        EXPECT_EQ(connection.urls.size(), sent);  // stopped at that step
        EXPECT_FALSE(page->rebuildPending);

        // The renewed token restarts the period's chain from its first step.
        center.dataToken = "renewed";
        center.dataTokenPending = false;
        page->minuteTimers.fill(0.0f);
        Offer(page, Reply(GameCenter::kMsgDataToken, 0));
        for (float timer : page->minuteTimers)
            EXPECT_FLOAT_EQ(timer, 0.1f);
        page->Update(0.016f);
        EXPECT_EQ(connection.Count(kDayChart), 2);
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewDetailUIRequestsTest, AMinutePeriodPollsEveryFifteenSecondsOnlyInTheTradingHoursOfATradingDay) {
    struct Case {
        int32_t period;
        int hour, minute;
        bool tradingDay;
        float rearmed;  // the period's timer after its request
    };
    const Case cases[] = {
        {0, 10, 0, true, 15.0f},  {2, 9, 0, true, 15.0f},   {5, 13, 31, true, 15.0f}, {0, 13, 32, true, 0.0f},
        {3, 8, 59, true, 0.0f},   {4, 14, 0, true, 0.0f},   {1, 10, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "period " << c.period << " at " << c.hour << ":" << c.minute);
        connection.urls.clear();
        detailtest::g_now = detailtest::MarketTime(c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        DetailProbe* page = SubscribedPage(c.period);
        const std::string path = "api/stock/mkHistory/" +
                                 std::to_string(ViewDetailUI::kMinuteLengths[static_cast<size_t>(c.period)]) + "/2330";
        page->Update(0.05f);
        EXPECT_EQ(connection.Count(path), 0);
        page->Update(0.06f);
        EXPECT_EQ(connection.Count(path), 1);
        EXPECT_EQ(connection.urls.size(), 1u);  // no other period polls, no chain runs
        EXPECT_FLOAT_EQ(page->minuteTimers[static_cast<size_t>(c.period)], c.rearmed);
        for (int frame = 0; frame < 20; ++frame)
            page->Update(1.0f);
        EXPECT_EQ(connection.Count(path), c.rearmed > 0.0f ? 2 : 1);
        // Selected again, a stopped period rebuilds from the list and asks for nothing.
        if (c.rearmed == 0.0f) {
            page->SelectPeriodIndex(ViewDetailUI::kPeriodDay);
            page->SelectPeriodIndex(c.period);
            EXPECT_TRUE(page->rebuildPending);
            page->Update(1.0f);
            EXPECT_EQ(connection.Count(path), 1);
        }
        // A failed minute reply asks again at once.
        Offer(page, Reply(GameCenter::kMsgMinuteKLineHistory, 500, 1));
        for (float timer : page->minuteTimers)
            EXPECT_FLOAT_EQ(timer, 0.1f);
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
        page->bars = DayBars(c.bars);
        page->visibleCount = c.visible;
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
        EXPECT_TRUE(page->holdPosition);
    }
    // The guide, shown in place of the sub-chart, zooms as the chart does.
    page->SelectSubChartIndex(ViewDetailUI::kTypeGuide);
    page->bars = DayBars(300);
    page->visibleCount = 120;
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
    page->bars.clear();
    int32_t inside[2] = {mouse->left + 10, mouse->top + 10};
    wheel.p1 = reinterpret_cast<uint64_t>(inside);
    EXPECT_TRUE(Offer(page, wheel));
}

TEST_F(ViewDetailUIRequestsTest, AHiddenPageTakesNoMessageAndAnotherStocksQuoteChangesNothing) {
    DetailProbe* page = SubscribedPage(ViewDetailUI::kPeriodDay);
    page->Update(0.016f);
    page->SetVisible(false);
    EXPECT_FALSE(Offer(page, Reply(GameCenter::kMsgCandleChart, 0, 1)));
    EXPECT_FLOAT_EQ(page->dayCandleTimer, 0.0f);
    EXPECT_FALSE(Offer(page, Reply(kMsgBack, 0)));
    EXPECT_TRUE(sizedHost.calls.empty() || sizedHost.calls.back() != "back");

    page->SetVisible(true);
    page->bars = DayBars(5);
    UIMessage quote = Reply(LumeriStockRegistry::kMsgQuote, 0);
    quote.text = std::make_shared<const std::string>("sub-2317");
    EXPECT_FALSE(Offer(page, quote));
    EXPECT_EQ(page->GetBars().size(), 5u);
    EXPECT_FLOAT_EQ(page->GetBars().back().close, DayBars(5).back().close);
    // The page's own quote rewrites the header; the daily reset asks for every minute period again.
    auto* header = At<VCHTMLViewer>(page, "DescriptionViewer");
    header->source.clear();
    quote.text = std::make_shared<const std::string>("sub-2330");
    EXPECT_FALSE(Offer(page, quote));
    EXPECT_FALSE(header->source.empty());
    page->minuteTimers.fill(0.0f);
    Offer(page, Reply(kMsgDayReset, 0));
    for (float timer : page->minuteTimers)
        EXPECT_FLOAT_EQ(timer, 0.1f);
    // A feed error subscribes again on the next update.
    Offer(page, Reply(LumeriStockStomp::kMsgError, 0));
    EXPECT_TRUE(page->GetSubscriptionId().empty());
    page->Update(0.016f);
    EXPECT_EQ(page->GetSubscriptionId(), "sub-2330");
    EXPECT_TRUE(Offer(page, Reply(kMsgBack, 0)));
    EXPECT_EQ(sizedHost.calls.back(), "back");
}

}  // namespace
