// The stock and convertible-bond quote feeds against the simulator: quotes decoded into the live stock
// registry and marked on the watches of their symbol (not broadcast to the windows), the twin pools,
// unsubscribing.
#include "net/LumeriStockStomp.h"

#include "net/FeedTestSupport.h"
#include "net/LumeriStockRegistry.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using feedtest::Simulator;

namespace {

// Stands in for the screens: keeps every message the registry broadcast.
class RecordingManager : public CustomUIManager {
public:
    std::vector<UIMessage> received;

protected:
    bool OfferToScreens(const UIMessage& message) override {
        received.push_back(message);
        return false;
    }
};

struct Pool {
    const char* name;
    void (*create)();
    void (*update)(float);
    void (*close)();
    void (*destroy)();
    bool (*subscribe)(const std::string&, std::string&);
    void (*unsubscribe)(const std::string&);
    NyrelStompClient* (*client)(size_t);
};

void PrintTo(const Pool& pool, std::ostream* out) {
    *out << pool.name;
}

const Pool kPools[] = {
    {"Stock", &LumeriStockStomp::CreatePool, &LumeriStockStomp::UpdateAll, &LumeriStockStomp::CloseAll,
     &LumeriStockStomp::DestroyPool, &LumeriStockStomp::SubscribeSymbol, &LumeriStockStomp::UnsubscribeSymbol,
     [](size_t i) -> NyrelStompClient* { return LumeriStockStomp::PoolClient(i); }},
    {"ConvertibleBond", &LumeriCBStockStomp::CreatePool, &LumeriCBStockStomp::UpdateAll,
     &LumeriCBStockStomp::CloseAll, &LumeriCBStockStomp::DestroyPool, &LumeriCBStockStomp::SubscribeSymbol,
     &LumeriCBStockStomp::UnsubscribeSymbol,
     [](size_t i) -> NyrelStompClient* { return LumeriCBStockStomp::PoolClient(i); }},
};

class LumeriStockStompTest : public testing::TestWithParam<Pool> {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        env_ = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("quotes"));
        ASSERT_TRUE(env_->Ready());
        LumeriStockRegistry::Instance().Clear();
        manager_ = std::make_unique<RecordingManager>();
        GetParam().create();
    }

    void TearDown() override {
        if (!env_)
            return;
        GetParam().close();
        GetParam().destroy();
        LumeriStockRegistry::Instance().Clear();
        manager_.reset();
        env_.reset();
    }

    void Frame(float dt = 0.02f) {
        GetParam().update(dt);
        manager_->Update(0);
    }

    // Whether a quote message reached the windows at all: quotes go to the watches only.
    bool QuoteBroadcast() const {
        for (const UIMessage& message : manager_->received) {
            if (message.id == LumeriStockRegistry::kMsgQuote)
                return true;
        }
        return false;
    }

    // Whether a live quote was marked on the watch since the last look.
    static bool Quoted(QuoteWatch& watch) {
        return (watch.Take() & LumeriStockRegistry::kLiveQuoteChange) != 0;
    }

    // The record's last match, read under the registry's lock.
    static std::string Match(LumeriStock& record) {
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        return record.match;
    }

    std::unique_ptr<feedtest::FeedEnvironment> env_;
    std::unique_ptr<RecordingManager> manager_;
};

INSTANTIATE_TEST_SUITE_P(Feed, LumeriStockStompTest, testing::ValuesIn(kPools),
                         [](const testing::TestParamInfo<Pool>& info) { return info.param.name; });

