// The two Hollin bond tables on the program's layouts, with a stock and a bond table of the test's own, a
// data centre whose requests are queued and a pinned market clock: the rows' new-listing and suspension
// windows at their edges, the strategies' filters at their bounds and their amber cells, the quote cycle (one
// body for every bond and stock, the market-hours polling, the replies), the header's orders, the daily reset
// updating the rows it has, the strategies' columns and default orders, today's signals and the treasury
// shares.
#include "screens/bonds/ConvertibleBondBrannicStgUI.h"
#include "screens/bonds/ConvertibleBondBrannicUI.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "screens/QueuedConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/Screens.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/UIMessage.h"

namespace convertiblebondbrannicuitest {
namespace {

using Row = ConvertibleBondRow;
using Brannic = GameCenter::ConvertibleBond_Brannic;
// The row's mark for a figure that could not be worked out. A strategy has to treat it as a failed
// condition: the "no spread" case below sets it and expects strategy 0 to leave the row out.
constexpr float kMissing = ConvertibleBondRow::kMissing;

// Gives the UTC seconds of a wall-clock time in Taipei. timegm reads the fields as UTC whatever
// the machine's own zone is, so the result does not depend on where the tests run.
std::time_t TaipeiSeconds(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Hours 0 to 7 become negative here; timegm carries them into the day before, so 03:00 on the
    // 9th turns into 19:00 UTC on the 8th, and 10:00 into 02:00 UTC on the same day.
    t.tm_hour = hour - 8;  // UTC+8
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

// Gives the same wall-clock time as plain fields, with no shift of zone, for the functions that
// take "now" as a std::tm. The weekday and the day of the year stay 0, so a caller may rely on the
// date and time fields alone.
std::tm TaipeiTm(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// A Hollin record: id, name, stock, listing date (value 10010), conversion price (10055).
RefPtr<Brannic> Record(const std::string& id, const std::string& stock, const std::string& listing = "",
                       float conversion = 100.0f) {
    RefPtr<Brannic> record = MakeRef<Brannic>();
    record->text1 = id;
    // The name and the stock's name are built from the ids, so an expected text can be written
    // down from the id: bond 23301 is called 債23301.
    record->text2 = "債" + id;
    record->text3 = stock;
    record->text4 = "股" + stock;
    record->text8 = listing;
    // The default of 100 makes 100 / price equal to 1, so a bond's parity is then simply its
    // stock's price. A price of 50 doubles it: a stock at 60 gives a parity of 120.
    record->figure4 = conversion;
    return record;
}

// A reply element kept as the data centre keeps it: the XML form of {"symbol":..,"match":..,...}.
std::string QuoteXml(const std::string& symbol, const std::string& match, const std::string& reference) {
    // Going through the program's own JSON reader and XML writer keeps the text in the form the
    // page will parse. The arguments are pasted in unescaped, so they must hold no quote marks or
    // backslashes; otherwise the parse fails and there is no "data" child to write.
    DataNode root;
    JsonDoc(&root).Parse(R"({"data":[{"symbol":")" + symbol + R"(","match":")" + match +
                         R"(","bullBearRefPx":")" + reference + R"(","tradingSession":0}]})");
    std::ostringstream out;
    root.FindChild("data")->WriteXml(out, 0);
    return out.str();
}

