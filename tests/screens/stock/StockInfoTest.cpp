// The quote item: texts, colour and level from live records fed as the feed feeds them, the market phases on a
// pinned UTC+8 clock, the day's minute bars, the quote object reader, the price colours and the bond price text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/Rounding.h"
#include "net/LumeriStockRegistry.h"
#include "net/Subscription.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/stock/StockInfo.h"
#include "support/ChildProcess.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using listtest::PinnedClock;
using listtest::pinnedSeconds;

// Pins the market clock to 2026-11-30 (a Monday) at hh:mm UTC+8.
void PinClock(int32_t hour, int32_t minute) {
    // Tests may call this again in mid-run to move the day on: the phase tests pin a new hour for
    // every case. The installed clock is shared by the whole process, so TearDown takes it out
    // again.
    pinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, hour, minute, 0));
    SetMarketClock(PinnedClock);
}

// The pinned instant broken into UTC+8 calendar fields, for calls that take the day as a std::tm
// instead of asking the market clock.
std::tm PinnedTm() {
    std::tm now{};
    TaipeiTimeFromEpoch(pinnedSeconds, now);
    return now;
}

// Reads the preset text in the language set at the moment of the call, so an expected label built
// with it follows SetTextLanguage. The feed helpers also take their topic texts from here.
std::string Text(int32_t id) {
    std::string text;
    GetText(text, id);
    return text;
}

// The quote members of a feed message's content.
struct Quote {
    std::string match;  // "price,volume,total,open,yyyymmddhhmmss,bid,ask"
    // Limit up, limit down and reference price, in that order: with the default, 110 is limit up,
    // 90 is limit down and changes are counted from 100.
    std::string bullBearRefPx = "110,90,100";
    // The day's high, then its low.
    std::string dayHighLow = "102,99";
    // With 0 the quote shows at whatever hour the clock is pinned to; with 1 the market phase
    // decides.
    int32_t tradingSession = 0;
};

std::string ContentJson(const Quote& q) {
    std::string json = "{";
    // An empty text leaves the member out altogether instead of sending it empty, which is how a
    // case plays a record without a match or without a reference. The trailing commas are sound
    // because dayHighLow is written in every case.
    if (!q.match.empty())
        json += "\"match\":\"" + q.match + "\",";
    if (!q.bullBearRefPx.empty())
        json += "\"bullBearRefPx\":\"" + q.bullBearRefPx + "\",";
    json += "\"dayHighLow\":\"" + q.dayHighLow + "\",\"exchange\":\"TWSE\",\"tradingSession\":" +
            std::to_string(q.tradingSession) + "}";
    return json;
}

// A stock feed message as the quote client hands it to the registry.
void FeedQuote(const std::string& symbol, const Quote& q) {
    // The content member is a string that itself holds JSON, so the inner object is escaped once
    // more before it is wrapped. The topic ends in the symbol, and the subscription id is "sub-"
    // plus the symbol.
    LumeriStockRegistry::Instance().HandleMessage("sub-" + symbol, Text(LumeriStockRegistry::kTextQuote) + symbol,
                                                  "{\"content\":\"" + JsonEscape(ContentJson(q)) + "\"}");
}

// Takes buy before sell. The counts travel as strings, and the message names its stock in the
// body, not in the topic or the subscription id: (300, 100) sends sell "100", buy "300" and total
// "400".
void FeedSellBuy(const std::string& symbol, int32_t buy, int32_t sell) {
    LumeriStockRegistry::Instance().HandleMessage(
        "", Text(LumeriStockRegistry::kTextSellBuy),
        "{\"symbol\":\"" + symbol + "\",\"sell\":\"" + std::to_string(sell) + "\",\"buy\":\"" + std::to_string(buy) +
            "\",\"total\":\"" + std::to_string(buy + sell) + "\"}");
}

// The minute-bar reply as the data centre delivers it.
void FeedMinuteBars(const std::string& symbol, const std::string& rows) {
    // The rows are bar objects already joined by commas; the brackets are added here, so a caller
    // holding a complete JSON array must not pass it through this helper.
    LumeriStockRegistry::Instance().HandleMessage("sub-" + symbol, "/topic/mk", "{\"kbars\":[" + rows + "]}");
}

// Derives every figure from the close, so a test can tell rows apart by one number: a close of 100
// gives open and average 100, high 101, low 99, and a volume of 7.
std::string Bar(const char* date, const char* hhmm, double close) {
    return std::string("{\"date\":\"") + date + "\",\"hhmm\":\"" + hhmm + "\",\"open\":\"" + std::to_string(close) +
           "\",\"high\":\"" + std::to_string(close + 1) + "\",\"low\":\"" + std::to_string(close - 1) +
           "\",\"close\":\"" + std::to_string(close) + "\",\"volume\":\"7\",\"avgPrice\":\"" +
           std::to_string(close) + "\"}";
}

