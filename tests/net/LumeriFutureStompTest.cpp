// The futures feed against the simulator: pool-wide ids that never come back, the records per destination
// and the UI message chosen by the destination.
#include "net/LumeriFutureStomp.h"

#include "net/FeedTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using feedtest::Simulator;

namespace {

// Drives the futures client pool against the simulator and checks ids, decoded records and message
// ids. The fixture opens the environment before the pool and takes them down in reverse; tests
// that need an id keep updating the pool until one appears. Number reads the count behind an id's
// first four characters, so that ids can be compared by distance: "sub-7" gives 7, and a text of
// four characters or fewer gives -1.
int Number(const std::string& id) {
    return id.size() > 4 ? std::atoi(id.c_str() + 4) : -1;
}

class LumeriFutureStompTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        env_ = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("futures"));
        ASSERT_TRUE(env_->Ready());
        LumeriFutureStomp::CreatePool();
    }

    void TearDown() override {
        // A skip in SetUp returns before env_ is set, and TearDown still runs; the null env_ means
        // there is no pool to close.
        if (!env_)
            return;
        // The clients are closed while the pool still exists, and the environment they work
        // against goes last.
        LumeriFutureStomp::CloseAll();
        LumeriFutureStomp::DestroyPool();
        env_.reset();
    }

    // Subscribes until the call hands out an id; the id.
    static std::string SubscribeForId(const std::string& topic) {
        std::string id;
        // The first function drives the clients, the second is tried until it holds.
        // SubscribeTopic's own result is ignored, as only the id counts here; an id that stays
        // empty becomes -1 in Number.
        feedtest::Pump([] { LumeriFutureStomp::UpdateAll(0.02f); }, [&] {
            LumeriFutureStomp::SubscribeTopic(topic, id);
            return !id.empty();
        });
        return id;
    }

    std::unique_ptr<feedtest::FeedEnvironment> env_;
};

TEST_F(LumeriFutureStompTest, MessageIdFollowsTheDestination) {
    EXPECT_EQ(LumeriFutureStomp::MessageOf("/topic/futures.main"), LumeriFutureStomp::kMsgMainQuote);
    EXPECT_EQ(LumeriFutureStomp::MessageOf("/topic/futures.kbar.TXF"), LumeriFutureStomp::kMsgBars);
    EXPECT_EQ(LumeriFutureStomp::MessageOf("/topic/futures.TXF"), LumeriFutureStomp::kMsgQuote);
    // kbar makes a bar topic only with a further part after it; alone it reads as a quote, like a
    // text without a dot.
    EXPECT_EQ(LumeriFutureStomp::MessageOf("/topic/futures.kbar"), LumeriFutureStomp::kMsgQuote);
    EXPECT_EQ(LumeriFutureStomp::MessageOf("nodot"), LumeriFutureStomp::kMsgQuote);
}

TEST_F(LumeriFutureStompTest, IdsArePoolWideAndNeverGivenTwice) {
    // Only distances from this number are checked, so it does not matter where the numbering
    // starts.
    const int first = Number(SubscribeForId("/topic/futures.TXF"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(Number(SubscribeForId("/topic/futures.MXF")), first + 1);
    // A client closing alone (a lost connection does this) does not send the numbering back.
    LumeriFutureStomp::PoolClient(0)->Close();
    EXPECT_EQ(Number(SubscribeForId("/topic/futures.TE")), first + 2);
    LumeriFutureStomp::CloseAll();
    EXPECT_EQ(Number(SubscribeForId("/topic/futures.TXF")), first + 3) << "a topic subscribed anew gets a new id";
}

TEST_F(LumeriFutureStompTest, QuotesAndBarsDecodeIntoTheRecordsWithTheirMessages) {
    const std::string quoteId = SubscribeForId("/topic/futures.TXF");
    const std::string mainId = SubscribeForId("/topic/futures.main");
    const std::string barsId = SubscribeForId("/topic/futures.kbar.TXF");
    // One message of each kind must be in before the lists are read at [0] below.
    ASSERT_TRUE(feedtest::Pump([] { LumeriFutureStomp::UpdateAll(0.02f); }, [] {
        return feedtest::Keyed(36).size() == 1 && feedtest::Keyed(37).size() == 1 && feedtest::Keyed(38).size() == 1;
    }));
    EXPECT_EQ(feedtest::Keyed(LumeriFutureStomp::kMsgQuote)[0].text, quoteId);
    EXPECT_EQ(feedtest::Keyed(LumeriFutureStomp::kMsgMainQuote)[0].text, mainId);
    EXPECT_EQ(feedtest::Keyed(LumeriFutureStomp::kMsgBars)[0].text, barsId);

    RefPtr<SubscribedFuture> quote = LumeriFutureStomp::FindQuote("/topic/futures.TXF");
    ASSERT_TRUE(quote);
    double price = 0, part3 = 0, part5 = 0, part6 = 0;
    // part7 starts at -1, so the later check for 0 or more fails if GetLastMatch leaves it
    // unwritten.
    int32_t volume = 0, part2 = 0, part7 = -1, part8 = -1;
    std::string time;
    ASSERT_TRUE(quote->GetLastMatch(price, volume, part2, part3, time, part5, part6, part7, part8));
    EXPECT_GT(price, 0);
    EXPECT_LT(part5, part6) << "bid below ask";
    EXPECT_GE(part7, 0);
    std::vector<std::pair<float, float>> depth;
    quote->GetDepthBuy(depth);
    EXPECT_EQ(depth.size(), 5u);
    float spread = 0;
    EXPECT_TRUE(quote->GetSpread(spread));

    RefPtr<SubscribedFuture> bars = LumeriFutureStomp::FindQuote("/topic/futures.kbar.TXF");
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->kbars.size(), 2u) << "the snapshot's bars, one per minute";
    // The tick reports 3, one for each topic subscribed above, and brings the second bars message
    // awaited next. bars still points to the record found earlier, so the size check sees the
    // update in place.
    ASSERT_EQ(env_->Tick(), 3);
    ASSERT_TRUE(feedtest::Pump([] { LumeriFutureStomp::UpdateAll(0.02f); },
                               [] { return feedtest::Keyed(LumeriFutureStomp::kMsgBars).size() == 2; }));
    EXPECT_EQ(bars->kbars.size(), 2u) << "the current minute's bar is replaced, not added";

    // Subscribing a live topic again gives its id and sends nothing.
    std::string again;
    EXPECT_TRUE(feedtest::Pump([] { LumeriFutureStomp::UpdateAll(0.1f); },
                               [&] { return LumeriFutureStomp::SubscribeTopic("/topic/futures.TXF", again); }));
    EXPECT_EQ(again, quoteId);
    // So does a bar topic, whose record holds bars and no match: a second screen reads its bars at once.
    std::string barsAgain;
    EXPECT_TRUE(feedtest::Pump([] { LumeriFutureStomp::UpdateAll(0.1f); }, [&] {
        return LumeriFutureStomp::SubscribeTopic("/topic/futures.kbar.TXF", barsAgain);
    }));
    EXPECT_EQ(barsAgain, barsId);
    // The two repeated calls add nothing to the three subscriptions made at the start.
    EXPECT_EQ(env_->Subscribes().size(), 3u);
}

}  // namespace
