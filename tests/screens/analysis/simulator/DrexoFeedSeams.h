// The Drexo feed as the shell wires it, for a panel's test against the simulator: the role feed's address
// under the test's scope and its token, a STOMP host whose messages reach the window through the task queue,
// snapshots on every subscribe, and the feed's client pool; closed again in the reverse order. The fixture
// runs it on the suite's own simulator pinned to 10:00 of a trading Monday (2026/11/30).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "foundation/AsyncTask.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/FinancialDrexoStomp.h"
#include "net/NyrelStompClient.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"
#include "support/PinnedSimulator.h"
#include "ui/UIManager.h"

namespace drexofeedtest {

inline std::string& FeedUrl() {
    static std::string url;
    return url;
}
inline std::string FeedUrlNow() {
    return FeedUrl();
}
inline std::string FeedTokenNow() {
    return testsupport::Simulator::Token();
}

// False when the queue that carries the feed's work does not start.
inline bool OpenDrexoFeed(const std::string& scope, AsyncTaskQueue& queue) {
    FeedUrl() = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + scope +
                "FinancialDrexoWebSocket/chat/websocket";
    FeedEndpoints::SetSource(FeedEndpoints::Feed::kRole, &FeedUrlNow);
    FeedTokens::SetRoleTokenSource(&FeedTokenNow);
    if (!queue.Start(1))
        return false;
    StompClientHost stompHost;
    stompHost.taskQueue = &queue;
    stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) {
        BroadcastMessage(id, p1, p2, -1, nullptr);
    };
    stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
        BroadcastKeyText(id, text, p2, -1, nullptr);
    };
    NyrelStompClient::SetHost(stompHost);
    testsupport::Simulator::Control("POST", "/feeds",
                                    R"({"path":")" + scope + R"(","snapshots":true,"rate":0})");
    FinancialDrexoStomp::CreatePool();
    return true;
}

inline void CloseDrexoFeed(AsyncTaskQueue& queue) {
    FinancialDrexoStomp::CloseAll();
    FinancialDrexoStomp::ClearData();
    FinancialDrexoStomp::DestroyPool();
    NyrelStompClient::SetHost(StompClientHost());
    queue.Stop();
    FeedEndpoints::SetSource(FeedEndpoints::Feed::kRole, nullptr);
    FeedTokens::SetRoleTokenSource(nullptr);
}

// The feed pool's step over the real time passed since the step before, for a test's frame loop.
class FeedClock {
public:
    void Step() {
        const auto now = std::chrono::steady_clock::now();
        FinancialDrexoStomp::UpdateAll(std::chrono::duration<float>(now - last_).count());
        last_ = now;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

template <class Panel, class Owner>
class DrexoFeedFixture : public chaintest::AnalysisPanelChainFixture<Panel, Owner> {
protected:
    using ChainFixture = chaintest::AnalysisPanelChainFixture<Panel, Owner>;

    static void SetUpTestSuite() {
        ChainFixture::SetUpTestSuite();
        testsupport::PinnedSimulator::Start();
    }
    static void TearDownTestSuite() { testsupport::PinnedSimulator::Stop(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::PinnedSimulator::Started())
            << "the suite's own simulator did not start: " << testsupport::PinnedSimulator::StateDir();
        ChainFixture::SetUp();
        testsupport::PinnedSimulator::Pin(2026, 11, 30, 10, 0);
        ASSERT_TRUE(OpenDrexoFeed(this->scope, queue));
    }
    void TearDown() override {
        CloseDrexoFeed(queue);
        ChainFixture::TearDown();
        testsupport::PinnedSimulator::Unpin();
    }
    // Frames of the panel and of the feed pool, on the real time that passed, until `done`.
    bool RunFeed(const std::function<bool()>& done) {
        FeedClock clock;
        return this->RunFrames([&] {
            clock.Step();
            return done();
        });
    }

    AsyncTaskQueue queue;
};

}  // namespace drexofeedtest
