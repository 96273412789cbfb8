// The match and sell/buy feeds against the simulator: a request answered on the module's topic reaches the
// live stock registry and ends the wait; a request nobody answers stops blocking after its time-out.
#include "net/LumeriStockMatchingStomp.h"
#include "net/LumeriStockSellBuyStomp.h"

#include "net/FeedTestSupport.h"
#include "net/LumeriStockRegistry.h"

#include <gtest/gtest.h>

#include <string>

using feedtest::Simulator;

namespace {

// Checks the request cycle of the match and sell/buy clients: subscribe to a symbol, send a
// request, then update until the client stops waiting, either because the answer arrived or
// because the time-out passed. Answers land in the shared LumeriStockRegistry, where the tests
// read them under its mutex. The client instances and the registry are shared between tests, so
// the fixture resets them before and after each one.
class LumeriRequestStompTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        env_ = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("requests"));
        ASSERT_TRUE(env_->Ready());
        LumeriStockMatchingStomp::CloseInstance();
        LumeriStockSellBuyStomp::CloseInstance();
        LumeriStockRegistry::Instance().Clear();
    }

    void TearDown() override {
        // A skipped test leaves env_ null, and TearDown runs all the same.
        if (!env_)
            return;
        LumeriStockMatchingStomp::CloseInstance();
        LumeriStockSellBuyStomp::CloseInstance();
        LumeriStockRegistry::Instance().Clear();
        env_.reset();
    }

    std::unique_ptr<feedtest::FeedEnvironment> env_;
};

TEST_F(LumeriRequestStompTest, MatchPageReachesTheRegistryAndEndsTheWait) {
    std::string id;
    bool firstTaken = true;
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockMatchingStomp::UpdateInstance(0.02f); }, [&] {
        const bool taken = LumeriStockMatchingStomp::SubscribeInstance("2330", id);
        // Calls made before the client can subscribe may answer false too; only a false with the
        // symbol already subscribed marks the call that made the subscription.
        if (!taken && LumeriStockMatchingStomp::Instance().IsSubscribed("2330"))
            firstTaken = false;
        return taken;
    }));
    EXPECT_FALSE(firstTaken) << "the SUBSCRIBE call answers false, the next one true";
    EXPECT_EQ(id, "sub-2330");

    ASSERT_TRUE(feedtest::Pump([] { LumeriStockMatchingStomp::UpdateInstance(0.02f); },
                               [] { return LumeriStockMatchingStomp::SendRequest("2330", "tick", 0, 100); }));
    EXPECT_TRUE(LumeriStockMatchingStomp::Instance().IsWaiting());
    EXPECT_FALSE(LumeriStockMatchingStomp::SendRequest("2330", "tick", 100, 100)) << "one request at a time";
    std::string other;
    EXPECT_FALSE(LumeriStockMatchingStomp::SubscribeInstance("2317", other));

    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find("2330");
    ASSERT_TRUE(record);
    // Updating with zero seconds adds nothing to the waiting time, so the wait ends through the
    // answer and not the time-out.
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockMatchingStomp::UpdateInstance(0.0f); },
                               [] { return !LumeriStockMatchingStomp::Instance().IsWaiting(); }));
    // The reference count keeps the record alive, but its fields are read under the registry's
    // mutex.
    RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
    EXPECT_EQ(record->historyOffset, 0);
    DataNode page;
    ASSERT_TRUE(JsonDoc(&page).Parse(record->content)) << "the page is the answer's content";
    EXPECT_EQ(feedtest::Text(page, "symbol"), "2330");
    size_t items = 0;
    // The walk's position is kept in page, not in item, so each next sibling is asked of page. The
    // 100 items match the count passed to SendRequest.
    for (DataNode* item = page.FindChild("match"); item; item = page.FindNextSibling())
        ++items;
    EXPECT_EQ(items, 100u);
}

TEST_F(LumeriRequestStompTest, UnansweredRequestStopsWaitingAfterItsTimeOut) {
    // Nothing subscribed on the answer topic: the answer has nowhere to go.
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockMatchingStomp::UpdateInstance(0.02f); },
                               [] { return LumeriStockMatchingStomp::SendRequest("2330", "tick", -1, 0); }));
    LumeriStockMatchingStomp& client = LumeriStockMatchingStomp::Instance();
    // The two updates add up to half a second past the time-out: one second short of it the client
    // still waits and refuses a new request, 1.5 seconds later it takes one at once.
    client.Update(LumeriRequestStomp::kRequestTimeoutSeconds - 1.0f);
    EXPECT_TRUE(client.IsWaiting());
    EXPECT_FALSE(LumeriStockMatchingStomp::SendRequest("2330", "tick", -1, 0));
    client.Update(1.5f);
    EXPECT_FALSE(client.IsWaiting());
    EXPECT_TRUE(LumeriStockMatchingStomp::SendRequest("2330", "tick", -1, 0));
}

TEST_F(LumeriRequestStompTest, SellBuyCountsReachTheRegistry) {
    std::string id;
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockSellBuyStomp::UpdateInstance(0.02f); },
                               [&] { return LumeriStockSellBuyStomp::SubscribeInstance("2454", id); }));
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockSellBuyStomp::UpdateInstance(0.02f); },
                               [] { return LumeriStockSellBuyStomp::SendRequest("2454", "day"); }));
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockSellBuyStomp::UpdateInstance(0.0f); },
                               [] { return !LumeriStockSellBuyStomp::Instance().IsWaiting(); }));
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find("2454");
    ASSERT_TRUE(record);
    RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
    int32_t buy = 0;
    int32_t sell = 0;
    ASSERT_TRUE(record->GetSellBuy(buy, sell));
    EXPECT_GT(buy, 0);
    EXPECT_GT(sell, 0);
    // total is kept as text, so it is converted before it is compared with the sum of both sides.
    EXPECT_EQ(std::atoi(record->total.c_str()), buy + sell);
}

}  // namespace
