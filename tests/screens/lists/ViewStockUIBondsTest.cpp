// The list panel's bond rows on the program's layout: text rows of the bond pages (grouping, the kept bond,
// partial groups), their price updates, the bond lines and quote request of the bond roles (expiry to the
// second, listing, the request body), the Brannic strategy rows and the rows' fundamentals.
#include "screens/lists/ViewStockUI.h"

#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/Subscription.h"
#include "screens/ScreenHostFixture.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/lists/ViewPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using listtest::PinnedClock;
using listtest::pinnedSeconds;

// The expected texts are looked up in the loaded string table, not spelled out here, so a reworded
// string does not break the tests. The result is returned by value, because out ends with the
// call.
std::string LanguageText(int32_t id) {
    std::string out;
    return GetText(out, id);
}

// Joins one table row: 29 cells give 28 tabs and a closing newline. Empty cells keep their place,
// which the loader's fixed column numbers depend on. Nothing is escaped, so a tab inside a cell
// would shift the columns after it.
std::string Cells(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line + "\n";
}

// The member order is the order of the brace lists in the tests. A list of four strings takes the
// default receive date and a last close of 101.5; a test that checks either against another bond
// gives all six.
struct Bond {
    const char* cbId;
    const char* stockId;
    const char* expiry;
    const char* listing;
    const char* receive = "2024/01/05";
    float lastClose = 101.5f;
};

// Gives the first row of the stock, or null if the panel has none. The row belongs to the panel,
// so the tests look it up again after each fill instead of keeping the pointer.
const MyStockInfo* RowOf(const ViewStockUI& panel, const std::string& stockNo) {
    for (const MyStockInfo* row : panel.GetRows()) {
        if (row->stockNo == stockNo)
            return row;
    }
    return nullptr;
}

// Keeps the order of the bond lines, so comparing the result checks their sequence as well as
// their membership.
std::vector<std::string> BondNumbers(const MyStockInfo& row) {
    std::vector<std::string> out;
    for (const BondEntry& bond : row.bonds)
        out.push_back(bond.bondNo);
    return out;
}