// Each test gets an object of its own, so the data centre, the queued requests and the temporary
// layouts start afresh. The preset tables, the stock registry and the market clock are
// process-wide instead: the constructor fills them and the destructor has to empty them, or one
// test's bonds would show up in the next.
class BrannicTablesTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // Runs once before the suite's first test, since the strings are shared and no test changes
    // them.
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    BrannicTablesTest() {
        // The layouts of the pages the tests open and of those these pages bring up themselves,
        // such as the stock list and the message box. A test that opens a further screen has to
        // add its layout here.
        WriteMediaLayouts({"convertiblebrannicui.xml", "convertiblebrannicstgui.xml", "viewstockui.xml",
                           "analyserealtimechartui.xml", "messageboxui.xml"});
        RegisterScreens();
        // With both tokens in place requests go out at once. Without the Hollin token the list's
        // request would wait for the keeper, as the test of refused requests shows.
        center.dataToken = "data-token";
        center.hollinToken = "hollin-token";
        // A trading day at 10:00 lies inside the market hours of both tables, so polling is on
        // unless a test changes the day or the time.
        center.isTradingDay = true;
        // The time is set before the clock is installed, so nothing can read a time left over from
        // an earlier test.
        Pin(2026, 12, 9, 10, 0);
        SetMarketClock(&listtest::PinnedClock);
        LoadStocks();
        // Loads a bond table that has its header and no rows. Bonds of the Hollin list still get
        // their rows then, without a suspension; a test that needs table values calls LoadBonds
        // again.
        LoadBonds({});
    }
    // The clock goes back to the default first, then the shared tables are emptied. The members
    // and the screen host are still alive while this body runs; they are destroyed after it.
    ~BrannicTablesTest() override {
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
        ConvertibleBondPreset::Table().Clear();
    }

    // Changes the time the pinned clock reports. The clock stays installed, so a test can move the
    // time while a page is open and the page sees it at its next reading.
    static void Pin(int year, int month, int day, int hour, int minute, int second = 0) {
        listtest::pinnedSeconds = TaipeiSeconds(year, month, day, hour, minute, second);
    }
    // The loaders are void functions because gtest's ASSERT macros return from the function they
    // stand in and cannot be used in a constructor. A fatal failure in here is recorded, and gtest
    // then does not run the test body.
    void LoadStocks() {
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        std::string table = "id\ttype\tStockNo\tName\tClassification\tIsListed\tCommodityCode\n";
        // Three stocks, of which 2330 alone has a futures code. Stocks 3108 and 8888, which some
        // tests give to a bond, are absent from the table, so those bonds get no row.
        const std::pair<const char*, const char*> stocks[] = {{"2330", "CDF"}, {"2317", ""}, {"3008", ""}};
        int32_t id = 1;
        for (const auto& [number, futures] : stocks)
            table += std::to_string(id++) + "\t2\t" + number + "\t股" + number + "\t半導體業\t1\t" + futures +
                     "\n";
        testsupport::WriteFileBytes(layouts.File("stock.txt"), table);
        ASSERT_TRUE(StockPreset::Table().Load(layouts.File("stock.txt").c_str(), true));
    }
    // Bond table rows: id and the conversion suspension's start and end.
    void LoadBonds(const std::vector<std::tuple<std::string, std::string, std::string>>& bonds) {
        // The header comes from the program's own table, so the columns and their order are the
        // ones the loader meets in use; the rows below it are the test's.
        const std::string program =
            testsupport::ReadFileBytes(testsupport::SourcePath("media/convertible.txt"));
        const std::string header = program.substr(0, program.find('\n'));
        std::vector<std::string> columns;
        // Splits the header at its tabs. When no tab is left, find gives npos, which min cuts to
        // the header's length, and the next start lies one past the end. For "id", tab, "type" the
        // pieces start at 0 and 3, and the start of 8 exceeds the length of 7. The <= keeps an
        // empty last column, so the count stays right.
        for (size_t at = 0; at <= header.size();) {
            const size_t tab = std::min(header.find('\t', at), header.size());
            columns.push_back(header.substr(at, tab - at));
            at = tab + 1;
        }
        std::string table = header + "\n";
        int32_t id = 1;
        for (const auto& [cbId, start, end] : bonds) {
            // Cells are looked up by column name, so the header's order does not matter here. A
            // name missing from the header is dropped without notice, and a column not named here
            // is left empty.
            const std::map<std::string, std::string> cells = {{"id", std::to_string(id++)},
                                                              {"type", "7"},
                                                              {"cbId", cbId},
                                                              {"volume5Davg", "321.5"},
                                                              {"startStopingConversion", start},
                                                              {"endStopingConversion", end}};
            for (size_t c = 0; c < columns.size(); ++c) {
                auto cell = cells.find(columns[c]);
                // The tab goes before each cell but the first, so a row has exactly as many cells
                // as the header, the empty ones included.
                table += (c ? "\t" : "") + (cell != cells.end() ? cell->second : std::string(""));
            }
            table += "\n";
        }
        testsupport::WriteFileBytes(layouts.File("convertible.txt"), table);
        ConvertibleBondPreset::Table().RegisterPrototype(new ConvertibleBondPreset());
        ConvertibleBondPreset::Table().Clear();
        ConvertibleBondPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(ConvertibleBondPreset::Table().Load(layouts.File("convertible.txt").c_str(), true));
    }
    // Puts the bonds straight into the data centre and tells the page nothing. A test that plays a
    // list reply therefore calls this first and Answer after it, so that the page finds the bonds
    // when the message reaches it.
    void SetList(const std::vector<RefPtr<Brannic>>& records) {
        center.hollinBondList.Clear();
        for (const RefPtr<Brannic>& record : records)
            center.hollinBondList.Add(record);
    }
    // Replaces the quotes of bonds and stocks alike, as both are kept in one list by symbol. As
    // with SetList, an open page takes them over when the reply's message is delivered.
    void SetMatches(const std::map<std::string, std::string>& matches) {
        center.matchList.Clear();
        for (const auto& [symbol, match] : matches) {
            auto record = MakeRef<GameCenter::Match>();
            record->symbol = symbol;
            // The reference prices are the same for each symbol; the tests look at the values from
            // the match text.
            record->matchText = QuoteXml(symbol, match, "120,100,110");
            center.matchList.Add(record);
        }
    }
    // Opens a page and shows it, which starts its requests on the frames that follow. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value, so a failed opening is
    // reported and the page is still returned.
    template <class Page>
    Page* OpenPage() {
        auto* page = new Page;  // the manager deletes it
        EXPECT_TRUE(page->Open(true));
        page->SetVisible(true);
        return page;
    }
    // Drives the page's own Update and leaves the manager out. At the default step three frames
    // are 0.15 seconds: enough for the waiting requests to go out, and far too short for a polling
    // period to pass.
    void Frames(ConvertibleBondUI* page, int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i)
            page->Update(dt);
    }
    // The reply of the latest request on the path, handed to the page (the manager's queue is bypassed).
    void Answer(ConvertibleBondUI* page, const std::string& path, int32_t id, int32_t status) {
        // The data centre has to take the reply before the page hears of it, as the page reads the
        // data centre while it handles the message. A missing request ends the helper here, before
        // any message is delivered.
        ASSERT_TRUE(connection.Answer(path, id, status)) << path;
        Deliver(page, id, status);
    }
    // Hands the page one message directly. It is also used alone for messages that answer no
    // request, such as the daily reset. The status travels in p1: 0 stands for success in these
    // tests, other values for the failure's code.
    void Deliver(ConvertibleBondUI* page, int32_t id, int32_t status) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(status);
        bool handled = false;
        page->OnMessage(message, &handled);
    }
    // The connection keeps addresses and bodies side by side, so one index fits both. The path is
    // searched for inside the address, and the bodies come back in the order in which they were
    // sent.
    std::vector<std::string> Bodies(const std::string& path) const {
        std::vector<std::string> bodies;
        for (size_t i = 0; i < connection.urls.size(); ++i) {
            if (connection.urls[i].find(path) != std::string::npos)
                bodies.push_back(connection.bodies[i]);
        }
        return bodies;
    }
    // Lists the bond ids in the page's row order. The strategy page keeps the rows its filter
    // leaves out, with included set to false, so the tests ask for the included ones to see what a
    // strategy shows.
    static std::vector<std::string> Ids(const ConvertibleBondUI& page, bool includedOnly = false) {
        std::vector<std::string> ids;
        for (const auto& row : page.GetRows())
            if (!includedOnly || row->included)
                ids.push_back(row->cbId);
        return ids;
    }
    // The pointer is borrowed from the page and holds as long as the page keeps that row; it is
    // null when the bond has no row. The tests that use it directly have compared the ids
    // beforehand.
    static const Row* RowOf(const ConvertibleBondUI& page, const std::string& id) {
        for (const auto& row : page.GetRows())
            if (row->cbId == id)
                return row.get();
        return nullptr;
    }
    // The bond table page with its rows made from the list and the first match reply.
    ConvertibleBondBrannicUI* TableWithRows() {
        // The bonds must be in the data centre before this is called: with no list the page asks
        // for the list and there is no match request to answer. The quotes may be missing; the
        // reply alone makes the rows.
        ConvertibleBondBrannicUI* page = OpenPage<ConvertibleBondBrannicUI>();
        Frames(page, 4);
        Answer(page, "api/stock/match", GameCenter::kMsgStockMatch, 0);
        return page;
    }

    // Declared before the data centre, which holds its address: members are destroyed in reverse
    // order, so the connection outlives the data centre.
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

// ---------------------------------------------------------------------------------------------------------
// Rows

