// The financial data panel: each value index's figure from the performance records, the four-period and
// full-year figures, the chart series, the value axis and the table cells; and the screen on its real layout
// (rows from the text table, the function and type lists, the table's dragging, the stock change).
#include "screens/analysis/AnalyseFinanceUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseReportUIFixture.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace analysefinanceuitest {

namespace {

using datacenter::BasicData;
using datacenter::PerformanceData;
using reporttest::Cells;
using reporttest::Quarter;

// Eight quarters, newest first: two fourth quarters (2024 and 2023) and a first quarter (2025).
const std::vector<std::string> kEightKeys = {"202503", "202502", "202501", "202404",
                                             "202403", "202402", "202401", "202304"};

std::vector<FinanceRow> RowsOf(std::initializer_list<int32_t> indexes) {
    std::vector<FinanceRow> rows;
    for (int32_t index : indexes) {
        FinanceRow row;
        row.valueIndex = index;
        rows.push_back(row);
    }
    return rows;
}

// Records with the same cells in every period except those given per period.
std::vector<RefPtr<PerformanceData>> Records(const std::vector<std::string>& keys, const Cells& common,
                                             const std::vector<Cells>& perPeriod = {}) {
    std::vector<RefPtr<PerformanceData>> records;
    for (size_t j = 0; j < keys.size(); ++j) {
        Cells cells = common;
        if (j < perPeriod.size())
            for (const auto& [column, text] : perPeriod[j])
                cells[column] = text;
        records.push_back(Quarter(keys[j], cells));
    }
    return records;
}

// ---------------------------------------------------------------------------------------------------------
// Values by index

struct ValueCase {
    const char* name;
    int32_t index;
    std::vector<std::string> keys;
    Cells common;
    std::vector<Cells> perPeriod;
    size_t period;
    double first;
    bool firstEmpty;
};

class FinanceValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FinanceValueTest, FirstFigureFollowsTheValueIndex) {
    const ValueCase& c = GetParam();
    std::vector<FinanceRow> rows = RowsOf({c.index});
    LoadFinanceValues(rows, Records(c.keys, c.common, c.perPeriod), {});
    ASSERT_EQ(rows[0].periods.size(), c.keys.size());
    ASSERT_GT(rows[0].values.size(), c.period);
    const FinanceValue& v = rows[0].values[c.period];
    EXPECT_NEAR(v.first, c.first, 1e-6);
    EXPECT_EQ(v.firstEmpty, c.firstEmpty);
    EXPECT_TRUE(std::isfinite(v.first));
}

const std::vector<std::string> kTwoKeys = {"202503", "202502"};