// Works on process-wide state: the stock and bond tables, the text language and the market clock.
// The constructor sets them to known values and the destructor undoes that. A test adds its bonds
// with LoadBonds or its records through center, then opens a panel and fills it.
class ViewStockUIBondsTest : public ::testing::Test {
protected:
    // Restored on the way out: the suites after this one read the texts in the language they found.
    int32_t language_ = GetTextLanguage();
    // language_ is set by its initializer before this body runs, so the change to language 0 does
    // not reach the saved value. Both tables are emptied first, so entries left by an earlier
    // suite cannot turn up in the rows.
    ViewStockUIBondsTest() {
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        ConvertibleBondPreset::Table().RegisterPrototype(new ConvertibleBondPreset());
        ConvertibleBondPreset::Table().Clear();
        SetTextLanguage(0);
        {
            // The media folder stands in as file system for the string load alone. The block ends
            // the override, so the stock table below is read from what screens.WriteLayout wrote.
            testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
            testsupport::ScopedFileSystem useMedia{&media};
            StringPreset::LoadDefault();
        }
        screens.WriteLayout("viewstockui.xml",
                            testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewstockui.xml")));
        // Keeps just the header line of the program's table, newline included, so the columns are
        // the real ones while the stocks are the four below.
        std::string table = testsupport::ReadFileBytes(testsupport::SourcePath("media/stock.txt"));
        table = table.substr(0, table.find('\n') + 1);
        // The third argument is the listed column: 1 and 2 both count as listed, 0 does not. 9999
        // is given a bond on purpose, so that its listing is the one reason for it to be dropped.
        // 2454 is listed but has an empty bond column.
        table += StockRow(1, "2330", 1, "23301");
        table += StockRow(2, "2317", 1, "23171");
        table += StockRow(3, "2454", 2, "");
        table += StockRow(4, "9999", 0, "99991");
        screens.WriteLayout("stock.txt", table);
        // Column 2 holds the stock number, so FindByName("2454") finds a stock by its number, not
        // by the "N2454" in column 3.
        StockPreset::Table().SetNameColumn(2);
        StockPreset::LoadFile("stock.txt");
        // 2026-11-30 10:00:00 UTC+8.
        pinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, 10, 0, 0));
        // With the clock standing still, bond dates can be set one second either side of now:
        // 09:59:59 is past, 10:00:01 is still to come.
        SetMarketClock(PinnedClock);
    }
    // Runs before the members are destroyed, so the tables are emptied and the clock released
    // while screens, frame and center still exist.
    ~ViewStockUIBondsTest() override {
        SetTextLanguage(language_);
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
        ConvertibleBondPreset::Table().Clear();
    }

    // id, type, StockNo, Name, Class ... IsListed (14) ... ConvertibleBonds (24), CB_ReceiveDate (25): 29 columns.
    static std::string StockRow(int32_t id, const std::string& number, int32_t listed, const std::string& bonds) {
        std::vector<std::string> cells(29);
        cells[0] = std::to_string(id);
        cells[1] = "2";
        cells[2] = number;
        cells[3] = "N" + number;
        cells[4] = "TWSE";
        cells[14] = std::to_string(listed);
        cells[24] = bonds;
        cells[25] = bonds.empty() ? "" : "2020/01/01";
        return Cells(cells);
    }

    // The program's bond table columns, with the few the rows read filled.
    void LoadBonds(const std::vector<Bond>& bonds) {
        // The row width is taken from the header, as its tabs plus one, so a column added at the
        // end needs no change here. The cell numbers below are fixed: the header must have at
        // least 25 columns, and a column inserted among them moves the fields.
        std::string header = testsupport::ReadFileBytes(testsupport::SourcePath("media/convertible.txt"));
        header = header.substr(0, header.find('\n') + 1);
        const size_t columns = static_cast<size_t>(std::count(header.begin(), header.end(), '\t')) + 1;
        std::string text = header;
        int32_t id = 1;
        for (const Bond& bond : bonds) {
            std::vector<std::string> cells(columns);
            cells[0] = std::to_string(id++);
            cells[1] = "7";
            cells[2] = bond.cbId;
            cells[3] = std::string("B") + bond.cbId;
            cells[4] = bond.stockId;
            cells[12] = bond.receive;
            cells[14] = bond.expiry;
            cells[17] = bond.listing;
            char close[32];
            // %g drops trailing zeros: 120.0f is written as "120". The "120.0" expected in a row
            // therefore shows the program's own formatting, not an echo of this text.
            std::snprintf(close, sizeof close, "%g", bond.lastClose);
            cells[24] = close;
            text += Cells(cells);
        }
        screens.WriteLayout("convertible.txt", text);
        // Emptied before the load, so the table holds this call's bonds alone. Column 2 then makes
        // the bond number the lookup name.
        ConvertibleBondPreset::Table().Clear();
        ConvertibleBondPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(ConvertibleBondPreset::LoadFile("convertible.txt"));
    }

    // Gives null when Open fails, and the unique_ptr then destroys the panel. On success release()
    // lets go of it, so the pointer stays good after this function returns. Tests check for null
    // before using it.
    ViewStockUI* OpenPanel() {
        auto made = std::make_unique<ViewStockUI>(&frame);
        made->RequestResize(480, 880);
        if (!made->Open(false))
            return nullptr;
        ViewStockUI* panel = made.release();
        panel->SetVisible(true);
        return panel;
    }

    // The key is date, time and bond number run together: "20240105093023301" is 20240105, 0930
    // and 23301. The close becomes the row's signal price; the spread figures are the same for
    // each record.
    RefPtr<GameCenter::StrategyHistory> AddRecord(const std::string& key, const std::string& symbol, bool match,
                                                  float close = 105.5f) {
        auto record = MakeRef<GameCenter::StrategyHistory>();
        record->key = key;
        record->symbol = symbol;
        record->current_match = match;
        record->closePrice = close;
        record->pxSpread = 1.5f;
        record->pxSpreadRate = 1.44f;
        center.strategyHistoryList2.Add(record);
        return record;
    }

    // Built in this order and destroyed in reverse, so screens is there before frame is built and
    // until after it is gone. OpenPanel passes the address of frame to the panel.
    screenhost::ScreenHostFixture screens;
    ViewPageframeUI frame;
    GameCenter center{nullptr};
};

