// The convertible-bond table page on the program's layout, a bond table and a stock table of the test's own,
// live records of the test's own and a data centre whose requests are queued: the row figures and marks, the
// comparators as strict weak orders, loading (expired and stockless bonds left out, the first order, the new
// rows), the request cycle and its batches, the replies, the header and row hits, the views and the search.
#include "screens/bonds/ConvertibleBondUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/QueuedConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/Screens.h"
#include "screens/bonds/BondPages.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScrollController.h"
#include "ui/UIMessage.h"

namespace convertiblebonduitest {
namespace {

using Row = ConvertibleBondRow;
// This mark stands in a figure that cannot be worked out. It is an ordinary large number, so a
// plain comparison ranks it above real premiums and spreads, and orderings that want it last must
// test for it by name.
constexpr float kMissing = ConvertibleBondRow::kMissing;

// ---------------------------------------------------------------------------------------------------------
// Figures and marks

TEST(ConvertibleBondRowTest, FiguresFollowTheirRulesAtTheEdges) {
    // The expected figures follow from the four inputs: parity is stock price times 100 over
    // conversion price, premium is ask over parity less one, and spread is ask less bid over ask.
    // In the second case 50 * 100 / 40 = 125, then 131 / 125 - 1 = 0.048, and 1 / 131 for the
    // spread.
    struct Case {
        const char* what;
        double stockPrice;
        float conversionPrice;
        double bid, ask;
        float parity, premium, spread;
    };
    // Every comparison with NaN is false, so a guard that asks whether a price is zero or less
    // would let it through. The last case feeds it to the stock price and both quotes at once and
    // expects the same results as absent prices.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A missing input spoils just the figures that use it. Without an ask both premium and spread
    // are gone, while without a bid the premium still stands, because it is reckoned from the ask
    // alone.
    const Case cases[] = {
        {"plain", 120.0, 100.0f, 118.0, 120.0, 120.0f, 0.0f, 2.0f / 120.0f},
        {"premium over parity", 50.0, 40.0f, 130.0, 131.0, 125.0f, 131.0f / 125.0f - 1.0f, 1.0f / 131.0f},
        {"no conversion price", 120.0, 0.0f, 118.0, 120.0, 0.0f, kMissing, 2.0f / 120.0f},
        {"negative conversion price", 120.0, -5.0f, 118.0, 120.0, 0.0f, kMissing, 2.0f / 120.0f},
        {"no ask", 120.0, 100.0f, 118.0, 0.0, 120.0f, kMissing, kMissing},
        {"no bid", 120.0, 100.0f, 0.0, 120.0, 120.0f, 0.0f, kMissing},
        {"no stock price", 0.0, 100.0f, 118.0, 120.0, 0.0f, kMissing, 2.0f / 120.0f},
        {"a price that is no number", nan, 100.0f, nan, nan, 0.0f, kMissing, kMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row row;
        row.stockPrice = c.stockPrice;
        row.conversionPrice = c.conversionPrice;
        row.bondBid = c.bid;
        row.bondAsk = c.ask;
        row.ComputeFigures();
        EXPECT_FLOAT_EQ(row.parity, c.parity);
        // The premium is what is left after subtracting one from a ratio near one, so its last
        // float digits are unreliable, and at an expected 0 a relative comparison would leave
        // almost no room. An absolute tolerance fits both.
        EXPECT_NEAR(row.premium, c.premium, 1e-6);
        EXPECT_EQ(row.premiumCopy, row.premium);
        EXPECT_FLOAT_EQ(row.spreadRatio, c.spread);
    }
}

// With a usable reference the change is (price - reference) / reference * 100. A reference of zero
// or below gives 0 instead of a division, and so does a NaN price.
TEST(ConvertibleBondRowTest, ChangeIsZeroWithoutAReferenceOrBelowAThousandth) {
    struct Case {
        double price, reference, percent;
    };
    // Against a reference of 100 the price difference and the percentage are the same number, so
    // 100.0009 gives 0.0009 and is flattened to 0, while 100.002 gives 0.002 and is kept.
    const Case cases[] = {{110.0, 100.0, 10.0},      {90.0, 100.0, -10.0}, {100.0009, 100.0, 0.0},
                          {100.002, 100.0, 0.002},   {50.0, 0.0, 0.0},     {50.0, -1.0, 0.0},
                          {std::nan(""), 100.0, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(ConvertibleBondRow::ChangePercent(c.price, c.reference), c.percent, 1e-9)
            << c.price << " against " << c.reference;
}

TEST(ConvertibleBondRowTest, MarksCountTheConditionsMetAtTheirEdges) {
    // One "1" is added to the marks for each condition met: int1 above 180, parity from 70 to 110
    // with both ends counted, real1 above 90, int3 of at least 2, and a spread below 3%.
    struct Case {
        const char* what;
        int32_t int1, int3;
        float parity, real1, spread;
        const char* marks;
    };
    // The first case sits just on the failing side of every condition, so a bound moved by one
    // step shows up there. The cases testing one other condition alone carry a spread of 0.5 to
    // keep the spread condition out of the count.
    const Case cases[] = {
        {"none", 180, 1, 69.99f, 90.0f, 0.03f, ""},
        {"days at 181", 181, 1, 69.99f, 90.0f, 0.03f, "1"},
        {"parity at 70", 0, 0, 70.0f, 0.0f, 0.5f, "1"},
        {"parity at 110", 0, 0, 110.0f, 0.0f, 0.5f, "1"},
        {"parity past 110", 0, 0, 110.01f, 0.0f, 0.5f, ""},
        {"real above 90", 0, 0, 0.0f, 90.01f, 0.5f, "1"},
        {"int3 at 2", 0, 2, 0.0f, 0.0f, 0.5f, "1"},
        {"spread just under 3%", 0, 0, 0.0f, 0.0f, 0.0299f, "1"},
        {"no spread (9999)", 0, 0, 0.0f, 0.0f, kMissing, ""},
        {"all five", 200, 3, 100.0f, 95.0f, 0.01f, "11111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row row;
        row.strategyInt1 = c.int1;
        row.strategyInt3 = c.int3;
        row.parity = c.parity;
        row.strategyReal1 = c.real1;
        row.spreadRatio = c.spread;
        // The parity and spread set above are taken as they stand. ComputeFigures is not run
        // first, since it would replace them with values worked out from the row's empty prices.
        row.ComputeMarks();
        EXPECT_EQ(row.marks, c.marks);
    }
}

// A reply element kept as the data centre keeps it: the XML form of {"symbol":..,"match":..,...}.
std::string QuoteXml(const std::string& symbol, const std::string& match, const std::string& reference = "",
                     int32_t session = 0) {
    DataNode root;
    // The texts are pasted into the JSON without escaping, so callers must pass none that contain
    // quotes or backslashes.
    std::string json = R"({"data":[{"symbol":")" + symbol + R"(","match":")" + match + R"(")";
    // An empty reference leaves the key out altogether, which is a different input from a key with
    // an empty text.
    if (!reference.empty())
        json += R"(,"bullBearRefPx":")" + reference + R"(")";
    json += R"(,"tradingSession":)" + std::to_string(session) + "}]}";
    JsonDoc(&root).Parse(json);
    std::ostringstream out;
    root.FindChild("data")->WriteXml(out, 0);
    return out.str();
}

TEST(ConvertibleBondRowTest, QuotesReadTheBondAndTheStockAndRecomputeTheFigures) {
    Row row;
    // A conversion price of 50 makes parity twice the stock price, so the quote of 60.00 below
    // must give 120.
    row.conversionPrice = 50.0f;
    row.ReadStockQuote(QuoteXml("2330", "60.00,5,900,59.00,20261209100000,59.90,60.10", "66,54,55"));
    EXPECT_DOUBLE_EQ(row.stockPrice, 60.0);
    EXPECT_EQ(row.stockTotalVolume, 900);
    // The third number of the reference text is the reference price: (60 - 55) / 55 * 100 is about
    // 9.09. The first two numbers, 66 and 54, play no part in the change.
    EXPECT_NEAR(row.stockChangePercent, 500.0 / 55.0, 1e-9);
    EXPECT_FLOAT_EQ(row.parity, 120.0f);
    // Without a high-low text the day's range is the price.
    EXPECT_DOUBLE_EQ(row.stockHigh, 60.0);
    EXPECT_DOUBLE_EQ(row.stockLow, 60.0);
    EXPECT_FLOAT_EQ(row.premium, kMissing) << "no ask yet";

    row.ReadBondQuote(QuoteXml("23301", "126.00,1,30,125.00,20261209100000,125.50,126.50", "120,100,110"),
                      true);
    EXPECT_DOUBLE_EQ(row.bondPrice, 126.0);
    EXPECT_DOUBLE_EQ(row.bondReference, 110.0);
    EXPECT_DOUBLE_EQ(row.bondAsk, 126.5);
    // The bond quote supplies the ask that was lacking, and the premium is worked out against the
    // parity left by the earlier stock quote: 126.5 / 120 - 1 is about 0.054. The two reads
    // therefore build on each other within one row.
    EXPECT_FLOAT_EQ(row.premium, static_cast<float>(126.5 / 120.0 - 1.0));
    // The last two fields of the match text are bid and ask, so the spread is (126.50 - 125.50) /
    // 126.50.
    EXPECT_FLOAT_EQ(row.spreadRatio, static_cast<float>(1.0 / 126.5));

    // The first number of a side is its best price, so the bid moves from 125.5 to 126. The
    // numbers after it do not reach the row's bid.
    row.ReadBidAsk("126,10,125.5,3", "");
    EXPECT_DOUBLE_EQ(row.bondBid, 126.0);
    EXPECT_DOUBLE_EQ(row.bondAsk, 126.5) << "an empty side leaves its field";
    // A quote that does not parse, or carries no match, changes no price.
    row.ReadBondQuote("not xml", true);
    row.ReadBondQuote(QuoteXml("23301", ""), true);
    EXPECT_DOUBLE_EQ(row.bondPrice, 126.0);
}

TEST(BondSharedTest, BondDatesSplitIntoDayAndYear) {
    // The separator found in the text is kept between month and day. The date needs two-digit
    // months and days: "2023/1/9" yields an empty text rather than a wrongly cut one.
    const std::pair<const char*, const char*> cases[] = {
        {"2021-03-15", "03-15\n2021"}, {"2023/01/09", "01/09\n2023"}, {"2023/1/9", ""}, {"", ""}};
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(bonds::FormatBondDate(text), shown) << text;
}

TEST(BondSharedTest, CellFiguresThatRoundToZeroShowNoSign) {
    struct Case {
        double value;
        const char* percent;
        const char* price;
    };
    // Percentages are rounded to whole numbers and prices to one decimal, so the same value can
    // vanish in one and stay in the other: -0.4 shows as 0% but as -0.4. Values that are not
    // finite are shown as zero.
    const Case cases[] = {
        {-0.004, "0%", "0.0"},       {-0.4, "0%", "-0.4"},
        {-0.6, "-1%", "-0.6"},       {0.04, "0%", "0.0"},
        {std::nan(""), "0%", "0.0"}, {-std::numeric_limits<double>::infinity(), "0%", "0.0"}};
    ASSERT_TRUE(screenhost::LoadDefaultStrings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(bonds::PercentText(c.value), c.percent);
        EXPECT_EQ(bonds::PriceText(c.value), c.price);
    }
}

TEST(ConvertibleBondUITest, ABondExpiresAtItsDateAndATextThatIsNoDateExpiresNothing) {
    // The tm fields count years from 1900 and months from 0, so 11 is December and the moment is
    // 2026/12/09 10:00:00. The first two cases lie on either side of that second: a bond expiring
    // exactly now is already expired.
    std::tm now{};
    now.tm_year = 2026 - 1900;
    now.tm_mon = 11;
    now.tm_mday = 9;
    now.tm_hour = 10;
    const std::pair<const char*, bool> cases[] = {{"2026/12/09 10:00:00", true},
                                                  {"2026/12/09 10:00:01", false},
                                                  {"2026/12/08", true},
                                                  {"2026/12/10", false},
                                                  {"", false},
                                                  {"2026/12", false}};
    for (const auto& [expiry, expired] : cases)
        EXPECT_EQ(ConvertibleBondUI::IsExpired(expiry, now), expired) << expiry;
}

// ---------------------------------------------------------------------------------------------------------
// Ordering

// Rows with every kind of key: ties, the missing mark, numbers that are not numbers, prefixes of texts.
std::vector<Row> OrderRows() {
    // NaN is the hard key here. Under a bare less-than it looks equal to every number, which would
    // tie 1.0 to 2.5 through it although those two are ordered.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {1.0f, 1.0f, 2.5f, kMissing, kMissing, -3.0f, nan, 0.0f};
    const char* texts[] = {"2024/01/05", "2024/01/05", "2024",       "",
                           "2023/12/31", "2024/01/06", "2024/01/05", "9"};
    const char* stocks[] = {"2330", "2330", "1101", "2454", "2330", "1101", "3008", "2454"};
    std::vector<Row> rows(8);
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        // The creation index runs against the position in the vector, from 7 down to 0, so a
        // comparator going by index cannot agree with the starting order by chance.
        r.index = static_cast<uint32_t>(7 - i);
        // The number appended to the stock makes each bond id unique even where stocks repeat, so
        // a comparator that ends on the bond id can tell all eight rows apart.
        r.cbId = std::string(stocks[i]) + std::to_string(i + 1);
        r.stockId = stocks[i];
        // Every numeric key gets the same value within a row, so one set of rows puts each numeric
        // column through ties, missing marks and NaN.
        r.lastClose = r.issuePrice = r.premiumRate = r.conversionPrice = r.parity = r.existance = values[i];
        r.spreadRatio = r.premiumCopy = values[i];
        r.approvalDate = r.receiveDate = r.effectiveDate = r.expiryDate = texts[i];
        r.inquiryBidDateBegin = r.listingDate = r.dismantlingDate = r.marks = texts[i];
        r.firstIssue = i % 3 == 0;
    }
    return rows;
}

// Sorting with a comparator that is not a strict weak order is undefined behaviour and can run
// past the ends of the range. With eight rows it is cheap to try every pair and every triple, 512
// of them, instead of trusting a few sorted results.
void ExpectStrictWeakOrder(const bonds::RowLess& less, const std::vector<Row>& rows) {
    const size_t n = rows.size();
    for (size_t a = 0; a < n; ++a) {
        // A comparator written with less-or-equal fails here, since it would put a row before
        // itself.
        EXPECT_FALSE(less(rows[a], rows[a])) << "irreflexive at " << a;
        for (size_t b = 0; b < n; ++b) {
            if (less(rows[a], rows[b]))
                EXPECT_FALSE(less(rows[b], rows[a])) << "asymmetric at " << a << ", " << b;
            for (size_t c = 0; c < n; ++c) {
                if (less(rows[a], rows[b]) && less(rows[b], rows[c]))
                    EXPECT_TRUE(less(rows[a], rows[c])) << "transitive at " << a << b << c;
                // Two rows count as equivalent when neither goes before the other, which is how
                // the sort itself sees a tie.
                const auto same = [&](size_t x, size_t y) {
                    return !less(rows[x], rows[y]) && !less(rows[y], rows[x]);
                };
                // This is the rule NaN usually breaks: 1.0 tied with NaN and NaN tied with 2.5
                // would demand that 1.0 and 2.5 be tied as well.
                if (same(a, b) && same(b, c))
                    EXPECT_TRUE(same(a, c)) << "equivalence transitive at " << a << b << c;
            }
        }
    }
}

TEST(ConvertibleBondOrderTest, EveryComparatorIsAStrictWeakOrder) {
    const std::vector<Row> rows = OrderRows();
    for (int32_t column = 0; column < ConvertibleBondUI::kTitleColumns; ++column) {
        for (int32_t order = 0; order < 2; ++order) {
            SCOPED_TRACE("column " + std::to_string(column) + " order " + std::to_string(order));
            // ColumnOrder returns an empty function for a column without an order, and calling
            // that would throw. The else branch checks that emptiness occurs just for the four
            // columns named there, so a sortable column that loses its comparator fails the test.
            if (bonds::RowLess less = ConvertibleBondUI::ColumnOrder(column, order))
                ExpectStrictWeakOrder(less, rows);
            else
                EXPECT_TRUE(column == 0 || column == 2 || column == 3 || column == 18);
        }
    }
    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        ExpectStrictWeakOrder(bonds::ByValueMissingLast(&Row::spreadRatio, descending), rows);
        ExpectStrictWeakOrder(bonds::ByText(&Row::marks, descending), rows);
        ExpectStrictWeakOrder(bonds::ById(&Row::stockId, descending), rows);
        // OrderRows gives this field no values of its own, so the check rests on how the
        // comparator settles ties.
        ExpectStrictWeakOrder(bonds::ByValue(&Row::strategyInt4, descending), rows);
    }
    ExpectStrictWeakOrder(bonds::ByCreation(), rows);
}

// The rows come in by value and are copied into owned ones, so each call sorts from the same
// starting order and leaves the caller's rows as they were.
std::vector<std::string> SortedIds(std::vector<Row> rows, const bonds::RowLess& less) {
    bonds::Rows owned;
    for (Row& r : rows)
        owned.push_back(std::make_unique<Row>(r));
    bonds::SortRows(owned, less);
    std::vector<std::string> ids;
    for (const auto& r : owned)
        ids.push_back(r->cbId);
    return ids;
}

TEST(ConvertibleBondOrderTest, MissingFiguresEndLastInBothOrdersAndTiesFallOnTheStock) {
    std::vector<Row> rows(5);
    // Two rows share 0.02 and two are missing, so each sort has to settle a tie among real figures
    // and another among missing ones.
    const float spreads[] = {kMissing, 0.02f, kMissing, 0.01f, 0.02f};
    const char* stocks[] = {"1101", "3008", "2330", "2454", "2330"};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].cbId = "b" + std::to_string(i);
        rows[i].stockId = stocks[i];
        rows[i].spreadRatio = spreads[i];
        // The premium gets the same numbers as the spread, so the last check differs from the
        // first two in the comparator alone.
        rows[i].premium = spreads[i];
    }
    // Descending, b4 and b1 tie at 0.02 and stock 2330 goes before 3008, then comes b3 at 0.01.
    // The missing pair closes the list with 1101 before 2330. Ties stay ascending by stock even
    // though the values descend.
    EXPECT_EQ(SortedIds(rows, bonds::ByValueMissingLast(&Row::spreadRatio, true)),
              (std::vector<std::string>{"b4", "b1", "b3", "b0", "b2"}));
    EXPECT_EQ(SortedIds(rows, bonds::ByValueMissingLast(&Row::spreadRatio, false)),
              (std::vector<std::string>{"b3", "b4", "b1", "b0", "b2"}));
    // The plain value shape puts 9999 first when descending.
    EXPECT_EQ(SortedIds(rows, bonds::ByValue(&Row::premium, true)),
              (std::vector<std::string>{"b0", "b2", "b4", "b1", "b3"}));
}

// ---------------------------------------------------------------------------------------------------------
// The page

struct Bond {
    // The defaults describe a live, listed bond at the pinned date of 2026/12/09, so a test can
    // give the first three texts alone and still get a row on the page.
    std::string cbId, name, stockId;
    float conversionPrice = 100.0f;
    std::string receiveDate = "2024/01/05";
    std::string listingDate = "2024/02/05";
    std::string expiryDate = "2029/01/05";
    float lastClose = 105.0f;
};

// The feeds are plain functions without a context argument, so what they record has to be global.
// The fixture empties it before each test.
std::vector<std::string> g_subscribed;
// The id is built from the symbol so that a test can name a subscription without looking it up:
// stock 3017 answers to "sub-3017". Both subscribe feeds use this function.
bool TestSubscribe(const std::string& symbol, std::string& id) {
    g_subscribed.push_back(symbol);
    id = "sub-" + symbol;
    return true;
}
void TestUnsubscribe(const std::string&) {}

std::time_t PinnedSecond(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // An hour earlier than 8 goes negative here, and timegm carries it into the day before: hour 7
    // gives -1, which becomes 23:00 of the previous day.
    t.tm_hour = hour - 8;  // UTC+8
    t.tm_min = minute;
    // timegm reads the fields as UTC, so the result does not depend on the time zone of the
    // machine, as it would with mktime.
    return timegm(&t);
}

// The preset tables, the stock registry, the market clock and the feeds are shared by the whole
// process. The constructor sets them up for one test and the destructor undoes them, so a test may
// change them freely but must not expect anything left by another.
class ConvertibleBondPageTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    ConvertibleBondPageTest() {
        WriteMediaLayouts(
            {"convertibleui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"});
        RegisterScreens();
        // With both tokens present the page can send its first request at once. Tests about
        // missing or refused tokens take them away afterwards.
        center.dataToken = "data-token";
        center.orvathToken = "orvath-token";
        // The clock is stopped at 10:00 on 2026/12/09. Which sample bonds count as expired hangs
        // on this date, so moving it changes the expected rows of most page tests.
        listtest::pinnedSeconds = PinnedSecond(2026, 12, 9, 10, 0);
        SetMarketClock(&listtest::PinnedClock);
        ConvertibleBondUI::SetFeeds(&TestSubscribe, &TestSubscribe, &TestUnsubscribe);
        g_subscribed.clear();
        LoadStocks({"3017", "3324", "2454", "2330", "1101"});
    }
    // The tables and the registry outlive the fixture, so rows left in them would turn up in the
    // next test. The clock and the feeds are set back to null for the same reason.
    ~ConvertibleBondPageTest() override {
        ConvertibleBondUI::SetFeeds(nullptr, nullptr, nullptr);
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
        ConvertibleBondPreset::Table().Clear();
    }

