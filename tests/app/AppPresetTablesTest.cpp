// Start-up loading of the preset tables, the documents-folder reload and the shut-down clearing.
#include "app/AppPresetTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FolderFileSystem;

using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// Five columns. Documents copies that reuse this header match the resource table's column count,
// which the reload requires.
const char* const kStockHeader = "id\ttype\tStockNo\tName\tIsListed\n";

// Resource copies of all seven tables, each holding one row whose name says it came from the resources.
void WriteResources(const ScopedTempDir& dir) {
    // A failed ASSERT in this helper leaves only the helper, so SetUp would still go on to load
    // the tables.
    ASSERT_TRUE(
        WriteFileBytes(dir.File("stock.txt"), std::string(kStockHeader) + "1\t2\t2330\tresource\t1\n"));
    ASSERT_TRUE(WriteFileBytes(dir.File("broker.txt"), "id\ttype\tCodeNo\tName\n1\t3\t9800\tresource\n"));
    ASSERT_TRUE(WriteFileBytes(dir.File("future.txt"), "id\ttype\tCode\tName\n1\t4\tCDF\tresource\n"));
    ASSERT_TRUE(WriteFileBytes(dir.File("etf.txt"), "id\ttype\tStockNo\tName\n1\t5\t0050\tresource\n"));
    // The id equals the Time value, and tests look the row up by that number because this table
    // cannot be searched by name.
    ASSERT_TRUE(WriteFileBytes(dir.File("estimate.txt"), "id\ttype\tTime\tMultiple\n901\t6\t901\t1.5\n"));
    ASSERT_TRUE(WriteFileBytes(dir.File("convertible.txt"), "id\ttype\tcbId\tname\n1\t7\t23301\tresource\n"));
    ASSERT_TRUE(
        WriteFileBytes(dir.File("string.txt"), "id\ttype\tText\tTextTC\tTextSC\n5\t104\ten\ttc\tsc\n"));
}

class AppPresetTablesTest : public ::testing::Test {
protected:
    // The order matters: the files must exist and the file system must be installed before the
    // load reads through it.
    void SetUp() override {
        WriteResources(resources_);
        SetFileSystem(&fs_);
        AppLoadPresetTables();
    }
    // Runs before the fixture's members are destroyed, so the installed pointer to fs_ is
    // withdrawn while the object still exists.
    void TearDown() override {
        AppClearPresetTables();
        ResetFileSystem();
    }

    static std::string StockName(const char* number) {
        // The cast of a null pointer is null, so a missing row and a row of another type both end
        // as "(none)".
        const auto* stock = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(number));
        return stock ? stock->Name : "(none)";
    }

    void WriteDocument(const char* name, const std::string& text) {
        ASSERT_TRUE(WriteFileBytes(documents_.File(name), text));
    }

    ScopedTempDir resources_;
    ScopedTempDir documents_;
    // Must stay below resources_: members are built in order of declaration, and this initializer
    // reads its path.
    FolderFileSystem fs_{resources_.Path()};
};

TEST_F(AppPresetTablesTest, StartUpLoadsEveryTableWithItsKeyColumn) {
    EXPECT_EQ(StockName("2330"), "resource");
    EXPECT_NE(BrokerPreset::Table().FindByName("9800"), nullptr);
    EXPECT_NE(FuturePreset::Table().FindByName("CDF"), nullptr);
    EXPECT_NE(EtfPreset::Table().FindByName("0050"), nullptr);
    EXPECT_NE(ConvertibleBondPreset::Table().FindByName("23301"), nullptr);
    EXPECT_NE(EstimatePreset::Table().Find(901), nullptr);
    EXPECT_EQ(EstimatePreset::Table().FindByName("901"), nullptr);  // the estimate table has no name index
    std::string text;
    SetTextLanguage(0);
    EXPECT_EQ(GetText(text, 5), "en");
    // The text language is global, so a 0 left here would reach later tests.
    SetTextLanguage(1);
    EXPECT_EQ(GetPresetDBForType(StockPreset::kType), &StockPreset::Table());
    EXPECT_EQ(GetPresetDBForType(StringPreset::kType), &StringPreset::Table());
}

