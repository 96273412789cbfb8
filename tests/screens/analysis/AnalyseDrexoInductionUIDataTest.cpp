// The Drexo induction panel's chart data: the bars from the data centre's lists, the panel's own cells
// against numpy and pandas and a table worked out by hand, the newest bar's pass, the live bar, the trigger
// flags, the price levels and the marks, the visible window, and the trigger-entry reader.
#include "screens/analysis/AnalyseDrexoInductionUIFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "controls/VCScrollBar.h"
#include "datacenter/InstitutionalRecords.h"
#include "foundation/DataNode.h"
#include "support/TestSupport.h"

namespace inductiondatatest {
using namespace inductiontest;

namespace {

// 300 weekday bars from 2023-03-01: a random walk around 100 with wicks, a stretch locked at the limit (no
// move for fifteen bars) and a day that traded nothing.
std::vector<RefPtr<datacenter::CandleChartData>> Fixture300() {
    std::mt19937 random(20261214);
    std::normal_distribution<double> move(0.0, 0.015);
    std::uniform_real_distribution<double> wick(0.0, 0.01);
    std::uniform_int_distribution<int32_t> lots(1, 40000);
    std::vector<RefPtr<datacenter::CandleChartData>> days;
    std::tm date{};
    date.tm_year = 2023 - 1900;
    date.tm_mon = 2;
    date.tm_mday = 1;
    double price = 100.0;
    while (days.size() < 300) {
        const std::time_t t = timegm(&date);
        gmtime_r(&t, &date);
        const bool weekday = date.tm_wday != 0 && date.tm_wday != 6;
        char key[16];
        std::snprintf(key, sizeof key, "%04d%02d%02d", (date.tm_year + 1900) % 10000, (date.tm_mon + 1) % 100,
                      date.tm_mday % 100);
        date.tm_mday += 1;
        if (!weekday)
            continue;
        const int32_t i = static_cast<int32_t>(days.size());
        const double open = price;
        const bool locked = i >= 140 && i < 155;
        if (!locked)
            price *= std::exp(move(random));
        const float close = static_cast<float>(price);
        const float high = locked ? close : static_cast<float>(std::max(open, price) * (1.0 + wick(random)));
        const float low = locked ? close : static_cast<float>(std::min(open, price) * (1.0 - wick(random)));
        days.push_back(InductionFixture::Day(key, static_cast<float>(open), high, low, close,
                                             i == 210 ? 0 : lots(random)));
    }
    return days;
}

std::vector<std::map<std::string, double>> ReadCsv(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream names(line);
    for (std::string name; std::getline(names, name, ',');)
        header.push_back(name);
    std::vector<std::map<std::string, double>> rows;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        auto& row = rows.emplace_back();
        size_t column = 0;
        for (std::string field; std::getline(fields, field, ',') && column < header.size(); ++column)
            row[header[column]] = std::strtod(field.c_str(), nullptr);
    }
    return rows;
}

bool ReferenceToolsPresent() {
    return std::system("/usr/bin/python3 -c 'import numpy, pandas' >/dev/null 2>&1") == 0;
}

class InductionDataTest : public InductionFixture {};

}  // namespace

