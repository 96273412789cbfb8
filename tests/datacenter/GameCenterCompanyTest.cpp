// GameCenter's company and market datasets against the simulator: what each builder sends, failures keeping
// the lists, each reader on rows of the simulator's layout with one short row, the holders of two datasets
// merged for one stock only, and the institutional figures filed by market. The symbols lie outside the stock
// table: the simulator answers them with its column-numbered rows (the table's stocks get seeded statements),
// but for the large cap's distribution.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::RecordingManager;
using replytest::Status;

// Adds two ways of waiting to the shared simulator fixture. Ask sends one request and waits for
// the message of its dataset, which suits replies that announce themselves. BusyOff counts
// finished replies, which is needed where a reply is dropped and posts no dataset message. Tests
// then compare the lists in center with the cells the simulator is known to send.
class GameCenterCompanyTest : public DataApiFixture {
protected:
    // Sends through `build` and waits for message `id`; false when nothing was sent or no message came.
    bool Ask(const std::function<bool(GameCenter&)>& build, int32_t id) {
        // Taken before sending, so that only a message newer than this request ends the wait.
        const int before = window.Count(id);
        // When the builder refuses, the second half is skipped and the call fails at once instead
        // of running into the wait.
        return build(center) && RunUntilMessage(id, before + 1);
    }
    // The count grows over the whole test, so it is only useful as a difference from a value noted
    // before sending.
    int BusyOff() {
        int off = 0;
        for (const UIMessage& message : window.Pump())
            off += message.id == 349 && message.p1 == 0 ? 1 : 0;
        return off;
    }
};

// Cell c of the simulator's row r (from 1).
double Cell(int r, int c) {
    // Row and column can be read back from the number: Cell(2, 93) is 2093. A value taken from the
    // wrong row or column therefore cannot match by chance.
    return r * 1000 + c;
}

