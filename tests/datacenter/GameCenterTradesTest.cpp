// GameCenter's trade and quote requests against the simulator: the JSON bodies the builders post, the trade
// lists by kind, the trade-then-sell/buy chain (whole, failing in the middle, the token expiring between its
// steps), the quote and minute-bar texts and the bodies they refuse, best five, estimated volume and the
// high/low marks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;

class GameCenterTradesTest : public DataApiFixture {};

const std::string kTwoSymbols = R"({"symbols":["2330","0050"]})";

TEST_F(GameCenterTradesTest, BuildersPostTheirJsonBodies) {
    struct Case {
        const char* name;
        std::function<bool(GameCenter&)> build;
        const char* path;
        std::string body;
    };
    const Case cases[] = {
        {"match", [](GameCenter& c) { return c.RequestStockMatch(kTwoSymbols, 2, false, "K"); },
         "nyrel2-api/api/stock/match", kTwoSymbols},
        {"sellBuyList",
         [](GameCenter& c) { return c.RequestSellBuyList({"0050", "00632R"}, false, "K"); },
         "nyrel2-api/api/stock/sellBuy", R"({"symbols":["0050","00632R"]})"},
        // A symbol with a quote in it is escaped, never closes the string.
        {"escaped", [](GameCenter& c) { return c.RequestStockMatchData({"23\"30"}, false, "K"); },
         "nyrel2-api/api/stock/match", R"({"symbols":["23\"30"]})"},
        {"estimate", [](GameCenter& c) { return c.RequestEstimateVolume({"2330"}, "K", false); },
         "nyrel2-api/api/strategy/estimate/volume", R"({"symbols":["2330"]})"},
        {"highLow", [](GameCenter& c) { return c.RequestDataMarrowinHighLowMatch({"0050"}, false); },
         "nyrel2-api/api/marrowin/highLow/match", R"({"symbols":["0050"]})"},
        {"quote", [](GameCenter& c) { return c.RequestStockQuote(kTwoSymbols, true, false, "K"); },
         "nyrel2-api/api/stock/quote", kTwoSymbols},
        {"mks", [](GameCenter& c) { return c.RequestStockMks(kTwoSymbols, "K", false); },
         "nyrel2-api/api/stock/mks", kTwoSymbols},
        {"best5", [](GameCenter& c) { return c.RequestStockBest5(kTwoSymbols, "K", false); },
         "nyrel2-api/api/stock/best5", kTwoSymbols},
        {"futures",
         [](GameCenter& c) { return c.RequestStockFuturesMatch(R"({"codes":["CDFL6"]})", false, "K"); },
         "nyrel2-api/api/futures/stockFuturesMatch", R"({"codes":["CDFL6"]})"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.build(center));
        ++sent;
        ASSERT_TRUE(RunUntil([&] { return window.Count(349) >= static_cast<int>(sent); }));
        std::vector<LoggedRequest> log = Logged();
        ASSERT_EQ(log.size(), sent);
        const LoggedRequest& request = log.back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.contentType, "application/json; charset=UTF-8");
        EXPECT_EQ(request.authorization, "Bearer " + center.dataToken);
        // The body reads back with Python-independent means: every symbol is a JSON string.
        DataNode tree;
        EXPECT_TRUE(JsonDoc(&tree).Parse(request.body));
    }
    // Refused: the empty list, no symbols, and a caller's body that is not one JSON object.
    EXPECT_FALSE(center.RequestStockMatch(R"({"symbols":[]})", 0, false, "K"));
    EXPECT_FALSE(center.RequestSellBuyList({}, false, "K"));
    EXPECT_FALSE(center.RequestStockQuote("[\"2330\"]", true, false, "K"));
    EXPECT_FALSE(center.RequestStockBest5(R"({"symbols":["2330"]} trailing)", "K", false));
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestStockMatch(kTwoSymbols, 0, false, "K"));
    EXPECT_EQ(Logged().size(), sent);
}

TEST_F(GameCenterTradesTest, TradeKindsChooseListAndMessage) {
    struct Case {
        int32_t kind;
        int32_t message;
        bool list4;
    };
    const Case cases[] = {{0, 191, false}, {2, 193, false}, {4, 195, true}, {7, 191, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int before = window.Count(c.message);
        ASSERT_TRUE(center.RequestStockMatch(kTwoSymbols, c.kind, false, "K"));
        ASSERT_TRUE(RunUntilMessage(c.message, before + 1));
        EXPECT_EQ(Status(Last(c.message)), 0);
        GuardedList<GameCenter::Match>& list = c.list4 ? center.matchList4 : center.matchList;
        EXPECT_EQ(list.name, std::to_string(c.kind));
        ASSERT_EQ(list.Size(), 2u);
        EXPECT_EQ(list.At(1)->symbol, "0050");
        // The whole element as XML text, every member there.
        DataNode element;
        std::string xml = list.At(0)->matchText;
        EXPECT_NE(xml.find("2330"), std::string::npos) << xml;
        EXPECT_NE(xml.find("price"), std::string::npos) << xml;
        EXPECT_NE(xml.find("volume"), std::string::npos) << xml;
    }
}

TEST_F(GameCenterTradesTest, TradeThenSellBuyChain) {
    ASSERT_TRUE(center.RequestStockMatchThenSellBuy(kTwoSymbols, 1, false, "K"));
    ASSERT_TRUE(RunUntilMessage(191));
    EXPECT_EQ(window.Count(191), 1);
    EXPECT_EQ(Status(Last(191)), 0);
    EXPECT_EQ(Last(191).p2, 1u);
    std::vector<LoggedRequest> log = Logged();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].path, "nyrel2-api/api/stock/sellBuy");
    EXPECT_EQ(log[1].body, kTwoSymbols);
    ASSERT_EQ(center.matchSellBuyList.Size(), 2u);
    // "0050" has no sell/buy on the service: its record keeps an empty text.
    EXPECT_NE(center.matchSellBuyList.Find("2330")->sellBuyText.find("sell"), std::string::npos);
    EXPECT_EQ(center.matchSellBuyList.Find("0050")->sellBuyText, "");
}

