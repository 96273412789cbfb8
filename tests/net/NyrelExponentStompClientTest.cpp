// The index feed against the simulator: ids from the topic text, snapshots and updates decoded into the index
// records, the raw exchange-wide topics, and no second SUBSCRIBE for a live topic.
#include "net/NyrelExponentStompClient.h"

#include "net/FeedTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using feedtest::Simulator;

namespace {

// Checks the index feed in two layers: a table test of the id rule that needs no server, and
// fixture tests that talk to the simulator through the client's static functions. The fixture
// tests pump UpdateInstance until a condition holds; a subscribe is retried inside that pump until
// it returns true, after which the record is looked up by topic and the UI messages are read back
// by key. The client's state is shared through those static functions, so the fixture closes it
// before and after a test to keep subscriptions from carrying over.
TEST(NyrelExponentStompClientIdTest, IdComesFromTheTopicText) {
    const struct {
        const char* topic;
        const char* id;
    } cases[] = {
        {"/topic/securitiesIndex.0050", "sub-50"},
        {"/topic/securitiesIndex.23x", "sub-23"},
        {"/topic/securitiesIndex", "sub-0"},  // no '.': the whole topic, which starts with no number
        {"/topic/taiex", "sub-2"},
        {"/topic/taiex.tpex", "sub-2"},
        {"/topic/tpex", "sub-3"},
        {"/topic/other", ""},
    };
    // The number after the '.' is read up to the first character that is no digit, so "23x" gives
    // 23. "/topic/taiex.tpex" holds both exchange names and must give taiex's sub-2, not sub-3. A
    // topic that fits no rule gives an empty id.
    for (const auto& c : cases)
        EXPECT_EQ(NyrelExponentStompClient::SubscriptionIdOf(c.topic), c.id) << c.topic;
}

class NyrelExponentStompClientTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        env_ = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("index"));
        ASSERT_TRUE(env_->Ready());
        // Drops an instance left by an earlier test, so that the count of SUBSCRIBE frames below
        // starts from nothing.
        NyrelExponentStompClient::CloseInstance();
    }

    // Also runs after a skipped SetUp, where env_ is still null. The client is closed before the
    // environment it talks to goes away.
    void TearDown() override {
        if (env_)
            NyrelExponentStompClient::CloseInstance();
        env_.reset();
    }

    // One attempt a step with 0.02 s of frame time between them; false when the pump gives up
    // first.
    static bool SubscribeUntilTrue(const std::string& topic, std::string& id) {
        return feedtest::Pump([] { NyrelExponentStompClient::UpdateInstance(0.02f); },
                              [&] { return NyrelExponentStompClient::SubscribeIndex(topic, id); });
    }

    std::unique_ptr<feedtest::FeedEnvironment> env_;
};

TEST_F(NyrelExponentStompClientTest, SnapshotHistoryAndUpdatesReachTheRecord) {
    std::string id;
    ASSERT_TRUE(SubscribeUntilTrue("/topic/securitiesIndex.0050", id));
    EXPECT_EQ(id, "sub-50");
    RefPtr<SubscribedExponent> record = NyrelExponentStompClient::FindExponent("/topic/securitiesIndex.0050");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->key, "sub-50");
    EXPECT_EQ(record->rows.size(), 20u) << "the snapshot's details, inflated and cut into rows";
    double value = 0, change = 0, percent = 0, part3 = 0;
    int32_t part1 = 0;
    std::string time;
    ASSERT_TRUE(record->GetLatest(value, change, percent, part1, part3, time));
    EXPECT_GT(value, 0);
    EXPECT_EQ(time.size(), 14u) << "yyyymmddhhmmss";
    double open = 0, high = 0, low = 0, previous = 0;
    record->GetOpenHighLowClose(open, high, low, previous);
    EXPECT_GE(high, low);
    // The two values come from different getters, so this ties the latest row's change to the
    // previous close of the same record.
    EXPECT_NEAR(change, value - previous, 1e-6);

    ASSERT_EQ(env_->Tick(2), 2);
    // Three messages: one from the snapshot and one for each of the two ticks.
    ASSERT_TRUE(feedtest::Pump([] { NyrelExponentStompClient::UpdateInstance(0.02f); },
                               [] { return feedtest::Keyed(NyrelExponentStompClient::kMsgIndex).size() == 3; }));
    EXPECT_EQ(record->rows.size(), 22u) << "each new time adds a history row";
    for (const feedtest::Message& message : feedtest::Keyed(NyrelExponentStompClient::kMsgIndex))
        EXPECT_EQ(message.text, "sub-50");

    // Ten frames of 0.1 s cover a full second of asking again; the answer stays true while the
    // simulator still counts one SUBSCRIBE.
    for (int i = 0; i < 10; ++i) {
        NyrelExponentStompClient::UpdateInstance(0.1f);
        EXPECT_TRUE(NyrelExponentStompClient::SubscribeIndex("/topic/securitiesIndex.0050", id));
    }
    EXPECT_EQ(env_->Subscribes().size(), 1u) << "a live topic is never subscribed twice";
}

TEST_F(NyrelExponentStompClientTest, ExchangeTopicsKeepTheirContentAndIdsStayUnique) {
    std::string id;
    ASSERT_TRUE(SubscribeUntilTrue("/topic/taiex", id));
    EXPECT_EQ(id, "sub-2");
    RefPtr<SubscribedExponent> record = NyrelExponentStompClient::FindExponent("/topic/taiex");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->data.empty()) << "kept unparsed";
    ASSERT_FALSE(record->contentText.empty());
    EXPECT_NE(record->contentText.find("\"data\":"), std::string::npos);
    EXPECT_NE(record->contentText.find("\"details\":"), std::string::npos);

    // Another topic whose id would also be sub-2 would mix its messages with the first one's.
    std::string other;
    // Repeated over a second of frame time, so that a refusal cannot be a passing one that a later
    // try would get round.
    for (int i = 0; i < 10; ++i) {
        NyrelExponentStompClient::UpdateInstance(0.1f);
        EXPECT_FALSE(NyrelExponentStompClient::SubscribeIndex("/topic/taiex.futures", other));
    }
    EXPECT_TRUE(other.empty());

    // The record pointer taken above is still held here, which is what the last check needs.
    NyrelExponentStompClient::CloseInstance();
    EXPECT_FALSE(NyrelExponentStompClient::FindExponent("/topic/taiex")) << "a close deletes the records";
    EXPECT_FALSE(record->contentText.empty()) << "a holder keeps its reference";
}

}  // namespace
