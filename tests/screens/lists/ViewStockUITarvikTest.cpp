// The Tarvik strategy rows on the program's layout: which kept reply each builder reads, the volume gate, the
// breakout check, grouping of a stock's signals, showAll, the pool's emptied signals, the filter strip, the
// pre-open notice, and odd replies and keys that must not crash the build.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/Subscription.h"
#include "screens/ScreenHostFixture.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/lists/ViewPageframeUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

using listtest::PinnedClock;
using listtest::pinnedSeconds;

// Pins the market clock to 2026-11-30 (a Monday) at hh:mm UTC+8.
void PinClock(int32_t hour, int32_t minute) {
    // The time is stored before the clock function is installed, so the first read already sees
    // the pinned minute. Calling this again moves the time, which the notice test does for each of
    // its cases; the fixture's destructor takes the pinned clock out again.
    pinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, hour, minute, 0));
    SetMarketClock(PinnedClock);
}

// Expected captions come from the text table by id instead of being spelled out in the tests, so
// they follow the loaded texts and the language the fixture has selected.
std::string Text(int32_t id) {
    std::string out;
    return GetText(out, id);
}

// Lets a case table name the builder it runs. Name and Build each switch over these values, so a
// new builder needs a branch in both.
enum class Builder { kSignal, kBars, kAttack, kPool };

const char* Name(Builder builder) {
    switch (builder) {
    case Builder::kSignal:
        return "signal";
    case Builder::kBars:
        return "bars";
    case Builder::kAttack:
        return "attack";
    case Builder::kPool:
        return "pool";
    }
    // Only a value outside the enumerators gets here; it gives the function a result on that path
    // too.
    return "";
}

// Each flag reaches only the builders that take it: kSignal ignores both, and breakoutCheck goes
// to kBars alone. A loop over showAll therefore builds the signal rows the same way twice.
void Build(ViewStockUI& panel, Builder builder, bool showAll = false, bool breakoutCheck = false) {
    switch (builder) {
    case Builder::kSignal:
        panel.FillFromTarvikSignalJson();
        break;
    case Builder::kBars:
        panel.FillFromTarvikBarsJson(showAll, breakoutCheck);
        break;
    case Builder::kAttack:
        panel.FillFromTarvikAttackJson(showAll);
        break;
    case Builder::kPool:
        panel.FillFromTarvikPoolJson(showAll);
        break;
    }
}

// {"data":[...]} around the elements' texts.
std::string Data(const std::vector<std::string>& elements) {
    // The elements go in unescaped, with a comma before each one but the first. An empty list
    // gives {"data":[]}, the 11-character text that the signal builder treats as no match reply.
    std::string text = "{\"data\":[";
    for (size_t i = 0; i < elements.size(); ++i)
        text += (i ? "," : "") + elements[i];
    return text + "]}";
}

// One element of the quote reply. The defaults describe a bar whose close of 100 lies 1 under its
// high and above its average of 99.5. The close is written as the open as well, so no case can
// tell those two apart.
std::string Quote(const std::string& symbol, int32_t volume, float close = 100, float high = 101, float low = 99,
                  float avgPrice = 99.5f) {
    // snprintf cuts the text at the buffer's size instead of writing past it. %g keeps six
    // significant digits, enough for prices such as 102.5 to arrive unchanged.
    char text[256];
    std::snprintf(text, sizeof text,
                  R"({"symbol":"%s","avgPrice":%g,"open":%g,"high":%g,"low":%g,"close":%g,"volume":%d})",
                  symbol.c_str(), avgPrice, close, high, low, close, volume);
    return text;
}

// One element of the match reply. The volume is the second argument although it is printed after
// attack_m and volume_p; figures a case does not name are sent as 0, not left out.
std::string Match(const std::string& symbol, int32_t volume, float attack = 0, float volumeP = 0, double price = 0,
                  float change = 0) {
    char text[256];
    std::snprintf(text, sizeof text,
                  R"({"symbol":"%s","attack_m":%g,"volume_p":%g,"volume":%d,"price":%g,"change_range":%g})",
                  symbol.c_str(), attack, volumeP, volume, price, change);
    return text;
}

// The numbers come in the panel's row order, so comparing the result checks the sorting as well as
// which stocks are listed.
std::vector<std::string> Numbers(const ViewStockUI& panel) {
    std::vector<std::string> out;
    panel.CollectStockNumbers(out);
    return out;
}

// Finds the first row with this stock number, or nullptr when the stock has none. The row belongs
// to the panel, so the tests look it up again after each build.
const MyStockInfo* TarvikRowOf(const ViewStockUI& panel, const std::string& stockNo) {
    for (const MyStockInfo* row : panel.GetRows()) {
        if (row->stockNo == stockNo)
            return row;
    }
    return nullptr;
}

