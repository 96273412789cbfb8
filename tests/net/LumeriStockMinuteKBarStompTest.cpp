// The minute K-bar feed against the simulator: topics and ids of stocks and indices, bars decoded into the
// records, the channel in the UI message, the throttle after a close.
#include "net/LumeriStockMinuteKBarStomp.h"

#include "net/FeedTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using feedtest::Simulator;

namespace {

// Checks the minute K-bar client pool: first the topic and id names alone, then live subscriptions
// against the simulator. Names needs neither a pool nor the simulator, so its test has no fixture.
// The other tests repeat SubscribeBars while UpdateAll drives the clients, then look at what the
// subscription left behind. Their fixture sets up the environment before the pool and removes it
// after.
TEST(LumeriStockMinuteKBarNamesTest, IndicesHaveTopicsOfTheirOwn) {
    const struct {
        const char* channel;
        const char* symbol;
        const char* destination;
        const char* id;
    } cases[] = {
        {"1", "2330", "/topic/mk1.2330", "sub-mk.1.2330"},
        {"5", "2330", "/topic/mk5.2330", "sub-mk.5.2330"},
        {"1", "001", "/topic/securitiesIndex.mk1.001", "sub-se-in-mk.1.001"},
        {"15", "101", "/topic/securitiesIndex.mk15.101", "sub-se-in-mk.15.101"},
    };
    for (const auto& c : cases) {
        std::string destination;
        std::string id;
        // The symbol alone chooses the form: channel 1 gives mk1.2330 for a stock but
        // securitiesIndex.mk1.001 for the index 001.
        LumeriStockMinuteKBarStomp::Names(c.channel, c.symbol, destination, id);
        EXPECT_EQ(destination, c.destination);
        EXPECT_EQ(id, c.id);
    }
}

class LumeriStockMinuteKBarStompTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        env_ = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("minute-bars"));
        ASSERT_TRUE(env_->Ready());
        LumeriStockMinuteKBarStomp::CreatePool();
    }

    void TearDown() override {
        // A skip leaves env_ null and the pool uncreated, so there is nothing to close.
        if (!env_)
            return;
        LumeriStockMinuteKBarStomp::CloseAll();
        LumeriStockMinuteKBarStomp::ClearData();
        LumeriStockMinuteKBarStomp::DestroyPool();
        env_.reset();
    }

    static bool SubscribeUntilTrue(const std::string& channel, const std::string& symbol, std::string& id) {
        // SubscribeBars is repeated until it answers true, with the clients updated in between;
        // the id comes back through the reference.
        return feedtest::Pump([] { LumeriStockMinuteKBarStomp::UpdateAll(0.02f); },
                              [&] { return LumeriStockMinuteKBarStomp::SubscribeBars(channel, symbol, id); });
    }

    std::unique_ptr<feedtest::FeedEnvironment> env_;
};

TEST_F(LumeriStockMinuteKBarStompTest, BarsReachTheRecordsAndTheMessageCarriesTheChannel) {
    std::string stock;
    std::string index;
    ASSERT_TRUE(SubscribeUntilTrue("1", "2330", stock));
    ASSERT_TRUE(SubscribeUntilTrue("5", "001", index));
    EXPECT_EQ(stock, "sub-mk.1.2330");
    EXPECT_EQ(index, "sub-se-in-mk.5.001");
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockMinuteKBarStomp::UpdateAll(0.02f); },
                               [] { return feedtest::Keyed(LumeriStockMinuteKBarStomp::kMsgBars).size() == 2; }));
    // The order of the messages is not relied on: the key text decides which channel to expect in
    // p2, 1 for the stock and 5 for the index.
    for (const feedtest::Message& message : feedtest::Keyed(LumeriStockMinuteKBarStomp::kMsgBars))
        EXPECT_EQ(message.p2, message.text == stock ? 1u : 5u) << message.text;

    RefPtr<LumeriKBars> bars = LumeriStockMinuteKBarStomp::FindKBars(stock);
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->bars.size(), 2u) << "the snapshot's bars";
    const LumeriKBar& first = bars->bars[0];
    EXPECT_EQ(first.hhmm, "0900");
    EXPECT_EQ(first.date.size(), 8u);
    EXPECT_GE(first.high, first.low);
    EXPECT_GT(first.volume, 0);
    EXPECT_GT(first.avgPrice, 0);
    EXPECT_NE(first.when, 0);
    EXPECT_EQ(bars->bars[1].when - first.when, 60) << "a minute apart";

    // The tick reports one push for each of the two topics, so the two messages so far become
    // four, and the stock's record grows from 2 bars to 3.
    ASSERT_EQ(env_->Tick(), 2);
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockMinuteKBarStomp::UpdateAll(0.02f); },
                               [] { return feedtest::Keyed(LumeriStockMinuteKBarStomp::kMsgBars).size() == 4; }));
    EXPECT_EQ(bars->bars.size(), 3u) << "the live bar is appended";
    EXPECT_EQ(LumeriStockMinuteKBarStomp::PoolClient(0)->SubscriptionCount(), 2u);
}

TEST_F(LumeriStockMinuteKBarStompTest, CloseEndsTheThrottle) {
    std::string id;
    // Zero seconds per update keep the throttle from running out, and the loop stops as soon as an
    // id is there, so the client is still throttled when checked.
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockMinuteKBarStomp::UpdateAll(0.0f); }, [&] {
        LumeriStockMinuteKBarStomp::SubscribeBars("1", "1101", id);
        return !id.empty();
    }));
    LumeriStockMinuteKBarStomp* client = LumeriStockMinuteKBarStomp::PoolClient(0);
    EXPECT_TRUE(client->IsThrottled());
    // No update comes between the two checks, so Close alone lifts the throttle.
    client->Close();
    EXPECT_FALSE(client->IsThrottled());
    EXPECT_EQ(client->SubscriptionCount(), 0u);
}

}  // namespace
