// The futures chips page: its axes (ratio, close, PER, the bar charts' half range past the int range too),
// the figure list, month labels, the PER line's band split, picking a day, and the page built from the data
// centre's lists: days matched by date and drawn oldest first, no axes from no match, the PER of days with a
// net-profit row, the day details and the bar-chart series.
#include "screens/strategy/TopLegalChipsUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/ScreenHostFixture.h"
#include "ui/MarketPalette.h"

namespace {

std::vector<std::string> ChipsAxisTexts(const ChipsAxis& axis) {
    std::vector<std::string> out;
    for (const ChipsAxisLabel& label : axis.labels)
        out.push_back(label.text);
    return out;
}

TEST(TopLegalChipsAxesTest, RatioAxesRoundToTensAndKeepTheTopAboveZero) {
    struct Case {
        float low, high;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {-27.5f, 12.3f, {"-30%", "-20%", "-10%", "0%", "10%", "20%"}},
        {3.2f, 41.8f, {"0%", "10%", "20%", "30%", "40%", "50%"}},
        {-20.0f, -5.0f, {"-30%", "-20%", "-10%", "0%", "10%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
        const ChipsAxis axis = ToplegalChipsUI::RatioAxis(c.low, c.high, 250);
        EXPECT_EQ(ChipsAxisTexts(axis), c.labels);
        // The first label at the bottom edge, the last at the top.
        EXPECT_EQ(axis.labels.front().y, 250);
        EXPECT_EQ(axis.labels.back().y, 0);
        EXPECT_GT(axis.top, 0);
    }
}

TEST(TopLegalChipsAxesTest, CloseAndPerAxesCoverTheirValuesAndNeverCollapse) {
    // Closes 17,000 to 18,000 on five intervals: a grid step of 400, centred on 17,510.
    const ChipsAxis closes = ToplegalChipsUI::CloseAxis(17000.0f, 18000.0f, 5, 200);
    EXPECT_EQ(closes.bottom, 16510);
    EXPECT_EQ(closes.top, 18510);
    EXPECT_EQ(ChipsAxisTexts(closes),
              (std::vector<std::string>{"16510", "16910", "17310", "17710", "18110", "18510"}));
    // Equal closes (one day listed) give a step of 0 in the plain arithmetic: the axis keeps a range.
    for (int intervals : {1, 5, 9}) {
        const ChipsAxis flat = ToplegalChipsUI::CloseAxis(100.0f, 100.0f, intervals, 200);
        EXPECT_GT(flat.top, flat.bottom) << intervals;
        EXPECT_EQ(flat.Intervals(), intervals);
    }
    // PER 11.2 to 18.7: a step of 2 from 10 to 20.
    const ChipsAxis per = ToplegalChipsUI::PerAxis(11.2f, 18.7f, 100);
    EXPECT_EQ(per.bottom, 10);
    EXPECT_EQ(per.top, 20);
    EXPECT_EQ(per.Intervals(), 5);
}

TEST(TopLegalChipsAxesTest, BarChartHalfRangeIsFiveGridStepsEvenPastTheIntRange) {
    EXPECT_EQ(ToplegalChipsUI::FlowHalfRange(35.0, -3.0), 50);
    EXPECT_EQ(ToplegalChipsUI::FlowHalfRange(4.2, 0.0), 5);
    EXPECT_EQ(ToplegalChipsUI::FlowHalfRange(12.5, -45.0), 50);
    for (double big : {2147483648.0, 3.0e9, 8.5e12}) {
        const int64_t m = ToplegalChipsUI::FlowHalfRange(big, -1.0);
        EXPECT_GE(static_cast<double>(m), big) << big;
        EXPECT_LT(static_cast<double>(m), 10.0 * big) << big;
    }
}

class TopLegalChipsTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
};

TEST_F(TopLegalChipsTextTest, FigureListPairsEachLabelWithItsColumnAndSignsTheRises) {
    const std::vector<std::string> layout = {"A\n", "-\n", "B\n", "-\n", "C\n", "-\n",
                                             "D\n", "-\n", "E\n", "-\n", "F\n", "-\n"};
    // Columns 5 to 12; columns 6, 8 and 10 (rows 1, 3 and 5) are changes.
    const std::vector<int32_t> columns = {1000, 120, -2000, 0, 5, -35, 7, 8};
    EXPECT_EQ(
        ToplegalChipsUI::FigureItems(layout, columns),
        (std::vector<std::string>{"A", "1000", "B", "+120", "C", "-2000", "D", "0", "E", "5", "F", "-35"}));
    // A layout of more labels than the row has columns reads the columns there are.
    std::vector<std::string> long_layout;
    for (int i = 0; i < 12; ++i)
        long_layout.insert(long_layout.end(), {"L" + std::to_string(i), "-"});
    const std::vector<std::string> items = ToplegalChipsUI::FigureItems(long_layout, columns);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[14], "L7");
    EXPECT_EQ(items[15], "+8");
}

TEST(TopLegalChipsDaysTest, MonthLabelsMarkTheFirstDayOfEachNewMonth) {
    std::vector<ChipsDay> days(5);
    const char* keys[] = {"20260330", "20260331", "20260401", "20260402", "2026"};
    for (size_t i = 0; i < days.size(); ++i)
        days[i].key = keys[i];
    ToplegalChipsUI::MarkMonths(days);
    std::vector<std::string> labels;
    for (const ChipsDay& day : days)
        labels.push_back(day.monthLabel);
    // A key too short for a month has no label.
    EXPECT_EQ(labels, (std::vector<std::string>{"", "", "0401", "", ""}));
}

TEST(TopLegalChipsDaysTest, PerLineSplitsAtThirteenFirstThenAtSeventeen) {
    using U = ToplegalChipsUI;
    // PER axis 10 to 20 on 100 pixels: 13 lies at 70, 17 at 30.
    const auto y = [](float per) { return (20.0f - per) * 10.0f; };
    struct Case {
        float from, to;
        std::vector<int32_t> bands;
        float splitX;  // where the segments meet, 0 for one segment
    };
    const Case cases[] = {
        {12, 14, {U::kBandLow, U::kBandMiddle}, 50},
        {14, 18, {U::kBandMiddle, U::kBandHigh}, 75},
        {18, 16, {U::kBandHigh, U::kBandMiddle}, 50},
        {10, 20, {U::kBandLow, U::kBandMiddle}, 30},
        {14, 15, {U::kBandMiddle}, 0},
        {13, 17, {U::kBandMiddle}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const std::vector<ChipsPerSegment> segments =
            U::PerSegments(0, y(c.from), c.from, 100, y(c.to), c.to, 70, 30);
        std::vector<int32_t> bands;
        for (const ChipsPerSegment& segment : segments)
            bands.push_back(segment.band);
        EXPECT_EQ(bands, c.bands);
        if (segments.size() == 2) {
            EXPECT_FLOAT_EQ(segments[0].x2, c.splitX);
            EXPECT_FLOAT_EQ(segments[1].x1, c.splitX);
        }
    }
    // A chart of no height: every row is 0, and the split stays a number.
    for (const ChipsPerSegment& segment : U::PerSegments(0, 0, 12, 10, 0, 14, 0, 0)) {
        EXPECT_TRUE(std::isfinite(segment.x1) && std::isfinite(segment.x2));
        EXPECT_TRUE(std::isfinite(segment.y1) && std::isfinite(segment.y2));
    }
    EXPECT_EQ(U::PerBand(13.0f), U::kBandMiddle);
    EXPECT_EQ(U::PerBand(17.0f), U::kBandMiddle);
}

TEST(TopLegalChipsDaysTest, PointerPicksTheDayOfItsSlotOrNothingRightOfTheLast) {
    struct Case {
        int32_t count, width, x, day;
    };
    const Case cases[] = {
        {60, 600, 15, 1}, {60, 600, 5, 0},  {60, 600, 605, -1}, {60, 600, 595, 59},
        {60, 600, -3, 0}, {60, 600, 10, 1},  // on a slot edge: the day left of the next slot
        {0, 600, 5, -1},  {60, 0, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToplegalChipsUI::PickDay(c.count, c.width, c.x), c.day)
            << c.count << " " << c.width << " " << c.x;
}

// ---------------------------------------------------------------------------------------------------------
// The page built from the data centre's lists

class TopLegalChipsUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    TopLegalChipsUITest() { WriteMediaLayouts({"toplegalchipsui.xml"}); }
    ~TopLegalChipsUITest() override {
        if (page)
            page->Close();
        manager->Update(0.0f);
    }

    void Open() {
        page = new ToplegalChipsUI();  // its manager deletes it once it closes
        ASSERT_TRUE(page->Open(false));
        ASSERT_TRUE(page->ControlsComplete());
        page->RequestResize(1600, 760);
        page->SetVisible(true);
        manager->Update(0.0f);
    }
    // Index bars newest first, as the K-line reader files them.
    void AddBar(const std::string& date, float close) {
        RefPtr<GameCenter::MarketChartData> bar = MakeRef<GameCenter::MarketChartData>();
        bar->date = date;
        bar->close = close;
        center.marketChartList1.Add(bar);
    }
    void AddChips(const std::string& date, float ratio, int32_t first = 0) {
        RefPtr<GameCenter::TXFChipsData> row = MakeRef<GameCenter::TXFChipsData>();
        row->text1 = date;
        row->figure1 = first;
        row->figure9 = ratio;
        row->figure10 = 30000;
        row->figure11 = 25000;
        center.txfChipsList.Add(row);
    }
    void AddProfit(const std::string& date, double profit, double base) {
        RefPtr<GameCenter::NetProfileData> row = MakeRef<GameCenter::NetProfileData>();
        row->text1 = date;
        row->figure1 = profit;
        row->figure2 = base;
        center.netProfileList.Add(row);
    }
    std::string Caption(const char* name) const { return kit::Find<VCLabel>(page, name)->caption; }
    VCColor Colour(const char* name) const { return kit::Find<VCLabel>(page, name)->font.textColor; }

    GameCenter center{nullptr};
    ToplegalChipsUI* page = nullptr;
};

TEST_F(TopLegalChipsUITest, ALayoutWithoutAChartClosesThePage) {
    const std::string full =
        testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/toplegalchipsui.xml"));
    std::string without = full;
    const size_t at = without.find("<Name>PerPanel</Name>");
    ASSERT_NE(at, std::string::npos);
    without.replace(at, 21, "<Name>OtherPanel</Name>");
    WriteLayout("toplegalchipsui.xml", without);
    auto* lacking = new ToplegalChipsUI();  // its manager deletes it once it closes
    EXPECT_FALSE(lacking->Open(false));
    manager->Update(0.0f);
}

TEST_F(TopLegalChipsUITest, NoBarWithAChipsRowBuildsNoDaysAndNoAxes) {
    Open();
    AddBar("20261130", 23000.0f);
    AddChips("20261128", 12.0f);  // a Saturday: no index bar
    page->BuildChipsDays();
    EXPECT_TRUE(page->GetDays().empty());
    // No axis spans the bounds' starting values.
    EXPECT_TRUE(page->GetRatioAxis().labels.empty());
    EXPECT_TRUE(page->GetRetailCloseAxis().labels.empty());
    page->BuildPerSeries();
    EXPECT_TRUE(page->GetPerAxis().labels.empty());
}

TEST_F(TopLegalChipsUITest, DaysRunOldestFirstWithThePerOfDaysThatHaveANetProfitRow) {
    Open();
    for (const auto& [date, close] : {std::pair{"20261201", 23100.0f},
                                      {"20261130", 23000.0f},
                                      {"20261127", 22800.0f},
                                      {"20261126", 22700.0f}})
        AddBar(date, close);
    AddChips("20261201", 0.0f, 4321);  // the newest row: the figure list's, and a ratio not counted yet
    AddChips("20261130", -27.5f);
    AddChips("20261128", 5.0f);
    AddChips("20261127", 12.3f);
    page->BuildChipsDays();
    std::vector<std::string> keys;
    for (const ChipsDay& day : page->GetDays())
        keys.push_back(day.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"20261127", "20261130", "20261201"}));
    EXPECT_EQ(page->GetDays()[2].monthLabel, "1201");
    EXPECT_EQ(ChipsAxisTexts(page->GetRatioAxis()),
              (std::vector<std::string>{"-30%", "-20%", "-10%", "0%", "10%", "20%"}));
    EXPECT_EQ(page->GetRetailCloseAxis().labels.size(), 6u);
    EXPECT_EQ(page->GetFigureList()->items[1], "4321");