TEST_F(BrannicTablesTest, NewListingsAreHighlightedUntilTheSameDayThreeMonthsOnNeverClamped) {
    struct Case {
        const char* what;
        const char* listing;
        std::tm now;
        bool listed, highlighted;
        float real1;  // value 10041, 95 as delivered
    };
    // The window runs from the listing to the same day number three months on, both ends included.
    // A day that month lacks runs over into the next: 30 November 2023 gives 30 February 2024, and
    // with 29 days in that month this is 1 March. In 2025 February has 28 days, so the same sum
    // ends on 2 March. Cutting to the month's last day would close these windows early.
    const Case cases[] = {
        {"a second before listing", "2023-11-15", TaipeiTm(2023, 11, 14, 23, 59, 59), false, false, 0.0f},
        {"at the listing", "2023-11-15", TaipeiTm(2023, 11, 15, 0, 0), true, true, 0.0f},
        {"the window's last second", "2023-11-15", TaipeiTm(2024, 2, 15, 0, 0), true, true, 0.0f},
        {"after the window", "2023-11-15", TaipeiTm(2024, 2, 15, 0, 0, 1), true, false, 95.0f},
        {"30 February 2024 is 1 March", "2023-11-30", TaipeiTm(2024, 3, 1, 0, 0), true, true, 0.0f},
        {"past 1 March 2024", "2023-11-30", TaipeiTm(2024, 3, 1, 0, 0, 1), true, false, 95.0f},
        {"30 February 2025 is 2 March", "2024-11-30", TaipeiTm(2025, 3, 2, 0, 0), true, true, 0.0f},
        {"past 2 March 2025", "2024-11-30", TaipeiTm(2025, 3, 2, 0, 0, 1), true, false, 95.0f},
        {"December wraps into the next year", "2023-12-31", TaipeiTm(2024, 3, 31, 0, 0), true, true, 0.0f},
        {"a slash-written date reads the same", "2023/11/15", TaipeiTm(2024, 2, 15, 0, 0), true, true, 0.0f},
        {"a date too short opens no window", "2023-11", TaipeiTm(2023, 12, 1, 0, 0), false, false, 95.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Brannic> record = Record("23301", "2330", c.listing);
        // The row shows this value only after the window has closed. Before the listing and inside
        // the window it is 0, and with an unreadable listing date it is passed on as delivered.
        record->figure9 = 95.0f;
        Row row;
        // The bond table is empty in this test, so no suspension can set the highlight and the
        // result comes from the listing date alone.
        ASSERT_TRUE(bonds::FillBrannicRow(row, *record, 0, c.now));
        EXPECT_EQ(row.isListed, c.listed);
        EXPECT_EQ(row.highlighted, c.highlighted);
        EXPECT_FLOAT_EQ(row.strategyReal1, c.real1);
    }
}

TEST_F(BrannicTablesTest, ASuspendedConversionHighlightsFromItsStartToItsEnd) {
    // The end is the first second of its day: 10 December at 00:00:00 is still highlighted and one
    // second later it is not. The second bond has an end without a start, which opens no period at
    // all, even though the time tested lies before its end.
    LoadBonds({{"23301", "2026/12/08", "2026/12/10"}, {"23171", "", "2026/12/10"}});
    struct Case {
        const char* what;
        const char* id;
        std::tm now;
        bool highlighted;
    };
    const Case cases[] = {
        {"before the start", "23301", TaipeiTm(2026, 12, 7, 23, 59, 59), false},
        {"inside", "23301", TaipeiTm(2026, 12, 9, 10, 0), true},
        {"at the end", "23301", TaipeiTm(2026, 12, 10, 0, 0), true},
        {"after the end", "23301", TaipeiTm(2026, 12, 10, 0, 0, 1), false},
        {"no start: never", "23171", TaipeiTm(2026, 12, 9, 10, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A listing date too short for the new-listing window: the suspension still applies.
        RefPtr<Brannic> record = Record(c.id, "2330", "2020");
        Row row;
        ASSERT_TRUE(bonds::FillBrannicRow(row, *record, 0, c.now));
        EXPECT_EQ(row.highlighted, c.highlighted);
        // The record carries no such volume, so 321.5 can only have come from the bond table's
        // row, found by the bond's id.
        EXPECT_FLOAT_EQ(row.strategyReal4, 321.5f) << "the bond table's five-day volume";
    }
}

TEST_F(BrannicTablesTest, RowsTakeTheRecordsValuesAndLeaveOutUnknownStocks) {
    RefPtr<Brannic> record = Record("23301", "2330", "2020-01-02", 50.0f);
    // Two dates compete for the expiry. This one is used while the other is empty, and it comes
    // without dashes, so the row has to put them in.
    record->text9 = "20281130";
    record->text10 = "";
    record->figure3 = std::numeric_limits<float>::quiet_NaN();  // a figure that is no number shows as 0
    Row row;
    ASSERT_TRUE(bonds::FillBrannicRow(row, *record, 7, TaipeiTm(2026, 12, 9, 10, 0)));
    EXPECT_EQ(row.index, 7u);
    EXPECT_EQ(row.nameAndId, "債23301\n23301");
    EXPECT_EQ(row.classification, "半導體業");
    EXPECT_EQ(row.expiryDate, "2028-11-30") << "a packed date gets its dashes";
    EXPECT_FLOAT_EQ(row.strategyReal2, 2.0f) << "100 / the conversion price";
    EXPECT_FLOAT_EQ(row.premiumRate, 0.0f);
    EXPECT_TRUE(row.firstIssue);
    // The same row is filled a second time, which must replace the earlier date and not keep it.
    record->text10 = "2029-01-02";
    ASSERT_TRUE(bonds::FillBrannicRow(row, *record, 7, TaipeiTm(2026, 12, 9, 10, 0)));
    EXPECT_EQ(row.expiryDate, "2029-01-02") << "the listing-board date wins";
    Row other;
    // The result is false because stock 8888 is not in the stock table, and callers must then drop
    // the row. The temporary record lives until the whole expression is done, so passing it by
    // reference holds.
    EXPECT_FALSE(bonds::FillBrannicRow(other, *Record("88881", "8888"), 0, TaipeiTm(2026, 12, 9, 10, 0)));
}

// ---------------------------------------------------------------------------------------------------------
// Strategies

TEST(BrannicStrategyTest, StrategiesIncludeRowsAtTheirBoundsAsWritten) {
    // A row that meets the conditions of both strategy 0 and strategy 1: spread 0.02 under 0.03,
    // parity 90 between 70 and 110, a rising stock, 25 days where more than 20 are needed, an ask
    // of 120 under 130, a bond price, and a premium of -0.01 under -0.008. Most cases change one
    // value, so a different result is due to that value.
    Row base;
    base.spreadRatio = 0.02f;
    base.parity = 90.0f;
    base.stockChangePercent = 1.0;
    base.strategyInt1 = 25;
    base.bondAsk = 120.0;
    base.bondPrice = 118.0;
    base.premiumCopy = -0.01f;
    struct Case {
        const char* what;
        int32_t strategy;
        // A plain function pointer, so the lambdas in the table may capture nothing; they can
        // still use kMissing because it is a constant at namespace scope.
        void (*change)(Row&);
        bool treasury;
        bool included;
    };
    const Case cases[] = {
        {"all of strategy 0", 0, [](Row&) {}, false, true},
        {"parity exactly 70", 0, [](Row& r) { r.parity = 70.0f; }, false, true},
        {"parity exactly 110", 0, [](Row& r) { r.parity = 110.0f; }, false, true},
        {"parity under 70", 0, [](Row& r) { r.parity = 69.99f; }, false, false},
        {"parity over 110", 0, [](Row& r) { r.parity = 110.01f; }, false, false},
        {"spread exactly 0.03", 0, [](Row& r) { r.spreadRatio = 0.03f; }, false, false},
        {"no spread", 0, [](Row& r) { r.spreadRatio = kMissing; }, false, false},
        {"ask exactly 130", 0, [](Row& r) { r.bondAsk = 130.0; }, false, false},
        {"days 20", 0, [](Row& r) { r.strategyInt1 = 20; }, false, false},
        {"days 21", 0, [](Row& r) { r.strategyInt1 = 21; }, false, true},
        {"stock unchanged", 0, [](Row& r) { r.stockChangePercent = 0.0; }, false, false},
        {"strategy 1", 1, [](Row&) {}, false, true},
        {"no bond price, whatever the premium", 1,
         [](Row& r) {
             // The premium would pass by a wide margin, so it must be the missing price that keeps
             // the row out.
             r.bondPrice = 0.0;
             r.premiumCopy = -0.5f;
         },
         false, false},
        {"premium exactly -0.008", 1, [](Row& r) { r.premiumCopy = -0.008f; }, false, false},
        {"premium just under", 1, [](Row& r) { r.premiumCopy = -0.0081f; }, false, true},
        {"days 20 in strategy 1", 1, [](Row& r) { r.strategyInt1 = 20; }, false, false},
        {"both flags", 3, [](Row& r) { r.strategyFlag = r.strategyFlag2 = 1; }, false, true},
        {"one flag", 3, [](Row& r) { r.strategyFlag = 1; }, false, false},
        {"futures at 120", 4,
         [](Row& r) {
             r.futuresSymbol = "CDF";
             r.parity = 120.0f;
         },
         false, true},
        {"futures at 140", 4,
         [](Row& r) {
             // 140 itself is still in and 140.01 is out. The upper bound is this high only for a
             // stock with a futures symbol: without one, a parity of 130 already fails.
             r.futuresSymbol = "CDF";
             r.parity = 140.0f;
         },
         false, true},
        {"futures past 140", 4,
         [](Row& r) {
             r.futuresSymbol = "CDF";
             r.parity = 140.01f;
         },
         false, false},
        {"no futures at 130", 4, [](Row& r) { r.parity = 130.0f; }, false, false},
        {"treasury shares", 5, [](Row&) {}, true, true},
        {"no treasury shares", 5, [](Row&) {}, false, false},
        {"rising rises", 6,
         [](Row& r) {
             // The three values must rise strictly from strategyReal8 over strategyReal7 to
             // strategyReal6: 1, 2, 3 passes. The two cases after this one repeat a value at
             // either end, 2, 2, 3 and 1, 3, 3, and both fail.
             r.strategyReal8 = 1;
             r.strategyReal7 = 2;
             r.strategyReal6 = 3;
         },
         false, true},
        {"two equal, low", 6,
         [](Row& r) {
             r.strategyReal8 = 2;
             r.strategyReal7 = 2;
             r.strategyReal6 = 3;
         },
         false, false},
        {"two equal, high", 6,
         [](Row& r) {
             r.strategyReal8 = 1;
             r.strategyReal7 = 3;
             r.strategyReal6 = 3;
         },
         false, false},
        {"an index outside 0 to 6", 7, [](Row& r) { r.parity = 0.0f; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so one case's change does not reach the next.
        Row row = base;
        c.change(row);
        EXPECT_EQ(ConvertibleBondBrannicStgUI::Includes(row, c.strategy, c.treasury), c.included);
    }
}

TEST(BrannicStrategyTest, AmberMarksFewDaysLeftInTheNamedColumnOfEachSet) {
    struct Case {
        int32_t strategy, column, days;
        bool amber;
    };
    // The limit is strict: 29 days is amber and 30 is not, and 0 days still counts as few. The
    // column that holds the days moves with the strategy's column set, 7 in some and 9 in others,
    // so the same 29 days in column 7 are amber for strategy 2 and plain for strategy 1.
    const Case cases[] = {
        {2, 7, 29, true},  {2, 7, 30, false}, {3, 7, 29, true},  {5, 7, 0, true},
        {6, 7, 29, true},  {6, 7, 30, false}, {1, 9, 29, true},  {4, 9, 30, false},
        {1, 7, 29, false}, {0, 7, 29, false}, {0, 9, 29, false}, {3, 8, 29, false},
    };
    for (const Case& c : cases) {
        Row row;
        row.strategyInt1 = c.days;
        EXPECT_EQ(ConvertibleBondBrannicStgUI::IsAmberCell(row, c.strategy, c.column), c.amber)
            << "strategy " << c.strategy << " column " << c.column << " days " << c.days;
    }
}

TEST_F(BrannicTablesTest, StrategyThreeNeedsBothFlagsExactlyY) {
    // The flags as the service sends them, read by the data centre's record.
    const char* flags[][2] = {{"Y", "Y"}, {"y", "Y"}, {"YES", "Y"}, {"Y", ""}};
    std::vector<RefPtr<Brannic>> records;
    // The bonds are numbered by the flag pair's position, 23300 to 23303, so the one expected id
    // names the pair that passed. A lower-case y, a longer YES and an empty flag each have to
    // fail.
    for (size_t i = 0; i < std::size(flags); ++i) {
        DataNode item;
        const std::string json = std::string(R"({")") + datacenter::ServiceKey(10001) + R"(":"2330)" +
                                 std::to_string(i) + R"(",")" + datacenter::ServiceKey(10003) +
                                 R"(":"2330",")" + datacenter::ServiceKey(10066) + R"(":")" + flags[i][0] +
                                 R"(",")" + datacenter::ServiceKey(10067) + R"(":")" + flags[i][1] + R"("})";
        ASSERT_TRUE(JsonDoc(&item).Parse(json)) << json;
        RefPtr<Brannic> record = MakeRef<Brannic>();
        // The record reads the flags from the service's keys itself. Setting the fields by hand
        // would skip the comparison with "Y" that this test is about.
        record->Read(item);
        records.push_back(record);
    }
    SetList(records);
    auto* page = OpenPage<ConvertibleBondBrannicStgUI>();
    page->SelectStrategy(page->GetFuncButton(3));
    EXPECT_EQ(Ids(*page, true), (std::vector<std::string>{"23300"}));
}

TEST_F(BrannicTablesTest, EachStrategyTakesItsOrderAndItsColumns) {
    SetList({Record("23301", "2330"), Record("23171", "2317")});
    auto* page = OpenPage<ConvertibleBondBrannicStgUI>();
    struct Case {
        int32_t strategy, column, order, columns;
        const char* secondTitle;
    };
    // Column -1 is the state without a sort column: today's signals keep their order by time. The
    // number of columns and the third title change together with the strategy, because each
    // strategy picks one of several headers with its own titles and widths.
    const Case cases[] = {{0, 2, 0, 10, "股漲跌"}, {1, 6, 1, 10, "可轉債"}, {2, -1, 0, 8, "股漲跌"},
                          {3, 7, 0, 9, "股漲跌"},  {4, 9, 0, 10, "可轉債"}, {5, 7, 0, 9, "股漲跌"},
                          {6, 9, 0, 10, "股漲跌"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("strategy " + std::to_string(c.strategy));
        page->SelectStrategy(page->GetFuncButton(c.strategy));
        EXPECT_EQ(page->GetStrategyIndex(), c.strategy);
        EXPECT_EQ(page->GetSortColumn(), c.column);
        EXPECT_EQ(page->GetSortOrder(), c.order);
        EXPECT_EQ(page->ColumnCount(), c.columns);
        EXPECT_EQ(page->GetTitleLabel(2)->caption, c.secondTitle);
        // Only today's signals can have unmatched rows to bring in, so the button is shown with
        // strategy 2 alone.
        EXPECT_EQ(page->GetHistoryButton()->visible, c.strategy == 2);
        // The columns lie side by side from the header's left, and a tap past the last one sorts nothing.
        const VCLabel* last = page->GetTitleLabel(c.columns - 1);
        EXPECT_EQ(page->GetTitleLabel(1)->left, page->GetTitleLabel(0)->left + page->GetTitleLabel(0)->width);
        const VisualComponent* header = page->GetTitlePanel();
        // The position is given in the same coordinates as the labels: the middle of the last
        // column, four units below the header's top edge. The second call lies four units to the
        // right of that column and must find nothing.
        EXPECT_EQ(page->HeaderColumnAt(last->left + last->width / 2, header->top + 4), c.columns - 1);
        EXPECT_EQ(page->HeaderColumnAt(last->left + last->width + 4, header->top + 4),
                  ConvertibleBondUI::kNoColumn);
    }
    // A header whose width list is shorter than its titles has as many columns as widths.
    page->SelectStrategy(page->GetFuncButton(0));
    // The list box's hint holds the column widths. With two numbers left the third label still has
    // its place, but it no longer counts as a column, so a tap on it must not sort. Strategy 0 is
    // selected again first, as the loop ended on strategy 6.
    page->GetTitleListBox(0)->hint = "100 200";
    EXPECT_EQ(page->ColumnCount(), 2);
    const VCLabel* third = page->GetTitleLabel(2);
    EXPECT_EQ(page->HeaderColumnAt(third->left + third->width / 2, page->GetTitlePanel()->top + 4),
              ConvertibleBondUI::kNoColumn);
}

// ---------------------------------------------------------------------------------------------------------
// The quote cycle

TEST_F(BrannicTablesTest, TheCycleAsksForTheListThenQuotesEveryBondAndEachStockOnce) {
    auto* page = OpenPage<ConvertibleBondBrannicUI>();
    Frames(page, 2);
    ASSERT_EQ(connection.Count("api/logic/overall"), 1) << "no list yet: it is asked for";
    // Two bonds on one stock, a bond whose stock the table lacks.
    SetList({Record("23302", "2330", "2020-01-02", 50.0f), Record("31081", "3108"),
             Record("23171", "2317", "2026-11-20"), Record("23301", "2330", "2020-01-02", 50.0f)});
    Answer(page, "api/logic/overall", GameCenter::kMsgHollinOverall, 0);
    // The bonds come first in the list's order, then the stocks in the order in which they first
    // appear. 2330 belongs to two bonds and is named once. 3108 is asked for too, although the
    // stock table lacks it: the body is made from the list, before any row exists.
    EXPECT_EQ(page->GetQuoteBody(), R"({"symbols":["23302","31081","23171","23301","2330","3108","2317"]})");
    Frames(page, 3);
    EXPECT_EQ(Bodies("api/stock/match"), (std::vector<std::string>{page->GetQuoteBody()}));
    EXPECT_EQ(Bodies("api/stock/best5"), (std::vector<std::string>{page->GetQuoteBody()}));

    // The stock at 60 with a conversion price of 50 gives the parity of 120 checked below: 60 *
    // 100 / 50. Bond 23302 gets no quote here, so its prices later can only come from the best
    // five.
    SetMatches({{"2330", "60.00,5,900,59.00,20261209100000,59.90,60.10"},
                {"23301", "126.00,1,30,125.00,20261209100000,125.50,126.50"}});
    Answer(page, "api/stock/match", GameCenter::kMsgStockMatch, 0);
    // The bond id ascending; the unknown stock's bond left out.
    EXPECT_EQ(Ids(*page), (std::vector<std::string>{"23171", "23301", "23302"}));
    const Row* quoted = RowOf(*page, "23301");
    ASSERT_NE(quoted, nullptr);
    EXPECT_DOUBLE_EQ(quoted->bondPrice, 126.0);
    EXPECT_DOUBLE_EQ(quoted->bondAsk, 126.5) << "the snapshot gives the bond's bid and ask";
    EXPECT_FLOAT_EQ(quoted->parity, 120.0f);
    EXPECT_TRUE(RowOf(*page, "23171")->highlighted) << "listed 19 days ago";

    auto best = MakeRef<GameCenter::StockBest5>();
    best->symbol = "23302";
    // Each level is a price and a volume, the best price first, so the bid is 101.5 and the ask is
    // 102. The spread is their difference over the ask: 0.5 / 102, about 0.0049.
    best->depthBuy = "101.5:10,101:20";
    best->depthSell = "102:5,102.5:8";
    center.best5List.Clear();
    center.best5List.Add(best);
    Answer(page, "api/stock/best5", GameCenter::kMsgStockBest5, 0);
    EXPECT_DOUBLE_EQ(RowOf(*page, "23302")->bondBid, 101.5);
    EXPECT_DOUBLE_EQ(RowOf(*page, "23302")->bondAsk, 102.0);
    EXPECT_FLOAT_EQ(RowOf(*page, "23302")->spreadRatio, static_cast<float>(0.5 / 102.0));
}

TEST_F(BrannicTablesTest, QuotesArePolledEveryTenSecondsOnlyInMarketHoursOfTradingDays) {
    SetList({Record("23301", "2330")});
    struct Case {
        const char* what;
        bool tradingDay;
        int hour, minute;
        bool again;
    };
    // Both ends of the market hours belong to them: 08:30 and 13:35 poll, one minute outside
    // either does not. A day without trading stops the polling even at 10:00.
    const Case cases[] = {{"08:29", true, 8, 29, false},
                          {"08:30", true, 8, 30, true},
                          {"13:35", true, 13, 35, true},
                          {"13:36", true, 13, 36, false},
                          {"not a trading day", false, 10, 0, false}};
    auto* page = OpenPage<ConvertibleBondBrannicUI>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        center.isTradingDay = c.tradingDay;
        Pin(2026, 12, 9, c.hour, c.minute);
        connection.Clear();
        // Starts the cycle anew on the same page, so each case begins with a first request. That
        // one goes out at any hour; the market hours decide only whether another follows.
        page->ReloadSymbolSet();
        Frames(page, 3);
        ASSERT_EQ(connection.Count("api/stock/match"), 1);
        if (c.again)
            EXPECT_GT(page->GetMatchCountdown(), ConvertibleBondBrannicBase::kQuotePeriod - 0.2f);
        else
            EXPECT_LE(page->GetMatchCountdown(), 0.0f);
        // One long frame lets the whole period pass at once, so a second request is sent exactly
        // when the countdown was running.
        Frames(page, 1, 10.0f);
        EXPECT_EQ(connection.Count("api/stock/match"), c.again ? 2 : 1);
    }
}

// The keeper renews a refused request's token and asks that request again; other failures are shown.
TEST_F(BrannicTablesTest, RefusedRequestsGoAgainWithNewTokensAndAHiddenPageTakesNoReply) {
    auto* page = OpenPage<ConvertibleBondBrannicUI>();
    // An error may be on the screen already or still wait in the page's queue, so both places
    // count. The box is null as long as the page has none.
    auto errorShown = [page] {
        UI* box = page->GetBindings().messageBox;
        return (box && box->IsVisible()) || !page->GetPendingMessageBoxes().empty();
    };
    Frames(page, 2);
    ASSERT_EQ(connection.Count("api/logic/overall"), 1);
    // The reply goes to the data centre alone here, with no message to the page, because the
    // refusal is dealt with there.
    ASSERT_TRUE(connection.Answer("api/logic/overall", GameCenter::kMsgHollinOverall, 401));
    EXPECT_TRUE(center.roleTokenPending.hollin) << "a 401 to the list asks for a new Hollin token";
    // Plays the arrival of a new token by hand: the token is set, the pending flag is taken back,
    // and the next update of the keeper sends the refused request again. Left pending, the flag
    // would say that the token is still on its way.
    center.hollinToken = "hollin-renewed";
    center.roleTokenPending.hollin = false;
    center.UpdateKeptSets(0.01f);
    ASSERT_EQ(connection.Count("api/logic/overall"), 2);
    SetList({Record("23301", "2330")});
    Answer(page, "api/logic/overall", GameCenter::kMsgHollinOverall, 0);
    Frames(page, 3);
    ASSERT_EQ(connection.Count("api/stock/match"), 1);
    ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatch, 401));
    EXPECT_TRUE(page->GetRows().empty());
    EXPECT_TRUE(center.dataTokenPending) << "a 401 to a match asks for a new data token";
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(connection.Count("api/stock/match"), 2);
    EXPECT_FALSE(errorShown());
    // A 500 is no refusal, so no new token is asked for and the failure reaches the user. The
    // check just above has shown that the two 401 replies left no error behind.
    ASSERT_TRUE(connection.Answer("api/stock/best5", GameCenter::kMsgStockBest5, 500));
    EXPECT_TRUE(errorShown());
    page->SetVisible(false);
    // The quotes are in place and the reply succeeds, so the empty rows can only be due to the
    // page being hidden.
    SetMatches({{"23301", "126.00,1,30,125.00,20261209100000,125.50,126.50"}});
    ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatch, 0));
    EXPECT_TRUE(page->GetRows().empty()) << "hidden: the reply is ignored";
    // Shown again without a token or a list: the list's set has the keeper ask for the token and goes out
    // once the keeper holds it.
    center.hollinToken.clear();
    center.roleTokenPending.hollin = false;
    center.hollinBondList.Clear();
    connection.Clear();
    page->SetVisible(true);
    Frames(page, 2);
    EXPECT_TRUE(center.roleTokenPending.hollin);
    EXPECT_EQ(connection.Count("api/logic/overall"), 0);
    center.hollinToken = "hollin-token";
    center.roleTokenPending.hollin = false;
    // The keeper waits this long before it tries a set again that could not be sent for want of a
    // token; the small extra carries the update past the delay.
    center.UpdateKeptSets(DataKeeper::kNotSentDelay + 0.01f);
    EXPECT_EQ(connection.Count("api/logic/overall"), 1);
}

