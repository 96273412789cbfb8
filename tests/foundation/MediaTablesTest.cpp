// The resource tables in media/: well-formed files that load row for row and hold what callers look up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BrokerPreset.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/EstimatePreset.h"
#include "foundation/EtfPreset.h"
#include "foundation/FuturePreset.h"
#include "foundation/IFileSystem.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "support/TestSupport.h"

namespace {

// The tests loop over these entries, so every table gets the same loading, clearing and format
// checks whatever type its rows have.
struct TableFile {
    const char* name;
    // A function rather than a reference, so that building the array only takes addresses and
    // touches no table before a test runs.
    PresetDB& (*table)();
    bool (*load)();
    bool indexed;  // column 2 is the key the shell indexes by name
};

// SetUp loads the tables in this order and the tests start only after the last one, so checks
// across tables do not depend on it. A table left out here would be neither loaded nor checked.
const TableFile kTables[] = {
    {"stock.txt", &StockPreset::Table, &StockPreset::LoadDefault, true},
    {"estimate.txt", &EstimatePreset::Table, &EstimatePreset::LoadDefault, false},
    {"etf.txt", &EtfPreset::Table, &EtfPreset::LoadDefault, true},
    {"future.txt", &FuturePreset::Table, &FuturePreset::LoadDefault, true},
    {"convertible.txt", &ConvertibleBondPreset::Table, &ConvertibleBondPreset::LoadDefault, true},
    {"broker.txt", &BrokerPreset::Table, &BrokerPreset::LoadDefault, true},
    {"string.txt", &StringPreset::Table, &StringPreset::LoadDefault, false},
};

// The ids the system asks the text table for, with the conversion letters each text must carry (in every
// language) so that the callers' arguments fit.
struct NamedText {
    int32_t id;
    // Letters in the order ConversionsOf returns them; "" means the text must take no arguments at
    // all.
    const char* conversions;
};

// Only TextTC is compared with these letters. The row loop in the same test ties the other two
// languages to TextTC, and so to this list.
const NamedText kNamedTexts[] = {
    {16, "d"},                        // a status or count formatted as a number
    {35, ""}, {36, ""},               // unit words of 10^4 and 10^8 after large numbers
    {161, ""}, {169, ""},             // trade size classes
    {400, ""}, {403, ""}, {404, ""}, {408, ""}, {500, ""},  // HTTP statuses passed through to the user
    {1911, ""},                       // server result 911
    {9037, ""}, {9038, ""}, {9039, ""},  // unreadable reply, transfer failure, offline
    {9045, ""}, {9046, ""},           // the same for the bearer-token REST replies
    {9049, ""}, {9050, ""},           // the same for the data API replies
};

// Empty parts are kept, so n separators give n + 1 parts: "a\t\tb" gives "a", "" and "b", and an
// empty text gives one empty part. The parts are views into the text, which must outlive them. The
// separator must not be empty, or the search would never move on.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
}

// The conversion letters of a text format in order ("%%" is no conversion, "%1:" names an argument).
std::string ConversionsOf(std::string_view format) {
    std::string letters;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // The second percent sign is stepped over as well; otherwise "%%d" would be read as a
        // conversion with the letter d.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // Whatever is not in this list is skipped as part of the conversion: argument number,
        // flags, width, precision and length letters. "%1:d", "%5d" and "%lld" all give "d", and
        // "%d of %.2f" gives "df".
        constexpr std::string_view kLetters = "aAeEfFgGdiouxXcs";
        size_t j = i + 1;
        while (j < format.size() && kLetters.find(format[j]) == std::string_view::npos)
            ++j;
        // A percent sign with no conversion letter after it becomes '?', which no entry of
        // kNamedTexts holds, so a broken format shows up in the comparison instead of vanishing.
        letters += j < format.size() ? format[j] : '?';
        i = j;
    }
    return letters;
}

// One table file: its raw bytes and the rows the checks below expect the loader to take.
struct RawTable {
    // The header and the rows are views into this string, so it must stay unchanged and alive
    // while they are used. A copied RawTable would still point into the bytes of the one it was
    // copied from.
    std::string bytes;
    std::vector<std::string_view> header;
    std::vector<std::vector<std::string_view>> rows;
};