// A group is six strings: stock, bond number, name, flag, price and date. Groups of one stock
// share a row, each adding a bond line, while convertibleBonds holds a single number chosen by
// date.
TEST_F(ViewStockUIBondsTest, TextRowsGroupBondsUnderTheirStockAndKeepTheLatestDatedBond) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        std::vector<std::string> groups;
        std::vector<std::string> stocks;  // the rows by sort index
        std::string keptBond;              // 2330's convertibleBonds
        std::vector<std::string> lines;    // 2330's bond lines, in order of addition
    };
    // In the first case 23302 is kept because 2024/01/05 is later than 2023/12/01. In the third
    // the dates tie, so 23309 wins over 23303 although it came first. The lines stay in order of
    // arrival in both. The last case ends in three strings, too few for a group, so 2317 gets no
    // row.
    const Case cases[] = {
        {"two groups of one stock, then another stock",
         {"2330", "23301", "A", "1", "101.5", "2023/12/01", "2317", "23171", "B", "0", "-", "2024/02/01",
          "2330", "23302", "C", "1", "99.0", "2024/01/05"},
         {"2330", "2317"}, "23302", {"23301", "23302"}},
        {"the later date is kept whatever the order",
         {"2330", "23302", "C", "1", "99.0", "2024/01/05", "2330", "23301", "A", "1", "101.5", "2023/12/01"},
         {"2330"}, "23302", {"23302", "23301"}},
        {"equal dates keep the greater number",
         {"2330", "23309", "C", "1", "1", "2024/01/05", "2330", "23303", "A", "1", "2", "2024/01/05"},
         {"2330"}, "23309", {"23309", "23303"}},
        {"a stock the table lacks or does not list is dropped; a partial group is ignored",
         {"8888", "88881", "X", "1", "1", "2024/01/05", "9999", "99991", "Y", "1", "1", "2024/01/05",
          "2330", "23301", "A", "1", "101.5", "2023/12/01", "2317", "23171", "B"},
         {"2330"}, "23301", {"23301"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->FillFromTextRows(c.groups);
        // The rows are copied and sorted by sortIndex, so the check covers the index and does not
        // lean on the order in which GetRows returns them.
        std::vector<const MyStockInfo*> rows(panel->GetRows().begin(), panel->GetRows().end());
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->sortIndex < b->sortIndex; });
        std::vector<std::string> stocks;
        for (const MyStockInfo* row : rows)
            stocks.push_back(row->stockNo);
        EXPECT_EQ(stocks, c.stocks);
        const MyStockInfo* row = RowOf(*panel, "2330");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->convertibleBonds, c.keptBond);
        EXPECT_EQ(BondNumbers(*row), c.lines);
    }
    // The sort index is the position of the stock's first group: 0, 6, 12, ...
    panel->FillFromTextRows(cases[0].groups);
    // 2330 has groups at positions 0 and 12 and keeps 0; the later group adds a line without
    // moving the row.
    EXPECT_EQ(RowOf(*panel, "2330")->sortIndex, 0);
    EXPECT_EQ(RowOf(*panel, "2317")->sortIndex, 6);
    const BondEntry& first = RowOf(*panel, "2330")->bonds[0];
    EXPECT_EQ(first.name, "A");
    EXPECT_TRUE(first.flag);
    EXPECT_EQ(first.priceText, "101.5");
    EXPECT_FALSE(RowOf(*panel, "2317")->bonds[0].flag);
    // The bond pages keep the list over the filter strip.
    EXPECT_FALSE(panel->GetControlSet().filterPanel->visible);
}

TEST_F(ViewStockUIBondsTest, RowTextsUpdateTheMatchingBondLineOnly) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->FillFromTextRows({"2330", "23301", "A", "1", "101.5", "2023/12/01", "2330", "23302", "C", "1", "99.0",
                             "2024/01/05"});
    // Read in threes: stock, bond, price. 23302 of 2330 matches and changes. 77777 is no line of
    // 2330, 23301 is not a line of 2317, and the last two strings lack a price.
    panel->SetRowTexts({"2330", "23302", "98.5", "2330", "77777", "1.0", "2317", "23301", "5.0", "2330", "23301"});
    const MyStockInfo* row = RowOf(*panel, "2330");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->bonds[0].priceText, "101.5");  // the partial triple and the other stock change nothing
    EXPECT_EQ(row->bonds[1].priceText, "98.5");
}