TEST_F(InductionDataTest, TheOwnCellsOverThreeHundredBarsMatchNumpyAndPandas) {
    if (!ReferenceToolsPresent())
        GTEST_SKIP() << "Debian's python3-numpy and python3-pandas are not installed";
    // Before 09:00 the live quote is left out: the bars are the service's only.
    PinClock(2024, 1, 8, 8, 0);
    FillDays(Fixture300());
    panel.BuildChartData();
    ASSERT_EQ(panel.bars_.size(), 300u);
    testsupport::ScopedTempDir folder;
    {
        std::ofstream out(folder.File("bars.csv"));
        out << "open,high,low,close\n";
        char line[160];
        for (const InductionBar& bar : panel.bars_) {
            std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g,%.9g\n", bar.open, bar.high, bar.low, bar.close);
            out << line;
        }
    }
    const std::string command = "/usr/bin/python3 '" +
                                testsupport::SourcePath("tests/screens/analysis/induction_reference.py") +
                                "' '" + folder.File("bars.csv") + "' '" + folder.File("reference.csv") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto reference = ReadCsv(folder.File("reference.csv"));
    ASSERT_EQ(reference.size(), panel.bars_.size());

    // Relative to each value's size (the price level; 100 for the per-cent cells; the open deviation moves
    // in units of four ATRs), about ten times what 32-bit floats lose over the walk.
    const struct {
        const char* name;
        float InductionBar::*cell;
        double tolerance;
    } checks[] = {
        {"sma5", &InductionBar::sma5, 5e-4},
        {"sma20", &InductionBar::sma20, 5e-4},
        {"ema23", &InductionBar::ema23, 5e-4},
        {"bollUpper1", &InductionBar::bollUpper1, 5e-4},
        {"bollLower1", &InductionBar::bollLower1, 5e-4},
        {"bollUpper2", &InductionBar::bollUpper2, 5e-4},
        {"bollLower2", &InductionBar::bollLower2, 5e-4},
        {"trueRange", &InductionBar::trueRange, 5e-5},
        {"atr20", &InductionBar::atr20, 5e-5},
        {"openSma20", &InductionBar::openSma20, 5e-4},
        {"weightedPrice", &InductionBar::weightedPrice, 5e-4},
        {"weightedMomentum", &InductionBar::weightedMomentum, 2e-4},
        {"openDeviation", &InductionBar::openDeviation, 2e-3},
        {"bias5", &InductionBar::bias5, 2e-4},
    };
    for (const auto& check : checks) {
        double worst = 0.0;
        size_t worstBar = 0;
        for (size_t i = 0; i < panel.bars_.size(); ++i) {
            const double gap = std::fabs(panel.bars_[i].*check.cell - reference[i].at(check.name));
            if (!(gap <= worst))
                worst = gap, worstBar = i;
        }
        EXPECT_LE(worst, check.tolerance)
            << check.name << " at bar " << worstBar << ": " << panel.bars_[worstBar].*check.cell
            << " against " << reference[worstBar].at(check.name);
    }
    // The plain daily series of the multi-period chart has the same bars, with the kit's own pass.
    ASSERT_EQ(panel.multiBars_[AnalyseDrexoInductionUI::kDailyKind].size(), 300u);
    EXPECT_EQ(panel.multiBars_[AnalyseDrexoInductionUI::kDailyKind][299].close, panel.bars_[299].close);
    EXPECT_NE(panel.multiBars_[AnalyseDrexoInductionUI::kDailyKind][299].sma20, 0.0f);
}

TEST_F(InductionDataTest, TheFirstTwentyBarsHoldTheirCellsAsWorkedOutByHand) {
    // Weighted price (2 x close + high + low) / 4; true range 0 on bar 0, then the largest of high - low and
    // the distances of high and low from the close before; the Keltner line starts at bar 1's weighted price
    // (11, which seeds bar 0's state) and moves 2/11 of the way to each later one: 11 + (22 - 11) x 2/11 =
    // 13, then 13 while the price stays 13, then 13 + (14.5 - 13) x 2/11 = 13 + 3/11.
    const struct {
        float open, high, low, close;
        float weighted, range, middle;
    } rows[20] = {
        {10, 12, 8, 10, 10, 0, 0},    {10, 12, 10, 11, 11, 2, 11},
        {21, 24, 20, 22, 22, 13, 13}, {14, 14, 12, 13, 13, 10, 13},
        {13, 14, 12, 13, 13, 2, 13},  {13, 14, 12, 13, 13, 2, 13},
        {13, 14, 12, 13, 13, 2, 13},  {13, 14, 12, 13, 13, 2, 13},
        {13, 14, 12, 13, 13, 2, 13},  {13, 14, 12, 13, 13, 2, 13},
        {13, 14, 12, 13, 13, 2, 13},  {13, 14, 12, 13, 13, 2, 13},
        {13, 14, 12, 13, 13, 2, 13},  {13, 14, 12, 13, 13, 2, 13},
        {13, 14, 12, 13, 13, 2, 13},  {13, 14, 12, 13, 13, 2, 13},
        {13, 14, 12, 13, 13, 2, 13},  {13, 14, 12, 13, 13, 2, 13},
        {13, 14, 12, 13, 13, 2, 13},  {13, 16, 12, 15, 14.5f, 4, 13.0f + 3.0f / 11.0f},
    };
    std::vector<RefPtr<datacenter::CandleChartData>> days;
    for (size_t i = 0; i < std::size(rows); ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "202312%02d", static_cast<int>(i + 1));
        days.push_back(Day(key, rows[i].open, rows[i].high, rows[i].low, rows[i].close));
    }
    PinClock(2024, 1, 8, 8, 0);
    FillDays(days);
    panel.BuildChartData();
    ASSERT_EQ(panel.bars_.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const InductionBar& bar = panel.bars_[i];
        EXPECT_FLOAT_EQ(bar.weightedPrice, rows[i].weighted);
        EXPECT_FLOAT_EQ(bar.trueRange, rows[i].range);
        EXPECT_FLOAT_EQ(bar.keltnerMid, rows[i].middle);
        EXPECT_FLOAT_EQ(bar.keltnerUpper - bar.keltnerMid, bar.atr10);
        if (i < 19) {
            EXPECT_EQ(bar.atr20, 0.0f);
            EXPECT_EQ(bar.openSma20, 0.0f);
        }
    }
    EXPECT_FLOAT_EQ(panel.bars_[0].keltnerMidState, 11.0f);
    const InductionBar& twentieth = panel.bars_[19];
    // Ranges 0 + 2 + 13 + 10 + 15 x 2 + 4 = 59; opens 10 + 10 + 21 + 14 + 15 x 13 + 13 = 263; closes 10 + 11
    // + 22 + 13 + 15 x 13 + 15 = 266.
    EXPECT_FLOAT_EQ(twentieth.atr20, 59.0f / 20.0f);
    EXPECT_FLOAT_EQ(twentieth.openSma20, 263.0f / 20.0f);
    EXPECT_FLOAT_EQ(twentieth.sma20, 266.0f / 20.0f);
    EXPECT_FLOAT_EQ(twentieth.openDeviation, (15.0f - 13.15f) * 4.0f / 2.95f);
    EXPECT_FLOAT_EQ(twentieth.weightedMomentum, (14.5f - 13.0f) * 100.0f / 13.3f);
}