// Each test gets a fresh panel frame and data center, but the stock table, text language, market
// clock and registry are shared by the whole process. The constructor sets the ones these tests
// depend on and the destructor puts them back or empties them, so no test sees what another left
// behind.
class ViewStockUITarvikTest : public ::testing::Test {
protected:
    // Restored on the way out: the suites after this one read the texts in the language they found.
    int32_t language_ = GetTextLanguage();
    // The order matters: the prototype is registered before any stock is loaded, the language is
    // chosen before the texts are, and the layout and stock files are written before something
    // opens them. language_ is initialised ahead of this body, so it still holds the language
    // found on entry.
    ViewStockUITarvikTest() {
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        SetTextLanguage(0);
        {
            // The media folder is in use for the text load only; the block ends before the test
            // writes its own viewstockui.xml and stock.txt.
            testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
            testsupport::ScopedFileSystem useMedia{&media};
            StringPreset::LoadDefault();
        }
        screens.WriteLayout("viewstockui.xml",
                            testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewstockui.xml")));
        // A small stock table in the program's format: kinds 1 and 2 are listed, kind 0 is not.
        std::string table = testsupport::ReadFileBytes(testsupport::SourcePath("media/stock.txt"));
        // Keeps the heading line with its line break and drops the real stocks, so the table holds
        // just the rows added below. Without any line break, npos + 1 wraps to 0 and nothing would
        // be kept.
        table = table.substr(0, table.find('\n') + 1);
        // One counter runs through all the rows, so 2330 gets id 1, 1101 gets 5, 6488 gets 6 and
        // 9999 gets 7, with no id used twice.
        int32_t id = 1;
        for (const char* number : {"2330", "2303", "2454", "2317", "1101"})
            table += TableRow(id++, number, 1);
        table += TableRow(id++, "6488", 2);
        table += TableRow(id++, "9999", 0);
        screens.WriteLayout("stock.txt", table);
        // Cell 2 of TableRow is the stock number, while the N-prefixed name sits in cell 3. The
        // column is chosen before the file is loaded.
        StockPreset::Table().SetNameColumn(2);
        StockPreset::LoadFile("stock.txt");
        // 10:00 lies past the last minute at which the tests expect a notice (09:14 for the bars),
        // so a test that does not pin its own time runs without one.
        PinClock(10, 0);
    }
    // This body runs before the members are destroyed, so the shared state is reset while the
    // screens, the frame and the data center still exist.
    ~ViewStockUITarvikTest() override {
        SetTextLanguage(language_);
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
    }

    // id, type, StockNo, Name, Class ... IsListed (column 14) ... YIELD: 29 columns.
    static std::string TableRow(int32_t id, const std::string& number, int32_t listed) {
        // Cells that are not set stay empty but still get their tab, which keeps the listed kind
        // at column 14. Leaving the empty ones out would shift every later column.
        std::vector<std::string> cells(29);
        cells[0] = std::to_string(id);
        cells[1] = "2";
        cells[2] = number;
        cells[3] = "N" + number;
        cells[4] = "TWSE";
        cells[14] = std::to_string(listed);
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i)
            line += (i ? "\t" : "") + cells[i];
        return line + "\n";
    }

    // A panel opened on the program's layout at its design size and shown; the manager owns it.
    ViewStockUI* OpenPanel() {
        // The unique_ptr holds the panel until Open succeeds, so a failed open frees it and the
        // caller gets nullptr. The tests assert on that before using the panel.
        auto made = std::make_unique<ViewStockUI>(&frame);
        made->RequestResize(480, 880);
        if (!made->Open(false))
            return nullptr;
        // Ownership is given up only after the successful open; from here on a delete by the test
        // would be a second one.
        ViewStockUI* panel = made.release();
        panel->SetVisible(true);
        return panel;
    }

    // A signal record as the Tarvik readers leave it: the key is yyyymmddhhmm followed by the stock number.
    RefPtr<GameCenter::StrategyHistory> AddRecord(const std::string& key, const std::string& id = "101",
                                                  bool currentMatch = true) {
        // The symbol is left unset, so the stock comes from the key's tail unless a test fills it
        // in. The list and the caller share the same record: fields set through the returned
        // reference after Add are seen by the next build.
        auto record = MakeRef<GameCenter::StrategyHistory>();
        record->key = key;
        record->id = id;
        record->current_match = currentMatch;
        center.strategyHistoryList2.Add(record);
        return record;
    }

    // Members are destroyed in reverse order, so the data center and the frame go first and the
    // screens they run on go last.
    screenhost::ScreenHostFixture screens;
    ViewPageframeUI frame;
    GameCenter center{nullptr};
};