TEST_F(BrannicTablesTest, HeadersWalkThreeOrdersAndTheIssueStateColumnSortsNothing) {
    SetList({Record("23302", "2330"), Record("23171", "2317"), Record("23301", "2330")});
    ConvertibleBondBrannicUI* page = TableWithRows();
    const VisualComponent* header = page->GetTitlePanel();
    const VCLabel* issue = page->GetTitleLabel(ConvertibleBondBrannicUI::kUnsortedColumn);
    EXPECT_EQ(page->HeaderColumnAt(issue->left + issue->width / 2, header->top + 4),
              ConvertibleBondUI::kNoColumn);
    const VCLabel* stars = page->GetTitleLabel(0);
    EXPECT_EQ(page->HeaderColumnAt(stars->left + stars->width / 2, header->top + 4), 0);
    // One unit below the header the column's middle no longer counts, so a tap on the first row
    // does not sort the table.
    EXPECT_EQ(page->HeaderColumnAt(stars->left + stars->width / 2, header->top + header->height + 1),
              ConvertibleBondUI::kNoColumn)
        << "below the header";
    // Descending turns round only the stocks: the two bonds of 2330 stay in rising order by id,
    // 23301 before 23302. The third order is the order of the data centre's list, and a fourth tap
    // is back at the first.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> taps = {
        {0, {"23171", "23301", "23302"}},  // the stock id ascending, one stock's bonds by id
        {1, {"23301", "23302", "23171"}},  // descending
        {2, {"23302", "23171", "23301"}},  // creation order
        {0, {"23171", "23301", "23302"}},
    };
    for (const auto& [order, ids] : taps) {
        // Each call stands for one tap on the header. The table was sorted by another column
        // before, so the first tap starts at order 0 and each further one moves on by one.
        page->SetSortColumn(10);
        EXPECT_EQ(page->GetSortOrder(), order);
        EXPECT_EQ(Ids(*page), ids) << "order " << order;
        EXPECT_EQ(page->GetArrawButton()->down, order == 0);
    }
    page->SetSortColumn(1);
    EXPECT_EQ(page->GetSortOrder(), 0) << "another column starts at order 0";
}