TEST_F(GameCenterTradesTest, TradeThenSellBuyFailingInEitherStep) {
    AddRule(R"("route":"stock/match","status":500,"times":1)");
    ASSERT_TRUE(center.RequestStockMatchThenSellBuy(kTwoSymbols, 2, false, "K"));
    ASSERT_TRUE(RunUntilMessage(191));
    EXPECT_EQ(Status(Last(191)), 500);
    EXPECT_EQ(Last(191).p2, 2u);
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    EXPECT_EQ(Logged().size(), 1u);  // no sell/buy after a failed trade reply

    AddRule(R"("route":"stock/sellBuy","body":"{\"data\":[{","times":1)");
    ASSERT_TRUE(center.RequestStockMatchThenSellBuy(kTwoSymbols, 2, false, "K"));
    ASSERT_TRUE(RunUntilMessage(191, 2));
    EXPECT_EQ(Status(Last(191)), 9049);
    ASSERT_EQ(center.matchSellBuyList.Size(), 2u);
    EXPECT_EQ(center.matchSellBuyList.Find("2330")->sellBuyText, "");
}

TEST_F(GameCenterTradesTest, TokenExpiringBetweenTheChainsStepsIsReported) {
    // The trade reply waits; meanwhile the service forgets the token, so the sell/buy is refused.
    AddRule(R"("route":"stock/match","delayMs":400,"times":1)");
    ASSERT_TRUE(center.RequestStockMatchThenSellBuy(kTwoSymbols, 3, false, "K"));
    ASSERT_TRUE(RunUntil([&] { return Logged().size() == 1; }));
    ExpireTokens();
    ASSERT_TRUE(RunUntilMessage(191));
    EXPECT_EQ(Status(Last(191)), 401);
    EXPECT_EQ(Last(191).p2, 3u);
    EXPECT_EQ(window.Count(191), 1);

    // A token gone on this side before the second step: the chain reports instead of falling silent.
    window.messages.clear();
    ASSERT_TRUE(center.RequestDataToken(false, "K"));
    ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
    AddRule(R"("route":"stock/match","delayMs":300,"times":1)");
    ASSERT_TRUE(center.RequestStockMatchThenSellBuy(kTwoSymbols, 1, false, "K"));
    center.dataToken.clear();
    ASSERT_TRUE(RunUntilMessage(191));
    EXPECT_NE(Status(Last(191)), 0);
}

TEST_F(GameCenterTradesTest, QuoteAndMinuteBarTextsAreJsonObjects) {
    ASSERT_TRUE(center.RequestStockQuote(kTwoSymbols, false, false, "K"));
    ASSERT_TRUE(RunUntilMessage(205));
    EXPECT_EQ(center.quoteText, "");  // not kept without the keep flag

    AddRule(R"("route":"stock/quote","body":"","times":1)");
    ASSERT_TRUE(center.RequestStockQuote(kTwoSymbols, true, false, "K"));
    ASSERT_TRUE(RunUntilMessage(205, 2));
    EXPECT_EQ(center.quoteText, "{\"data\":[]}");

    AddRule(R"("route":"stock/mks","body":" [{\"symbol\":\"2330\"}]","times":1)");
    ASSERT_TRUE(center.RequestStockMks(kTwoSymbols, "K", false));
    ASSERT_TRUE(RunUntilMessage(207));
    EXPECT_EQ(center.minuteBarsText, "{\"data\":[{\"symbol\":\"2330\"}]}");

    ASSERT_TRUE(center.RequestStockMks(kTwoSymbols, "K", false));
    ASSERT_TRUE(RunUntilMessage(207, 2));
    DataNode tree;
    ASSERT_TRUE(JsonDoc(&tree).Parse(center.minuteBarsText));
    EXPECT_EQ(replytest::Children(tree, "data").size(), 2u);
}

TEST_F(GameCenterTradesTest, AQuoteReplyBringsBackItsValueWhichStaysWithTheKeptText) {
    struct Case {
        const char* what;
        std::string rule;  // how the simulator answers, empty for a plain reply
        bool keep;
        int32_t value;
        int32_t keptValue;  // the kept text's value afterwards
    };
    const Case cases[] = {
        {"kept", "", true, 41, 41},
        {"not kept: the kept text is still the last one's", "", false, 42, 41},
        {"failed: nothing kept", R"("route":"stock/quote","status":500,"times":1)", true, 43, 41},
        {"kept again", "", true, 44, 44},
        {"no value given", "", true, 0, 0},
    };
    int replies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.rule.empty())
            AddRule(c.rule);
        ASSERT_TRUE(c.value != 0 ? center.RequestStockQuote(kTwoSymbols, c.keep, false, "K", c.value)
                                 : center.RequestStockQuote(kTwoSymbols, c.keep, false, "K"));
        ASSERT_TRUE(RunUntilMessage(205, ++replies));
        EXPECT_EQ(Last(205).p2, static_cast<uint64_t>(c.value));
        EXPECT_EQ(center.quoteTextReplyValue, c.keptValue);
    }
}

TEST_F(GameCenterTradesTest, BodiesThatAreNoObjectLeaveTheKeptTexts) {
    const std::string quote = R"({"data":[{"symbol":"0050"}]})";
    const std::string bars = R"({"data":[{"symbol":"2330"}]})";
    AddRule(R"("route":"stock/quote","body":")" + JsonEscape(quote) + R"(","times":1)");
    AddRule(R"("route":"stock/mks","body":")" + JsonEscape(bars) + R"(","times":1)");
    ASSERT_TRUE(center.RequestStockQuote(kTwoSymbols, true, false, "K"));
    ASSERT_TRUE(center.RequestStockMks(kTwoSymbols, "K", false));
    ASSERT_TRUE(RunUntil([&] { return window.Count(205) == 1 && window.Count(207) == 1; }));
    ASSERT_EQ(center.quoteText, quote);
    ASSERT_EQ(center.minuteBarsText, bars);

    // The tolerant reader takes each of these whole, commas and characters before the bracket included, but
    // none is an object or a bare array.
    const std::string bodies[] = {
        R"(,[""0 "[])",
        R"(,{"data":[]})",
        R"( ,, [{"symbol":"2317"}])",
        "\xC3\xA9{\"data\":[]}",
        "\xE5\x80\xBC[{\"symbol\":\"2317\"}]",
    };
    int replies = 1;
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        ++replies;
        AddRule(R"("route":"stock/quote","body":")" + JsonEscape(body) + R"(","times":1)");
        AddRule(R"("route":"stock/mks","body":")" + JsonEscape(body) + R"(","times":1)");
        ASSERT_TRUE(center.RequestStockQuote(kTwoSymbols, true, false, "K"));
        ASSERT_TRUE(center.RequestStockMks(kTwoSymbols, "K", false));
        ASSERT_TRUE(RunUntil([&] { return window.Count(205) == replies && window.Count(207) == replies; }));
        // Read as a reply, so it is the text itself that was refused.
        EXPECT_EQ(Status(Last(205)), 0);
        EXPECT_EQ(Status(Last(207)), 0);
        EXPECT_EQ(center.quoteText, quote);
        EXPECT_EQ(center.minuteBarsText, bars);
    }
}

