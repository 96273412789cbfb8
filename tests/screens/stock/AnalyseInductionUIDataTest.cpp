// The stock induction panel's chart data: the indicator pass over 300 bars against numpy and pandas, the
// newest bar's pass after a live quote against a full pass over the same bars, the bars, date marks, joined
// figures and Marrowin marks read from the data centre's lists, and the live quote merged or appended.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/Subscription.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/IndicatorPassReference.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/AnalyseInductionUI.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"
#include "support/TestSupport.h"

namespace analyseinductionuidatatest {

namespace {

using InductionBar = AnalyseInductionUI::InductionBar;
using InductionMark = AnalyseInductionUI::InductionMark;

class DataProbe : public AnalyseInductionUITestPeer<AnalyseInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseInductionUI>::AnalyseInductionUITestPeer;
};

std::time_t& DataPinnedSeconds() {
    static std::time_t seconds = 0;
    return seconds;
}
std::time_t DataPinnedClock() {
    return DataPinnedSeconds();
}

// The shared 300-bar walk, dated one a day from 2025/01/01 on, so that the newest bar can be made today's.
std::vector<InductionBar> InductWalk300() {
    std::vector<InductionBar> bars;
    for (const IndicatorBar& cells : passreference::Walk300()) {
        InductionBar bar;
        static_cast<IndicatorBar&>(bar) = cells;
        std::tm day{};
        day.tm_year = 2025 - 1900;
        day.tm_mday = 1 + static_cast<int32_t>(bars.size());
        const std::time_t t = timegm(&day);
        gmtime_r(&t, &day);
        char text[16];
        std::snprintf(text, sizeof text, "%04d/%02d/%02d", (day.tm_year + 1900) % 10000,
                      (day.tm_mon + 1) % 100, day.tm_mday % 100);
        bar.pickDate = bar.longDate = text;
        bars.push_back(bar);
    }
    return bars;
}

std::vector<IndicatorBar> InductKitCells(const std::vector<InductionBar>& bars) {
    return {bars.begin(), bars.end()};
}

RefPtr<datacenter::CandleChartData> DataDay(const std::string& date, float close, int32_t volume = 1000) {
    RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
    record->date = date;
    record->open = close - 1.0f;
    record->high = close + 2.0f;
    record->low = close - 2.0f;
    record->close = close;
    record->volume = volume;
    record->price = 1.25;
    return record;
}

RefPtr<datacenter::HighLow> DataMark(const std::string& key, float high, float low) {
    RefPtr<datacenter::HighLow> record = MakeRef<datacenter::HighLow>();
    record->key = key;
    record->high = high;
    record->low = low;
    return record;
}

// The panel made on a selected-stock model and a data centre of the test's own, not opened: the chart data
// read no control; the market clock pinned at 10:00 of 2026/01/02 unless a test moves it.
class StockInductionDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
    void SetUp() override {
        LumeriStockRegistry::Instance().Clear();
        stock.SetStock("2330");
        stock.lastPrice_ = 50.0f;
        Pin(10, 0);
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    static void Pin(int32_t hour, int32_t minute) {
        DataPinnedSeconds() = static_cast<std::time_t>(MarketEpochSeconds(2026, 1, 2, hour, minute, 0));
        SetMarketClock(&DataPinnedClock);
    }
    // K-line records given oldest first, filed newest first under the stock as the reply reader files them.
    void FileDays(const std::vector<RefPtr<datacenter::CandleChartData>>& oldestFirst,
                  const std::string& symbol = "2330") {
        GuardedListLock lock(center.candleChartList1);
        center.candleChartList1.Clear();
        for (size_t i = oldestFirst.size(); i-- > 0;)
            center.candleChartList1.Add(oldestFirst[i]);
        center.candleChartList1.name = symbol;
    }
    // High/low records in list order, filed under the stock.
    void FileMarks(const std::vector<RefPtr<datacenter::HighLow>>& records,
                   const std::string& symbol = "2330") {
        GuardedListLock lock(center.marrowinHighLowList);
        center.marrowinHighLowList.Clear();
        for (const auto& record : records)
            center.marrowinHighLowList.Add(record);
        center.marrowinHighLowList.name = symbol;
    }

    GameCenter center{nullptr};
    paneltest::StockProbe stock;
    DataProbe panel{&stock};
};

}  // namespace

