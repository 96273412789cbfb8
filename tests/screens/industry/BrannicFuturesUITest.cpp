// The Brannic futures page and its rows on the program's layout, a stock table of the test's own, live
// records of the test's own and a data centre whose requests are queued: spreads and list membership, which
// row a futures record belongs to, the first requests and their bodies, the batches of live refreshes, a 401
// in a batch, the rows built from both replies, sorting by the title columns, presses and releases, and the
// empty lists.
#include "screens/industry/BrannicFuturesUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BrannicTestKit.h"
#include "IndustryFixture.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "net/LumeriFutureStomp.h"
#include "net/SubscribedFivePrice.h"
#include "net/SubscribedFuture.h"

namespace {

using brannictest::BodyKeys;

// ---------------------------------------------------------------------------------------------------------
// Live records of the test's own

std::map<std::string, RefPtr<SubscribedFivePrice>> g_brannicDepth;
// Keyed by the full topic, such as "/topic/futures.CDF", while the stock map above is keyed by the
// bare stock number. A test that fills this map under the code alone leaves its row without
// futures depth.
std::map<std::string, RefPtr<SubscribedFuture>> g_brannicFutures;
// Holds one entry for each subscribe call, repeats included, so a test that wants to know which
// stocks were subscribed must reduce it to a set first.
std::vector<std::string> g_brannicStockSubscribed;

// The result tells the page whether data is there already; the id is written either way. A stock
// put in the map before the page opens therefore counts as live from its first subscription, and
// one that is absent still gets an id.
bool BrannicTestSubscribeStock(const std::string& symbol, std::string& id) {
    g_brannicStockSubscribed.push_back(symbol);
    id = "stock " + symbol;
    return g_brannicDepth.count(symbol) > 0;
}
// Looks up with find, because operator[] would insert an empty record for an unknown symbol and
// the subscribe function's count() would report data for it from then on.
RefPtr<SubscribedFivePrice> BrannicTestDepth(const std::string& symbol) {
    auto found = g_brannicDepth.find(symbol);
    return found == g_brannicDepth.end() ? RefPtr<SubscribedFivePrice>() : found->second;
}
// The id is "future " plus the whole topic. The page keeps it as the row's futuresSubscriptionId,
// which the release test sends back in a quote message to address that row.
bool BrannicTestSubscribeFuture(const std::string& topic, std::string& id) {
    id = "future " + topic;
    return g_brannicFutures.count(topic) > 0;
}
RefPtr<SubscribedFuture> BrannicTestFuture(const std::string& topic) {
    auto found = g_brannicFutures.find(topic);
    return found == g_brannicFutures.end() ? RefPtr<SubscribedFuture>() : found->second;
}

// Each side is a text of comma-separated fields with the price first: "99,5" is a bid of 99. Only
// the two depth sides are filled; the record's other fields keep their defaults.
RefPtr<SubscribedFivePrice> Depth(const std::string& buy, const std::string& sell) {
    auto record = MakeRef<SubscribedFivePrice>();
    record->depthBuy = buy;
    record->depthSell = sell;
    return record;
}
RefPtr<SubscribedFuture> FutureDepth(const std::string& buy, const std::string& sell) {
    auto record = MakeRef<SubscribedFuture>();
    record->depthBuy = buy;
    record->depthSell = sell;
    return record;
}

// A reply element kept as the data centre keeps it: the XML form of {"symbol":..,"match":..}.
std::string MatchXml(const std::string& symbol, const std::string& match) {
    // The reader turns each element of an array into a child named after the member, so
    // FindChild("data") is the single element and not a list around it. The arguments are pasted
    // into the JSON unescaped: a quote or a backslash in either would break the parse.
    DataNode root;
    JsonDoc(&root).Parse(R"({"data":[{"symbol":")" + symbol + R"(","match":")" + match + R"("}]})");
    std::ostringstream out;
    root.FindChild("data")->WriteXml(out, 0);
    return out.str();
}
// The symbol stands twice, in the record's own field and inside the XML. Both come from the same
// argument, so they can't disagree.
RefPtr<GameCenter::Match> MatchRecord(const std::string& symbol, const std::string& match) {
    auto record = MakeRef<GameCenter::Match>();
    record->symbol = symbol;
    record->matchText = MatchXml(symbol, match);
    return record;
}

// ---------------------------------------------------------------------------------------------------------
// Rows on their own

TEST(BrannicFuturesRowTest, SpreadsNeedAStockPriceAndListsWaitForTheirEvaluation) {
    // Spread 0 is the futures bid less the stock ask, spread 1 the stock bid less the futures ask,
    // and each ratio is its spread over the stock price. In the first case 102 - 100 = 2 and 2 /
    // 100 = 0.02, while 99 - 103 = -4 gives -0.04. A list takes a row only when its ratio is above
    // 0.005, so a spread of 0.5 on a price of 100 stays out.
    struct Case {
        const char* what;
        double stockPrice;
        const char* stockDepth[2];   // buy, sell
        const char* futureDepth[2];  // buy, sell
        float spread0, ratio0, spread1, ratio1;
        bool list0, list1;
    };
    const Case cases[] = {
        {"futures bid 2 above the stock ask",
         100.0,
         {"99,5", "100,7"},
         {"102,3", "103,4"},
         2.0f,
         0.02f,
         -4.0f,
         -0.04f,
         true,
         false},
        {"exactly half a percent stays out",
         100.0,
         {"99,5", "100,7"},
         {"100.5,3", "101,4"},
         0.5f,
         0.005f,
         -2.0f,
         -0.02f,
         false,
         false},
        {"stock bid above the futures ask",
         50.0,
         {"51,5", "51.5,7"},
         {"49,3", "50,4"},
         -2.5f,
         -0.05f,
         1.0f,
         0.02f,
         false,
         true},
        {"no stock price: both spreads stay 0",
         0.0,
         {"99,5", "100,7"},
         {"102,3", "103,4"},
         0,
         0,
         0,
         0,
         false,
         false},
        {"an empty futures side leaves no spread",
         100.0,
         {"99,5", "100,7"},
         {"", ""},
         0,
         0,
         0,
         0,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrannicFuturesRow row;
        // A plain assignment recomputes nothing, so the price has to be in place before the depths
        // are applied; it is the divisor of both ratios.
        row.stockPrice = c.stockPrice;
        // The temporary holds the record until the end of the full expression, so the raw pointer
        // is good for the duration of the call and no longer.
        row.ApplyStockDepth(Depth(c.stockDepth[0], c.stockDepth[1]).Get());
        row.ApplyFuturesDepth(FutureDepth(c.futureDepth[0], c.futureDepth[1]).Get());
        EXPECT_FLOAT_EQ(row.spread0, c.spread0);
        EXPECT_FLOAT_EQ(row.ratio0, c.ratio0);
        EXPECT_FLOAT_EQ(row.spread1, c.spread1);
        EXPECT_FLOAT_EQ(row.ratio1, c.ratio1);
        // Holds in the case with a stock price of 0 as well: the flag follows the arrival of stock
        // depth, not a usable price.
        EXPECT_TRUE(row.hasStockData);
        // Membership follows only when evaluated (a futures refresh), not at the moment the depth arrives.
        EXPECT_FALSE(row.inList[0] || row.inList[1]);
        row.EvaluateLists();
        EXPECT_EQ(row.inList[0], c.list0);
        EXPECT_EQ(row.inList[1], c.list1);
    }
}

// Both quotes are read by position in the comma-separated match: field 0 is the price, field 2 the
// volume, and for the future fields 5 and 6 are kept too. The neighbouring numbers differ on
// purpose: reading field 1 in place of field 2 would give 5 instead of 1234.
TEST(BrannicFuturesRowTest, QuotesReadTheMatchAndAQuoteWithoutOneChangesNothing) {
    BrannicFuturesRow row;
    // The best prices are set directly, without a depth record, so the ratio stays uncomputed
    // until the stock quote below brings the price: (102 - 100) / 100 = 0.02.
    row.stockAsk[0] = 100.0f;
    row.futuresBid[0] = 102.0f;
    ASSERT_TRUE(row.ApplyStockQuote(MatchXml("2330", "100.00,5,1234,99.50,20261130100000,99.50,100.00")));
    EXPECT_DOUBLE_EQ(row.stockPrice, 100.0);
    EXPECT_EQ(row.stockVolume, 1234);
    EXPECT_FLOAT_EQ(row.ratio0, 0.02f) << "a stock quote recomputes the spreads";
    ASSERT_TRUE(row.ApplyFuturesQuote(MatchXml("CDF", "101.00,3,456,100.50,20261130100000,100.75,101.25")));
    EXPECT_DOUBLE_EQ(row.futuresPrice, 101.0);
    EXPECT_EQ(row.futuresVolume, 456);
    EXPECT_DOUBLE_EQ(row.futuresMatchValue5, 100.75);
    EXPECT_DOUBLE_EQ(row.futuresMatchValue6, 101.25);
    // A full copy to compare with, since the two calls below must return false and leave the
    // prices alone. One gets a well-formed element whose match is empty, the other a text that is
    // no XML at all.
    const BrannicFuturesRow before = row;
    EXPECT_FALSE(row.ApplyStockQuote(MatchXml("2330", "")));
    EXPECT_FALSE(row.ApplyFuturesQuote("not xml"));
    EXPECT_DOUBLE_EQ(row.stockPrice, before.stockPrice);
    EXPECT_DOUBLE_EQ(row.futuresPrice, before.futuresPrice);
}

// "CDFL6" contains both "CD" and "CDF" and must go to row 1, so taking the first contained code
// would give the wrong row 0. "XCDY" shows that the code may stand anywhere in the symbol, not
// just at its start.
TEST(BrannicFuturesRowTest, AFuturesRecordGoesToItsOwnCodeBeforeACodeItContains) {
    std::vector<BrannicFuturesRow> rows(4);
    rows[0].commodityCode = "CD";
    rows[1].commodityCode = "CDF";
    rows[2].commodityCode = "QF";
    // An empty code is contained in every string and equals an empty symbol. This row must be
    // passed over in both comparisons, or "ZZZ" and "" would return 3 instead of -1.
    rows[3].commodityCode = "";
    struct Case {
        const char* symbol;
        int32_t row;
    };
    const Case cases[] = {{"CD", 0},  {"CDF", 1},  {"CDFL6", 1}, {"XCDY", 0},
                          {"QFA", 2}, {"ZZZ", -1}, {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(brannic::FuturesRowOf(rows, c.symbol), c.row) << c.symbol;
}

// Fields are counted from 0 and an empty one keeps its place: in "a,,c" field 1 is empty and "c"
// is still field 2. An index below 0 or past the last field gives an empty text, so a caller can't
// tell a missing field from an empty one.
TEST(BrannicFuturesRowTest, HintFieldsExistOnlyWithinTheirCount) {
    struct Case {
        const char* text;
        int32_t k;
        const char* field;
    };
    const Case cases[] = {{"a,b", 0, "a"}, {"a,b", 1, "b"}, {"a,b", 2, ""},  {"a,b", -1, ""},
                          {"", 0, ""},     {"one", 1, ""},  {"a,,c", 1, ""}, {"a,,c", 2, "c"}};
    for (const Case& c : cases)
        EXPECT_EQ(brannic::HintField(c.text, c.k), c.field) << c.text << " " << c.k;
}

// ---------------------------------------------------------------------------------------------------------
// The page

// The main frame as the page sees it: the industry pages of stocks it was asked to open.
class BrannicHost : public industrytest::IndustryHost {
public:
    // Answers true, as a frame that did open the page would, and leaves the symbol behind for the
    // release test to check.
    bool OpenStockIndustryPage(const std::string& symbol) override {
        stockIndustries.push_back(symbol);
        return true;
    }
    std::vector<std::string> stockIndustries;
};

// One stock of the test's table.
struct BrannicStock {
    // The tests fill this struct by position, as in {"0050", "NYF", 1}, so a new member belongs at
    // the end; put in between, it would shift the values of those lists.
    std::string number;
    std::string code;  // empty: no stock future
    // Goes into the table's IsETF column. A stock with 1 here is still asked for in both first
    // requests but gets no row.
    int32_t etf = 0;
    std::string classification = "半導體";
};

class BrannicFuturesUITest : public industrytest::IndustryFixture {
protected:
    void SetUp() override {
        WriteMediaLayouts({"brannicfuturesui.xml"});
        SetPageHost(&brannicHost);
        // With a token already held, the first requests depend on the half-second wait alone. The
        // token test empties it again before it opens its page.
        center.hollinToken = "hollin-token";
        g_brannicDepth.clear();
        g_brannicFutures.clear();
        g_brannicStockSubscribed.clear();
        // The feeds are static and so shared by every page of the process. The order is fixed:
        // subscribe a stock, find its depth, subscribe a future, find its record.
        BrannicFuturesUI::SetFeeds(&BrannicTestSubscribeStock, &BrannicTestDepth, &BrannicTestSubscribeFuture,
                                   &BrannicTestFuture);
    }
    void TearDown() override {
        BrannicFuturesUI::SetFeeds(nullptr, nullptr, nullptr, nullptr);
        g_brannicDepth.clear();
        g_brannicFutures.clear();
        // This fixture's own host dies with the test object, so the base fixture's host is put
        // back before the registered pointer can dangle.
        SetPageHost(&host);
    }

    // Writes a tab-separated table and loads it the way the program would. The type, InDisposal
    // and IsListed columns are the same for all stocks, so tests differ only in number, code, ETF
    // mark and classification. The page's rows later follow the order of this list, whereas the
    // request bodies are sorted.
    void LoadStocks(const std::vector<BrannicStock>& stocks) {
        StockPreset::Table().RegisterPrototype(new StockPreset());
        // The table is shared by the whole process; without this, stocks loaded by an earlier test
        // could turn up in this one's requests and rows.
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        std::string table =
            "id\ttype\tStockNo\tName\tClassification\tIsETF\tCommodityCode\tInDisposal\tIsListed\n";
        int32_t id = 1;
        for (const BrannicStock& s : stocks)
            table += std::to_string(id++) + "\t2\t" + s.number + "\tN" + s.number + "\t" + s.classification +
                     "\t" + std::to_string(s.etf) + "\t" + s.code + "\t0\t1\n";
        testsupport::WriteFileBytes(layouts.File("stock.txt"), table);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with whatever the table then holds.
        ASSERT_TRUE(StockPreset::Table().Load(layouts.File("stock.txt").c_str(), true));
    }
    // Uses EXPECT because ASSERT returns without a value and can't stand in a function that
    // returns one. A test ends its page with Close().
    BrannicFuturesUI* OpenPage() {
        auto* page = new BrannicFuturesUI;
        EXPECT_TRUE(page->Open(true));
        page->SetVisible(true);
        return page;
    }
    // Moves the page's timers only: 20 frames are one second at the default step. Queued replies
    // are not delivered here; that takes manager->Update.
    void Frames(BrannicFuturesUI* page, int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i)
            page->Update(dt);
    }
    // The bodies sent to a path since the last clear.
    std::vector<std::string> Bodies(const std::string& path) const {
        // The connection's urls and bodies run in parallel, so one index serves both. The path is
        // matched as a substring, which works here because "api/stock/match" does not occur in
        // "api/futures/stockFuturesMatch".
        std::vector<std::string> bodies;
        for (size_t i = 0; i < connection.urls.size(); ++i) {
            if (connection.urls[i].find(path) != std::string::npos)
                bodies.push_back(connection.bodies[i]);
        }
        return bodies;
    }
    // Both replies with a stock quote and a futures quote for each (number, code, stock match, futures
    // match).
    struct Quote {
        std::string number, code, stockMatch, futuresMatch;
    };
    // Takes the page from its first requests to built rows. The centre's lists are filled before
    // either reply is answered, because the page reads them when the message reaches it. A stock
    // left out of the quotes still gets its row, only without prices.
    void AnswerBoth(BrannicFuturesUI* page, const std::vector<Quote>& quotes) {
        Frames(page, 11);  // past the first half second
        center.matchList.Clear();
        center.stockFuturesMatchList.Clear();
        for (const Quote& q : quotes) {
            center.matchList.Add(MatchRecord(q.number, q.stockMatch));
            center.stockFuturesMatchList.Add(MatchRecord(q.code, q.futuresMatch));
        }
        ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatchKind1, 0));
        // Delivers the queued reply with no time passing, so no timer of the page runs out in
        // between and no further request slips in.
        manager->Update(0.0f);
        EXPECT_TRUE(page->GetRows().empty()) << "one reply alone builds nothing";
        ASSERT_TRUE(connection.Answer("api/futures/stockFuturesMatch", GameCenter::kMsgStockFuturesMatch, 0));
        manager->Update(0.0f);
    }
    // Puts the price into fields 0, 3, 5 and 6 with a volume of 100 in field 2. A price such as
    // 300 makes 48 characters, well inside the buffer; snprintf would cut a longer text instead of
    // running past the end.
    static std::string Match(double price) {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f,5,100,%.2f,20261130100000,%.2f,%.2f", price, price, price,
                      price);
        return text;
    }