TEST_F(ViewStockUITarvikTest, SignalRowsReadTheMatchReplyFromTwelveCharactersOn) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The record's figures differ from those expected of the match reply, so each value in a row
    // shows where it came from. Only the attack of 7 may appear, and only when the quote lookup
    // decides; the record's price of 55 never does.
    auto record = AddRecord("2024010509302330", "901", false);
    record->attack_m = 7;
    record->volume_p = 3;
    record->price = 55;
    record->change_range = 4;
    // This reply stays in place for all cases and its 500 lots pass the gate. When the
    // 12-character match text gives no row, the reason is thus that the quotes were not consulted,
    // not that they failed.
    center.quoteText = Data({Quote("2330", 500)});
    struct Case {
        const char* name;
        std::string matchText;
        bool row;
        float attack, volumeP;
        double lastPrice;
        float changeRate;
    };
    // In the last case the first element's 100 lots would fail the gate. The row exists with
    // attack 6 because the second element, with 900 lots, replaces the first.
    const Case cases[] = {
        // The reader's empty reply: the quote lookup decides, the attack comes from the record.
        {"11 characters", "{\"data\":[]}", true, 7, 0, 0, 0},
        {"empty text", "", true, 7, 0, 0, 0},
        // Present but naming no stock: every record lacks its entry.
        {"12 characters", "{\"data\":[ ]}", false, 0, 0, 0, 0},
        {"figures from the match reply", Data({Match("2330", 500, 4, 2, 600.5, 1.5f)}), true, 4, 2, 600.5, 1.5f},
        {"a missing key reads as zero", R"({"data":[{"symbol":"2330","volume":800,"price":12}]})", true, 0, 0, 12, 0},
        {"the later element of a symbol wins", Data({Match("2330", 100, 1), Match("2330", 900, 6)}), true, 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center.cowbearMatchText = c.matchText;
        panel->FillFromTarvikSignalJson();
        ASSERT_EQ(panel->GetRows().size(), c.row ? 1u : 0u);
        // Without a row there is no element 0 to read below.
        if (!c.row)
            continue;
        const MyStockInfo& row = *panel->GetRows()[0];
        EXPECT_EQ(row.strategyCode, "901");
        EXPECT_FLOAT_EQ(row.attackValue, c.attack);
        EXPECT_FLOAT_EQ(row.volumePValue, c.volumeP);
        EXPECT_DOUBLE_EQ(row.lastPrice, c.lastPrice);
        EXPECT_FLOAT_EQ(row.changeRate, c.changeRate);
        EXPECT_TRUE(row.dimmed);  // the record is no current match
    }
}

TEST_F(ViewStockUITarvikTest, VolumeGateOfEachBuilderPassesFromThreeHundredLots) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    AddRecord("2024010509302330");
    struct Case {
        Builder builder;
        bool matchReply;  // else the quote reply carries the volume
        int32_t volume;
        bool row;
    };
    // Each gated builder is tried on both sides of the limit, 299 and 300 lots. The attack builder
    // gets a volume of 0, which a gate of any size would reject.
    const Case cases[] = {
        {Builder::kSignal, true, 299, false},  {Builder::kSignal, true, 300, true},
        {Builder::kSignal, false, 299, false}, {Builder::kSignal, false, 300, true},
        {Builder::kBars, false, 299, false},   {Builder::kBars, false, 300, true},
        {Builder::kPool, false, 299, false},   {Builder::kPool, false, 300, true},
        {Builder::kAttack, true, 0, true},  // no volume gate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.builder)) + " " + std::to_string(c.volume));
        // Only one of the two replies carries the volume in each case, so the builder cannot pass
        // by reading the other. The 11-character text is what sends the signal builder to the
        // quotes.
        center.cowbearMatchText = c.matchReply ? Data({Match("2330", c.volume)}) : "{\"data\":[]}";
        center.quoteText = c.matchReply ? "" : Data({Quote("2330", c.volume)});
        // showAll stays false here, since the gates are not applied with it.
        Build(*panel, c.builder);
        EXPECT_EQ(panel->GetRows().size(), c.row ? 1u : 0u);
    }
}