// The five- and twenty-day volume columns of both tables hold values 10046 and 10047, not the twenty-day
// volume and the converted lots (10048) one column to the right.
TEST_F(BrannicTablesTest, TheVolumeColumnsSortByTheFiveAndTheTwentyDayVolumes) {
    struct Volumes {
        const char* id;
        int32_t five, twenty, converted;
    };
    // The three volumes put the bonds in three different orders: 23171 first by five days, 23301
    // by twenty, 23302 by the converted lots. A column that showed its neighbour's value would
    // therefore give a wrong order and not pass by chance.
    const Volumes volumes[] = {{"23301", 5, 100, 1}, {"23171", 9, 50, 2}, {"23302", 1, 70, 300}};
    std::vector<RefPtr<Brannic>> records;
    for (const Volumes& v : volumes) {
        // The stock is the bond id's first four characters, 23301 giving 2330, and all three
        // stocks that result are in the stock table.
        RefPtr<Brannic> record = Record(v.id, std::string(v.id).substr(0, 4));
        record->figure14 = v.five;
        record->figure15 = v.twenty;
        record->figure16 = v.converted;
        // Strategy six takes a bond whose 5-, 20- and 60-day changes fall in turn.
        record->figure22 = 0.05f;
        record->figure23 = 0.03f;
        record->figure24 = 0.01f;
        records.push_back(record);
    }
    SetList(records);
    const std::vector<std::string> byFive = {"23171", "23301", "23302"};
    const std::vector<std::string> byTwenty = {"23301", "23302", "23171"};

    ConvertibleBondBrannicUI* table = TableWithRows();
    table->SetSortColumn(13);
    EXPECT_EQ(Ids(*table), byFive) << "五日量, largest first";
    table->SetSortColumn(14);
    EXPECT_EQ(Ids(*table), byTwenty) << "廿日量, largest first";

    auto* strategies = OpenPage<ConvertibleBondBrannicStgUI>();
    strategies->SelectStrategy(strategies->GetFuncButton(6));
    // Strategy 6 opens sorted by column 9, so a first tap on 7 or 8 is a change of column and
    // starts at order 0, which puts the largest volume first here.
    strategies->SetSortColumn(7);
    EXPECT_EQ(Ids(*strategies, true), byFive) << "五日成交";
    strategies->SetSortColumn(8);
    EXPECT_EQ(Ids(*strategies, true), byTwenty) << "二十日成交";
}

