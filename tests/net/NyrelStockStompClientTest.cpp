// The five-price feed against the simulator: the pool's subscribe policy, snapshots and updates decoded into
// the records, the UI messages with the subscription id, unsubscribing and coming back after a drop.
#include "net/NyrelStockStompClient.h"

#include "net/FeedTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using feedtest::Message;
using feedtest::Simulator;

namespace {

// Drives the pool of five-price clients through its static functions, with UpdateAll as the frame
// step that sends, receives and decodes. A test subscribes a symbol by repeated attempts, then
// checks three views of the result: the shared record, the UI messages collected by the test
// support, and the SUBSCRIBE frames the simulator saw. The pool and the records are static state
// with separate lifetimes, so the fixture creates the pool after the environment is ready and
// takes everything down in the reverse direction.
class NyrelStockStompClientTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        env_ = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("five-price"));
        ASSERT_TRUE(env_->Ready());
        NyrelStockStompClient::CreatePool();
    }

    // Runs after a skipped SetUp too, so these calls can meet a pool that was not created.
    // Connections close first, then the records and the pool go, and the environment goes last
    // because the clients talk to it until they are closed.
    void TearDown() override {
        NyrelStockStompClient::CloseAll();
        NyrelStockStompClient::ClearData();
        NyrelStockStompClient::DestroyPool();
        env_.reset();
    }

    // Subscribes as a screen does, one attempt a frame, until the result is true.
    static bool SubscribeUntilTrue(const std::string& symbol, std::string& id) {
        return feedtest::Pump([] { NyrelStockStompClient::UpdateAll(0.02f); },
                              [&] { return NyrelStockStompClient::SubscribeSymbol(symbol, id); });
    }

    std::unique_ptr<feedtest::FeedEnvironment> env_;
};

TEST_F(NyrelStockStompClientTest, SnapshotAndUpdatesReachTheRecordAndTheScreens) {
    std::string id;
    ASSERT_TRUE(SubscribeUntilTrue("2330", id));
    EXPECT_EQ(id, "sub-2330");

    RefPtr<SubscribedFivePrice> record = NyrelStockStompClient::FindFivePrice("2330");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->key, "sub-2330");
    std::vector<std::pair<float, float>> buy;
    std::vector<std::pair<float, float>> sell;
    // No frame runs between the true result and this read, so a true result has to mean that the
    // snapshot is already decoded.
    record->GetDepthBuy(buy);
    record->GetDepthSell(sell);
    ASSERT_EQ(buy.size(), 5u) << "the snapshot's five levels";
    ASSERT_EQ(sell.size(), 5u);
    EXPECT_LT(buy[0].first, sell[0].first) << "the best bid is below the best ask";
    // Bids run from the highest price down and asks from the lowest price up, so index 0 is the
    // best level on both sides.
    EXPECT_GT(buy[0].first, buy[4].first);
    EXPECT_LT(sell[0].first, sell[4].first);

    // A body of known numbers, published by the simulator on the feed's destination.
    const std::string content = "{\"depthBuy\":\"612.00,11,611.50,12,611.00,13,610.50,14,610.00,15\","
                                "\"depthSell\":\"613.00,21,613.50,22,614.00,23,614.50,24,615.00,25\"}";
    // The depth text is JSON inside a JSON string, and the whole body becomes a string once more
    // in the control request, hence one JsonEscape here and a second one below.
    const std::string body = "{\"content\":\"" + JsonEscape(content) + "\"}";
    ASSERT_EQ(Simulator::Control("POST", "/publish",
                                 "{\"destination\":\"/topic/fivePrice.2330\",\"path\":\"" + env_->Path() +
                                     "\",\"body\":\"" + JsonEscape(body) + "\"}"),
              "{\"delivered\":1}");
    // Counted before the next UpdateAll, so the published body is not in the number yet: it will
    // be message before + 1.
    const size_t before = feedtest::Keyed(NyrelStockStompClient::kMsgFivePrice).size();
    ASSERT_TRUE(feedtest::Pump([] { NyrelStockStompClient::UpdateAll(0.02f); }, [&] {
        return feedtest::Keyed(NyrelStockStompClient::kMsgFivePrice).size() > before;
    }));
    record->GetDepthBuy(buy);
    record->GetDepthSell(sell);
    ASSERT_EQ(buy.size(), 5u);
    // The depth text is a flat list of price and volume in turn: the fifth bid pair is 610.00,15
    // and the third ask pair is 614.00,23. The record itself changed, as no new lookup was made.
    EXPECT_FLOAT_EQ(buy[0].first, 612.0f);
    EXPECT_FLOAT_EQ(buy[4].second, 15.0f);
    EXPECT_FLOAT_EQ(sell[2].first, 614.0f);
    EXPECT_FLOAT_EQ(sell[2].second, 23.0f);

    // Three rounds of live updates: three more messages, each naming the subscription.
    ASSERT_EQ(env_->Tick(3), 3);
    ASSERT_TRUE(feedtest::Pump([] { NyrelStockStompClient::UpdateAll(0.02f); }, [&] {
        // One message for the published body and three for the ticks. An exact count also catches
        // an update reported twice.
        return feedtest::Keyed(NyrelStockStompClient::kMsgFivePrice).size() == before + 4;
    }));
    for (const Message& message : feedtest::Keyed(NyrelStockStompClient::kMsgFivePrice))
        EXPECT_EQ(message.text, "sub-2330");
    record->GetDepthBuy(buy);
    EXPECT_NE(buy[0].first, 612.0f) << "the updates replaced the published depth";

    // Asking again (as screens do every frame) never subscribes twice.
    for (int i = 0; i < 20; ++i) {
        // Twenty frames of 0.1 s give two seconds in which a repeated SUBSCRIBE would have time to
        // leave.
        NyrelStockStompClient::UpdateAll(0.1f);
        EXPECT_TRUE(NyrelStockStompClient::SubscribeSymbol("2330", id));
    }
    const auto subscribes = env_->Subscribes();
    ASSERT_EQ(subscribes.size(), 1u);
    EXPECT_EQ(subscribes[0], (std::pair<std::string, std::string>{"sub-2330", "/topic/fivePrice.2330"}));
}

