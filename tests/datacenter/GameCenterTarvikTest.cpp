// GameCenter's Tarvik requests: the query and body helpers and the readers fed hand-made replies (the member's
// multiples filter, long/short lists, type histories with short keys, the kept bull/bear match text and the
// joker history that starts a stock's list afresh), then every builder and reader against the simulator: what
// each sends, what each list keeps, what each failure reports, and the token renewal under a burst of 401s.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyTestSupport.h"
#include "datacenter/StrategyFixture.h"
#include "foundation/IFileSystem.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using replytest::Status;

// Fixture for the helpers and readers that need no server. `Feed` builds a finished request, hands
// it to a static reader and returns the message the reader posted, while the tests look at what
// the reader left in `center`. The recorded messages and the lists pile up within one test, so the
// order of `Feed` calls matters.
class GameCenterTarvikTest : public ::testing::Test {
protected:
    // Loads the string table once for the suite, with the media folder standing in as the file
    // system only during the load. The folder object is static so that the pointer given to
    // `SetFileSystem` stays valid even when the ASSERT returns before `ResetFileSystem`.
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        // The recording window has to be the current manager before a reader runs, or `Feed` finds
        // no message to return.
        window.SetCurrent();
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        // The same token text as in the Authorization header that `Feed` puts on its requests, so
        // a fed reply belongs to the token held now.
        center.tarvikToken = "tk";
    }
    // The forced status sits in a singleton that outlives the fixture, so it is taken back here
    // and does not leak into the next test.
    void TearDown() override { InternetStateImp::Instance()->ForceStatus(-1); }

    // Feeds `body` to `reader` as the completed reply of a request with these tags; returns the message.
    UIMessage Feed(void (*reader)(HTTPRequest*), const std::string& body, std::vector<std::string> tags,
                   int32_t message) {
        RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(
            new HTTPRequest("https://127.0.0.1/tarvikApi/x", HTTPRequest::kMethodPost, false, false));
        // The tags are all that a reader learns about what was asked: for example {"901", "2330"}
        // is the strategy id and the stock of a history request, and {"1"} the type of a type
        // history.
        request->params = std::move(tags);
        request->headers = "Authorization:Bearer tk";
        // Ties the reply to this test's window by its instance number.
        request->managerIndex = window.InstanceNumber();
        replytest::SetReply(request.Get(), HTTPRequest::kStateCompleted, 200, body);
        reader(request.Get());
        // `Find` only proves that the message came at all. The loop below then takes the newest
        // one with that number, because a test that feeds twice still has the first message in
        // `window.messages`. When there is none, the expectation fails and an empty message is
        // returned, so the test goes on without reading a missing value.
        auto found = window.Find(message);
        EXPECT_TRUE(found.has_value()) << message;
        UIMessage last = found.value_or(UIMessage{});
        for (const UIMessage& m : window.messages)
            if (m.id == message)
                last = m;
        return last;
    }

    replytest::RecordingManager window;
    // No connection is given, so these tests can use only what sends nothing: static helpers, the
    // query text and the readers.
    GameCenter center{nullptr};
};

// The time is passed in rather than read from the clock, so the edges can be tested exactly. The
// morning path holds from 8:25 up to and including 9:29; 8:24 and 9:30 already take the all-day
// path, and so does 8:30 when the day is no trading day.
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

// The text is cut at commas and each piece becomes one JSON string, which keeps the leading zeros
// of "0050".
TEST_F(GameCenterTarvikTest, SymbolListsTravelAsJsonStrings) {
    EXPECT_EQ(GameCenter::SymbolsBody("2330,0050"), R"({"symbols":["2330","0050"]})");
    EXPECT_EQ(GameCenter::SymbolsBody("2330"), R"({"symbols":["2330"]})");
    // Pieces that are empty or only a blank are dropped. Nothing is left here, and the result is
    // still a well-formed body with an empty array.
    EXPECT_EQ(GameCenter::SymbolsBody(",, ,"), R"({"symbols":[]})");
    // A quote or bracket inside a piece is data: the quote is escaped, so a piece cannot close the
    // array early. The comma still splits, which gives two symbols.
    EXPECT_EQ(GameCenter::SymbolsBody("a\"],x"), R"({"symbols":["a\"]","x"]})");
}

TEST_F(GameCenterTarvikTest, MultiplesQueryPutsDownTodayUpInOrder) {
    center.attackDown = 1.5f;
    // An up multiple of zero is not sent as 0.0 but as 0.1, while 2.0 below goes out unchanged.
    // Both multiples are written with one decimal.
    center.attackUp = 0.0f;
    EXPECT_EQ(center.CowbearQuery("N"), "?down_m=1.5&today=N&up_m=0.1");
    center.attackUp = 2.0f;
    // A null argument leaves the "today" key out altogether instead of sending it empty.
    EXPECT_EQ(center.CowbearQuery(nullptr), "?down_m=1.5&up_m=2.0");
}