    void LoadStocks(const std::vector<std::string>& numbers) {
        StockPreset::Table().RegisterPrototype(new StockPreset());
        // The table keeps its rows between loads, so it is emptied first. A second load then
        // replaces the stocks instead of adding to them.
        StockPreset::Table().Clear();
        // Counted from zero, column 2 of the header below is StockNo and not Name.
        StockPreset::Table().SetNameColumn(2);
        std::string table = "id\ttype\tStockNo\tName\tClassification\tIsListed\n";
        int32_t id = 1;
        for (const std::string& n : numbers)
            table += std::to_string(id++) + "\t2\t" + n + "\t股" + n + "\t半導體業\t1\n";
        testsupport::WriteFileBytes(layouts.File("stock.txt"), table);
        ASSERT_TRUE(StockPreset::Table().Load(layouts.File("stock.txt").c_str(), true));
    }
    // Cells are matched to columns by name, so a column moved or added in the program's table does
    // not shift the test's values. Calling this again replaces the earlier bonds.
    void LoadBonds(const std::vector<Bond>& bonds) {
        // The program's header gives the columns.
        const std::string program =
            testsupport::ReadFileBytes(testsupport::SourcePath("media/convertible.txt"));
        const std::string header = program.substr(0, program.find('\n'));
        std::vector<std::string> columns;
        // The loop runs while the position is at most the size, so an empty last column is kept.
        // For "a" followed by a tab, the first turn gives "a" and moves to 2, the second gives an
        // empty name and moves to 3, which ends it. Taking the smaller of find's result and the
        // size turns "no more tabs" into the end of the line.
        for (size_t at = 0; at <= header.size();) {
            const size_t tab = std::min(header.find('\t', at), header.size());
            columns.push_back(header.substr(at, tab - at));
            at = tab + 1;
        }
        std::string table = header + "\n";
        int32_t id = 1;
        for (const Bond& b : bonds) {
            const std::map<std::string, std::string> cells = {
                {"id", std::to_string(id++)},
                {"type", "7"},
                {"cbId", b.cbId},
                {"name", b.name},
                {"stockId", b.stockId},
                {"stockName", "股" + b.stockId},
                {"conversionPrice", std::to_string(b.conversionPrice)},
                {"receiveDate", b.receiveDate},
                {"listingDate", b.listingDate},
                {"expiryDate", b.expiryDate},
                {"lastClose", std::to_string(b.lastClose)}};
            for (size_t c = 0; c < columns.size(); ++c) {
                // A column the test does not describe gets "0" rather than nothing, text columns
                // included.
                auto cell = cells.find(columns[c]);
                table += (c ? "\t" : "") + (cell != cells.end() ? cell->second : std::string("0"));
            }
            table += "\n";
        }
        testsupport::WriteFileBytes(layouts.File("convertible.txt"), table);
        ConvertibleBondPreset::Table().RegisterPrototype(new ConvertibleBondPreset());
        ConvertibleBondPreset::Table().Clear();
        ConvertibleBondPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(ConvertibleBondPreset::Table().Load(layouts.File("convertible.txt").c_str(), true));
    }
    // Bonds with CJK names, an expired one, one without a conversion price, one without a listing date and
    // one whose stock the stock table lacks.
    void LoadSampleBonds() {
        // The four bonds that reach the page differ in receive date, conversion price and listing
        // date, so each of those orders has exactly one right result. 30171 and 30172 share a
        // stock, which shows that one bond expires without taking its sibling along.
        LoadBonds({{"30171", "奇鋐一", "3017", 602.0f, "2023/01/09", "2023/03/02", "2028/03/02"},
                   {"33241", "雙鴻一", "3324", 644.0f, "2024/01/11", "2024/02/27", "2027/02/27"},
                   {"30172", "奇鋐二", "3017", 500.0f, "2021/01/09", "2021/03/02", "2026/12/01"},
                   {"24541", "聯發科一", "2454", 0.0f, "2025/05/05", "2025/06/05", "2030/06/05"},
                   {"23302", "台積電二", "2330", 900.0f, "2026/11/30", "", "2031/11/30"},
                   {"88881", "無股一", "8888", 50.0f, "2026/12/01", "2026/12/05", "2031/12/05"}});
    }