    // The newest day's ratio is 0: its three retail figures show "-".
    for (const char* name : {"LastRetailLabel", "RetailLongLabel", "RetailShortLabel"})
        EXPECT_EQ(Caption(name), "-") << name;
    EXPECT_EQ(Caption("TXFUpdateLabel").substr(0, 4), "1201");

    AddProfit("20261127", 260.0, 20.0);  // 13: the middle band
    AddProfit("20261201", 340.0, 20.0);  // 17
    AddProfit("20261130", 100.0, 0.0);   // no base: PER 0
    page->BuildPerSeries();
    const std::vector<ChipsDay>& days = page->GetDays();
    EXPECT_FLOAT_EQ(days[0].per, 13.0f);
    EXPECT_TRUE(days[1].hasPer);
    EXPECT_FLOAT_EQ(days[1].per, 0.0f);
    EXPECT_FLOAT_EQ(days[2].per, 17.0f);
    EXPECT_EQ(Caption("LatestPERLabel"), "17.00");
    EXPECT_EQ(Colour("LatestPERLabel"), palette::kFall.Vc());
    EXPECT_FALSE(page->GetPerAxis().labels.empty());

    // A day without a net-profit row keeps no PER.
    center.netProfileList.Clear();
    AddProfit("20261127", 260.0, 20.0);
    page->BuildChipsDays();
    page->BuildPerSeries();
    EXPECT_TRUE(page->GetDays()[0].hasPer);
    EXPECT_FALSE(page->GetDays()[2].hasPer);
}

