// GameCenter's frame against the simulator: service tokens for the configured credentials, the tick after
// sign-in, one renewal for a burst of 401 replies, and none for a late 401 of a token already renewed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/AsciiCase.h"
#include "foundation/Clock.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "net/HTTPRequest.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

using testsupport::Simulator;

class GameCenterServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        StockPreset::Table().Clear();
        connection_.SetCaFile(Simulator::CaFile());
        // Each test has a scope of its own on the simulator; the configured origin is rewritten to it.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope_ = std::string("/dccore-") + info->name() + "/";
        std::string origin = ConfigNyrelDataApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection_.SetHostRewrite(origin,
                                   "https://127.0.0.1:" + std::to_string(Simulator::Port("https")) + scope_);
        Simulator::Control("POST", "/service/reset", "{\"path\":\"" + scope_ + "\"}");
    }
    void TearDown() override {
        InternetStateImp::Instance()->ForceStatus(-1);
        StockPreset::Table().Clear();
    }

    // The "auth" calls the simulator saw in this test's scope.
    int AuthCalls() const {
        std::string log = Simulator::Control("GET", "/service/requests?path=" + scope_);
        int auths = 0;
        for (size_t at = log.find("nyrel2-api/auth"); at != std::string::npos;
             at = log.find("nyrel2-api/auth", at + 1))
            ++auths;
        return auths;
    }

    // Polls and ticks as the frame loop does until `done` holds; false after the time limit.
    bool RunUntil(const std::function<bool()>& done, int limitMs = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            connection_.Poll();
            center_.Update(1.0f / 60.0f);
            window_.Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    UserProfile profile_{"/nonexistent-documents"};
    CustomUIManager window_;
    HTTPConnectionImp connection_;
    GameCenter center_{&connection_};
    std::string scope_;
};

struct TokenCase {
    bool (GameCenter::*request)(const std::string&);
    std::string GameCenter::*token;
    const char* segment;
};

TEST_F(GameCenterServiceTest, EveryServiceIssuesATokenForTheConfiguredCredentials) {
    const TokenCase cases[] = {
        {&GameCenter::RequestMarrowinToken, &GameCenter::marrowinToken, "MarrowinApi-"},
        {&GameCenter::RequestTarvikToken, &GameCenter::tarvikToken, "tarvikApi-"},
        {&GameCenter::RequestOrvathToken, &GameCenter::orvathToken, "OrvathApi-"},
        {&GameCenter::RequestHollinToken, &GameCenter::hollinToken, "HollinApi-"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.segment);
        ASSERT_TRUE((center_.*c.request)("test"));
        ASSERT_TRUE(RunUntil([&] { return !center_.roleTokenPending.Any(); }));
        // The simulator names its tokens after the service's path segment (in lower case).
        EXPECT_EQ(AsciiLower(center_.*c.token).rfind(AsciiLower(c.segment), 0), 0u) << center_.*c.token;
    }
    ASSERT_TRUE(center_.RequestDataToken(false, "test"));
    ASSERT_TRUE(RunUntil([&] { return !center_.dataTokenPending; }));
    EXPECT_EQ(center_.dataToken.rfind("nyrel2-api-", 0), 0u) << center_.dataToken;
}

TEST_F(GameCenterServiceTest, SignedInTickGetsATokenThenTheStockTableAndTheTradingDay) {
    center_.loginState = 2;  // as the member information reply leaves it
    ASSERT_TRUE(RunUntil([&] { return center_.loginState == 3; }));
    EXPECT_FALSE(center_.dataToken.empty());
    EXPECT_TRUE(center_.stockTableCurrent);

    // The simulator answers with the resource stock table: one row per line after the header.
    std::string table = testsupport::ReadFileBytes(testsupport::SourcePath("media/stock.txt"));
    int rows = 0;
    for (char c : table)
        rows += c == '\n';
    if (!table.empty() && table.back() != '\n')
        ++rows;
    EXPECT_EQ(StockPreset::Table().Count(), rows - 1);

    // The trading-day query went out with the token: weekdays in Taipei are trading days on the simulator.
    ASSERT_TRUE(
        RunUntil([&] { return center_.tradingDayTimer > 1000.0f && connection_.TransferCount() == 0; }));
    std::tm now{};
    GetTaipeiTime(now);
    EXPECT_EQ(center_.isTradingDay, now.tm_wday != 0 && now.tm_wday != 6);
}

TEST_F(GameCenterServiceTest, BurstOfExpiredTokenRepliesRenewsOnce) {
    center_.loginState = 3;
    ASSERT_TRUE(RunUntil([&] { return !center_.dataToken.empty() && connection_.TransferCount() == 0; }));
    std::string first = center_.dataToken;
    Simulator::Control("POST", "/service/expire", "{\"path\":\"" + scope_ + "\",\"family\":\"nyrel2-api\"}");

    // Three screens' data requests come back 401; each screen expires the token as its message handler does.
    static int expired;
    expired = 0;
    auto reader = [](HTTPRequest* request) {
        GameCenter* center = GameCenter::Instance();
        DataNode document;
        int32_t status = -1;
        center->ParseApiReply(request, &document, &status);
        if (status == 401) {
            ++expired;
            center->ExpireRefusedDataToken();
        }
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            center_.RequestDataApi("api/data/BU1-10001a/2330/" + std::to_string(10 + i), reader, false, ""));
    ASSERT_TRUE(RunUntil([&] { return expired == 3 && !center_.dataToken.empty(); }));
    EXPECT_NE(center_.dataToken, first);

    // One new token for the three: the simulator saw two "auth" calls in this scope.
    EXPECT_EQ(AuthCalls(), 2) << Simulator::Control("GET", "/service/requests?path=" + scope_);
}

TEST_F(GameCenterServiceTest, A401ForATokenRenewedMeanwhileRenewsNothing) {
    center_.loginState = 3;
    ASSERT_TRUE(RunUntil([&] { return !center_.dataToken.empty() && connection_.TransferCount() == 0; }));
    const std::string first = center_.dataToken;
    Simulator::Control("POST", "/service/expire", "{\"path\":\"" + scope_ + "\",\"family\":\"nyrel2-api\"}");

    static int refusals;
    static int renewals;
    refusals = 0;
    renewals = 0;
    auto reader = [](HTTPRequest* request) {
        GameCenter* center = GameCenter::Instance();
        DataNode document;
        int32_t status = -1;
        center->ParseApiReply(request, &document, &status);
        if (status == 401) {
            ++refusals;
            renewals += center->ExpireRefusedDataToken();
        }
    };
    // The first refusal is the held token's: it is renewed.
    ASSERT_TRUE(center_.RequestDataApi("api/data/BU1-10001a/2330/20", reader, false, ""));
    ASSERT_TRUE(RunUntil([&] { return refusals == 1 && !center_.dataToken.empty(); }));
    const std::string second = center_.dataToken;
    ASSERT_NE(second, first);

    // A request that went out under the old token and comes back after the renewal: its 401 drops nothing.
    center_.dataToken = first;
    ASSERT_TRUE(center_.RequestDataApi("api/data/BU1-10001a/2330/21", reader, false, ""));
    center_.dataToken = second;
    ASSERT_TRUE(RunUntil([&] { return refusals == 2 && connection_.TransferCount() == 0; }));
    EXPECT_EQ(renewals, 1);
    EXPECT_EQ(center_.dataToken, second);
    EXPECT_EQ(AuthCalls(), 2) << Simulator::Control("GET", "/service/requests?path=" + scope_);
}

}  // namespace
