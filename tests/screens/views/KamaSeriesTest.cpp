// The Kama chart series: readers, live merge, indicator copy, value window, bar pick and pane scales.
#include "screens/views/KamaSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/IFileSystem.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/charts/BarChartStack.h"

namespace kamaseriestest {

namespace {

// The text table of media/, for the date texts 106 to 108.
class KamaSeriesTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The folder object is static because SetFileSystem
    // is handed its address, and the default file system is put back as soon as the texts are
    // loaded, so the tests themselves do not read through the media folder.
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
};

// Open and close both sit halfway between low and high, so Candle(10, 11) closes at 10.5; the
// pointer test relies on that for its cursor height. Only dayVolume is set here, and a test that
// needs the record's own volume fills it in itself.
IndicatorBar Candle(float low, float high, int32_t dayVolume = 0) {
    IndicatorBar bar;
    bar.low = low;
    bar.high = high;
    bar.open = bar.close = (low + high) / 2.0f;
    bar.dayVolume = dayVolume;
    return bar;
}

// The slot width follows from the other two figures: 100 pixels over 10 slots gives 10, 90 over 3
// gives 30. The count must not be zero. It may exceed the number of bars, which is how the six-bar
// test gets its empty slots.
kama::Window WindowOf(int32_t first, int32_t visibleCount, float width = 100.0f, float height = 100.0f) {
    kama::Window window;
    window.first = first;
    window.visibleCount = visibleCount;
    window.panelWidth = width;
    window.panelHeight = height;
    window.barWidth = width / static_cast<float>(visibleCount);
    return window;
}

// All four prices equal the close; a test that needs a high and low apart from it overwrites them
// afterwards, as the live merge test does with 11.0 and 9.5.
RefPtr<datacenter::CandleChartData> DayRecord(const char* date, float close, int32_t volume) {
    RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
    record->date = date;
    record->open = record->high = record->low = record->close = close;
    record->volume = volume;
    return record;
}

// The key is year, month, day, hour and minute in twelve digits. The minute reader test depends on
// that length, since its shorter key must be dropped.
RefPtr<datacenter::MinK> MinuteRecord(const char* key, float close, int32_t volume) {
    RefPtr<datacenter::MinK> record = MakeRef<datacenter::MinK>();
    record->time = key;
    record->open = record->high = record->low = record->close = close;
    record->volume = volume;
    return record;
}

// The open is fixed at 10.0, and the merge test looks for exactly that value on a bar appended
// from the quote. The volume is the day's running total, not the size of one trade.
charts::LiveMatch Live(int32_t year, int32_t month, int32_t day, float price, float high, float low,
                       int32_t dayVolume) {
    charts::LiveMatch live;
    live.year = year;
    live.month = month;
    live.day = day;
    live.hour = 10;
    live.price = price;
    live.open = 10.0f;
    live.high = high;
    live.low = low;
    live.dayVolume = dayVolume;
    return live;
}

}  // namespace

// ---- Readers ----