TEST_F(TopLegalChipsUITest, RetailDetailsCarryTheSignColour) {
    struct Case {
        float ratio;
        const char* text;
        VCColor colour;
    };
    const Case cases[] = {
        {12.3f, "+12.30%", palette::kRise.Vc()},
        {-4.5f, "-4.50%", palette::kFall.Vc()},
    };
    Open();
    for (const Case& c : cases) {
        center.marketChartList1.Clear();
        center.txfChipsList.Clear();
        AddBar("20261130", 23000.0f);
        AddChips("20261130", c.ratio);
        page->BuildChipsDays();
        EXPECT_EQ(Caption("LastRetailLabel"), c.text);
        EXPECT_EQ(Colour("LastRetailLabel"), c.colour);
        EXPECT_EQ(Caption("RetailLongLabel"), "30000");
    }
}

TEST_F(TopLegalChipsUITest, ACrosshairHoldsItsDayUntilDoubleClickedOff) {
    Open();
    AddBar("20261130", 23000.0f);
    AddBar("20261127", 22900.0f);
    AddChips("20261130", 3.0f);
    AddChips("20261127", -2.0f);
    page->BuildChipsDays();
    VisualComponent* chart = kit::Find(page, "RetailPanel");
    ASSERT_NE(chart, nullptr);
    const int32_t half = chart->width / 2;
    chart->OnMouseMove(1, 1);  // nothing before the double click
    EXPECT_FALSE(page->IsCrosshairOn());
    chart->OnDoubleClick(0, half / 2, 5);
    EXPECT_TRUE(page->IsCrosshairOn());
    EXPECT_EQ(page->GetSelectedDay(), 0);
    EXPECT_EQ(Caption("LastRetailLabel"), "-2.00%");
    // New data keep the hovered older day's details.
    page->BuildChipsDays();
    EXPECT_EQ(Caption("LastRetailLabel"), "-2.00%");
    chart->OnMouseMove(half + half / 2, 5);
    EXPECT_EQ(page->GetSelectedDay(), 1);
    chart->OnMouseMove(chart->width + 5, 5);  // right of the last slot: nothing changes
    EXPECT_EQ(page->GetSelectedDay(), 1);
    chart->OnDoubleClick(0, 5, 5);
    EXPECT_FALSE(page->IsCrosshairOn());
    EXPECT_EQ(Caption("LastRetailLabel"), "+3.00%");
}

