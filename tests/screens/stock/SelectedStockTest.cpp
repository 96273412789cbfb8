// The selected-stock model: who hears which change, registrations that end before or after the model, a new
// stock emptying the figures and the data centre's per-stock lists, a late reply for the stock no longer
// shown being dropped, and the sell/buy counts of a stock the list does not hold.
#include "screens/stock/SelectedStock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/RefMutex.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/stock/StockInfo.h"

namespace {

using Change = SelectedStock::Change;
using listtest::PinnedClock;
using listtest::pinnedSeconds;

// Writes down what it hears; can be told to act while it is told.
struct Listener : SelectedStock::Client {
    void OnSelectedStockChanged(SelectedStock& stock, Change change) override {
        heard.push_back(change);
        numbers.push_back(stock.GetStockNo());
        if (onChange)
            onChange(change);
    }
    std::vector<Change> heard;
    std::vector<std::string> numbers;
    std::function<void(Change)> onChange;
};

std::unique_ptr<MyStockInfo> Record(const std::string& stockNo) {
    auto record = std::make_unique<MyStockInfo>();
    record->stockNo = stockNo;
    return record;
}

// Keeps the requests the data centre hands it, never transferred.
struct SelectedStockConnection : HTTPConnection {
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    std::vector<HTTPRequest*> sent;
};

// The model with its figures at hand.
struct ModelProbe : SelectedStock {
    using SelectedStock::sellBuySet_;
    using SelectedStock::lastMatchTime_;
    using SelectedStock::minuteBars_;
    using SelectedStock::largeTradeSeries_;
    using SelectedStock::referencePrice_;
};

class SelectedStockTest : public ::testing::Test {
protected:
    SelectedStockTest() {
        pinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, 10, 30, 0));
        SetMarketClock(PinnedClock);
        LumeriStockRegistry::Instance().Clear();
        center.serverRole = 0;
    }
    ~SelectedStockTest() override {
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    SelectedStockConnection connection;
    GameCenter center{&connection};
};

TEST_F(SelectedStockTest, ClientsHearEachChangeWithTheNewStateInPlace) {
    SelectedStock stock;
    Listener first;
    Listener second;
    SelectedStock::Subscription a = stock.AddClient(&first);
    SelectedStock::Subscription b = stock.AddClient(&second);
    stock.Select(Record("2317"), true);
    stock.Reselect(true);
    stock.Select(nullptr, false);
    const std::vector<Change> expected = {Change::kStock, Change::kSameStock, Change::kStock};
    EXPECT_EQ(first.heard, expected);
    EXPECT_EQ(second.heard, expected);
    // The number is the new one by the time a client hears of it.
    EXPECT_EQ(first.numbers, (std::vector<std::string>{"2317", "2317", ""}));
}

TEST_F(SelectedStockTest, RegistrationsEndWithTheirOwnerWhicheverGoesFirst) {
    Listener listener;
    {
        SelectedStock stock;
        SelectedStock::Subscription gone = stock.AddClient(&listener);
        { SelectedStock::Subscription brief = stock.AddClient(&listener); }  // ends at once
        stock.Select(Record("2317"), false);
        EXPECT_EQ(listener.heard.size(), 1u);
        gone = SelectedStock::Subscription();
        stock.Select(Record("2330"), false);
        EXPECT_EQ(listener.heard.size(), 1u);
    }
    // A registration that outlives its model ends quietly.
    SelectedStock::Subscription outliving;
    {
        SelectedStock stock;
        outliving = stock.AddClient(&listener);
    }
    SUCCEED();
}

TEST_F(SelectedStockTest, AClientLeavingOrJoiningWhileToldChangesOnlyLaterNotices) {
    SelectedStock stock;
    Listener leaving;
    Listener staying;
    Listener joining;
    SelectedStock::Subscription leave = stock.AddClient(&leaving);
    SelectedStock::Subscription stay = stock.AddClient(&staying);
    SelectedStock::Subscription join;
    leaving.onChange = [&](Change) {
        leave = SelectedStock::Subscription();
        stay = SelectedStock::Subscription();  // told after it left: not told at all
        join = stock.AddClient(&joining);
    };
    stock.Select(Record("2317"), false);
    EXPECT_EQ(leaving.heard.size(), 1u);
    EXPECT_TRUE(staying.heard.empty());
    EXPECT_TRUE(joining.heard.empty());
    stock.Reselect(false);
    EXPECT_EQ(leaving.heard.size(), 1u);
    EXPECT_EQ(joining.heard, std::vector<Change>{Change::kSameStock});
}