TEST_F(KamaSeriesTest, DayWeekAndMonthReadersRunOldestFirstWithTheirLabels) {
    GameCenter center{nullptr};
    GuardedList<datacenter::CandleChartData>& records = center.candleChartList1;
    // The readers compare this name with the stock asked for, so the list has to be named before
    // reading; the end of the test asks for another stock and gets nothing.
    records.name = "2330";
    // Newest first, as the reply reader files them.
    for (const char* date : {"20240105", "20231229", "short"})
        records.Add(DayRecord(date, 10.0f, 100));
    // These figures are joined to a bar by date, so just the bar of 20240105 receives them:
    // figure45 arrives as screenCount1 and figure1 as costWeight1, while the December bar keeps
    // zeros.
    RefPtr<datacenter::CorporateData> figures = MakeRef<datacenter::CorporateData>();
    figures->date = "20240105";
    figures->figure45 = 7;
    figures->figure1 = 3;
    center.corporateList1.Add(figures);
    // The day's price levels are there but the view does not chart them.
    RefPtr<datacenter::DayPriceVolume> levels = MakeRef<datacenter::DayPriceVolume>();
    // Dated like the newest bar on purpose: a reader that joined price levels by date would find a
    // match and fill that bar's points, which must stay empty.
    levels->date = "20240105";
    RefPtr<datacenter::PriceVolume> level = MakeRef<datacenter::PriceVolume>();
    level->priceText = "10.00";
    level->price = 10.0f;
    level->volume = 50;
    levels->priceVolumes.Add(level);
    center.dayPriceVolumeList.Add(levels);

    kama::Bars bars;
    // Three records go in and two bars come out, in reverse order: the date that is too short is
    // dropped, and the December bar moves to the front.
    kama::ReadDayBars(bars, center, "2330");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].date, "20231229");
    EXPECT_EQ(bars[1].shortDate, "01/05");
    EXPECT_EQ(bars[1].pickDate, "2024/01/05");
    EXPECT_EQ(bars[1].axisLabel, "2024");  // a new year after the first bar
    EXPECT_EQ(bars[1].volume, 100);
    EXPECT_EQ(bars[1].dayVolume, 100);
    EXPECT_EQ(bars[1].screenCount1, 7);
    EXPECT_EQ(bars[1].costWeight1, 3);
    EXPECT_EQ(bars[0].screenCount1, 0);
    EXPECT_TRUE(bars[1].points.empty());

    // A corporate list of another stock adds nothing.
    center.corporateList1.name = "2317";
    // The same vector is read into again. Its size staying at two shows that a read replaces the
    // old bars instead of appending, and the count falling from 7 to 0 shows that no joined figure
    // survives from the previous read.
    kama::ReadDayBars(bars, center, "2330");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].screenCount1, 0);

    // Week and month bars come from the candle list alone, so no data centre is passed. The same
    // two records serve both modes and differ just in their labels: 20240105 reads 2024/01 as a
    // week, 20231229 reads 12/29 as a month.
    kama::ReadPeriodBars(bars, kama::kModeWeek, records, "2330");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].shortDate, "2024/01");  // a week shows its year and month
    kama::ReadPeriodBars(bars, kama::kModeMonth, records, "2330");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].shortDate, "12/29");
    EXPECT_EQ(bars[0].axisLabel, "2023");  // the first month carries its year
    EXPECT_EQ(bars[1].axisLabel, "2024");

    // Another stock's list reads as empty.
    kama::ReadDayBars(bars, center, "2317");
    // A day read for a stock that does not match clears the bars, unlike the minute reader, which
    // returns false and leaves the series standing.
    EXPECT_TRUE(bars.empty());
}

TEST_F(KamaSeriesTest, MinuteReaderSkipsShortKeysMarksBreaksAndRebuildsOnlyOnNews) {
    // Minute records are filed oldest first here, the opposite of the day list above, and the bars
    // keep that order.
    GuardedList<datacenter::MinK> records;
    records.name = "2330";
    for (const char* key : {"202401031005", "2024010310", "202401031010", "202401031100", "202401040905"})
        records.Add(MinuteRecord(key, 10.0f, 12));

    // A label marks the first bar of each new span and is blank elsewhere. 10:10 shares its hour
    // with 10:05, so it is blank in both modes; 11:00 opens a new hour but not a new day, so it is
    // labelled in mode 1 and blank in mode 2.
    struct Case {
        int32_t mode;
        std::vector<std::string> labels;
    } cases[] = {
        {1, {"01/03 10:05", "", "01/03 11:00", "01/04 09:05"}},  // each new hour
        {2, {"01/03 10:05", "", "", "01/04 09:05"}},             // each new day
    };
    for (const Case& c : cases) {
        kama::Bars bars;
        // True means the series was rebuilt. The bars start empty, so the first read has to report
        // news.
        ASSERT_TRUE(kama::ReadMinuteBars(bars, c.mode, records, "2330"));
        ASSERT_EQ(bars.size(), 4u) << "the 10-character key is skipped";
        for (size_t i = 0; i < bars.size(); ++i)
            EXPECT_EQ(bars[i].axisLabel, c.labels[i]) << "mode " << c.mode << " bar " << i;
        EXPECT_EQ(bars[0].shortDate, "10:05");
        EXPECT_EQ(bars[0].longDate, "01/03 10:05");
        EXPECT_EQ(bars[0].pickDate, "2024/01/03 10:05");
        EXPECT_EQ(bars[0].volume, 12);
        EXPECT_EQ(bars[0].dayVolume, 12);
        // Nothing newer, or another stock's list: the series stays.
        bars[0].close = 99.0f;
        // The close of 99 set just before is a marker: the records still say 10, so any rebuild
        // would overwrite it. Both refusals must therefore leave the vector untouched as well as
        // return false.
        EXPECT_FALSE(kama::ReadMinuteBars(bars, c.mode, records, "2330"));
        EXPECT_FALSE(kama::ReadMinuteBars(bars, c.mode, records, "2317"));
        EXPECT_EQ(bars[0].close, 99.0f);
    }
}

// ---- The live quote ----

