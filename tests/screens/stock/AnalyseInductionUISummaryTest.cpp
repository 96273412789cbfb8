// The stock induction panel's texts: the summary line, the nine legends, the signal rows named through the
// text table's signal table, their order, group headers and the group filters.
#include "screens/stock/AnalyseInductionUIScreenFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/StringPreset.h"

namespace analyseinductionuisummarytest {
using namespace inductscreentest;

namespace {

using Bar = AnalyseInductionUI::InductionBar;

std::string Text(int32_t id) {
    std::string text;
    GetText(text, id);
    return text;
}

Bar PriceBar(float open, float high, float low, float close) {
    Bar bar;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.shortDate = "03/15";
    return bar;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class InductionTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

class InductionRowsTest : public ScreenFixture {};

}  // namespace

// The date and prices in the colour of the bar's direction, then the change against the previous close in
// its own colour with its rate and mark: a change of exactly 0 is white without signs, a previous close of 0
// shows no rate, and without a previous bar there is no change part.
TEST_F(InductionTextsTest, SummaryLineChangePart) {
    const std::array<bool, AnalyseInductionUI::kBitCheckCount> none{};
    const struct {
        const char* name;
        Bar bar;
        bool hasPrevious;
        float previousClose;
        int32_t priceText;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"rise",
         PriceBar(100, 106, 99, 105),
         true,
         100,
         111,
         {"#e13b3b\">+5.00(+5.00%)" + Text(1) + "</font> "},
         {"#31a931\">"}},
        {"fall",
         PriceBar(100, 101, 94, 95),
         true,
         100,
         112,
         {"#31a931\">-5.00(-5.00%)" + Text(2) + "</font> "},
         {"+"}},
        {"unchanged",
         PriceBar(100, 101, 99, 100),
         true,
         100,
         110,
         {"#ffffff\">0.00(0.00%)</font> "},
         {"+", Text(1), Text(2)}},
        {"previous close 0",
         PriceBar(1, 2, 1, 2),
         true,
         0,
         111,
         {"#e13b3b\">+2.00" + Text(1) + "</font> "},
         {"%", "inf", "nan"}},
        {"no previous", PriceBar(100, 106, 99, 105), false, 0, 111, {}, {"<font color=\"#e13b3b\">+", "%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bar previous = PriceBar(c.previousClose, c.previousClose, c.previousClose, c.previousClose);
        const std::string line =
            AnalyseInductionUI::SummaryLine(c.bar, c.hasPrevious ? &previous : nullptr, none);
        std::string prices[4];
        GetText(prices[0], c.priceText, static_cast<double>(c.bar.open));
        GetText(prices[1], c.priceText, static_cast<double>(c.bar.high));
        GetText(prices[2], c.priceText, static_cast<double>(c.bar.low));
        GetText(prices[3], c.priceText, static_cast<double>(c.bar.close));
        std::string head;
        GetText(head, 121, std::string("03/15"), prices[0], prices[1], prices[2], prices[3]);
        EXPECT_EQ(line.substr(0, head.size()), head);
        for (const std::string& part : c.present)
            EXPECT_TRUE(Has(line, part)) << line << "\n lacks " << part;
        for (const std::string& part : c.absent)
            EXPECT_FALSE(Has(line, part)) << line << "\n has " << part;
    }
}

// The averages the switches show: ma8 and ma22 under the first switch with the close's mark against each
// (text 3 when equal or without a previous bar), ma5/10/20 under switches 5-7 with their own trend marks; an
// average of 0 is left out.
TEST_F(InductionTextsTest, SummaryLineAverages) {
    Bar previous = PriceBar(100, 100, 100, 100);
    previous.sma5 = 99.0f;
    previous.sma10 = 101.0f;
    Bar bar = PriceBar(100, 102, 99, 101);
    bar.ma8 = 101.0f;    // equal to the close
    bar.ma22 = 100.5f;   // below the close
    bar.sma5 = 100.0f;   // rose
    bar.sma10 = 100.0f;  // fell
    bar.sma20 = 0.0f;    // none yet
    const std::string ma8 = "<font color=\"#FF63B3\">" + Text(8201) + Text(3) + "</font>  ";
    const std::string ma22 = "<font color=\"#9EC8FF\">" + Text(8202) + Text(1) + "</font>";
    std::string ma5, ma10;
    GetText(ma5, 7201, Text(7001), 5, Text(1), 100.0);
    GetText(ma10, 7201, Text(7002), 10, Text(2), 100.0);
    const struct {
        std::array<bool, 8> switches;
        bool withPrevious;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {{true, false, false, false, false, true, true, true},
         true,
         {ma8 + ma22, ma5, ma10},
         {"MA20", "MA 20"}},
        {{false, true, true, true, true, false, false, false}, true, {}, {"#FF63B3", "#9EC8FF", ma5, ma10}},
        {{true, false, false, false, false, false, false, false},
         false,
         {"<font color=\"#9EC8FF\">" + Text(8202) + Text(3) + "</font>"},
         {ma5}},
    };
    for (const auto& c : cases) {
        const std::string line =
            AnalyseInductionUI::SummaryLine(bar, c.withPrevious ? &previous : nullptr, c.switches);
        for (const std::string& part : c.present)
            EXPECT_TRUE(Has(line, part)) << line << "\n lacks " << part;
        for (const std::string& part : c.absent)
            EXPECT_FALSE(Has(line, part)) << line << "\n has " << part;
    }
}

// Each function's legend from its value cells; the corporate figures as net buying or selling in lots, a
// figure of 0 as the title alone (the dealers' without their usage); a number outside 0-8 gives nothing.
TEST_F(InductionTextsTest, LegendTexts) {
    Bar previous;
    previous.k9 = 50.0f;
    previous.d9 = 60.0f;
    previous.macd = 1.0f;
    previous.osc = 0.5f;
    Bar bar;
    bar.volume = 1234;
    bar.k9 = 55.0f;
    bar.d9 = 60.0f;
    bar.macd = 0.5f;
    bar.osc = 0.25f;
    bar.rsi5 = 70.0f;
    bar.rsi10 = 65.0f;
    bar.corpCol5 = 0;
    bar.corpCol12 = -120;
    bar.corpCol19 = 5;
    bar.corpCol23 = 30;
    bar.bias5 = -2.5f;
    auto value = [](float v, int32_t mark) {
        std::string text;
        GetText(text, 9, static_cast<double>(v));
        return text + Text(mark);
    };
    std::string volume, kd, kdAlone, macd, rsi, usage, bias;
    GetText(volume, 122, 1234);
    GetText(kd, 126, value(55.0f, 1), value(60.0f, 3));
    GetText(kdAlone, 126, value(55.0f, 3), value(60.0f, 3));
    GetText(macd, 125, value(0.75f, 2), value(0.5f, 2), value(0.25f, 2));
    GetText(rsi, 127, 5, value(70.0f, 1), 10, value(65.0f, 1));
    GetText(usage, 51, 30);
    FormatTextArgs(bias, "%s <font color=\"%s\">%.02f%%</font>", Text(296), Text(7026), -2.5);
    const struct {
        int32_t function;
        bool withPrevious;
        std::string expected;
    } cases[] = {
        {0, true, volume},
        {1, true, kd},
        {1, false, kdAlone},
        {2, true, macd},
        {3, true, rsi},
        {4, true, Text(267)},
        {5, true, Text(268) + Text(53) + "120 " + Text(50)},
        {6, true, Text(269) + Text(52) + "5 " + Text(50) + usage},
        {7, true, bias},
        {8, true, Text(298)},
        {9, true, ""},
        {-1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(AnalyseInductionUI::LegendText(c.function, bar, c.withPrevious ? &previous : nullptr),
                  c.expected);
    }
    bar.corpCol19 = 0;
    EXPECT_EQ(AnalyseInductionUI::LegendText(6, bar, nullptr), Text(269));
}

// A history record becomes a row: named and coloured by the signal table (flag 0 red, else green), or by
// its own name and the second character of its id when the table does not list it; date and time cut from
// its key; price and change with the change's colour and mark. A key of 11 characters gives no row.
TEST_F(InductionTextsTest, SignalRowFromARecord) {
    const uint32_t red = 0x3B3BE1, green = 0x31A931, white = 0xFFFFFF;
    const struct {
        const char* time;
        const char* id;
        float change;
        bool made;
        std::string title;
        uint32_t titleColour;
        std::string changeText;
        uint32_t changeColour;
    } cases[] = {
        // A rise is written with its plus sign, as a fall comes with its minus; each figure with its own.
        {"202612010905", "A101", 1.5f, true, Text(40001), red, "+1.50(+1.20%)" + Text(1), red},
        {"202612011400", "B201", -0.5f, true, Text(40010), green, "-0.50(+1.20%)" + Text(2), green},
        {"202612010905", "X1", 0.0f, true, "own", red, "0.00(+1.20%)", white},
        {"202612010905", "X2", 0.0f, true, "own", green, "0.00(+1.20%)", white},
        {"202612010905", "Q", 0.0f, true, "own", red, "0.00(+1.20%)", white},
        {"2026120", "A101", 0.0f, false, "", 0, "", 0},  // 11 characters with the symbol
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.id);
        RefPtr<datacenter::StrategyHistory> record = Signal(c.time, c.id, "own", 10.5f, c.change, 1.2f);
        InductionItem row;
        row.title = "untouched";
        ASSERT_EQ(AnalyseInductionUI::FillSignalRow(*record, row), c.made);
        if (!c.made) {
            EXPECT_EQ(row.title, "untouched");
            continue;
        }
        EXPECT_EQ(row.key, c.id);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.titleColour, c.titleColour);
        EXPECT_EQ(row.dateText, "2026/12/01");
        EXPECT_EQ(row.timeText,
                  std::string(c.time).substr(8, 2) + ":" + std::string(c.time).substr(10, 2) + Text(18));
        EXPECT_EQ(row.valueText, "10.5");
        EXPECT_EQ(row.changeText, c.changeText);
        EXPECT_EQ(row.changeColour, c.changeColour);
        EXPECT_TRUE(row.shown);
    }
}

// The table's flag is a number: any but 0 is a falling signal's green, and a text holding no number is 0.
TEST_F(InductionTextsTest, TheSignalTableFlagIsReadAsANumber) {
    const uint32_t red = 0x3B3BE1, green = 0x31A931;
    const struct {
        const char* flag;
        uint32_t colour;
    } cases[] = {{"0", red}, {"1", green}, {"2", green}, {"-1", green}, {"x", red}, {"", red}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        screenhost::ScopedText flag(40003, c.flag);
        RefPtr<datacenter::StrategyHistory> record = Signal("202612010905", "A101", "own", 10.5f, 0.0f, 0.0f);
        InductionItem row;
        ASSERT_TRUE(AnalyseInductionUI::FillSignalRow(*record, row));
        EXPECT_EQ(row.title, Text(40001));
        EXPECT_EQ(row.titleColour, c.colour);
    }
}

// Filter 1 offers the ten long and nine short groups, filter 2 three of each, each name after its prefix;
// any other filter none.
TEST_F(InductionTextsTest, FilterGroups) {
    const struct {
        int32_t filter;
        size_t count;
        std::string firstName, firstKey, lastName, lastKey;
    } cases[] = {
        {1, 19, Text(19) + Text(701), Text(702), Text(20) + Text(765), Text(766)},
        {2, 6, Text(19) + Text(781), Text(782), Text(20) + Text(797), Text(798)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const auto groups = AnalyseInductionUI::FilterGroups(c.filter);
        ASSERT_EQ(groups.size(), c.count);
        EXPECT_EQ(groups.front().name, c.firstName);
        EXPECT_EQ(groups.front().key, c.firstKey);
        EXPECT_EQ(groups.back().name, c.lastName);
        EXPECT_EQ(groups.back().key, c.lastKey);
        for (const auto& group : groups)
            EXPECT_FALSE(group.key.empty()) << group.name;
    }
    EXPECT_TRUE(AnalyseInductionUI::FilterGroups(0).empty());
    EXPECT_TRUE(AnalyseInductionUI::FilterGroups(3).empty());
}

// Rows of one date get one header, on the first shown; hidden rows keep their place fields and are passed
// over when the headers are decided.
TEST_F(InductionTextsTest, PlacedRowsAndHeaders) {
    std::vector<InductionItem> rows(5);
    const char* dates[] = {"2026/12/02", "2026/12/02", "2026/12/01", "2026/12/01", "2026/12/01"};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].dateText = dates[i];
        rows[i].shown = true;
        rows[i].rowTop = -7;
    }
    rows[2].shown = false;
    EXPECT_EQ(AnalyseInductionUI::PlaceRows(rows, 30), 120);
    const struct {
        int32_t top;
        bool header;
    } expected[] = {{0, true}, {30, false}, {-7, false}, {60, true}, {90, false}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].rowTop, expected[i].top);
        EXPECT_EQ(rows[i].firstOfDate, expected[i].header);
    }
}

