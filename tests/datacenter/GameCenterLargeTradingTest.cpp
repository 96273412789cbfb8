// GameCenter's large-trade requests against the simulator: the path each role asks, minutes merged across the
// groups with amounts past 32 bits, the last average volume handed to the live registry, and the failure texts
// of message 25 (a 401 also renews the data token).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "foundation/RefMutex.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;

constexpr int32_t kMsgLargeTradingPower = 213;
constexpr int32_t kMsgRegistryFailure = 25;
// An unlisted stock whose large trades the simulator serves as one fixed day, its first minute past 2^31.
const char* const kFixedDayStock = "9999";

std::string Text(int32_t id) {
    std::string text;
    GetText(text, id);
    return text;
}

class GameCenterLargeTradingTest : public DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        LumeriStockRegistry::Instance().Clear();
    }
    // The stock's summary as the registry holds it, or "" when it holds none.
    std::string Summary(const std::string& symbol) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find(symbol);
        if (!record)
            return std::string();
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        return record->hasSummary ? record->summaryText : std::string();
    }
};

TEST_F(GameCenterLargeTradingTest, EachRoleAsksItsPath) {
    struct Case {
        int32_t role;
        const char* path;
    } cases[] = {{1, "nyrel2-api/api/realtime/largeTradingPower/2330"},
                 {0, "nyrel2-api/api/realtime/tarvik/sellBuyGroup/2330"},
                 {2, "nyrel2-api/api/realtime/tarvik/sellBuyGroup/2330"},
                 {6, "nyrel2-api/api/realtime/tarvik/sellBuyGroup/2330"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        center.SetServerRole(c.role);
        const int count = window.Count(kMsgLargeTradingPower);
        ASSERT_TRUE(center.RequestLargeTradingPower("2330", false, "L"));
        ASSERT_TRUE(RunUntilMessage(kMsgLargeTradingPower, count + 1));
        EXPECT_EQ(Status(Last(kMsgLargeTradingPower)), 0);
        LoggedRequest sent = Logged().back();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.authorization, "Bearer " + center.dataToken);
    }
    ASSERT_TRUE(center.RequestLastAverageVolume("00632R", false, "L"));
    ASSERT_TRUE(RunUntil([&] { return !Summary("00632R").empty(); }));
    EXPECT_EQ(Logged().back().path, "nyrel2-api/api/stock/lastAverageVolume/00632R");
    // A key cannot reach another resource.
    ASSERT_TRUE(center.RequestLargeTradingPower("../x?", false, "L"));
    ASSERT_TRUE(RunUntil([&] { return Logged().back().path.find("%2Fx%3F") != std::string::npos; }));

    EXPECT_FALSE(center.RequestLargeTradingPower("", false, "L"));
    EXPECT_FALSE(center.RequestLastAverageVolume("", false, "L"));
    center.dataToken.clear();
    const size_t logged = Logged().size();
    EXPECT_FALSE(center.RequestLargeTradingPower("2330", false, "L"));
    EXPECT_FALSE(center.RequestLastAverageVolume("2330", false, "L"));
    EXPECT_EQ(Logged().size(), logged);
}

TEST_F(GameCenterLargeTradingTest, MinutesMergeAcrossGroupsWithAmountsPast32Bits) {
    center.SetServerRole(1);
    ASSERT_TRUE(center.RequestLargeTradingPower(kFixedDayStock, false, "L"));
    ASSERT_TRUE(RunUntilMessage(kMsgLargeTradingPower));
    ASSERT_EQ(Status(Last(kMsgLargeTradingPower)), 0);
    // The minutes after 0900, 0901, 0902 and 0959, in the order the first group names them; the block trade
    // at 1300 names a minute no group has and adds nothing.
    std::vector<std::string> keys;
    for (size_t i = 0; i < center.largeTradingList.Size(); ++i)
        keys.push_back(center.largeTradingList.At(i)->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"202612010901", "202612010902", "202612010903", "202612011000"}));
    RefPtr<datacenter::LargeTradingData> first = center.largeTradingList.At(0);
    // 3 000 000 000 of large buying plus a 1 500 000 000 block trade.
    EXPECT_EQ(first->buy[0], 4500000000LL);
    EXPECT_EQ(first->sell[0], 2500000020LL);
    EXPECT_EQ(first->diff[0], 1999999980LL);
    EXPECT_EQ(first->timeText, "0901");
    for (size_t i = 0; i < center.largeTradingList.Size(); ++i) {
        RefPtr<datacenter::LargeTradingData> minute = center.largeTradingList.At(i);
        for (int g = 0; g < datacenter::LargeTradingData::kCategories; ++g)
            EXPECT_EQ(minute->diff[g], minute->buy[g] - minute->sell[g]) << minute->key << " " << g;
        EXPECT_GT(minute->buy[1] + minute->sell[1], 0) << minute->key;  // every minute has medium trades
    }
    // The small trades name only the first two minutes.
    RefPtr<datacenter::LargeTradingData> last = center.largeTradingList.At(3);
    EXPECT_EQ(last->buy[2], 0);
    EXPECT_EQ(last->sell[2], 0);
    EXPECT_GT(center.largeTradingList.At(1)->buy[2] + center.largeTradingList.At(1)->sell[2], 0);
}

