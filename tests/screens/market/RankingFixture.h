// What the ranking screens' tests share: the text table, the real layouts, a small stock table, a data centre
// whose requests are kept, live quote records the test fills and a feed that holds every symbol at once.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "datacenter/GameCenter.h"
#include "foundation/RefMutex.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/market/RankingRow.h"
#include "screens/stock/FeedSlots.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/UIMessage.h"

namespace rankingtest {

// Stands in for the feed, the server and the page host around a ranking screen. SetUp installs a
// page host, layouts, a stock table and a hook that grants every subscription. Requests wait in
// the queued connection until a test answers them, while Quote writes prices straight into the
// registry that the rows read. The hook, the stock table and the registry are process-wide, so
// TearDown resets them. This list gathers the subscribed codes in order, repeats included, and
// SetUp empties it.
inline std::vector<std::string> g_subscribed;
inline bool HoldEverySymbol(const std::string& code, std::string& id) {
    g_subscribed.push_back(code);
    // The id follows from the code, so a test can foretell it: 2330 gives sub-2330.
    id = "sub-" + code;
    return true;
}

class RankingFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        SetPageHost(&stockHost);
        WriteMediaLayouts({"toplegalui.xml", "toplegallayoutui.xml", "messageboxui.xml"});
        // 9999 is in the table but neither listed nor over the counter.
        ASSERT_TRUE(screenhost::LoadStockTable(documents, {{"2330", "台積電", 1},
                                                           {"2317", "鴻海", 1},
                                                           {"2454", "聯發科", 1},
                                                           {"3008", "大立光", 2},
                                                           {"2603", "長榮", 1},
                                                           {"3481", "群創", 1},
                                                           {"9999", "興櫃股", 0}}));
        // Tokens are held from the start, so a test meets the pending state only after it answers
        // a request with 401.
        center.dataToken = "data-token";
        center.orvathToken = "orvath-token";
        // Role 3 is the one under which the main-force lists are requested; a test of another role
        // overwrites it before opening its screen.
        center.serverRole = 3;
        g_subscribed.clear();
        kit::StockSubscribeSlot::Set(&HoldEverySymbol);
        // The registry is a singleton, so a quote left by an earlier test would fill rows that
        // should have none.
        LumeriStockRegistry::Instance().Clear();
    }
    void TearDown() override {
        kit::StockSubscribeSlot::Set(nullptr);
        StockPreset::Table().Clear();
        LumeriStockRegistry::Instance().Clear();
    }

    // The stock's live record: "limit up,limit down,reference", the match text and "high,low" (empty: none).
    static void Quote(const std::string& code, const std::string& bullBear, const std::string& match,
                      const std::string& highLow) {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(code);
        // The three texts form one quote, so they are written under the registry's mutex and a
        // reader that takes it never sees half of them.
        RefMutexLock lock(registry.Mutex());
        record->bullBearRefPx = bullBear;
        record->match = match;
        record->dayHighLow = highLow;
    }
    static UIMessage Message(int32_t id, int64_t p1, const std::string& text = "") {
        UIMessage message;
        message.id = id;
        // A negative value wraps to its unsigned form: -1 becomes 2^64 - 1.
        message.p1 = static_cast<uint64_t>(p1);
        if (!text.empty())
            message.text = std::make_shared<const std::string>(text);
        return message;
    }
    // Returns whether the screen claimed the message; false means that it left it for others, even
    // if it acted on it.
    static bool Offer(UI* screen, const UIMessage& message) {
        bool handled = false;
        screen->OnMessage(message, &handled);
        return handled;
    }
    static RefPtr<GameCenter::NetSellBuyInShares> Net(const std::string& code, int32_t value, float figure1,
                                                      float figure2, int32_t count1, int32_t count2) {
        // The record's field names do not match the row's: count4 arrives as value, value5 and
        // value8 as figure1 and figure2, count6 and count7 as count1 and count2.
        auto record = MakeRef<GameCenter::NetSellBuyInShares>();
        record->code = code;
        record->count4 = value;
        record->value5 = figure1;
        record->value8 = figure2;
        record->count6 = count1;
        record->count7 = count2;
        return record;
    }

    testsupport::ScopedTempDir documents;
    screenhost::QueuedConnection connection;
    // Must stay declared after connection: members are built in order and destroyed in reverse, so
    // the connection exists before the centre and outlives it.
    GameCenter center{&connection};
    screenhost::StockPageHost stockHost;
};

}  // namespace rankingtest