INSTANTIATE_TEST_SUITE_P(
    Indexes, FinanceValueTest,
    ::testing::Values(
        // Scaled by 10^5, unscaled columns as they stand.
        ValueCase{"Scaled", 1, kTwoKeys, {{4, "250000"}}, {}, 0, 2.5, false},
        ValueCase{"ScaledEmptyCell", 24, kTwoKeys, {{5, ""}}, {}, 0, 0.0, true},
        ValueCase{"Unscaled", 60, kTwoKeys, {{10, "3.25"}}, {}, 0, 3.25, false},
        // Composites: 3 empty when any of its columns is, 12 a difference, 13 never empty, 34 and 45.
        ValueCase{"SumOfFour",
                  3,
                  kTwoKeys,
                  {{50, "100000"}, {51, "100000"}, {52, "100000"}, {53, "100000"}},
                  {},
                  0,
                  4.0,
                  false},
        ValueCase{"SumWithAnEmptyPart",
                  3,
                  kTwoKeys,
                  {{50, "100000"}, {51, "100000"}, {52, "100000"}, {53, ""}},
                  {},
                  0,
                  3.0,
                  true},
        ValueCase{"Difference", 12, kTwoKeys, {{1, "900000"}, {4, "300000"}}, {}, 0, 6.0, false},
        ValueCase{"NeverEmpty",
                  13,
                  kTwoKeys,
                  {{91, ""}, {43, ""}, {44, ""}, {40, ""}, {55, ""}},
                  {},
                  0,
                  0.0,
                  false},
        ValueCase{"RevenueLessItems",
                  34,
                  kTwoKeys,
                  {{5, "1000000"}, {59, "100000"}, {60, "100000"}, {65, "200000"}},
                  {},
                  0,
                  6.0,
                  false},
        ValueCase{"TotalLessEquity", 45, kTwoKeys, {{3, "700000"}, {45, "200000"}}, {}, 0, 5.0, false},
        // 55: a first quarter stands alone; a later one subtracts the previous period.
        ValueCase{"FirstQuarterAlone",
                  55,
                  {"202501", "202404"},
                  {{84, "500000"}, {85, "100000"}},
                  {},
                  0,
                  4.0,
                  false},
        ValueCase{"LaterQuarterLessPrevious",
                  55,
                  kTwoKeys,
                  {},
                  {{{84, "900000"}, {85, "100000"}}, {{84, "500000"}, {85, "200000"}}},
                  0,
                  5.0,
                  false},
        ValueCase{"ShortKeyNamesNoQuarter", 55, {"2025", "2024"}, {{84, "500000"}}, {}, 0, 5.0, true},
        // 66 and 79 for the oldest period; 79 and 84 with a zero divisor.
        ValueCase{"ChangeOfOldestIsEmpty", 66, kTwoKeys, {{35, "500000"}}, {}, 1, 0.0, true},
        ValueCase{
            "ChangeAgainstPrevious", 66, kTwoKeys, {}, {{{35, "800000"}}, {{35, "500000"}}}, 0, 3.0, false},
        ValueCase{
            "TurnoverOfOldestHalvesItsOwnBase", 79, kTwoKeys, {{13, "30"}, {38, "20"}}, {}, 1, 3.0, false},
        ValueCase{"TurnoverAveragesTwoBases",
                  79,
                  kTwoKeys,
                  {{13, "30"}},
                  {{{38, "20"}}, {{38, "40"}}},
                  0,
                  1.0,
                  false},
        ValueCase{"TurnoverOverZeroBaseIsEmpty", 79, kTwoKeys, {{13, "30"}, {38, "0"}}, {}, 0, 0.0, true},
        ValueCase{"ShareOverZeroRevenueIsEmpty", 84, kTwoKeys, {{18, "50"}, {5, "0"}}, {}, 0, 0.0, true},
        ValueCase{"ShareOfRevenue", 84, kTwoKeys, {{18, "50"}, {5, "200"}}, {}, 0, 25.0, false}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST(FinanceValuesTest, RowsWithoutValuesShowNoDataOnlyWhereTheyShould) {
    std::vector<FinanceRow> rows = RowsOf({31, 67, 50, 68, 69, 70, 85, 1});
    LoadFinanceValues(rows, Records(kTwoKeys, {}), {});
    const bool noData[] = {true, true, false, false, false, false, false, false};
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r].valueIndex);
        EXPECT_EQ(rows[r].noData, noData[r]);
        EXPECT_EQ(rows[r].values.empty(), r + 1 < rows.size());
        EXPECT_EQ(rows[r].periods.size(), 2u);  // every row carries the periods
    }
    // The charted rows' legends.
    EXPECT_EQ(rows[3].kind, 5);
    EXPECT_EQ(rows[7].kind, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Four-period and full-year figures

TEST(FinanceValuesTest, FourPeriodSumsAndFullYearsFromFourthQuarters) {
    // Index 51 (a sum) and index 1 (a level): period j holds j + 1 (x 10^5).
    std::vector<Cells> perPeriod;
    for (size_t j = 0; j < kEightKeys.size(); ++j)
        perPeriod.push_back({{13, std::to_string((j + 1) * 100000)}, {4, std::to_string((j + 1) * 100000)}});
    std::vector<FinanceRow> rows = RowsOf({51, 1});
    LoadFinanceValues(rows, Records(kEightKeys, {}, perPeriod), {});
    const FinanceRow& sum = rows[0];
    const FinanceRow& level = rows[1];
    ASSERT_EQ(sum.values.size(), 8u);
    EXPECT_DOUBLE_EQ(sum.values[0].second, 1 + 2 + 3 + 4);
    EXPECT_DOUBLE_EQ(sum.values[4].second, 5 + 6 + 7 + 8);
    EXPECT_DOUBLE_EQ(level.values[2].second, 3);
    for (size_t j = 5; j < 8; ++j) {
        EXPECT_TRUE(sum.values[j].secondEmpty) << j;
        EXPECT_TRUE(level.values[j].secondEmpty) << j;
    }
    // Only 202404 (period 3) has a second figure among the fourth quarters; 202304 is too old.
    EXPECT_EQ(sum.years, std::vector<int32_t>{2024});
    ASSERT_EQ(sum.yearValues.size(), 1u);
    EXPECT_DOUBLE_EQ(sum.yearValues[0].value, 4 + 5 + 6 + 7);
    ASSERT_EQ(level.yearValues.size(), 1u);
    EXPECT_DOUBLE_EQ(level.yearValues[0].value, 4);

    // A second load gives the same lists, not doubled ones.
    LoadFinanceValues(rows, Records(kEightKeys, {}, perPeriod), {});
    EXPECT_EQ(rows[0].values.size(), 8u);
    EXPECT_EQ(rows[0].periods.size(), 8u);
    EXPECT_EQ(rows[0].yearValues.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].values[0].second, 10);
}