    // Built anew with the fixture for each test, so its list of opened industry pages starts
    // empty.
    BrannicHost brannicHost;
};

TEST_F(BrannicFuturesUITest, WithoutAHollinTokenOnlyTheTokenIsAskedUntilTheKeeperHoldsIt) {
    LoadStocks({{"2330", "CDF"}, {"2317", "DHF"}});
    center.hollinToken.clear();
    BrannicFuturesUI* page = OpenPage();
    // 1.5 seconds, three times the wait before the first requests, so it is the absent token and
    // not the timer that holds them back.
    Frames(page, 30);
    EXPECT_EQ(connection.Count("api/stock/match"), 0);
    EXPECT_EQ(connection.Count("api/futures/stockFuturesMatch"), 0);
    EXPECT_EQ(connection.urls.size(), 1u) << "the Hollin token request alone";
    EXPECT_TRUE(center.roleTokenPending.hollin);
    // The token's arrival starts the page without another show: the keeper tells it.
    center.hollinToken = "hollin-token";
    // What the token's reply would do, done by hand: the token is stored and the pending mark
    // taken off. With the mark left on, the keeper would still count its request as under way.
    center.roleTokenPending.hollin = false;
    // Steps the keeper just past its delay for sets that were not sent, so that it looks at them
    // again within this one call.
    center.UpdateKeptSets(DataKeeper::kNotSentDelay + 0.01f);
    Frames(page, 11);
    EXPECT_EQ(connection.Count("api/stock/match"), 1);
    EXPECT_EQ(connection.Count("api/futures/stockFuturesMatch"), 1);
    page->Close();
}