TEST_F(BrannicTablesTest, TheDailyResetUpdatesTheRowsItHasAndBuildsNone) {
    SetList({Record("23301", "2330"), Record("23171", "2317")});
    ConvertibleBondBrannicUI* page = TableWithRows();
    ASSERT_EQ(page->GetRows().size(), 2u);
    // The rows' addresses are kept, not their values: equal addresses afterwards show that the
    // page has updated the same objects.
    std::vector<const Row*> before;
    for (const auto& row : page->GetRows())
        before.push_back(row.get());
    // The reset cleared the data centre's list; the service's list has one bond more now.
    center.hollinBondList.Clear();
    connection.Clear();
    // The reset is a message of its own and answers no request, so it goes to the page directly.
    // The page then finds no list and asks for one on the frames that follow.
    Deliver(page, kMsgDayReset, 0);
    Frames(page, 2);
    ASSERT_EQ(connection.Count("api/logic/overall"), 1);
    SetList({Record("23301", "2330"), Record("23171", "2317"), Record("30081", "3008")});
    Answer(page, "api/logic/overall", GameCenter::kMsgHollinOverall, 0);
    // The new bond is quoted from now on because the body is made from the new list, yet it gets
    // no row, as the checks at the end show.
    EXPECT_NE(page->GetQuoteBody().find("30081"), std::string::npos);
    Frames(page, 3);
    // The new price tells an updated row from one that was merely left alone.
    SetMatches({{"23301", "130.00,1,30,125.00,20261209100000,129.50,130.50"}});
    Answer(page, "api/stock/match", GameCenter::kMsgStockMatch, 0);
    std::vector<const Row*> after;
    for (const auto& row : page->GetRows())
        after.push_back(row.get());
    EXPECT_EQ(after, before) << "the same rows, not rebuilt";
    EXPECT_EQ(RowOf(*page, "30081"), nullptr);
    EXPECT_DOUBLE_EQ(RowOf(*page, "23301")->bondPrice, 130.0);
}