// The history of the stock becomes rows newest first (by date and time, then by id); a list filed for
// another stock gives none and the empty list's notice shows.
TEST_F(InductionRowsTest, RowsAreSortedAndOfTheStock) {
    FillHistory({Signal("202612010905", "A101", "a", 10, 1, 1), Signal("202612021000", "B201", "b", 10, 1, 1),
                 Signal("202612010905", "B202", "c", 10, 1, 1), Signal("202612011301", "A102", "d", 10, 1, 1),
                 Signal("2026120", "A103", "short", 10, 1, 1)});
    panel->BuildSignalRows();
    std::vector<std::string> order;
    for (const InductionItem& row : panel->rows_)
        order.push_back(row.key);
    EXPECT_EQ(order, (std::vector<std::string>{"B201", "A102", "B202", "A101"}));
    EXPECT_TRUE(panel->rows_[0].firstOfDate);
    EXPECT_TRUE(panel->rows_[1].firstOfDate);
    EXPECT_FALSE(panel->rows_[2].firstOfDate);
    EXPECT_FALSE(panel->noneLabel_->visible);

    FillHistory({Signal("202612010905", "A101", "a", 10, 1, 1, "2317")}, "2317");
    panel->BuildSignalRows();
    EXPECT_TRUE(panel->rows_.empty());
    EXPECT_TRUE(panel->noneLabel_->visible);
    EXPECT_EQ(panel->scrollBar1_->max, 0);
}