    ConvertibleBondUI* OpenPage() {
        auto* page = new ConvertibleBondUI;  // the manager deletes it
        EXPECT_TRUE(page->Open(true));
        // The page must be shown as well as opened, because a hidden one ignores replies.
        page->SetVisible(true);
        return page;
    }
    // Only the page's own timers advance here. Messages from the data centre are delivered by the
    // manager's update, which tests call separately. Four frames at the default step make 0.2
    // seconds.
    void Frames(ConvertibleBondUI* page, int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i)
            page->Update(dt);
    }
    // The connection keeps addresses and bodies side by side in sending order. Answering a request
    // does not remove it from this record, so counts add up over a test until the connection is
    // cleared.
    std::vector<std::string> Bodies(const std::string& path) const {
        std::vector<std::string> bodies;
        for (size_t i = 0; i < connection.urls.size(); ++i) {
            if (connection.urls[i].find(path) != std::string::npos)
                bodies.push_back(connection.bodies[i]);
        }
        return bodies;
    }
    static std::vector<std::string> BodyIds(const std::string& body) {
        DataNode root;
        EXPECT_TRUE(JsonDoc(&root).Parse(body)) << body;
        std::vector<std::string> ids;
        for (const DataNode& child : root.children)
            ids.push_back(child.value);
        return ids;
    }
    // The first match reply: the bonds' quotes, then the rows.
    void AnswerFirstMatch(ConvertibleBondUI* page, const std::map<std::string, std::string>& matches = {}) {
        Frames(page, 4);
        // The stored matches are put in place before the reply is announced, because the page
        // reads them from the data centre when the message arrives, not from the message.
        center.matchList4.Clear();
        for (const auto& [id, match] : matches) {
            auto record = MakeRef<GameCenter::Match>();
            record->symbol = id;
            record->matchText = QuoteXml(id, match, "120,100,110");
            center.matchList4.Add(record);
        }
        ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatchKind4, 0));
        // The reply reaches the page in this update. A step of zero delivers it without moving any
        // timer.
        manager->Update(0.0f);
    }
    static std::vector<std::string> Ids(const ConvertibleBondUI& page) {
        std::vector<std::string> ids;
        for (const auto& row : page.GetRows())
            ids.push_back(row->cbId);
        return ids;
    }
    // The row belongs to the page, so the pointer holds only until the rows are cleared or loaded
    // again. An unknown bond gives null.
    static const Row* RowOf(const ConvertibleBondUI& page, const std::string& id) {
        for (const auto& row : page.GetRows())
            if (row->cbId == id)
                return row.get();
        return nullptr;
    }
    // The centre of a row's cell in window coordinates.
    static std::pair<int32_t, int32_t> CellPoint(const ConvertibleBondUI& page, const Row& row,
                                                 int32_t column) {
        // The title label gives the horizontal place, as the cells stand under their titles.
        // Vertically, rowTop is counted from the top of the scrolled content, so the header's
        // bottom is added and the scroll position taken off.
        const VCLabel* title = page.GetTitleLabel(column);
        const VisualComponent* header = page.GetTitlePanel();
        return {title->left + title->width / 2, header->top + header->height + row.rowTop -
                                                    page.GetScrollBar()->position + row.rowHeight / 2};
    }
    // The handler is called directly, with the point made relative to the list panel as a real
    // touch would arrive. Header taps go through here too, since the panel's touch-down handles
    // both.
    void Press(ConvertibleBondUI* page, std::pair<int32_t, int32_t> at) {
        VisualComponent* panel = page->GetItemListPanel();
        VCEventArgs args;
        args.x = at.first - panel->left;
        args.y = at.second - panel->top;
        page->OnListTouchDown(panel, args);
    }
    void Release(ConvertibleBondUI* page, std::pair<int32_t, int32_t> at) {
        VisualComponent* panel = page->GetItemListPanel();
        VCEventArgs args;
        args.x = at.first - panel->left;
        args.y = at.second - panel->top;
        page->OnRowTouchUp(panel, args);
    }

    // Tests that open the stock list install this host and put the fixture's own back before they
    // end, because this one is destroyed along with the test.
    screenhost::StockPageHost stockHost;
    // The data centre below holds this connection's address. Members are destroyed in reverse
    // order, so the connection has to be declared first to outlive it.
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