TEST_F(NyrelStockStompClientTest, ThirtyOneSymbolsFillOneClientAndStartTheNext) {
    std::vector<std::string> ids;
    for (int i = 0; i < 31; ++i) {
        std::string id;
        const std::string symbol = std::to_string(1101 + i);
        // The wait ends on a filled id and ignores the result, so the loop can go on to the next
        // symbol as soon as one is accepted.
        ASSERT_TRUE(feedtest::Pump([] { NyrelStockStompClient::UpdateAll(0.02f); }, [&] {
            NyrelStockStompClient::SubscribeSymbol(symbol, id);
            return !id.empty();
        })) << symbol;
        ids.push_back(id);
    }
    // The symbols run from 1101 to 1131. The first thirty, up to 1130, fill client 0, and the last
    // one opens client 1.
    EXPECT_EQ(ids.back(), "sub-1131");
    EXPECT_EQ(NyrelStockStompClient::PoolClient(0)->SubscriptionCount(), 30u);
    EXPECT_EQ(NyrelStockStompClient::PoolClient(1)->SubscriptionCount(), 1u);
    EXPECT_TRUE(NyrelStockStompClient::PoolClient(1)->IsSubscribed("1131"));

    // Room on the first client again; the symbol the second one holds still goes there.
    NyrelStockStompClient::UnsubscribeSymbol("1101");
    EXPECT_EQ(NyrelStockStompClient::PoolClient(0)->SubscriptionCount(), 29u) << "the entry is gone";
    std::string id;
    // Client 0 now has a free place, so a search for room alone would put 1131 there and make its
    // count 30. The client that already holds the symbol has to be found first, which leaves the
    // counts at 29 and 1.
    ASSERT_TRUE(feedtest::Pump([] { NyrelStockStompClient::UpdateAll(0.02f); },
                               [&] { return NyrelStockStompClient::SubscribeSymbol("1131", id); }));
    EXPECT_EQ(NyrelStockStompClient::PoolClient(0)->SubscriptionCount(), 29u);
    EXPECT_EQ(NyrelStockStompClient::PoolClient(1)->SubscriptionCount(), 1u);

    // The SUBSCRIBE may still be waiting on the second client. Counting before the simulator has
    // seen it would give 0 and hide a duplicate.
    ASSERT_TRUE(feedtest::Pump([] { NyrelStockStompClient::UpdateAll(0.02f); }, [&] {
        for (const auto& [subscribed, destination] : env_->Subscribes()) {
            (void)destination;
            if (subscribed == "sub-1131")
                return true;
        }
        return false;
    }));
    size_t count = 0;
    for (const auto& subscribe : env_->Subscribes())
        count += subscribe.first == "sub-1131" ? 1 : 0;
    EXPECT_EQ(count, 1u);
}

TEST_F(NyrelStockStompClientTest, ComesBackWithItsSubscriptionsAfterTheSimulatorDrops) {
    std::string id;
    ASSERT_TRUE(SubscribeUntilTrue("2603", id));
    // The result is the number of connections cut: the one that carries 2603.
    ASSERT_EQ(env_->Drop(), 1);
    ASSERT_TRUE(feedtest::Pump([] { NyrelStockStompClient::UpdateAll(0.05f); },
                               [] { return feedtest::Count(NyrelStockStompClient::kMsgError) > 0; }));
    EXPECT_FALSE(testsupport::WsErrors().empty() && feedtest::Count(NyrelStockStompClient::kMsgError) == 0);

    // The client reconnects by itself and subscribes again; the next updates arrive.
    ASSERT_TRUE(feedtest::Pump([] { NyrelStockStompClient::UpdateAll(0.1f); },
                               [&] { return env_->OpenConnections() == 1 && env_->Subscribes().size() == 2; }));
    const size_t before = feedtest::Keyed(NyrelStockStompClient::kMsgFivePrice).size();
    // Ticks are repeated inside the pump, so the test does not depend on one single update getting
    // through the new connection.
    ASSERT_TRUE(feedtest::Pump(
        [&] {
            env_->Tick();
            NyrelStockStompClient::UpdateAll(0.02f);
        },
        [&] { return feedtest::Keyed(NyrelStockStompClient::kMsgFivePrice).size() > before; }));
    EXPECT_EQ(feedtest::Keyed(NyrelStockStompClient::kMsgFivePrice).back().text, "sub-2603");
}

TEST_F(NyrelStockStompClientTest, RecordOutlivesClearDataForItsHolder) {
    std::string id;
    ASSERT_TRUE(SubscribeUntilTrue("2454", id));
    RefPtr<SubscribedFivePrice> record = NyrelStockStompClient::FindFivePrice("2454");
    ASSERT_TRUE(record);
    // Takes the entry out of the lookup, while the reference held above keeps the object and its
    // snapshot alive.
    NyrelStockStompClient::ClearData();
    EXPECT_FALSE(NyrelStockStompClient::FindFivePrice("2454"));
    std::vector<std::pair<float, float>> buy;
    record->GetDepthBuy(buy);
    EXPECT_EQ(buy.size(), 5u) << "the holder's reference keeps the record readable";
    EXPECT_EQ(record->key, "sub-2454");
}

}  // namespace