// Filters 1 and 2 show the group choice above a shorter list and show only the chosen group's rows; a press
// outside the groups changes nothing; the filter and the group survive a new history; filter 0 shows all.
TEST_F(InductionRowsTest, GroupFilter) {
    ScreenProbe& p = *panel;
    FillHistory({Signal("202612010905", "A101", "a", 10, 1, 1), Signal("202612010910", "A102", "b", 10, 1, 1),
                 Signal("202612020905", "A102", "c", 10, 1, 1)});
    panel->BuildSignalRows();
    const int32_t listTop = p.itemListPanel_->top;
    panel->SelectFilter(p.filterButtons_[1], {});
    EXPECT_EQ(panel->GetFilterIndex(), 1);
    EXPECT_TRUE(p.filterButtons_[1]->down);
    EXPECT_FALSE(p.filterButtons_[0]->down);
    EXPECT_TRUE(p.strategyButton_->visible);
    EXPECT_EQ(p.itemListPanel_->top, listTop + p.strategyButton_->height);
    EXPECT_EQ(p.itemListPanel_->top + p.itemListPanel_->height, p.bgPanel_->top + p.bgPanel_->height);
    ASSERT_EQ(p.groupListBox_->items.size(), 19u);
    EXPECT_EQ(p.groupListBox_->height, 19 * p.groupListBox_->itemHeight);
    auto shownKeys = [&] {
        std::vector<std::string> keys;
        for (const InductionItem& row : p.rows_)
            if (row.shown)
                keys.push_back(row.key);
        return keys;
    };
    // No group chosen yet: the rows stay until one is picked.
    EXPECT_EQ(p.groupListBox_->rowIndex, -1);
    EXPECT_EQ(shownKeys().size(), 3u);
    p.groupListBox_->rowIndex = 0;
    panel->OnGroupListSelect(p.groupListBox_, {});
    EXPECT_EQ(p.strategyButton_->caption, p.groupListBox_->items[0]);
    EXPECT_EQ(shownKeys(), std::vector<std::string>{"A101"});

    panel->OnStrategyButton(p.strategyButton_, {});
    EXPECT_TRUE(p.groupListBox_->visible);
    EXPECT_TRUE(p.openButton_->down);
    p.groupListBox_->rowIndex = 1;  // A102
    panel->OnGroupListSelect(p.groupListBox_, {});
    EXPECT_FALSE(p.groupListBox_->visible);
    EXPECT_FALSE(p.openButton_->down);
    EXPECT_EQ(shownKeys(), (std::vector<std::string>{"A102", "A102"}));
    // Two dates: each of the group's rows starts its date.
    EXPECT_TRUE(p.rows_[0].firstOfDate);

    p.groupListBox_->rowIndex = -1;
    panel->OnGroupListSelect(p.groupListBox_, {});
    EXPECT_EQ(shownKeys(), (std::vector<std::string>{"A102", "A102"}));
    EXPECT_EQ(p.strategyButton_->caption, p.groupListBox_->items[1]);
    EXPECT_EQ(p.groupListBox_->rowIndex, 1);

    // A new history keeps the filter and the group.
    panel->BuildSignalRows();
    EXPECT_EQ(panel->GetFilterIndex(), 1);
    EXPECT_EQ(shownKeys(), (std::vector<std::string>{"A102", "A102"}));

    // A group without rows: the notice, nothing to scroll.
    p.groupListBox_->rowIndex = 18;
    panel->OnGroupListSelect(p.groupListBox_, {});
    EXPECT_TRUE(shownKeys().empty());
    EXPECT_TRUE(p.noneLabel_->visible);
    EXPECT_EQ(p.scrollBar1_->max, 0);

    // The chosen group lies past filter 2's six: the first is chosen.
    panel->SelectFilter(p.filterButtons_[2], {});
    EXPECT_EQ(p.groupListBox_->items.size(), 6u);
    EXPECT_EQ(p.groupListBox_->rowIndex, 0);
    EXPECT_EQ(p.strategyButton_->caption, p.groupListBox_->items[0]);
    panel->SelectFilter(p.filterButtons_[0], {});
    EXPECT_FALSE(p.strategyButton_->visible);
    EXPECT_FALSE(p.openButton_->visible);
    EXPECT_EQ(p.itemListPanel_->top, listTop);
    EXPECT_EQ(shownKeys().size(), 3u);
    EXPECT_FALSE(p.noneLabel_->visible);
}