TEST_F(ViewStockUIBondsTest, BondLinesSkipBondsExpiredBeforeThisSecondAndAskForTheRest) {
    // Both limits include the current second: a bond is dropped once its expiry lies before now,
    // and counts as listed from its listing second on. So 23302 stays but has no flag, while the
    // bond of 2317 has one.
    LoadBonds({
        {"23301", "2330", "2026/11/30 09:59:59", "2020/01/01"},  // expired one second ago
        {"23302", "2330", "2026/11/30 10:00:00", "2026/11/30 10:00:01"},  // expires this second; listed next second
        {"23303", "2330", "2026/11", "2026/11"},  // dates too short: not expired, not listed
        {"2317\"1", "2317", "2027/01/01", "2026/11/30 10:00:00"},  // a quote in the number; listed this second
        {"24541", "2454", "2027/01/01", "2020/01/01"},  // the stock has no bonds in the table's column
    });
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetStockList({"2330", "2317", "2454"});
    panel->RequestSymbolQuotes();
    const MyStockInfo* row = RowOf(*panel, "2330");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(BondNumbers(*row), (std::vector<std::string>{"23302", "23303"}));
    EXPECT_FALSE(row->bonds[0].flag);
    EXPECT_FALSE(row->bonds[1].flag);
    EXPECT_EQ(row->bonds[0].name, "B23302");
    EXPECT_EQ(row->bonds[0].priceText, "101.5");
    ASSERT_EQ(RowOf(*panel, "2317")->bonds.size(), 1u);
    EXPECT_TRUE(RowOf(*panel, "2317")->bonds[0].flag);
    // The bond table ties 24541 to 2454, yet no line appears, because the stock's own bond column
    // is empty. That column acts as a yes or no, not as the list of bonds: 2330 names 23301 there
    // and still gets lines for 23302 and 23303.
    EXPECT_TRUE(RowOf(*panel, "2454")->bonds.empty());
    // The numbers follow the stock list and, within a stock, its lines. The quote inside the
    // number has to be escaped, or it would end the JSON string early.
    EXPECT_EQ(panel->GetMatchSymbols(), R"({"symbols":["23302","23303","2317\"1"]})");
    EXPECT_TRUE(panel->GetPendingAsks().match);

    // Without bonds the request is an empty array, still armed.
    panel->SetStockList({"2454"});
    panel->RequestSymbolQuotes();
    EXPECT_EQ(panel->GetMatchSymbols(), R"({"symbols":[]})");
    EXPECT_TRUE(panel->GetPendingAsks().match);
}

TEST_F(ViewStockUIBondsTest, BrannicRowsOnePerStockWithTheFirstSignalAndALinePerBond) {
    LoadBonds({{"23301", "2330", "2027/01/01", "2020/01/01", "2021/03/04", 110.0f},
               {"23302", "2330", "2027/01/01", "2027/01/01", "2022/05/06", 120.0f},
               {"24541", "2454", "2027/01/01", "2020/01/01"},
               {"23171", "2317", "2027/01/01", "2020/01/01"}});
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The eight records give three rows. The two of 2330 share one, 2454 and 2317 have one each,
    // and the last four give none. 2317 appears again among those four with matching records, so
    // its dimmed row also shows that unusable keys do not count as matches.
    AddRecord("20240105093023301", "2330", true, 105.5f);
    AddRecord("20240105140023302", "2330", false, 99.0f);  // a second bond of 2330: one more line
    AddRecord("20240104100024541", "2454", true);           // 2454 lists no bonds: a row without a line
    AddRecord("20240103140023171", "2317", false);          // no longer matching
    AddRecord("20240103100099999", "2317", true);           // a bond the table lacks
    AddRecord("2024010310", "2317", true);                  // a key too short
    AddRecord("202401031000", "2317", true);                // no bond number
    AddRecord("20240103100023301", "9999", true);           // a stock not listed
    // The second pass fills the same panel again, so the counts of rows, lines and signals also
    // show that a refill replaces the old content and does not add to it.
    for (bool showAll : {false, true}) {
        SCOPED_TRACE(showAll ? "showAll" : "matching only");
        panel->FillFromBrannicStrategy(showAll);
        ASSERT_EQ(panel->GetRows().size(), 3u);
        const MyStockInfo* row = RowOf(*panel, "2330");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->rowKey, "23301");
        EXPECT_EQ(row->convertibleBonds, "23301");
        // Taken from bond 23301 in the bond table; the stock table gives 2330 the date 2020/01/01
        // instead.
        EXPECT_EQ(row->cbReceiveDate, "2021/03/04");
        EXPECT_EQ(row->signalDate, "2024/01/05");
        EXPECT_EQ(row->signalTime, "09:30" + LanguageText(18));
        EXPECT_FLOAT_EQ(row->signalPrice, 105.5f);
        // The 14:00 record of 23302 adds a bond line but no second signal: price and time stay
        // those of 09:30, and its lapsed match does not dim or hide the row.
        ASSERT_EQ(row->signals.size(), 1u);
        EXPECT_EQ(row->signals[0].date, "2024/01/05");
        EXPECT_EQ(BondNumbers(*row), (std::vector<std::string>{"23301", "23302"}));
        EXPECT_TRUE(row->bonds[0].flag);
        EXPECT_FALSE(row->bonds[1].flag);  // listed only next year
        EXPECT_EQ(row->bonds[1].priceText, "120.0");
        // The tag goes with the bond lines: 2330 has two and carries it, 2454 has none and does
        // not.
        EXPECT_NE(row->warningTags.find('b'), std::string::npos);

        const MyStockInfo* plain = RowOf(*panel, "2454");
        ASSERT_NE(plain, nullptr);
        EXPECT_TRUE(plain->bonds.empty());
        EXPECT_EQ(plain->warningTags.find('b'), std::string::npos);

        const MyStockInfo* stale = RowOf(*panel, "2317");
        ASSERT_NE(stale, nullptr);
        EXPECT_TRUE(stale->dimmed);
        // The row is in GetRows on both passes; showAll changes its visibility, not its presence,
        // so code that counts rows must look at shown as well.
        EXPECT_EQ(stale->shown, showAll);
        EXPECT_TRUE(RowOf(*panel, "2330")->shown);
        // The 14:00 close keeps its time here.
        EXPECT_EQ(stale->signalTime, "14:00" + LanguageText(18));
    }
    // Positions follow the signal order: the newest signal first.
    std::vector<std::string> order;
    // The signals are of January 5, 4 and 3, giving positions 0, 1 and 2. The index here counts
    // rows, unlike the text rows, where it is a position in the strings and grows by six per
    // group.
    for (const MyStockInfo* row : panel->GetRows())
        order.push_back(row->stockNo + "@" + std::to_string(row->sortIndex));
    EXPECT_EQ(order, (std::vector<std::string>{"2330@0", "2454@1", "2317@2"}));
}

