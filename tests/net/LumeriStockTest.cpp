// The live stock record: live and history trades, the UTC+8 session windows that decide which trades join
// the day's rows, history pages and the quote readers.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStock.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

// The text table of media/ in English, whose entry 161 is the word "Large".
class LumeriStockTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The folder file system is installed only while
    // the text table loads and is taken away again, so the tests work from the loaded table and
    // not from the media folder.
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    // The mark of a history item is found by comparing its trailing word with the text table, so
    // "Large" matches entry 161 only while language 0 is selected. TearDown selects language 1
    // whatever was set before.
    void SetUp() override { SetTextLanguage(0); }
    void TearDown() override { SetTextLanguage(1); }
};

// std::tm counts years from 1900 and months from 0, so 2024/03/05 is held as year 124, month 2,
// day 5. The weekday, day of the year and daylight flag stay zero, because nothing normalises the
// value.
std::tm MarketTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm at{};
    at.tm_year = year - 1900;
    at.tm_mon = month - 1;
    at.tm_mday = day;
    at.tm_hour = hour;
    at.tm_min = minute;
    at.tm_sec = second;
    return at;
}

// A live trade row of 8 parts (the last is the sequence number) at a time stamp yyyymmddhhmmss.
std::string LiveRow(const char* stamp, int seq = 17) {
    // The price 586 equals the ask, the seventh part, so a row built here counts its volume of 3
    // on the ask side. The sequence number goes last, as the eighth part.
    return std::string("586,3,1,0.5,") + stamp + ",585,586," + std::to_string(seq);
}

// The number of parts decides what the tail means: 7 parts carry no sequence, 8 end with it, and
// 10 hold extra7, extra8 and then the sequence, as "7,8,9" gives 7, 8 and 9. With 9 parts the tail
// is ignored and all three stay 0. The side comes from the price: 586 at the ask counts 3 there,
// 585 at the bid counts 3 there, and 585.5 between them counts on neither.
TEST_F(LumeriStockTest, LiveRowsReadTheirPartsAndSide) {
    struct Case {
        const char* row;
        const char* timeText;
        int32_t seq, extra7, extra8;
        bool closing;
        int32_t askVolume, bidVolume;
    } const cases[] = {
        {"586,3,1,0.5,20240305093001,585,586", "2024/03/05 09:30:01", 0, 0, 0, false, 3, 0},
        {"585,3,1,0.5,20240305133000,585,586,42", "2024/03/05 13:30:00", 42, 0, 0, true, 0, 3},
        {"585.5,3,1,0.5,20240305093001,585,586,7,8,9", "2024/03/05 09:30:01", 9, 7, 8, false, 0, 0},
        {"585,3,1,0.5,202403,585,586,5", "2024/03/ ::", 5, 0, 0, false, 0, 3},  // short stamp: empty pieces
        {"585,3,1,0.5,20240305093001,585,586,1,2", "2024/03/05 09:30:01", 0, 0, 0, false, 0, 3},  // 9 parts
    };
    for (const Case& c : cases) {
        MatchRow row;
        row.ParseLive(c.row);
        EXPECT_EQ(row.timeText, c.timeText) << c.row;
        EXPECT_EQ(row.seq, c.seq) << c.row;
        EXPECT_EQ(row.extra7, c.extra7) << c.row;
        EXPECT_EQ(row.extra8, c.extra8) << c.row;
        EXPECT_EQ(row.isClosing, c.closing) << c.row;
        EXPECT_EQ(row.askSideVolume, c.askVolume) << c.row;
        EXPECT_EQ(row.bidSideVolume, c.bidVolume) << c.row;
        // A live row leaves the mark at -1 and the epoch time at 0; ParseHistory is what fills
        // these two.
        EXPECT_EQ(row.mark, -1);
        EXPECT_EQ(row.when, 0);
    }
    MatchRow row;
    row.ParseLive("1,2,3,4,20240305093001,5");  // six parts set nothing
    EXPECT_TRUE(row.timeText.empty());
    EXPECT_DOUBLE_EQ(row.price, 0);
    row.ParseLive(LiveRow("20240305093001"));
    // The amount is price times volume times 1000, here 586 * 3 * 1000 = 1,758,000.
    EXPECT_DOUBLE_EQ(row.askSideAmount, 586.0 * 3 * 1000);
}