TEST_F(StockInductionDataTest, ThePassOverThreeHundredBarsMatchesNumpyAndPandas) {
    if (!passreference::Present())
        GTEST_SKIP() << "Debian's python3-numpy and python3-pandas are not installed";
    panel.bars_ = InductWalk300();
    testsupport::ScopedTempDir folder;
    passreference::WriteBars(folder.File("bars.csv"), InductKitCells(panel.bars_));
    ASSERT_EQ(passreference::Run("kline_reference.py", folder.File("bars.csv"), folder.File("reference.csv")),
              "");
    const auto reference = passreference::ReadRows(folder.File("reference.csv"));

    panel.ComputeSeries();

    passreference::ExpectPassNearReference(InductKitCells(panel.bars_), reference);
    // The panel's own 8- and 22-bar means, at the tolerance of the other means.
    float price = 0.0f;
    for (const InductionBar& bar : panel.bars_)
        price = std::max(price, bar.high);
    for (const auto& [name, cell] :
         {std::pair{"sma8", &InductionBar::ma8}, std::pair{"sma22", &InductionBar::ma22}}) {
        ASSERT_TRUE(reference[0].count(name)) << name;
        for (size_t i = 0; i < panel.bars_.size(); ++i)
            ASSERT_NEAR(panel.bars_[i].*cell, reference[i].at(name), 5e-6 * price) << name << " at bar " << i;
    }
}