TEST_F(KamaSeriesTest, LiveMergeFoldsTodayIntoDayWeekAndMonthBars) {
    // The record holds volume 500 and high 11.0, the quote 300 and 10.5. On the same day the quote
    // replaces both. Within the same week or month the volumes add up to 800 and the higher high
    // stays. A week bar already dated today keeps 500, since its record includes the day. A new
    // period appends a bar with the quote's own figures, and minute mode changes nothing here.
    struct Case {
        const char* name;
        int32_t mode;
        const char* barDate;  // the newest bar's record date
        int32_t liveDay[3];
        size_t bars;        // after the merge
        int32_t dayVolume;  // of the newest bar after one merge and after a repeated one
        float high;
    } cases[] = {
        {"same day", kama::kModeDay, "20250108", {2025, 1, 8}, 1, 300, 10.5f},
        {"next day", kama::kModeDay, "20250107", {2025, 1, 8}, 2, 300, 10.5f},
        {"same week", kama::kModeWeek, "20250106", {2025, 1, 8}, 1, 800, 11.0f},
        {"week held today", kama::kModeWeek, "20250108", {2025, 1, 8}, 1, 500, 11.0f},
        // Week numbers only: 30 December 2024 is week 53, 2 January 2025 week 0.
        {"week over New Year", kama::kModeWeek, "20241230", {2025, 1, 2}, 2, 300, 10.5f},
        {"same month", kama::kModeMonth, "20250102", {2025, 1, 8}, 1, 800, 11.0f},
        {"next month", kama::kModeMonth, "20241231", {2025, 1, 8}, 2, 300, 10.5f},
        {"minute mode", kama::kModeMinute1, "20250108", {2025, 1, 8}, 1, 500, 11.0f},
    };
    for (const Case& c : cases) {
        GameCenter center{nullptr};
        RefPtr<datacenter::CandleChartData> record = DayRecord(c.barDate, 10.0f, 500);
        record->high = 11.0f;
        record->low = 9.5f;
        center.candleChartList1.Add(record);
        kama::Bars bars;
        // Every mode starts from a series made by the day reader; what differs between the cases
        // is the mode given to the merge and the two dates.
        kama::ReadDayBars(bars, center, "");
        const charts::LiveMatch live =
            Live(c.liveDay[0], c.liveDay[1], c.liveDay[2], 10.2f, 10.5f, 9.8f, 300);
        // Quotes keep arriving during the day with a running total, so merging the same one twice
        // must give the same bar: 500 + 300 stays 800 and does not become 1100. For an appended
        // bar, the second pass must find it and not append another.
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_TRUE(kama::MergeLiveQuote(bars, c.mode, live)) << c.name;
            ASSERT_EQ(bars.size(), c.bars) << c.name;
            EXPECT_EQ(bars.back().dayVolume, c.dayVolume) << c.name << " merge " << repeat;
            EXPECT_EQ(bars.back().high, c.high) << c.name;
        }
        // The record's own volume stays; an appended bar has none and no key.
        EXPECT_EQ(bars.back().volume, c.bars == 2 ? 0 : 500) << c.name;
        // The empty date is what tells a bar made from the quote from one read out of a record.
        EXPECT_EQ(bars.back().date.empty(), c.bars == 2) << c.name;
        if (c.bars == 2)
            EXPECT_EQ(bars.back().open, 10.0f) << c.name;
    }
    // With no bar to fold into, the merge reports false and does not start a series from the quote
    // alone.
    kama::Bars none;
    EXPECT_FALSE(kama::MergeLiveQuote(none, kama::kModeDay, Live(2025, 1, 8, 10, 10, 10, 1)));
}

// ---- Indicators ----

TEST_F(KamaSeriesTest, BollingerIsTwoPopulationDeviationsAndVolumeMeansReadDayVolume) {
    // Low and high are equal, so each close is exactly the bar's number and the means can be
    // worked out by hand.
    kama::Bars bars;
    for (int32_t i = 1; i <= 21; ++i) {
        IndicatorBar bar = Candle(static_cast<float>(i), static_cast<float>(i));
        bar.volume = 0;  // the record's volume stays out of the volume means
        bar.dayVolume = i * 100;
        bars.push_back(bar);
    }
    kama::ComputeIndicators(bars);
    // Closes 1 .. 20: mean 10.5, population variance (20^2 - 1) / 12 = 33.25 (the sample one would be 35).
    const double spread = 2.0 * std::sqrt(33.25);
    // Index 18 is the 19th bar, one short of the period, so the band is still zero. Index 19 is
    // the first with 20 closes. At index 20 the closes are 2 to 21: the mean moves up by one to
    // 11.5 and the spread is unchanged.
    EXPECT_EQ(bars[18].bollUpper1, 0.0f);
    EXPECT_NEAR(bars[19].bollUpper1, 10.5 + spread, 1e-4);
    EXPECT_NEAR(bars[19].bollLower1, 10.5 - spread, 1e-4);
    EXPECT_NEAR(bars[20].bollUpper1, 11.5 + spread, 1e-4);
    EXPECT_EQ(bars[19].bollUpper2, 0.0f);
    EXPECT_EQ(bars[3].volSma5, 0.0f);
    EXPECT_EQ(bars[3].sma5, 0.0f);
    // The mean of 100 to 500 is 300, and the mean of the last twenty volumes, 200 to 2100, is
    // 1150. A mean over the record's volume would give zero for both.
    EXPECT_FLOAT_EQ(bars[4].volSma5, 300.0f);
    EXPECT_FLOAT_EQ(bars[20].volSma20, 1150.0f);
    // None of the K-line screen's extra lines.
    EXPECT_EQ(bars[20].ema5, 0.0f);
    EXPECT_EQ(bars[20].sar, 0.0);
    EXPECT_EQ(bars[20].breakout, 0);
}