// While the down multiple is set, the id decides which multiple a signal is held against. With up
// 2.0 and down 1.5, the 901 signal at 1.9 falls short and the one at 2.0 stays, the 902 signal at
// exactly 1.5 stays, and the 905 signal is dropped in spite of its 9. That leaves two of four.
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
    // The key is the twelve digits of date and time followed by the symbol: "202612010902" and
    // "2330".
    EXPECT_EQ(center.strategyHistoryList1.At(0)->key, "2026120109022330");
    EXPECT_EQ(center.strategyHistoryList1.At(1)->id, "902");
    EXPECT_EQ(center.strategyHistoryList1.At(1)->origin, datacenter::HistoryOrigin::kTarvik);

    // Without the down multiple every signal counts; the ones held already are not added twice.
    center.attackDown = 0.0f;
    // The same four signals are fed again with the filter off. Two are held already, so only the
    // 901 signal of 09:01 and the 905 signal are added, which makes four. The tag "abc" is no
    // number, so the message carries 0 as its strategy id.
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
    // The tag is the strategy asked for. Only the last entry of a stock's log counts: 2317 has a
    // 905 signal, but a 906 signal follows it, so of the three stocks two remain.
    Feed(GameCenter::OnTarvikLongShortListReply, body, {"905"}, 282);
    ASSERT_EQ(center.strategyHistoryList2.Size(), 2u);
    // One member: twelve zeros in front of its own key, and this strategy's id.
    EXPECT_EQ(center.strategyHistoryList2.At(0)->key, "0000000000002330");
    // A stock without a log has no id of its own, so the id comes from the request's tag.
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
    // The type asked for is "1", so a row whose icon is "1" is a match and one with "0" is not.
    // The last row has icon "2" and would not match by its icon, but its nested signal says "Y",
    // and that flag wins.
    Feed(GameCenter::OnTarvikCowbearTypeHistoryReply, body, {"1"}, 280);
    ASSERT_EQ(center.strategyHistoryList2.Size(), 4u);
    EXPECT_TRUE(center.strategyHistoryList2.At(0)->current_match);
    // The row has a time of its own, yet without a nested signal the first twelve characters of
    // its key are overwritten with zeros: "2026120109052330" becomes twelve zeros and "2330". The
    // row for "9" has a key of one character, so nothing is left behind the zeros.
    EXPECT_EQ(center.strategyHistoryList2.At(0)->key, "0000000000002330");
    EXPECT_FALSE(center.strategyHistoryList2.At(1)->current_match);
    EXPECT_EQ(center.strategyHistoryList2.At(2)->key, "000000000000");  // a key shorter than the time
    EXPECT_TRUE(center.strategyHistoryList2.At(3)->current_match);     // the nested signal's flag
    // With a nested signal the key keeps a real time, taken from that signal.
    EXPECT_EQ(center.strategyHistoryList2.At(3)->key, "2026120110002454");
}

TEST_F(GameCenterTarvikTest, CowbearMatchKeepsTheTextOnlyWhenAsked) {
    // The cases run in this order on one `center`, and the last two depend on the third. A bare
    // array is wrapped in an object under "data", and an empty body counts as an empty array. The
    // fourth reply is readable but its tag says not to keep it, and the fifth asks to be kept but
    // does not parse, so both still show the third reply's text.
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
    // The list's name is the stock whose signals it holds. It has to be set before feeding,
    // because a reply for a stock other than the named one is ignored, as the last step of this
    // test shows.
    center.strategyHistoryList1.name = "2330";
    Feed(GameCenter::OnTarvikJokerHistoryBySymbolReply,
         R"({"data":[{"datetime":"202611300905","symbol":"2330","id":"old"}]})", {"908", "2330"}, 287);
    // This first reply carries the tag 908, which only adds. The old signal is needed so that the
    // 907 reply has something to clear: afterwards the size is again one, but the signal is "X".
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

// --- Against the simulator ---

constexpr int32_t kMsgTarvikToken = 268;
// A stock outside the simulator's stock table: its Tarvik paths keep the readers' fixed fixtures (EMA rows
// with "n/a", matches without "hhmm", odd statuses), while the table's stocks get a seeded day.
constexpr const char* kTarvikFixtureStock = "9999";

// Fixture for the same requests over a real connection to the simulator. Each test starts with a
// valid Tarvik token, obtained in `SetUp`. That token's request does not show up in `Logged()` and
// leaves no message in `window`, which the tests that expect both to be empty, or that count token
// messages, rely on.
class GameCenterTarvikServiceTest : public replytest::StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        ObtainToken(&GameCenter::RequestTarvikToken, &GameCenter::tarvikToken);
    }
    // Sends one request and waits until one more message with this number has arrived than before,
    // so a message left from an earlier request does not end the wait. A failed ASSERT leaves only
    // this helper, not the calling test, which then goes on to its own checks.
    void Run(const std::function<bool(GameCenter&)>& build, int32_t message) {
        const int count = window.Count(message);
        ASSERT_TRUE(build(center));
        ASSERT_TRUE(RunUntilMessage(message, count + 1));
    }
    // Gives each signal as "key/id" in list order, so one comparison checks content, order and
    // size. The id is needed because signals of different strategies can share a key.
    std::vector<std::string> Keys(GuardedList<datacenter::StrategyHistory>& list) {
        std::vector<std::string> keys;
        for (size_t i = 0; i < list.Size(); ++i)
            keys.push_back(list.At(i)->key + "/" + list.At(i)->id);
        return keys;
    }
};

