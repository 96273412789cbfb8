// GameCenter's Tarvik requests: the query and body helpers and the readers fed hand-made replies: the member's
// multiples filter, long/short lists, type histories with short keys, the kept bull/bear match text and the
// joker history that starts a stock's list afresh.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyTestSupport.h"
#include "foundation/IFileSystem.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using replytest::Status;

class GameCenterTarvikTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        window.SetCurrent();
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.tarvikToken = "tk";
    }
    void TearDown() override { InternetStateImp::Instance()->ForceStatus(-1); }

    // Feeds `body` to `reader` as the completed reply of a request with these tags; returns the message.
    UIMessage Feed(void (*reader)(HTTPRequest*), const std::string& body, std::vector<std::string> tags,
                   int32_t message) {
        RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(
            new HTTPRequest("https://127.0.0.1/tarvikApi/x", HTTPRequest::kMethodPost, false, false));
        request->params = std::move(tags);
        request->headers = "Authorization:Bearer tk";
        request->managerIndex = window.InstanceNumber();
        replytest::SetReply(request.Get(), HTTPRequest::kStateCompleted, 200, body);
        reader(request.Get());
        auto found = window.Find(message);
        EXPECT_TRUE(found.has_value()) << message;
        UIMessage last = found.value_or(UIMessage{});
        for (const UIMessage& m : window.messages)
            if (m.id == message)
                last = m;
        return last;
    }

    replytest::RecordingManager window;
    GameCenter center{nullptr};
};

TEST_F(GameCenterTarvikTest, TypeHistoryAsksForTheMorningOnlyBeforeTheOpenOfATradingDay) {
    struct Case {
        int hour, minute;
        bool tradingDay;
        bool morning;
    } cases[] = {{8, 24, true, false}, {8, 25, true, true}, {9, 29, true, true},
                 {9, 30, true, false}, {8, 30, false, false}, {13, 0, true, false}};
    for (const Case& c : cases) {
        std::tm now{};
        now.tm_hour = c.hour;
        now.tm_min = c.minute;
        EXPECT_EQ(GameCenter::CowbearTypeHistoryPath(now, c.tradingDay),
                  c.morning ? "api/cowbear/typeAndHistory/" : "api/cowbear/typeAllDayAndHistory/")
            << c.hour << ":" << c.minute;
    }
}

TEST_F(GameCenterTarvikTest, SymbolListsTravelAsJsonStrings) {
    EXPECT_EQ(GameCenter::SymbolsBody("2330,0050"), R"({"symbols":["2330","0050"]})");
    EXPECT_EQ(GameCenter::SymbolsBody("2330"), R"({"symbols":["2330"]})");
    EXPECT_EQ(GameCenter::SymbolsBody(",, ,"), R"({"symbols":[]})");
    EXPECT_EQ(GameCenter::SymbolsBody("a\"],x"), R"({"symbols":["a\"]","x"]})");
}

TEST_F(GameCenterTarvikTest, MultiplesQueryPutsDownTodayUpInOrder) {
    center.attackDown = 1.5f;
    center.attackUp = 0.0f;
    EXPECT_EQ(center.CowbearQuery("N"), "?down_m=1.5&today=N&up_m=0.1");
    center.attackUp = 2.0f;
    EXPECT_EQ(center.CowbearQuery(nullptr), "?down_m=1.5&up_m=2.0");
}

TEST_F(GameCenterTarvikTest, StrategyHistoryKeepsTheSignalsTheMultiplesAllow) {
    const std::string body = R"({"data":[
        {"datetime":"202612010901","symbol":"2330","id":"901","attack_m":"1.9"},
        {"datetime":"202612010902","symbol":"2330","id":"901","attack_m":"2.0"},
        {"datetime":"202612010903","symbol":"2330","id":"902","attack_m":"1.5"},
        {"datetime":"202612010904","symbol":"2330","id":"905","attack_m":"9"}]})";
    center.attackUp = 2.0f;
    center.attackDown = 1.5f;
    UIMessage reply = Feed(GameCenter::OnTarvikStrategyHistoryReply, body, {"901", "2330"}, 275);
    EXPECT_EQ(Status(reply), 0);
    EXPECT_EQ(reply.p2, 901u);
    ASSERT_EQ(center.strategyHistoryList1.Size(), 2u);
    EXPECT_EQ(center.strategyHistoryList1.At(0)->key, "2026120109022330");
    EXPECT_EQ(center.strategyHistoryList1.At(1)->id, "902");

    // Without the down multiple every signal counts; the ones held already are not added twice.
    center.attackDown = 0.0f;
    reply = Feed(GameCenter::OnTarvikStrategyHistoryReply, body, {"abc", "2330"}, 275);
    EXPECT_EQ(reply.p2, 0u);
    EXPECT_EQ(center.strategyHistoryList1.Size(), 4u);
}