TEST_F(BrannicFuturesUITest, TheFirstRequestsWaitHalfASecondAndHoldEveryStockWithAFuture) {
    LoadStocks({{"2330", "CDF"}, {"0050", "NYF", 1}, {"00632R", "QXF", 1}, {"1101", ""}, {"2317", "DHF"}});
    BrannicFuturesUI* page = OpenPage();
    // Nine frames and then two more stop at 0.45 and 0.55 seconds. The tenth would land on 0.5,
    // where the rounding of the summed float steps would decide the outcome.
    Frames(page, 9);  // 0.45 s
    EXPECT_TRUE(connection.urls.empty());
    Frames(page, 2);
    const std::vector<std::string> symbols = Bodies("api/stock/match");
    const std::vector<std::string> codes = Bodies("api/futures/stockFuturesMatch");
    ASSERT_EQ(symbols.size(), 1u);
    ASSERT_EQ(codes.size(), 1u);
    // ETFs are asked for too (they never get rows), in ascending byte order.
    EXPECT_EQ(BodyKeys(symbols[0], "symbols"), (std::vector<std::string>{"0050", "00632R", "2317", "2330"}));
    // The codes are sorted by themselves, not in the order of their stocks: "0050" leads the
    // symbols while its code "NYF" comes third. The two bodies can't be paired by index. Stock
    // 1101 has no future and is in neither.
    EXPECT_EQ(BodyKeys(codes[0], "codes"), (std::vector<std::string>{"CDF", "DHF", "NYF", "QXF"}));
    // The body has to be compact JSON, without a blank between its elements.
    EXPECT_EQ(symbols[0].find(' '), std::string::npos);
    page->Close();
}