TEST_F(ConvertibleBondPageTest, TheFirstReplyBuildsLiveBondsNewestReceiptFirstAllMarkedNew) {
    LoadSampleBonds();
    ConvertibleBondUI* page = OpenPage();
    Frames(page, 4);
    // Every bond of the table is asked for, the expired one and the stockless one included, in one kind-4
    // batch.
    const std::vector<std::string> bodies = Bodies("api/stock/match");
    ASSERT_EQ(bodies.size(), 1u);
    // The ids go out in ascending order and not in the order of the table, where 30171 comes
    // first.
    EXPECT_EQ(BodyIds(bodies[0]),
              (std::vector<std::string>{"23302", "24541", "30171", "30172", "33241", "88881"}));
    AnswerFirstMatch(page, {{"30171", "130.00,1,30,129.00,20261209095900,129.50,130.50"}});
    // Receive date descending; the expired bond and the bond of an unknown stock are left out.
    EXPECT_EQ(Ids(*page), (std::vector<std::string>{"23302", "24541", "33241", "30171"}));
    EXPECT_EQ(page->GetSortColumn(), ConvertibleBondUI::kFirstSortColumn);
    EXPECT_EQ(page->GetSortOrder(), 0);
    // Nothing was on the page before this load, so every row counts as new.
    for (const auto& row : page->GetRows())
        EXPECT_TRUE(row->isNew) << row->cbId;
    EXPECT_FALSE(page->GetNoDataLabel()->visible);
    const Row* kept = RowOf(*page, "30171");
    ASSERT_NE(kept, nullptr);
    EXPECT_DOUBLE_EQ(kept->bondPrice, 130.0) << "the stored match is read into the row";
    EXPECT_TRUE(kept->firstIssue);
    EXPECT_TRUE(kept->isListed);
    EXPECT_EQ(kept->nameAndId, "奇鋐一\n30171");
    EXPECT_EQ(kept->classification, "半導體業");
    // Creation order counts the expired bond: the one after it is made third.
    EXPECT_EQ(RowOf(*page, "24541")->index, 3u);
    EXPECT_FALSE(RowOf(*page, "23302")->isListed) << "no listing date";
    // A conversion price of 0 gives no parity, and without parity there is no premium, the same
    // rule the row tests check.
    EXPECT_FLOAT_EQ(RowOf(*page, "24541")->parity, 0.0f);
    EXPECT_FLOAT_EQ(RowOf(*page, "24541")->premium, kMissing);
}