TEST_F(SelectedStockTest, ANewStockEmptiesTheFiguresAndEveryPerStockList) {
    ModelProbe stock;
    stock.Select(Record("2317"), false);
    stock.minuteBars_.resize(3);
    stock.largeTradeSeries_.resize(2);
    stock.referencePrice_ = 50.0f;
    stock.lastMatchTime_ = "2026/11/30 10:30:00";
    // Every list the data centre keeps for one stock, named for the stock shown before.
    for (const GameCenter::StockList& list : GameCenter::StockLists())
        list.list(center).name = "2317";
    center.dataHighLowList.name = "2317";
    auto bar = RefPtr<GameCenter::MinK>::Adopt(new GameCenter::MinK());
    center.MinuteKLineList(1)->Add(bar);
    stock.Select(Record("2330"), false);
    EXPECT_TRUE(stock.GetMinuteBars().empty());
    EXPECT_TRUE(stock.GetLargeTradeSeries().empty());
    EXPECT_EQ(stock.GetReferencePrice(), 0.0f);
    EXPECT_TRUE(stock.GetLastMatchTime().empty());
    for (const GameCenter::StockList& list : GameCenter::StockLists()) {
        EXPECT_TRUE(list.list(center).name.empty()) << list.name;
        EXPECT_EQ(list.list(center).Size(), 0u) << list.name;
    }
    EXPECT_TRUE(center.dataHighLowList.name.empty());
}

TEST_F(SelectedStockTest, MinuteBarsOfTheStockNoLongerShownAreDropped) {
    ModelProbe stock;
    Listener listener;
    SelectedStock::Subscription subscription = stock.AddClient(&listener);
    stock.Select(Record("2330"), false);
    stock.lastMatchTime_ = "2026/11/30 10:30:00";
    // The reply of the stock shown before arrives late and names its own list.
    GuardedList<GameCenter::MinK>& list = *center.MinuteKLineList(1);
    list.name = "2317";
    auto bar = RefPtr<GameCenter::MinK>::Adopt(new GameCenter::MinK());
    bar->time = "202611301000";
    bar->close = 10.0f;
    list.Add(bar);
    stock.BuildMinuteBars();
    EXPECT_TRUE(stock.GetMinuteBars().empty());
    EXPECT_FALSE(stock.AreMinuteBarsReady());
    // The same reply for the stock shown is taken.
    list.name = "2330";
    stock.BuildMinuteBars();
    ASSERT_EQ(stock.GetMinuteBars().size(), 1u);
    EXPECT_EQ(stock.GetMinuteBars()[0].secondsFrom0900, 3600);
    EXPECT_EQ(listener.heard.back(), Change::kMinuteBars);
}

// The sell/buy counts of a stock the list does not hold come as a registry snapshot, whose reader posts no
// message when it succeeds: that reply still answers the model's request, which is not left awaited.
TEST_F(SelectedStockTest, ASellBuySnapshotAnswersTheModelsOwnRequest) {
    center.dataToken = "data-token";
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> live;
    {
        RefMutexLock lock(registry.Mutex());
        live = registry.GetOrCreate("2330");
        live->match = "590,1,0,0,20261130103000,589,590";
    }
    ModelProbe stock;
    Listener listener;
    SelectedStock::Subscription subscription = stock.AddClient(&listener);
    stock.Select(Record("2330"), false);
    ASSERT_TRUE(KeptSets::AskNow(stock.sellBuySet_));
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_NE(connection.sent.back()->url.find("api/stock/sellBuy/2330"), std::string::npos);
    EXPECT_TRUE(center.Keeper().AwaitsReply(stock.sellBuySet_));

    // The reader hands the body to the registry and closes the reply without a message of its own.
    {
        RefMutexLock lock(registry.Mutex());
        live->ReadSellBuy(R"({"sell":132,"buy":868})");
    }
    listener.heard.clear();
    GameCenter::PostReply(connection.sent.back(), 0, 0, 0, GameCenter::ReplyTo::kNobody);
    EXPECT_FALSE(center.Keeper().AwaitsReply(stock.sellBuySet_));
    EXPECT_NEAR(stock.GetSellShare(), 13.2f, 0.01f);
    // The header's record reads the same snapshot, and the header is built again.
    EXPECT_EQ(listener.heard, (std::vector<Change>{Change::kQuote, Change::kRecord}));
}