TEST_F(ViewStockUITarvikTest, RecordsOfOneStockGroupIntoOneRowWhoseFieldsComeFromTheFirst) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    struct Rec {
        const char* key;
        const char* id;
        bool current;
        float close, attack;
    };
    // The two records of 2330 are kept apart by one of 2303, so grouping has to work across other
    // stocks. They differ in id, match state, price and attack, which shows which of them filled
    // the row.
    const Rec recs[] = {
        {"2024010509302330", "101", true, 600, 3},
        {"2024010410002303", "201", true, 50, 2},
        {"2024010514002330", "102", false, 610, 9},
        {"2024010514009999", "101", true, 1, 1},   // not listed: no row
        {"2024010510001234", "101", true, 1, 1},   // not in the stock table
        {"2024010510006488", "101", false, 80, 1},  // kind 2 is listed
    };
    std::vector<std::string> quotes;
    for (const Rec& r : recs) {
        auto record = AddRecord(r.key, r.id, r.current);
        record->closePrice = r.close;
        record->attack_m = r.attack;
        record->price = r.close;
    }
    // 9999 gets a quote with plenty of volume, so only its listing kind can keep it out. 1234
    // needs none, being absent from the stock table.
    for (const char* number : {"2330", "2303", "6488", "9999"})
        quotes.push_back(Quote(number, 1000));
    center.quoteText = Data(quotes);
    // The rows are ordered by their first record's stamp: 6488 at 01/05 10:00, then 2330 at 01/05
    // 09:30, then 2303 at 01/04 10:00. The later 14:00 signal of 2330 does not move its row up.
    panel->FillFromTarvikBarsJson(false, false);

    // No row has trades yet: the newest signal comes first, date and time as one text.
    EXPECT_EQ(Numbers(*panel), (std::vector<std::string>{"6488", "2330", "2303"}));
    // The symbols the panel asks matches for are in stock-number order.
    EXPECT_EQ(panel->GetStrategySymbols(), "2303,2330,6488");
    // The build leaves a request for the match figures pending; the empty-list test expects the
    // same flag when there is no symbol to ask for.
    EXPECT_TRUE(panel->GetPendingAsks().tarvikMatches);
    for (size_t i = 0; i < panel->GetRows().size(); ++i) {
        const MyStockInfo& row = *panel->GetRows()[i];
        // The indexes are given after the rows are in signal order. That is the order a column
        // sort returns to in state 0.
        EXPECT_EQ(row.sortIndex, static_cast<int32_t>(i));
        EXPECT_TRUE(row.hasSignalTopic);
        // The row names the topic it wants but has no subscription yet, hence the empty id beside
        // a filled topic.
        EXPECT_TRUE(row.signalSubscriptionId.empty());
        EXPECT_EQ(row.signalTopic, "/topic/cowbear." + row.stockNo);
    }

    const MyStockInfo* grouped = TarvikRowOf(*panel, "2330");
    // Everything checked on the row itself is from the 09:30 record: code 101, attack 3, price 600
    // and not dimmed, although the second record is no current match. The second one only adds an
    // entry to signals, in record order.
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->rowKey, "2330");
    EXPECT_EQ(grouped->stockName, "N2330");
    EXPECT_EQ(grouped->strategyCode, "101");
    EXPECT_FLOAT_EQ(grouped->attackValue, 3);
    EXPECT_FLOAT_EQ(grouped->signalPrice, 600);
    EXPECT_FALSE(grouped->dimmed);
    EXPECT_EQ(grouped->signalDate, "2024/01/05");
    EXPECT_EQ(grouped->signalTime, "09:30" + Text(18));
    ASSERT_EQ(grouped->signals.size(), 2u);
    EXPECT_FLOAT_EQ(grouped->signals[0].price, 600);
    EXPECT_FLOAT_EQ(grouped->signals[1].price, 610);
    EXPECT_EQ(grouped->signals[1].time, "");  // 14:00 is the close, shown without a time
    // Date marks are set only by a build with showAll, so both entries stay unmarked here even
    // though the first one opens its date.
    for (const SignalEntry& entry : grouped->signals) {
        EXPECT_FALSE(entry.startsDate);
        EXPECT_TRUE(entry.text1.empty() && entry.text2.empty());
    }
    EXPECT_TRUE(TarvikRowOf(*panel, "6488")->dimmed);  // no current match
}