TEST_F(BrannicFuturesUITest, RowsComeFromBothRepliesAndJoinTheirListsOnTheNextFuturesRefresh) {
    LoadStocks({{"2330", "CDF"}, {"0050", "NYF", 1}, {"2317", "DHF"}, {"2454", "DVF"}});
    // Set before the page opens, so that the subscription reports data at once. With the future's
    // bid of 102 below, the row gets (102 - 100) / 100 = 0.02, well above the half percent a list
    // asks for.
    g_brannicDepth["2330"] = Depth("99,5", "100,7");
    g_brannicFutures["/topic/futures.CDF"] = FutureDepth("102,3", "103,4");
    BrannicFuturesUI* page = OpenPage();
    // The future of 2454 answers under a symbol that is not its code: no quote when the rows are built.
    AnswerBoth(page, {{"2330", "CDF", Match(100), Match(101)}, {"2317", "DHF", Match(80), Match(80.5)}});
    // Added after the rows are built, so it waits in the centre's list until the next futures
    // reply is handled. Until then the price of 2454 stays 0.
    center.stockFuturesMatchList.Add(MatchRecord("DVFL6", Match(300)));
    ASSERT_EQ(page->GetRows().size(), 3u) << "no row for the ETF";
    const BrannicFuturesRow* tsmc = &page->GetRows()[0];
    EXPECT_EQ(tsmc->symbol, "2330");
    EXPECT_EQ(tsmc->futuresKey, "/topic/futures.CDF");
    EXPECT_DOUBLE_EQ(tsmc->futuresPrice, 101.0);
    EXPECT_DOUBLE_EQ(page->GetRows()[2].futuresPrice, 0.0);
    EXPECT_FALSE(tsmc->inList[0]);
    EXPECT_TRUE(page->GetNoDataLabel(0)->visible);

    // The depth arrives with the subscription: the spread is there, the membership not yet.
    Frames(page, 1);
    // Fetched again because the frame may have changed the row vector; a pointer taken before it
    // is not to be relied on.
    tsmc = &page->GetRows()[0];
    EXPECT_FLOAT_EQ(tsmc->ratio0, 0.02f);
    EXPECT_FALSE(tsmc->inList[0]);
    // The next futures refresh (its batch goes out with the next request) evaluates it, matches 2454's
    // future by containment, and re-sorts shortly after.
    Frames(page, 21);
    ASSERT_TRUE(connection.Answer("api/futures/stockFuturesMatch", GameCenter::kMsgStockFuturesMatch, 0));
    manager->Update(0.0f);
    EXPECT_TRUE(page->GetRows()[0].inList[0]);
    EXPECT_DOUBLE_EQ(page->GetRows()[2].futuresPrice, 300.0);
    // The reply only marks the memberships; the list is placed by a sort that follows a moment
    // later. These 0.15 seconds cover it, and the empty-list label goes away with it.
    Frames(page, 3);
    EXPECT_FALSE(page->GetNoDataLabel(0)->visible);
    EXPECT_TRUE(page->GetNoDataLabel(1)->visible);
    EXPECT_EQ(page->GetScrollBar(1)->max, 0);
    // A later stock reply refreshes rows; it never adds or removes one.
    center.matchList.Clear();
    // Only 2317 can match a row. 9999 is in no row and must be ignored, while the two rows without
    // a new record keep their places in the vector.
    center.matchList.Add(MatchRecord("2317", Match(81)));
    center.matchList.Add(MatchRecord("9999", Match(10)));
    ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatchKind1, 0));
    manager->Update(0.0f);
    ASSERT_EQ(page->GetRows().size(), 3u);
    EXPECT_DOUBLE_EQ(page->GetRows()[1].stockPrice, 81.0);
    page->Close();
}