TEST_F(ConvertibleBondPageTest, ARefusedBatchGoesAgainItselfAndAHiddenPageTakesNoReply) {
    LoadSampleBonds();
    ConvertibleBondUI* page = OpenPage();
    Frames(page, 4);
    const std::vector<std::string> first = Bodies("api/stock/match");
    ASSERT_EQ(first.size(), 1u);
    // Another failure does nothing; a 401 renews the data token and the same batch goes again with it.
    ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatchKind4, 401));
    manager->Update(0.0f);
    EXPECT_TRUE(center.dataTokenPending);
    EXPECT_TRUE(page->GetRows().empty());
    // These two lines play the part of the token reply. The next update of the kept sets then
    // finds a token and sends the refused batch again with an identical body.
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(Bodies("api/stock/match"), (std::vector<std::string>{first[0], first[0]}));
    // Unlike a refused token, a plain failure is not followed by another attempt, so the count of
    // three further down is the two earlier requests and the one from the reload.
    ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatchKind4, 500));
    manager->Update(0.0f);
    EXPECT_TRUE(page->GetRows().empty());
    page->ReloadSymbolSet();
    Frames(page, 4);
    ASSERT_EQ(Bodies("api/stock/match").size(), 3u);
    // The request is already on its way when the page is hidden, so the successful reply that
    // follows finds the page out of sight and must build no rows.
    page->SetVisible(false);
    ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatchKind4, 0));
    manager->Update(0.0f);
    EXPECT_TRUE(page->GetRows().empty()) << "a hidden page takes no reply";
}