// A 17-digit stamp with milliseconds and a 14-digit one read to the same second. The text is
// market time at UTC+8, so 09:30:01 is 01:30:01 UTC, which is 1709602201. The item stamped
// 13:31:00 gets sequence -1 in place of its 19. A missing or unknown trailing word gives mark 0.
TEST_F(LumeriStockTest, HistoryItemsWithAndWithoutMillisecondsAndTheirMark) {
    struct Case {
        std::string item;
        const char* timeText;
        int64_t when;  // from Python's datetime at +08:00
        int32_t seq;
        double bid, ask;
        int32_t mark;
    } const cases[] = {
        {"586,3,1,0.25,20240305093001123,585,586,17,Large", "2024/03/05 09:30:01", 1709602201, 17, 585, 586, 161},
        {"586,3,1,0.25,20240305093001,585,586,17", "2024/03/05 09:30:01", 1709602201, 17, 585, 586, 0},
        {"586,3,1,0.25,20240305093001123,585,586,17,Small", "2024/03/05 09:30:01", 1709602201, 17, 585, 586, 0},
        {"586,3,1,0.25,20240305133000000,585,586,18,Large", "2024/03/05 13:30:00", 1709616600, 18, 585, 586, 161},
        {"586,3,1,0.25,20240305133100,585,586,19", "2024/03/05 13:31:00", 1709616660, -1, 585, 586, 0},
        // A trailing word far longer than any mark is read only to its width.
        {"586,3,1,0.25,20240305093001123,585,586,20," + std::string(5000, 'W'), "2024/03/05 09:30:01",
         1709602201, 20, 585, 586, 0},
    };
    for (const Case& c : cases) {
        MatchRow row;
        row.ParseHistory(c.item);
        EXPECT_EQ(row.timeText, c.timeText) << c.item.substr(0, 60);
        EXPECT_EQ(row.when, c.when) << c.item.substr(0, 60);
        EXPECT_EQ(row.seq, c.seq) << c.item.substr(0, 60);
        EXPECT_DOUBLE_EQ(row.bidPrice, c.bid);
        EXPECT_DOUBLE_EQ(row.askPrice, c.ask);
        EXPECT_EQ(row.mark, c.mark) << c.item.substr(0, 60);
        // Of the stamps in the table only 13:30:00 is the closing trade; the one a minute later is
        // not.
        EXPECT_EQ(row.isClosing, std::string(c.timeText).ends_with("13:30:00"));
        EXPECT_EQ(row.askSideVolume, 3);
    }
    // An empty item changes nothing, so the mark keeps its initial -1, which differs from the 0 of
    // an item that was read but has no known word.
    MatchRow untouched;
    untouched.ParseHistory("");
    EXPECT_EQ(untouched.mark, -1);
    EXPECT_TRUE(untouched.timeText.empty());
}

