// The edited stock list's shared steps: stacking takes no room for the rows not shown, the numbers kept and
// the one-listing check pass over removed rows and the add cell, and the row text and number come from the
// stock table and the text's first blank.
#include "screens/stock/EditableStockList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StockPreset.h"
#include "screens/ScreenHostFixture.h"

namespace editablestocklisttest {
namespace {

// A group editor's row: hidden when removed or unknown to the table.
struct Row {
    int32_t y = -1;
    int32_t height = -1;
    std::string stockNo;
    bool removed = false;
    bool known = true;
    bool Shown() const { return known && !removed; }
};

// A wrapping editor's cell, the add cell among them.
struct Cell {
    std::string stockNo;
    bool removed = false;
    bool IsAddCell() const { return stockNo == "0000"; }
};

// The comparison's entry: every one shown and kept.
struct Entry {
    int32_t y = -1;
    int32_t height = -1;
    std::string stockNo;
};

TEST(EditableStockListTest, StackingGivesTheShownRowsTheirPlacesAndTheListItsHeight) {
    std::vector<Row> rows = {{.stockNo = "2330"},
                             {.stockNo = "2317", .removed = true},
                             {.stockNo = "9999", .known = false},
                             {.stockNo = "2454"}};
    EXPECT_EQ(stocklist::Stack(rows, 30), 60);
    EXPECT_EQ(rows[0].y, 0);
    EXPECT_EQ(rows[3].y, 30);
    EXPECT_EQ(rows[3].height, 30);
    // The hidden rows keep what they had.
    EXPECT_EQ(rows[1].y, -1);
    EXPECT_EQ(rows[2].height, -1);

    std::vector<Entry> entries = {{.stockNo = "2330"}, {.stockNo = "2330"}, {.stockNo = "2317"}};
    EXPECT_EQ(stocklist::Stack(entries, 25), 75);
    EXPECT_EQ(entries[2].y, 50);
    EXPECT_EQ(stocklist::KeptNumbers(entries), (std::vector<std::string>{"2330", "2330", "2317"}));
}

TEST(EditableStockListTest, RemovedRowsAndTheAddCellAreNeitherKeptNorHeld) {
    // A number the table lacks is kept: the save writes it back.
    const std::vector<Row> rows = {{.stockNo = "2330", .removed = true},
                                   {.stockNo = "9999", .known = false},
                                   {.stockNo = "2317"}};
    EXPECT_EQ(stocklist::KeptNumbers(rows), (std::vector<std::string>{"9999", "2317"}));
    EXPECT_FALSE(stocklist::Holds(rows, "2330"));
    EXPECT_TRUE(stocklist::Holds(rows, "9999"));
    EXPECT_TRUE(stocklist::Holds(rows, "2317"));

    const std::vector<Cell> cells = {{"2454"}, {"2330", true}, {"0000"}};
    EXPECT_EQ(stocklist::KeptNumbers(cells), (std::vector<std::string>{"2454"}));
    EXPECT_FALSE(stocklist::Holds(cells, "0000"));
    EXPECT_FALSE(stocklist::Holds(cells, "2330"));
    EXPECT_TRUE(stocklist::Holds(cells, "2454"));
}

TEST(EditableStockListTest, RowTextsComeFromTheStockTableAndNumbersFromTheFirstBlank) {
    testsupport::ScopedTempDir folder;
    ASSERT_TRUE(screenhost::LoadStockTable(folder, {{"2330", "台積電", 1}}));
    EXPECT_EQ(stocklist::RowText("2330"), "2330 台積電");
    EXPECT_EQ(stocklist::RowText("9999"), "");
    EXPECT_NE(StockPreset::Find("2330"), nullptr);
    EXPECT_EQ(StockPreset::Find("9999"), nullptr);
    StockPreset::Table().Clear();

    const struct {
        const char* text;
        const char* number;
    } cases[] = {{"2330 台積電", "2330"}, {"2330", "2330"}, {"", ""}, {" 2330", ""}, {"00632R 元大 反1", "00632R"}};
    for (const auto& c : cases)
        EXPECT_EQ(stocklist::NumberOf(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace editablestocklisttest