TEST_F(ViewStockUITarvikTest, KeyStampGivesTheSignalDateAndTime) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* stamp;
        const char* date;
        std::string time;
    };
    // The stamp is cut at fixed places: 202312291359 gives 2023, 12, 29, 13 and 59. The time is
    // dropped at exactly 1400, while 1359 still shows one.
    const Case cases[] = {
        {"202401051400", "2024/01/05", ""},
        {"202401050930", "2024/01/05", "09:30" + Text(18)},
        {"202312291359", "2023/12/29", "13:59" + Text(18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        // All cases use the same stock, so a record left from the previous case would join the new
        // one's row and supply its date.
        center.strategyHistoryList2.Clear();
        AddRecord(std::string(c.stamp) + "2330");
        // The pool builder with showAll needs no reply and keeps the signal entries, so the row
        // and its entry can both be compared with the stamp.
        panel->FillFromTarvikPoolJson(true);
        ASSERT_EQ(panel->GetRows().size(), 1u);
        const MyStockInfo& row = *panel->GetRows()[0];
        EXPECT_EQ(row.signalDate, c.date);
        EXPECT_EQ(row.signalTime, c.time);
        ASSERT_EQ(row.signals.size(), 1u);
        EXPECT_EQ(row.signals[0].date, c.date);
        EXPECT_EQ(row.signals[0].time, c.time);
    }
}

TEST_F(ViewStockUITarvikTest, TheRowsStockIsTheRecordsSymbolWhateverFollowsTheKeysStamp) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* what;
        const char* key;
        const char* symbol;
        const char* stockNo;  // the record's stock
        bool row;
    };
    // The split literals form one key each; the split only shows where the stamp ends. In the
    // first case cutting twelve characters would leave "152330", which is no stock, so the row
    // depends on the record's symbol.
    const Case cases[] = {
        {"a time with seconds before the symbol", "20240105093015" "2330", "2330", "2330", true},
        {"a symbol other than the key's tail", "202401050930" "2303", "2454", "2454", true},
        {"no symbol: the key after its stamp", "202401050930" "2317", "", "2317", true},
        {"a symbol outside the stock table", "202401050930" "2330", "9998", "9998", false},
        {"a key too short for its stamp", "2330", "2330", "2330", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        center.strategyHistoryList2.Clear();
        AddRecord(c.key)->symbol = c.symbol;
        // The stock number is found independently of whether a row results: a key too short for
        // its stamp still gives 2330 from the symbol, and it is the build that then skips the
        // record.
        EXPECT_EQ(ViewStockUI::TarvikStockNo(*center.strategyHistoryList2.At(0)), c.stockNo);
        for (Builder builder : {Builder::kBars, Builder::kPool}) {
            SCOPED_TRACE(Name(builder));
            // showAll leaves the gates out and no reply has been set, so a missing row can only
            // come from the key or the stock table.
            Build(*panel, builder, true);
            ASSERT_EQ(panel->GetRows().size(), c.row ? 1u : 0u);
            if (!c.row)
                continue;
            const MyStockInfo& row = *panel->GetRows()[0];
            EXPECT_EQ(row.stockNo, c.stockNo);
            EXPECT_EQ(row.rowKey, c.stockNo);
            EXPECT_EQ(row.signalTopic, std::string("/topic/cowbear.") + c.stockNo);
            // The date and time still come from the key's first twelve characters.
            EXPECT_EQ(row.signalDate, "2024/01/05");
            EXPECT_EQ(row.signalTime, "09:30" + Text(18));
        }
    }
}

TEST_F(ViewStockUITarvikTest, BreakoutCheckJudgesLongAndShortCodesByTheQuoteBar) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        const char* code;
        float close, high, low, avgPrice;
        bool check;
        bool row;
    };
    // With a close of 100, a high of 102.5 lies 2.5% away and fails, while 102 lies 2% away and
    // just passes; a low of 97.5 fails a short code in the same way. A long code also needs the
    // close above the average, a short one below it. The high of 110 for "10" and the empty code
    // would be accepted if they were not judged as long.
    const Case cases[] = {
        {"long near the high above the average", "101", 100, 101, 99, 99, true, true},
        // 2 / 100 in single precision lies just under 0.02.
        {"long exactly 2% under the high", "101", 100, 102, 99, 99, true, true},
        {"long too far under the high", "101", 100, 102.5f, 99, 99, true, false},
        {"long below the average", "105", 100, 100.5f, 99, 100.5f, true, false},
        {"\"10\" occurs in the long codes", "10", 100, 110, 99, 99, true, false},
        {"the empty code is long", "", 100, 110, 99, 99, true, false},
        {"short near the low below the average", "201", 100, 103, 99, 101, true, true},
        {"short too far over the low", "206", 100, 103, 97.5f, 101, true, false},
        {"short above the average", "202", 100, 103, 99, 99, true, false},
        {"\"907\" is neither: accepted", "907", 100, 150, 50, 200, true, true},
        {"a bar without a close fails a long code", "101", 0, 0, 0, 0, true, false},
        {"without the check the bar is not judged", "101", 100, 150, 50, 200, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center.strategyHistoryList2.Clear();
        AddRecord("2024010509302330", c.code);
        // 1000 lots are well over the volume gate, so the bar alone decides whether there is a
        // row.
        center.quoteText = Data({Quote("2330", 1000, c.close, c.high, c.low, c.avgPrice)});
        panel->FillFromTarvikBarsJson(false, c.check);
        EXPECT_EQ(panel->GetRows().size(), c.row ? 1u : 0u);
    }
}