TEST_F(KamaSeriesTest, NewestBarPassEqualsTheFullPass) {
    // A fixed seed repeats the same walk on each run with a given standard library, so a mismatch
    // can be reproduced.
    std::mt19937 random(58);
    std::normal_distribution<float> move(0.0f, 0.2f);
    kama::Bars bars;
    float price = 50.0f;
    for (int32_t i = 0; i < 80; ++i) {
        IndicatorBar bar = Candle(price - 0.3f, price + 0.4f, 1000 + i);
        price += move(random);
        bar.close = price;
        bar.volume = bar.dayVolume;
        bar.amount = bar.volume * 1000.0 * price;
        bar.costWeight1 = bar.costWeight2 = bar.costWeight3 = 10 + i % 5;
        bars.push_back(bar);
    }
    // A live quote moves the newest close after a full pass; the newest bar's pass must land where a full
    // pass over the moved series does.
    for (size_t size : {size_t{1}, size_t{3}, size_t{80}}) {
        // The sizes cover a bar with no predecessor, a series shorter than the five-bar mean, and
        // one long enough for the shorter periods to have filled.
        kama::Bars stepped(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(size));
        kama::ComputeIndicators(stepped);
        // Taken from the raw series, on which no pass has run, so the newest bar loses the
        // indicator values of the first full pass. The single-bar pass must work them all out
        // again from the earlier bars, which do keep theirs.
        IndicatorBar moved = bars[size - 1];
        moved.close += 0.7f;
        moved.high += 0.7f;
        stepped.back() = moved;
        kama::ComputeLastBarIndicators(stepped);
        kama::Bars full(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(size));
        full.back() = moved;
        kama::ComputeIndicators(full);
        // Compared with == and no tolerance, so both passes have to do their arithmetic in the
        // same way; a sum taken in another order could differ in the last bit and fail here. The
        // MACD check below guards against two bars that agree merely because nothing was computed.
        EXPECT_TRUE(stepped.back() == full.back()) << size << " bars";
        if (size > 1)
            EXPECT_NE(stepped.back().macd, 0.0f);
    }
}