TEST(FinanceValuesTest, ThreePeriodsGiveNoSecondOrFullYearFigures) {
    std::vector<FinanceRow> rows = RowsOf({51, 1, 81});
    LoadFinanceValues(rows, Records({"202404", "202403", "202402"}, {{13, "100000"}, {4, "1"}, {31, "2"}}),
                      {});
    for (const FinanceRow& row : rows) {
        ASSERT_EQ(row.values.size(), 3u);
        for (const FinanceValue& v : row.values)
            EXPECT_TRUE(v.secondEmpty);
        EXPECT_TRUE(row.years.empty());
    }
}

TEST(FinanceValuesTest, RatiosAndAveragesOfTheSecondFigures) {
    // Revenue 4 a period, gross 1: the four-period ratio is 25 %; an average is a quarter of the sum.
    std::vector<Cells> perPeriod(kEightKeys.size(), Cells{{13, "400000"}, {14, "100000"}, {31, "8"}});
    // The first row has no values: the pass still covers every period.
    std::vector<FinanceRow> rows = RowsOf({31, 51, 52, 72, 81});
    LoadFinanceValues(rows, Records(kEightKeys, {}, perPeriod), {});
    EXPECT_NEAR(rows[3].values[0].second, 25.0, 1e-9);
    EXPECT_FALSE(rows[3].values[0].secondEmpty);
    EXPECT_NEAR(rows[4].values[0].second, 8.0, 1e-9);
    EXPECT_NEAR(rows[4].values[4].second, 8.0, 1e-9);
    ASSERT_EQ(rows[4].yearValues.size(), 1u);
    EXPECT_NEAR(rows[4].yearValues[0].value, 8.0, 1e-9);
    EXPECT_NEAR(rows[3].yearValues[0].value, 25.0, 1e-9);
}