TEST_F(ViewStockUITarvikTest, ShowAllListsEveryRecordWithoutStrategyFieldsAndMarksDateChanges) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // Two dates for 2330, the second with two signals, so the expected marks are true, true,
    // false: an entry is marked when its date differs from the one before it, and the first always
    // is.
    AddRecord("2024010410002330", "101", false);
    AddRecord("2024010509302330", "101", false);
    AddRecord("2024010510002330", "201", false);
    AddRecord("2024010511002303", "101", false);
    // The replies would gate both stocks out: showAll does not look at them.
    center.quoteText = Data({Quote("2330", 10), Quote("2303", 10)});
    center.cowbearMatchText = Data({Match("2330", 10, 9), Match("2303", 10, 9)});
    // The match attack of 9 falls short of 50, so the members' filter would reject both stocks as
    // well if showAll did not pass it by.
    center.attackUp = 50;
    // Both strip layouts divide this same width, by five with showAll and by seven without.
    const int32_t stripWidth = panel->GetControlSet().filterPanel->width;
    for (Builder builder : {Builder::kBars, Builder::kAttack}) {
        SCOPED_TRACE(Name(builder));
        Build(*panel, builder, true);
        ASSERT_EQ(Numbers(*panel), (std::vector<std::string>{"2303", "2330"}));
        for (const MyStockInfo* row : panel->GetRows()) {
            EXPECT_TRUE(row->strategyCode.empty());
            EXPECT_FALSE(row->dimmed);
            EXPECT_FLOAT_EQ(row->attackValue, 0);
        }
        const MyStockInfo* row = TarvikRowOf(*panel, "2330");
        ASSERT_EQ(row->signals.size(), 3u);
        EXPECT_TRUE(row->signals[0].startsDate);
        EXPECT_TRUE(row->signals[1].startsDate);
        EXPECT_FALSE(row->signals[2].startsDate);
        // The five-column strip: no dimmed toggle.
        const ViewStockUI::Controls& c = panel->GetControlSet();
        EXPECT_TRUE(c.filterPanel->visible);
        EXPECT_TRUE(c.filterButtons[4]->visible);
        EXPECT_FALSE(c.filterButtons[5]->visible);
        // The division drops the remainder, so the expected widths must be computed the same way.
        // Each button starts where the previous one ends.
        EXPECT_EQ(c.filterButtons[0]->width, stripWidth / 5);
        EXPECT_EQ(c.filterButtons[1]->left, c.filterButtons[0]->left + c.filterButtons[0]->width);
    }
    // Without showAll the gates apply and the entries mark no date.
    center.quoteText = Data({Quote("2330", 400), Quote("2303", 400)});
    center.attackUp = 0;
    panel->FillFromTarvikBarsJson(false, false);
    const MyStockInfo* row = TarvikRowOf(*panel, "2330");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->strategyCode, "101");
    EXPECT_TRUE(row->dimmed);
    ASSERT_EQ(row->signals.size(), 3u);
    for (const SignalEntry& entry : row->signals)
        EXPECT_FALSE(entry.startsDate);
    const ViewStockUI::Controls& c = panel->GetControlSet();
    EXPECT_TRUE(c.filterButtons[5]->visible);
    // Five single shares and the dimmed toggle's double share make the seven.
    EXPECT_EQ(c.filterButtons[0]->width, stripWidth / 7);
    EXPECT_EQ(c.filterButtons[5]->width, 2 * (stripWidth / 7));
    EXPECT_EQ(c.filterButtons[5]->left, c.filterButtons[4]->left + c.filterButtons[4]->width);
}

TEST_F(ViewStockUITarvikTest, RecordsMissingFromTheLookupGiveRowsWithoutStrategyFields) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // Attack, price and the missing current match are all set, so a row that copied anything from
    // the record would show it.
    auto record = AddRecord("2024010509302330", "101", false);
    record->attack_m = 5;
    record->price = 600;
    // 2330 is in neither reply; a known reply names only another stock.
    center.quoteText = Data({Quote("2303", 1000)});
    center.cowbearMatchText = Data({Match("2303", 1000)});
    struct Case {
        Builder builder;
        bool row;
    };
    // Only the signal builder demands that the stock be found. The others list it all the same,
    // with the strategy fields left at their defaults.
    for (const Case& c : {Case{Builder::kSignal, false}, Case{Builder::kBars, true}, Case{Builder::kAttack, true},
                          Case{Builder::kPool, true}}) {
        SCOPED_TRACE(Name(c.builder));
        Build(*panel, c.builder);
        ASSERT_EQ(panel->GetRows().size(), c.row ? 1u : 0u);
        if (!c.row)
            continue;
        const MyStockInfo& row = *panel->GetRows()[0];
        EXPECT_TRUE(row.strategyCode.empty());
        // The record is no current match, yet the row is not dimmed: that field too is filled only
        // when the stock was found.
        EXPECT_FALSE(row.dimmed);
        EXPECT_FLOAT_EQ(row.attackValue, 0);
        EXPECT_DOUBLE_EQ(row.lastPrice, 0);
    }
}