// 45 rows make two full batches of 20 and a rest of 5. The codes run from F10 to F54, equally long
// and all different, so none contains another and each futures record finds exactly one row. No
// futures records are set, so the live data is on the stock side alone.
TEST_F(BrannicFuturesUITest, LiveRowsAreAskedForInBatchesOfTwentyEachOnceAndA401QueuesItsBatchAgain) {
    std::vector<BrannicStock> stocks;
    for (int i = 0; i < 45; ++i) {
        const std::string number = std::to_string(1100 + i);
        stocks.push_back({number, "F" + std::to_string(10 + i)});
        g_brannicDepth[number] = Depth("99,5", "100,7");
    }
    LoadStocks(stocks);
    BrannicFuturesUI* page = OpenPage();
    std::vector<Quote> quotes;
    for (const BrannicStock& s : stocks)
        quotes.push_back({s.number, s.code, Match(100), Match(100)});
    AnswerBoth(page, quotes);
    ASSERT_EQ(page->GetRows().size(), 45u);
    // Drops the first requests, which named all 45 stocks; left in, each symbol would be counted
    // twice below.
    connection.Clear();
    // Every row subscribes at once and, with live data, is queued 0.1 s later: full batches go at once, the
    // rest with the next request a second later.
    Frames(page, 8);
    EXPECT_GE(Bodies("api/stock/match").size(), 2u);
    Frames(page, 22);
    // A multiset keeps repeats, so a symbol asked for in two batches shows as a count of 2. A set
    // would hide it.
    std::multiset<std::string> asked;
    for (const std::string& body : Bodies("api/stock/match")) {
        const std::vector<std::string> keys = BodyKeys(body, "symbols");
        EXPECT_LE(keys.size(), 20u) << body;
        asked.insert(keys.begin(), keys.end());
    }
    EXPECT_EQ(asked.size(), 45u);
    for (const BrannicStock& s : stocks)
        EXPECT_EQ(asked.count(s.number), 1u) << s.number;
    EXPECT_EQ(std::set<std::string>(g_brannicStockSubscribed.begin(), g_brannicStockSubscribed.end()).size(),
              45u);

    // A 401 on the last batch: a new data token is asked, and that batch alone goes again under it.
    const std::string last = Bodies("api/stock/match").back();
    const size_t sent = connection.urls.size();
    ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatchKind1, 401));
    manager->Update(0.0f);
    EXPECT_TRUE(page->GetPendingSymbols().empty()) << "the batch is the keeper's to ask again";
    ASSERT_EQ(connection.urls.size(), sent + 1) << "a data token request";
    EXPECT_EQ(connection.urls.back().find("api/stock/match"), std::string::npos);
    // The new token is put in by hand and the pending mark removed, as its reply would do. The
    // keeper's next update then sends the held batch, which makes two requests since the 401: one
    // for the token and one repeat.
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.01f);
    ASSERT_EQ(connection.urls.size(), sent + 2);
    EXPECT_EQ(Bodies("api/stock/match").back(), last);
    page->Close();
}