TEST_F(InductionDataTest, ShortSeriesKeepEveryCellFinite) {
    // One bar, a flat stock and a stock that never traded: no mean to divide by is never an infinite bias,
    // momentum or deviation.
    const struct {
        const char* name;
        std::vector<RefPtr<datacenter::CandleChartData>> days;
    } cases[] = {
        {"one bar", {Day("20240102", 10, 11, 9, 10.5f)}},
        {"flat",
         {Day("20240102", 0, 0, 0, 0, 0), Day("20240103", 0, 0, 0, 0, 0), Day("20240104", 0, 0, 0, 0, 0),
          Day("20240105", 0, 0, 0, 0, 0), Day("20240108", 0, 0, 0, 0, 0), Day("20240109", 0, 0, 0, 0, 0)}},
        {"no volume", {Day("20240102", 10, 10, 10, 10, 0), Day("20240103", 10, 10, 10, 10, 0)}},
    };
    PinClock(2024, 1, 8, 8, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillDays(c.days);
        panel.BuildChartData();
        ASSERT_EQ(panel.bars_.size(), c.days.size());
        for (const InductionBar& bar : panel.bars_) {
            for (float value : {bar.bias5, bar.weightedMomentum, bar.openDeviation, bar.atr20, bar.ema23,
                                bar.rsi5, bar.k9, bar.macd, bar.plusDi14, bar.adx14})
                EXPECT_TRUE(std::isfinite(value));
            // Without its mean a ratio is 0, as the kit's bias20 is.
            if (bar.sma5 == 0.0f)
                EXPECT_EQ(bar.bias5, 0.0f);
            if (bar.sma20 == 0.0f)
                EXPECT_EQ(bar.weightedMomentum, 0.0f);
        }
        EXPECT_EQ(panel.bars_[0].ema23, panel.bars_[0].close);
        EXPECT_EQ(panel.bars_[0].sma5, 0.0f);
        EXPECT_EQ(panel.bars_[0].breakout, 0);
    }
}