TEST_F(GameCenterCompanyTest, BuildersSendTheirPaths) {
    struct Case {
        std::function<bool(GameCenter&)> build;
        int32_t message;
        const char* path;
    };
    // Some builders fix part of the path themselves: capital expenditure asks for 20 rows, both
    // holder datasets for 10, the chips for TXF, and the treasury shares name neither symbol nor
    // count. The two holder datasets also share message 218, so the id alone does not tell them
    // apart.
    const Case cases[] = {
        {[](GameCenter& c) { return c.RequestBasicData14681a("R901", 99, false, "K"); }, 162,
         "nyrel2-api/api/data/BU25-14681a/R901/99"},
        {[](GameCenter& c) { return c.RequestPerformance15026a("R901", 999, false, "K"); }, 214,
         "nyrel2-api/api/data/BU25-15026a/R901/999"},
        {[](GameCenter& c) { return c.RequestPerformanceSum10038a("R901", 99, false, "K"); }, 215,
         "nyrel2-api/api/data/BU1-10038a/R901/99"},
        {[](GameCenter& c) { return c.RequestMonthlyRevenue15027a("R901", 999, false, "K"); }, 216,
         "nyrel2-api/api/data/BU25-15027a/R901/999"},
        {[](GameCenter& c) { return c.RequestSeasonDividend10011a("R901", 99, false, "K"); }, 156,
         "nyrel2-api/api/data/BU1-10011a/R901/99"},
        {[](GameCenter& c) { return c.RequestEtfDividend10028a("0099", 50, "K", false); }, 157,
         "nyrel2-api/api/data/BU1-10028a/0099/50"},
        {[](GameCenter& c) { return c.RequestSupervisor15030a("R901", 999, false, "K"); }, 160,
         "nyrel2-api/api/data/BU25-15030a/R901/999"},
        {[](GameCenter& c) { return c.RequestCapitalExpenditure15031a("R901", false, "K"); }, 161,
         "nyrel2-api/api/data/BU25-15031a/R901/20"},
        {[](GameCenter& c) { return c.RequestShareHoldingDistribution10013a("R901", 999, false, "K"); }, 217,
         "nyrel2-api/api/data/BU1-10013a/R901/999"},
        {[](GameCenter& c) { return c.RequestShareHolder10016a("R901", false, "K"); }, 218,
         "nyrel2-api/api/data/BU1-10016a/R901/10"},
        {[](GameCenter& c) { return c.RequestShareHolder10020a("R901", false, "K"); }, 218,
         "nyrel2-api/api/data/BU1-10020a/R901/10"},
        {[](GameCenter& c) { return c.RequestIndicator12189a("R901", 999, false, "K"); }, 158,
         "nyrel2-api/api/data/BU1-12189a/R901/999"},
        {[](GameCenter& c) { return c.RequestNetProfile10017a("Y9999", 60, false, "K"); }, 224,
         "nyrel2-api/api/data/BU1-10017a/Y9999/60"},
        {[](GameCenter& c) { return c.RequestMarketCorporate10003a("GB999", 7, false, "K"); }, 151,
         "nyrel2-api/api/data/BU1-10003a/GB999/7"},
        {[](GameCenter& c) { return c.RequestTxfChips10012a(60, false, "K"); }, 223,
         "nyrel2-api/api/data/BU1-10012a/TXF/60"},
        {[](GameCenter& c) { return c.RequestTreasuryShares10040b(false, "K"); }, 189,
         "nyrel2-api/api/data/BU1-10040b"},
        // A key with a blank or a slash stays one path segment.
        {[](GameCenter& c) { return c.RequestBasicData14681a("A B/C", 1, false, "K"); }, 162,
         "nyrel2-api/api/data/BU25-14681a/A%20B%2FC/1"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Ask(c.build, c.message));
        ++sent;
        std::vector<LoggedRequest> log = Logged();
        // Exactly one more entry per builder shows that none of them sends twice or triggers a
        // second request.
        ASSERT_EQ(log.size(), sent);
        EXPECT_EQ(log.back().path, c.path);
        EXPECT_EQ(log.back().method, "GET");
        EXPECT_EQ(log.back().authorization, "Bearer " + center.dataToken);
        EXPECT_EQ(Status(window.messages.back()), 0);
    }
    // Builders refuse an empty symbol, a URL longer than the service reads, and a missing token.
    EXPECT_FALSE(center.RequestBasicData14681a("", 1, false, "K"));
    EXPECT_FALSE(center.RequestShareHolder10016a("", false, "K"));
    EXPECT_FALSE(center.RequestIndicator12189a(std::string(250, '1'), 999, false, "K"));
    // The ETF dividends take a shorter URL: a symbol that fits the others' limit is refused there.
    EXPECT_TRUE(center.RequestSupervisor15030a(std::string(100, '1'), 1, false, "K"));
    EXPECT_FALSE(center.RequestEtfDividend10028a(std::string(100, '1'), 1, "K", false));
    // The second message 160 belongs to the long symbol; the first came from the table. Waiting
    // here ends that request before the token is cleared and the log is counted.
    ASSERT_TRUE(RunUntilMessage(160, 2));
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestTreasuryShares10040b(false, "K"));
    EXPECT_FALSE(center.RequestTxfChips10012a(1, false, "K"));
    EXPECT_FALSE(center.RequestNetProfile10017a("R901", 1, false, "K"));
    // The one extra entry is the accepted long symbol. The refused calls add nothing.
    EXPECT_EQ(Logged().size(), sent + 1);
}

TEST_F(GameCenterCompanyTest, FailedRepliesKeepTheListAndReportTheirStatus) {
    struct FailureCase {
        const char* name;
        const char* rule;
        bool offline;  // the machine is offline when the failed reply is read
        int64_t status;
    };
    // 404 and 401 are passed on unchanged. A 503 or a cut transfer becomes 9050, and a body that
    // arrives but cannot be parsed becomes 9049. The last case sends the same 503 as the third, so
    // its 9039 comes from the offline state alone.
    const FailureCase cases[] = {
        {"not found", R"("route":"BU25-14681a","status":404,"times":1)", false, 404},
        {"expired token", R"("route":"BU25-14681a","status":401,"times":1)", false, 401},
        {"server error", R"("route":"BU25-14681a","status":503,"times":1)", false, 9050},
        {"truncated body", R"("route":"BU25-14681a","body":"{\"Data\":[[\"2026","times":1)", false, 9049},
        {"cut transfer", R"("route":"BU25-14681a","truncate":5,"times":1)", false, 9050},
        {"offline", R"("route":"BU25-14681a","status":503,"times":1)", true, 9039},
    };
    // The list is filled first, so that each failure has three rows and a name to lose.
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestBasicData14681a("R901", 999, false, "K"); }, 162));
    ASSERT_EQ(center.basicDataList.Size(), 3u);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddRule(c.rule);
        if (c.offline)
            InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        // A different stock is asked for, so a reader that renamed the list before checking the
        // status would be caught by the name check.
        ASSERT_TRUE(Ask([](GameCenter& g) { return g.RequestBasicData14681a("2454", 1, false, "K"); }, 162));
        // Put back before the next round and the next test, which would otherwise also see the
        // machine offline.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        EXPECT_EQ(Status(Last(162)), c.status);
        EXPECT_EQ(center.basicDataList.name, "R901");
        EXPECT_EQ(center.basicDataList.Size(), 3u);
    }
}