TEST_F(GameCenterTradesTest, BestFiveEstimateAndHighLowLists) {
    ASSERT_TRUE(center.RequestStockBest5(kTwoSymbols, "K", false));
    ASSERT_TRUE(center.RequestDataMarrowinHighLowMatch({"2330", "0050"}, false));
    ASSERT_TRUE(center.RequestStockFuturesMatch(R"({"codes":["CDFL6","DHFA6"]})", false, "K"));
    ASSERT_TRUE(RunUntil([&] { return window.Count(208) && window.Count(210) && window.Count(209); }));
    ASSERT_EQ(center.best5List.Size(), 2u);
    EXPECT_NE(center.best5List.At(0)->depthBuy.find(':'), std::string::npos);
    // Four marks per symbol, the first two skipped.
    ASSERT_EQ(center.dataHighLowList.Size(), 4u);
    EXPECT_EQ(center.dataHighLowList.name, "2330,0050");  // what it answers
    EXPECT_EQ(center.dataHighLowList.At(0)->key, "M20261031");
    EXPECT_EQ(center.dataHighLowList.At(1)->key, "Y20251231");
    EXPECT_GT(center.dataHighLowList.At(0)->high, center.dataHighLowList.At(0)->low);
    ASSERT_EQ(center.stockFuturesMatchList.Size(), 2u);
    EXPECT_EQ(center.stockFuturesMatchList.At(0)->symbol, "CDF");

    // The estimated volume is queued on the window current when its reply is read.
    ASSERT_TRUE(center.RequestEstimateVolume({"2330", "00632R"}, "K", false));
    ASSERT_TRUE(RunUntilMessage(206));
    EXPECT_EQ(Status(Last(206)), 0);
    ASSERT_EQ(center.estimateVolumeList.Size(), 2u);
    EXPECT_EQ(center.estimateVolumeList.At(1)->symbol, "00632R");
}

}  // namespace