// One builder and the request it must produce. An empty `query` or `body` is compared as well, so
// it states that the builder sends none.
struct TarvikSendCase {
    const char* name;
    std::function<bool(GameCenter&)> build;
    int32_t message;
    const char* path;  // after the scope
    const char* query;
    const char* body;
};

TEST_F(GameCenterTarvikServiceTest, BuildersPostTheirPathsWithTheBearerToken) {
    // The trailing stop is sent as the last path segment of the long/short match and list
    // requests, hence the "/9" in their paths. The multiples appear only in the bull/bear history
    // queries, with the zero up multiple sent as 0.1.
    center.trailingStop = 9;
    center.attackDown = 1.5f;
    center.attackUp = 0.0f;
    // Expected for both "2330,0050" and "2330, 0050": the blank after the comma does not reach the
    // service.
    const char* symbols = R"({"symbols":["2330","0050"]})";
    const TarvikSendCase cases[] = {
        {"ema23", [](GameCenter& c) { return c.RequestTarvikEma23("2330", false, "T"); }, 270,
         "tarvikApi/api/ema/23/2330", "", ""},
        {"ema30", [](GameCenter& c) { return c.RequestTarvikEma30Min("2330", false, "T"); }, 271,
         "tarvikApi/api/ema/30mk/2330", "", ""},
        {"ema5", [](GameCenter& c) { return c.RequestTarvikEma5Min("2330", false, "T"); }, 272,
         "tarvikApi/api/ema/5mk/2330", "", ""},
        {"0905", [](GameCenter& c) { return c.RequestTarvikStrategy0905Match("2330,0050", false, "T"); }, 273,
         "tarvikApi/api/strategy/strategy0905Match", "", symbols},
        {"symbol match", [](GameCenter& c) { return c.RequestTarvikLongShortSymbolMatch("2330,0050", false, "T"); },
         274, "tarvikApi/api/strategy/strategyLongShortSymbolMatch/9", "", symbols},
        {"history", [](GameCenter& c) { return c.RequestTarvikStrategyHistory("2330", "901", false, "T"); }, 275,
         "tarvikApi/api/strategy/history/2330/901", "", ""},
        {"ls by symbol", [](GameCenter& c) { return c.RequestTarvikLongShortHistoryBySymbol("2330", false, "T"); },
         277, "tarvikApi/api/strategy/strategyLongShort/history/symbol/2330", "", ""},
        {"ls matches", [](GameCenter& c) { return c.RequestTarvikLongShortMatches("2330", false, "T"); }, 278,
         "tarvikApi/api/strategy/strategyLongShort/2330/9", "", ""},
        // The strategy-id builders send even without an id.
        {"today empty", [](GameCenter& c) { return c.RequestTarvikStrategyHistoryToday("", false, "T"); }, 279,
         "tarvikApi/api/strategy/historyToday/", "", ""},
        {"ls list", [](GameCenter& c) { return c.RequestTarvikLongShortList("905", false, "T"); }, 282,
         "tarvikApi/api/strategy/strategyLongShortList/905/9", "", ""},
        {"ls history", [](GameCenter& c) { return c.RequestTarvikLongShortHistory("903", false, "T"); }, 283,
         "tarvikApi/api/strategy/strategyLongShort/history/903", "", ""},
        {"cowbear", [](GameCenter& c) { return c.RequestTarvikCowbearHistory("2330", false, false, "T"); }, 276,
         "tarvikApi/api/cowbear/history/2330", "?down_m=1.5&today=N&up_m=0.1", ""},
        {"cowbear today", [](GameCenter& c) { return c.RequestTarvikCowbearHistory("2330", true, false, "T"); }, 276,
         "tarvikApi/api/cowbear/history/2330", "?down_m=1.5&today=Y&up_m=0.1", ""},
        {"by type", [](GameCenter& c) { return c.RequestTarvikCowbearHistoryByType("1", false, "T"); }, 281,
         "tarvikApi/api/cowbear/history/type/1", "?down_m=1.5&up_m=0.1", ""},
        {"match", [](GameCenter& c) { return c.RequestTarvikCowbearMatch(R"({"symbols":["2330"]})", true, false, "T"); },
         284, "tarvikApi/api/cowbear/match", "", R"({"symbols":["2330"]})"},
        {"kline", [](GameCenter& c) { return c.RequestTarvikCowbearKLine("2330", false, "T"); }, 285,
         "tarvikApi/api/cowbear/kline/2330", "", ""},
        {"joker match", [](GameCenter& c) { return c.RequestTarvikJokerMatch("2330, 0050", false, "T"); }, 286,
         "tarvikApi/api/strategy/joker/match", "", symbols},
        {"joker symbol", [](GameCenter& c) { return c.RequestTarvikJokerHistoryBySymbol("2330", "908", false, "T"); },
         287, "tarvikApi/api/strategy/joker/history/2330/908", "", ""},
        {"joker history", [](GameCenter& c) { return c.RequestTarvikJokerHistory("909", false, "T"); }, 288,
         "tarvikApi/api/strategy/joker/history/909", "", ""},
        {"joker list", [](GameCenter& c) { return c.RequestTarvikJokerList("910", false, "T"); }, 288,
         "tarvikApi/api/strategy/joker/list/910", "", ""},
        {"joker today", [](GameCenter& c) { return c.RequestTarvikJokerHistoryToday("907", false, "T"); }, 288,
         "tarvikApi/api/strategy/joker/historyToday/907", "", ""},
        // A key cannot reach another resource.
        {"escaped", [](GameCenter& c) { return c.RequestTarvikEma23("../x?y", false, "T"); }, 270,
         "tarvikApi/api/ema/23/..%2Fx%3Fy", "", ""},
    };
    for (const TarvikSendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting the log first shows that the builder sent exactly one request, and makes
        // `log.back()` below the request of this case.
        const size_t before = Logged().size();
        Run(c.build, c.message);
        EXPECT_EQ(Status(Last(c.message)), 0);
        std::vector<replytest::LoggedRequest> log = Logged();
        ASSERT_EQ(log.size(), before + 1);
        EXPECT_EQ(log.back().method, "POST");
        EXPECT_EQ(log.back().path, c.path);
        EXPECT_EQ(log.back().query, c.query);
        EXPECT_EQ(log.back().body, c.body);
        EXPECT_EQ(log.back().authorization, "Bearer " + center.tarvikToken);
        // The content type is checked only for requests that carry a body.
        if (*c.body)
            EXPECT_EQ(log.back().contentType, "application/json; charset=UTF-8");
    }
}

