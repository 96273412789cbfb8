// The intraday chart panel's clockwork on a recording data centre: what a show asks for and when, the model's
// notices, a feed error and the daily reset, replies for a stock no longer shown, a failed reply of its own
// shown and asked again while another screen's is not, five-price updates read on the live beat, and a hidden
// panel that hears nothing.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/VCLabel.h"
#include "net/NyrelStockStompClient.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

using intradaytest::PanelFixture;
using intradaytest::PanelProbe;

constexpr const char* kDayBars = "BU1-10001a/2330/999";
constexpr const char* kFive = "mkHistory/5/2330";
constexpr const char* kThirty = "mkHistory/30/2330";
constexpr const char* kSellBuy = "velquor/sellBuyMinutes";

int g_subscribeCalls = 0;
bool CountingSubscriber(const std::string& symbol, std::string& id) {
    ++g_subscribeCalls;
    id = "sub-" + symbol;
    return true;
}

class AnalyseRealtimeChartUIRefreshTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        g_subscribeCalls = 0;
        AnalyseRealtimeChartUI::SetSubscriber(&CountingSubscriber);
        owner.SetStock("2330");
        owner.SetMinutes(61);  // 09:00 to 10:00
        owner.totalVolume_ = 700;
    }
    // Frames of the panel and of the data centre's kept sets.
    void Frames(int count, float dt = 0.016f) {
        for (int i = 0; i < count; ++i) {
            panel->Update(dt);
            center.UpdateKeptSets(dt);
        }
    }
    std::string Caption(size_t label) const { return panel->noDataLabels_[label]->caption; }
    static std::string Text(int32_t id) {
        std::string out;
        return GetText(out, id);
    }
};

TEST_F(AnalyseRealtimeChartUIRefreshTest, AShowAsksForTheDayBarsBothHistoriesAndTheFlowOnceEach) {
    OpenPanel();
    Frames(20);
    EXPECT_EQ(connection.Count(kDayBars), 1);
    EXPECT_EQ(connection.Count(kFive), 1);
    EXPECT_EQ(connection.Count(kThirty), 1);
    EXPECT_EQ(connection.Count(kSellBuy), 1);
    EXPECT_EQ(connection.urls.size(), 4u);
    EXPECT_EQ(g_subscribeCalls, 1);
    EXPECT_EQ(panel->fivePriceSubscription, "sub-2330");
    EXPECT_EQ(panel->minuteRecords.size(), 61u);
    EXPECT_EQ(Caption(0), Text(87));
}

TEST_F(AnalyseRealtimeChartUIRefreshTest, AShowBeforeAnyTradeAsksOnlyForTheDayBars) {
    owner.lastMatchTime_.clear();
    OpenPanel();
    Frames(20);
    EXPECT_EQ(connection.urls.size(), 1u);
    EXPECT_EQ(connection.Count(kDayBars), 1);
    // The minutes the model builds then arm the rest.
    owner.Notify(SelectedStock::Change::kMinuteBars);
    Frames(5);
    EXPECT_EQ(connection.Count(kFive), 1);
    EXPECT_EQ(connection.Count(kThirty), 1);
    EXPECT_EQ(connection.Count(kSellBuy), 1);
}

TEST_F(AnalyseRealtimeChartUIRefreshTest, NewMinutesAskAgainForAHistoryAtItsBoundaryOnly) {
    struct Case {
        int64_t lastTime;
        int five, thirty;  // requests after the show's
    };
    const Case cases[] = {{600, 1, 0}, {1800, 1, 1}, {660, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastTime);
        connection.Clear();
        OpenPanel();
        Frames(5);
        connection.Clear();
        // The day's minutes up to the last one.
        owner.SetMinutes(static_cast<int>(c.lastTime / 60) + 1);
        ASSERT_EQ(owner.GetMinuteBars().back().secondsFrom0900, c.lastTime);
        owner.Notify(SelectedStock::Change::kMinuteBars);
        Frames(5);
        EXPECT_EQ(connection.Count(kFive), c.five);
        EXPECT_EQ(connection.Count(kThirty), c.thirty);
        EXPECT_EQ(connection.Count(kSellBuy), 1);
        panel->Close();
        manager->Update(0.0f);
        panel = nullptr;
    }
}