// Reads the file from the source tree without the loader, so that the loaded tables can be
// compared with a second, independent reading. The bytes stay as they are on disk; only the views
// leave out the mark and the last line end.
RawTable ReadRaw(const char* name) {
    RawTable raw;
    raw.bytes = testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/") + name));
    std::string_view text = raw.bytes;
    // With the mark left in, the first column name would be the mark followed by "id" and would
    // not equal "id".
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Without this, Split would return an empty line after the last row. Only one line end is
    // taken off, so a blank line at the end of the file still counts as a row and fails the width
    // check.
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    // Split returns at least one part, so front() is valid even for an empty file.
    std::vector<std::string_view> lines = Split(text, "\r\n");
    raw.header = Split(lines.front(), "\t");
    for (size_t i = 1; i < lines.size(); ++i)
        raw.rows.push_back(Split(lines[i], "\t"));
    return raw;
}

// The tables, the file system and the text language are shared by the whole process, so each test
// loads everything afresh and TearDown undoes it.
class MediaTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        language_ = GetTextLanguage();
        const std::string media = testsupport::SourcePath("media");
        iosFileSystem::Instance().Setup(documents_.Path().c_str(), media.c_str(), true);
        for (const TableFile& file : kTables) {
            // Rows may be left from an earlier user of the table in the same process. The name
            // column is set in both cases, so an earlier setting does not survive either.
            file.table().Clear();
            // As the shell does at start-up: the indexed tables are found by the text of column 2.
            file.table().SetNameColumn(file.indexed ? 2 : -1);
            // A fatal failure in SetUp makes the test framework skip the test body, so the tests
            // can rely on all tables being loaded. TearDown still runs.
            ASSERT_TRUE(file.load()) << file.name;
        }
    }

    void TearDown() override {
        for (const TableFile& file : kTables)
            file.table().Clear();
        // The fixture's members are destroyed after TearDown, so the documents folder object still
        // exists while the file system over it is reset.
        ResetFileSystem();
        SetTextLanguage(language_);
    }

    // Finds a row through the name index, which for stocks is built on column 2. The result is
    // null when there is no such number, and the cast keeps it null, so callers check before they
    // read a field.
    static StockPreset* Stock(const std::string& number) {
        return static_cast<StockPreset*>(StockPreset::Table().FindByName(number));
    }

    testsupport::ScopedTempDir documents_;
    int32_t language_ = 1;
};

TEST_F(MediaTablesTest, FilesAreUtf8WithCrLfLinesAndFullRows) {
    // Collects whether each file starts with the UTF-8 mark. One element at the end means that the
    // files agree, whether all have it or none does.
    std::set<bool> marks;
    for (const TableFile& file : kTables) {
        SCOPED_TRACE(file.name);
        const RawTable raw = ReadRaw(file.name);
        ASSERT_FALSE(raw.bytes.empty());
        marks.insert(raw.bytes.starts_with("\xEF\xBB\xBF"));
        std::u32string wide;
        EXPECT_TRUE(Utf8ToWide(raw.bytes, wide));
        EXPECT_TRUE(raw.bytes.ends_with("\r\n"));
        // Each LF needs a CR before it and each CR an LF after it, so splitting at CR LF finds
        // every line there is.
        for (size_t i = 0; i < raw.bytes.size(); ++i) {
            if (raw.bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && raw.bytes[i - 1] == '\r') << "bare LF at byte " << i;
            }
            if (raw.bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < raw.bytes.size() && raw.bytes[i + 1] == '\n') << "bare CR at byte " << i;
            }
            ASSERT_NE(raw.bytes[i], '\0') << "NUL at byte " << i;
        }
        EXPECT_EQ(raw.header[0], "id");
        EXPECT_EQ(raw.header[1], "type");
        // Putting the names in a set drops duplicates, so equal sizes mean that no column name
        // occurs twice.
        EXPECT_EQ(std::set<std::string_view>(raw.header.begin(), raw.header.end()).size(), raw.header.size());
        for (std::string_view column : raw.header) {
            EXPECT_FALSE(column.empty());
            EXPECT_LE(column.size(), 255u);
        }
        ASSERT_FALSE(raw.rows.empty());
        for (size_t r = 0; r < raw.rows.size(); ++r) {
            // Split keeps empty cells, so a row that ends in empty columns still needs all its
            // tabs.
            ASSERT_EQ(raw.rows[r].size(), raw.header.size()) << "row " << r + 1;
            // The reader strips enclosing double quotes and folds doubled ones, so a cell with either would not
            // load as written; lone quotes inside a text (a JSON body) are kept.
            for (std::string_view cell : raw.rows[r]) {
                // A cell holding a single quote has it as both first and last character; the
                // length check keeps that from counting as enclosed. A cell of just two quotes is
                // caught by the search for doubled ones.
                const bool enclosed = cell.size() >= 3 && cell.front() == '"' && cell.back() == '"';
                EXPECT_FALSE(enclosed || cell.find("\"\"") != std::string_view::npos)
                    << "row " << r + 1 << ": " << cell;
            }
        }
    }
    EXPECT_EQ(marks.size(), 1u) << "some files start with the UTF-8 mark and some do not";
}