// After a live quote merged into the newest bar, or appended today's, the newest bar's pass gives the cells a
// second full pass over the very same bars gives.
TEST_F(StockInductionDataTest, TheNewestBarsPassAfterALiveQuoteMatchesAFullPassOverTheSameBars) {
    const struct {
        const char* name;
        size_t bars;
        bool append;  // a new trading day, else today's bar updated
        std::set<std::string> differing;
    } cases[] = {
        {"300 bars, today's bar updated", 300, false, {}}, {"300 bars, a new day appended", 300, true, {}},
        {"22 bars, today's bar updated", 22, false, {}},   {"3 bars, a new day appended", 3, true, {}},
        {"5 bars, today's bar updated", 5, false, {}},     {"1 bar, a new day appended", 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<InductionBar> fixture = InductWalk300();
        fixture.resize(c.bars);
        fixture.back().pickDate = c.append ? "2026/01/01" : "2026/01/02";
        panel.bars_ = fixture;
        panel.ComputeSeries();
        const float last = panel.bars_.back().close;
        const int32_t lots = panel.bars_.back().dayVolume;
        char match[96];
        std::snprintf(match, sizeof match, "%.2f,1,%d,%.2f,20260102103000,0,0", last * 1.03, 51234,
                      last * 0.99);
        char highLow[64];
        std::snprintf(highLow, sizeof highLow, "%.2f,%.2f", last * 1.05, last * 0.97);
        paneltest::SetLiveMatch("2330", match, highLow);
        ASSERT_TRUE(panel.UpdateLiveQuote());  // runs the newest bar's pass
        ASSERT_EQ(panel.bars_.size(), c.bars + (c.append ? 1 : 0));
        const InductionBar& newest = panel.bars_.back();
        EXPECT_EQ(newest.volume, 51234);
        // The lots the average costs divide by: the record's on today's bar, none on an appended one.
        EXPECT_EQ(newest.dayVolume, c.append ? 0 : lots);
        std::vector<InductionBar> incremental = panel.bars_;
        panel.ComputeSeries();
        EXPECT_EQ(passreference::DifferingCells(incremental.back(), panel.bars_.back()), c.differing);
        EXPECT_EQ(incremental.back().ma8, panel.bars_.back().ma8);
        EXPECT_EQ(incremental.back().ma22, panel.bars_.back().ma22);
    }
}

// The cases the bars are read from: fewer bars than an average needs, the month and year marks, a record
// skipped, the figures joined by date, and lists filed for another stock.
TEST_F(StockInductionDataTest, BarsTheirDateMarksAndJoinedFiguresComeFromTheListsOfTheStock) {
    RefPtr<datacenter::CorporateData> corporate = MakeRef<datacenter::CorporateData>();
    corporate->date = "20250102";
    corporate->figure1 = 31;   // column 3
    corporate->figure3 = 55;   // column 5
    corporate->figure8 = 110;  // column 10
    corporate->figure10 = 121;
    corporate->figure18 = 191;
    corporate->figure14 = 231;
    corporate->figure45 = 351;
    corporate->figure46 = 36.5f;
    RefPtr<datacenter::IndicatorData> indicator = MakeRef<datacenter::IndicatorData>();
    indicator->keyText = "20250103";
    indicator->num6 = 66;
    RefPtr<datacenter::CandleChartData> withColumns = DataDay("20250102", 12.0f);
    withColumns->figure5 = 8.5f;
    withColumns->figure6 = 9.5f;
    withColumns->figure20 = 42;
    const struct {
        const char* name;
        std::string corporateOf;  // the stock the corporate and indicator lists are filed for
        std::string candlesOf;
    } cases[] = {{"the stock's lists", "2330", "2330"},
                 {"figures of another stock", "2317", "2330"},
                 {"candles of another stock", "2330", "2317"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileDays({DataDay("20241230", 10.0f), DataDay("20241231", 11.0f), DataDay("2025010", 99.0f),
                  withColumns, DataDay("20250103", 13.0f)},
                 c.candlesOf);
        center.corporateList1.Clear();
        center.corporateList1.Add(corporate);
        center.corporateList1.name = c.corporateOf;
        center.indicatorList.Clear();
        center.indicatorList.Add(indicator);
        center.indicatorList.name = c.corporateOf;
        panel.LoadChartData();
        if (c.candlesOf != "2330") {
            EXPECT_TRUE(panel.bars_.empty());
            continue;
        }
        // The seven-character date gives no bar and leaves the month as it was.
        ASSERT_EQ(panel.bars_.size(), 4u);
        const char* const labels[] = {"12", "", "2025", ""};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(panel.bars_[i].axisLabel, labels[i]) << i;
            // Four bars: every average, the bias and the 8- and 22-bar means stay 0.
            EXPECT_EQ(panel.bars_[i].sma5, 0.0f);
            EXPECT_EQ(panel.bars_[i].volSma5, 0.0f);
            EXPECT_EQ(panel.bars_[i].ma8, 0.0f);
            EXPECT_EQ(panel.bars_[i].ma22, 0.0f);
            EXPECT_EQ(panel.bars_[i].bias5, 0.0f);
        }
        EXPECT_FLOAT_EQ(panel.bars_[0].ema23, 10.0f);
        const InductionBar& joined = panel.bars_[2];
        EXPECT_EQ(joined.date, "20250102");
        EXPECT_EQ(joined.shortDate, "01/02");
        EXPECT_EQ(joined.pickDate, "2025/01/02");
        EXPECT_DOUBLE_EQ(joined.amount, 1250000.0);
        EXPECT_FLOAT_EQ(joined.kCol8, 8.5f);
        EXPECT_FLOAT_EQ(joined.kCol9, 9.5f);
        EXPECT_EQ(joined.costWeight3, 42);
        const bool held = c.corporateOf == "2330";
        EXPECT_EQ(joined.costWeight1, held ? 31 : 0);
        EXPECT_EQ(joined.costWeight2, held ? 110 : 0);
        EXPECT_EQ(joined.corpCol5, held ? 55 : 0);
        EXPECT_EQ(joined.corpCol12, held ? 121 : 0);
        EXPECT_EQ(joined.corpCol19, held ? 191 : 0);
        EXPECT_EQ(joined.corpCol23, held ? 231 : 0);
        EXPECT_EQ(joined.corpCol35, held ? 351 : 0);
        EXPECT_FLOAT_EQ(joined.corpCol36, held ? 36.5f : 0.0f);
        EXPECT_EQ(panel.bars_[3].indicatorCol6, held ? 66 : 0);
        EXPECT_EQ(panel.bars_[2].indicatorCol6, 0);
    }
}

// The Marrowin records on the bars and the nearest mark prices around the last price (50).
TEST_F(StockInductionDataTest, MarrowinRecordsMarkTheirBarsAndTheNearestPricesAroundTheLast) {
    FileDays({DataDay("20250102", 48.0f), DataDay("20250103", 49.0f), DataDay("20250106", 51.0f),
              DataDay("20250107", 52.0f)});
    const struct {
        const char* name;
        std::vector<RefPtr<datacenter::HighLow>> records;  // in list order: the newest first
        std::vector<std::string> letters;                  // of the four bars
        std::vector<InductionMark> marks;
        float high, low;
    } cases[] = {
        {"an H and an L on one date: two marks, two letters",
         {DataMark("L20250106", 0.0f, 47.0f), DataMark("H20250106", 55.0f, 0.0f)},
         {"", "", "HL", ""},
         {{2.0f, 53.0f, -1.0f}, {2.0f, 49.0f, 1.0f}},
         55.0f,
         47.0f},
        {"a high and a low equal to the price set no mark price; the next ones do; oldest placed first",
         {DataMark("H20250107", 50.0f, 0.0f), DataMark("L20250106", 0.0f, 50.0f),
          DataMark("H20250103", 58.0f, 0), DataMark("L20250102", 0.0f, 44.0f)},
         {"L", "H", "L", "H"},
         {{0.0f, 46.0f, 1.0f}, {1.0f, 51.0f, -1.0f}, {2.0f, 49.0f, 1.0f}, {3.0f, 54.0f, -1.0f}},
         58.0f,
         44.0f},
        {"another letter marks its bar with no price; a record older than the last mark's bar places none",
         {DataMark("X20250106", 70.0f, 30.0f), DataMark("H20250102", 52.0f, 0.0f),
          DataMark("L20250103", 0, 45.0f)},
         {"", "L", "X", ""},
         {{1.0f, 47.0f, 1.0f}, {2.0f, 0.0f, 0.0f}},
         52.0f,
         45.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileMarks(c.records);
        panel.LoadChartData();
        ASSERT_EQ(panel.bars_.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(panel.bars_[i].markLetters, c.letters[i]) << i;
        ASSERT_EQ(panel.marks_.size(), c.marks.size());
        for (size_t k = 0; k < c.marks.size(); ++k) {
            EXPECT_EQ(panel.marks_[k].barIndex, c.marks[k].barIndex) << k;
            EXPECT_EQ(panel.marks_[k].price, c.marks[k].price) << k;
            EXPECT_EQ(panel.marks_[k].direction, c.marks[k].direction) << k;
        }
        EXPECT_EQ(panel.markHigh_, c.high);
        EXPECT_EQ(panel.markLow_, c.low);
    }
    // Marks filed for another stock mark nothing.
    FileMarks({DataMark("H20250106", 55.0f, 0.0f)}, "2317");
    panel.LoadChartData();
    EXPECT_TRUE(panel.marks_.empty());
    EXPECT_EQ(panel.bars_[2].markLetters, "");
    EXPECT_EQ(panel.markHigh_, 0.0f);
}

// The live quote: merged into today's bar, appended as a new one, or left out; before 09:00 nothing at all.
TEST_F(StockInductionDataTest, TheLiveQuoteMergesIntoTodaysBarOrAppendsOne) {
    enum class Outcome { kMerged, kAppended, kUnchanged, kLeftOut };
    const struct {
        const char* name;
        int32_t hour, minute;
        std::string newest;  // the newest record's date
        std::string match;
        Outcome outcome;
    } cases[] = {
        {"today's bar: close, high, low and volume, not the open", 10, 0, "20260102",
         "56.5,3,7000,53.5,20260102100000,56,57", Outcome::kMerged},
        {"a new day: a bar of its own", 10, 0, "20251231", "56.5,3,7000,53.5,20260102100000,56,57",
         Outcome::kAppended},
        {"at 08:59 nothing changes", 8, 59, "20260102", "56.5,3,7000,53.5,20260102085900,56,57",
         Outcome::kUnchanged},
        {"a time that does not parse: no bar dated 0/0/0", 10, 0, "20251231", "56.5,3,7000,53.5,2026x,56,57",
         Outcome::kLeftOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pin(c.hour, c.minute);
        FileDays({DataDay("20251230", 50.0f, 900), DataDay(c.newest, 52.0f, 1200)});
        paneltest::SetLiveMatch("2330", c.match, "58,52.5");
        panel.LoadChartData();  // which merges the quote already: a second merge changes nothing more
        const std::vector<InductionBar> loaded = panel.bars_;
        EXPECT_EQ(panel.UpdateLiveQuote(), c.outcome != Outcome::kUnchanged);
        ASSERT_EQ(panel.bars_.size(), c.outcome == Outcome::kAppended ? 3u : 2u);
        const InductionBar& newest = panel.bars_.back();
        switch (c.outcome) {
            case Outcome::kMerged:
                EXPECT_FLOAT_EQ(newest.open, 51.0f);
                EXPECT_FLOAT_EQ(newest.close, 56.5f);
                EXPECT_FLOAT_EQ(newest.high, 58.0f);
                EXPECT_FLOAT_EQ(newest.low, 52.5f);
                EXPECT_EQ(newest.volume, 7000);
                EXPECT_EQ(newest.dayVolume, 1200);
                EXPECT_DOUBLE_EQ(newest.amount, 1250000.0);
                break;
            case Outcome::kAppended:
                EXPECT_EQ(newest.date, "20260102");
                EXPECT_EQ(newest.shortDate, "01/02");
                EXPECT_EQ(newest.pickDate, "2026/01/02");
                EXPECT_FLOAT_EQ(newest.open, 53.5f);
                EXPECT_FLOAT_EQ(newest.close, 56.5f);
                EXPECT_EQ(newest.volume, 7000);
                EXPECT_EQ(newest.dayVolume, 0);
                EXPECT_DOUBLE_EQ(newest.amount, 0.0);
                break;
            case Outcome::kUnchanged:
                EXPECT_EQ(panel.bars_, loaded);  // the derived cells included
                break;
            case Outcome::kLeftOut:
                EXPECT_EQ(newest.date, "20251231");
                EXPECT_FLOAT_EQ(newest.close, 52.0f);
                EXPECT_EQ(newest.volume, 1200);
                break;
        }
    }
    // Without bars there is nothing to merge into.
    FileDays({});
    panel.LoadChartData();
    EXPECT_FALSE(panel.UpdateLiveQuote());
    EXPECT_TRUE(panel.bars_.empty());
}

namespace {

class WindowProbe : public AnalyseInductionUITestPeer<AnalyseInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseInductionUI>::AnalyseInductionUITestPeer;
};

// The panel opened on its layout, its chart 800 pixels wide and 400 high, and a data centre whose day list
// the test fills with `count` days from 2025/01/02 on, closes rising by one from 100.
class StockInductionWindowTest : public paneltest::PanelFixture<WindowProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        LumeriStockRegistry::Instance().Clear();
        WriteLayouts({"analyseinductionui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
        OpenPanel();
        ASSERT_TRUE(panel->ControlsComplete());
        panel->chartPanel_->width = 800;
        panel->chartPanel_->height = 400;
    }
    // Loads `count` days into the panel.
    void Load(int32_t count) {
        std::vector<RefPtr<datacenter::CandleChartData>> days;
        for (int32_t i = 0; i < count; ++i) {
            std::tm day{};
            day.tm_year = 2025 - 1900;
            day.tm_mday = 2 + i;
            const std::time_t t = timegm(&day);
            gmtime_r(&t, &day);
            char text[16];
            std::snprintf(text, sizeof text, "%04d%02d%02d", (day.tm_year + 1900) % 10000,
                          (day.tm_mon + 1) % 100, day.tm_mday % 100);
            days.push_back(DataDay(text, 100.0f + static_cast<float>(i)));
        }
        {
            GuardedListLock lock(center.candleChartList1);
            center.candleChartList1.Clear();
            for (size_t i = days.size(); i-- > 0;)
                center.candleChartList1.Add(days[i]);
            center.candleChartList1.name = "2330";
        }
        panel->LoadChartData();
    }
};

}  // namespace

// The window opens on the newest 60 bars, or on all of fewer; a reload keeps where the user left it while the
// window still fits the series.
TEST_F(StockInductionWindowTest, TheWindowOpensOnTheNewestBarsAndAReloadKeepsAPickedOne) {
    const struct {
        const char* name;
        int32_t count;
        int32_t heldAt;  // the position the user left the window at before the reload, -1 none
        int32_t visible, maximum, position;
    } cases[] = {
        {"61 bars: the newest 60", 61, -1, 60, 1, 1},
        {"61 bars after the user went to the first: kept", 61, 0, 60, 1, 0},
        {"61 bars held past the new maximum: the newest", 61, 5, 60, 1, 1},
        {"10 bars: all", 10, -1, 10, 0, 0},
        {"4 bars: all", 4, -1, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->stack_.SetHeld(c.heldAt >= 0);
        panel->scrollBar0_->position = std::max(0, c.heldAt);
        Load(c.count);
        EXPECT_EQ(panel->stack_.VisibleCount(), c.visible);
        EXPECT_FLOAT_EQ(panel->stack_.BarWidth(), 800.0f / static_cast<float>(c.visible));
        EXPECT_EQ(panel->scrollBar0_->max, c.maximum);
        EXPECT_EQ(panel->scrollBar0_->position, c.position);
    }
    // A pick holds the window for the next reload.
    Load(61);
    panel->scrollBar0_->position = 0;
    panel->pointerX_ = 20;
    panel->PickPointedBar();
    EXPECT_TRUE(panel->stack_.Held());
    Load(61);
    EXPECT_EQ(panel->scrollBar0_->position, 0);
}

// A touch picks the slot it lies strictly inside; on a border the next slot's test picks the bar left of it;
// left of the window the bar before the window (or the first of the series); right of every slot nothing.
TEST_F(StockInductionWindowTest, ATouchPicksTheSlotUnderItAndTheBarNextToABorder) {
    const struct {
        const char* name;
        int32_t count;  // bars; a window of the newest 10 (80 pixels a slot)
        int32_t x;
        bool picked;
        int32_t slot;
    } cases[] = {
        {"inside slot 0", 10, 40, true, 0},
        {"inside slot 9", 10, 799, true, 9},
        {"the border of slots 0 and 1", 10, 80, true, 1},
        {"the border of slots 4 and 5", 10, 400, true, 5},
        {"the right edge of the last slot", 10, 800, false, 0},
        {"left of the window at the series' start", 10, -5, true, 0},
        {"left of a window that starts later: the bar just left of it", 30, -5, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.count);
        panel->stack_.SetWindow(10, 80.0f);
        panel->scrollBar0_->max = c.count - 10;
        panel->scrollBar0_->position = c.count - 10;
        panel->ComputeVisibleRanges();
        panel->stack_.DropCursor();
        panel->stack_.SetHeld(false);
        panel->pendingSummary_ = -1;
        panel->pointerX_ = c.x;
        panel->PickPointedBar();
        EXPECT_EQ(panel->stack_.CursorOn(), c.picked);
        EXPECT_EQ(panel->stack_.Held(), c.picked);
        if (!c.picked) {
            EXPECT_EQ(panel->pendingSummary_, -1);
            continue;
        }
        EXPECT_EQ(panel->stack_.CursorSlot(), c.slot);
        const int32_t index = c.count - 10 + c.slot;
        const InductionBar& bar = panel->bars_[static_cast<size_t>(index)];
        EXPECT_EQ(panel->pendingSummary_, index);
        EXPECT_EQ(panel->xLabel_->caption, bar.pickDate);
        std::string price;
        EXPECT_EQ(panel->yLabel_->caption, GetText(price, 9, static_cast<double>(bar.close)));
        EXPECT_EQ(panel->crosshairX_, static_cast<int32_t>((c.slot + 0.5) * 80.0));
        EXPECT_EQ(panel->crosshairY_, static_cast<int32_t>((panel->priceTop_ - bar.close) * 400.0 /
                                                           (panel->priceTop_ - panel->priceBottom_)));
    }
}

// A crosshair left on a slot the window no longer has (after a zoom in) moves to the last slot shown when the
// pick finds none; one whose bar is gone asks for no summary.
TEST_F(StockInductionWindowTest, ACrosshairLeftBeyondTheWindowIsNeverUsedAsItWas) {
    Load(30);
    panel->stack_.SetWindow(10, 80.0f);
    panel->scrollBar0_->max = 20;
    panel->scrollBar0_->position = 20;
    panel->stack_.SetCursor(true, 25);  // a slot of the 30-bar window before the zoom
    panel->pointerX_ = 900;
    panel->PickPointedBar();
    EXPECT_EQ(panel->stack_.CursorSlot(), 9);
    EXPECT_EQ(panel->pendingSummary_, 29);
    panel->stack_.SetCursor(panel->stack_.CursorOn(), 12);
    panel->pendingSummary_ = 3;
    panel->UpdateCrosshair();
    EXPECT_EQ(panel->pendingSummary_, -1);
}

// The ranges of the visible bars: the price span about their middle with six labels, the extremes' slots,
// the volume's top, and the panes' ranges from their start values.
TEST_F(StockInductionWindowTest, TheRangesFollowTheVisibleBars) {
    auto bar = [](float open, float high, float low, float close, int32_t volume) {
        InductionBar b;
        b.open = open;
        b.high = high;
        b.low = low;
        b.close = close;
        b.volume = volume;
        return b;
    };
    const struct {
        const char* name;
        std::vector<InductionBar> bars;
        std::function<void(std::vector<InductionBar>&)> cells;
        std::function<void(const WindowProbe&)> check;
    } cases[] = {
        {"lows and highs from 90 to 110: 115 to 85 in six labels; the first highest and lowest",
         {bar(100, 110, 100, 105, 10), bar(100, 105, 90, 95, 10), bar(100, 110, 90, 100, 10)},
         nullptr,
         [](const WindowProbe& p) {
             EXPECT_FLOAT_EQ(p.priceTop_, 115.0f);
             EXPECT_FLOAT_EQ(p.priceBottom_, 85.0f);
             EXPECT_EQ(p.highestIndex_, 0);
             EXPECT_EQ(p.lowestIndex_, 1);
             ASSERT_EQ(p.priceLabels_.size(), 6u);
             EXPECT_EQ(p.priceLabels_[0].text, "115.0");
             EXPECT_EQ(p.priceLabels_[1].text, "109.0");
             EXPECT_EQ(p.priceLabels_[5].text, "85.0");
             EXPECT_EQ(p.priceLabels_[0].y, 0);
             EXPECT_EQ(p.priceLabels_[1].y, 80);
             EXPECT_EQ(p.priceLabels_[5].y, 400);
         }},
        {"the 8-bar average widens the range, a zero average does not",
         {bar(100, 110, 100, 105, 10), bar(100, 105, 90, 95, 10)},
         [](auto& bars) { bars[1].ma8 = 120.0f; },
         [](const WindowProbe& p) {
             EXPECT_FLOAT_EQ(p.priceTop_, 130.0f);
             EXPECT_FLOAT_EQ(p.priceBottom_, 80.0f);
         }},
        {"largest volume 850: top 900",
         {bar(10, 11, 9, 10, 850)},
         nullptr,
         [](const WindowProbe& p) { EXPECT_EQ(p.volumeTop_, 900.0); }},
        {"largest volume 1000: top 2000",
         {bar(10, 11, 9, 10, 1000)},
         nullptr,
         [](const WindowProbe& p) { EXPECT_EQ(p.volumeTop_, 2000.0); }},
        {"no DMI value above 0: the range saw nothing",
         {bar(10, 11, 9, 10, 10), bar(10, 11, 9, 10, 10)},
         nullptr,
         [](const WindowProbe& p) {
             EXPECT_FALSE(p.dmiSeen_);
             EXPECT_EQ(p.dmiRange_.top, -999999.0f);
             EXPECT_EQ(p.dmiRange_.bottom, 999999.0f);
         }},
        {"figures and oscillators: symmetric about 0 or as they stand",
         {bar(10, 11, 9, 10, 10), bar(10, 11, 9, 10, 10)},
         [](auto& bars) {
             bars[0].corpCol5 = -70;
             bars[1].corpCol5 = 30;
             bars[0].macd = 1.5f;
             bars[0].osc = -4.0f;  // DIF -2.5
             bars[1].k9 = 80.0f;
             bars[1].d9 = 20.0f;
             bars[0].bias5 = -250.5f;
             bars[1].plusDi14 = 30.0f;
         },
         [](const WindowProbe& p) {
             EXPECT_EQ(p.corpRange5_.top, 70);
             EXPECT_EQ(p.corpRange5_.bottom, -70);
             EXPECT_FLOAT_EQ(p.macdRange_.top, 2.5f);
             EXPECT_FLOAT_EQ(p.macdRange_.bottom, -2.5f);
             EXPECT_FLOAT_EQ(p.kdRange_.top, 80.0f);
             EXPECT_FLOAT_EQ(p.kdRange_.bottom, 0.0f);
             EXPECT_FLOAT_EQ(p.biasRange_.top, 251.0f);
             EXPECT_FLOAT_EQ(p.biasRange_.bottom, -251.0f);
             EXPECT_TRUE(p.dmiSeen_);
             EXPECT_FLOAT_EQ(p.dmiRange_.top, 30.0f);
             EXPECT_FLOAT_EQ(p.dmiRange_.bottom, 30.0f);
         }},
        {"a bias of 3 on every bar: bounds one above its whole part",
         {bar(10, 11, 9, 10, 10)},
         [](auto& bars) { bars[0].bias5 = 3.0f; },
         [](const WindowProbe& p) {
             EXPECT_FLOAT_EQ(p.biasRange_.top, 4.0f);
             EXPECT_FLOAT_EQ(p.biasRange_.bottom, -4.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->bars_ = c.bars;
        if (c.cells)
            c.cells(panel->bars_);
        const int32_t count = static_cast<int32_t>(c.bars.size());
        panel->stack_.SetWindow(count, 800.0f / static_cast<float>(count));
        panel->scrollBar0_->max = 0;
        panel->scrollBar0_->position = 0;
        panel->ComputeVisibleRanges();
        c.check(*panel);
    }
}

}  // namespace analyseinductionuidatatest