TEST_F(GameCenterTarvikTest, LongShortListReadsStocksWithAndWithoutSignals) {
    const std::string body = R"({"data":[
        {"symbol":"2330"},
        {"symbol":"2317","short_buysell_logs":[{"date":"20261201","hhmm":"1000","symbol":"2317","strategy_id":"905"},
                                               {"date":"20261202","hhmm":"1000","symbol":"2317","strategy_id":"906"}]},
        {"symbol":"2454","short_buysell_logs":[{"date":"20261203","hhmm":"0930","symbol":"2454","strategy_id":"905"}]}]})";
    Feed(GameCenter::OnTarvikLongShortListReply, body, {"905"}, 282);
    ASSERT_EQ(center.strategyHistoryList2.Size(), 2u);
    // One member: twelve zeros in front of its own key, and this strategy's id.
    EXPECT_EQ(center.strategyHistoryList2.At(0)->key, "0000000000002330");
    EXPECT_EQ(center.strategyHistoryList2.At(0)->id, "905");
    // 2317's last signal belongs to another strategy: dropped.
    EXPECT_EQ(center.strategyHistoryList2.At(1)->key, "2026120309302454");
}

TEST_F(GameCenterTarvikTest, TypeHistoryIconsAndShortKeys) {
    const std::string body = R"({"data":[
        {"datetime":"202612010905","symbol":"2330","icon":"1"},
        {"datetime":"202612010905","symbol":"2317","icon":"0"},
        {"symbol":"9","icon":"1"},
        {"symbol":"2454","icon":"2","historys":{"datetime":"202612011000","symbol":"2454","current_match":"Y"}}]})";
    Feed(GameCenter::OnTarvikCowbearTypeHistoryReply, body, {"1"}, 280);
    ASSERT_EQ(center.strategyHistoryList2.Size(), 4u);
    EXPECT_TRUE(center.strategyHistoryList2.At(0)->current_match);
    EXPECT_EQ(center.strategyHistoryList2.At(0)->key, "0000000000002330");
    EXPECT_FALSE(center.strategyHistoryList2.At(1)->current_match);
    EXPECT_EQ(center.strategyHistoryList2.At(2)->key, "000000000000");  // a key shorter than the time
    EXPECT_TRUE(center.strategyHistoryList2.At(3)->current_match);     // the nested signal's flag
    EXPECT_EQ(center.strategyHistoryList2.At(3)->key, "2026120110002454");
}

TEST_F(GameCenterTarvikTest, CowbearMatchKeepsTheTextOnlyWhenAsked) {
    const struct {
        const char* body;
        const char* keep;
        const char* text;
    } cases[] = {{"[]", "1", R"({"data":[]})"},
                 {"", "1", R"({"data":[]})"},
                 {R"({"data":[{"symbol":"2330"}]})", "1", R"({"data":[{"symbol":"2330"}]})"},
                 {"[1]", "0", R"({"data":[{"symbol":"2330"}]})"},
                 {"[1", "1", R"({"data":[{"symbol":"2330"}]})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Feed(GameCenter::OnTarvikCowbearMatchReply, c.body, {c.keep}, 284);
        EXPECT_EQ(center.cowbearMatchText, c.text);
    }
}

TEST_F(GameCenterTarvikTest, JokerHistoryOf907StartsTheStocksListAfresh) {
    const std::string body = R"({"data":[{"datetime":"202612010905","symbol":"2330","id":"X"}]})";
    center.strategyHistoryList1.name = "2330";
    Feed(GameCenter::OnTarvikJokerHistoryBySymbolReply,
         R"({"data":[{"datetime":"202611300905","symbol":"2330","id":"old"}]})", {"908", "2330"}, 287);
    ASSERT_EQ(center.strategyHistoryList1.Size(), 1u);
    UIMessage reply = Feed(GameCenter::OnTarvikJokerHistoryBySymbolReply, body, {"907", "2330"}, 287);
    EXPECT_EQ(reply.p2, 907u);
    ASSERT_EQ(center.strategyHistoryList1.Size(), 1u);
    EXPECT_EQ(center.strategyHistoryList1.At(0)->id, "X");
    // A late 907 reply for another stock leaves this stock's list.
    Feed(GameCenter::OnTarvikJokerHistoryBySymbolReply, body, {"907", "2317"}, 287);
    EXPECT_EQ(center.strategyHistoryList1.name, "2330");
    EXPECT_EQ(center.strategyHistoryList1.Size(), 1u);
}

}  // namespace
