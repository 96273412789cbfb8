// The alert feed against the simulator: ids unique across the pool and never reused, the last body per
// destination and the subscription number in the UI message.
#include "net/FinancialDrexoStomp.h"

#include "net/FeedTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using feedtest::Simulator;

namespace {

// Runs the static alert feed against a service simulator, with a fresh environment and client pool
// for each test. The environment is created before the pool; on the way out the clients are
// closed, the stored bodies cleared and the pool destroyed before the environment goes. Tests move
// the feed along by pumping UpdateAll until a condition holds, so subscribing is simply repeated
// until an id appears. Bodies are published through the simulator's control call and read back as
// last bodies, queued bodies and UI messages.
class FinancialDrexoStompTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        // If the environment is not ready, the ASSERT leaves SetUp before CreatePool. env_ is
        // already set by then, so TearDown still makes all its pool calls.
        env_ = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("alerts"));
        ASSERT_TRUE(env_->Ready());
        FinancialDrexoStomp::CreatePool();
    }

    void TearDown() override {
        // googletest calls TearDown even after a skipped SetUp. env_ is null then, and no pool was
        // made that would need closing.
        if (!env_)
            return;
        FinancialDrexoStomp::CloseAll();
        FinancialDrexoStomp::ClearData();
        FinancialDrexoStomp::DestroyPool();
        env_.reset();
    }

    static std::string SubscribeForId(const std::string& topic) {
        std::string id;
        // SubscribeTopic serves as the pump's condition and is retried until it fills in an id;
        // its own return value is ignored here. The pump's result is dropped too, so callers must
        // check for an empty id.
        feedtest::Pump([] { FinancialDrexoStomp::UpdateAll(0.02f); }, [&] {
            FinancialDrexoStomp::SubscribeTopic(topic, id);
            return !id.empty();
        });
        return id;
    }

    std::unique_ptr<feedtest::FeedEnvironment> env_;
};

TEST_F(FinancialDrexoStompTest, IdsAreUniqueAcrossClientsAndNeverReused) {
    std::set<std::string> ids;
    // One topic more than the first client is expected to take: 30 land on client 0 and the 31st
    // on client 1, so the ids compared come from two clients.
    for (int i = 0; i < 31; ++i) {
        const std::string id = SubscribeForId("/topic/alert.pool" + std::to_string(i));
        ASSERT_FALSE(id.empty());
        EXPECT_TRUE(ids.insert(id).second) << id << " given twice";
    }
    EXPECT_EQ(FinancialDrexoStomp::PoolClient(0)->SubscriptionCount(), 30u);
    EXPECT_EQ(FinancialDrexoStomp::PoolClient(1)->SubscriptionCount(), 1u);

    FinancialDrexoStomp::CloseAll();
    const std::string after = SubscribeForId("/topic/alert.pool0");
    // The set still holds all 31 earlier ids, so the new one must differ from each of them, not
    // just from the id this topic had before.
    EXPECT_EQ(ids.count(after), 0u) << "after a close the topic gets a new id";
}