TEST_F(AnalyseRealtimeChartUIRefreshTest, NoMinutesAfterAStockChangeShowTheNoDataTextAndRebuildNothing) {
    OpenPanel();
    Frames(3);
    owner.SetStock("2317");
    owner.minuteBars_.clear();
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->minuteRecords.empty());
    owner.Notify(SelectedStock::Change::kMinuteBars);
    EXPECT_FALSE(panel->rebuildPending);
    EXPECT_EQ(Caption(0), Text(88));
    EXPECT_EQ(Caption(2), Text(88));
    EXPECT_EQ(Caption(1), Text(87));
}

// Before the open (08:30 to 08:59) no minute of the day can come: another stock reads "no data" at once, not a
// loading notice that would stand until nine; later in the day it reads "loading" until its minutes come.
TEST_F(AnalyseRealtimeChartUIRefreshTest, AnotherStockBeforeTheOpenReadsNoDataRatherThanLoading) {
    OpenPanel();
    Frames(3);
    struct Case {
        int hour, minute;
        const char* stock;
        int32_t caption;
    };
    const Case cases[] = {{8, 45, "2317", 88}, {10, 0, "2454", 87}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        intradaytest::g_now = intradaytest::MarketTime(c.hour, c.minute);
        owner.SetStock(c.stock);
        owner.Notify(SelectedStock::Change::kStock);
        EXPECT_EQ(Caption(0), Text(c.caption));
        EXPECT_EQ(Caption(2), Text(c.caption));
    }
}

// A list left without stocks selects none: the price axis and the flow panes lose the stock before's scales
// with its minutes and flows, as the model clears its figures, and read as for a stock without minutes.
TEST_F(AnalyseRealtimeChartUIRefreshTest, NoStockTakesTheScalesOfTheStockBeforeAway) {
    OpenPanel();
    SelectedStock::LargeTradeMinute minute;
    minute.time = "202611300900";
    minute.value0 = minute.value1 = minute.value2 = minute.value3 = 4000;
    owner.largeTradeSeries_.assign(3, minute);
    owner.Notify(SelectedStock::Change::kLargeTrades);
    Frames(3);
    ASSERT_FALSE(panel->minuteRecords.empty());
    ASSERT_FALSE(panel->priceLabels_.front().text.empty());
    ASSERT_NE(panel->flowScales_.maxima, (std::array<int64_t, 6>{}));

    owner.SetStock("");
    owner.minuteBars_.clear();
    owner.largeTradeSeries_.clear();
    owner.referencePrice_ = owner.limitUpPrice_ = owner.limitDownPrice_ = 0.0f;
    owner.highPrice_ = owner.lowPrice_ = 0.0f;
    owner.lastMatchTime_.clear();
    owner.Notify(SelectedStock::Change::kStock);
    Frames(2);
    ASSERT_EQ(panel->priceLabels_.size(), 11u);
    for (const AxisLabel& label : panel->priceLabels_)
        EXPECT_EQ(label.text, "");
    EXPECT_EQ(panel->flowScales_.maxima, (std::array<int64_t, 6>{}));
    EXPECT_EQ(panel->volumeAxisMax, 0);
    EXPECT_EQ(Caption(0), Text(88));
}