TEST_F(InductionDataTest, TheNewestBarsPassMatchesAFullPassOverTheSameBars) {
    PinClock(2024, 1, 8, 8, 0);
    FillDays(Fixture300());
    panel.BuildChartData();
    // Right after the full pass the newest bar's pass changes nothing.
    const InductionBar before = panel.bars_.back();
    panel.ComputeLastBarIndicators();
    EXPECT_TRUE(panel.bars_.back() == before);

    // A live merge into the newest bar, and a new day appended: compared with the full pass run again over
    // those same bars as they stand.
    const struct {
        const char* name;
        std::string matchTime;
        size_t bars;
    } cases[] = {
        {"today's bar updated", "", 300},
        {"a new day appended", "2024/12/02 10:00:00", 301},
    };
    PinClock(2024, 1, 8, 10, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.BuildChartData();
        stock.lastMatchTime_ = c.matchTime.empty() ? panel.bars_.back().pickDate + " 10:00:00" : c.matchTime;
        stock.lastPrice_ = panel.bars_.back().close * 1.01f;
        stock.highPrice_ = stock.lastPrice_ * 1.01f;
        stock.lowPrice_ = panel.bars_.back().close * 0.98f;
        stock.openPrice_ = panel.bars_.back().close;
        stock.totalVolume_ = 1234;
        stock.noData_ = false;
        ASSERT_TRUE(panel.UpdateLiveBar());
        ASSERT_EQ(panel.bars_.size(), c.bars);
        EXPECT_EQ(panel.bars_.back().close, stock.lastPrice_);
        const InductionBar live = panel.bars_.back();
        panel.ComputeBarIndicators();
        EXPECT_TRUE(panel.bars_.back() == live);
    }
}

