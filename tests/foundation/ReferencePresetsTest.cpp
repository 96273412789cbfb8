// The six reference tables: their columns, keys, loaders and filters, and the convertible-bond record copy.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/BrokerPreset.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/DataNode.h"
#include "foundation/EstimatePreset.h"
#include "foundation/EtfPreset.h"
#include "foundation/FuturePreset.h"
#include "foundation/IFileSystem.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FolderFileSystem;

using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// Makes a folder file system current for the life of the scope.
class ScopedFolderFileSystem {
public:
    // The folder file system is a member so that it outlives its use: the destructor body resets
    // the current file system before fs_ is destroyed. Loaders that ask for a bare name such as
    // stock.txt find it in this folder meanwhile.
    explicit ScopedFolderFileSystem(const std::string& folder) : fs_(folder) { SetFileSystem(&fs_); }
    ~ScopedFolderFileSystem() { ResetFileSystem(); }

private:
    FolderFileSystem fs_;
};

// Each test starts from empty tables with the key column set as at start-up.
class ReferencePresetsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        // The tables are shared by the whole process, so rows left by another test would be found
        // here; Reset therefore runs before and after each test. Clear drops the rows but leaves
        // prototypes and the next id as they were. Column 2 holds the key in these five tables,
        // while EstimatePreset, cleared below, is looked up by id.
        for (PresetDB* table : {&StockPreset::Table(), &BrokerPreset::Table(), &FuturePreset::Table(),
                                &EtfPreset::Table(), &ConvertibleBondPreset::Table()}) {
            table->Clear();
            table->SetNameColumn(2);
        }
        EstimatePreset::Table().Clear();
    }

    ScopedTempDir dir_;
};

TEST_F(ReferencePresetsTest, ClassesCarryTheirTypeCodesNamesAndFiles) {
    struct Case {
        BasePreset* preset;
        int32_t type;
        const char* className;
        const char* file;
    };
    // The cases and the list of files below are in the same order, so index i pairs them. Each
    // preset made here is owned by the test and released at the end of its round.
    const Case cases[] = {
        {new StockPreset(), 2, "StockPreset", GetStockPresetFile()},
        {new BrokerPreset(), 3, "BrokerPreset", GetBrokerPresetFile()},
        {new FuturePreset(), 4, "FuturePreset", GetFuturePresetFile()},
        {new EtfPreset(), 5, "EtfPreset", GetEtfPresetFile()},
        {new EstimatePreset(), 6, "EstimatePreset", GetEstimatePresetFile()},
        {new ConvertibleBondPreset(), 7, "ConvertibleBondPreset", GetConvertibleBondPresetFile()},
    };
    const char* const files[] = {"stock.txt", "broker.txt",   "future.txt",
                                 "etf.txt",   "estimate.txt", "convertible.txt"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.preset->GetType(), c.type);
        EXPECT_STREQ(c.preset->GetClassName(), c.className);
        EXPECT_STREQ(c.file, files[i]);
        EXPECT_EQ(c.preset->GetAuxData(), 0);
        BasePreset* fresh = c.preset->New();
        EXPECT_EQ(fresh->Id(), -1);
        EXPECT_EQ(fresh->GetType(), c.type);
        // Reference rows carry no "id" or "type" children.
        DataNode row;
        // Saving an untouched preset lists the children that Serialize produces. The id and type
        // cells of a saved file, seen in the stock save test below, therefore come from the table
        // and not from the preset.
        fresh->Serialize(row, true);
        EXPECT_EQ(row.FindChild("id"), nullptr) << c.className;
        EXPECT_EQ(row.FindChild("type"), nullptr) << c.className;
        fresh->Release();
        c.preset->Release();
    }
}