TEST_F(MediaTablesTest, EveryRowLoadsUnderItsOwnIdAndKey) {
    for (const TableFile& file : kTables) {
        SCOPED_TRACE(file.name);
        const RawTable raw = ReadRaw(file.name);
        PresetDB& table = file.table();
        EXPECT_EQ(table.ColumnCount(), static_cast<int32_t>(raw.header.size()));
        ASSERT_EQ(table.Count(), static_cast<int32_t>(raw.rows.size())) << "rows dropped or sharing an id";
        for (const auto& row : raw.rows) {
            const int32_t id = std::stoi(std::string(row[0]));
            BasePreset* preset = table.Find(id);
            ASSERT_NE(preset, nullptr) << "id " << id;
            // Compared as text, so the cell must be written in plain form: "01" would load as 1
            // and fail here.
            EXPECT_EQ(std::to_string(preset->GetType()), row[1]);
            if (file.indexed) {
                // The index gives one row for a key. If two rows shared a key, at least one of
                // them would get the other row back and fail.
                EXPECT_EQ(table.FindByName(std::string(row[2])), preset) << "key " << row[2] << " not unique";
            }
        }
    }
}

TEST_F(MediaTablesTest, StocksCarryNamesMarketsAndTheCompareHistoryDefaults) {
    PresetDB& table = StockPreset::Table();
    // Next takes no position, so the table itself remembers where the walk stands. A loop body
    // must not start another walk over the same table.
    for (BasePreset* p = table.First(nullptr, 0); p; p = table.Next()) {
        const auto* stock = static_cast<StockPreset*>(p);
        SCOPED_TRACE(stock->StockNo);
        EXPECT_FALSE(stock->Name.empty());
        EXPECT_FALSE(stock->IndustryCode.empty());
        EXPECT_FALSE(stock->IndustryName.empty());
        EXPECT_GT(stock->NumberOfShares, 0);
        // Fatal, because the next check takes every value other than 1 to mean "OTC".
        ASSERT_TRUE(stock->IsListed == 1 || stock->IsListed == 2);
        EXPECT_EQ(stock->Class, stock->IsListed == 1 ? "TWSE" : "OTC");
    }
    const struct {
        const char* number;
        const char* name;
    } defaults[] = {{"2330", "台積電"}, {"2317", "鴻海"}, {"2454", "聯發科"}, {"2382", "廣達"}, {"2303", "聯電"}};
    for (const auto& expected : defaults) {
        const StockPreset* stock = Stock(expected.number);
        ASSERT_NE(stock, nullptr) << expected.number;
        EXPECT_EQ(stock->Name, expected.name);
        EXPECT_EQ(stock->IsListed, 1);
    }
    // The loop above has already asserted that this row exists, so the pointer is used without a
    // check.
    EXPECT_EQ(Stock("2330")->IndustryName, "半導體業");
    EXPECT_NEAR(Stock("2330")->EPS, 45.25f, 1e-4);
    // Only names equal to the whole text match.
    EXPECT_EQ(table.First(&StockPreset::MatchName, reinterpret_cast<intptr_t>("台積電")), Stock("2330"));
    // Next carries on with the condition given to First, so null here means that no second stock
    // has this name.
    EXPECT_EQ(table.Next(), nullptr);
}