TEST_F(AnalyseRealtimeChartUIRefreshTest,
       RepliesForTheStockShownBeforeAChangeBuildNothingAndItsOwnBarsAreAskedFor) {
    OpenPanel();
    Frames(5);
    ASSERT_EQ(connection.Count(kDayBars), 1);
    // The old stock's replies land after the change.
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    auto bar = [](const char* date) {
        auto record = MakeRef<GameCenter::CandleChartData>();
        record->date = date;
        record->high = 105;
        record->low = 95;
        record->close = 100;
        return record;
    };
    center.candleChartList1.name = "2330";
    center.candleChartList1.Add(bar("20261126"));
    center.candleChartList1.Add(bar("20261127"));
    GuardedList<datacenter::MinK>& five = *center.MinuteKLineList(5);
    five.name = "2330";
    for (int i = 0; i < 30; ++i) {
        auto minute = MakeRef<datacenter::MinK>();
        minute->time = "202611300905";
        minute->close = 50.0f;
        five.Add(minute);
    }
    ASSERT_TRUE(Answer("BU1-10001a/2330/999", GameCenter::kMsgCandleChart, 0, 1));
    ASSERT_TRUE(Answer("mkHistory/5/2330", GameCenter::kMsgMinuteKLineHistory, 0, 5));
    EXPECT_EQ(panel->cdpValues_, (std::array<float, 5>{}));
    EXPECT_TRUE(panel->ema5Series.empty());
    // The shared list holds another stock's bars: the new stock's are asked for.
    Frames(2);
    EXPECT_EQ(connection.Count("BU1-10001a/2317/999"), 1);
}

// A failed reply of the panel's own request is shown and the request asked again five seconds later.
TEST_F(AnalyseRealtimeChartUIRefreshTest, AFailedReplyIsShownAndAskedAgainFiveSecondsLater) {
    struct Case {
        int32_t reply;
        uint64_t p2;
        const char* path;
    };
    const Case cases[] = {{GameCenter::kMsgSellBuyMinutes, 0, kSellBuy},
                          {GameCenter::kMsgMinuteKLineHistory, 5, kFive},
                          {GameCenter::kMsgMinuteKLineHistory, 30, kThirty},
                          {GameCenter::kMsgCandleChart, 1, kDayBars}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        connection.Clear();
        OpenPanel();
        Frames(5);
        ASSERT_EQ(connection.Count(c.path), 1);
        ASSERT_TRUE(Answer(c.path, c.reply, 9039, c.p2));
        UI* box = panel->GetBindings().messageBox;
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsVisible());
        EXPECT_EQ(box->ShownMessageBox().title, "error");
        EXPECT_NE(box->ShownMessageBox().text.find("9039"), std::string::npos);
        Frames(1, 4.9f);
        EXPECT_EQ(connection.Count(c.path), 1);
        Frames(1, 0.2f);
        EXPECT_EQ(connection.Count(c.path), 2);
        panel->Close();
        manager->Update(0.0f);
        panel = nullptr;
    }
}

// Another screen's failed day-bar reply is not this panel's to show; the week and month series' replies are
// not even taken.
TEST_F(AnalyseRealtimeChartUIRefreshTest, AnotherScreensFailedReplyIsNotShown) {
    OpenPanel();
    Frames(3);
    ASSERT_EQ(connection.Count(kDayBars), 1);
    EXPECT_TRUE(Offer(Message(GameCenter::kMsgCandleChart, 9039, 1)));
    EXPECT_TRUE(panel->GetBindings().messageBox == nullptr || !panel->GetBindings().messageBox->IsVisible());
    EXPECT_FALSE(Offer(Message(GameCenter::kMsgCandleChart, 9039, 2)));
    Frames(1, 5.1f);
    EXPECT_EQ(connection.Count(kDayBars), 1);
}