TEST_F(ViewStockUITarvikTest, MembersFiltersSkipRecordsWhereTheirBuilderAppliesThem) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The record's own amount is its volume share times its price, 1 x 10 = 10. That falls inside
    // the range 5 to 30 and outside 20 to 30 in the bars cases.
    auto record = AddRecord("2024010509302330", "101", true);
    record->attack_m = 2;
    record->volume_p = 1;
    record->price = 10;
    center.quoteText = Data({Quote("2330", 1000)});
    struct Case {
        const char* name;
        Builder builder;
        std::string matchText;
        float attackUp;
        std::pair<float, float> amount;
        bool row;
    };
    const std::string matched = Data({Match("2330", 1000, 8, 100, 50)});  // attack 8, amount 5000
    // An empty pair is the range 0 to 0, which filters nothing: the first case passes with an
    // amount of 5000. The attack builder multiplies the match share of 100 by the record's price
    // of 10, giving 1000 and so a row for 500 to 2000; at the match price of 50 it would be 5000
    // and outside.
    const Case cases[] = {
        {"signal: the match attack reaches the threshold", Builder::kSignal, matched, 8, {}, true},
        {"signal: the match attack falls short", Builder::kSignal, matched, 9, {}, false},
        {"signal: the amount outside the range", Builder::kSignal, matched, 0, {6000, 9000}, false},
        {"signal from quotes: the record's attack falls short", Builder::kSignal, "", 3, {}, false},
        {"signal from quotes: no amount filter", Builder::kSignal, "", 0, {6000, 9000}, true},
        {"bars: the record's attack falls short", Builder::kBars, "", 3, {}, false},
        {"bars: the record's amount outside the range", Builder::kBars, "", 0, {20, 30}, false},
        {"bars: the record's amount inside the range", Builder::kBars, "", 0, {5, 30}, true},
        {"attack: the match attack reaches the threshold", Builder::kAttack, matched, 8, {}, true},
        {"attack: amount of the match share at the record's price", Builder::kAttack, matched, 0, {500, 2000}, true},
        {"pool: no filter at all", Builder::kPool, "", 50, {6000, 9000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three inputs are set anew in each case, so neither a threshold nor a range carries
        // over to the next one.
        center.cowbearMatchText = c.matchText;
        center.attackUp = c.attackUp;
        center.estimateGoldRange = c.amount;
        Build(*panel, c.builder);
        ASSERT_EQ(panel->GetRows().size(), c.row ? 1u : 0u);
        if (c.row)
            EXPECT_FALSE(panel->GetRows()[0]->dimmed);
    }
}

TEST_F(ViewStockUITarvikTest, PoolRowsKeepTheirSignalsOnlyWithShowAll) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The records have a code and no current match, so the empty code and the undimmed rows below
    // show that the pool builder takes over neither, even for 2330, which has its quote.
    AddRecord("2024010509302330", "921", false);
    AddRecord("2024010509402330", "921", false);
    AddRecord("2024010609302303", "921", false);
    center.quoteText = Data({Quote("2330", 1000)});  // 2303 lacks its quote: a row all the same
    panel->FillFromTarvikPoolJson(false);
    ASSERT_EQ(panel->GetRows().size(), 2u);
    for (const MyStockInfo* row : panel->GetRows()) {
        EXPECT_TRUE(row->signals.empty());
        EXPECT_FALSE(row->dimmed);
        EXPECT_TRUE(row->strategyCode.empty());
    }
    EXPECT_EQ(panel->GetStrategySymbols(), "2303,2330");
    // The pool uses the five-column strip without showAll too.
    EXPECT_FALSE(panel->GetControlSet().filterButtons[5]->visible);

    // The same records are built again, now with their entries kept. Both signals of 2330 fall on
    // one date, so only the first is marked.
    panel->FillFromTarvikPoolJson(true);
    const MyStockInfo* row = TarvikRowOf(*panel, "2330");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->signals.size(), 2u);
    EXPECT_TRUE(row->signals[0].startsDate);
    EXPECT_FALSE(row->signals[1].startsDate);
}

TEST_F(ViewStockUITarvikTest, EmptyListStillLaysOutTheStripAndShowsTheNoticeBeforeTheOpen) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // Read before the first build, as the caption the label must return to whenever a case expects
    // no notice.
    const std::string hint = panel->GetControlSet().noDataLabel->hint;
    struct Case {
        Builder builder;
        int32_t hour, minute;
        int32_t text;  // 0: the label keeps its own caption
        bool seven;
    };
    // The times lie on both sides of each limit: the signal notice shows from 08:25 to 09:04, the
    // bars notice still at 09:14 and the attack notice still at 09:00, each gone a minute later.
    // The pool shows none at 08:30, when the signal builder would.
    const Case cases[] = {
        {Builder::kSignal, 8, 24, 0, true},    {Builder::kSignal, 8, 25, 8209, true},
        {Builder::kSignal, 9, 4, 8209, true},  {Builder::kSignal, 9, 5, 0, true},
        {Builder::kBars, 9, 14, 8210, true},   {Builder::kBars, 9, 15, 0, true},
        {Builder::kAttack, 9, 0, 8219, true},  {Builder::kAttack, 9, 1, 0, true},
        {Builder::kPool, 8, 30, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.builder)) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
        // The clock is moved before the build, because the build is what picks the label's
        // caption.
        PinClock(c.hour, c.minute);
        Build(*panel, c.builder);
        const ViewStockUI::Controls& controls = panel->GetControlSet();
        EXPECT_TRUE(panel->GetRows().empty());
        EXPECT_EQ(panel->GetStrategySymbols(), "");
        EXPECT_TRUE(panel->GetPendingAsks().tarvikMatches);
        EXPECT_TRUE(controls.filterPanel->visible);
        // The list must end exactly where the strip begins, with neither a gap nor an overlap,
        // even when it has no rows.
        EXPECT_EQ(controls.listPanel->height, controls.filterPanel->top - controls.listPanel->top);
        EXPECT_TRUE(controls.filterButtons[0]->visible);
        EXPECT_EQ(controls.filterButtons[5]->visible, c.seven);
        for (int32_t i = 6; i < ViewStockUI::kFilterCount; ++i)
            EXPECT_FALSE(controls.filterButtons[i]->visible);
        EXPECT_TRUE(controls.noDataLabel->visible);
        EXPECT_EQ(controls.noDataLabel->caption, c.text ? Text(c.text) : hint);
    }
    // Guards the comparison above: if these texts were not loaded, an empty caption would match an
    // empty expectation.
    for (int32_t id : {8209, 8210, 8219})
        EXPECT_NE(Text(id), "") << id;
}