TEST_P(LumeriStockStompTest, QuotesReachTheRegistryAndTheWatchesOfTheirSymbol) {
    QuoteWatch watch;
    watch.Watch("2330");
    QuoteWatch other;
    other.Watch("2317");
    std::string id;
    bool first = true;
    bool firstResult = true;
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] {
        const bool taken = GetParam().subscribe("2330", id);
        if (first && !id.empty()) {
            first = false;
            firstResult = taken;
        }
        return taken;
    }));
    EXPECT_FALSE(firstResult) << "the call that sends the SUBSCRIBE answers false";
    EXPECT_EQ(id, "sub-2330");
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] { return Quoted(watch); }));
    EXPECT_FALSE(Quoted(other)) << "another symbol's watch";
    EXPECT_FALSE(QuoteBroadcast()) << "a quote is not broadcast to the windows";
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find("2330");
    ASSERT_TRUE(record);
    double high = 0;
    double low = 0;
    ASSERT_TRUE(record->GetDayHighLow(high, low));
    EXPECT_GE(high, low);
    double a = 0;
    double b = 0;
    double c = 0;
    ASSERT_TRUE(record->GetBullBearRef(a, b, c));
    // Limit up, limit down, then the reference between them.
    EXPECT_GT(a, c);
    EXPECT_GT(c, b);

    // A quote of known numbers, then two rounds of live ones.
    const std::string content = "{\"match\":\"612.00,5,100,3060,20240506093000,611.50,612.50\",\"seq\":\"77\","
                                "\"dayHighLow\":\"620.00,600.00\",\"exchange\":\"TPEx\",\"tradingSession\":0}";
    const std::string body = "{\"content\":\"" + JsonEscape(content) + "\"}";
    ASSERT_EQ(Simulator::Control("POST", "/publish",
                                 "{\"destination\":\"/topic/quote.2330\",\"path\":\"" + env_->Path() +
                                     "\",\"body\":\"" + JsonEscape(body) + "\"}"),
              "{\"delivered\":1}");
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] {
        return Match(*record) == "612.00,5,100,3060,20240506093000,611.50,612.50,77";
    }));
    EXPECT_TRUE(Quoted(watch));
    {
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        EXPECT_EQ(record->match, "612.00,5,100,3060,20240506093000,611.50,612.50,77");
        ASSERT_TRUE(record->GetDayHighLow(high, low));
        EXPECT_DOUBLE_EQ(high, 620.0);
        EXPECT_DOUBLE_EQ(low, 600.0);
        std::string exchange;
        record->GetExchange(exchange);
        EXPECT_EQ(exchange, "TPEx");
    }

    ASSERT_EQ(env_->Tick(2), 2);
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] {
        const std::string match = Match(*record);
        return match.rfind(",77") != match.size() - 3;
    })) << "the live quotes replace it";
    EXPECT_TRUE(Quoted(watch));
    EXPECT_FALSE(Quoted(other));
    EXPECT_FALSE(QuoteBroadcast());
}

TEST_P(LumeriStockStompTest, UnsubscribeFreesTheRoomAndASecondSubscribeSendsAgain) {
    std::string id;
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] { return GetParam().subscribe("1101", id); }));
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] { return GetParam().subscribe("2603", id); }));
    NyrelStompClient* client = GetParam().client(0);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->SubscriptionCount(), 2u);

    GetParam().unsubscribe("1101");
    EXPECT_EQ(client->SubscriptionCount(), 1u);
    EXPECT_FALSE(client->IsSubscribed("1101"));
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] { return GetParam().subscribe("1101", id); }));

    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] { return env_->Subscribes().size() >= 3; }));
    std::vector<std::string> ids;
    for (const auto& subscribe : env_->Subscribes())
        ids.push_back(subscribe.first);
    EXPECT_EQ(ids, (std::vector<std::string>{"sub-1101", "sub-2603", "sub-1101"}));
    EXPECT_EQ(Simulator::Control("POST", "/publish",
                                 "{\"destination\":\"/topic/quote.1101\",\"path\":\"" + env_->Path() +
                                     "\",\"body\":\"{}\"}"),
              "{\"delivered\":1}")
        << "subscribed once again, not twice";
}

TEST_P(LumeriStockStompTest, EveryClientComesBackWithItsSymbolsAfterTheSimulatorDrops) {
    // One watch per symbol; a round is complete once every watch has heard a quote.
    std::vector<QuoteWatch> watches(31);
    std::vector<bool> heard(watches.size(), false);
    const auto everyQuoted = [&] {
        for (size_t i = 0; i < watches.size(); ++i)
            heard[i] = Quoted(watches[i]) || heard[i];
        return std::find(heard.begin(), heard.end(), false) == heard.end();
    };
    for (int i = 0; i < 31; ++i) {
        std::string id;
        const std::string symbol = std::to_string(3001 + i);
        watches[static_cast<size_t>(i)].Watch(symbol);
        ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] { return GetParam().subscribe(symbol, id); })) << symbol;
    }
    EXPECT_EQ(GetParam().client(1)->SubscriptionCount(), 1u);
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] { return env_->Subscribes().size() == 31; }));

    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, everyQuoted)) << "the snapshots";
    heard.assign(watches.size(), false);
    ASSERT_EQ(env_->Drop(), 2);
    // Back by themselves, subscribed again, each symbol with a fresh snapshot.
    ASSERT_TRUE(feedtest::Pump([&] { Frame(0.1f); }, everyQuoted));
    EXPECT_EQ(env_->OpenConnections(), 2);
    // Every symbol is asked for again on its client's new connection. The frames run the clients' clocks a
    // tenth of a second each, so on a busy machine a client may also miss a heart-beat and come back once
    // more, asking for its symbols again: what counts is that none is left out.
    std::map<std::string, int> asked;
    for (const auto& subscribe : env_->Subscribes())
        ++asked[subscribe.first];
    for (int i = 0; i < 31; ++i)
        EXPECT_GE(asked["sub-" + std::to_string(3001 + i)], 2) << 3001 + i;
    EXPECT_GE(env_->Subscribes().size(), 62u);
    EXPECT_EQ(GetParam().client(0)->SubscriptionCount(), 30u) << "a lost connection keeps the symbols";

    heard.assign(watches.size(), false);
    ASSERT_EQ(env_->Tick(), 31);
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, everyQuoted));
    EXPECT_FALSE(QuoteBroadcast());
}