TEST_F(BrannicFuturesUITest, TitleColumnsSortDescendingThenAlternateAndColumnZeroSortsNothing) {
    LoadStocks({{"2330", "CDF"}, {"2317", "DHF"}, {"2454", "DVF"}});
    BrannicFuturesUI* page = OpenPage();
    AnswerBoth(page, {{"2330", "CDF", Match(100), Match(101)},
                      {"2317", "DHF", Match(80), Match(80)},
                      {"2454", "DVF", Match(300), Match(299)}});
    // Reads the order straight from the rows, since a sort moves the rows themselves and not a
    // separate index.
    const auto order = [page] {
        std::vector<std::string> symbols;
        for (const BrannicFuturesRow& row : page->GetRows())
            symbols.push_back(row.symbol);
        return symbols;
    };
    VisualComponent* title = page->GetTitlePanel();
    // Gives the middle of a title in the page's coordinates, as HitTitle takes them. OnListPress
    // wants points local to its panel, so the steps below subtract the panel's left and top.
    const auto titleX = [page](int32_t column) {
        const VisualComponent* label = page->GetTitleLabel(column);
        return label->left + label->width / 2;
    };
    EXPECT_EQ(page->HitTitle(0, titleX(0), title->top + 2), -1) << "the names are not sortable";
    EXPECT_EQ(page->HitTitle(0, titleX(1), title->top + title->height + 1), -1) << "below the header";
    struct Step {
        int32_t column;
        int32_t state;
        std::vector<std::string> order;
    };
    // The steps build on each other. By price, 300, 100 and 80 give 2454, 2330, 2317, and each
    // further press on the column turns that round. Column 3 starts at descending although column
    // 1 was descending last; as the order stays the same there, only the column and state show the
    // change.
    const Step steps[] = {{1, BrannicFuturesUI::kSortDescending, {"2454", "2330", "2317"}},
                          {1, BrannicFuturesUI::kSortAscending, {"2317", "2330", "2454"}},
                          {1, BrannicFuturesUI::kSortDescending, {"2454", "2330", "2317"}},
                          {3, BrannicFuturesUI::kSortDescending, {"2454", "2330", "2317"}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.column);
        VCEventArgs args;
        VisualComponent* panel = page->GetListPanel(0);
        args.x = titleX(s.column) - panel->left;
        args.y = title->top + 2 - panel->top;
        page->OnListPress(panel, args);
        EXPECT_EQ(page->GetSortColumn(0), s.column);
        EXPECT_EQ(page->GetSortState(0), s.state);
        EXPECT_EQ(order(), s.order);
    }
    page->Close();
}