TEST_F(ReferencePresetsTest, DefaultLoadersReadTheResourceFilesByKey) {
    // The third column is the key in five of the six files. The estimate file differs: its row id
    // 901 equals its time, and that id is what the test looks up.
    ASSERT_TRUE(WriteFileBytes(dir_.File("stock.txt"),
                               "id\ttype\tStockNo\tName\tIsListed\tEPS\tNumberOfShares\n"
                               "1\t2\t2330\tChip Co\t1\t32.85\t25930380\n"
                               "2\t2\t6488\tWafer Co\t2\t-1.5\t0\n"));
    ASSERT_TRUE(
        WriteFileBytes(dir_.File("broker.txt"), "id\ttype\tCodeNo\tName\tType3\n1\t3\t9800\tBranch\t1\n"));
    ASSERT_TRUE(
        WriteFileBytes(dir_.File("future.txt"), "id\ttype\tCode\tStockNo\tName\n1\t4\tCDF\t2330\tChip F\n"));
    ASSERT_TRUE(
        WriteFileBytes(dir_.File("etf.txt"), "id\ttype\tStockNo\tName\tAnnual\n1\t5\t0050\tTop 50\t0.25\n"));
    ASSERT_TRUE(WriteFileBytes(dir_.File("estimate.txt"), "id\ttype\tTime\tMultiple\n901\t6\t901\t12.5\n"));
    ASSERT_TRUE(WriteFileBytes(
        dir_.File("convertible.txt"),
        "id\ttype\tcbId\tstockId\tendMonthBalance\tamount\n1\t7\t23301\t2330\t12345678.5\t9\n"));
    ScopedFolderFileSystem fs(dir_.Path());
    ASSERT_TRUE(StockPreset::LoadDefault());
    ASSERT_TRUE(BrokerPreset::LoadDefault());
    ASSERT_TRUE(FuturePreset::LoadDefault());
    ASSERT_TRUE(EtfPreset::LoadDefault());
    ASSERT_TRUE(EstimatePreset::LoadDefault());
    ASSERT_TRUE(ConvertibleBondPreset::LoadDefault());

    const auto* chip = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName("2330"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->Name, "Chip Co");
    EXPECT_EQ(chip->IsListed, 1);
    EXPECT_FLOAT_EQ(chip->EPS, 32.85f);
    EXPECT_EQ(chip->NumberOfShares, 25930380);
    EXPECT_EQ(dynamic_cast<StockPreset*>(StockPreset::Table().FindByName("6488"))->EPS, -1.5f);
    EXPECT_EQ(dynamic_cast<BrokerPreset*>(BrokerPreset::Table().FindByName("9800"))->Type3, 1);
    EXPECT_EQ(dynamic_cast<FuturePreset*>(FuturePreset::Table().FindByName("CDF"))->StockNo, "2330");
    EXPECT_FLOAT_EQ(dynamic_cast<EtfPreset*>(EtfPreset::Table().FindByName("0050"))->Annual, 0.25f);
    const auto* minute = dynamic_cast<EstimatePreset*>(EstimatePreset::Table().Find(901));
    ASSERT_NE(minute, nullptr);
    EXPECT_EQ(minute->Time, 901);
    EXPECT_FLOAT_EQ(minute->Multiple, 12.5f);
    const auto* bond =
        dynamic_cast<ConvertibleBondPreset*>(ConvertibleBondPreset::Table().FindByName("23301"));
    ASSERT_NE(bond, nullptr);
    // Between 8388608 and 16777216 neighbouring floats are 1 apart, so the .5 would be lost if the
    // cell passed through a float on its way.
    EXPECT_DOUBLE_EQ(bond->endMonthBalance, 12345678.5);  // beyond a float's precision
    EXPECT_EQ(bond->amount, 9);

    // The file loader adds rows without clearing.
    ASSERT_TRUE(WriteFileBytes(dir_.File("more.txt"), "id\ttype\tStockNo\n3\t2\t1101\n"));
    ASSERT_TRUE(StockPreset::LoadFile(dir_.File("more.txt")));
    EXPECT_EQ(StockPreset::Table().Count(), 3);
}