// A summary asked for the crosshair's bar is built on the next frame; a reply of the same frame that rebuilds
// the bars (the high/low marks' reply) or leaves fewer of them must not have it read a bar that is gone.
TEST_F(InductionDataTest, ASummaryAskedBeforeTheBarsChangeNeverReadsABarThatIsGone) {
    PinClock(2024, 1, 8, 8, 0);
    const std::vector<RefPtr<datacenter::CandleChartData>> all = Fixture300();
    const struct {
        const char* name;
        std::function<void()> change;
        bool asked;  // still asked afterwards
    } cases[] = {
        {"a reply rebuilds fewer bars",
         [&] {
             FillDays({all.begin(), all.begin() + 12});
             panel.BuildChartData();
         },
         false},
        {"the bars shrink under the index", [&] { panel.bars_.resize(12); }, true},
        {"nothing changes", [] {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillDays(all);
        panel.BuildChartData();
        panel.pendingSummary_ = 299;
        c.change();
        EXPECT_EQ(panel.pendingSummary_ >= 0, c.asked);
        const InductionBar* bar = panel.PendingSummaryBar();
        if (panel.bars_.size() > 299)
            EXPECT_EQ(bar, &panel.bars_[299]);
        else
            EXPECT_EQ(bar, nullptr);
    }
}

TEST_F(InductionDataTest, TheLiveBarWaitsForTheOpenAndKeepsTheBarsOpen) {
    FillDays({Day("20240104", 10, 11, 9, 10), Day("20240105", 10, 12, 9.5f, 11)});
    stock.lastPrice_ = 11.5f;
    stock.highPrice_ = 0.0f;  // the day's high and low not known: the last price stands for both
    stock.lowPrice_ = 0.0f;
    stock.openPrice_ = 10.8f;
    stock.totalVolume_ = 777;
    stock.noData_ = false;
    const struct {
        const char* name;
        int32_t day, hour, minute;
        std::string matchTime;
        bool ran;
        size_t bars;
        float open;
    } cases[] = {
        {"08:59 changes nothing", 5, 8, 59, "2024/01/05 08:59:00", false, 2, 10.0f},
        {"the same day updates the last bar, its open kept", 5, 9, 0, "2024/01/05 09:00:00", true, 2, 10.0f},
        {"a later day appends a bar at the day's open", 8, 9, 30, "2024/01/08 09:30:00", true, 3, 10.8f},
        {"no usable quote: bars kept, still ran", 8, 9, 30, "", true, 2, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PinClock(2024, 1, 8, 8, 0);
        panel.BuildChartData();
        PinClock(2024, 1, c.day, c.hour, c.minute);
        stock.lastMatchTime_ = c.matchTime;
        EXPECT_EQ(panel.UpdateLiveBar(), c.ran);
        ASSERT_EQ(panel.bars_.size(), c.bars);
        const InductionBar& last = panel.bars_.back();
        EXPECT_EQ(last.open, c.open);
        if (c.ran && !c.matchTime.empty()) {
            EXPECT_EQ(last.close, 11.5f);
            EXPECT_EQ(last.high, 11.5f);
            EXPECT_EQ(last.low, 11.5f);
            EXPECT_EQ(last.volume, 777);
        }
    }
    EXPECT_EQ(panel.bars_.back().date, "20240105");
}

TEST_F(InductionDataTest, BarsTakeTheirTextsJoinedRecordsAndMonthMarks) {
    FillDays({Day("2023122", 1, 1, 1, 1), Day("20231229", 10, 11, 9, 10), Day("20240102", 10, 11, 9, 10),
              Day("20240103", 10, 11, 9, 10)});
    RefPtr<datacenter::CorporateData> corporate = MakeRef<datacenter::CorporateData>();
    corporate->date = "20240102";
    corporate->figure3 = -250;
    corporate->figure18 = 40;
    corporate->figure14 = 12;
    center.corporateList1.Add(corporate);
    RefPtr<datacenter::CompareData> values = MakeRef<datacenter::CompareData>();
    values->trading_date = "20240103";
    values->value4 = 1.5f;
    values->value5 = -2.5f;
    values->value6 = 3.5f;
    center.compareList129.Add(values);
    RefPtr<datacenter::CompareData> data = MakeRef<datacenter::CompareData>();
    data->trading_date = "20240103";
    data->data = -1.5f;
    center.compareList130.Add(data);
    PinClock(2024, 1, 8, 8, 0);
    panel.BuildChartData();

    // The seven-character key is skipped; the month mark on the first bar, the year at the new year.
    ASSERT_EQ(panel.bars_.size(), 3u);
    EXPECT_EQ(panel.bars_[0].axisLabel, "12");
    EXPECT_EQ(panel.bars_[1].axisLabel, "2024");
    EXPECT_EQ(panel.bars_[2].axisLabel, "");
    EXPECT_EQ(panel.bars_[1].pickDate, "2024/01/02");
    EXPECT_EQ(panel.bars_[1].shortDate, "01/02");
    EXPECT_EQ(panel.bars_[1].corpValue5, -250);
    EXPECT_EQ(panel.bars_[1].corpValue19, 40);
    EXPECT_EQ(panel.bars_[1].corpValue23, 12);
    EXPECT_FALSE(panel.bars_[1].hasCompareValues);
    EXPECT_TRUE(panel.bars_[2].hasCompareValues);
    EXPECT_EQ(panel.bars_[2].compareValues[1], -2.5f);
    EXPECT_TRUE(panel.bars_[2].hasCompareData);
    EXPECT_EQ(panel.bars_[2].compareData, -1.5f);
}

TEST_F(InductionDataTest, PriceLevelsAndMarksFollowTheHighLowList) {
    FillDays({Day("20240102", 100, 110, 95, 100), Day("20240103", 100, 104, 95, 99),
              Day("20240110", 99, 105, 97, 100)});
    AddHighLow("H20240110", 105, 0);
    AddHighLow("L20240103", 0, 95);
    AddHighLow("H20240102", 110, 0);
    stock.lastPrice_ = 100.0f;
    PinClock(2024, 1, 8, 8, 0);
    panel.BuildChartData();

    EXPECT_EQ(panel.pressurePrice_, 105.0f);
    EXPECT_EQ(panel.supportPrice_, 95.0f);
    // Walked from the list's end: oldest date first, each at its bar's high or low.
    ASSERT_EQ(panel.markPoints_.size(), 3u);
    const float expected[3][3] = {{0, 110, -1}, {1, 95, 1}, {2, 105, -1}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(panel.markPoints_[k].barIndex, expected[k][0]);
        EXPECT_EQ(panel.markPoints_[k].price, expected[k][1]);
        EXPECT_EQ(panel.markPoints_[k].direction, expected[k][2]);
    }
    EXPECT_EQ(panel.bars_[0].markTypes, "H");
    EXPECT_EQ(panel.bars_[1].markTypes, "L");
    EXPECT_EQ(panel.bars_[2].markTypes, "H");

    // The same marks answered for this stock are taken; answered for another (a reply of the stock left
    // behind, or one that failed for this one), they give no pressure, no support and no mark.
    for (const char* named : {"2330", "2317"}) {
        SCOPED_TRACE(named);
        center.dataHighLowList.name = named;
        panel.BuildChartData();
        const bool own = std::string(named) == "2330";
        EXPECT_EQ(panel.pressurePrice_, own ? 105.0f : 0.0f);
        EXPECT_EQ(panel.supportPrice_, own ? 95.0f : 0.0f);
        EXPECT_EQ(panel.markPoints_.size(), own ? 3u : 0u);
        EXPECT_EQ(panel.bars_[0].markTypes, own ? "H" : "");
    }
}

TEST_F(InductionDataTest, TheWindowShowsTheNewestBarsUnlessTheViewIsHeld) {
    const struct {
        const char* name;
        size_t bars;
        bool held;
        int32_t position;  // before the build
        int32_t visible, maximum, positionAfter;
    } cases[] = {
        {"45 bars", 45, false, 0, 45, 0, 0},
        {"200 bars", 200, false, 0, 60, 140, 140},
        {"200 bars, view held", 200, true, 30, 60, 140, 30},
        {"200 bars, view held past the end", 200, true, 150, 60, 140, 140},
    };
    PinClock(2024, 1, 8, 8, 0);
    std::vector<RefPtr<datacenter::CandleChartData>> all = Fixture300();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillDays({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.bars)});
        VCScrollBar scroll;
        scroll.max = 1000;
        scroll.position = c.position;
        panel.scrollBar0_ = &scroll;
        panel.stack_.SetScrollBar(&scroll);
        panel.stack_.SetHeld(c.held);
        panel.BuildChartData();
        EXPECT_EQ(panel.stack_.VisibleCount(), c.visible);
        EXPECT_EQ(scroll.max, c.maximum);
        EXPECT_EQ(scroll.position, c.positionAfter);
        panel.scrollBar0_ = nullptr;
        panel.stack_.SetScrollBar(nullptr);
    }
    // The mini form shows 30.
    AnalyseDrexoInductionMiniUI mini(&stock);
    EXPECT_EQ(mini.ChartPointCount(), 30);
}

TEST_F(InductionDataTest, TriggerFlagsMarkTheBarsOfTheirDates) {
    FillDays(
        {Day("20240104", 10, 11, 9, 10), Day("20240105", 10, 11, 9, 10), Day("20240108", 10, 11, 9, 10)});
    auto item = [](const char* date, const char* type) {
        DrexoTriggerItem trigger;
        trigger.date = date;
        trigger.type = type;
        return trigger;
    };
    panel.triggerItems_ = {item("2024/01/05", "l"), item("2024/01/05", "short"), item("2024/01/04", "x"),
                           item("2024/01/08", "")};
    PinClock(2024, 1, 8, 8, 0);
    panel.BuildChartData();
    const bool expected[3][2] = {{false, false}, {true, true}, {false, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel.bars_[i].longMark, expected[i][0]);
        EXPECT_EQ(panel.bars_[i].shortMark, expected[i][1]);
    }
}

TEST(InductionTriggerEntryTest, EntriesGiveDatesTimesChangesAndColours) {
    paneltest::LoadTexts();
    std::string suffix;
    GetText(suffix, 78);
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> members;
        bool read;
        const char* date;
        const char* change;
        uint32_t colour;
    } cases[] = {
        {"a fall",
         {{"time", "2024-01-05 13:30:00"},
          {"pxSpread", "-0.5"},
          {"pxSpreadRate", "-1.2%"},
          {"price", "41.2"}},
         true,
         "2024/01/05",
         "-0.5(-1.2%)",
         0x31A931},
        {"a rise",
         {{"time", "2024-01-05 09:01:02"}, {"pxSpread", "2"}, {"pxSpreadRate", "3"}},
         true,
         "2024/01/05",
         "+2(+3%)",
         0x3B3BE1},
        {"no spread", {{"time", "2024-01-05 09:01:02"}}, true, "2024/01/05", "()", 0xFFFFFF},
        {"a time too short to cut",
         {{"time", "2024-01-05 13:3"}, {"pxSpread", "1"}},
         false,
         "",
         "",
         0xFFFFFF},
        {"no time", {{"pxSpread", "1"}}, false, "", "", 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataNode entry;
        for (const auto& [name, value] : c.members)
            entry.GetOrAddChild(name).value = value;
        DrexoTriggerItem item;
        EXPECT_EQ(AnalyseDrexoInductionUI::ReadTriggerEntry(item, entry), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(item.date, c.date);
        EXPECT_EQ(item.time, std::string(c.members[0].second).substr(11, 8) + suffix);
        EXPECT_EQ(item.change, c.change);
        EXPECT_EQ(item.colour, c.colour);
    }
}

}  // namespace inductiondatatest