TEST_F(AppPresetTablesTest, StockCopyIsUsedOnlyWhenWholeAndOfTheSameColumns) {
    struct Case {
        const char* name;
        const char* text;  // null: no documents copy
        const char* expectedName;
        bool keepsUpdateTime;
    };
    // Each refused copy leaves the resource row in place and empties the update time. The broken
    // copy begins with a blank line where the header belongs, and the other-columns copy has four
    // columns against five. Only the good copy replaces the row and keeps the time.
    const Case cases[] = {
        {"missing copy", nullptr, "resource", false},
        {"empty copy", "", "resource", false},
        {"header only", kStockHeader, "resource", false},
        {"broken first line", "\n1\t2\t2330\tdocuments\t1\n", "resource", false},
        {"other column count", "id\ttype\tStockNo\tName\n1\t2\t2330\tdocuments\n", "resource", false},
        {"good copy", "id\ttype\tStockNo\tName\tIsListed\n1\t2\t2330\tdocuments\t1\n", "documents", true},
    };
    for (const Case& c : cases) {
        // Removes the previous case's copy, since a null text writes nothing over it.
        std::remove(documents_.File("stock.txt").c_str());
        if (c.text)
            WriteDocument("stock.txt", c.text);
        // Brings back the resource rows, so the outcome depends on this case alone.
        AppClearPresetTables();
        AppLoadPresetTables();
        // Set anew for each case because the call may empty it, and an empty time would stop the
        // next reload before the copy was looked at.
        std::string lastUpdateTime = "2024/03/05 09:30:00";
        AppReloadPresetTables(documents_.Path(), lastUpdateTime, "");
        EXPECT_EQ(StockName("2330"), c.expectedName) << c.name;
        // One row, not two: a good copy replaces the table's contents and is not added to them.
        EXPECT_EQ(StockPreset::Table().Count(), 1) << c.name;
        EXPECT_EQ(lastUpdateTime.empty(), !c.keepsUpdateTime) << c.name;
    }
}

TEST_F(AppPresetTablesTest, OtherTablesReloadOnlyFromUsableCopies) {
    // Two rows against one in the resources, so a count of 2 shows that the copy was taken whole.
    WriteDocument("stock.txt",
                  std::string(kStockHeader) + "1\t2\t2330\tdocuments\t1\n2\t2\t1101\tdocuments\t2\n");
    WriteDocument("convertible.txt", "id\ttype\tcbId\tname\n4\t7\t65331\tdocuments\n");
    WriteDocument("estimate.txt", "id\ttype\tTime\tMultiple\n");  // header only: not used
    WriteDocument("etf.txt", "broken");                           // no rows: not used
    WriteDocument("future.txt", "id\ttype\tCode\tName\n1\t4\tQFF\tdocuments\n");
    WriteDocument("broker.txt", "id\ttype\tCodeNo\tName\n1\t3\t1020\tdocuments\n");

    std::string lastUpdateTime = "2024/03/05 09:30:00";
    // The folder is given with a trailing slash here and without one elsewhere; both forms must
    // find the files.
    AppReloadPresetTables(documents_.Path() + "/", lastUpdateTime, "");
    EXPECT_EQ(lastUpdateTime, "2024/03/05 09:30:00");
    EXPECT_EQ(StockPreset::Table().Count(), 2);
    EXPECT_EQ(StockName("1101"), "documents");
    // The copy has a different id and name, so the resource row can only be missing because the
    // table was emptied before loading.
    EXPECT_EQ(ConvertibleBondPreset::Table().FindByName("23301"), nullptr);
    EXPECT_NE(ConvertibleBondPreset::Table().FindByName("65331"), nullptr);
    // The unusable copies leave the resource rows standing, and unlike an unusable stock copy they
    // do not empty the update time.
    EXPECT_NE(EstimatePreset::Table().Find(901), nullptr);
    EXPECT_NE(EtfPreset::Table().FindByName("0050"), nullptr);
    EXPECT_NE(FuturePreset::Table().FindByName("QFF"), nullptr);
    EXPECT_EQ(FuturePreset::Table().FindByName("CDF"), nullptr);
    EXPECT_NE(BrokerPreset::Table().FindByName("9800"), nullptr);  // brokers wait for their own update time

    // The third argument alone decides about brokers: it was empty in the first call, and now the
    // same file is loaded.
    AppReloadPresetTables(documents_.Path(), lastUpdateTime, "2024/03/05 10:00:00");
    EXPECT_EQ(BrokerPreset::Table().FindByName("9800"), nullptr);
    EXPECT_NE(BrokerPreset::Table().FindByName("1020"), nullptr);
}

TEST_F(AppPresetTablesTest, NoUpdateTimesMeanNoReload) {
    // Both copies are usable, so only the empty times can be what holds the reload back.
    WriteDocument("stock.txt", std::string(kStockHeader) + "1\t2\t2330\tdocuments\t1\n");
    WriteDocument("broker.txt", "id\ttype\tCodeNo\tName\n1\t3\t1020\tdocuments\n");
    std::string lastUpdateTime;
    AppReloadPresetTables(documents_.Path(), lastUpdateTime, "");
    EXPECT_EQ(StockName("2330"), "resource");
    EXPECT_NE(BrokerPreset::Table().FindByName("9800"), nullptr);
}

TEST_F(AppPresetTablesTest, ShutDownClearsEveryTable) {
    // TearDown clears once more after this, so clearing tables that are already empty has to work.
    AppClearPresetTables();
    for (PresetDB* table :
         {&StockPreset::Table(), &BrokerPreset::Table(), &FuturePreset::Table(), &EtfPreset::Table(),
          &EstimatePreset::Table(), &ConvertibleBondPreset::Table(), &StringPreset::Table()})
        EXPECT_EQ(table->Count(), 0);
    // A text that is not found must overwrite the old value with an empty one.
    std::string text = "stale";
    EXPECT_EQ(GetText(text, 5), "");
}

}  // namespace