TEST_F(GameCenterLargeTradingTest, FailedLargeTradesKeepTheMinutes) {
    connection.SetTimeouts(5, 1, 2);
    ASSERT_TRUE(center.RequestLargeTradingPower(kFixedDayStock, false, "L"));
    ASSERT_TRUE(RunUntilMessage(kMsgLargeTradingPower));
    const struct {
        const char* name;
        std::string rule;
        int32_t status;
    } cases[] = {
        {"404", R"("status":404,"times":1)", 404},
        {"503", R"("status":503,"times":1)", 9050},
        {"dropped", R"("truncate":0,"times":1)", 9050},
        {"notJson", R"("body":"{\"大單\":[","times":1)", 9049},
        {"offline", R"("status":503,"times":1)", 9039},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        AddRule(c.rule);
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        const int count = window.Count(kMsgLargeTradingPower);
        ASSERT_TRUE(center.RequestLargeTradingPower(kFixedDayStock, false, "L"));
        ASSERT_TRUE(RunUntilMessage(kMsgLargeTradingPower, count + 1));
        EXPECT_EQ(Status(Last(kMsgLargeTradingPower)), c.status);
        EXPECT_EQ(center.largeTradingList.Size(), 4u);
    }
}

TEST_F(GameCenterLargeTradingTest, AverageVolumeGoesToTheRegistryAsTheSummary) {
    center.registryFailureText = "stale";
    ASSERT_TRUE(center.RequestLastAverageVolume("2330", true, "L"));
    ASSERT_TRUE(RunUntil([&] { return !Summary("2330").empty(); }));
    // The body as the service sent it.
    DataNode summary;
    ASSERT_TRUE(JsonDoc(&summary).Parse(Summary("2330")));
    EXPECT_EQ(replytest::ChildText(summary, "symbol"), "2330");
    EXPECT_FALSE(replytest::ChildText(summary, "avgVolume5").empty());
    // Busy on, then off; no failure message and the failure text left alone.
    ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgBusy) == 2; }));
    EXPECT_EQ(Last(GameCenter::kMsgBusy).p1, 0u);
    EXPECT_EQ(window.Count(kMsgRegistryFailure), 0);
    EXPECT_EQ(center.registryFailureText, "stale");
}

TEST_F(GameCenterLargeTradingTest, AverageVolumeFailuresReportTheirOwnText) {
    connection.SetTimeouts(5, 1, 2);
    const std::string notUpdated = Text(9042);
    ASSERT_FALSE(notUpdated.empty());
    const struct {
        const char* name;
        std::string rule;
        std::string text;
    } cases[] = {
        {"404", R"("status":404,"times":1)", Text(404)},
        {"500", R"("status":500,"times":1)", Text(500)},
        // A status without a text of its own reports the transfer failure, never an earlier reader's text.
        {"402", R"("status":402,"times":1)", Text(9038) + notUpdated},
        {"503", R"("status":503,"times":1)", Text(9038) + notUpdated},
        {"dropped", R"("truncate":0,"times":1)", Text(9038) + notUpdated},
        {"offline", R"("status":503,"times":1)", Text(9039) + notUpdated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.text.empty());
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.registryFailureText = "stale";
        AddRule(c.rule);
        if (std::string(c.name) == "offline")
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        const int count = window.Count(kMsgRegistryFailure);
        ASSERT_TRUE(center.RequestLastAverageVolume("2317", false, "L"));
        ASSERT_TRUE(RunUntilMessage(kMsgRegistryFailure, count + 1));
        UIMessage failure = Last(kMsgRegistryFailure);
        ASSERT_TRUE(failure.text);
        EXPECT_EQ(*failure.text, c.text);
        EXPECT_EQ(center.registryFailureText, c.text);
        EXPECT_EQ(Summary("2317"), "");
    }
}

TEST_F(GameCenterLargeTradingTest, ExpiredTokenOnAverageVolumeIsRenewedAndReported) {
    center.loginState = 3;  // a signed-in member, whose tick renews the data token
    const std::string expired = center.dataToken;
    ExpireTokens();
    center.registryFailureText = "stale";
    ASSERT_TRUE(center.RequestLastAverageVolume("2330", false, "L"));
    ASSERT_TRUE(RunUntilMessage(kMsgRegistryFailure));
    ASSERT_TRUE(Last(kMsgRegistryFailure).text);
    EXPECT_EQ(*Last(kMsgRegistryFailure).text, Text(401));
    // The token was dropped; the tick asks for a new one, and the next request is answered.
    ASSERT_TRUE(RunUntil([&] { return !center.dataToken.empty() && center.dataToken != expired; }, true));
    ASSERT_TRUE(center.RequestLastAverageVolume("2330", false, "L"));
    ASSERT_TRUE(RunUntil([&] { return !Summary("2330").empty(); }));
}

}  // namespace
