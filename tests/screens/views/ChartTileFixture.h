// The small chart tiles on their real layout and the program's text table, a market clock pinned to
// 2026-11-30 (a Monday), a data centre whose requests are recorded instead of sent (its trading-day flag set by
// the test) and live index and futures records the test fills in place of the feeds.
#pragma once

#include "../QueuedConnection.h"
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStockRegistry.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewChartUI.h"
#include "screens/views/ViewExpChartUI.h"
#include "screens/views/ViewTxfChartUI.h"

namespace charttile {

inline std::time_t g_now = 0;
inline std::time_t PinnedClock() {
    return g_now;
}
// 2026-11-30 at hh:mm, UTC+8.
inline std::time_t MarketTime(int hour, int minute) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

inline bool g_subscribeWorks = true;
inline int g_subscribes = 0;
inline RefPtr<SubscribedExponent> g_index;
inline RefPtr<SubscribedFuture> g_quote;
inline RefPtr<SubscribedFuture> g_bars;

// The feeds' rule: a topic keeps the id it was given; nothing while the feed is still connecting.
inline bool Subscribe(const std::string& topic, std::string& id) {
    ++g_subscribes;
    if (!g_subscribeWorks)
        return false;
    id = "sub-" + topic.substr(topic.rfind('.') + 1);
    return true;
}
inline RefPtr<SubscribedExponent> FindIndex(const std::string&) {
    return g_index;
}
// The quote topic ends in ".TXF", the bar topic in ".main".
inline RefPtr<SubscribedFuture> FindFuture(const std::string& topic) {
    return topic.ends_with(".main") ? g_bars : g_quote;
}

using TileConnection = screenhost::QueuedConnection;

class ChartTileFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        WriteLayout("viewchartui.xml", testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewchartui.xml")));
        g_subscribeWorks = true;
        g_subscribes = 0;
        g_index = {};
        g_quote = {};
        g_bars = {};
        kit::StockSubscribeSlot::Set(&Subscribe);
        kit::IndexSubscribeSlot::Set(&Subscribe);
        kit::IndexFindSlot::Set(&FindIndex);
        kit::FutureSubscribeSlot::Set(&Subscribe);
        kit::FutureFindSlot::Set(&FindFuture);
        LumeriStockRegistry::Instance().Clear();
        item.stockNo = "2330";
        item.stockName = "TSMC";
        item.matchTime = "2026/11/30 10:00:00";
        item.referencePrice = 100.0;
        center.isTradingDay = true;
        g_now = MarketTime(10, 0);
        SetMarketClock(&PinnedClock);
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        kit::StockSubscribeSlot::Set(nullptr);
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        LumeriStockRegistry::Instance().Clear();
        g_index = {};
        g_quote = {};
        g_bars = {};
    }

    // Made as the block view makes a tile: the stock or index, open, sized to a cell, placed; then shown.
    template <class Tile>
    Tile* Make(int32_t index = 0, int32_t width = 400, int32_t height = 220) {
        auto made = std::make_unique<Tile>();
        Tile* tile = made.release();
        if constexpr (std::is_same_v<Tile, ViewChartUI>)
            tile->SetStock(&item);
        else
            tile->SetIndex(index);
        EXPECT_TRUE(tile->Open(true));
        tile->RequestResize(width, height);
        tile->SetHomePosition(0, 100);
        tile->SetVisible(true);
        return tile;
    }

    static UIMessage Message(int32_t id, const std::string& text, uint64_t p1 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = p1;
        message.text = std::make_shared<const std::string>(text);
        return message;
    }

    // One frame: the tile's own, then the data centre's kept sets.
    void Frame(UI* tile, float dt) {
        tile->Update(dt);
        center.UpdateKeptSets(dt);
    }

    StockInfo item;
    TileConnection connection;
    GameCenter center{&connection};
};

}  // namespace charttile