// The keeper asks for the token; the page starts once the keeper holds it, with no message of the page's own.
TEST_F(ConvertibleBondPageTest, WithoutTheOrvathTokenTheKeeperAsksForItAndThePageStartsWhenItComes) {
    LoadSampleBonds();
    center.orvathToken.clear();
    ConvertibleBondUI* page = OpenPage();
    Frames(page, 30);
    EXPECT_TRUE(Bodies("api/stock/match").empty());
    EXPECT_TRUE(center.roleTokenPending.orvath);
    // Thirty frames make 1.5 seconds, long enough for a request repeated on every frame to show up
    // as more than one.
    EXPECT_EQ(connection.urls.size(), 1u) << "the Orvath token request alone";
    center.orvathToken = "orvath-token";
    center.roleTokenPending.orvath = false;
    Frames(page, 4);
    EXPECT_TRUE(Bodies("api/stock/match").empty()) << "the page waits for the keeper";
    // The keeper tries again only after its delay, so the step goes just past it. Until then the
    // page stays silent although the token is already there.
    center.UpdateKeptSets(DataKeeper::kNotSentDelay + 0.01f);
    Frames(page, 4);
    EXPECT_EQ(Bodies("api/stock/match").size(), 1u);
    // Hidden while it waits for the token, the page waits no longer.
    center.orvathToken.clear();
    page->SetVisible(false);
    page->SetVisible(true);
    // Hiding and showing again must not leave two waiting entries: the first is dropped on hiding,
    // and showing adds one back.
    EXPECT_EQ(center.Keeper().Count(), 1u);
    page->SetVisible(false);
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

TEST_F(ConvertibleBondPageTest, TwentyWaitingBondsGoOutInTheSameFrameNineteenWaitForTheSecond) {
    // The two counts lie on either side of the batch size: twenty waiting bonds fill a batch,
    // while nineteen leave it one short.
    for (const size_t count : {size_t{20}, size_t{19}}) {
        SCOPED_TRACE(count);
        std::vector<Bond> bonds;
        for (size_t i = 0; i < count; ++i)
            bonds.push_back({"3017" + std::to_string(10 + i), "奇鋐" + std::to_string(i), "3017"});
        LoadBonds(bonds);
        ConvertibleBondUI* page = OpenPage();
        AnswerFirstMatch(page);
        ASSERT_EQ(page->GetRows().size(), count);
        // The first request is forgotten here, so every request counted from now on comes from the
        // batching.
        connection.Clear();
        // The quiet second after the first request: subscriptions are made, and 0.1 s later every bond waits.
        Frames(page, 1, 0.5f);  // subscribes every (visible) row
        Frames(page, 1, 0.2f);  // the match delays run out
        const size_t sent = Bodies("api/stock/match").size();
        if (count >= bonds::kMatchBatchSize) {
            ASSERT_EQ(sent, 1u);
            EXPECT_EQ(BodyIds(Bodies("api/stock/match")[0]).size(), bonds::kMatchBatchSize);
        } else {
            EXPECT_EQ(sent, 0u);
            // Half a second and 0.2 have already passed, and seven frames of 0.05 add 0.35, which
            // makes 1.05 and takes the page just past its second.
            Frames(page, 7, 0.05f);
            EXPECT_EQ(Bodies("api/stock/match").size(), 1u) << "the once-a-second request takes them";
        }
        // The page has to be gone before the next turn reloads the bond table under it, and the
        // manager's update finishes the closing.
        page->Close();
        manager->Update(0.0f);
        connection.Clear();
    }
}

TEST_F(ConvertibleBondPageTest, HeaderTapsCycleTheOrderAndOnlyTheSortableColumnsAnswer) {
    LoadSampleBonds();
    ConvertibleBondUI* page = OpenPage();
    AnswerFirstMatch(page);
    // A header answers to the press alone, so no release is sent. The point is taken from the
    // label at each tap rather than stored.
    const auto tap = [&](int32_t column) {
        const VCLabel* title = page->GetTitleLabel(column);
        Press(page, {title->left + title->width / 2, title->top + title->height / 2});
    };
    const std::vector<std::string> before = Ids(*page);
    for (int32_t column : {2, 3, 0}) {
        const VCLabel* title = page->GetTitleLabel(column);
        EXPECT_EQ(page->HeaderColumnAt(title->left + title->width / 2, title->top + 2),
                  ConvertibleBondUI::kNoColumn);
        tap(column);
        EXPECT_EQ(Ids(*page), before) << column;
    }
    struct Step {
        int32_t column, order;
        std::vector<std::string> ids;
    };
    // The first tap on a new column gives that column's own starting order, and a repeated tap
    // switches between the two. Order 0 is therefore not one direction: it is descending for 7 and
    // 14 but ascending for 1.
    const Step steps[] = {
        {7, 0, {"23302", "33241", "30171", "24541"}},  // conversion price, largest first
        {7, 1, {"24541", "30171", "33241", "23302"}},
        {7, 0, {"23302", "33241", "30171", "24541"}},   // two orders only
        {1, 0, {"23302", "24541", "30171", "33241"}},   // the id column starts ascending
        {14, 0, {"24541", "33241", "30171", "23302"}},  // listing date, newest first, none last
    };
    for (const Step& s : steps) {
        tap(s.column);
        EXPECT_EQ(page->GetSortColumn(), s.column);
        EXPECT_EQ(page->GetSortOrder(), s.order);
        EXPECT_EQ(Ids(*page), s.ids) << s.column;
        // The arrow follows the order number and not the direction, so it is down for the
        // ascending id column as well.
        EXPECT_EQ(page->GetArrawButton()->down, s.order == 0);
    }
    // Tapping 18 (no cell) reports the column but keeps the order of the rows.
    const std::vector<std::string> last = Ids(*page);
    tap(18);
    EXPECT_EQ(page->GetSortColumn(), 18);
    EXPECT_EQ(Ids(*page), last);
}

TEST_F(ConvertibleBondPageTest, ARowOpensOnlyForAPressAndReleaseOnTheSameRowWithoutADrag) {
    SetPageHost(&stockHost);
    LoadSampleBonds();
    ConvertibleBondUI* page = OpenPage();
    AnswerFirstMatch(page);
    const Row* first = page->GetRows()[0].get();
    const Row* second = page->GetRows()[1].get();
    // Another row under the release, then a rebuild between press and release: nothing opens.
    Press(page, CellPoint(*page, *first, 5));
    Release(page, CellPoint(*page, *second, 5));
    EXPECT_EQ(page->GetViewType(), 0);
    // This press is made so that there is something to forget. Without the check on the next line,
    // the null after clearing would prove nothing.
    Press(page, CellPoint(*page, *first, 5));
    EXPECT_NE(page->GetPressedRow(), nullptr);
    // Clearing destroys the rows, so a remembered press would point at freed memory, and a new row
    // could even be given the same address and pass for the pressed one.
    page->ClearRows();
    EXPECT_EQ(page->GetPressedRow(), nullptr) << "clearing the rows forgets the press";
    page->LoadRows();
    first = page->GetRows()[0].get();
    Release(page, CellPoint(*page, *first, 5));
    EXPECT_EQ(page->GetViewType(), 0);
    // A drag away and back to the same row scrolls and opens nothing.
    const auto at = CellPoint(*page, *first, 5);
    Press(page, at);
    // The pointer moves 40 down and comes back, so press and release fall on the same spot. Only
    // the memory of the drag keeps the row from opening.
    for (int32_t dy : {40, 0}) {
        VCEventArgs move;
        move.x = at.first - page->GetItemListPanel()->left;
        move.y = at.second - page->GetItemListPanel()->top + dy;
        page->OnListTouchMove(page->GetItemListPanel(), move);
    }
    Release(page, at);
    EXPECT_EQ(page->GetViewType(), 0);
    // A tap opens the stock list with the row's stock selected.
    const std::string stock = first->stockId;
    Press(page, CellPoint(*page, *first, 5));
    Release(page, CellPoint(*page, *page->GetRows()[0], 5));
    EXPECT_EQ(page->GetViewType(), 1);
    ViewStockUI* panel = page->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(page->GetSelectedStockNo(), stock);
    SetPageHost(&host);
}

TEST_F(ConvertibleBondPageTest, FindRowAtSkipsRowsThatAreNotIncluded) {
    LoadSampleBonds();
    ConvertibleBondUI* page = OpenPage();
    AnswerFirstMatch(page);
    const auto& rows = page->GetRows();
    ASSERT_GE(rows.size(), 2u);
    const auto point = CellPoint(*page, *rows[0], 5);
    EXPECT_EQ(page->FindRowAt(point.first, point.second), rows[0].get());
    // Excluded, the first row keeps its old place, where the second now lies once laid out again.
    rows[0]->included = false;
    page->LayoutRows();
    EXPECT_EQ(page->FindRowAt(point.first, point.second), rows[1].get());
    // Above the header's bottom and outside the table's width nothing is hit.
    EXPECT_EQ(page->FindRowAt(point.first, page->GetTitlePanel()->top + 1), nullptr);
    EXPECT_EQ(page->FindRowAt(page->GetItemListPanel()->left, point.second), nullptr);
}

TEST_F(ConvertibleBondPageTest, TheStockListViewTakesTheBondsWithTheirPriceTexts) {
    SetPageHost(&stockHost);
    LoadSampleBonds();
    ConvertibleBondUI* page = OpenPage();
    // Only 30171 gets a match, so the four bonds in the list cover a price, no price yet and not
    // listed.
    AnswerFirstMatch(page, {{"30171", "130.00,1,30,129.00,20261209095900,129.50,130.50"}});
    page->SelectViewType(page->GetTypeButton(1));
    ViewStockUI* panel = page->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FALSE(page->GetItemListPanel()->visible);
    std::map<std::string, std::string> prices;
    for (const MyStockInfo* row : panel->GetRows())
        for (const BondEntry& bond : row->bonds)
            prices[bond.bondNo] = bond.priceText;
    std::string notListed;
    // The expected wording is read from the loaded strings by its number, so it may be reworded
    // without touching the test.
    GetText(notListed, 8221);
    EXPECT_EQ(prices["30171"], bonds::PriceText(130.0));
    EXPECT_EQ(prices["33241"], "-") << "listed, no match yet";
    EXPECT_EQ(prices["23302"], notListed);
    // Looking up a missing key in the map would add an entry, so a count of four also shows that
    // the bonds asked for above were there and that the expired and stockless ones were not.
    EXPECT_EQ(prices.size(), 4u);
    page->SelectViewType(page->GetTypeButton(0));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(panel->GetRows().empty());
    SetPageHost(&host);
}

// A stock quote reaches, on the page's next frame, the rows whose bonds convert into that stock and no row
// of another stock.
TEST_F(ConvertibleBondPageTest, AQuoteReachesOnlyTheRowsOfItsStockAndFeedErrorsDropTheSubscriptions) {
    LoadSampleBonds();
    ConvertibleBondUI* page = OpenPage();
    AnswerFirstMatch(page);
    Frames(page, 1, 0.5f);
    for (const auto& row : page->GetRows())
        EXPECT_EQ(row->stockSubscriptionId, "sub-" + row->stockId);
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    // Both stocks get the same new figures in the registry, but only 3017 is announced below. A
    // page that read the registry by itself would change the row of 3324 as well.
    for (const char* stockId : {"3017", "3324"}) {
        RefPtr<LumeriStock> record = registry.GetOrCreate(stockId);
        record->match = "650.00,5,900,640.00,20261209095900,649.00,650.00";
        record->bullBearRefPx = "700,600,620";
    }
    Row* other = nullptr;
    for (const auto& row : page->GetRows()) {
        if (row->cbId == "33241")
            other = row.get();
    }
    ASSERT_NE(other, nullptr);
    // A delay of 7 does not arise on its own, so finding it unchanged later proves that the row
    // was left alone.
    other->matchDelay = 7.0f;
    const double otherPrice = other->stockPrice;
    registry.HandleMessage("sub-3017", "/topic/quote.3017", "{}");
    // A message for a subscription nobody holds must be passed over without disturbing any row.
    registry.HandleMessage("sub-9999", "/topic/quote.9999", "{}");
    // A step of zero lets the page take the quote while no delay counts down, which is why the
    // delays below can be compared exactly.
    Frames(page, 1, 0.0f);
    const Row* row = RowOf(*page, "30171");
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->stockPrice, 650.0);
    // 650 * 100 / 602 is about 107.97, so the stock quote has gone through to the figures of the
    // bond.
    EXPECT_FLOAT_EQ(row->parity, static_cast<float>(650.0 * 100.0 / 602.0));
    // The stock quote also sets the bond's own match request to follow 0.1 seconds later.
    EXPECT_FLOAT_EQ(row->matchDelay, 0.1f);
    EXPECT_DOUBLE_EQ(other->stockPrice, otherPrice);
    EXPECT_FLOAT_EQ(other->matchDelay, 7.0f);
    bool handled = false;
    UIMessage error;
    error.id = LumeriStockStomp::kMsgError;
    page->OnMessage(error, &handled);
    for (const auto& r : page->GetRows())
        EXPECT_TRUE(r->stockSubscriptionId.empty());
}