TEST_F(AnalyseRealtimeChartUIRefreshTest, AFeedErrorSubscribesAgainAndTheDailyResetClearsTheDay) {
    OpenPanel();
    Frames(3);
    ASSERT_EQ(g_subscribeCalls, 1);
    EXPECT_FALSE(Offer(Message(NyrelStockStompClient::kMsgError)));
    EXPECT_TRUE(panel->fivePriceSubscription.empty());
    Frames(1);
    EXPECT_EQ(g_subscribeCalls, 2);

    struct Case {
        int hour, minute;
        int32_t caption;
    };
    const Case cases[] = {{8, 45, 88}, {9, 0, 87}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        intradaytest::g_now = intradaytest::MarketTime(c.hour, c.minute);
        Frames(1);
        ASSERT_FALSE(panel->minuteRecords.empty());
        EXPECT_FALSE(Offer(Message(kMsgDayReset)));
        EXPECT_TRUE(panel->minuteRecords.empty());
        EXPECT_TRUE(panel->flowRecords.empty());
        EXPECT_TRUE(panel->fivePriceSubscription.empty());
        EXPECT_EQ(panel->liveRecord.time, -1);
        EXPECT_EQ(Caption(3), Text(c.caption));
        // A five-price update for the cleared subscription is not this panel's.
        UIMessage update = Message(NyrelStockStompClient::kMsgFivePrice);
        update.text = std::make_shared<const std::string>("sub-2330");
        EXPECT_FALSE(Offer(update));
        Frames(1);                   // subscribes again
        EXPECT_TRUE(Offer(update));  // the record is gone: nothing changes
        EXPECT_TRUE(panel->bidLevels.empty());
        panel->rebuildPending = true;
    }
}

// Five-price updates come several times a second through the feed: the panel reads the levels on the window's
// live beat only, once, from the latest update.
TEST_F(AnalyseRealtimeChartUIRefreshTest, FivePriceUpdatesAreReadOnTheLiveBeat) {
    OpenPanel();
    manager->Update(UIManager::kLiveInterval);
    ASSERT_EQ(panel->fivePriceSubscription, "sub-2330");
    NyrelStockStompClient feed;
    const auto publish = [&feed](const std::string& bid) {
        const std::string content = R"({\"depthBuy\":\")" + bid + R"(\",\"depthSell\":\"51.00,5\"})";
        feed.HandleMessage("sub-2330", "/topic/fivePrice.2330", R"({"content":")" + content + R"("})");
    };
    for (const char* bid : {"50.00,10", "50.50,20"}) {
        publish(bid);
        manager->Update(UIManager::kLiveInterval / 4);
        ASSERT_FALSE(manager->IsLiveBeat());
    }
    EXPECT_TRUE(panel->bidLevels.empty()) << "nothing read between the beats";
    manager->Update(UIManager::kLiveInterval);
    ASSERT_TRUE(manager->IsLiveBeat());
    ASSERT_EQ(panel->bidLevels.size(), 1u);
    EXPECT_FLOAT_EQ(panel->bidLevels[0].price, 50.5f);
    EXPECT_FLOAT_EQ(panel->bidLevels[0].volume, 20.0f);
    NyrelStockStompClient::ClearData();
}

TEST_F(AnalyseRealtimeChartUIRefreshTest, AHiddenPanelHearsNothingAndAsksNothing) {
    OpenPanel(false);
    owner.largeTradeSeries_.assign(3, SelectedStock::LargeTradeMinute{});
    owner.Notify(SelectedStock::Change::kLargeTrades);
    EXPECT_TRUE(panel->flowRecords.empty());
    EXPECT_FALSE(Offer(Message(GameCenter::kMsgCandleChart, 0, 1)));
    panel->SetVisible(true);
    Frames(3);
    panel->SetVisible(false);
    const size_t sent = connection.urls.size();
    owner.SetMinutes(11);  // up to 09:10, a 5-minute boundary
    owner.Notify(SelectedStock::Change::kMinuteBars);
    EXPECT_FALSE(panel->rebuildPending);
    EXPECT_EQ(connection.urls.size(), sent);
}

TEST_F(AnalyseRealtimeChartUIRefreshTest, TheBlinkPhaseWrapsAtTwoSeconds) {
    OpenPanel();
    panel->Update(2.5f);
    EXPECT_FLOAT_EQ(panel->blinkPhase_, 0.5f);
}

}  // namespace