TEST_F(TopLegalChipsUITest, BarChartSeriesRunOldestFirstOnAHalfRangeOfFiveSteps) {
    Open();
    // The reply's rows newest first; column 5 in millions.
    const std::pair<const char*, double> rows[] = {
        {"20261130", 1250.0}, {"20261127", -300.0}, {"20261126", 3500.0}, {"20261125", 0.0}};
    for (const auto& [date, value] : rows) {
        RefPtr<GameCenter::MarketCorporateData> record = MakeRef<GameCenter::MarketCorporateData>();
        record->code = date;
        record->figure3 = value;
        center.marketInstitutionalLists[2].Add(record);
    }
    page->BuildFlowSeries(2);
    const std::vector<ChipsFlowDay>& days = page->GetFlowDays(2);
    ASSERT_EQ(days.size(), 4u);
    EXPECT_EQ(days.front().date, "1125");
    EXPECT_DOUBLE_EQ(days.front().value, 0.0);
    EXPECT_EQ(days.back().date, "1130");
    EXPECT_DOUBLE_EQ(days.back().value, 12.5);
    EXPECT_EQ(page->GetFlowHalfRange(2), 50);
    EXPECT_TRUE(page->GetFlowDays(0).empty());
    EXPECT_TRUE(page->GetFlowDays(7).empty());
}

}  // namespace
