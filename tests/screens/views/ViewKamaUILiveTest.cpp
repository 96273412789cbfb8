// The Kama view's clockwork on the program's layout with a recording connection: wheel zoom, the request
// chain of each period, the minute re-ask inside the trading hours, the rows' subscriptions and sell/buy
// asks, the feeds' messages, the sub-chart row, and the cursor's bar checked against a shorter series.
#include "screens/views/ViewKamaUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/StockInfo.h"

namespace {

// ---- The view ----

std::vector<std::string> g_kamaStockCalls;
bool KamaSubscribeWithoutQuote(const std::string& symbol, std::string& id) {
    g_kamaStockCalls.push_back(symbol);
    id = "sub-" + symbol;
    return false;
}
bool KamaSubscribeFeed(const std::string& symbol, std::string& id) {
    id = "feed-" + symbol;
    return false;
}

std::time_t g_kamaNow = 0;
std::time_t KamaPinnedClock() {
    return g_kamaNow;
}

UIMessage KamaMessage(int32_t id, const std::string& text = std::string(), uint64_t p1 = 0) {
    UIMessage message;
    message.id = id;
    message.p1 = p1;
    if (!text.empty())
        message.text = std::make_shared<const std::string>(text);
    return message;
}

class ViewKamaUILiveTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    void SetUp() override {
        WriteMediaLayouts({"viewkamaui.xml", "messageboxui.xml"});
        ASSERT_TRUE(screenhost::LoadStockTable(layouts, {{"2330", "台積電", 1}, {"2317", "鴻海", 1}}));
        center.dataToken = "token";
        center.isTradingDay = true;
        PinAt(10, 0);
        SetMarketClock(&KamaPinnedClock);
        g_kamaStockCalls.clear();
        kit::StockSubscribeSlot::Set(&KamaSubscribeWithoutQuote);
        kit::IndexSubscribeSlot::Set(&KamaSubscribeFeed);
        kit::FutureSubscribeSlot::Set(&KamaSubscribeFeed);
        LumeriStockRegistry::Instance().Clear();
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = "g1";
        group->name = "group";
        group->sort = 1;
        group->stockNos = {"2330", "2317"};
        center.groupList.Add(group);
    }
    void TearDown() override {
        kit::StockSubscribeSlot::Set(nullptr);
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
    }

    // 2026-11-30 (a Monday) at hh:mm, UTC+8.
    static void PinAt(int hour, int minute) {
        g_kamaNow = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, hour, minute, 0));
    }
    ViewKamaUI* OpenView() {
        auto* view = new ViewKamaUI();  // its manager deletes it once it closes
        EXPECT_TRUE(view->Open(false));
        view->SetVisible(true);
        EXPECT_EQ(view->GetSelectedStockNo(), "2330");
        return view;
    }
    void Frame(ViewKamaUI* view, float dt) {
        view->Update(dt);
        center.UpdateKeptSets(dt);
    }
    static void Press(ViewKamaUI* view, int32_t mode) {
        view->SelectBarMode(kit::Find(view, "DateTimeButton" + std::to_string(mode)));
    }
    // A live quote of the stock as the feed delivers it: the watches of its symbol hear it, and the view
    // takes it on its next frame.
    static void Quote(const std::string& stockNo) {
        LumeriStockRegistry::Instance().HandleMessage("sub-" + stockNo, "/topic/quote." + stockNo, "{}");
    }
    static bool Offer(ViewKamaUI* view, const UIMessage& message) {
        bool handled = false;
        view->OnMessage(message, &handled);
        return handled;
    }
    // `count` minute records of the stock, one a minute from 09:00 on, in a list named with it.
    static void FillMinutes(GuardedList<datacenter::MinK>& list, int count,
                            const std::string& stockNo = "2330") {
        list.Clear();
        for (int i = 0; i < count; ++i) {
            auto record = MakeRef<datacenter::MinK>();
            char key[48];
            std::snprintf(key, sizeof key, "202611%02d%02d%02d", 1 + i / 270, 9 + (i % 270) / 60, i % 60);
            record->time = key;
            record->open = record->close = 100.0f + static_cast<float>(i % 9);
            record->high = record->close + 1.0f;
            record->low = record->close - 1.0f;
            record->volume = 10 + i;
            list.Add(record);
        }
        GuardedListLock lock(list);
        list.name = stockNo;
    }
    template <class Record>
    static void FillOf(GuardedList<Record>& list, size_t count, const std::string& stockNo) {
        for (size_t i = 0; i < count; ++i)
            list.Add(MakeRef<Record>());
        GuardedListLock lock(list);
        list.name = stockNo;
    }
    // `count` dated records of 2330, newest first as the lists hold them.
    static void FillCandles(GuardedList<datacenter::CandleChartData>& list, int count) {
        list.Clear();
        for (int i = count; i-- > 0;) {
            auto record = MakeRef<datacenter::CandleChartData>();
            char date[48];
            std::snprintf(date, sizeof date, "2026%02d%02d", 1 + i / 28, 1 + i % 28);
            record->date = date;
            record->open = record->close = 50.0f;
            record->high = 51.0f;
            record->low = 49.0f;
            list.Add(record);
        }
        GuardedListLock lock(list);
        list.name = "2330";
    }
    // The 5-minute period shown from a list of `count` bars.
    ViewKamaUI* ViewOfMinuteBars(int count) {
        ViewKamaUI* view = OpenView();
        Press(view, 1);
        FillMinutes(*center.MinuteKLineList(5), count);
        Frame(view, 0.016f);
        EXPECT_EQ(view->GetBars().size(), static_cast<size_t>(count));
        return view;
    }

    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