// The registry's record flags recomputed for the pinned day, as the feed computes them for the day it runs on.
void ApplyFlagsAtPinnedClock(const std::string& symbol) {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(symbol);
    // Feeds the record its own match again, so it has to come after FeedQuote, with the pinned day
    // in place of the real one. Without it, a match stamped 2026-11-30 would be judged against the
    // day the test runs on.
    record->AddMatchRowAt(record->match, false, PinnedTm());
}

class StockInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the file system outlives this function while its address is installed. It is
        // needed only to load the preset texts once for the suite and is taken out straight after.
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        // The expected words such as "1234 lots" and "Trading" are those of language 0, so it has
        // to be set before any text is built. TearDown leaves language 1 behind for whatever runs
        // next.
        SetTextLanguage(0);
        PinClock(10, 0);
        LumeriStockRegistry::Instance().Clear();
        item.stockNo = "2330";
    }
    void TearDown() override {
        // The clock, the live records and the language outlive the fixture, so each is put back
        // here; the item itself is new for each test.
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
        SetTextLanguage(1);
    }

    StockInfo item;
};

TEST_F(StockInfoTest, QuoteTextsFollowThePriceAgainstReferenceAndLimits) {
    struct Case {
        const char* name;
        Quote quote;
        const char* priceText;
        const char* changeText;
        uint32_t colour;
        // Runs from "1" at limit down through "3" for unchanged to "5" at limit up, with "2" and
        // "4" for falling and rising in between.
        const char* level;
        // Percent against the reference, worked out from a change already rounded to two places:
        // 109.99995 against 100 gives 9.99995, rounded to 10.00, hence exactly 10.
        float changeRate;
        // Percent against the day's open, not rounded to two places: 101.5 against an open of
        // 100.5 is 1 / 100.5 * 100, about 0.995025, and 109.99995 against 100 stays 9.99995.
        float openChangeRate;
    } const cases[] = {
        {"rising", {"101.5,3,1234,100.5,20261130095900,101.45,101.5"}, "101.50 ", "+1.50(+1.50%)\xE2\x96\xB2",
         StockInfo::kRising, "4", 1.5f, 0.995025f},
        {"falling", {"98,3,1234,100,20261130095900,97.9,98"}, "98.00 ", "-2.00(-2.00%)\xE2\x96\xBC",
         StockInfo::kFalling, "2", -2.0f, -2.0f},
        {"unchanged", {"100,3,1234,100,20261130095900,99.9,100"}, "100.00 ", "0.00(0.00%)", StockInfo::kUnchanged,
         "3", 0.0f, 0.0f},
        // At a limit the colour is white although the change keeps its sign and arrow.
        {"limit up", {"110,3,1234,100,20261130095900,110,0"}, "110.00 ", "+10.00(+10.00%)\xE2\x96\xB2",
         StockInfo::kUnchanged, "5", 10.0f, 10.0f},
        {"near limit up", {"109.99995,3,1234,100,20261130095900,109.95,110"}, "110.00 ",
         "+10.00(+10.00%)\xE2\x96\xB2", StockInfo::kUnchanged, "5", 10.0f, 9.99995f},
        {"limit down", {"90,3,1234,100,20261130095900,0,90"}, "90.00 ", "-10.00(-10.00%)\xE2\x96\xBC",
         StockInfo::kUnchanged, "1", -10.0f, -10.0f},
        // Without a reference or an open price the rates stay 0 instead of dividing by it.
        {"no reference", {"101.5,3,1234,0,20261130095900,101.45,101.5", ""}, "101.50 ",
         "+101.50(+0.00%)\xE2\x96\xB2", StockInfo::kRising, "4", 0.0f, 0.0f},
        // A feed text spelling a non-number gives no "nan" or "inf" in any text.
        {"non-finite", {"nan,3,1234,inf,20261130095900,1,1"}, "0.00 ", "-100.00(-100.00%)\xE2\x96\xBC",
         StockInfo::kFalling, "2", -100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty registry, so a member it leaves out, such as the
        // reference in "no reference", cannot come from the case before.
        LumeriStockRegistry::Instance().Clear();
        FeedQuote("2330", c.quote);
        StockInfo quote;
        quote.stockNo = "2330";
        quote.BuildQuoteTexts();
        EXPECT_EQ(quote.priceText, c.priceText);
        EXPECT_EQ(quote.changeText, c.changeText);
        EXPECT_EQ(quote.colour, c.colour);
        EXPECT_EQ(quote.priceLevel, c.level);
        EXPECT_FLOAT_EQ(quote.changeRate, c.changeRate);
        EXPECT_NEAR(quote.openChangeRate, c.openChangeRate, 1e-4);
        EXPECT_EQ(quote.volumeText, "1234 lots");
        EXPECT_EQ(quote.matchTime, "2026/11/30 09:59:00");
        EXPECT_EQ(quote.exchange, "TWSE");
        EXPECT_DOUBLE_EQ(quote.highPrice, 102);
        EXPECT_DOUBLE_EQ(quote.lowPrice, 99);
        // The session code is 0 in these cases, so no market phase is named beside the price.
        EXPECT_EQ(quote.statusText, "");
        // Both "nan" and "inf" contain an n, so one search for these letters catches either
        // spelling. It relies on the three texts holding no words with n or i; a unit word in them
        // would trip it.
        for (const std::string* text : {&quote.priceText, &quote.changeText, &quote.netAmountText})
            EXPECT_EQ(text->find_first_of("ni"), std::string::npos) << *text;
    }
}

TEST_F(StockInfoTest, RecordWithoutMatchLeavesEveryFieldAsItWas) {
    Quote noMatch;
    // Clearing the match makes ContentJson drop the member, while the reference and limits are
    // still sent, so the record exists but has no trade.
    noMatch.match.clear();
    FeedQuote("2330", noMatch);
    item.priceText = "12.00 ";
    item.changeText = "kept";
    item.colour = StockInfo::kFalling;
    item.referencePrice = 12;
    item.statusText = "status";
    const StockInfo before = item;
    item.BuildQuoteTexts();
    EXPECT_EQ(item.priceText, before.priceText);
    EXPECT_EQ(item.changeText, before.changeText);
    EXPECT_EQ(item.colour, before.colour);
    // The feed did carry a reference of 100 and a limit up of 110. Finding 12 and 0 here shows
    // that without a match not even these are taken over.
    EXPECT_DOUBLE_EQ(item.referencePrice, 12);
    EXPECT_DOUBLE_EQ(item.limitUpPrice, 0);
    EXPECT_EQ(item.statusText, "status");
}

TEST_F(StockInfoTest, SellBuyCountsGiveShareAmountsAndNetLabel) {
    FeedQuote("2330", {"100,3,1234,100,20261130095900,99.9,100"});
    item.BuildQuoteTexts();
    EXPECT_FLOAT_EQ(item.sellShare, 50.0f);  // no counts yet: the share keeps its value
    // With no counts there is no net amount to give a direction, so the label has neither plus nor
    // minus.
    EXPECT_EQ(item.netAmountLabel, Text(60));

    FeedSellBuy("2330", 300, 100);
    item.BuildQuoteTexts();
    // The sell side's percentage of both counts: 100 / (100 + 300) is 25.
    EXPECT_FLOAT_EQ(item.sellShare, 25.0f);
    // An amount is count times last price times 1000, so buying is 300 * 100 * 1000 = 30,000,000
    // and selling is 10,000,000, which leaves the net 20,000,000 checked below.
    EXPECT_DOUBLE_EQ(item.buyAmount, 300.0 * 100 * 1000);
    EXPECT_DOUBLE_EQ(item.sellAmount, 100.0 * 100 * 1000);
    EXPECT_FLOAT_EQ(item.netAmount, 20000000.0f);
    EXPECT_EQ(item.netAmountLabel, Text(60) + "+");
    EXPECT_FALSE(item.netAmountText.empty());
    EXPECT_EQ(item.netAmountText.find('-'), std::string::npos);

    FeedSellBuy("2330", 100, 300);
    // The item holds built values, not a view of the record, so the quote must be built again
    // after each feed before the new counts show.
    item.BuildQuoteTexts();
    EXPECT_FLOAT_EQ(item.sellShare, 75.0f);
    EXPECT_EQ(item.netAmountLabel, Text(60) + "-");
    EXPECT_EQ(item.netAmountText.find('-'), std::string::npos);  // the magnitude; the label carries the sign
    // The label names a net amount (buy minus sell), not the turnover, which is never negative.
    const int32_t language = GetTextLanguage();
    SetTextLanguage(1);
    EXPECT_EQ(Text(60), "淨額");
    // Puts back the language saved above, so checks added after this point still see the texts
    // that SetUp chose.
    SetTextLanguage(language);
}

// Under trading-session code 1 the market phase decides whether the quote is shown, marked or blanked.
TEST_F(StockInfoTest, MarketPhaseDecidesWhatACheckedSessionShows) {
    struct Case {
        const char* name;
        int32_t hour, minute;
        // The time stamped on the match, apart from the pinned hour. Both count: a match stamped
        // 13:26 is blanked when the clock says 13:24, in trading, but shown as "Trial" at 13:27.
        const char* stamp;
        const char* statusText;
        const char* priceText;
        const char* changeText;
    } const cases[] = {
        {"trading, today's match", 10, 0, "20261130095900", "Trading", "101.50 ", "+1.50(+1.50%)\xE2\x96\xB2"},
        {"trading, another day's match", 10, 0, "20261127133000", "", "- -", ""},
        {"trading, pre-open trial match", 10, 0, "20261130084500", "", "- -", ""},
        {"trading, closing trial match", 13, 24, "20261130132600", "", "- -", ""},
        {"pre-open trial", 8, 45, "20261130084500", "Trial", "101.50 ", "+1.50(+1.50%)\xE2\x96\xB2"},
        {"closing trial", 13, 27, "20261130132600", "Trial", "101.50 ", "+1.50(+1.50%)\xE2\x96\xB2"},
        {"before the pre-open", 8, 27, "20261127133000", "", "- -", ""},
        // Outside the market hours the reference price shows unchanged.
        {"after the close", 14, 0, "20261130133000", "", "100.00 ", "0.00(0.00%)"},
        {"night", 2, 0, "20261127133000", "", "100.00 ", "0.00(0.00%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumeriStockRegistry::Instance().Clear();
        PinClock(c.hour, c.minute);
        Quote quote{std::string("101.5,3,1234,100.5,") + c.stamp + ",101.45,101.5"};
        quote.tradingSession = 1;
        FeedQuote("2330", quote);
        // Must follow the feed and the pinning of the clock: it reads the match just stored and
        // judges it against the pinned day.
        ApplyFlagsAtPinnedClock("2330");
        StockInfo shown;
        shown.stockNo = "2330";
        shown.quoteSubscriptionId = "sub-2330";
        shown.BuildQuoteTexts();
        EXPECT_EQ(shown.statusText, c.statusText);
        EXPECT_EQ(shown.priceText, c.priceText);
        EXPECT_EQ(shown.changeText, c.changeText);
        // The reference holds in every phase, even where the price is blanked; after the close it
        // is the very price shown, 100.00 with no change.
        EXPECT_DOUBLE_EQ(shown.referencePrice, 100);
        // Blanking the quote must not drop the subscription id the way Reset(false) does, or the
        // item would lose its link to the feed each time a phase hides the price.
        EXPECT_EQ(shown.quoteSubscriptionId, "sub-2330");
        // A blanked quote loses more than its text: colour, level and last price go back to
        // neutral, so nothing of the hidden 101.5 is left to be read.
        if (std::string(c.priceText) == "- -") {
            EXPECT_EQ(shown.colour, StockInfo::kUnchanged);
            EXPECT_EQ(shown.priceLevel, "3");
            EXPECT_DOUBLE_EQ(shown.lastPrice, 0);
        }
    }
}

TEST_F(StockInfoTest, ResetBlanksTheQuoteAndWithoutPlaceholderForgetsTheSubscription) {
    FeedQuote("2330", {"101.5,3,1234,100.5,20261130095900,101.45,101.5"});
    FeedSellBuy("2330", 300, 100);
    item.BuildQuoteTexts();
    // No minute bars were fed, so this loads none and only sets barsLoaded; the bar added next
    // gives Reset something to empty.
    item.LoadDayBars();
    item.bars.emplace_back();
    item.quoteUpdated = true;
    item.quoteSubscriptionId = "sub-2330";
    item.statusText = "Trading";
    // Any value other than the 0.1 that Reset(false) writes will do, so that a kept countdown and
    // a restarted one can be told apart.
    item.barsCountdown = item.listSellBuyCountdown = item.kamaSellBuyCountdown = 7.0f;
    item.quoteWaitSeconds = 3.0f;

    for (const bool placeholder : {true, false}) {
        SCOPED_TRACE(placeholder);
        // Works on a copy, so the second pass starts from the full item and not from one the first
        // pass has already blanked.
        StockInfo reset = item;
        reset.Reset(placeholder);
        EXPECT_EQ(reset.priceText, placeholder ? "- -" : "");
        EXPECT_EQ(reset.changeText, "");
        EXPECT_EQ(reset.volumeText, "");
        EXPECT_EQ(reset.netAmountLabel, "");
        EXPECT_EQ(reset.colour, StockInfo::kUnchanged);
        EXPECT_EQ(reset.priceLevel, "3");
        EXPECT_FLOAT_EQ(reset.sellShare, 50.0f);
        EXPECT_DOUBLE_EQ(reset.lastPrice, 0);
        EXPECT_DOUBLE_EQ(reset.buyAmount, 0);
        EXPECT_EQ(reset.totalVolume, 0);
        EXPECT_TRUE(reset.bars.empty());
        // The reference, the status text and the quote wait survive both kinds of reset.
        EXPECT_DOUBLE_EQ(reset.referencePrice, 100);
        EXPECT_EQ(reset.statusText, "Trading");
        EXPECT_FLOAT_EQ(reset.quoteWaitSeconds, 3.0f);
        // From here on the two kinds differ. With the placeholder the item stays the same stock,
        // with its subscription, exchange, load flags and running countdowns; without it these are
        // cleared and the countdowns drop to 0.1.
        EXPECT_EQ(reset.quoteUpdated, placeholder);
        EXPECT_EQ(reset.barsLoaded, placeholder);
        EXPECT_EQ(reset.quoteSubscriptionId, placeholder ? "sub-2330" : "");
        EXPECT_EQ(reset.exchange, placeholder ? "TWSE" : "");
        EXPECT_FLOAT_EQ(reset.barsCountdown, placeholder ? 7.0f : 0.1f);
        EXPECT_FLOAT_EQ(reset.listSellBuyCountdown, placeholder ? 7.0f : 0.1f);
        EXPECT_FLOAT_EQ(reset.kamaSellBuyCountdown, placeholder ? 7.0f : 0.1f);
    }
}

TEST_F(StockInfoTest, QuoteObjectGivesNumberNameAndChangeBySpreadType) {
    struct Case {
        const char* json;
        const char* changeText;
        uint32_t colour;
    } const cases[] = {
        {R"({"stockNo":"2317","stockName":"Hon","price":"210.50","spreadType":"1","pxSpread":"2.5","pxSpreadRate":"1.2%"})",
         "+2.5(+1.2%)\xE2\x96\xB2", StockInfo::kRising},
        {R"({"stockNo":"2317","stockName":"Hon","price":"210.50","spreadType":"0","pxSpread":"-2.5","pxSpreadRate":"-1.2%"})",
         "-2.5(-1.2%)\xE2\x96\xBC", StockInfo::kFalling},
        {R"({"stockNo":"2317","stockName":"Hon","price":"210.50","spreadType":"10","pxSpread":"2.5","pxSpreadRate":"1.2%"})",
         "2.5(1.2%)", StockInfo::kUnchanged},
        {R"({"stockNo":"2317","stockName":"Hon","price":"210.50"})", "()", StockInfo::kUnchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        DataNode node;
        ASSERT_TRUE(JsonDoc(&node).Parse(c.json));
        StockInfo quote;
        // Starts from a colour no case expects, so that the unchanged colour has to be written by
        // the reader and cannot just be the default showing through.
        quote.colour = 0;
        quote.ReadQuoteJson(node);
        EXPECT_EQ(quote.stockNo, "2317");
        EXPECT_EQ(quote.stockName, "Hon");
        EXPECT_EQ(quote.priceText, "210.50");
        // The spread type decides, not the sign of the number: "1" puts a plus before both figures
        // and adds the up arrow, "0" keeps their own minus and adds the down arrow. Type "10"
        // leaves 2.5 bare and unchanged, so the whole text counts and not its first digit. Missing
        // spreads leave empty brackets.
        EXPECT_EQ(quote.changeText, c.changeText);
        EXPECT_EQ(quote.colour, c.colour);
    }
    // Absent members leave the fields as they were.
    DataNode empty;
    ASSERT_TRUE(JsonDoc(&empty).Parse(R"({"other":"1"})"));
    item.stockName = "kept";
    item.priceText = "1.00";
    item.ReadQuoteJson(empty);
    EXPECT_EQ(item.stockNo, "2330");
    EXPECT_EQ(item.stockName, "kept");
    EXPECT_EQ(item.priceText, "1.00");
}

TEST_F(StockInfoTest, DayBarsKeepTheTradingDaysRowsAfterNineInTimeOrder) {
    FeedQuote("2330", {"101.5,3,1234,100.5,20261130095900,101.45,101.5"});
    // Building the texts first is required: it fills matchTime, whose date tells LoadDayBars which
    // day's rows to keep.
    item.BuildQuoteTexts();
    // Three of the seven rows stay. 09:00 is not after nine, the second 09:01 (111) repeats a time
    // already taken, 112 belongs to another day, and 09:02 (113) comes after 09:03 and is dropped,
    // not sorted in.
    FeedMinuteBars("2330", Bar("20261130", "0900", 99) + "," + Bar("20261130", "0901", 100) + "," +
                               Bar("20261130", "0901", 111) + "," + Bar("20261127", "0902", 112) + "," +
                               Bar("20261130", "0903", 101) + "," + Bar("20261130", "0902", 113) + "," +
                               Bar("20261130", "1330", 102));
    // The day's origin is UTC+8 arithmetic: the machine's zone plays no part.
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        testsupport::ScopedTimeZone scoped(zone);
        // Loads into the same item on each pass; the count stays at three because a load replaces
        // the bars instead of adding to them.
        item.LoadDayBars();
        EXPECT_TRUE(item.barsLoaded);
        ASSERT_EQ(item.bars.size(), 3u);
        // Seconds after 09:00, so 09:01 is 60 and 13:30 is 4.5 hours, 16200.
        const int32_t seconds[] = {60, 180, 16200};
        const char* labels[] = {"09:01", "09:03", "13:30"};
        const float closes[] = {100, 101, 102};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(item.bars[i].seconds, seconds[i]);
            EXPECT_EQ(item.bars[i].shortDate, labels[i]);
            EXPECT_FLOAT_EQ(item.bars[i].close, closes[i]);
            EXPECT_FLOAT_EQ(item.bars[i].high, closes[i] + 1);
            EXPECT_EQ(item.bars[i].volume, 7);
            EXPECT_FLOAT_EQ(item.bars[i].avgPrice, closes[i]);
        }
    }
}

TEST_F(StockInfoTest, DayBarsLoadNothingWithoutDateTextRecordOrInThePreOpen) {
    FeedMinuteBars("2330", Bar("20261130", "0901", 100));
    struct Case {
        const char* name;
        const char* matchTime;
        int32_t session, hour, minute;
        const char* stockNo;
        size_t bars;
    } const cases[] = {
        {"loaded", "2026/11/30 09:59:00", 0, 10, 0, "2330", 1},
        {"no quote yet", "", 0, 10, 0, "2330", 0},
        {"time shorter than a date", "2026/11/3", 0, 10, 0, "2330", 0},
        {"not a date", "2026/1x/30 09:59:00", 0, 10, 0, "2330", 0},
        {"no live record", "2026/11/30 09:59:00", 0, 10, 0, "9999", 0},
        {"checked session before the open", "2026/11/30 09:59:00", 1, 8, 45, "2330", 0},
        {"checked session before the pre-open", "2026/11/30 09:59:00", 1, 8, 26, "2330", 0},
        {"checked session while trading", "2026/11/30 09:59:00", 1, 10, 0, "2330", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the session on the live record itself, since LoadDayBars reads it there; the "9999"
        // case has no such record to read.
        LumeriStockRegistry::Instance().GetOrCreate("2330")->tradingSession = c.session;
        PinClock(c.hour, c.minute);
        StockInfo quote;
        quote.stockNo = c.stockNo;
        quote.matchTime = c.matchTime;
        // Five stale bars go in first, so an expected 0 proves that a load which finds nothing
        // still empties the list.
        quote.bars.resize(5);
        quote.LoadDayBars();
        // The flag says that a load was done, not that it found bars: it is set even with no date
        // or no record.
        EXPECT_TRUE(quote.barsLoaded);
        EXPECT_EQ(quote.bars.size(), c.bars);
    }
}

TEST_F(StockInfoTest, DayBarsFromMinuteBarReplyElement) {
    item.matchTime = "2026/11/30 10:00:00";
    DataNode reply;
    ASSERT_TRUE(JsonDoc(&reply).Parse("{\"symbol\":\"2330\",\"mks\":[" + Bar("20261130", "0900", 99) + "," +
                                      Bar("20261130", "0905", 100) + "," + Bar("20261130", "0904", 98) + "," +
                                      Bar("20261130", "0906", 101) + "]}"));
    item.bars.resize(9);
    // Reads the rows straight from the reply, with no live record fed, under the same rules: 09:00
    // is left out, and 09:04 is dropped because it follows 09:05. The nine old bars are replaced.
    item.LoadDayBarsFromJson(reply);
    ASSERT_EQ(item.bars.size(), 2u);
    EXPECT_EQ(item.bars[0].seconds, 300);
    EXPECT_EQ(item.bars[0].shortDate, "09:05");
    EXPECT_EQ(item.bars[1].seconds, 360);
    // Only LoadDayBars sets this flag; reading a reply leaves it alone.
    EXPECT_FALSE(item.barsLoaded);

    DataNode noBars;
    ASSERT_TRUE(JsonDoc(&noBars).Parse(R"({"symbol":"2330","kbars":[]})"));
    item.LoadDayBarsFromJson(noBars);
    // A reply without rows keeps the bars already there, unlike LoadDayBars, which empties them.
    EXPECT_EQ(item.bars.size(), 2u);
}

TEST_F(StockInfoTest, PriceColourAgainstTheReferenceInSinglePrecision) {
    item.referencePrice = 100.1;  // not exact in float: the comparison narrows it first
    struct Case {
        float price;
        float red, green, blue;
    } const cases[] = {
        {100.2f, 225 / 255.0f, 59 / 255.0f, 59 / 255.0f},
        {100.0f, 49 / 255.0f, 169 / 255.0f, 49 / 255.0f},
        {100.1f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // As a float 100.1 is about 100.0999985, just below the double 100.1. Compared in double
        // precision, the third case would come out falling (green) instead of white, which is why
        // the reference must be narrowed as well.
        const ColorValue colour = item.PriceColour(c.price);
        EXPECT_FLOAT_EQ(colour.red, c.red);
        EXPECT_FLOAT_EQ(colour.green, c.green);
        EXPECT_FLOAT_EQ(colour.blue, c.blue);
        EXPECT_FLOAT_EQ(colour.alpha, 1.0f);
    }
}

// A bond's quote element as the data centre keeps it: the reply element written as the tree's XML.
std::string BondQuoteXml(const std::string& match, int32_t session) {
    DataNode element;
    const std::string json = "{\"symbol\":\"23301\",\"match\":\"" + match + "\",\"tradingSession\":\"" +
                             std::to_string(session) + "\"}";
    // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(JsonDoc(&element).Parse(json));
    element.name = "data";
    std::ostringstream out;
    element.WriteXml(out, 0);
    return out.str();
}

TEST_F(StockInfoTest, BondPriceTextByPriceAndMarketPhase) {
    // Whether a match belongs to today is judged on the real UTC+8 date, as the live record judges it.
    std::tm today{};
    // Two clocks are at work in this test: the pinned one sets the market phase, while the real
    // date decides whether a match is today's. The current stamp therefore has to be made at run
    // time, and the old one is a fixed day in 2020.
    GetTaipeiTime(today);
    char todayStamp[32];
    std::snprintf(todayStamp, sizeof todayStamp, "%04d%02d%02d095900", today.tm_year + 1900, today.tm_mon + 1,
                  today.tm_mday);
    const std::string todayMatch = std::string("105.5,1,10,105,") + todayStamp + ",105,106";
    const std::string oldMatch = "105.5,1,10,105,20200102095900,105,106";
    struct Case {
        const char* name;
        std::string match;
        int32_t session, hour, minute;
        const char* priceText;
    } const cases[] = {
        {"unchecked session", oldMatch, 0, 10, 0, "105.5"},
        {"no price", "0,1,10,105,20200102095900,105,106", 0, 10, 0, "-"},
        {"trading, today's match", todayMatch, 1, 10, 0, "105.5"},
        {"trading, old match", oldMatch, 1, 10, 0, "-"},
        {"trial", oldMatch, 1, 8, 45, "105.5"},
        {"before the pre-open", oldMatch, 1, 8, 27, "-"},
        {"after the close", oldMatch, 1, 14, 0, "105.5"},
        {"after the close, no price", "0,1,10,105,20200102095900,105,106", 1, 14, 0, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinClock(c.hour, c.minute);
        // The text starts as "old", so a case that wrote nothing would fail instead of passing by
        // chance. Only while trading does the match's date matter: the 2020 match gives "-" then,
        // yet 105.5 in the trial phase and after the close.
        BondEntry entry{"Bond", "23301", true, "old"};
        SetBondPriceText(entry, BondQuoteXml(c.match, c.session));
        EXPECT_EQ(entry.priceText, c.priceText);
        EXPECT_EQ(entry.bondNo, "23301");
    }
    BondEntry entry{"Bond", "23301", true, "old"};
    // An element without a match, or text that is no element at all, must leave the last price
    // text standing and not replace it with "-".
    SetBondPriceText(entry, "<data><symbol>23301</symbol></data>");
    EXPECT_EQ(entry.priceText, "old");
    SetBondPriceText(entry, "not a quote");
    EXPECT_EQ(entry.priceText, "old");
}

TEST_F(StockInfoTest, RefreshTakesTheDaysSnapshotOnlyWhileTheRecordHasNoMatch) {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    DataNode snapshot;
    JsonDoc(&snapshot).Parse(R"({"match":"99,1,500,99.5,20261130095900,98.9,99","bullBearRefPx":"110,90,100"})");
    // The snapshot is kept apart from the live record, which has no match yet, so the refresh
    // below falls back on it: 99 against a reference of 100 is falling.
    registry.KeepQuoteSnapshot("2330", std::move(snapshot));
    item.RefreshQuote();
    EXPECT_TRUE(item.quoteUpdated);
    EXPECT_EQ(item.priceText, "99.00 ");
    EXPECT_EQ(item.colour, StockInfo::kFalling);

    // The snapshot is still held at this point; the live match wins simply because the record now
    // has one.
    FeedQuote("2330", {"101.5,3,1234,100.5,20261130095900,101.45,101.5"});
    item.RefreshQuote();
    EXPECT_EQ(item.priceText, "101.50 ");
    registry.ClearQuoteSnapshots();

    // Without a snapshot the quote is still built from whatever the record holds.
    StockInfo other;
    other.stockNo = "2317";
    other.RefreshQuote();
    // The refresh counts as done even when there was nothing to show, so this flag alone does not
    // mean that a price is present.
    EXPECT_TRUE(other.quoteUpdated);
    EXPECT_EQ(other.priceText, "");
}

}  // namespace

namespace {

// The node program on the search path, or empty.
std::string FindNode() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/usr/local/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // When no colon is left, find gives npos and min cuts it to the text's length, so the last
        // directory is tried too. For "/a:/b" the ends are 2 and 5; start then becomes 6, past the
        // length of 5, and the loop stops.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/node";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// The service simulator's seeded day of each symbol at a pinned clock, one JSON line per symbol: the quote
// members its live topic and trade reply carry, and its minute bars.
const char kSimulatorQuotes[] = R"(
const dir = process.argv[1];
require(dir + '/lib/marketClock').set('2026-11-30 10:30:00');
const quotes = require(dir + '/lib/stockQuotes');
for (const symbol of process.argv.slice(2)) {
    const m = quotes.model(symbol);
    console.log(JSON.stringify({ content: JSON.stringify(quotes.quoteContent(m)), bars: JSON.stringify(m.bars),
        reference: m.reference, last: m.last, minutes: m.bars.length }));
}
)";

}  // namespace

// The simulator's quote of preset stocks and its fixtures, fed as the feed and the data centre feed them.
TEST_F(StockInfoTest, SimulatorQuotesOfPresetStocksAndFixtures) {
    const std::string node = FindNode();
    ASSERT_FALSE(node.empty()) << "node (tools/install-deps test) runs the service simulator";
    const char* symbols[] = {"2454", "2603", "1314", "3481", "00632R"};
    // With node -e, the first argument after the script is process.argv[1], so the simulator
    // folder must come directly before the symbols, which the script takes from index 2 on.
    std::vector<std::string> argv = {node, "-e", kSimulatorQuotes, testsupport::SourcePath("tools/simulator")};
    argv.insert(argv.end(), std::begin(symbols), std::end(symbols));
    testsupport::ChildProcess simulator(argv);
    ASSERT_TRUE(simulator.Started());
    // The same minute the script sets in the simulator, so both sides agree on the day, the phase
    // and the last match.
    PinClock(10, 30);
    for (const char* symbol : symbols) {
        SCOPED_TRACE(symbol);
        std::string line;
        // The script prints one line per symbol in argument order, so reading one line per turn of
        // this loop keeps symbol and line together.
        ASSERT_TRUE(simulator.ReadLine(line, 20000));
        DataNode seeded;
        ASSERT_TRUE(JsonDoc(&seeded).Parse(line)) << line;
        // Parsing the line undoes one level of quoting and leaves the content as JSON text, which
        // is escaped again below to travel as the feed sends it.
        const std::string content = seeded.FindChild("content")->value;
        const std::string bars = seeded.FindChild("bars")->value;
        const double reference = std::atof(seeded.FindChild("reference")->value.c_str());
        const double last = std::atof(seeded.FindChild("last")->value.c_str());
        LumeriStockRegistry::Instance().HandleMessage(
            std::string("sub-") + symbol, Text(LumeriStockRegistry::kTextQuote) + symbol,
            "{\"content\":\"" + JsonEscape(content) + "\"}");
        // Does not go through FeedMinuteBars, as the simulator's bars are already a bracketed
        // array.
        LumeriStockRegistry::Instance().HandleMessage(std::string("sub-") + symbol, "/topic/mk",
                                                      "{\"kbars\":" + bars + "}");
        StockInfo quote;
        quote.stockNo = symbol;
        // Puts the "- -" placeholder in first, so the suspended stock, whose refresh finds no
        // match, still shows it.
        quote.Reset(true);
        quote.RefreshQuote();
        quote.LoadDayBars();
        const std::string name = symbol;
        if (name == "1314") {  // suspended: no trade, so the placeholder stays
            EXPECT_EQ(quote.priceText, "- -");
            EXPECT_TRUE(quote.bars.empty());
            continue;
        }
        EXPECT_DOUBLE_EQ(quote.lastPrice, last);
        EXPECT_EQ(quote.matchTime, "2026/11/30 10:30:00");
        // One bar a minute from 09:01 up to and including 10:30 makes 90, the last ending 90 * 60
        // = 5400 seconds after nine.
        ASSERT_EQ(quote.bars.size(), 90u);
        EXPECT_EQ(quote.bars.front().seconds, 60);
        EXPECT_EQ(quote.bars.back().seconds, 5400);
        EXPECT_EQ(quote.bars.back().shortDate, "10:30");
        EXPECT_FLOAT_EQ(quote.bars.back().close, static_cast<float>(last));
        EXPECT_FLOAT_EQ(static_cast<float>(quote.openPrice), quote.bars.front().open);
        if (name == "3481") {  // no bullBearRefPx: no reference to divide by
            EXPECT_DOUBLE_EQ(quote.referencePrice, 0);
            EXPECT_FLOAT_EQ(quote.changeRate, 0.0f);
            continue;
        }
        EXPECT_NEAR(quote.referencePrice, reference, 1e-4);
        // Repeats the item's own order of rounding: first the change to two places, then the
        // percentage. Rounding only once at the end could differ in the last digit.
        const float rate = RoundTo(2, static_cast<float>(RoundTo(2, static_cast<float>(last - quote.referencePrice)) /
                                                         quote.referencePrice * 100));
        EXPECT_FLOAT_EQ(quote.changeRate, rate);
        // At a limit the colour is the unchanged one although the price has risen, so this stock
        // must be kept out of the comparison by direction below.
        if (name == "2603") {  // locked at limit up
            EXPECT_EQ(quote.priceLevel, "5");
            EXPECT_EQ(quote.colour, StockInfo::kUnchanged);
        } else {
            EXPECT_EQ(quote.colour, last > reference ? StockInfo::kRising
                                    : last < reference ? StockInfo::kFalling
                                                       : StockInfo::kUnchanged);
        }
    }
}