// ---------------------------------------------------------------------------------------------------------
// The strategy table

TEST_F(BrannicTablesTest, TodaysSignalsListNewestFirstAndTheHistoryButtonBringsInTheUnmatched) {
    SetList({Record("23301", "2330"), Record("23171", "2317"), Record("30081", "3008")});
    // A key is twelve digits of date and time followed by the bond id: 202612090905 and 23301. The
    // last signal is the newest of all and still gives no row, as its bond is not in the list.
    const std::tuple<const char*, bool> signals[] = {
        {"20261209090523301", true}, {"20261209090523171", false},
        {"20261209091030081", true}, {"093023301", true},  // shorter than a time: passed over
        {"20261209091599999", true},                       // a bond outside the list
    };
    center.strategyHistoryList2.Clear();
    for (const auto& [key, matched] : signals) {
        auto signal = MakeRef<GameCenter::StrategyHistory>();
        signal->key = key;
        signal->current_match = matched;
        center.strategyHistoryList2.Add(signal);
    }
    auto* page = OpenPage<ConvertibleBondBrannicStgUI>();
    connection.Clear();
    page->SelectStrategy(page->GetFuncButton(ConvertibleBondBrannicStgUI::kTodayStrategy));
    // The unmatched signal has its row from the start and is merely not included, so the button
    // only has to change what is shown.
    EXPECT_EQ(Ids(*page), (std::vector<std::string>{"30081", "23171", "23301"}));
    EXPECT_EQ(Ids(*page, true), (std::vector<std::string>{"30081", "23301"}));
    EXPECT_EQ(RowOf(*page, "30081")->extraText4, "202612090910");
    EXPECT_FLOAT_EQ(RowOf(*page, "30081")->strategyReal6, 0.0f);
    page->GetHistoryButton()->down = true;
    // Setting the button's state by hand raises no event, so the rows are loaded again to take it
    // into account.
    page->LoadTodayRows();
    EXPECT_EQ(Ids(*page, true), (std::vector<std::string>{"30081", "23171", "23301"}));
    EXPECT_FALSE(RowOf(*page, "23171")->signalMatched);
}