TEST_F(ReferencePresetsTest, TextFiltersTreatEmptyTextAsTheirClassSays) {
    PresetDB& stocks = StockPreset::Table();
    stocks.RegisterPrototype(new StockPreset());
    PresetDB& etfs = EtfPreset::Table();
    etfs.RegisterPrototype(new EtfPreset());
    PresetDB& futures = FuturePreset::Table();
    PresetDB& bonds = ConvertibleBondPreset::Table();
    // Ids 1 to 4 are given, as a table's next id outlives the Clear between tests.
    int32_t id = 0;
    // Presets 1 to 4 get the texts empty, Alpha, Beta and Alpha in the fields that the filters
    // below look at. The repeated text shows that a walk returns all matches, and the empty one
    // tells filters that accept empty text from those that refuse it.
    for (const char* name : {"", "Alpha", "Beta", "Alpha"}) {
        ++id;
        auto* stock = new StockPreset();
        stock->SetId(id);
        stock->Name = name;
        stock->IndustryName = name;
        stock->Classification = name;
        stock->GroupName = name;
        stocks.Add(stock);
        auto* etf = new EtfPreset();
        etf->SetId(id);
        etf->Name = name;
        etfs.Add(etf);
        auto* future = new FuturePreset();
        future->SetId(id);
        future->StockNo = name;
        futures.Add(future);
        auto* bond = new ConvertibleBondPreset();
        bond->SetId(id);
        bond->stockId = name;
        bonds.Add(bond);
    }
    // The text goes through the walk as an integer holding its address, which the filters turn
    // back into a pointer; a null text arrives as 0. First keeps filter and text for the Next
    // calls.
    auto ids = [](PresetDB& table, PresetFilter filter, const char* text) {
        std::vector<int32_t> found;
        for (BasePreset* p = table.First(filter, reinterpret_cast<intptr_t>(text)); p; p = table.Next())
            found.push_back(p->Id());
        return found;
    };
    struct Case {
        PresetDB* table;
        PresetFilter filter;
        const char* text;
        std::vector<int32_t> ids;
    };
    // Preset 1 has empty text, so an empty search would find it by plain comparison. The ETF and
    // future filters compare that way and return 1, while the stock and bond filters refuse empty
    // text and return nothing. The last case runs a stock filter over ETF rows whose name Beta
    // would match, so only the class can be the reason for the empty result.
    const Case cases[] = {
        {&stocks, StockPreset::MatchName, "Alpha", {2, 4}},
        {&stocks, StockPreset::MatchName, "", {}},  // empty text accepts none
        {&stocks, StockPreset::MatchName, nullptr, {}},
        {&stocks, StockPreset::MatchIndustryName, "Beta", {3}},
        {&stocks, StockPreset::MatchIndustryName, "", {}},
        {&stocks, StockPreset::MatchClassification, "Alpha", {2, 4}},
        {&stocks, StockPreset::MatchGroupName, "Beta", {3}},
        {&stocks, StockPreset::MatchGroupName, "Alp", {}},  // whole text, byte-wise
        {&etfs, EtfPreset::MatchName, "", {1}},             // two empty texts are equal
        {&etfs, EtfPreset::MatchName, "Beta", {3}},
        {&futures, FuturePreset::MatchStockNo, "", {1}},
        {&futures, FuturePreset::MatchStockNo, "Alpha", {2, 4}},
        {&bonds, ConvertibleBondPreset::MatchStockId, "", {}},
        {&bonds, ConvertibleBondPreset::MatchStockId, "Alpha", {2, 4}},
        {&etfs, StockPreset::MatchName, "Beta", {}},  // a filter of another class accepts nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(*c.table, c.filter, c.text), c.ids) << (c.text ? c.text : "(null)");
}

TEST_F(ReferencePresetsTest, BrokerHasTypeReadsOneTagFlag) {
    PresetDB& brokers = BrokerPreset::Table();
    // Only a flag above 0 counts: 1, 2 and 1 pass, 0 and -1 do not, which leaves ids 1, 3 and 5.
    // The filter's argument counts from 0, so 2 selects Type3.
    const int32_t type3[] = {1, 0, 2, -1, 1};
    int32_t id = 0;
    for (int32_t flag : type3) {
        auto* broker = new BrokerPreset();
        broker->SetId(++id);  // ids 1 to 5, whatever the table's next id is
        broker->Type3 = flag;
        // Type1 gets 0, 1, -1, 2 and 0, which is above 0 just where Type3 is not, so a filter
        // reading the wrong flag would return other ids. It also makes preset 2 the first match
        // for argument 0.
        broker->Type1 = 1 - flag;
        brokers.Add(broker);
    }
    std::vector<int32_t> found;
    for (BasePreset* p = brokers.First(BrokerPreset::HasType, 2); p; p = brokers.Next())
        found.push_back(p->Id());
    EXPECT_EQ(found, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(brokers.First(BrokerPreset::HasType, 6), nullptr);
    EXPECT_EQ(brokers.First(BrokerPreset::HasType, -1), nullptr);
    EXPECT_EQ(brokers.First(BrokerPreset::HasType, 0)->Id(), 2);  // Type1 = 1
}

TEST_F(ReferencePresetsTest, ConvertibleBondReadsBothIssueSpellingsAndKeepsThemOnSave) {
    const char* const headers[] = {"issuType\tissuBroker", "issueType\tissueBroker"};
    for (const char* names : headers) {
        PresetDB& bonds = ConvertibleBondPreset::Table();
        bonds.Clear();
        bonds.RegisterPrototype(new ConvertibleBondPreset());
        const std::string path = dir_.File("convertible.txt");
        ASSERT_TRUE(
            WriteFileBytes(path, std::string("id\ttype\tcbId\t") + names + "\n1\t7\t11\tpublic\tBank\n"));
        ASSERT_TRUE(ConvertibleBondPreset::LoadFile(path));
        auto* bond = dynamic_cast<ConvertibleBondPreset*>(bonds.FindByName("11"));
        ASSERT_NE(bond, nullptr) << names;
        EXPECT_EQ(bond->issueType, "public") << names;
        EXPECT_EQ(bond->issueBroker, "Bank") << names;

        // Save writes the header that was loaded, so the file keeps its spelling in each round and
        // the values must appear under it. Clearing before the second load makes sure that the
        // bond found is read from the saved file and not left in memory.
        ASSERT_TRUE(bonds.Save(path.c_str(), true, true));
        bonds.Clear();
        ASSERT_TRUE(ConvertibleBondPreset::LoadFile(path));
        bond = dynamic_cast<ConvertibleBondPreset*>(bonds.FindByName("11"));
        ASSERT_NE(bond, nullptr) << names;
        EXPECT_EQ(bond->issueType, "public") << names;
        EXPECT_EQ(bond->issueBroker, "Bank") << names;
    }
    // The correct spelling is written, and wins when a row holds both.
    DataNode row;
    // This preset and the one below live on the stack, so they must not be added to a table or
    // released: the last Release would delete them.
    ConvertibleBondPreset bond;
    bond.issueType = "private";
    bond.Serialize(row, true);
    ASSERT_NE(row.FindChild("issueType"), nullptr);
    EXPECT_EQ(row.FindChild("issueType")->value, "private");
    // Saving has filled both spellings. Changing the misspelled child alone makes the two
    // disagree, so reading shows which one wins.
    row.FindChild("issuType")->value = "stale";
    ConvertibleBondPreset read;
    read.Serialize(row, false);
    EXPECT_EQ(read.issueType, "private");
}

TEST_F(ReferencePresetsTest, CopyFromTakesEveryField) {
    // Every field with a value of its own, none of them a default, so a missed or swapped field shows.
    using Fields = ConvertibleBondFields;
    // Each entry pairs a pointer to a member with a value, so one loop can fill the record and
    // another can compare the preset. The pointers work on both because ConvertibleBondPreset
    // derives from ConvertibleBondFields. A field added to the record needs an entry here and a
    // new total in the count below, where 18 texts, 14 floats, 6 integers and one double make 39.
    const struct {
        std::string Fields::*field;
        const char* value;
    } texts[] = {
        {&Fields::cbId, "65331"},
        {&Fields::name, "Bond"},
        {&Fields::stockId, "6533"},
        {&Fields::stockName, "Maker"},
        {&Fields::tcri, "5"},
        {&Fields::issueType, "public"},
        {&Fields::issueBroker, "Bank"},
        {&Fields::approvalDate, "2024/01/02"},
        {&Fields::receiveDate, "2024/01/03"},
        {&Fields::effectiveDate, "2024/01/04"},
        {&Fields::expiryDate, "2027/01/04"},
        {&Fields::inquiryBidDateBegin, "2024/01/05"},
        {&Fields::inquiryBidDateEnd, "2024/01/06"},
        {&Fields::listingDate, "2024/01/07"},
        {&Fields::dismantlingDate, "2024/01/08"},
        {&Fields::startStopingConversion, "2024/05/01"},
        {&Fields::endStopingConversion, "2024/05/10"},
        {&Fields::expiryDate14399, "2027/02/01"},
    };
    const struct {
        float Fields::*field;
        float value;
    } floats[] = {
        {&Fields::premiumRate, 101.5f},   {&Fields::conversionPrice, 55.25f},
        {&Fields::existance, 0.75f},      {&Fields::sellBack, 101.0f},
        {&Fields::issuePrice, 100.5f},    {&Fields::lastClose, 110.25f},
        {&Fields::spreadRate, -1.5f},     {&Fields::volume5Davg, 280.5f},
        {&Fields::minBidPrice, 100.125f}, {&Fields::maxBidPrice, 120.375f},
        {&Fields::avgBidPrice, 110.625f}, {&Fields::conversionPrice14399, 54.5f},
        {&Fields::refPrice14399, 60.75f}, {&Fields::issuePrice14399, 99.5f},
    };
    const struct {
        int32_t Fields::*field;
        int32_t value;
    } ints[] = {
        {&Fields::amount, 1000}, {&Fields::issuePeriod, 3},         {&Fields::volume, 321},
        {&Fields::revoke, 1},    {&Fields::conversionShares, 4000}, {&Fields::issueAmount14399, 7},
    };
    // The only double of the record stands outside the tables. Near this value floats are 64
    // apart, so a copy that passed through a float would no longer be equal.
    const double endMonthBalance = 987654321.25;
    // The table names all 39 fields of the record.
    ASSERT_EQ(std::size(texts) + std::size(floats) + std::size(ints) + 1, 39u);

    ConvertibleBondFields record;
    for (const auto& f : texts)
        record.*f.field = f.value;
    for (const auto& f : floats)
        record.*f.field = f.value;
    for (const auto& f : ints)
        record.*f.field = f.value;
    record.endMonthBalance = endMonthBalance;

    ConvertibleBondPreset bond;
    // The id is set first to show that CopyFrom takes the record's fields only and leaves the id
    // in place.
    bond.SetId(12);
    bond.CopyFrom(record);
    EXPECT_EQ(bond.Id(), 12);
    for (const auto& f : texts)
        EXPECT_EQ(bond.*f.field, f.value);
    for (const auto& f : floats)
        EXPECT_EQ(bond.*f.field, f.value) << "float field of value " << f.value;
    for (const auto& f : ints)
        EXPECT_EQ(bond.*f.field, f.value) << "integer field of value " << f.value;
    EXPECT_EQ(bond.endMonthBalance, endMonthBalance);

    // Written through its columns: 39 fields, two of them under both spellings.
    DataNode copied;
    bond.Serialize(copied, true);
    ASSERT_EQ(copied.children.size(), 41u);
    // The value is written with six significant digits, so 987654321.25 becomes 9.87654e+08.
    // CopyFrom keeps it exactly, but a saved cell does not.
    EXPECT_EQ(copied.FindChild("endMonthBalance")->value, "9.87654e+08");
    EXPECT_EQ(copied.FindChild("issuBroker")->value, "Bank");
}

TEST_F(ReferencePresetsTest, StockSaveWritesTheLoadedHeader) {
    PresetDB& stocks = StockPreset::Table();
    stocks.RegisterPrototype(new StockPreset());
    const std::string path = dir_.File("stock.txt");
    // The header puts EPS before IsListed and names just four fields besides id and type. Save has
    // to follow this loaded header and not the class's own, longer list of fields.
    ASSERT_TRUE(WriteFileBytes(path, "id\ttype\tStockNo\tName\tEPS\tIsListed\n1\t2\t2330\tChip\t1.5\t1\n"));
    ASSERT_TRUE(StockPreset::LoadFile(path));
    auto* added = new StockPreset();
    added->SetId(2);  // a table's next id outlives Clear, so the test picks the id itself
    added->StockNo = "1101";
    added->Name = "Cement";
    // The float nearest to 0.1 is slightly off, yet it has to be written as 0.1 and not with the
    // digits of the rounding error.
    added->EPS = 0.1f;
    added->IsListed = 2;
    stocks.Add(added);
    EXPECT_EQ(stocks.FindByName("1101"), added);
    ASSERT_TRUE(stocks.Save(path.c_str(), true, true));
    EXPECT_EQ(ReadFileBytes(path),
              "\xEF\xBB\xBFid\ttype\tStockNo\tName\tEPS\tIsListed\r\n"
              "1\t2\t2330\tChip\t1.5\t1\r\n"
              "2\t2\t1101\tCement\t0.1\t2\r\n");
}

}  // namespace