TEST_F(ViewKamaUILiveTest, TheWheelOverTheChartZoomsAroundTheNewestBar) {
    ViewKamaUI* view = ViewOfMinuteBars(500);
    auto* scroll = kit::Find<VCScrollBar>(view, "ScrollBar0");
    EXPECT_EQ(view->GetVisibleCount(), 120);
    EXPECT_EQ(scroll->position, 380);
    VisualComponent* mouse = kit::Find(view, "MousePanel");
    int32_t point[2] = {mouse->left + mouse->width / 2, mouse->top + 10};
    UIMessage wheel = KamaMessage(kMsgWheel, "", reinterpret_cast<uint64_t>(point));
    wheel.p2 = 300;
    EXPECT_TRUE(Offer(view, wheel));
    EXPECT_EQ(view->GetVisibleCount(), 117);
    EXPECT_EQ(scroll->position, 383);
    EXPECT_EQ(scroll->max, 383);
    EXPECT_TRUE(view->IsHoldingPosition());
    EXPECT_FLOAT_EQ(view->GetBarWidth(), static_cast<float>(kit::Find(view, "ChartPanel")->width) / 117.0f);
    // Over the list it is not the chart's.
    VisualComponent* list = kit::Find(view, "StockListPanel");
    int32_t overList[2] = {list->left + 4, list->top + 4};
    wheel.p1 = reinterpret_cast<uint64_t>(overList);
    EXPECT_FALSE(Offer(view, wheel));
    EXPECT_EQ(view->GetVisibleCount(), 117);
}