TEST_F(ConvertibleBondPageTest, TheSearchListsByIdPrefixOrNameAndItsKeysWalkTheList) {
    LoadSampleBonds();
    ConvertibleBondUI* page = OpenPage();
    AnswerFirstMatch(page);
    VCEdit* edit = page->GetSearchEdit();
    VCListBox* list = page->GetSearchListBox();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(list, nullptr);
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // The search goes through the bond table and not the page's rows, so it finds 88881 although
    // its stock is unknown and it has no row. Expired bonds are still held back.
    const Case cases[] = {
        {"30", {"30171 奇鋐一"}},  // the expired 30172 is not listed
        {"奇鋐", {"30171 奇鋐一"}},
        {"一", {"30171 奇鋐一", "33241 雙鴻一", "24541 聯發科一", "88881 無股一"}},  // the table's order
        {"9", {}},
    };
    for (const Case& c : cases) {
        edit->SetText(c.text);
        EXPECT_EQ(list->items, c.items) << c.text;
    }
    // An empty text leaves the list as it was.
    edit->SetText("一");
    edit->SetText("");
    EXPECT_EQ(list->items.size(), 4u);

    const auto key = [&](int32_t code) {
        VCEventArgs args;
        args.key = code;
        page->OnSearchEditKey(edit, args);
    };
    // Nothing is selected at first, so going up starts from the end: with four entries that is
    // index 3, and one step down from there comes round to 0.
    key(ConvertibleBondUI::kKeyUp);
    EXPECT_EQ(list->rowIndex, 3) << "up from no selection goes to the last";
    key(ConvertibleBondUI::kKeyDown);
    EXPECT_EQ(list->rowIndex, 0) << "down from the last wraps to the first";
    key(ConvertibleBondUI::kKeyDown);
    EXPECT_EQ(list->rowIndex, 1);
    // The chosen entry is written into the edit. If that started a new search, the list would
    // shrink to this one bond, so the next line checks that all four are still there.
    EXPECT_EQ(edit->text, "33241 雙鴻一");
    EXPECT_EQ(list->items.size(), 4u) << "walking the list keeps it";
    key(ConvertibleBondUI::kKeyReturn);
    EXPECT_FALSE(list->visible);
    // The position is clamped because a few rows may fit without scrolling, in which case the
    // row's top lies beyond the furthest position allowed.
    EXPECT_EQ(page->GetScrollBar()->position, page->GetScrollBar()->Clamped(RowOf(*page, "33241")->rowTop));

    // The keys on an empty list do nothing.
    edit->SetText("9");
    ASSERT_TRUE(list->items.empty());
    for (int32_t code :
         {ConvertibleBondUI::kKeyUp, ConvertibleBondUI::kKeyDown, ConvertibleBondUI::kKeyReturn})
        key(code);
    EXPECT_EQ(list->rowIndex, -1);
    EXPECT_EQ(edit->text, "9");
}

TEST_F(ConvertibleBondPageTest, ASearchTextLongerThanTheEditTakesIsCutOnACharacterBoundary) {
    LoadSampleBonds();
    // No match reply is given here, so the page has no rows yet. The search works all the same,
    // since it needs just the table.
    ConvertibleBondUI* page = OpenPage();
    VCEdit* edit = page->GetSearchEdit();
    ASSERT_NE(edit, nullptr);
    // The limit counts characters, of three bytes each here.
    edit->maxLength = 2;
    // The text is written straight into the field, so it exceeds the limit when the handler,
    // called by hand on the next line, sees it.
    edit->text = "聯發科一";
    page->UpdateSearchList(edit, VCEventArgs{});
    // Cutting after two bytes instead of two characters would split the first character and leave
    // invalid UTF-8. The search then runs on the shortened text, which still finds the bond by its
    // name.
    EXPECT_EQ(edit->text, "聯發");
    EXPECT_EQ(page->GetSearchListBox()->items, (std::vector<std::string>{"24541 聯發科一"}));
}

}  // namespace
}  // namespace convertiblebonduitest