TEST_F(BrannicTablesTest, ATapOnATodaysSignalSelectsItsBondInTheStockList) {
    // The bonds are needed in the bond table here as well, since the stock list that opens after
    // the tap shows them from it.
    LoadBonds({{"23301", "", ""}, {"23171", "", ""}});
    SetList({Record("23301", "2330"), Record("23171", "2317")});
    center.strategyHistoryList2.Clear();
    for (const char* key : {"20261209090523301", "20261209090523171"}) {
        auto signal = MakeRef<GameCenter::StrategyHistory>();
        signal->key = key;
        // The stock's number is cut out of the key: the four characters after the time, which are
        // 2317 for bond 23171.
        signal->symbol = std::string(key).substr(12, 4);
        signal->current_match = true;
        center.strategyHistoryList2.Add(signal);
    }
    auto* page = OpenPage<ConvertibleBondBrannicStgUI>();
    page->SelectStrategy(page->GetFuncButton(ConvertibleBondBrannicStgUI::kTodayStrategy));
    const Row* row = RowOf(*page, "23171");
    ASSERT_NE(row, nullptr);
    // A tap on the row's stock price cell, away from the industry label.
    const VCLabel* cell = page->GetTitleLabel(3);
    const VisualComponent* header = page->GetTitlePanel();
    VisualComponent* panel = page->GetItemListPanel();
    VCEventArgs args;
    // The labels and the row are placed in page coordinates while the event's position is relative
    // to the panel, so the panel's own corner is taken off both.
    args.x = cell->left + cell->width / 2 - panel->left;
    // The row's middle on the page: down to the header's lower edge, on by the row's place in the
    // list, back by the distance scrolled, and half a row further.
    args.y = header->top + header->height + row->rowTop - page->GetScrollBar()->position +
             row->rowHeight / 2 - panel->top;
    // A tap is both halves in this order: the press notes where it began, and the release on the
    // row opens the stock list.
    page->OnListTouchDown(panel, args);
    page->OnRowTouchUp(panel, args);
    EXPECT_EQ(page->GetViewType(), 1);
    ViewStockUI* list = page->GetStockPanel();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> selected;
    for (const MyStockInfo* shown : list->GetRows())
        if (shown->selected)
            selected.push_back(shown->rowKey);
    EXPECT_EQ(selected, (std::vector<std::string>{"23171"})) << "the list holds the signalled bonds";
}

TEST_F(BrannicTablesTest, TodaysSignalsAreAskedForEveryTwentySecondsInMarketHours) {
    struct Case {
        int hour, minute;
        bool again;
    };
    // The signals are polled from 09:00, half an hour later than the quotes, and up to and
    // including 13:35.
    const Case cases[] = {{8, 59, false}, {9, 0, true}, {13, 35, true}, {13, 36, false}};
    auto* page = OpenPage<ConvertibleBondBrannicStgUI>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        Pin(2026, 12, 9, c.hour, c.minute);
        connection.Clear();
        // Selecting the strategy again asks for the signals at once at any hour, which gives each
        // case its first request. The clock has to be moved before that.
        page->SelectStrategy(page->GetFuncButton(ConvertibleBondBrannicStgUI::kTodayStrategy));
        Frames(page, 1);
        EXPECT_EQ(connection.Count("api/logic/today/A101"), 1);
        // A single frame as long as the whole period brings the next request due, and the market
        // hours decide whether it is sent.
        Frames(page, 1, ConvertibleBondBrannicStgUI::kTodayPeriod);
        EXPECT_EQ(connection.Count("api/logic/today/A101"), c.again ? 2 : 1);
    }
}

TEST_F(BrannicTablesTest, TheTreasuryReplyFillsStrategyFiveWhenItArrives) {
    SetList({Record("23301", "2330"), Record("23171", "2317"), Record("30081", "3008")});
    // Emptied before the page opens, because the page asks for the treasury shares on being shown
    // only while this list is empty.
    center.treasurySharesList.Clear();
    auto* page = OpenPage<ConvertibleBondBrannicStgUI>();
    EXPECT_EQ(connection.Count("api/data/BU1-10040b"), 1) << "asked for while the list is empty";
    page->SelectStrategy(page->GetFuncButton(5));
    // No share is known yet, so strategy 5 includes nothing; its rows are there but filtered out.
    EXPECT_TRUE(Ids(*page, true).empty());
    for (const char* stock : {"2330", "3008"}) {
        auto record = MakeRef<GameCenter::TreasurySharesData>();
        record->text1 = stock;
        center.treasurySharesList.Add(record);
    }
    // The strategy is already selected, so the reply itself has to run the filter again. Of the
    // three bonds, the one whose stock 2317 is not in the reply stays out.
    Answer(page, "api/data/BU1-10040b", GameCenter::kMsgTreasuryShares, 0);
    // Days left descending, all equal: by the stock.
    EXPECT_EQ(Ids(*page, true), (std::vector<std::string>{"23301", "30081"}));
    // Shown again with the list there: not asked for again.
    page->SetVisible(false);
    connection.Clear();
    page->SetVisible(true);
    EXPECT_EQ(connection.Count("api/data/BU1-10040b"), 0);
}

}  // namespace
}  // namespace convertiblebondbrannicuitest