// Each reader on the simulator's rows: two whole rows and a last row of three cells, which gives a record at
// its defaults that is still kept.
TEST_F(GameCenterCompanyTest, ReadersTakeTheirColumnsAndKeepShortRowsAtDefaults) {
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestBasicData14681a("R901", 999, false, "K"); }, 162));
    {
        // The lock lives only in this block, so the list is not held while the next reply is
        // awaited. The same pattern repeats for each list below.
        GuardedListLock lock(center.basicDataList);
        ASSERT_EQ(center.basicDataList.Size(), 3u);
        EXPECT_EQ(center.basicDataList.name, "R901");
        // A reference into the list's own record, valid only while the list keeps that record; it
        // is not used after the block.
        const GameCenter::BasicData& first = *center.basicDataList.At(0);
        EXPECT_EQ(first.text1, "2026/01");
        // Text members take the cell as it is written: row 1, column 4 is "1004".
        EXPECT_EQ(first.text2, "1004");
        EXPECT_EQ(first.figure1, Cell(1, 6));
        // figure2 is a float, so the expected value is narrowed in the same way before comparing.
        EXPECT_EQ(first.figure2, static_cast<float>(Cell(1, 24)));
        EXPECT_EQ(first.figure3, Cell(1, 28));
        EXPECT_EQ(first.text17, "1029");
        // Row 2's column 24 is empty: the estimate keeps its default.
        EXPECT_EQ(center.basicDataList.At(1)->figure2, 10.0f);
        // The blank cell affects only its own column; column 28 of the same row is still read as
        // 2028.
        EXPECT_EQ(center.basicDataList.At(1)->figure3, Cell(2, 28));
        EXPECT_EQ(center.basicDataList.At(2)->text1, "");
        EXPECT_EQ(center.basicDataList.At(2)->figure2, 10.0f);
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestPerformance15026a("R901", 999, false, "K"); }, 214));
    {
        GuardedListLock lock(center.performanceList);
        ASSERT_EQ(center.performanceList.Size(), 3u);
        EXPECT_EQ(center.performanceList.At(0)->Figure(1).value, Cell(1, 1));
        // Column 93 is the last one a performance row can have, so a whole row must have arrived
        // for 2093 to appear here.
        EXPECT_EQ(center.performanceList.At(1)->Figure(93).value, Cell(2, 93));
        EXPECT_FALSE(center.performanceList.At(1)->Figure(93).empty);
        EXPECT_EQ(center.performanceList.At(2)->Figure(1).value, 0.0);
        EXPECT_EQ(center.performanceList.At(2)->date, "");
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestPerformanceSum10038a("R901", 99, false, "K"); }, 215));
    EXPECT_EQ(Last(215).p2, 2u);
    {
        GuardedListLock lock(center.performanceSumList);
        ASSERT_EQ(center.performanceSumList.Size(), 3u);
        EXPECT_EQ(center.performanceSumList.At(0)->Figure(31), Cell(1, 31));
        EXPECT_EQ(center.performanceSumList.At(2)->Figure(1), 0.0);
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestMonthlyRevenue15027a("R901", 999, false, "K"); }, 216));
    {
        GuardedListLock lock(center.monthlyRevenueList);
        ASSERT_EQ(center.monthlyRevenueList.Size(), 3u);
        EXPECT_EQ(center.monthlyRevenueList.At(0)->figure1.value, Cell(1, 1));
        EXPECT_EQ(center.monthlyRevenueList.At(1)->figure6.value, Cell(2, 6));
        EXPECT_EQ(center.monthlyRevenueList.At(2)->figure1.value, 0.0);
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSeasonDividend10011a("R901", 99, false, "K"); }, 156));
    {
        GuardedListLock lock(center.seasonDividendList);
        ASSERT_EQ(center.seasonDividendList.Size(), 3u);
        const GameCenter::SeasonDividendData& first = *center.seasonDividendList.At(0);
        // Block 3 starts at column 1 + 8 * 3 = 25, hence "1025". Its eighth cell is column 32,
        // which goes to figure5.
        EXPECT_EQ(first.text2[3], "1025");
        EXPECT_EQ(first.figure5[3], static_cast<float>(Cell(1, 32)));
        EXPECT_EQ(center.seasonDividendList.At(2)->figure5[3], 0.0f);
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestSupervisor15030a("R901", 999, false, "K"); }, 160));
    {
        GuardedListLock lock(center.supervisorList);
        ASSERT_EQ(center.supervisorList.Size(), 3u);
        EXPECT_EQ(center.supervisorList.At(1)->figure5, Cell(2, 5));
        EXPECT_EQ(center.supervisorList.At(2)->figure1, 0);
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestCapitalExpenditure15031a("R901", false, "K"); }, 161));
    {
        GuardedListLock lock(center.capitalExpenditureList);
        ASSERT_EQ(center.capitalExpenditureList.Size(), 3u);
        EXPECT_EQ(center.capitalExpenditureList.At(0)->figure1.value, static_cast<float>(Cell(1, 1)));
    }
    ASSERT_TRUE(
        Ask([](GameCenter& c) { return c.RequestShareHoldingDistribution10013a("R901", 999, false, "K"); }, 217));
    {
        GuardedListLock lock(center.shareHoldingDistributionList);
        ASSERT_EQ(center.shareHoldingDistributionList.Size(), 3u);
        const GameCenter::ShareHoldingDistribution& first = *center.shareHoldingDistributionList.At(0);
        // The two totals come from columns 3 and 4, ahead of the levels.
        EXPECT_EQ(first.totals.first, Cell(1, 3));
        EXPECT_EQ(first.totals.second, Cell(1, 4));
        // The last cell of the last level is column 49, which fits fifteen levels of three cells
        // beginning at column 5: 5 + 14 * 3 + 2 = 49.
        EXPECT_EQ(first.levels[14][2], static_cast<float>(Cell(1, 49)));
        EXPECT_EQ(center.shareHoldingDistributionList.At(2)->totals.first, 0);
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestIndicator12189a("R901", 999, false, "K"); }, 158));
    {
        GuardedListLock lock(center.indicatorList);
        ASSERT_EQ(center.indicatorList.Size(), 3u);
        // In this record the member's number is its column: num32 holds 1032 and real29 holds
        // 1029.
        EXPECT_EQ(center.indicatorList.At(0)->num32, Cell(1, 32));
        EXPECT_EQ(center.indicatorList.At(0)->real29, static_cast<float>(Cell(1, 29)));
        EXPECT_EQ(center.indicatorList.At(2)->num5, 0);
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestNetProfile10017a("Y9999", 60, false, "K"); }, 224));
    {
        GuardedListLock lock(center.netProfileList);
        ASSERT_EQ(center.netProfileList.Size(), 3u);
        EXPECT_EQ(center.netProfileList.name, "Y9999");
        // As in the column table for this record, figure3 comes from column 5, so row 2 gives
        // 2005.
        EXPECT_EQ(center.netProfileList.At(1)->figure3, Cell(2, 5));
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestTxfChips10012a(60, false, "K"); }, 223));
    {
        GuardedListLock lock(center.txfChipsList);
        ASSERT_EQ(center.txfChipsList.Size(), 3u);
        // This request takes no symbol, so the list has no name to carry.
        EXPECT_EQ(center.txfChipsList.name, "");
        // figure11 is read from column 16, so the member numbers here are not column numbers.
        EXPECT_EQ(center.txfChipsList.At(0)->figure11, Cell(1, 16));
        EXPECT_EQ(center.txfChipsList.At(2)->figure1, 0);
    }
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestTreasuryShares10040b(false, "K"); }, 189));
    {
        GuardedListLock lock(center.treasurySharesList);
        ASSERT_EQ(center.treasurySharesList.Size(), 3u);
        EXPECT_EQ(center.treasurySharesList.At(0)->text1, "2026/11/02");
        EXPECT_EQ(center.treasurySharesList.At(0)->text3, "2027/01/02");
        // The short row keeps what it has and reads the rest as empty.
        EXPECT_EQ(center.treasurySharesList.At(2)->text1, "2026/09/01");
        EXPECT_EQ(center.treasurySharesList.At(2)->text2, "");
    }
}