// The copy against numpy over the kit's reference script: the close means, oscillators, channels and costs
// as the kit's, the one band at width 2 and the volume means of dayVolume.
TEST_F(KamaSeriesTest, IndicatorCopyMatchesNumpy) {
    // The probe imports both modules with the same interpreter path that runs the script later, so
    // a missing interpreter or module skips the test instead of failing it.
    if (std::system("/usr/bin/python3 -c 'import numpy, pandas' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Debian's python3-numpy and python3-pandas are not installed";
    std::mt19937 random(20261214);
    std::normal_distribution<double> move(0.0, 0.015);
    std::uniform_int_distribution<int32_t> lots(1, 40000);
    kama::Bars bars;
    double price = 80.0;
    // With 260 bars the 240-bar means have real values on the last 21 bars, from index 239 on; a
    // shorter series would compare them in their warm-up alone.
    for (int32_t i = 0; i < 260; ++i) {
        IndicatorBar bar;
        bar.open = static_cast<float>(price);
        // Multiplying by an exponential keeps the price above zero whatever the random step is.
        price *= std::exp(move(random));
        bar.close = static_cast<float>(price);
        bar.high = std::max(bar.open, bar.close) * 1.004f;
        bar.low = std::min(bar.open, bar.close) * 0.996f;
        bar.volume = bar.dayVolume = lots(random);
        bar.amount = bar.volume * 1000.0 * price;
        // The three weights differ in kind: a small cycle, one that is zero on every fifth bar,
        // and one equal to the volume. The costs are thus checked with uneven weights and with
        // bars that count for nothing.
        bar.costWeight1 = 1 + i % 9;
        bar.costWeight2 = i % 5 == 0 ? 0 : 3;
        bar.costWeight3 = bar.volume;
        bars.push_back(bar);
    }
    testsupport::ScopedTempDir folder;
    {
        // The inner block closes the stream at its end, which flushes the file before the script
        // opens it.
        std::ofstream out(folder.File("bars.csv"));
        out << "open,high,low,close,volume,amount,w1,w2,w3\n";
        char line[256];
        for (const IndicatorBar& bar : bars) {
            // Nine significant digits carry a float and seventeen a double through text without
            // loss, so the script works on the same inputs as the code under test.
            std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g,%.9g,%d,%.17g,%d,%d,%d\n", bar.open, bar.high,
                          bar.low, bar.close, bar.dayVolume, bar.amount, bar.costWeight1, bar.costWeight2,
                          bar.costWeight3);
            out << line;
        }
    }
    const std::string command = "/usr/bin/python3 '" +
                                testsupport::SourcePath("tests/screens/stock/indicator_reference.py") +
                                "' '" + folder.File("bars.csv") + "' '" + folder.File("reference.csv") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(folder.File("reference.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    std::vector<std::string> header;
    std::stringstream names(line);
    for (std::string name; std::getline(names, name, ',');)
        header.push_back(name);
    // Rows are keyed by column name, so the checks below do not depend on the order in which the
    // script writes its columns. A blank field before a comma reads as 0, because strtod gives 0
    // when there is nothing to parse.
    std::vector<std::map<std::string, double>> reference;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        auto& row = reference.emplace_back();
        size_t column = 0;
        for (std::string field; std::getline(fields, field, ',') && column < header.size(); ++column)
            row[header[column]] = std::strtod(field.c_str(), nullptr);
    }
    ASSERT_EQ(reference.size(), bars.size());

    kama::ComputeIndicators(bars);
    // Ours against the reference's column, with the tolerance of the kit's own check.
    const struct {
        // A pointer to member lets one loop compare any float field. The names on the two sides
        // need not match: bollUpper1 is held against the reference's bollUpper2, because the
        // width-2 band is the first band here and the second one there.
        float IndicatorBar::*cell;
        const char* column;
        double allowed;
    } checks[] = {
        {&IndicatorBar::sma20, "sma20", 5e-6 * 120},
        {&IndicatorBar::sma240, "sma240", 5e-6 * 120},
        {&IndicatorBar::volSma5, "volSma5", 40000e-6},
        {&IndicatorBar::volSma240, "volSma240", 40000e-6},
        {&IndicatorBar::bollUpper1, "bollUpper2", 3e-6 * 120},
        {&IndicatorBar::bollLower1, "bollLower2", 3e-6 * 120},
        {&IndicatorBar::macd, "macd", 2e-6 * 120},
        {&IndicatorBar::osc, "osc", 2e-6 * 120},
        {&IndicatorBar::rsi5, "rsi5", 2e-4},
        {&IndicatorBar::rsi10, "rsi10", 2e-4},
        {&IndicatorBar::k9, "k9", 2e-4},
        {&IndicatorBar::d9, "d9", 2e-4},
        {&IndicatorBar::adx14, "adx14", 2e-4},
        {&IndicatorBar::keltnerUpper, "keltnerUpper", 2e-6 * 120},
        {&IndicatorBar::averageCost1, "averageCost1", 3e-7 * 120},
        {&IndicatorBar::averageCost2, "averageCost2", 3e-7 * 120},
    };
    for (const auto& check : checks) {
        // Checked up front so that a missing column stops with its name, before the lookup by at()
        // in the loop would throw.
        ASSERT_TRUE(reference[0].count(check.column)) << check.column;
        for (size_t i = 0; i < bars.size(); ++i)
            ASSERT_NEAR(bars[i].*check.cell, reference[i].at(check.column), check.allowed)
                << check.column << " at bar " << i;
    }
}

// ---- The window ----

TEST_F(KamaSeriesTest, PriceAxisStepsCentresAndWidensAFlatWindow) {
    // A narrow range is widened about its middle: 10.00 to 10.10 becomes 9.90 to 10.20, still
    // centred on 10.05. A flat window gets a range of its own, 0.30 wide at 10.00 and 0.06 wide at
    // 9.50. At price 0 the bottom goes below zero, so top stays above bottom.
    struct Case {
        const char* name;
        float low, high;
        float bottom, top;
    } cases[] = {
        {"fills its range", 10.00f, 10.60f, 10.00f, 10.60f}, {"centred", 10.00f, 10.10f, 9.90f, 10.20f},
        {"limit-locked", 10.00f, 10.00f, 9.85f, 10.15f},     {"flat below 10", 9.50f, 9.50f, 9.47f, 9.53f},
        {"suspended at 0", 0.0f, 0.0f, -0.03f, 0.03f},
    };
    for (const Case& c : cases) {
        float top = 0.0f, bottom = 0.0f;
        std::string format;
        // The high goes in before the low, and the top comes back before the bottom, the reverse
        // of the order in the case table.
        kama::PriceAxis(c.high, c.low, top, bottom, format);
        EXPECT_NEAR(bottom, c.bottom, 1e-4) << c.name;
        EXPECT_NEAR(top, c.top, 1e-4) << c.name;
        EXPECT_GT(top, bottom) << c.name;
    }
}

TEST_F(KamaSeriesTest, ViewRangesOfTheVisibleBars) {
    // The highest and lowest prices, the largest volume and the other extremes are spread over
    // different bars, so a range taken from one bar alone would fail.
    kama::Bars bars = {Candle(10.30f, 10.40f, 850), Candle(10.00f, 10.20f, 400), Candle(10.40f, 10.60f, 10)};
    bars[0].screenFigure2 = 37.5f;
    bars[1].screenFigure2 = -12.0f;
    bars[1].k9 = 70.0f;
    bars[1].d9 = 40.0f;
    bars[2].screenCount1 = -7;
    // Close to the 32-bit limit of 2147483647; the expected top is the value itself.
    bars[2].screenCount2 = 2000000000;
    bars[0].sma5 = 12.0f;  // above the candles; counts only with its overlay on
    kama::ViewRanges ranges;
    ASSERT_TRUE(kama::ComputeViewRanges(bars, WindowOf(0, 3, 90.0f), {}, ranges));
    EXPECT_NEAR(ranges.priceBottom, 10.00f, 1e-4);
    EXPECT_NEAR(ranges.priceTop, 10.60f, 1e-4);
    const char* texts[] = {"10.60", "10.48", "10.36", "10.24", "10.12", "10.00"};
    // Ticks run from the top down: the range of 0.60 is cut into five steps of 0.12, and 100
    // pixels of height into steps of 20, with one pixel allowed for rounding.
    for (int32_t i = 0; i < kama::kPriceTickCount; ++i) {
        EXPECT_EQ(ranges.priceTicks[static_cast<size_t>(i)].text, texts[i]);
        EXPECT_NEAR(ranges.priceTicks[static_cast<size_t>(i)].y, 20 * i, 1);
    }
    EXPECT_EQ(ranges.highestIndex, 2);
    EXPECT_EQ(ranges.lowestIndex, 1);
    EXPECT_EQ(ranges.volumeTop, 900);
    // Net flow and the corporate counts are scaled evenly about zero by the largest magnitude:
    // 37.5 gives 40 and -40, and a lone -7 gives 7 and -7.
    EXPECT_EQ(ranges.netFlowTop, 40.0f);
    EXPECT_EQ(ranges.netFlowBottom, -40.0f);
    EXPECT_EQ(ranges.kdTop, 70.0f);  // the data's, not fixed lines
    EXPECT_EQ(ranges.kdBottom, 0.0f);
    EXPECT_EQ(ranges.corporateTop[0], 7);
    EXPECT_EQ(ranges.corporateBottom[0], -7);
    EXPECT_EQ(ranges.corporateTop[1], 2000000000);
    // This is the start value of the search for the maximum, left in place when no bar raises it;
    // code that draws the pane has to expect it.
    EXPECT_EQ(ranges.dmiTop, -999999.0f);  // no positive DMI value
    kama::Overlays overlays;
    overlays.prices.shortAverages = true;
    ASSERT_TRUE(kama::ComputeViewRanges(bars, WindowOf(0, 3, 90.0f), overlays, ranges));
    EXPECT_GT(ranges.priceTop, 12.0f);

    // The volume top is the next step of the leading digit above the largest volume: 850 gives
    // 900, 999 gives 1000, and 1000 itself moves on to 2000. No volume at all gives 100. The net
    // flow top goes by magnitude, so -9.9 gives 10; it is 100 for no flow, and 250 also ends at
    // 100.
    struct Tops {
        int32_t largestVolume;
        float netFlow;
        int32_t volumeTop;
        float netFlowTop;
    } tops[] = {{850, 37.5f, 900, 40.0f},
                {1000, 250.0f, 2000, 100.0f},
                {0, 0.0f, 100, 100.0f},
                {99, -9.9f, 100, 10.0f},
                {999, 0.5f, 1000, 10.0f}};
    for (const Tops& t : tops) {
        kama::Bars one = {Candle(10.0f, 10.5f, t.largestVolume)};
        one[0].screenFigure2 = t.netFlow;
        ASSERT_TRUE(kama::ComputeViewRanges(one, WindowOf(0, 1), {}, ranges));
        EXPECT_EQ(ranges.volumeTop, t.volumeTop) << t.largestVolume;
        EXPECT_EQ(ranges.netFlowTop, t.netFlowTop) << t.netFlow;
    }
}

// With the Keltner channel ticked and the series' first bars in view, the channel's bars before its period
// (still warming up) take no part in the price axis; from its period on the channel widens the axis as any
// overlay does.
TEST_F(KamaSeriesTest, TheKeltnerWarmUpLeavesThePriceAxisAlone) {
    kama::Bars bars;
    for (int32_t i = 0; i < 40; ++i)
        bars.push_back(Candle(99.0f + static_cast<float>(i % 3), 101.0f + static_cast<float>(i % 3), 100));
    kama::ComputeIndicators(bars);
    // A warm-up far off the prices, as a channel started from zero states drew it: the axis must not reach
    // it.
    bars[1].keltnerLower = 1.0f;
    // Planted after the indicators are computed, as a later pass could overwrite it. If bar 1
    // counted, the bottom would be pulled down to 1 or lower and the check against 80 would fail.
    bars[1].keltnerUpper = 300.0f;
    kama::Overlays keltner;
    keltner.prices.keltner = true;
    kama::ViewRanges plain, ticked;
    // The first window covers bars 0 to 19, warm-up included, without the channel; the second
    // differs from it in the overlay alone, so any difference between the two axes comes from the
    // channel.
    ASSERT_TRUE(kama::ComputeViewRanges(bars, WindowOf(0, 20), {}, plain));
    ASSERT_TRUE(kama::ComputeViewRanges(bars, WindowOf(0, 20), keltner, ticked));
    EXPECT_GT(ticked.priceBottom, 80.0f);
    EXPECT_LT(ticked.priceBottom, plain.priceBottom);  // the settled bars' channel still counts
    // Newer bars only: the channel counts in full.
    float lowest = bars[20].keltnerLower;
    for (size_t i = 20; i < 40; ++i)
        lowest = std::min(lowest, bars[i].keltnerLower);
    ASSERT_TRUE(kama::ComputeViewRanges(bars, WindowOf(20, 20), keltner, ticked));
    EXPECT_LE(ticked.priceBottom, lowest + 1e-3f);
}

// A stock of 6 bars zoomed to the fewest slots (10): the window and the pointer stay on the bars there are.
TEST_F(KamaSeriesTest, SixBarsInTenSlots) {
    kama::Bars bars;
    for (int32_t i = 0; i < 6; ++i)
        bars.push_back(Candle(10.0f + i * 0.1f, 10.1f + i * 0.1f, 100 * (i + 1)));
    // The view's window fitted to the bars: six slots, no room to scroll.
    VCScrollBar scroll;
    charts::BarChartStack fitted(120, 1.0f);
    fitted.SetScrollBar(&scroll);
    // Six bars over 100 pixels give slots of about 16.67, and with every bar in view the scroll
    // bar has no range left.
    fitted.Place(6, 1, 100);
    EXPECT_EQ(fitted.VisibleCount(), 6);
    EXPECT_EQ(scroll.max, 0);
    EXPECT_EQ(fitted.FirstBar(), 0);
    EXPECT_FLOAT_EQ(fitted.BarWidth(), 100.0f / 6.0f);

    const kama::Window zoomed = WindowOf(0, 10);
    kama::ViewRanges ranges;
    ASSERT_TRUE(kama::ComputeViewRanges(bars, zoomed, {}, ranges));
    EXPECT_EQ(ranges.highestIndex, 5);
    EXPECT_EQ(ranges.volumeTop, 700);
    kama::BarPick pick;
    // Pixel 85 lies in the ninth slot of ten, where there is no bar. The pick falls back to the
    // last bar, index 5, and reports that bar's slot, not the one under the pointer.
    ASSERT_TRUE(kama::SelectBarAt(bars, zoomed, 85, ranges.priceTop, ranges.priceBottom, pick));
    EXPECT_EQ(pick.barIndex, 5);
    EXPECT_EQ(pick.slot, 5);
    kama::Bars none;
    EXPECT_FALSE(kama::ComputeViewRanges(none, zoomed, {}, ranges));
    EXPECT_FALSE(kama::SelectBarAt(none, zoomed, 5, 11.0f, 10.0f, pick));
}

TEST_F(KamaSeriesTest, PointerPicksTheBarUnderItOrTheOneOnItsLeft) {
    kama::Bars bars(20, Candle(10.0f, 11.0f));
    // The bar index is the window's first bar plus the slot. An edge belongs to the slot on its
    // left, so pixel 10 gives slot 0 and pixel 0 gives slot -1, the bar just outside the window.
    // When the window starts at bar 0 there is no such bar, and the slot is held at 0.
    struct Case {
        const char* name;
        int32_t first, pointer;
        bool picked;
        int32_t slot, barIndex;
    } cases[] = {
        {"inside a slot", 5, 15, true, 1, 6},
        {"on the edge between two slots", 5, 10, true, 0, 5},
        {"left of the window", 5, -3, true, -1, 4},
        {"on the window's left edge", 5, 0, true, -1, 4},
        {"left of the series' start", 0, -3, true, 0, 0},
        {"right of the panel", 5, 200, false, 0, 0},
    };
    for (const Case& c : cases) {
        kama::BarPick pick;
        ASSERT_EQ(kama::SelectBarAt(bars, WindowOf(c.first, 10), c.pointer, 11.0f, 10.0f, pick), c.picked)
            << c.name;
        if (!c.picked)
            continue;
        EXPECT_EQ(pick.slot, c.slot) << c.name;
        EXPECT_EQ(pick.barIndex, c.barIndex) << c.name;
        // The cursor snaps to the middle of the slot, not to the pointer: slot 1 gives 15. Slot -1
        // gives -5, left of the panel.
        EXPECT_EQ(pick.cursorX, static_cast<int32_t>((c.slot + 0.5) * 10.0)) << c.name;
        EXPECT_EQ(pick.cursorY, 50) << c.name;  // close 10.5 halfway down 11 .. 10
    }
}

// ---- Pane scales ----

TEST_F(KamaSeriesTest, ZeroLinesOfTheHistogramPanes) {
    // The zero line lies at top * height / (top - bottom): 7 * 100 / 10 is 70. With integer
    // division the fraction is dropped, so 63.6 becomes 63. In the large case the product is 10^12
    // and even the range, 3 * 10^9, is beyond 32 bits. A result of -1 means there is no line to
    // draw.
    struct Case {
        double top, bottom;
        int32_t height;
        bool integerDivision;
        float zero;
    } cases[] = {
        {7, -3, 100, true, 70.0f},
        {7, -4, 100, true, 63.0f},  // 700 / 11 truncated
        {7, -4, 100, false, 700.0f / 11.0f},
        {2000000000, -1000000000, 500, true, 333.0f},  // the product needs 64 bits
        {5, 5, 100, true, -1.0f},                      // no range: top and bottom lines only
        {0, 0, 100, false, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(kama::ZeroLine(c.top, c.bottom, c.height, c.integerDivision), c.zero)
            << c.top << " .. " << c.bottom;

    kama::HistogramBar bar;
    // Zero sits at 50 between 7 and -7, and 3.5 is worth 25 pixels, so the bar runs from 25 down
    // to 50. It is 7 wide in a slot of 10, and starting at 12 centres it on 15.
    ASSERT_TRUE(kama::HistogramBarAt(3.5, 15.0f, 10.0f, 7.0, -7.0, 100, false, bar));
    EXPECT_TRUE(bar.rising);
    EXPECT_EQ(bar.x, 12);
    EXPECT_EQ(bar.width, 7);
    EXPECT_EQ(bar.y, 25);
    EXPECT_EQ(bar.height, 25);
    // A negative value hangs from the zero line: y is the truncated 63 and the height the
    // truncated 36. The two are truncated separately, so the bar ends at 99, not at 100.
    ASSERT_TRUE(kama::HistogramBarAt(-4, 15.0f, 10.0f, 7.0, -4.0, 100, true, bar));
    EXPECT_FALSE(bar.rising);
    EXPECT_EQ(bar.y, 63);
    EXPECT_EQ(bar.height, 36);  // 400 / 11 truncated
    // A value of zero has no bar, and neither has a pane without a range; both return false.
    EXPECT_FALSE(kama::HistogramBarAt(0.0, 15.0f, 10.0f, 7.0, -7.0, 100, false, bar));
    EXPECT_FALSE(kama::HistogramBarAt(1.0, 15.0f, 10.0f, 0.0, 0.0, 100, false, bar));
    EXPECT_EQ(kama::VolumeY(450, 900, 100), 50.0f);
    // With no volume to scale by, the result is the pane's bottom edge, and a line without a
    // range, as in the last check, runs through the middle.
    EXPECT_EQ(kama::VolumeY(450, 0, 100), 100.0f);
    EXPECT_EQ(kama::LineY(25.0f, 50.0f, 0.0f, 100), 50.0f);
    EXPECT_EQ(kama::LineY(25.0f, 40.0f, 40.0f, 100), 50.0f);
}

}  // namespace kamaseriestest