// Both rows have to be in list 0 for this test: 2330 has (102 - 100) / 100 = 2 percent and 2317
// has (82 - 80) / 80 = 2.5 percent.
TEST_F(BrannicFuturesUITest, AReleaseOpensOnlyThePressedRowAndNothingAfterARebuild) {
    LoadStocks({{"2330", "CDF"}, {"2317", "DHF"}});
    g_brannicDepth["2330"] = Depth("99,5", "100,7");
    g_brannicDepth["2317"] = Depth("79,5", "80,7");
    g_brannicFutures["/topic/futures.CDF"] = FutureDepth("102,3", "103,4");
    g_brannicFutures["/topic/futures.DHF"] = FutureDepth("82,3", "83,4");
    BrannicFuturesUI* page = OpenPage();
    AnswerBoth(page, {{"2330", "CDF", Match(100), Match(101)}, {"2317", "DHF", Match(80), Match(81)}});
    Frames(page, 22);  // the rows subscribe, and their refresh batches go out
    ASSERT_TRUE(connection.Answer("api/futures/stockFuturesMatch", GameCenter::kMsgStockFuturesMatch, 0));
    manager->Update(0.0f);
    Frames(page, 3);
    ASSERT_TRUE(page->GetRows()[0].inList[0] && page->GetRows()[1].inList[0]);
    VisualComponent* panel = page->GetListPanel(0);
    // Row tops count from below the title panel, so its height is added for a point in a row. The
    // industry label's own position in the layout already includes it, which is why industryY
    // below adds none.
    const int32_t header = page->GetTitlePanel()->height;
    const VisualComponent* industry = page->GetIndustryLabel();
    // Panel-local points: the middle of a row's price cell, and of its industry cell.
    const auto rowY = [&](int32_t row) {
        return header + page->GetRows()[row].top[0] + page->GetRows()[row].rowHeight / 2;
    };
    const int32_t priceX = page->GetTitleLabel(1)->left - panel->left + 4;
    const int32_t industryX = industry->left - panel->left + industry->width / 2;
    const auto industryY = [&](int32_t row) {
        return page->GetRows()[row].top[0] + industry->top - panel->top + industry->height / 2;
    };
    // With release false the press is left open and rx and ry are unused. The points are computed
    // by the caller at the time of the call, so they follow rows that have moved since an earlier
    // press.
    const auto press = [&](int32_t x, int32_t y, bool release, int32_t rx, int32_t ry) {
        VCEventArgs down;
        down.x = x;
        down.y = y;
        page->OnListPress(panel, down);
        if (!release)
            return;
        VCEventArgs up;
        up.x = rx;
        up.y = ry;
        page->OnListRelease(panel, up);
    };
    // Press on one row, release on another: nothing.
    press(priceX, rowY(0), true, priceX, rowY(1));
    EXPECT_FALSE(page->InListMode());
    EXPECT_TRUE(brannicHost.stockIndustries.empty());
    // On the industry text: the stock's industry page.
    const std::string first = page->GetRows()[0].symbol;
    press(industryX, industryY(0), true, industryX, industryY(0));
    EXPECT_EQ(brannicHost.stockIndustries, (std::vector<std::string>{first}));
    EXPECT_FALSE(page->InListMode());
    // A rebuild between the press and the release forgets the press.
    press(priceX, rowY(0), false, 0, 0);
    EXPECT_NE(page->GetPressedRow(), BrannicFuturesUI::kNoRow);
    VCEventArgs none;
    page->OnFuncButton(page->GetFuncButton(1), none);
    EXPECT_EQ(page->GetPressedRow(), BrannicFuturesUI::kNoRow);
    // Elsewhere on a row: list mode with the list's stocks.
    page->OnFuncButton(page->GetFuncButton(0), none);
    // A futures quote queues its row for the next batch, whose reply places the list again.
    bool handled = false;
    // Addressed by the row's subscription id. The rebuilt rows are in no list until a futures
    // reply evaluates them, and this quote is what puts a row into the next batch.
    page->OnMessage(UIMessage{LumeriFutureStomp::kMsgQuote, 0, 0, nullptr,
                              std::make_shared<const std::string>(page->GetRows()[0].futuresSubscriptionId)},
                    &handled);
    Frames(page, 22);
    ASSERT_TRUE(connection.Answer("api/futures/stockFuturesMatch", GameCenter::kMsgStockFuturesMatch, 0));
    manager->Update(0.0f);
    Frames(page, 3);
    press(priceX, rowY(0), true, priceX, rowY(0));
    EXPECT_TRUE(page->InListMode());
    EXPECT_EQ(page->GetTypeIndex(), 0);
    EXPECT_FALSE(page->GetListPanel(0)->visible);
    page->Close();
}