// The session windows on the market day of `now`: which live trades join the rows and which flags they set.
TEST_F(LumeriStockTest, LiveTradesFollowTheSessionWindows) {
    // Only the day of this clock matters to the cases: rows stamped 13:25 or 13:30 are later than
    // 10:00 and still join. Rows join from 09:00:00 to 13:25:00 and again within the minute of
    // 13:30; the seconds from 13:25:01 to 13:29:59 are the closing trial.
    const std::tm now = MarketTime(2024, 3, 5, 10, 0, 0);
    struct Case {
        std::string row;
        bool appended, preOpen, closingTrial, today;
    } const cases[] = {
        {LiveRow("20240305090000"), true, false, false, true},
        {LiveRow("20240305132500"), true, false, false, true},
        {LiveRow("20240305132501"), false, false, true, true},
        {LiveRow("20240305132700"), false, false, true, true},
        {LiveRow("20240305132959"), false, false, true, true},
        {LiveRow("20240305133000"), true, false, false, true},
        {LiveRow("20240305133059"), true, false, false, true},
        {LiveRow("20240305133100"), false, false, false, true},
        {LiveRow("20240305084500"), false, true, false, true},
        {LiveRow("20240305083000"), false, true, false, true},
        {LiveRow("20240305082959"), false, false, false, false},
        {LiveRow("20240304093000"), false, false, false, false},  // yesterday
        {LiveRow("20240306093000"), false, false, false, false},
        {LiveRow("20240305093000", -1), false, false, false, true},  // negative sequence
        {"586,3,1,0.5,20240305093000", false, false, false, false},  // unreadable: no time
    };
    for (const Case& c : cases) {
        LumeriStock record;
        record.rowsEnabled = true;
        record.tradingSession = 0;
        // Both flags start as true, so a case that expects false proves that the call resets them,
        // even for a row it turns away or cannot read.
        record.lastRowClosingTrial = record.lastRowPreOpen = true;
        record.AddMatchRowAt(c.row, true, now);
        EXPECT_EQ(record.lastRowAppended, c.appended) << c.row;
        EXPECT_EQ(record.rows.size(), c.appended ? 1u : 0u) << c.row;
        EXPECT_EQ(record.lastRowPreOpen, c.preOpen) << c.row;
        EXPECT_EQ(record.lastRowClosingTrial, c.closingTrial) << c.row;
        EXPECT_EQ(record.lastRowToday, c.today) << c.row;
        // The rows at 13:30:00 and 13:30:59 both contain "1330", so the whole minute counts as
        // closing for live trades.
        if (c.appended && c.row.find("1330") != std::string::npos) {
            EXPECT_TRUE(record.rows[0].isClosing) << c.row;
        }
    }
}

// Each case breaks just one of the three conditions. The 09:30:00 stamp lies inside the session
// and would join if all of them held.
TEST_F(LumeriStockTest, LiveTradesNeedRowsEnabledSessionZeroAndALiveSource) {
    const std::tm now = MarketTime(2024, 3, 5, 10, 0, 0);
    struct Case {
        bool enabled;
        int32_t session;
        bool live;
    } const cases[] = {{false, 0, true}, {true, 1, true}, {true, -1, true}, {true, 0, false}};
    for (const Case& c : cases) {
        LumeriStock record;
        record.rowsEnabled = c.enabled;
        record.tradingSession = c.session;
        record.AddMatchRowAt(LiveRow("20240305093000"), c.live, now);
        EXPECT_TRUE(record.rows.empty());
        EXPECT_FALSE(record.lastRowAppended);
    }
}

// A history page of `count` items "price,volume,..." for 2024/03/05 with sequence numbers count..1.
std::string HistoryPage(int count, const std::vector<std::string>& extra = {}) {
    std::string page = R"({"symbol":"2330","match":[)";
    for (int i = 0; i < count; ++i) {
        if (i)
            page += ',';
        // Every item has the same time stamp and the sequence numbers run downwards, so only a
        // sort by sequence number can bring the page into ascending order.
        page += "\"586,1,0,0,20240305100000000,585,586," + std::to_string(count - i) + ",Large\"";
    }
    // Extra items go into the JSON text without escaping, so they must not contain quotes or
    // backslashes.
    for (const std::string& item : extra)
        page += ",\"" + item + "\"";
    return page + "]}";
}