// The overview asks for sixty rows in one frame once its clients are connected: each client takes its room
// at once and sends every SUBSCRIBE of the frame, not one a frame as the throttle would pace them.
TEST_P(LumeriStockStompTest, SixtySymbolsAskedInOneFrameAllReachTheServerAtOnce) {
    NyrelStompClient* first = GetParam().client(0);
    NyrelStompClient* second = GetParam().client(1);
    ASSERT_TRUE(feedtest::Pump([&] { Frame(); }, [&] {
        return first->EnsureConnected() == NyrelStompClient::kConnected &&
               second->EnsureConnected() == NyrelStompClient::kConnected;
    }));
    Frame(1.0f);  // past any throttle of the connect
    std::vector<QuoteWatch> watches(60);
    std::vector<std::pair<std::string, std::string>> expected;
    for (size_t i = 0; i < watches.size(); ++i) {
        const std::string symbol = std::to_string(4001 + i);
        watches[i].Watch(symbol);
        std::string id;
        EXPECT_FALSE(GetParam().subscribe(symbol, id)) << "sent, not yet quoted";
        EXPECT_EQ(id, "sub-" + symbol);
        expected.emplace_back(id, "/topic/quote." + symbol);
    }
    EXPECT_EQ(first->SubscriptionCount(), 30u);
    EXPECT_EQ(second->SubscriptionCount(), 30u);

    // The frame time stands still from here, so the throttle never runs out: every symbol is heard only if
    // its SUBSCRIBE left with the frame that asked for it.
    std::vector<bool> heard(watches.size(), false);
    ASSERT_TRUE(feedtest::Pump([&] { Frame(0); }, [&] {
        for (size_t i = 0; i < watches.size(); ++i)
            heard[i] = Quoted(watches[i]) || heard[i];
        return std::find(heard.begin(), heard.end(), false) == heard.end();
    })) << "the snapshots of every symbol";
    std::vector<std::pair<std::string, std::string>> seen = env_->Subscribes();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected) << "each symbol subscribed once";
}

TEST(LumeriStockStompPoolsTest, TheTwinsKeepTheirOwnPools) {
    if (!Simulator::Available())
        GTEST_SKIP() << "needs the service simulator (run through CTest)";
    feedtest::FeedEnvironment env(feedtest::TestPath("quote-pools"));
    ASSERT_TRUE(env.Ready());
    LumeriStockStomp::CreatePool();
    LumeriCBStockStomp::CreatePool();
    std::string id;
    ASSERT_TRUE(feedtest::Pump([] { LumeriStockStomp::UpdateAll(0.02f); },
                               [&] { return LumeriStockStomp::SubscribeSymbol("2330", id); }));
    EXPECT_EQ(LumeriStockStomp::PoolClient(0)->SubscriptionCount(), 1u);
    EXPECT_EQ(LumeriCBStockStomp::PoolClient(0)->SubscriptionCount(), 0u);
    EXPECT_EQ(LumeriCBStockStomp::PoolClient(0)->GetState(), NyrelStompClient::kIdle);
    EXPECT_STREQ(LumeriCBStockStomp::PoolClient(0)->GetClassName(), "LumeriCBStockStomp");
    EXPECT_EQ(LumeriCBStockStomp::CheckClient(LumeriStockStomp::PoolClient(0)), nullptr);
    EXPECT_EQ(LumeriStockStomp::CheckClient(LumeriStockStomp::PoolClient(3)), LumeriStockStomp::PoolClient(3));
    LumeriStockStomp::CloseAll();
    LumeriStockStomp::DestroyPool();
    LumeriCBStockStomp::DestroyPool();
    LumeriStockRegistry::Instance().Clear();
}

}  // namespace