TEST(FinanceValuesTest, RatiosOverZeroRevenueAreEmptyNeverInfinite) {
    std::vector<Cells> perPeriod(kEightKeys.size(), Cells{{13, "0"}, {14, "100000"}, {33, "0"}, {47, "5"}});
    std::vector<FinanceRow> rows = RowsOf({51, 52, 72, 73, 74, 75, 76});
    const std::vector<RefPtr<BasicData>> basic = {reporttest::Basic("2025", "0")};
    LoadFinanceValues(rows, Records(kEightKeys, {}, perPeriod), basic);
    for (size_t r = 2; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r].valueIndex);
        for (const FinanceValue& v : rows[r].values) {
            EXPECT_TRUE(v.secondEmpty);
            EXPECT_TRUE(std::isfinite(v.second));
        }
        for (const FinanceYearValue& y : rows[r].yearValues) {
            EXPECT_TRUE(y.empty);
            EXPECT_TRUE(std::isfinite(y.value));
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Chart series, axis and cells

// The period labels are made with the text table's integer format.
class FinanceSeriesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

TEST_F(FinanceSeriesTest, TheNewestPeriodIsTheLastPointAndFirstQuartersCarryTheYear) {
    std::vector<std::string> keys;
    std::vector<Cells> perPeriod;
    // 25 quarters, newest 202601 first.
    for (int32_t q = 0; q < 25; ++q) {
        const int32_t index = 2026 * 4 - q;  // 2026 Q1 is year 2026, quarter 1
        keys.push_back(std::to_string(index / 4) + "0" + std::to_string(index % 4 + 1));
        perPeriod.push_back({{4, std::to_string((q + 1) * 100000)}});
    }
    std::vector<FinanceRow> rows = RowsOf({0, 1, 12});
    LoadFinanceValues(rows, Records(keys, {}, perPeriod), {});
    const FinanceSeries series = BuildFinanceSeries(rows, 0, 0);
    ASSERT_EQ(series.points.size(), 25u);
    EXPECT_EQ(series.seriesKinds, (std::array<int32_t, 5>{1, 2, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(series.points[24].values[0], 1.0);  // the newest
    EXPECT_DOUBLE_EQ(series.points[0].values[0], 25.0);  // the oldest
    EXPECT_EQ(series.points[24].label, "2026");
    EXPECT_EQ(series.points[20].label, "2025");
    EXPECT_EQ(series.points[23].label, "");

    // The axis reads the newest twenty: an outlier in the oldest point does not widen it.
    std::vector<FinanceChartPoint> points = series.points;
    points[0].values[0] = 1e9;
    EXPECT_DOUBLE_EQ(ScaleFinanceAxis(points, 200).top, ScaleFinanceAxis(series.points, 200).top);
}

struct AxisCase {
    const char* name;
    std::vector<double> values;
    double step, bottom, top;
    size_t marks;
};

class FinanceAxisTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(FinanceAxisTest, StepsAroundTheValues) {
    const AxisCase& c = GetParam();
    std::vector<FinanceChartPoint> points;
    for (double v : c.values) {
        FinanceChartPoint point;
        point.values[0] = v;
        points.push_back(point);
    }
    const FinanceAxis axis = ScaleFinanceAxis(points, 300);
    EXPECT_DOUBLE_EQ(axis.step, c.step);
    EXPECT_DOUBLE_EQ(axis.bottom, c.bottom);
    EXPECT_DOUBLE_EQ(axis.top, c.top);
    ASSERT_EQ(axis.marks.size(), c.marks);
    if (c.marks == 0)
        return;
    // Lowest first, from the bottom line to the top line.
    EXPECT_FLOAT_EQ(axis.marks.front().y, 300.0f);
    EXPECT_FLOAT_EQ(axis.marks.back().y, 0.0f);
    for (const FinanceAxisMark& mark : axis.marks)
        EXPECT_FALSE(mark.text.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, FinanceAxisTest,
    ::testing::Values(AxisCase{"QuarterOfRangeRoundedUp", {120, 980}, 300, 0, 1200, 5},
                      AxisCase{"CrossingZero", {-10, 10}, 6, -12, 12, 5},
                      AxisCase{"BelowOne", {0.1, 0.4}, 1, 0, 1, 2},
                      // Far from zero the steps still find the values.
                      AxisCase{"FarFromZero", {1000000, 1000100}, 30, 999990, 1000110, 5},
                      AxisCase{"FlatGivesNoMarks", {5, 5}, 0, 0, 0, 0},
                      AxisCase{"ZerosAreNoValues", {0, 0, 7}, 0, 0, 0, 0},
                      AxisCase{"NotFiniteIsSkipped", {NAN, 120, INFINITY, 980}, 300, 0, 1200, 5},
                      AxisCase{"NothingGivesNoMarks", {}, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return info.param.name; });

// The figures are already in the table's unit (the unit label above the chart names it): the marks read as
// the table's cells do, with no unit word of their own, so 1,200 never reads as a fraction of ten thousand
// beside 900.
TEST(FinanceAxisMarkTest, MarksReadAsTheTableWritesItsCells) {
    struct Case {
        std::vector<double> values;
        std::vector<std::string> texts;  // lowest first
    };
    const Case cases[] = {
        {{120, 980}, {"0.00", "300.00", "600.00", "900.00", "1,200.00"}},
        {{-1500, 2500}, {"-2,000.00", "0.00", "2,000.00", "4,000.00"}},
    };
    for (const Case& c : cases) {
        std::vector<FinanceChartPoint> points;
        for (double v : c.values) {
            FinanceChartPoint point;
            point.values[0] = v;
            points.push_back(point);
        }
        std::vector<std::string> texts;
        for (const FinanceAxisMark& mark : ScaleFinanceAxis(points, 300).marks)
            texts.push_back(mark.text);
        EXPECT_EQ(texts, c.texts) << c.values.front();
    }
}

TEST(FinanceCellTest, DashesSignColoursAndThousands) {
    struct Case {
        double value;
        bool empty;
        const char* text;
        const palette::Colour* colour;
    };
    const Case cases[] = {
        {0.004, false, "-", &palette::kFlat},      {-0.004, false, "-", &palette::kFlat},
        {-12.5, false, "-12.50", &palette::kFall}, {1234567.891, false, "1,234,567.89", &palette::kRise},
        {5.0, true, "-", &palette::kFlat},         {NAN, false, "-", &palette::kFlat},
        {-INFINITY, false, "-", &palette::kFlat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const FinanceCell cell = FinanceCellText(c.value, c.empty);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.colour->html, c.colour->html);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The screen on its layout

class AnalyseFinanceUITest : public paneltest::PanelFixture<AnalyseFinanceUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysefinanceui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
    }
    void TearDown() override {
        PanelFixture::TearDown();
        paneltest::LoadTexts();  // texts a test replaced come back
    }
    void FillLists(const std::vector<std::string>& keys, const std::string& stock = "2330") {
        std::vector<Cells> perPeriod;
        for (size_t j = 0; j < keys.size(); ++j)
            perPeriod.push_back(
                {{4, std::to_string((j + 1) * 100000)}, {13, std::to_string((j + 1) * 200000)}});
        reporttest::Fill(center.performanceList, Records(keys, {}, perPeriod), stock);
        reporttest::Fill(center.basicDataList, {reporttest::Basic("2025", "10")}, stock);
    }
    void Start() {
        panel->Update(0.05f);
        panel->Update(0.06f);
    }
    void PickFunction(int32_t row) {
        panel->GetFuncListBox()->rowIndex = row;
        panel->OnFuncSelected(panel->GetFuncListBox(), {});
    }
    void PickType(int32_t row) {
        panel->GetTypeListBox()->rowIndex = row;
        panel->OnTypeSelected(panel->GetTypeListBox(), {});
    }
};

TEST_F(AnalyseFinanceUITest, RowsFromTheTextTableFillFromHeldLists) {
    FillLists(kEightKeys);
    OpenPanel();
    Start();
    const auto& rows = panel->GetRows();
    ASSERT_FALSE(rows.empty());
    // Every function's rows, in definition order, each with the eight periods.
    EXPECT_EQ(rows.front().funcIndex, 0);
    EXPECT_EQ(rows.back().funcIndex, 3);
    for (const FinanceRow& row : rows)
        EXPECT_EQ(row.periods.size(), 8u) << row.name;
    // Function 0: lines of the newest periods, legends shown for its charted rows, an axis.
    EXPECT_EQ(panel->GetChartPoints().size(), 8u);
    EXPECT_TRUE(panel->GetCheckBox(0)->visible);
    EXPECT_GT(panel->GetAxisTop(), panel->GetAxisBottom());
    EXPECT_FALSE(panel->GetAxisMarks().empty());
    const float column = static_cast<float>(panel->GetNumLabel()->width);
    const float caption = static_cast<float>(panel->GetNameLabel()->width);
    EXPECT_FLOAT_EQ(panel->GetContentWidth(), 8 * column + caption);
}

// The ratio and cash flow rows name their columns as the report page's tables do: 29 to 31 are the debt,
// current and quick ratios, 41 the asset turnover, 46 the return on assets, the revenue over the mean of 38
// the inventory turnover; 18 to 20 the operating, investing and financing flows and 21 the free cash flow.
TEST_F(AnalyseFinanceUITest, RatioAndCashRowsNameTheirColumnsAsTheReportTablesDo) {
    const int32_t language = GetTextLanguage();
    SetTextLanguage(1);
    FillLists(kEightKeys);
    OpenPanel();
    Start();
    SetTextLanguage(language);
    const struct {
        int32_t index;
        const char* name;
    } cases[] = {{71, "總資產週轉率"},     {79, "存貨週轉率"},       {80, "資產報酬率"},
                 {81, "速動比率"},         {82, "負債比率"},         {83, "流動比率"},
                 {61, "營業活動現金流量"}, {62, "投資活動現金流量"}, {63, "籌資活動現金流量"},
                 {64, "自由現金流量"}};
    for (const auto& c : cases) {
        const auto& rows = panel->GetRows();
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const FinanceRow& r) { return r.valueIndex == c.index; });
        ASSERT_NE(row, rows.end()) << c.index;
        EXPECT_EQ(row->name, c.name) << c.index;
    }
}

TEST_F(AnalyseFinanceUITest, RowDefinitionsOutsideTheIndentLevelsAreNotMade) {
    // One function of four definitions: levels 0 and 3, a marker past '8', one too short.
    reporttest::SetText(AnalyseFinanceUI::kFunctionListText, "9100");
    reporttest::SetText(9100, "4,A,B");
    reporttest::SetText(9101, "#0,1,Top,7");
    reporttest::SetText(9102, "#9,2,Deep,0");
    reporttest::SetText(9103, "#,2,Short,0");
    reporttest::SetText(9104, "#3,51,Indented");
    OpenPanel();
    Start();
    const auto& rows = panel->GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Top");
    EXPECT_EQ(rows[0].x, 0);
    EXPECT_EQ(rows[0].reserved, 7);
    EXPECT_EQ(rows[1].name, "Indented");
    // Three steps of the name template's indent from the table's left.
    EXPECT_EQ(rows[1].x, 3 * (panel->GetNameLabel()->left - panel->GetListPanel(0)->left));
    EXPECT_GT(rows[1].x, 0);
    EXPECT_EQ(rows[1].valueIndex, 51);
}

TEST_F(AnalyseFinanceUITest, FunctionsOfferTheirTypes) {
    FillLists(kEightKeys);
    OpenPanel();
    Start();
    // Function 0 offers its own and full-year figures: the second item is the full year.
    EXPECT_EQ(panel->GetTypeListBox()->items.size(), 2u);
    PickType(1);
    EXPECT_EQ(panel->GetTypeIndex(), 2);
    EXPECT_EQ(panel->GetChartPoints().size(), 1u);  // 2024 only
    EXPECT_EQ(panel->GetTypeLabel()->caption, "年度");

    // Function 1: three types, bars; picking it starts again from the period's own figures.
    PickFunction(1);
    EXPECT_EQ(panel->GetTypeListBox()->items.size(), 3u);
    EXPECT_EQ(panel->GetTypeIndex(), 0);
    PickType(1);
    EXPECT_EQ(panel->GetTypeIndex(), 1);
    EXPECT_TRUE(panel->GetChartPanel()->visible);
    EXPECT_TRUE(panel->GetListPanel(0)->visible);

    // Function 3: the full-height table alone.
    PickFunction(3);
    EXPECT_FALSE(panel->GetChartPanel()->visible);
    EXPECT_FALSE(panel->GetListPanel(0)->visible);
    EXPECT_TRUE(panel->GetListPanel(1)->visible);
    for (int32_t i = 0; i < AnalyseFinanceUI::kLegendCount; ++i)
        EXPECT_FALSE(panel->GetCheckBox(i)->visible);

    // A press below the last item changes nothing.
    PickFunction(-1);
    EXPECT_EQ(panel->GetFuncIndex(), 3);
}

TEST_F(AnalyseFinanceUITest, DraggingStopsAtTheTableEdges) {
    std::vector<std::string> keys;
    for (int32_t year = 2025; year > 2019; --year)
        for (int32_t q = 4; q >= 1; --q)
            keys.push_back(std::to_string(year) + "0" + std::to_string(q));
    FillLists(keys);
    OpenPanel();
    Start();
    VisualComponent* list = panel->GetListPanel(0);
    // Twenty columns and the caption column: wider than the table.
    const float column = static_cast<float>(panel->GetNumLabel()->width);
    ASSERT_FLOAT_EQ(panel->GetContentWidth(), 20 * column + static_cast<float>(panel->GetNameLabel()->width));
    ASSERT_GT(panel->GetContentWidth(), static_cast<float>(list->width));
    VCEventArgs press;
    press.x = 600;
    press.y = 100;
    panel->OnListPress(list, press);
    VCEventArgs move = press;
    move.x = 900;  // right, past the first column
    panel->OnListDrag(list, move);
    EXPECT_FLOAT_EQ(panel->GetScrollX(), 0.0f);
    move.x = -5000;  // far left: the last column meets the right edge
    panel->OnListDrag(list, move);
    EXPECT_FLOAT_EQ(panel->GetScrollX(), static_cast<float>(list->width) - panel->GetContentWidth());
    move.x = 500;
    panel->OnListDrag(list, move);
    EXPECT_FLOAT_EQ(panel->GetScrollX(), -100.0f);
    panel->OnListRelease(list, move);
    move.x = 600;
    panel->OnListDrag(list, move);
    EXPECT_FLOAT_EQ(panel->GetScrollX(), -100.0f);  // released: no more scrolling
    // A new grab keeps the scrolled place under the pointer.
    press.x = 300;
    panel->OnListPress(list, press);
    move.x = 310;
    panel->OnListDrag(list, move);
    EXPECT_FLOAT_EQ(panel->GetScrollX(), -90.0f);
}

// Another stock, chosen while the panel shows or on another tab while it is hidden: from that moment on,
// before the start timer runs out, nothing of the previous stock's figures is drawn, and after it none comes
// back while the lists belong to another stock.
TEST_F(AnalyseFinanceUITest, AStockChangeRebuildsWithoutThePreviousFigures) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "chosen while hidden" : "chosen while shown");
        owner.SetStock("2330");
        FillLists(kEightKeys);
        if (!panel)
            OpenPanel();
        panel->SetVisible(false);
        panel->SetVisible(true);
        Start();
        ASSERT_FALSE(panel->GetChartPoints().empty());
        if (hidden)
            panel->SetVisible(false);
        owner.SetStock("2317");
        owner.Notify(SelectedStock::Change::kStock);
        if (hidden)
            panel->SetVisible(true);
        auto nothingOf2330 = [&] {
            EXPECT_TRUE(panel->GetChartPoints().empty());
            EXPECT_TRUE(panel->GetAxisMarks().empty());
            EXPECT_EQ(panel->GetAxisTop(), 0.0);
            for (const FinanceRow& row : panel->GetRows())
                EXPECT_TRUE(row.values.empty()) << row.name;
        };
        nothingOf2330();
        Start();
        nothingOf2330();
    }
}

TEST_F(AnalyseFinanceUITest, HiddenItTakesNoReply) {
    OpenPanel(false);
    UIMessage message;
    message.id = GameCenter::kMsgPerformance;
    bool handled = false;
    panel->OnMessage(message, &handled);
    EXPECT_FALSE(handled);
    panel->SetVisible(true);
    panel->OnMessage(message, &handled);
    EXPECT_TRUE(handled);
}

TEST_F(AnalyseFinanceUITest, TheAnalysisAreaMakesThePanelUnderItsOwnName) {
    EXPECT_EQ(AnalyseFinanceUI(&owner).GetLayoutName(), "analysefinanceui.xml");
    EXPECT_STREQ(AnalyseFinanceUI(&owner).GetClassName(), "AnalyseFinanceUI");
}

}  // namespace

}  // namespace analysefinanceuitest