// Replies cut short, bytes changed at random, odd shapes and short keys: the build copes with all of them and
// still lists only listed stocks.
TEST_F(ViewStockUITarvikTest, MalformedRepliesAndShortKeysDoNotCrash) {
    ViewStockUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The keys cover nothing at all, eleven characters (one short of a stamp), a stamp without a
    // number, a stray byte within the stamp and a stamp with separators. The literal is split
    // after \xff because a hex escape takes in all the hex digits that follow it, so "2303" would
    // otherwise become part of it.
    for (const char* key : {"", "2", "20240105093", "202401050930", "2024010509302330", "20240105093\xff" "2303",
                            "2024/01/05 09:30:002330"})
        AddRecord(key, "101");
    AddRecord("2024010509302454", "");
    // Between them the shapes give data as an object and twice in one reply, elements that are
    // numbers or arrays, symbols of the wrong type, and figures that are too large, not finite or
    // not numeric. The last one is well formed, so cuts and changes also start from a good reply.
    const std::string shapes[] = {
        "",
        "{",
        "[",
        "null",
        "{\"data\":{\"symbol\":\"2330\",\"volume\":\"9e99\",\"close\":\"nan\",\"high\":\"inf\"}}",
        "{\"data\":[1,2,[3],{\"symbol\":[]},{\"symbol\":{}},{\"symbol\":\"2330\",\"volume\":\"x\"}]}",
        "{\"data\":[{\"symbol\":\"2330\",\"volume\":\"-2147483649\",\"attack_m\":\"1e400\",\"price\":\"-\"}]}",
        "{\"data\":[{\"symbol\":\"\"}],\"data\":[{\"symbol\":\"2454\",\"volume\":500}]}",
        Data({Quote("2330", 1000), Match("2303", 1000, 1, 1, 1, 1), Quote("2454", 1000)}),
    };
    // The fixed seed gives the same sequence of changes on every run, so a failure can be
    // repeated.
    std::mt19937 random(20240105);
    auto buildAll = [&] {
        for (Builder builder : {Builder::kSignal, Builder::kBars, Builder::kAttack, Builder::kPool}) {
            for (bool showAll : {false, true}) {
                // The breakout check is on, so the bars builder also has to judge bars made of
                // damaged figures.
                Build(*panel, builder, showAll, true);
                for (const MyStockInfo* row : panel->GetRows())
                    EXPECT_TRUE(row->stockNo == "2330" || row->stockNo == "2303" || row->stockNo == "2454")
                        << row->stockNo;
            }
        }
    };
    for (const std::string& shape : shapes) {
        // Every cut of the text, then the text with a few bytes changed.
        for (size_t cut = 0; cut <= shape.size(); cut += 3) {
            // The quote reply gets the head of the text and the match reply its tail, so one loses
            // its end and the other its beginning. A cut of 0 leaves both empty.
            center.quoteText = shape.substr(0, cut);
            center.cowbearMatchText = shape.substr(shape.size() - cut);
            buildAll();
        }
        // The empty shape is left out because the remainder by its size of 0 below would be
        // undefined.
        for (int32_t round = 0; round < 8 && !shape.empty(); ++round) {
            std::string bent = shape;
            // The three positions may coincide and the new byte may be any value, including a zero
            // or one that breaks a string or bracket.
            for (int32_t k = 0; k < 3; ++k)
                bent[random() % bent.size()] = static_cast<char>(random() % 256);
            center.quoteText = bent;
            center.cowbearMatchText = bent;
            buildAll();
        }
    }
}

}  // namespace