TEST_F(MediaTablesTest, CrossReferencesBetweenTablesResolve) {
    PresetDB& futures = FuturePreset::Table();
    for (BasePreset* p = StockPreset::Table().First(nullptr, 0); p; p = StockPreset::Table().Next()) {
        const auto* stock = static_cast<StockPreset*>(p);
        SCOPED_TRACE(stock->StockNo);
        if (!stock->CommodityCode.empty()) {
            const auto* future = static_cast<FuturePreset*>(futures.FindByName(stock->CommodityCode));
            ASSERT_NE(future, nullptr);
            EXPECT_EQ(future->StockNo, stock->StockNo);
            EXPECT_EQ(future->Name, stock->FutureName);
        }
        if (!stock->ConvertibleBonds.empty()) {
            // Parts are not trimmed, so a blank after a comma or a comma at the end would make a
            // key that is not found.
            for (std::string_view cb : Split(stock->ConvertibleBonds, ","))
                EXPECT_NE(ConvertibleBondPreset::Table().FindByName(std::string(cb)), nullptr) << cb;
            EXPECT_FALSE(stock->CB_ReceiveDate.empty());
        }
    }
    // The same link from the other side. The loop above skips stocks without a commodity code, so
    // only this one notices a future whose stock does not name it back.
    for (BasePreset* p = futures.First(nullptr, 0); p; p = futures.Next()) {
        const auto* future = static_cast<FuturePreset*>(p);
        SCOPED_TRACE(future->Code);
        EXPECT_FALSE(future->Name.empty());
        if (future->StockNo.empty())
            continue;
        const StockPreset* stock = Stock(future->StockNo);
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(future->StockName, stock->Name);
        // A stock holds one code, so two futures with different codes cannot both name the same
        // stock.
        EXPECT_EQ(stock->CommodityCode, future->Code);
    }
    for (const char* index : {"TX", "MTX", "TE", "TF", "XIF"})
        EXPECT_NE(futures.FindByName(index), nullptr) << index;
    EXPECT_EQ(static_cast<FuturePreset*>(futures.FindByName("CDF"))->StockNo, "2330");

    PresetDB& bonds = ConvertibleBondPreset::Table();
    for (BasePreset* p = bonds.First(nullptr, 0); p; p = bonds.Next()) {
        const auto* bond = static_cast<ConvertibleBondPreset*>(p);
        SCOPED_TRACE(bond->cbId);
        EXPECT_EQ(bond->cbId.size(), 5u);
        EXPECT_TRUE(bond->cbId.starts_with(bond->stockId));
        const StockPreset* stock = Stock(bond->stockId);
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(bond->stockName, stock->Name);
        EXPECT_FALSE(bond->name.empty());
        // Read from the columns the file names "issueType" and "issueBroker".
        EXPECT_FALSE(bond->issueType.empty());
        EXPECT_FALSE(bond->issueBroker.empty());
        EXPECT_GT(bond->conversionPrice, 0.0f);
        EXPECT_LT(bond->listingDate, bond->expiryDate);  // "yyyy/mm/dd" texts order like the dates
        // The text order above needs months and days padded to two digits: "2025/9/1" has 8
        // characters and would sort after "2025/10/01".
        EXPECT_EQ(bond->listingDate.size(), 10u);
    }
}

TEST_F(MediaTablesTest, EstimateHasEveryTradingMinuteFallingToOneAtTheClose) {
    PresetDB& table = EstimatePreset::Table();
    // Lets the first row pass the falling check, as it has no row before it.
    float previous = INFINITY;
    int32_t minutes = 0;
    for (int32_t minute = 9 * 60; minute <= 13 * 60 + 30; ++minute, ++minutes) {
        // The id is the clock time written as hhmm: minute 570 gives 9 * 100 + 30 = 930. Counting
        // in minutes avoids ids such as 960 that are no time of day.
        const int32_t id = minute / 60 * 100 + minute % 60;
        const auto* row = static_cast<EstimatePreset*>(table.Find(id));
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->Time, id);
        // Equal neighbours are allowed; the factor may stay level but not rise.
        EXPECT_LE(row->Multiple, previous) << id;
        EXPECT_GE(row->Multiple, 1.0f) << id;
        previous = row->Multiple;
    }
    // From 9:00 to 13:30 with both ends there are 271 minutes. All were found above, so an equal
    // count rules out rows for other times.
    EXPECT_EQ(table.Count(), minutes);
    EXPECT_GT(static_cast<EstimatePreset*>(table.Find(900))->Multiple, 10.0f);
    EXPECT_EQ(static_cast<EstimatePreset*>(table.Find(1330))->Multiple, 1.0f);
    EXPECT_EQ(table.Find(859), nullptr);
    EXPECT_EQ(table.Find(1331), nullptr);
}