TEST_F(GameCenterCompanyTest, EtfDividendsReachTheWindowCurrentWhenTheReplyArrives) {
    RecordingManager other;
    // Sent directly and not through Ask, because Ask would wait for the message on the fixture's
    // window, and this one must arrive elsewhere.
    ASSERT_TRUE(center.RequestEtfDividend10028a("0099", 50, "K", false));
    // The current window changes between sending and reading the reply. The message must follow
    // the window that is current on arrival, not the one that was current when the request was
    // made.
    other.SetCurrent();
    ASSERT_TRUE(RunUntil([&] { return other.Count(157) == 1; }));
    // other is a local object, so the fixture's window is made current again before it goes away.
    window.SetCurrent();
    // The first window must receive nothing: the message is moved, not sent to both.
    EXPECT_EQ(window.Count(157), 0);
    EXPECT_EQ(center.etfDividendList.name, "0099");
    ASSERT_EQ(center.etfDividendList.Size(), 3u);
    EXPECT_EQ(center.etfDividendList.At(0)->figure2.value, static_cast<float>(Cell(1, 6)));
}

// The large cap's weekly distribution: its 25,930,380,458 issued shares and the levels that add up to them
// arrive exact, past 2^31 and past a float's whole numbers.
TEST_F(GameCenterCompanyTest, TheLargeCapDistributionIsExact) {
    ASSERT_TRUE(Ask(
        [](GameCenter& c) { return c.RequestShareHoldingDistribution10013a("2330", 999, false, "K"); }, 217));
    // Held to the end of the test, which is fine because no further request is made.
    GuardedListLock lock(center.shareHoldingDistributionList);
    // Without this check an empty list would skip the loop and pass without comparing anything.
    ASSERT_GT(center.shareHoldingDistributionList.Size(), 0u);
    for (size_t i = 0; i < center.shareHoldingDistributionList.Size(); ++i) {
        const GameCenter::ShareHoldingDistribution& week = *center.shareHoldingDistributionList.At(i);
        SCOPED_TRACE(week.keyText);
        if (week.totals.first == 0)
            continue;  // the simulator's week of no holders
        EXPECT_EQ(week.totals.second, int64_t{25930380458});
        // The sum needs 64 bits: the total is about twelve times the largest 32-bit int. Each
        // level is converted before it is added, so the adding itself cannot round.
        int64_t sum = 0;
        for (const auto& level : week.levels)
            sum += static_cast<int64_t>(level[1]);
        EXPECT_EQ(sum, week.totals.second);
    }
}

