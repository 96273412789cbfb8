// The index and futures units on the tile's real layout, with the tile fixture's pinned market clock and
// recording data centre (its trading-day flag set by the test) and live index and futures records the test
// fills in place of the feeds.
#pragma once

#include <memory>
#include <string>

#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewExpUnitUI.h"
#include "screens/views/ViewTxfUnitUI.h"
#include "screens/views/ViewUnitUIFixture.h"

namespace indexunit {

inline RefPtr<SubscribedExponent> g_index;
inline RefPtr<SubscribedFuture> g_future;
inline int g_subscribes = 0;

inline RefPtr<SubscribedExponent> FindIndex(const std::string&) {
    return g_index;
}
inline RefPtr<SubscribedFuture> FindFuture(const std::string&) {
    return g_future;
}
// The feeds' rule: a topic keeps the id it was given.
inline bool SubscribeTopic(const std::string& topic, std::string& id) {
    ++g_subscribes;
    id = "sub-" + topic.substr(topic.rfind('.') + 1);
    return true;
}

class IndexUnitFixture : public unittile::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        g_index = RefPtr<SubscribedExponent>();
        g_future = RefPtr<SubscribedFuture>();
        g_subscribes = 0;
        kit::IndexSubscribeSlot::Set(&SubscribeTopic);
        kit::IndexFindSlot::Set(&FindIndex);
        kit::FutureSubscribeSlot::Set(&SubscribeTopic);
        kit::FutureFindSlot::Set(&FindFuture);
    }
    void TearDown() override {
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        g_index = RefPtr<SubscribedExponent>();
        g_future = RefPtr<SubscribedFuture>();
        TileFixture::TearDown();
    }

    // Made as the block view makes its index row: the code, open, sized to a cell, placed; then shown.
    template <class Unit>
    Unit* MakeUnit(int32_t code) {
        auto made = std::make_unique<Unit>();
        Unit* tile = made.release();
        tile->SetIndex(code);
        EXPECT_TRUE(tile->Open(true));
        tile->RequestResize(400, 264);
        tile->SetHomePosition(0, 100);
        tile->SetVisible(true);
        return tile;
    }

    // The live index: price, the day's turnover (units of 1) and the time, against a previous close.
    static void SetIndexQuote(double price, double turnover, const std::string& time, double previousClose) {
        g_index = MakeRef<SubscribedExponent>();
        g_index->data = std::to_string(price) + ",123," + "0," + std::to_string(turnover) + "," + time + "," +
                        std::to_string(previousClose);
        g_index->open = std::to_string(previousClose);
        g_index->high = std::to_string(price + 10);
        g_index->low = std::to_string(previousClose - 10);
    }
    // The live futures match: price, the day's contracts and the time; `reference` empty for a quote without
    // one.
    static void SetFuturesQuote(double price, int contracts, const std::string& time, const std::string& reference) {
        g_future = MakeRef<SubscribedFuture>();
        g_future->match = std::to_string(price) + ",1," + std::to_string(contracts) + ",17000," + time + ",0,0";
        g_future->bullBearRefPx = reference;
        g_future->dayHighLow = std::to_string(price + 20) + "," + std::to_string(price - 20);
    }

    static std::string RealTimeLine(ViewUnitUI* tile) {
        std::string line;
        for (const std::string& part : kit::Find<VCHTMLViewer>(tile, "RealTimeViewer")->source)
            line += part;
        return line;
    }
};

}  // namespace indexunit