TEST_F(ViewKamaUILiveTest, EachPeriodAsksForItsSeriesAndTheDayChainEndsWithTheCorporateFigures) {
    struct Case {
        int32_t mode;
        const char* first;  // the request the period's countdown sends
        int32_t reply;
        uint64_t p2;
        const char* second;  // the request the first reply leads to; null: the series is read
    };
    const Case cases[] = {
        {5, "BU1-10001a/2330/999", GameCenter::kMsgCandleChart, 1, "BU1-10002a/2330/999"},
        {6, "BU1-12181a/2330/999", GameCenter::kMsgCandleChart, 2, nullptr},
        {7, "BU1-12179a/2330/999", GameCenter::kMsgCandleChart, 3, nullptr},
        {1, "api/stock/mkHistory/5/2330", GameCenter::kMsgMinuteKLineHistory, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ViewKamaUI* view = OpenView();
        Press(view, c.mode);
        connection.Clear();
        Frame(view, 0.1f);  // the minute countdowns start at a tenth of a second, the others at once
        ASSERT_EQ(connection.urls.size(), 1u);
        EXPECT_NE(connection.urls.back().find(c.first), std::string::npos) << connection.urls.back();
        Frame(view, 0.016f);
        EXPECT_EQ(connection.urls.size(), 1u);  // the step waits for its reply
        // The replies' readers fill the lists and name them with the stock.
        for (auto* list : {&center.candleChartList1, &center.candleChartList2, &center.candleChartList3})
            FillCandles(*list, 40);
        FillMinutes(*center.MinuteKLineList(5), 10);
        ASSERT_TRUE(connection.Answer(c.first, c.reply, 0, c.p2));
        Frame(view, 0.016f);
        if (c.second) {
            ASSERT_EQ(connection.urls.size(), 2u);
            EXPECT_NE(connection.urls.back().find(c.second), std::string::npos) << connection.urls.back();
        } else {
            EXPECT_EQ(connection.urls.size(), 1u);
        }
        if (!c.second)
            EXPECT_EQ(view->GetBars().size(), c.mode == 1 ? 10u : 40u);
        view->Close();
        manager->Update(0.0f);
        for (auto* list : {&center.candleChartList1, &center.candleChartList2, &center.candleChartList3})
            list->Clear();
    }
}

TEST_F(ViewKamaUILiveTest, AFullDayListIsReadWithoutAskingAndAShortOneIsAskedForAgain) {
    struct Case {
        size_t dayRecords;
        size_t corporateRecords;
        int dayAsks, corporateAsks;
    };
    const Case cases[] = {{30, 0, 1, 0}, {31, 0, 0, 1}, {31, 5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dayRecords << " day, " << c.corporateRecords << " corporate");
        ViewKamaUI* view = OpenView();
        Press(view, 5);
        FillOf(center.candleChartList1, c.dayRecords, "2330");
        if (c.corporateRecords)
            FillOf(center.corporateList1, c.corporateRecords, "2330");
        connection.Clear();
        Frame(view, 0.016f);
        EXPECT_EQ(connection.Count("BU1-10001a"), c.dayAsks);
        EXPECT_EQ(connection.Count("BU1-10002a"), c.corporateAsks);
        view->Close();
        manager->Update(0.0f);
        center.candleChartList1.Clear();
        center.corporateList1.Clear();
    }
}

TEST_F(ViewKamaUILiveTest, MinuteBarsAreAskedAgainEveryFifteenSecondsUntil1331) {
    struct Case {
        int hour, minute;
        bool tradingDay;
        float rearmed;
    };
    const Case cases[] = {{9, 0, true, 15.0f},
                          {13, 31, true, 15.0f},
                          {13, 32, true, 0.0f},
                          {8, 59, true, 0.0f},
                          {10, 0, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute << (c.tradingDay ? "" : " holiday"));
        PinAt(c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        ViewKamaUI* view = OpenView();
        Press(view, 1);
        connection.Clear();
        Frame(view, 0.2f);
        EXPECT_EQ(connection.Count("mkHistory/5/2330"), 1);
        EXPECT_FLOAT_EQ(std::max(view->GetMinuteCountdowns()[1], 0.0f), c.rearmed);
        view->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewKamaUILiveTest, ARowWithoutQuotesRenewsItsSubscriptionEveryTenSecondsAndAQuoteKeepsIt) {
    ViewKamaUI* view = OpenView();
    Frame(view, 0.0f);
    EXPECT_EQ(g_kamaStockCalls, (std::vector<std::string>{"2330", "2317"}));
    // 10 s bring nothing: both are dropped and made again in the same update.
    for (int i = 0; i < 100; ++i)
        Frame(view, 0.1f);
    EXPECT_EQ(g_kamaStockCalls.size(), 2u);
    Frame(view, 0.1f);
    Frame(view, 0.0f);
    EXPECT_EQ(g_kamaStockCalls.size(), 4u);
    EXPECT_EQ(view->GetStockRows()[0]->quoteSubscriptionId, "sub-" + view->GetStockRows()[0]->stockNo);

    // A quote of 2317 refreshes its row: its subscription stays, 2330's is renewed again.
    Quote("2317");
    for (int i = 0; i < 205; ++i)
        Frame(view, 0.1f);
    int renewed2330 = 0, renewed2317 = 0;
    for (const std::string& symbol : g_kamaStockCalls)
        (symbol == "2330" ? renewed2330 : renewed2317) += 1;
    EXPECT_EQ(renewed2317, 2);
    EXPECT_EQ(renewed2330, 4);
}

TEST_F(ViewKamaUILiveTest, AQuoteArmsTheRowsSellBuyAskAtATenthOfASecond) {
    ViewKamaUI* view = OpenView();
    Frame(view, 0.0f);
    StockInfo* row = view->GetStockRows()[1];
    ASSERT_EQ(row->stockNo, "2317");
    row->exchange = "TSE";
    row->visible = true;  // drawn in the last paint
    connection.Clear();
    Frame(view, 0.2f);
    EXPECT_EQ(connection.Count("api/stock/sellBuy/2317"), 1);  // the first ask of a new row
    Frame(view, 1.0f);
    EXPECT_EQ(connection.Count("api/stock/sellBuy/2317"), 1);  // idle until a quote comes

    // The quote reaches 2317's row only.
    StockInfo* other = view->GetStockRows()[0];
    other->kamaSellBuyCountdown = 7.0f;
    Quote("2317");
    Frame(view, 0.0f);
    EXPECT_FLOAT_EQ(row->kamaSellBuyCountdown, 0.1f);
    EXPECT_FLOAT_EQ(other->kamaSellBuyCountdown, 7.0f);
    row->exchange = "TSE";
    Frame(view, 0.05f);
    EXPECT_EQ(connection.Count("api/stock/sellBuy/2317"), 1);
    Frame(view, 0.06f);
    EXPECT_EQ(connection.Count("api/stock/sellBuy/2317"), 2);
    // A row out of sight does not ask.
    Quote("2317");
    Frame(view, 0.0f);
    row->exchange = "TSE";
    row->visible = false;
    Frame(view, 0.2f);
    EXPECT_EQ(connection.Count("api/stock/sellBuy/2317"), 2);
}

TEST_F(ViewKamaUILiveTest, TheFeedsMessagesOwnTheirIdsAndEmptyTheSubscriptionsTheyConcern) {
    ViewKamaUI* view = OpenView();
    Frame(view, 0.0f);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_FALSE(view->GetStripSubscriptionId(k).empty()) << k;
    struct Case {
        UIMessage message;
        bool handled;
        std::vector<bool> stripKept;  // TSE, TWO, TXF
        bool rowsKept;
    };
    const Case cases[] = {
        {KamaMessage(NyrelExponentStompClient::kMsgIndex, view->GetStripSubscriptionId(0)),
         true,
         {true, true, true},
         true},
        {KamaMessage(LumeriFutureStomp::kMsgQuote, view->GetStripSubscriptionId(2)),
         false,
         {true, true, true},
         true},
        {KamaMessage(LumeriStockRegistry::kMsgSellBuy, "sub-2330"), true, {true, true, true}, true},
        {KamaMessage(LumeriStockRegistry::kMsgSellBuy, "sub-9999"), false, {true, true, true}, true},
        {KamaMessage(LumeriFutureStomp::kMsgError), false, {true, true, false}, true},
        {KamaMessage(NyrelExponentStompClient::kMsgError), true, {false, false, true}, true},
        {KamaMessage(LumeriStockStomp::kMsgError), false, {true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.id);
        Frame(view, 0.0f);  // subscribes again what the case before dropped
        EXPECT_EQ(Offer(view, c.message), c.handled);
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(!view->GetStripSubscriptionId(k).empty(), c.stripKept[static_cast<size_t>(k)]) << k;
        for (const StockInfo* row : view->GetStockRows())
            EXPECT_EQ(!row->quoteSubscriptionId.empty(), c.rowsKept) << row->stockNo;
    }
    // Hidden, the view takes nothing.
    view->SetVisible(false);
    EXPECT_FALSE(Offer(view, KamaMessage(NyrelExponentStompClient::kMsgError)));
    EXPECT_FALSE(view->GetStripSubscriptionId(0).empty());
}

TEST_F(ViewKamaUILiveTest, TheSubChartRowHoldsFiveButtonsForMinutesAndEightOtherwise) {
    ViewKamaUI* view = OpenView();
    const std::vector<int32_t> minutes = {0, 1, 2, 3, 4};
    const std::vector<int32_t> periods = {0, 1, 2, 3, 4, 6, 7, 8};
    for (int32_t mode = 0; mode < kama::kModeCount; ++mode) {
        Press(view, mode);
        EXPECT_EQ(view->GetFunctionRowTypes(), mode < 5 ? minutes : periods) << mode;
    }
    // A tap on the seventh entry of the day row chooses pane 7; the minute row has none, so it falls to 0.
    Press(view, 5);
    auto* bar = kit::Find<VCScrollBar>(view, "ScrollBar3");
    int32_t x = 0;
    for (int32_t type : {0, 1, 2, 3, 4, 6})
        x += kit::Find(view, "TypeButton" + std::to_string(type))->width;
    x += 2 - bar->position;
    view->FunctionRowDown(x, 5);
    view->FunctionRowUp(x, 5);
    EXPECT_EQ(view->GetSubChartType(), 7);
    EXPECT_TRUE(kit::Find<VCButton>(view, "TypeButton7")->down);
    Press(view, 6);
    EXPECT_EQ(view->GetSubChartType(), 7);
    Press(view, 0);
    EXPECT_EQ(view->GetSubChartType(), 0);
    EXPECT_TRUE(kit::Find<VCButton>(view, "TypeButton0")->down);
}

TEST_F(ViewKamaUILiveTest, TheCursorsBarIsCheckedAgainstAShorterSeriesAndAScroll) {
    ViewKamaUI* view = ViewOfMinuteBars(200);
    auto* scroll = kit::Find<VCScrollBar>(view, "ScrollBar0");
    const int32_t width = kit::Find(view, "ChartPanel")->width;
    // The newest bar picked; before the next update shows its legends the series is read again, shorter.
    view->ChartDoubleClick(width - 1, 10);
    ASSERT_TRUE(view->IsCursorVisible());
    EXPECT_EQ(view->GetPendingLegendBar(), 199);
    FillMinutes(*center.MinuteKLineList(5), 50);
    view->SelectBarMode(kit::Find(view, "DateTimeButton1"));
    Frame(view, 0.016f);
    EXPECT_EQ(view->GetBars().size(), 50u);
    EXPECT_EQ(view->GetPendingLegendBar(), -1);

    // The bar left of the window (slot -1) names no bar once the window starts at the first.
    FillMinutes(*center.MinuteKLineList(5), 300);
    view->SelectBarMode(kit::Find(view, "DateTimeButton1"));
    Frame(view, 0.016f);
    ASSERT_GT(scroll->position, 0);
    view->ChartDoubleClick(0, 10);
    ASSERT_TRUE(view->IsCursorVisible());
    EXPECT_EQ(view->GetCursorIndex(), -1);
    EXPECT_EQ(view->GetPendingLegendBar(), scroll->position - 1);
    Frame(view, 0.016f);
    scroll->position = 0;
    view->ScrollWindow();
    EXPECT_FALSE(view->IsCursorVisible());
    EXPECT_TRUE(view->IsHoldingPosition());
    // A second double click on a shown cursor hides it and lets the window follow the newest bars.
    view->ChartDoubleClick(width / 2, 10);
    ASSERT_TRUE(view->IsCursorVisible());
    view->ChartDoubleClick(width / 2, 10);
    EXPECT_FALSE(view->IsCursorVisible());
    EXPECT_FALSE(view->IsHoldingPosition());
}

TEST_F(ViewKamaUILiveTest, ADateRangeSetsTheWindowFromTheStartDayToTheEndDay) {
    // 270 bars a day: 1 and 2 November whole, 60 bars of 3 November.
    ViewKamaUI* view = ViewOfMinuteBars(600);
    auto* scroll = kit::Find<VCScrollBar>(view, "ScrollBar0");
    struct Case {
        const char* start;
        const char* end;
        int32_t visible, position;
    };
    const Case cases[] = {
        {"20261101", "20261102", 540, 0},
        {"20261102", "20261103", 330, 270},
        {"20261101", "20261109", 330, 270},  // no bar on the end day: the window stays
        {"20261103", "20261101", 270, 0},    // a start after the end runs from the first bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << "-" << c.end);
        view->ApplyDateRange(c.start, c.end);
        EXPECT_EQ(view->GetVisibleCount(), c.visible);
        EXPECT_EQ(scroll->position, c.position);
        EXPECT_LE(scroll->position + view->GetVisibleCount(), 600);
        EXPECT_EQ(kit::Find<VCEdit>(view, "StartEdit")->text, c.start);
    }
}

}  // namespace