TEST_F(ViewStockUIBondsTest, FundamentalsComeFromTheScreeningRecordsZeroFiguresIncluded) {
    // The table's figure of 2454, as the refreshed valuations left it.
    auto* table2454 = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName("2454"));
    ASSERT_NE(table2454, nullptr);
    // Must be set before SetStockList, which builds the rows from the table; the check on "EPS
    // 14.0" below confirms that the figure got there.
    table2454->EPS = 14.0f;
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetStockList({"2330", "2317", "2454"});
    ASSERT_EQ(RowOf(*panel, "2454")->epsText, "EPS 14.0");
    auto withFigures = MakeRef<GameCenter::PlexaStock>();
    withFigures->stockNo = "2330";
    withFigures->EPS = 12.3f;
    withFigures->PER = 18.5f;
    // The has flags tell a figure that was given from one that is missing, which the value cannot:
    // the record of 2317 has both flags and zero figures, and its row must read 0.0.
    withFigures->hasEPS = withFigures->hasPER = true;
    center.screeningStockList.Add(withFigures);
    auto zeros = MakeRef<GameCenter::PlexaStock>();
    zeros->stockNo = "2317";
    zeros->hasEPS = zeros->hasPER = true;  // given as 0
    center.screeningStockList.Add(zeros);
    panel->RefreshRowFundamentals();
    EXPECT_EQ(RowOf(*panel, "2330")->epsText, "EPS 12.3");
    EXPECT_EQ(RowOf(*panel, "2330")->perText, LanguageText(2391) + " 18.5");
    EXPECT_EQ(RowOf(*panel, "2317")->epsText, "EPS 0.0");
    EXPECT_EQ(RowOf(*panel, "2317")->perText, LanguageText(2391) + " 0.0");
    EXPECT_EQ(RowOf(*panel, "2454")->epsText, "EPS 14.0");  // no record: as it was

    // A record made by a reply without the EPS (the scores of the stock page's panel) keeps the table's.
    auto scored = MakeRef<GameCenter::PlexaStock>();
    scored->stockNo = "2454";
    scored->PER = 20.7f;
    scored->hasPER = true;
    // Each figure is judged by its own flag: this record replaces the PER of 2454, while the EPS
    // keeps 14.0 both as text and as number.
    center.screeningStockList.Add(scored);
    panel->RefreshRowFundamentals();
    EXPECT_EQ(RowOf(*panel, "2454")->epsText, "EPS 14.0");
    EXPECT_FLOAT_EQ(RowOf(*panel, "2454")->eps, 14.0f);
    EXPECT_EQ(RowOf(*panel, "2454")->perText, LanguageText(2391) + " 20.7");
}

}  // namespace