TEST_F(GameCenterCompanyTest, HoldersOfBothDatasetsMergeForOneStockOnly) {
    // Second layout first: its holders B and C; then the first layout clears and brings A and B.
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestShareHolder10020a("R901", false, "K"); }, 218));
    // p2 names the dataset behind the shared message: 2 for the second layout and 1 for the first.
    EXPECT_EQ(Last(218).p2, 2u);
    ASSERT_EQ(center.shareHolderList.Size(), 2u);
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestShareHolder10016a("R901", false, "K"); }, 218));
    EXPECT_EQ(Last(218).p2, 1u);
    ASSERT_EQ(center.shareHolderList.Size(), 2u);
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestShareHolder10020a("R901", false, "K"); }, 218));
    {
        GuardedListLock lock(center.shareHolderList);
        ASSERT_EQ(center.shareHolderList.Size(), 3u);
        // Find returns an empty pointer for an unknown holder, so all three are asserted before
        // their members are read.
        RefPtr<GameCenter::ShareHolder> a = center.shareHolderList.Find("R901-A");
        RefPtr<GameCenter::ShareHolder> b = center.shareHolderList.Find("R901-B");
        RefPtr<GameCenter::ShareHolder> c = center.shareHolderList.Find("R901-C");
        ASSERT_TRUE(a && b && c);
        // The first layout fills the text members and the second the altText members. A came only
        // in the first, so its altText4 is empty; B came in both and has both sets; C came only in
        // the second.
        EXPECT_EQ(a->text4, "first4-A");
        EXPECT_EQ(a->altText4, "");
        EXPECT_EQ(b->text6, "first6-B");
        EXPECT_EQ(b->altText6, "second6-B");
        EXPECT_EQ(c->text4, "");
        EXPECT_EQ(c->altText4, "second4-C");
    }
    // Another stock's second-layout reply starts the list afresh rather than adding to R901's holders.
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestShareHolder10020a("2454", false, "K"); }, 218));
    {
        GuardedListLock lock(center.shareHolderList);
        EXPECT_EQ(center.shareHolderList.name, "2454");
        // Two holders, not five: the three of R901 are gone before those of 2454 are added.
        ASSERT_EQ(center.shareHolderList.Size(), 2u);
        EXPECT_TRUE(center.shareHolderList.Find("2454-B"));
        EXPECT_FALSE(center.shareHolderList.Find("R901-A"));
    }
    // A slow reply for R901 that lands after 2317 was asked for is dropped.
    AddRule(R"("route":"BU1-10016a/R901","delayMs":400,"times":1)");
    const int before = window.Count(218);
    const int repliesBefore = BusyOff();
    // Both requests must be under way together, so neither goes through Ask, which would wait for
    // the first before sending the second.
    ASSERT_TRUE(center.RequestShareHolder10016a("R901", false, "K"));
    ASSERT_TRUE(center.RequestShareHolder10020a("2317", false, "K"));
    // Every reply switches the busy indicator off once it is read, the dropped one too.
    ASSERT_TRUE(RunUntil([&] { return BusyOff() >= repliesBefore + 2; }));
    GuardedListLock lock(center.shareHolderList);
    // Two replies were read but only one message came. A dropped reply posts none, which is why
    // the wait above counts busy-off messages instead.
    EXPECT_EQ(window.Count(218), before + 1);
    EXPECT_EQ(center.shareHolderList.name, "2317");
    // The late reply was in the first layout, which clears the list. Had it been read, 2317-C
    // would be gone and R901-A present.
    EXPECT_FALSE(center.shareHolderList.Find("R901-A"));
    EXPECT_TRUE(center.shareHolderList.Find("2317-C"));
}