TEST_F(FinancialDrexoStompTest, LastBodyIsKeptPerDestinationAndTheMessageCarriesTheNumber) {
    const std::string id = SubscribeForId("/topic/alert.longShort");
    std::string again;
    // Unlike SubscribeForId, this waits until SubscribeTopic returns true. The id it reports for
    // the known topic must be the one given at first.
    ASSERT_TRUE(feedtest::Pump([] { FinancialDrexoStomp::UpdateAll(0.02f); },
                               [&] { return FinancialDrexoStomp::SubscribeTopic("/topic/alert.longShort", again); }));
    EXPECT_EQ(again, id);
    // One data message is due before the test publishes anything; its body is the snapshot read
    // next.
    ASSERT_TRUE(feedtest::Pump([] { FinancialDrexoStomp::UpdateAll(0.02f); },
                               [] { return feedtest::Count(FinancialDrexoStomp::kMsgData) == 1; }));
    const std::string snapshot = FinancialDrexoStomp::GetLastBody("/topic/alert.longShort");
    EXPECT_NE(snapshot.find("\"signals\""), std::string::npos) << snapshot;

    for (const char* body : {"{\"n\":1}", "{\"n\":2}"}) {
        // Exactly one delivery is demanded per publish. The body is JSON inside a JSON string,
        // hence JsonEscape: its quotes would otherwise end the outer string early.
        ASSERT_EQ(Simulator::Control("POST", "/publish",
                                     "{\"destination\":\"/topic/alert.longShort\",\"path\":\"" + env_->Path() +
                                         "\",\"body\":\"" + JsonEscape(body) + "\"}"),
                  "{\"delivered\":1}");
    }
    // The count is a running total: 1 for the snapshot plus 2 published makes 3, so both bodies
    // are in before the last one is read.
    ASSERT_TRUE(feedtest::Pump([] { FinancialDrexoStomp::UpdateAll(0.02f); },
                               [] { return feedtest::Count(FinancialDrexoStomp::kMsgData) == 3; }));
    EXPECT_EQ(FinancialDrexoStomp::GetLastBody("/topic/alert.longShort"), "{\"n\":2}");
    EXPECT_EQ(FinancialDrexoStomp::GetLastBody("/topic/alert.never"), "");
    for (const feedtest::Message& message : feedtest::Messages()) {
        if (message.id == FinancialDrexoStomp::kMsgData) {
            // The number starts after the first four characters of the id, and p1 must carry the
            // same number in each data message.
            EXPECT_EQ(message.p1, uint64_t(std::atoi(id.c_str() + 4)));
        }
    }
    // However often SubscribeTopic was called for the topic, only one subscribe may have been
    // recorded.
    EXPECT_EQ(env_->Subscribes().size(), 1u);

    FinancialDrexoStomp::ClearData();
    EXPECT_EQ(FinancialDrexoStomp::GetLastBody("/topic/alert.longShort"), "");
}

TEST_F(FinancialDrexoStompTest, AQueuedTopicKeepsEveryBodyOfAFrameInOrder) {
    const std::string topic = "/topic/account.9A95-0012468";
    // Queueing is switched on before the subscription exists, so no body of the topic can arrive
    // ahead of it.
    FinancialDrexoStomp::QueueBodies(topic);
    SubscribeForId(topic);
    std::string held;
    ASSERT_TRUE(feedtest::Pump([] { FinancialDrexoStomp::UpdateAll(0.02f); },
                               [&] { return FinancialDrexoStomp::SubscribeTopic(topic, held); }));
    std::vector<std::string> taken;
    const auto publish = [&](const std::string& body) {
        // A failed ASSERT returns from this lambda only; the test records the failure and carries
        // on.
        ASSERT_EQ(Simulator::Control("POST", "/publish",
                                     "{\"destination\":\"" + topic + "\",\"path\":\"" + env_->Path() +
                                         "\",\"body\":\"" + JsonEscape(body) + "\"}"),
                  "{\"delivered\":1}");
    };
    // Two messages back to back: the last body keeps one, the queue both, oldest first.
    publish(R"({"fn":"RN","req":"Q1"})");
    publish(R"({"fn":"RF","seq":"F1"})");
    ASSERT_TRUE(feedtest::Pump([] { FinancialDrexoStomp::UpdateAll(0.02f); },
                               [&] {
                                   // TakeBodies empties the queue, so batches are gathered across
                                   // pumps: the two bodies may come together or one at a time.
                                   for (std::string& body : FinancialDrexoStomp::TakeBodies(topic))
                                       taken.push_back(std::move(body));
                                   return taken.size() >= 2;
                               }));
    EXPECT_EQ(taken, (std::vector<std::string>{R"({"fn":"RN","req":"Q1"})", R"({"fn":"RF","seq":"F1"})"}));
    // Taking the queued bodies leaves the last body in place.
    EXPECT_EQ(FinancialDrexoStomp::GetLastBody(topic), R"({"fn":"RF","seq":"F1"})");
    EXPECT_TRUE(FinancialDrexoStomp::TakeBodies(topic).empty());
    EXPECT_TRUE(FinancialDrexoStomp::TakeBodies("/topic/account.other").empty());

    // Once given up, the topic's bodies no longer wait anywhere.
    FinancialDrexoStomp::StopQueueing(topic);
    publish(R"({"fn":"RC","req":"Q2"})");
    // The last body shows that the message has been handled; only after that does an empty queue
    // prove it was not queued.
    ASSERT_TRUE(feedtest::Pump(
        [] { FinancialDrexoStomp::UpdateAll(0.02f); },
        [&] { return FinancialDrexoStomp::GetLastBody(topic) == R"({"fn":"RC","req":"Q2"})"; }));
    EXPECT_TRUE(FinancialDrexoStomp::TakeBodies(topic).empty());
}

}  // namespace