// The painter draws each shown row at its place: a date header for the first row of a date, a separator for
// the others, the time unless it is the 14:00 day summary, and nothing of a row scrolled out of the list.
TEST_F(InductionRowsTest, PaintedRows) {
    ScreenProbe& p = *panel;
    FillHistory({Signal("202612021400", "A101", "a", 10, 1, 1),
                 Signal("202612020930", "B201", "b", 10, -1, 1),
                 Signal("202612011000", "A102", "c", 10, 0, 1)});
    panel->BuildSignalRows();
    auto painted = [&] {
        display.ClearCalls();
        panel->PaintItemList(p.itemListPanel_, {});
        return display.DrawnTexts();
    };
    auto count = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::count(texts.begin(), texts.end(), text);
    };
    const std::string signal = Text(18);
    std::vector<std::string> texts = painted();
    EXPECT_EQ(count(texts, "2026/12/02"), 1);
    EXPECT_EQ(count(texts, "2026/12/01"), 1);
    EXPECT_EQ(count(texts, "14:00" + signal), 0);
    EXPECT_EQ(count(texts, "09:30" + signal), 1);
    EXPECT_EQ(count(texts, "10:00" + signal), 1);
    EXPECT_EQ(count(texts, Text(40001)), 1);
    EXPECT_EQ(count(texts, "0.00(+1.00%)"), 1);

    // Scrolled by two rows, only the last row is left in the list.
    p.scrollBar1_->position = 2 * p.rows_[0].rowHeight;
    texts = painted();
    EXPECT_EQ(count(texts, "2026/12/02"), 0);
    EXPECT_EQ(count(texts, "09:30" + signal), 0);
    EXPECT_EQ(count(texts, "10:00" + signal), 1);
}

}  // namespace analyseinductionuisummarytest