// Each builder has to return false before anything is sent. The first ten calls hold a valid
// token, so the refusal comes from the argument: an empty stock or symbol list, or a match body
// that is empty or breaks off inside its JSON.
TEST_F(GameCenterTarvikServiceTest, GatesSendNothing) {
    EXPECT_FALSE(center.RequestTarvikEma23("", true, "T"));
    EXPECT_FALSE(center.RequestTarvikEma5Min("", true, "T"));
    EXPECT_FALSE(center.RequestTarvikStrategy0905Match("", true, "T"));
    EXPECT_FALSE(center.RequestTarvikStrategyHistory("", "901", true, "T"));
    EXPECT_FALSE(center.RequestTarvikLongShortMatches("", true, "T"));
    EXPECT_FALSE(center.RequestTarvikCowbearHistory("", false, true, "T"));
    EXPECT_FALSE(center.RequestTarvikCowbearKLine("", true, "T"));
    EXPECT_FALSE(center.RequestTarvikCowbearMatch("", true, true, "T"));
    EXPECT_FALSE(center.RequestTarvikCowbearMatch("{\"symbols\":[", true, true, "T"));
    EXPECT_FALSE(center.RequestTarvikJokerMatch("", true, "T"));
    // From here on the arguments are good and only the missing token can be the reason for the
    // refusal.
    center.tarvikToken.clear();
    EXPECT_FALSE(center.RequestTarvikEma23("2330", true, "T"));
    EXPECT_FALSE(center.RequestTarvikStrategyHistoryToday("901", true, "T"));
    EXPECT_FALSE(center.RequestTarvikCowbearTypeHistory("1", true, "T"));
    EXPECT_FALSE(center.RequestTarvikJokerList("910", true, "T"));
    // Lets messages that were posted but not yet handed out reach the window, so that the empty
    // list below means no message was posted at all.
    window.Pump();
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(GameCenterTarvikServiceTest, MovingAveragesAndMatches) {
    // The fixture stock is used where odd rows are wanted. Text that is no number reads as 0 and
    // its row stays in the list, so the list still has three entries.
    Run([](GameCenter& c) { return c.RequestTarvikEma23(kTarvikFixtureStock, false, "T"); }, 270);
    ASSERT_EQ(center.ema23List.Size(), 3u);
    EXPECT_EQ(center.ema23List.At(1)->key, "20261202");
    EXPECT_FLOAT_EQ(center.ema23List.At(1)->value, 603.5f);
    EXPECT_FLOAT_EQ(center.ema23List.At(2)->value, 0.0f);  // "n/a"
    Run([](GameCenter& c) { return c.RequestTarvikEma5Min(kTarvikFixtureStock, false, "T"); }, 272);
    ASSERT_EQ(center.ema5MinList.Size(), 3u);
    EXPECT_EQ(center.ema5MinList.At(0)->key, "202612010905");  // date then hhmm, nothing between
    EXPECT_FLOAT_EQ(center.ema5MinList.At(2)->value, 602.5f);
    // Each moving average has a list of its own: the 5-minute reply leaves the 30-minute list
    // untouched.
    EXPECT_EQ(center.ema30MinList.Size(), 0u);

    // Stock numbers keep their leading zeros: the service answers only for JSON texts.
    Run([](GameCenter& c) { return c.RequestTarvikStrategy0905Match("0050,2330", false, "T"); }, 273);
    ASSERT_EQ(center.match0905Queue.size(), 2u);
    EXPECT_EQ(center.match0905Queue[0].symbol, "0050");
    EXPECT_EQ(center.match0905Queue[1].strategy_id, 902);
    EXPECT_TRUE(center.match0905Queue[0].current_match);
    EXPECT_FALSE(center.match0905Queue[1].current_match);
    Run([](GameCenter& c) { return c.RequestTarvikLongShortSymbolMatch("0050,2330", false, "T"); }, 274);
    // One entry for each stock, with its strategy ids joined into a single text such as "903,905".
    ASSERT_EQ(center.longShortSymbolMatchQueue.size(), 2u);
    EXPECT_EQ(center.longShortSymbolMatchQueue[0].first, "0050");
    EXPECT_EQ(center.longShortSymbolMatchQueue[0].second, "903,905");
    Run([](GameCenter& c) { return c.RequestTarvikJokerMatch("2330", false, "T"); }, 286);
    ASSERT_EQ(center.jokerMatchQueue.size(), 1u);
    EXPECT_EQ(center.jokerMatchQueue[0].strategy_id, 907);

    // One reply fills three lists: the long matches, the short matches and the short sell/buy log.
    Run([](GameCenter& c) { return c.RequestTarvikLongShortMatches(kTarvikFixtureStock, false, "T"); }, 278);
    ASSERT_EQ(center.longMatchList.Size(), 2u);
    EXPECT_EQ(center.longMatchList.At(0)->key, "202612010930");
    // A match without a time of day has the bare date as its key, eight characters instead of
    // twelve.
    EXPECT_EQ(center.longMatchList.At(1)->key, "20261202");  // no "hhmm"
    EXPECT_EQ(center.longMatchList.At(1)->strategyIds, "904");
    ASSERT_EQ(center.shortMatchList.Size(), 1u);
    ASSERT_EQ(center.shortSellBuyLogList.Size(), 2u);
    EXPECT_EQ(center.shortSellBuyLogList.At(0)->strategyId, 905);
    EXPECT_EQ(center.shortSellBuyLogList.At(0)->status, 2);
    EXPECT_EQ(center.shortSellBuyLogList.At(1)->strategyId, 0);  // "x"
    // The status keeps only its low byte, so 258 becomes 258 - 256 = 2 and cannot be told from a
    // real 2, such as that of the first entry.
    EXPECT_EQ(center.shortSellBuyLogList.At(1)->status, 2);      // the low byte of 258

    Run([](GameCenter& c) { return c.RequestTarvikCowbearKLine("2330", false, "T"); }, 285);
    ASSERT_EQ(center.cowbearKLineList.Size(), 2u);
    EXPECT_EQ(center.cowbearKLineList.At(1)->key, "220261202");
    EXPECT_FLOAT_EQ(center.cowbearKLineList.At(1)->high, 0.0f);

    Run([](GameCenter& c) { return c.RequestTarvikCowbearMatch(R"({"symbols":["9998","9999"]})", true, false, "T"); },
        284);
    EXPECT_EQ(center.cowbearMatchText, R"({"data":[{"symbol":"9998","icon":"0"},{"symbol":"9999","icon":"1"}]})");
}

// The caller's number travels with the request and comes back as `p2` of its message, kept or not.
// The number stored beside the text changes only together with the text: after 7 was kept, a reply
// with 8 that is not kept reports 8 while the stored number stays 7.
TEST_F(GameCenterTarvikServiceTest, AMatchReplyBringsBackItsValueWhichStaysWithTheKeptText) {
    const std::string body = R"({"symbols":["9998","9999"]})";
    struct Case {
        const char* what;
        bool keep;
        int32_t value;
        int32_t keptValue;
    };
    const Case cases[] = {
        {"kept", true, 7, 7},
        {"not kept: the kept text is still the last one's", false, 8, 7},
        {"kept again", true, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Capturing by reference is enough here, since `Run` calls the builder before it returns.
        Run([&](GameCenter& g) { return g.RequestTarvikCowbearMatch(body, c.keep, false, "T", c.value); }, 284);
        EXPECT_EQ(Last(284).p2, static_cast<uint64_t>(c.value));
        EXPECT_EQ(center.cowbearMatchTextReplyValue, c.keptValue);
    }
}

// Three kinds of history for one stock add to the same list, in the order their replies arrive and
// not by time: the 09:10 signals of the long/short history stand behind the 09:41 and 09:42
// bull/bear ones.
TEST_F(GameCenterTarvikServiceTest, SignalsOfTheStockOnScreenGatherInListOne) {
    center.attackUp = 2.0f;
    center.attackDown = 1.5f;
    // 901 signals with multiples 1.5, 2.0 and 2.5: the two that reach the up multiple stay.
    Run([](GameCenter& c) { return c.RequestTarvikStrategyHistory(kTarvikFixtureStock, "901", false, "T"); },
        275);
    EXPECT_EQ(Last(275).p2, 901u);
    Run([](GameCenter& c) { return c.RequestTarvikCowbearHistory(kTarvikFixtureStock, false, false, "T"); },
        276);
    Run(
        [](GameCenter& c) {
            return c.RequestTarvikLongShortHistoryBySymbol(kTarvikFixtureStock, false, "T");
        },
        277);
    // Asked again: nothing twice. Another stock's late reply: dropped.
    Run(
        [](GameCenter& c) {
            return c.RequestTarvikLongShortHistoryBySymbol(kTarvikFixtureStock, false, "T");
        },
        277);
    Run([](GameCenter& c) { return c.RequestTarvikCowbearHistory("2317", false, false, "T"); }, 276);
    EXPECT_EQ(Keys(center.strategyHistoryList1),
              (std::vector<std::string>{"2026120109029999/901", "2026120109039999/901",
                                        "2026120109419999/cowbear", "2026120109429999/cowbear",
                                        "2026120109109999/903", "2026120109119999/905"}));
    // The joker history of 907 starts the stock's list afresh; 908 adds to it.
    Run(
        [](GameCenter& c) {
            return c.RequestTarvikJokerHistoryBySymbol(kTarvikFixtureStock, "907", false, "T");
        },
        287);
    EXPECT_EQ(Last(287).p2, 907u);
    Run(
        [](GameCenter& c) {
            return c.RequestTarvikJokerHistoryBySymbol(kTarvikFixtureStock, "908", false, "T");
        },
        287);
    EXPECT_EQ(Keys(center.strategyHistoryList1),
              (std::vector<std::string>{"2026120110009999/907", "2026120110019999/907",
                                        "2026120110009999/908", "2026120110019999/908"}));
}

// Unlike list one, this list is replaced by each reply. The steps therefore run one after another
// on the same list, and each expectation names the full content, which would show leftovers of the
// step before.
TEST_F(GameCenterTarvikServiceTest, StrategyListsRefillListTwo) {
    Run([](GameCenter& c) { return c.RequestTarvikStrategyHistoryToday("900", false, "T"); }, 279);
    EXPECT_EQ(Keys(center.strategyHistoryList2),
              (std::vector<std::string>{"2026120109302330/900", "2026120109312317/900"}));
    // Stocks with the long signals of 903: the one without signals gets zeros and the id; the stock whose last
    // signal is another strategy's is dropped.
    Run([](GameCenter& c) { return c.RequestTarvikLongShortList("903", false, "T"); }, 282);
    EXPECT_EQ(Keys(center.strategyHistoryList2),
              (std::vector<std::string>{"0000000000002330/903", "2026120109022317/903"}));
    // The same two stocks as for 903, now with 905: the stock without signals takes the id of the
    // request, so its entry changes although its key does not.
    Run([](GameCenter& c) { return c.RequestTarvikLongShortList("905", false, "T"); }, 282);
    EXPECT_EQ(Keys(center.strategyHistoryList2),
              (std::vector<std::string>{"0000000000002330/905", "2026120109022317/905"}));
    Run([](GameCenter& c) { return c.RequestTarvikLongShortHistory("903", false, "T"); }, 283);
    EXPECT_EQ(Keys(center.strategyHistoryList2),
              (std::vector<std::string>{"2026120109201101/903", "2026120109211216/903"}));

    // Type history: the icon of the type marks a match; a nested signal gives the time and its own flag.
    Run([](GameCenter& c) { return c.RequestTarvikCowbearTypeHistory("1", false, "T"); }, 280);
    ASSERT_EQ(center.strategyHistoryList2.Size(), 3u);
    EXPECT_EQ(center.strategyHistoryList2.At(0)->key, "0000000000002330");
    EXPECT_TRUE(center.strategyHistoryList2.At(0)->current_match);
    EXPECT_FALSE(center.strategyHistoryList2.At(1)->current_match);
    EXPECT_EQ(center.strategyHistoryList2.At(2)->key, "2026120109502454");
    EXPECT_TRUE(center.strategyHistoryList2.At(2)->current_match);  // "Y" of the nested signal
    Run([](GameCenter& c) { return c.RequestTarvikCowbearHistoryByType("2", false, "T"); }, 281);
    EXPECT_EQ(Keys(center.strategyHistoryList2), (std::vector<std::string>{"2026120109403008/cb2"}));

    Run([](GameCenter& c) { return c.RequestTarvikJokerHistory("900", false, "T"); }, 288);
    // The history and list requests of the joker strategies share message 288. The message for
    // history 900 carries the strategy id, while the one for list 910 carries 0.
    EXPECT_EQ(Last(288).p2, 900u);
    EXPECT_EQ(center.strategyHistoryList2.Size(), 3u);
    Run([](GameCenter& c) { return c.RequestTarvikJokerList("910", false, "T"); }, 288);
    EXPECT_EQ(Last(288).p2, 0u);
    EXPECT_EQ(Keys(center.strategyHistoryList2),
              (std::vector<std::string>{"0000000000002330/910", "2026120110102317/910"}));
    EXPECT_TRUE(center.strategyHistoryList2.At(0)->current_match);
    // No type is asked for here, so the icon is not compared with one: "2" alone marks a match and
    // "0" none. Only a row without an icon falls back on the signal's own flag.
    Run([](GameCenter& c) { return c.RequestTarvikJokerHistoryToday("900", false, "T"); }, 288);
    ASSERT_EQ(center.strategyHistoryList2.Size(), 3u);
    EXPECT_TRUE(center.strategyHistoryList2.At(0)->current_match);   // icon "2"
    EXPECT_FALSE(center.strategyHistoryList2.At(1)->current_match);  // icon "0"
    EXPECT_TRUE(center.strategyHistoryList2.At(2)->current_match);   // no icon: the signal's own "Y"
}

// A fault to inject and the status each of the two reply envelopes must report for it. The
// envelopes have separate codes for the same failure, so every case needs both numbers.
struct TarvikFailureCase {
    const char* name;
    std::string rule;
    int32_t restStatus;  // the Tarvik envelope
    int32_t apiStatus;   // the bull/bear match, K-line and joker match envelope
};

TEST_F(GameCenterTarvikServiceTest, FailuresKeepEveryList) {
    connection.SetTimeouts(5, 1, 2);
    // Every list and the match text are filled first. Only then do the unchanged sizes below show
    // that a failed reply keeps the old data rather than that nothing was ever loaded.
    Run([](GameCenter& c) { return c.RequestTarvikEma23(kTarvikFixtureStock, false, "T"); }, 270);
    Run([](GameCenter& c) { return c.RequestTarvikStrategyHistoryToday("900", false, "T"); }, 279);
    Run([](GameCenter& c) { return c.RequestTarvikCowbearKLine("2330", false, "T"); }, 285);
    Run([](GameCenter& c) { return c.RequestTarvikCowbearMatch(R"({"symbols":["2330"]})", true, false, "T"); }, 284);
    const std::string matchText = center.cowbearMatchText;
    // A 404 or 500 is reported as it is. A 503 and a dropped transfer give the same code, 9046 or
    // 9050 depending on the envelope, and a body that does not parse gives 9045 or 9049. Offline
    // gives 9039 in both.
    const TarvikFailureCase cases[] = {
        {"404", R"("status":404,"times":1)", 404, 404},
        {"500", R"("status":500,"times":1)", 500, 500},
        {"503", R"("status":503,"times":1)", 9046, 9050},
        {"dropped", R"("truncate":0,"times":1)", 9046, 9050},
        {"notJson", R"("body":"{\"data\":[","times":1)", 9045, 9049},
        {"offline", R"("status":503,"times":1)", 9039, 9039},
    };
    for (const TarvikFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool offline = std::string(c.name) == "offline";
        // One request for each piece of data filled above. The match request asks for its text to
        // be kept, so it is the failure alone that preserves the earlier text.
        const std::pair<std::function<bool(GameCenter&)>, int32_t> requests[] = {
            {[](GameCenter& g) { return g.RequestTarvikEma23(kTarvikFixtureStock, false, "T"); }, 270},
            {[](GameCenter& g) { return g.RequestTarvikStrategyHistoryToday("900", false, "T"); }, 279},
            {[](GameCenter& g) { return g.RequestTarvikCowbearKLine("2330", false, "T"); }, 285},
            {[](GameCenter& g) { return g.RequestTarvikCowbearMatch(R"({"symbols":[]})", true, false, "T"); },
             284},
        };
        for (const auto& [build, message] : requests) {
            // The offline case leaves the status at not reachable, so it is put back before each
            // request and not just once for each case.
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
            // A rule is used up by one request ("times":1), so it has to be added again for each
            // of the four.
            AddRule(c.rule);
            // Offline: a transfer that fails while the machine is offline reports 9039 whatever its status.
            if (offline)
                InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
            Run(build, message);
            // The K-line (285) and match (284) requests use the data-API envelope, the other two
            // the Tarvik one.
            EXPECT_EQ(Status(Last(message)), message == 285 || message == 284 ? c.apiStatus : c.restStatus)
                << message;
        }
        EXPECT_EQ(center.ema23List.Size(), 3u);
        EXPECT_EQ(center.strategyHistoryList2.Size(), 2u);
        EXPECT_EQ(center.cowbearKLineList.Size(), 2u);
        EXPECT_EQ(center.cowbearMatchText, matchText);
        // None of these failures is a 401, so none may drop the token.
        EXPECT_FALSE(center.tarvikToken.empty());
    }
}

TEST_F(GameCenterTarvikServiceTest, BurstOf401RenewsTheTokenOnce) {
    const std::string expired = center.tarvikToken;
    // Ends the token on the simulator only. The client still holds it and goes on sending it,
    // which is what brings the 401 replies.
    testsupport::Simulator::Control("POST", "/service/expire", R"({"path":")" + scope + R"(","family":"tarvikApi"})");
    // All four requests go out before the connection is polled, so all of them carry the old token
    // and all of them are refused. The K-line request is among them because a 401 in the other
    // envelope has to lead to the same single renewal.
    ASSERT_TRUE(center.RequestTarvikEma23("2330", false, "T"));
    ASSERT_TRUE(center.RequestTarvikStrategyHistoryToday("901", false, "T"));
    ASSERT_TRUE(center.RequestTarvikCowbearKLine("2330", false, "T"));  // the data-API envelope
    ASSERT_TRUE(center.RequestTarvikJokerList("910", false, "T"));
    ASSERT_TRUE(RunUntil([&] {
        // Waiting for the four replies is not enough, since the renewal may still be under way.
        // The token message and the cleared pending flag show that it has ended.
        return window.Count(270) + window.Count(279) + window.Count(285) + window.Count(288) == 4 &&
               window.Count(kMsgTarvikToken) == 1 && !center.roleTokenPending.Any();
    }));
    EXPECT_EQ(Status(Last(270)), 401);
    EXPECT_EQ(Status(Last(285)), 401);
    EXPECT_EQ(Status(Last(kMsgTarvikToken)), 0);
    EXPECT_FALSE(center.tarvikToken.empty());
    EXPECT_NE(center.tarvikToken, expired);
    // The simulator's raw log is read here because `Logged()` leaves the token requests out. Its
    // paths still have the scope in front.
    DataNode root;
    JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
    int renewals = 0;
    for (DataNode* request : replytest::Children(root, "requests"))
        renewals += replytest::ChildText(*request, "path") == scope + "tarvikApi/auth" ? 1 : 0;
    EXPECT_EQ(renewals, 2);  // the fixture's own token and the one renewal
    // The renewed token is accepted: an ordinary request works again without further steps.
    Run([](GameCenter& c) { return c.RequestTarvikEma23("2330", false, "T"); }, 270);
    EXPECT_EQ(Status(Last(270)), 0);
}

// Each role token has its own renewal: expired Tarvik and Marrowin tokens at once renew both, each once.
TEST_F(GameCenterTarvikServiceTest, BurstOf401OnTwoFamiliesRenewsEachOnce) {
    constexpr int32_t kMsgMarrowinHighLow = 243;
    // The fixture obtained only the Tarvik token. Both must be valid before they expire, so that
    // each family has an old token to compare with.
    ObtainToken(&GameCenter::RequestMarrowinToken, &GameCenter::marrowinToken);
    const std::string tarvik = center.tarvikToken;
    const std::string marrowin = center.marrowinToken;
    testsupport::Simulator::Control("POST", "/service/expire", R"({"path":")" + scope + R"(","family":"tarvikApi"})");
    testsupport::Simulator::Control("POST", "/service/expire",
                                    R"({"path":")" + scope + R"(","family":"MarrowinApi"})");
    // The two families take turns, three requests each, so their refusals arrive mixed. A pending
    // flag shared by both would let one family's renewal hold back the other's.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(center.RequestMarrowinHighLow("2330", false, "T"));
        ASSERT_TRUE(center.RequestTarvikEma23("2330", false, "T"));
    }
    // The wait ends only when all six refusals, one token message for each family and no pending
    // renewal are seen together.
    ASSERT_TRUE(RunUntil([&] {
        return window.Count(270) == 3 && window.Count(kMsgMarrowinHighLow) == 3 &&
               window.Count(kMsgTarvikToken) == 1 && window.Count(GameCenter::kMsgMarrowinToken) == 1 &&
               !center.roleTokenPending.Any();
    }));
    EXPECT_EQ(Status(Last(kMsgTarvikToken)), 0);
    EXPECT_EQ(Status(Last(GameCenter::kMsgMarrowinToken)), 0);
    EXPECT_FALSE(center.tarvikToken.empty());
    EXPECT_FALSE(center.marrowinToken.empty());
    EXPECT_NE(center.tarvikToken, tarvik);
    EXPECT_NE(center.marrowinToken, marrowin);
    DataNode root;
    JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
    int tarvikRenewals = 0;
    int marrowinRenewals = 0;
    // Counted by path and apart for each family: a total of four could also come from three
    // renewals on one side and one on the other.
    for (DataNode* request : replytest::Children(root, "requests")) {
        const std::string path = replytest::ChildText(*request, "path");
        tarvikRenewals += path == scope + "tarvikApi/auth" ? 1 : 0;
        marrowinRenewals += path == scope + "MarrowinApi/auth" ? 1 : 0;
    }
    EXPECT_EQ(tarvikRenewals, 2);    // the fixture's token and one renewal
    EXPECT_EQ(marrowinRenewals, 2);  // this test's token and one renewal
}

}  // namespace