TEST_F(MediaTablesTest, EtfsAndBrokersHaveNamesAndTags) {
    for (BasePreset* p = EtfPreset::Table().First(nullptr, 0); p; p = EtfPreset::Table().Next())
        EXPECT_FALSE(static_cast<EtfPreset*>(p)->Name.empty()) << static_cast<EtfPreset*>(p)->StockNo;
    EXPECT_EQ(static_cast<EtfPreset*>(EtfPreset::Table().FindByName("0050"))->Name, "元大台灣50");
    EXPECT_EQ(static_cast<EtfPreset*>(EtfPreset::Table().FindByName("0056"))->Name, "元大高股息");

    PresetDB& brokers = BrokerPreset::Table();
    for (BasePreset* p = brokers.First(nullptr, 0); p; p = brokers.Next()) {
        const auto* broker = static_cast<BrokerPreset*>(p);
        SCOPED_TRACE(broker->CodeNo);
        EXPECT_EQ(broker->CodeNo.size(), 4u);
        EXPECT_FALSE(broker->Name.empty());
        EXPECT_FALSE(broker->Keyword.empty());
        for (int32_t tag : {broker->Type1, broker->Type2, broker->Type3, broker->Type4, broker->Type5,
                            broker->Type6})
            EXPECT_TRUE(tag == 0 || tag == 1);
    }
    EXPECT_EQ(static_cast<BrokerPreset*>(brokers.FindByName("9800"))->Name, "元大");
    // Tag 1 marks the foreign houses.
    std::set<std::string> foreign;
    for (BasePreset* p = brokers.First(&BrokerPreset::HasType, 0); p; p = brokers.Next())
        foreign.insert(static_cast<BrokerPreset*>(p)->CodeNo);
    EXPECT_TRUE(foreign.contains("8440"));
    EXPECT_TRUE(foreign.contains("1650"));
    // A code that must be missing shows that the condition really leaves rows out.
    EXPECT_FALSE(foreign.contains("9800"));
}

TEST_F(MediaTablesTest, TextsExistInEveryLanguageWithTheCallersConversions) {
    PresetDB& table = StringPreset::Table();
    for (BasePreset* p = table.First(nullptr, 0); p; p = table.Next()) {
        const auto* text = static_cast<StringPreset*>(p);
        SCOPED_TRACE(text->Id());
        EXPECT_FALSE(text->TextTC.empty());
        EXPECT_FALSE(text->Text.empty());
        EXPECT_FALSE(text->TextSC.empty());
        // A translation takes the same arguments as the text it translates.
        EXPECT_EQ(ConversionsOf(text->Text), ConversionsOf(text->TextTC));
        // The letters are compared in the order they appear, so a translation that swaps a "%d"
        // and a "%s" fails even if it numbers its arguments.
        EXPECT_EQ(ConversionsOf(text->TextSC), ConversionsOf(text->TextTC));
    }
    for (const NamedText& named : kNamedTexts) {
        SCOPED_TRACE(named.id);
        const auto* text = static_cast<StringPreset*>(table.Find(named.id));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(ConversionsOf(text->TextTC), named.conversions);
    }

    std::string out;
    // The language holds for the whole process; TearDown puts back the one saved in SetUp.
    SetTextLanguage(1);
    // How an error code is shown: its text, then text 16 with the code in brackets.
    EXPECT_EQ(GetText(out, 16, 9039), "9039");
    EXPECT_EQ(GetText(out, 35), "萬");
    EXPECT_EQ(GetText(out, 36), "億");
    SetTextLanguage(0);
    EXPECT_EQ(GetText(out, 16, 408), "408");
    SetTextLanguage(2);
    EXPECT_EQ(GetText(out, 36), "亿");
}

// The Tarvik strategy table: the count at 40200, then as many triples of title, strategy id and side ("0" bull,
// "1" bear), each id once and nothing past the last triple. A miscounted table would drop or misread signals.
TEST_F(MediaTablesTest, TheTarvikStrategyTableHoldsAsManyTriplesAsItsCount) {
    constexpr int32_t kTarvikTableCount = 40200;
    PresetDB& table = StringPreset::Table();
    std::string text;
    // A text that does not start with a number gives 0, which the next check rejects while
    // printing the text.
    const int32_t count = std::atoi(GetText(text, kTarvikTableCount).c_str());
    ASSERT_GT(count, 0) << text;
    std::set<std::string> ids;
    for (int32_t k = 0; k < count; ++k) {
        // The triples follow the count without gaps: k = 0 covers 40201 to 40203, and k = 1 starts
        // at 40204.
        const int32_t first = kTarvikTableCount + 1 + 3 * k;
        SCOPED_TRACE(first);
        std::string title, id, side;
        EXPECT_FALSE(GetText(title, first).empty());
        GetText(id, first + 1);
        // The search also finds nothing wrong in an empty text, so emptiness is tested separately.
        EXPECT_TRUE(!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) << id;
        EXPECT_TRUE(ids.insert(id).second) << "strategy " << id << " twice";
        GetText(side, first + 2);
        EXPECT_TRUE(side == "0" || side == "1") << side;
    }
    // With a count of 2 the triples end at 40206 and 40207 must not exist. A count that is too low
    // is noticed here, because the next title would be found.
    EXPECT_EQ(table.Find(kTarvikTableCount + 1 + 3 * count), nullptr);
}

}  // namespace