TEST_F(LumeriStockTest, HistoryPagesOfFullSizeContinueAndAShortOneEndsSorted) {
    LumeriStock record;
    // The date in the last quote selects the day whose history is kept, so it has to be set before
    // the rows are loaded.
    record.match = "590,1,0,0,20240305133000,589,590,99";
    record.SetSnapshotContent(HistoryPage(8000));
    record.LoadMatchRows();
    // A page of 8000 items counts as full: the offset moves on by 8000 to ask for the next page,
    // and sorting waits until the last one.
    EXPECT_EQ(record.historyOffset, 8000);
    EXPECT_TRUE(record.rowsEnabled);
    EXPECT_TRUE(record.content.empty());
    ASSERT_EQ(record.rows.size(), 8000u);
    EXPECT_EQ(record.rows.front().seq, 8000);  // arrival order, not sorted yet

    // The last page (7999 items counted): one of another day, one after 13:30, two without numbers.
    record.content = HistoryPage(7995, {"1,1,0,0,20240304100000,1,1,5", "1,1,0,0,20240305133100,1,1,6",
                                        "1,1,0,0,20240305100002,1,1,0", "1,1,0,0,20240305100001,1,1,0"});
    // The second page was put into the content directly. SetSnapshotContent would begin a new
    // history, while here the offset of 8000 and the rows already loaded must carry on. Being one
    // item short of 8000, this page ends the history.
    record.LoadMatchRows();
    EXPECT_EQ(record.historyOffset, -1);
    ASSERT_EQ(record.rows.size(), 8000u + 7995u + 2u);
    // Both pages hold the numbers 1 to 7995 and duplicates are kept, so these fill indexes 0 to
    // 15989 in pairs. The numbers 7996 to 8000 exist only in the first page and follow at 15990 to
    // 15994.
    EXPECT_EQ(record.rows[0].seq, 1);
    EXPECT_EQ(record.rows[1].seq, 1);
    EXPECT_EQ(record.rows[15989].seq, 7995);
    EXPECT_EQ(record.rows[15994].seq, 8000);
    // Rows with sequence 0 go behind all numbered rows and are ordered by time among themselves:
    // 10:00:02 came first in the page but ends up last.
    EXPECT_EQ(record.rows[15995].seq, 0);
    EXPECT_EQ(record.rows[15995].timeText, "2024/03/05 10:00:01");
    EXPECT_EQ(record.rows[15996].timeText, "2024/03/05 10:00:02");
    // The check stops before index 15995, where the unnumbered rows begin and the sequence drops
    // from 8000 to 0.
    for (size_t i = 1; i < 15995; ++i)
        ASSERT_LE(record.rows[i - 1].seq, record.rows[i].seq);

    // Live trades join from now on.
    record.tradingSession = 0;
    // Loading the history has enabled the rows; together with session 0 and a live source that
    // lets this trade in.
    record.AddMatchRowAt(LiveRow("20240305110000", 9000), true, MarketTime(2024, 3, 5, 11, 0, 0));
    EXPECT_TRUE(record.lastRowAppended);
}

TEST_F(LumeriStockTest, ANewHistoryStartsOverAndAnUnreadablePageOnlyEnablesRows) {
    LumeriStock record;
    // This quote has no sequence number; its seven parts are enough to give the day.
    record.match = "590,1,0,0,20240305133000,589,590";
    record.SetSnapshotContent(HistoryPage(3));
    record.LoadMatchRows();
    EXPECT_EQ(record.rows.size(), 3u);
    record.SetSnapshotContent("{broken");
    record.LoadMatchRows();
    EXPECT_TRUE(record.rows.empty());  // offset 0: a new history
    // A page that cannot be parsed neither advances the offset nor sets it to -1, the value that
    // marks a finished history.
    EXPECT_EQ(record.historyOffset, 0);
    EXPECT_TRUE(record.rowsEnabled);
    EXPECT_TRUE(record.content.empty());
    // Without a last quote there is no day to load.
    LumeriStock noQuote;
    noQuote.SetSnapshotContent(HistoryPage(3));
    noQuote.LoadMatchRows();
    EXPECT_TRUE(noQuote.rows.empty());
}