TEST_F(GameCenterCompanyTest, MarketFiguresAreFiledByMarket) {
    // A market's position here is both the index of its list and the p2 of its message: Y9999 is
    // 0, GB999 is 1, X9999 is 2 and Z9999 is 3.
    const char* markets[] = {"Y9999", "GB999", "X9999", "Z9999"};
    for (uint64_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(markets[i]);
        ASSERT_TRUE(Ask([&](GameCenter& c) { return c.RequestMarketCorporate10003a(markets[i], 7, false, "K"); },
                        151));
        EXPECT_EQ(Status(Last(151)), 0);
        EXPECT_EQ(Last(151).p2, i);
        // Taken after the reply has been read and released at the end of each round, so no list
        // stays locked during the next request.
        GuardedListLock lock(center.marketInstitutionalLists[i]);
        ASSERT_EQ(center.marketInstitutionalLists[i].Size(), 3u);
        // code and text1 hold the same cell, so a row can be found by the text it shows.
        EXPECT_EQ(center.marketInstitutionalLists[i].At(0)->code, "2026/01");
        EXPECT_EQ(center.marketInstitutionalLists[i].At(0)->text1, "2026/01");
        EXPECT_EQ(center.marketInstitutionalLists[i].At(1)->figure4, Cell(2, 6));
    }
    // An ordinary stock changes no list; neither does a failure, which names no market either.
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestMarketCorporate10003a("R901", 7, false, "K"); }, 151));
    EXPECT_EQ(Status(Last(151)), 0);
    // All bits set means no market. Zero would not do, because it is the index of Y9999.
    EXPECT_EQ(Last(151).p2, ~uint64_t{0});
    AddRule(R"("route":"BU1-10003a","status":500,"times":1)");
    ASSERT_TRUE(Ask([](GameCenter& c) { return c.RequestMarketCorporate10003a("Y9999", 7, false, "K"); }, 151));
    // A 500 is passed on as it is, unlike the 503 in the failure table above, which becomes 9050.
    EXPECT_EQ(Status(Last(151)), 500);
    EXPECT_EQ(Last(151).p2, ~uint64_t{0});
    // Three rows in every list show that neither the ordinary stock nor the failed reply added,
    // removed or cleared anything.
    for (const GuardedList<GameCenter::MarketCorporateData>& list : center.marketInstitutionalLists)
        EXPECT_EQ(list.Size(), 3u);
}

}  // namespace
