// The strategy tables induction rows take their titles and bull/bear flags from: a table claiming more
// strategies than it holds is read only as far as its triples go, and a flag is the number its text holds
// (0 for none).
#include "screens/stock/InductionItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

class InductionItemTest : public ::testing::Test {
protected:
    // A text table of its own: base 500 claims 9 strategies and holds five, the third flag empty.
    void SetUp() override {
        std::ofstream table(folder.File("string.txt"), std::ios::binary);
        table << "id\ttype\tText\tTextTC\tTextSC\r\n"
                 "500\t104\t9\t9\t9\r\n"
                 "501\t104\tBreak\t突破\t突破\r\n502\t104\t901\t901\t901\r\n503\t104\t0\t0\t0\r\n"
                 "504\t104\tDrop\t急殺\t急杀\r\n505\t104\t909\t909\t909\r\n506\t104\t1\t1\t1\r\n"
                 "507\t104\tOdd\t奇\t奇\r\n508\t104\t950\t950\t950\r\n509\t104\t\t\t\r\n"
                 "510\t104\tTwo\t二\t二\r\n511\t104\t960\t960\t960\r\n512\t104\t2\t2\t2\r\n"
                 "513\t104\tLess\t減\t减\r\n514\t104\t961\t961\t961\r\n515\t104\t-1\t-1\t-1\r\n";
        table.close();
        testsupport::FolderFileSystem files(folder.Path());
        testsupport::ScopedFileSystem use(&files);
        StringPreset::Table().Clear();
        ASSERT_TRUE(StringPreset::LoadDefault());
    }
    // The real table back for the suites after this one.
    void TearDown() override {
        testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        testsupport::ScopedFileSystem use(&media);
        StringPreset::Table().Clear();
        StringPreset::LoadDefault();
    }

    testsupport::ScopedTempDir folder;
};

TEST_F(InductionItemTest, TheTableIsReadAsFarAsItsTriplesGo) {
    struct Case {
        const char* id;
        bool found;
        const char* title;
        int32_t flag;
    };
    const Case cases[] = {
        {"901", true, "突破", 0}, {"909", true, "急殺", 1},
        {"950", true, "奇", 0},    // an empty flag text holds no number: 0, not a character code
        {"960", true, "二", 2},    // the number, not its first digit
        {"961", true, "減", -1},
        {"999", false, "", -1},   // past the triples present, though the count claims more
        {"", false, "", -1},
    };
    for (const Case& c : cases) {
        StrategyTableEntry entry;
        EXPECT_EQ(FindStrategyEntry(500, c.id, entry), c.found) << c.id;
        EXPECT_EQ(entry.title, c.title) << c.id;
        EXPECT_EQ(entry.flag, c.flag) << c.id;
    }
    StrategyTableEntry entry;
    EXPECT_FALSE(FindStrategyEntry(600, "901", entry)) << "no table at that base";
}

TEST(InductionChangeTextTest, EachFigureCarriesItsOwnSign) {
    const struct {
        double change;
        double rate;
        const char* text;
    } cases[] = {
        {1.5, 1.2, "+1.50(+1.20%)"},  {-0.5, -1.25, "-0.50(-1.25%)"}, {0.0, 0.0, "0.00(0.00%)"},
        {-0.5, 1.2, "-0.50(+1.20%)"},  // figures that disagree keep their own signs, never "+-"
        {1.5, -1.2, "+1.50(-1.20%)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InductionChangeText(c.change, c.rate), c.text) << c.change << " " << c.rate;
}

}  // namespace