TEST_F(LumeriStockTest, QuoteContentStoresMatchWithSeqAndLastMatchFollowsTheSession) {
    LumeriStock record;
    record.rowsEnabled = true;
    ASSERT_TRUE(record.ParseContent(R"({"match":"586,3,1,0.5,20240305093001,585,586","seq":"17",)"
                                    R"("tradingSession":"1","bullBearRefPx":"1,2,3","exchange":"TWSE"})"));
    // The sequence arrives as a member of its own and is appended to the match as an eighth part,
    // the form that ParseLive reads.
    EXPECT_EQ(record.match, "586,3,1,0.5,20240305093001,585,586,17");
    double price = 0, value3 = 0, bid = 0, ask = 0;
    int32_t volume = 0, value2 = 0;
    std::string time;
    // The session is already 1 here, but there are no rows yet, so the answer still comes from the
    // quote's match.
    ASSERT_TRUE(record.GetLastMatch(price, volume, value2, value3, time, bid, ask));
    EXPECT_DOUBLE_EQ(price, 586);
    EXPECT_EQ(time, "2024/03/05 09:30:01");
    // Session 1 with rows answers from the last row.
    MatchRow last;
    last.ParseLive(LiveRow("20240305100000"));
    // The price is overwritten with 600 so that the row and the quote, both at 586 otherwise, can
    // be told apart.
    last.price = 600;
    record.rows.push_back(last);
    ASSERT_TRUE(record.GetLastMatch(price, volume, value2, value3, time, bid, ask));
    EXPECT_DOUBLE_EQ(price, 600);
    // In session 0 the quote answers again, even though a row is present.
    record.tradingSession = 0;
    ASSERT_TRUE(record.GetLastMatch(price, volume, value2, value3, time, bid, ask));
    EXPECT_DOUBLE_EQ(price, 586);
    record.match.clear();
    EXPECT_FALSE(record.ParseLastMatch(price, volume, value2, value3, time, bid, ask));
}

TEST_F(LumeriStockTest, NumericMembersOfAFeedQuoteAreReadLikeTexts) {
    // As the simulator's stock feed sends a quote: the session and sequence as JSON numbers.
    LumeriStock record;
    // The content member is a text that itself holds JSON, so it is decoded twice, which is why
    // the inner quotes are escaped.
    record.ParseMessage(R"({"content":"{\"match\":\"101.20,29,631,2935,20261212090020,101.15,101.25\",)"
                        R"(\"bullBearRefPx\":\"111.32,101.20,91.08\",\"dayHighLow\":\"101.65,101.15\",)"
                        R"(\"exchange\":\"TWSE\",\"tradingSession\":0,\"seq\":20}"})");
    EXPECT_TRUE(record.parsed);
    EXPECT_EQ(record.match, "101.20,29,631,2935,20261212090020,101.15,101.25,20");
    EXPECT_EQ(record.tradingSession, 0);
    double a = 0, b = 0, c = 0;
    ASSERT_TRUE(record.GetBullBearRef(a, b, c));
    EXPECT_NEAR(c, 91.08, 1e-5);
    MatchRow row;
    // The stored match is parsed back as a live row to show that the appended number survives the
    // round trip.
    row.ParseLive(record.match);
    EXPECT_EQ(row.seq, 20);
    EXPECT_EQ(row.timeText, "2026/12/12 09:00:20");
}