TEST_F(BrannicFuturesUITest, ATypeListOfAnotherControlChangesNothingAndHidingResetsTheSorts) {
    LoadStocks({{"2330", "CDF"}});
    BrannicFuturesUI* page = OpenPage();
    // A function button is no type button, so the call must leave both the mode and the visible
    // list as they are.
    page->ShowTypeList(page->GetFuncButton(0));
    EXPECT_FALSE(page->InListMode());
    EXPECT_TRUE(page->GetListPanel(0)->visible);
    page->ShowTypeList(page->GetTypeButton(1));
    EXPECT_TRUE(page->InListMode());
    EXPECT_EQ(page->GetTypeIndex(), 1);
    // Gives list 0 a sort, so that the reset at hiding has something to take away. Without it the
    // column check below would hold from the start.
    page->PressTitle(0, 4);
    page->SetVisible(false);
    EXPECT_EQ(page->GetTypeIndex(), 0);
    EXPECT_EQ(page->GetSortColumn(0), BrannicFuturesUI::kNoSortColumn);
    page->SetVisible(true);
    EXPECT_FALSE(page->InListMode());
    // No reply is answered in this test, so showing the page again has nothing to build rows from.
    EXPECT_TRUE(page->GetRows().empty());
    page->Close();
}

}  // namespace