// Whenever the model reads the live record again (the list's sell/buy batch, the record's own sell/buy
// counts, the first quote after selecting, a quote on the live beat, the timed read of a listed stock), the
// header's record reads it too, so the header never shows the price the list's row and the charts have left.
// What the rows take only on the live beat (a quote, or anything read while their quote may have moved) the
// header and the charts take on that same beat, never a frame before.
TEST_F(SelectedStockTest, TheHeaderTakesEachQuoteTheRowsAndChartsTake) {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> live;
    auto trade = [&](const char* match) {
        RefMutexLock lock(registry.Mutex());
        live = registry.GetOrCreate("2330");
        live->match = match;
    };
    trade("360,1,100,355,20261130103000,359,360");
    {
        RefMutexLock lock(registry.Mutex());
        live->exchange = "TSE";
    }
    ModelProbe stock;
    Listener listener;
    SelectedStock::Subscription subscription = stock.AddClient(&listener);
    std::unique_ptr<MyStockInfo> row = Record("2330");
    row->quoteSubscriptionId = "sub-2330";
    row->quoteWatch.Watch("2330");
    row->RefreshQuote();
    stock.Select(std::move(row), true);
    ASSERT_DOUBLE_EQ(stock.GetRecord()->lastPrice, 360.0);

    auto message = [](int32_t id, uint64_t p1, const std::string& text) {
        UIMessage m;
        m.id = id;
        m.p1 = p1;
        m.text = std::make_shared<const std::string>(text);
        return m;
    };
    // The first quote after selecting is read at once, and the first timed read waits for a beat.
    stock.Update(0.0f, true);
    stock.Update(1.0f, false);
    stock.Update(0.0f, true);
    ASSERT_DOUBLE_EQ(stock.GetRecord()->lastPrice, 360.0);
    const struct {
        const char* what;
        const char* match;
        bool onTheBeat;  // taken on the next live beat, as the rows take a quote
        std::function<void()> deliver;
    } cases[] = {
        // The rows read this batch when it comes, and the header with them.
        {"the list's sell/buy batch", "361,1,101,355,20261130103001,360,361", false,
         [&] { stock.HandleMessage(message(GameCenter::kMsgSellBuyOfSymbol, 0, "")); }},
        {"the record's sell/buy counts", "362,1,102,355,20261130103002,361,362", true,
         [&] { stock.HandleMessage(message(LumeriStockRegistry::kMsgSellBuy, 0, "sub-2330")); }},
        {"a quote", "363,1,103,355,20261130103003,362,363", true,
         [&] { registry.HandleMessage("sub-2330", "/topic/quote.2330", "{}"); }},
        {"the timed read of a listed stock", "364,1,104,355,20261130103004,363,364", true,
         [&] { stock.Update(1.0f, false); }},
    };
    double shown = 360.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trade(c.match);
        listener.heard.clear();
        c.deliver();
        if (c.onTheBeat) {
            // Frames between the beats leave the header and the charts where the rows are.
            stock.Update(0.02f, false);
            EXPECT_DOUBLE_EQ(stock.GetRecord()->lastPrice, shown);
            EXPECT_FLOAT_EQ(stock.GetLastPrice(), static_cast<float>(shown));
            EXPECT_TRUE(listener.heard.empty());
            stock.Update(0.0f, true);
        }
        shown = std::atof(c.match);
        EXPECT_DOUBLE_EQ(stock.GetRecord()->lastPrice, shown);
        EXPECT_FLOAT_EQ(stock.GetLastPrice(), static_cast<float>(stock.GetRecord()->lastPrice));
        EXPECT_EQ(stock.GetRecord()->priceText.substr(0, 3), std::string(c.match).substr(0, 3));
        EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), Change::kRecord), listener.heard.end());
    }
    EXPECT_DOUBLE_EQ(stock.GetRecord()->lastPrice, 364.0);

    // Another stock's quote reaches the record's watch no more than a beat without quotes does.
    trade("365,1,105,355,20261130103005,364,365");
    registry.HandleMessage("sub-2317", "/topic/quote.2317", "{}");
    listener.heard.clear();
    stock.Update(0.0f, true);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_DOUBLE_EQ(stock.GetRecord()->lastPrice, 364.0);
}

// The live match reads price, the trade's own volume, the day's accumulated volume, the open and the time:
// the snapshot's volume is the day's, not the last trade's.
TEST_F(SelectedStockTest, TheQuoteSnapshotTakesTheDaysAccumulatedVolumeFromTheMatch) {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    {
        RefMutexLock lock(registry.Mutex());
        RefPtr<LumeriStock> live = registry.GetOrCreate("2330");
        live->match = "590.00,5,12345,585.00,20261130103000,589.00,590.00";
    }
    ModelProbe stock;
    stock.Select(Record("2330"), false);
    EXPECT_FLOAT_EQ(stock.GetLastPrice(), 590.0f);
    EXPECT_EQ(stock.GetTotalVolume(), 12345);
    EXPECT_FLOAT_EQ(stock.GetOpenPrice(), 585.0f);
    EXPECT_EQ(stock.GetLastMatchTime(), "2026/11/30 10:30:00");
}

}  // namespace