TEST_F(LumeriStockTest, TradeMessagesBuildARowFromMatchTimeDepthAndSeq) {
    LumeriStock record;
    record.rowsEnabled = true;
    record.tradingSession = 0;
    record.ReadLiveMessageAt(
        R"({"content":"{\"match\":\"586,3,1,0.5\",\"time\":\"20240305093001\",\"seq\":\"44\",)"
        R"(\"depthBuy\":\"585,10,584,20\",\"depthSell\":\"586,5\",\"dayHighLow\":\"590,580\"}"})",
        MarketTime(2024, 3, 5, 9, 30, 5));
    // The match has only four parts. The row is completed with the time, the first price of each
    // depth list, 585 to buy and 586 to sell, and the sequence number 44.
    ASSERT_EQ(record.rows.size(), 1u);
    EXPECT_EQ(record.rows[0].seq, 44);
    EXPECT_DOUBLE_EQ(record.rows[0].bidPrice, 585);
    EXPECT_DOUBLE_EQ(record.rows[0].askPrice, 586);
    EXPECT_EQ(record.depthBuy, "585,10,584,20");
    EXPECT_EQ(record.dayHighLow, "590,580");
    EXPECT_TRUE(record.match.empty());  // the quote's match is not this message's
    std::vector<std::pair<float, float>> depth;
    record.GetDepthBuy(depth);
    // Depth text is a flat list of pairs, so four numbers make two levels.
    EXPECT_EQ(depth.size(), 2u);
}

TEST_F(LumeriStockTest, SmallReadersAndTheTwoClears) {
    LumeriStock record;
    record.ReadSellBuy(R"({"sell":"120","buy":"80","total":"200"})");
    int32_t buy = 0, sell = 0;
    // The buy figure comes first in the reader's arguments, although the message lists sell first.
    ASSERT_TRUE(record.GetSellBuy(buy, sell));
    EXPECT_EQ(buy, 80);
    EXPECT_EQ(sell, 120);
    // The amounts need a price, which is taken from the last match: 80 * 600 * 1000 = 48,000,000
    // for the buy side.
    record.match = "600,1,0,0,20240305093000,599,600";
    double buyAmount = 0, sellAmount = 0;
    ASSERT_TRUE(record.GetSellBuyAmounts(buyAmount, sellAmount));
    EXPECT_DOUBLE_EQ(buyAmount, 80.0 * 600 * 1000);
    float value = 0;
    EXPECT_FALSE(record.GetTextValue(value));
    record.SetSummaryText("12.5 lots");
    // The leading number of the summary text is read and the words after it are ignored; before a
    // text was set the reader answered false.
    ASSERT_TRUE(record.GetTextValue(value));
    EXPECT_FLOAT_EQ(value, 12.5f);
    EXPECT_TRUE(record.hasSummary);
    // Periods 2 and 10 have no place of their own: setting them is harmless and reading them gives
    // an empty text.
    for (int period : {1, 5, 15, 30, 60, 2, 10})
        record.SetMinuteBarText(period, "bars" + std::to_string(period));
    EXPECT_EQ(record.GetMinuteBarText(15), "bars15");
    EXPECT_EQ(record.GetMinuteBarText(10), "");
    EXPECT_EQ(record.GetMinuteBarText(2), "");
    record.SetFlowText("flow");
    record.mkText = "mk";
    record.destText3202 = "k1";
    record.rows.resize(5);

    // Drops the rows, the minute bars and destText3202 but leaves the flow text, mkText and the
    // quote. The rows keep their capacity, so a reload can fill them without allocating afresh.
    record.ClearHistory();
    EXPECT_TRUE(record.rows.empty());
    EXPECT_GE(record.rows.capacity(), 5u);
    EXPECT_EQ(record.GetMinuteBarText(1), "");
    EXPECT_TRUE(record.destText3202.empty());
    EXPECT_EQ(record.GetFlowText(), "flow");
    EXPECT_EQ(record.mkText, "mk");
    EXPECT_FALSE(record.IsQuoteEmpty());
    // Takes the quote, mkText and the summary text. The sell and buy figures belong to neither
    // clear, so "120" is still there after both.
    record.ClearQuote();
    EXPECT_TRUE(record.IsQuoteEmpty());
    EXPECT_TRUE(record.mkText.empty());
    EXPECT_TRUE(record.summaryText.empty());
    EXPECT_EQ(record.sell, "120");
}

}  // namespace
