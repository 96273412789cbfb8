// The big K-line pages' bar series: the history readers' texts, marks, turnover and institutional figures,
// the minute bars of both sources, and the live quote folded into the newest minute, day, week or month bar.
#include "screens/market/MarketBigKUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/RefMutex.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"

namespace {

// The pages with their series open to the test.
class IndexPage : public MarketBigKUI {
public:
    using BigKLinePage::bars_;
    using BigKLinePage::loadedTypeIndex_;
    using BigKLinePage::minuteBarLength_;
    using BigKLinePage::minuteIndex_;
    using BigKLinePage::symbol_;
    using BigKLinePage::tradeRows_;
    using MarketBigKUI::MarketBigKUI;
};

class FuturesPage : public MarketFutureBigKUI {
public:
    using BigKLinePage::bars_;
    using BigKLinePage::loadedTypeIndex_;
    using BigKLinePage::minuteBarLength_;
    using BigKLinePage::minuteIndex_;
    using BigKLinePage::symbol_;
    using BigKLinePage::tradeRows_;
};

IndicatorBar Bar(const std::string& pickDate, float price, int32_t volume = 0, double amount = 0.0) {
    IndicatorBar bar;
    bar.pickDate = pickDate;
    bar.open = bar.high = bar.low = bar.close = price;
    bar.volume = bar.baseVolume = volume;
    bar.amount = bar.baseAmount = amount;
    return bar;
}

std::vector<std::string> Marks(const std::vector<IndicatorBar>& bars, bool second = false) {
    std::vector<std::string> marks;
    for (const IndicatorBar& bar : bars)
        marks.push_back(second ? bar.note : bar.axisLabel);
    return marks;
}

class MarketBigKUIBarsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override { LumeriStockRegistry::Instance().Clear(); }
    void TearDown() override { LumeriStockRegistry::Instance().Clear(); }

    // The K-line lists hold the newest record first, as the data centre files them: each record goes in
    // front.
    void IndexRecord(GuardedList<GameCenter::MarketChartData>& list, const std::string& date,
                     int32_t extra = 0) {
        auto record = MakeRef<GameCenter::MarketChartData>();
        record->date = date;
        record->open = 100.0f;
        record->high = 110.0f;
        record->low = 90.0f;
        record->close = 105.0f;
        record->volume = 7;
        record->price = 2500.0;  // millions
        record->figure23 = extra;
        record->figure24 = -extra;
        record->figure25 = 2 * extra;
        NewestFirst(list, record);
    }
    void FuturesRecord(GuardedList<GameCenter::TXFCandleData>& list, const std::string& date) {
        auto record = MakeRef<GameCenter::TXFCandleData>();
        record->date = date;
        record->figure1 = 17000.0f;
        record->figure2 = 17100.0f;
        record->figure3 = 16900.0f;
        record->figure4 = 17050.0f;
        record->figure7 = 42;
        NewestFirst(list, record);
    }
    void MinuteRecord(const std::string& key, float close, double dollars) {
        auto record = MakeRef<GameCenter::MinK>();
        record->time = key;
        record->open = record->high = record->low = record->close = close;
        record->volume = 3;
        record->price = dollars;
        center.minuteKLineLists[0].Add(record);
    }
    static void RegistryBars(const std::string& symbol, int32_t minutes, const std::string& json) {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(symbol);
        RefMutexLock lock(registry.Mutex());
        record->SetMinuteBarText(minutes, json);
    }

    template <class T>
    static void NewestFirst(GuardedList<T>& list, const RefPtr<T>& record) {
        std::vector<RefPtr<T>> records{record};
        for (size_t i = 0; i < list.Size(); ++i)
            records.push_back(list.At(i));
        list.Clear();
        for (const RefPtr<T>& r : records)
            list.Add(r);
    }

    GameCenter center{nullptr};
};

// ---------------------------------------------------------------------------------------------------------
// History readers

TEST_F(MarketBigKUIBarsTest, IndexHistoryBarsCarryMonthAndYearMarksTurnoverAndInstitutionalFigures) {
    for (const char* date : {"20241230", "20241231", "20250102", "2025010", "20250203"})
        IndexRecord(center.marketChartList1, date);
    auto corp = MakeRef<GameCenter::CorporateData>();
    corp->date = "20250102";
    corp->figure6 = 2500.0f;
    corp->figure13 = -1000.0f;
    corp->figure21 = 12.5f;
    center.corporateList2.Add(corp);
    IndexPage page;
    page.BuildDayBars();
    // The short date is skipped; the first bar has its month, January its year, February its month.
    ASSERT_EQ(page.bars_.size(), 4u);
    EXPECT_EQ(Marks(page.bars_), (std::vector<std::string>{"12", "", "2025", "02"}));
    EXPECT_EQ(page.bars_[2].pickDate, "2025/01/02");
    EXPECT_EQ(page.bars_[2].shortDate, "01/02");
    EXPECT_EQ(page.bars_[2].date, "20250102");
    EXPECT_DOUBLE_EQ(page.bars_[2].amount, 25.0);  // units of 100 million
    EXPECT_DOUBLE_EQ(page.bars_[2].baseAmount, 25.0);
    EXPECT_DOUBLE_EQ(page.Institutional(2, 1), 2500.0);
    EXPECT_DOUBLE_EQ(page.Institutional(2, 2), -1000.0);
    EXPECT_DOUBLE_EQ(page.Institutional(2, 3), 12.5);
    EXPECT_DOUBLE_EQ(page.Institutional(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(page.Institutional(9, 1), 0.0);

    // Week bars take the record's own three figures; a month series marks every new year, the first included.
    IndexRecord(center.marketChartList2, "20250103", 30);
    page.BuildWeekBars();
    ASSERT_EQ(page.bars_.size(), 1u);
    EXPECT_EQ(page.bars_[0].axisLabel, "01");
    EXPECT_DOUBLE_EQ(page.Institutional(0, 2), -30.0);
    for (const char* date : {"20241129", "20241231", "20250131"})
        IndexRecord(center.marketChartList3, date);
    page.BuildMonthBars();
    EXPECT_EQ(Marks(page.bars_), (std::vector<std::string>{"2024", "", "2025"}));
    EXPECT_EQ(page.bars_[0].shortDate, "11/29");
}

TEST_F(MarketBigKUIBarsTest, FuturesDayBarsReadAnyDateAndMarkMonthsAndYearsWithTheirTexts) {
    for (const char* date : {"20241230", "20250102", "20250203", "bad"})
        FuturesRecord(center.txfCandleList1, date);
    FuturesPage page;
    page.BuildDayBars();
    // The day reader keeps a date it cannot read, with its fields 0.
    ASSERT_EQ(page.bars_.size(), 4u);
    EXPECT_EQ(Marks(page.bars_), (std::vector<std::string>{"12", "2025", "2", "0000"}));
    EXPECT_EQ(page.bars_[1].pickDate, "2025/01/02");
    EXPECT_FLOAT_EQ(page.bars_[1].close, 17050.0f);
    EXPECT_EQ(page.bars_[1].volume, 42);
    EXPECT_EQ(page.bars_[1].baseVolume, 42);

    FuturesRecord(center.txfCandleList2, "20250103");
    FuturesRecord(center.txfCandleList2, "2025");
    page.BuildWeekBars();
    ASSERT_EQ(page.bars_.size(), 1u);
    EXPECT_EQ(page.bars_[0].shortDate, "01/03");
    EXPECT_EQ(page.bars_[0].axisLabel, "01");
}

// ---------------------------------------------------------------------------------------------------------
// Minute bars

TEST_F(MarketBigKUIBarsTest, IndexMinuteBarsComeFromTheSymbolsListAndAreRebuiltOnlyForNewerData) {
    center.minuteKLineLists[0].name = "IX0001";
    MinuteRecord("202611270959", 100.0f, 1e8);
    MinuteRecord("202611271000", 101.0f, 2e8);
    MinuteRecord("2026112710", 0.0f, 0.0);  // too short for its time: skipped
    MinuteRecord("202611271001", 102.0f, 3e8);
    MinuteRecord("202611300901", 103.0f, 4e8);
    IndexPage page;
    page.symbol_ = "IX0043";
    page.minuteIndex_ = 0;
    page.BuildMinuteBars();
    EXPECT_TRUE(page.bars_.empty());  // a list of another symbol

    page.symbol_ = "IX0001";
    page.BuildMinuteBars();
    ASSERT_EQ(page.bars_.size(), 4u);
    EXPECT_EQ(Marks(page.bars_), (std::vector<std::string>{"11/27 09:59", "11/27 10:00", "", "11/30 09:01"}));
    EXPECT_EQ(page.bars_[1].pickDate, "2026/11/27 10:00");
    EXPECT_EQ(page.bars_[1].shortDate, "10:00");
    // Turnover in 100 million, running through the day and starting again on the next.
    EXPECT_DOUBLE_EQ(page.bars_[2].amount, 3.0);
    EXPECT_DOUBLE_EQ(page.bars_[2].baseAmount, 6.0);
    EXPECT_DOUBLE_EQ(page.bars_[3].baseAmount, 4.0);

    // The newest record is in the series already: a bar the live merge appended stays.
    page.bars_.push_back(Bar("2026/11/30 09:02", 104.0f));
    page.BuildMinuteBars();
    EXPECT_EQ(page.bars_.size(), 5u);
}

TEST_F(MarketBigKUIBarsTest, FuturesMinuteBarsMarkDaysAndHoursByBarLength) {
    RegistryBars("TXF", 1,
                 R"([{"date":"20261127","hhmm":"1259","open":1,"high":2,"low":1,"close":2,"volume":5},)"
                 R"({"date":"20261127","hhmm":"1300","open":2,"high":3,"low":2,"close":3,"volume":7},)"
                 R"({"date":"20261127","hhmm":"13","open":2,"high":3,"low":2,"close":3,"volume":7},)"
                 R"({"date":"20261130","hhmm":"0846","open":3,"high":4,"low":3,"close":4,"volume":2}])");
    FuturesPage page;
    page.symbol_ = "TXF";
    page.loadedTypeIndex_ = 0;
    page.minuteBarLength_ = 1;
    page.BuildMinuteBars();
    ASSERT_EQ(page.bars_.size(), 3u);
    EXPECT_EQ(Marks(page.bars_), (std::vector<std::string>{"11/27", "", "11/30"}));
    EXPECT_EQ(Marks(page.bars_, true), (std::vector<std::string>{"", "13", ""}));
    EXPECT_EQ(page.bars_[1].date, "202611271300");
    EXPECT_EQ(page.bars_[1].pickDate, "2026/11/27 13:00");
    EXPECT_EQ(page.bars_[1].baseVolume, 12);
    EXPECT_EQ(page.bars_[2].baseVolume, 2);

    RegistryBars("TXF", 15,
                 R"([{"date":"20261127","hhmm":"1300","open":1,"high":2,"low":1,"close":2,"volume":5},)"
                 R"({"date":"20261127","hhmm":"1315","open":2,"high":3,"low":2,"close":3,"volume":7},)"
                 R"({"date":"20261130","hhmm":"0900","open":3,"high":4,"low":3,"close":4,"volume":2}])");
    page.minuteBarLength_ = 15;
    page.BuildMinuteBars();
    EXPECT_EQ(Marks(page.bars_), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Marks(page.bars_, true), (std::vector<std::string>{"11/27", "", "11/30"}));
}

// ---------------------------------------------------------------------------------------------------------
// The live merge

// The quote belongs to the minute bar that ends at or after its time; before the first bar and after the
// session it changes nothing.
TEST_F(MarketBigKUIBarsTest, ALiveQuoteUpdatesOrAppendsTheMinuteBarEndingAtOrAfterIt) {
    struct Case {
        bool index;
        int minutes, hour, minute, second;
        const char* label;  // the newest bar's after the merge; empty: nothing changed
    } cases[] = {
        {false, 1, 8, 45, 30, "08:46"},  {false, 1, 8, 45, 0, "08:45"},  {false, 1, 8, 59, 59, "09:00"},
        {false, 5, 9, 0, 0, "09:00"},    {false, 5, 9, 0, 1, "09:05"},   {false, 60, 10, 30, 0, "10:45"},
        {false, 60, 13, 50, 0, "13:45"}, {false, 60, 14, 0, 0, ""},      {false, 1, 0, 30, 0, ""},
        {false, 1, 8, 44, 59, ""},       {true, 1, 13, 30, 59, "13:30"}, {true, 1, 13, 31, 0, ""},
        {true, 60, 9, 0, 1, "10:00"},    {true, 1, 8, 59, 0, ""},        {true, 5, 9, 2, 0, "09:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.index << " " << c.minutes << " " << c.hour << ":" << c.minute << ":" << c.second);
        IndexPage index;
        FuturesPage futures;
        BigKLinePage& page = c.index ? static_cast<BigKLinePage&>(index) : futures;
        std::vector<IndicatorBar>& bars = c.index ? index.bars_ : futures.bars_;
        bars = {Bar("2026/11/27 13:45", 90.0f, 100, 1.0), Bar("2026/11/30 08:00", 100.0f, 100, 1.0)};
        page.StoreQuote("2026/11/30 00:00:00", 0.0f, 0.0f, 0.0f, 105.0f, 130, 1.5);
        page.UpdateLiveMinuteBar(c.minutes, "2026/11/30", c.hour, c.minute, c.second);
        if (c.label[0] == '\0') {
            EXPECT_EQ(bars.size(), 2u);
            EXPECT_FLOAT_EQ(bars.back().close, 100.0f);
            continue;
        }
        ASSERT_EQ(bars.size(), 3u);
        EXPECT_EQ(bars.back().pickDate, std::string("2026/11/30 ") + c.label);
        EXPECT_EQ(bars.back().shortDate, c.label);
        EXPECT_FLOAT_EQ(bars.back().open, 105.0f);
        // The bar's part of the day's running total: the newest bar before it is of the same day.
        if (c.index)
            EXPECT_DOUBLE_EQ(bars.back().amount, 0.5);
        else
            EXPECT_EQ(bars.back().volume, 30);
    }
}

// The minute bars are asked for every 15 s while the quote comes from the live feed: a quote older than the
// newest bar leaves the bars alone, and a running total behind the bars' own gives no negative turnover.
TEST_F(MarketBigKUIBarsTest, AQuoteBehindTheBarsAppendsNothingAndNeverGoesNegative) {
    IndexPage page;
    page.bars_ = {Bar("2026/11/30 11:22", 100.0f, 0, 1.0), Bar("2026/11/30 11:23", 101.0f, 0, 1.0)};
    page.bars_[0].baseAmount = 1860.0;
    page.bars_[1].baseAmount = 1864.0;
    page.StoreQuote("2026/11/30 11:05:20", 0.0f, 0.0f, 0.0f, 99.0f, 0, 1858.0);
    page.UpdateLiveMinuteBar(1, "2026/11/30", 11, 5, 20);
    ASSERT_EQ(page.bars_.size(), 2u);
    EXPECT_EQ(page.bars_.back().pickDate, "2026/11/30 11:23");
    EXPECT_FLOAT_EQ(page.bars_.back().close, 101.0f);
    EXPECT_DOUBLE_EQ(page.bars_.back().amount, 1.0);

    // The newest bar's own minute with a total short of the bar before it: no turnover, not a negative one.
    page.StoreQuote("2026/11/30 11:22:40", 0.0f, 0.0f, 0.0f, 102.0f, 0, 1858.0);
    page.UpdateLiveMinuteBar(1, "2026/11/30", 11, 22, 40);
    EXPECT_FLOAT_EQ(page.bars_.back().close, 102.0f);
    EXPECT_DOUBLE_EQ(page.bars_.back().amount, 0.0);
    // The next minute, still short: a new bar without turnover.
    page.StoreQuote("2026/11/30 11:23:20", 0.0f, 0.0f, 0.0f, 103.0f, 0, 1858.0);
    page.UpdateLiveMinuteBar(1, "2026/11/30", 11, 23, 20);
    ASSERT_EQ(page.bars_.size(), 3u);
    EXPECT_EQ(page.bars_.back().pickDate, "2026/11/30 11:24");
    EXPECT_DOUBLE_EQ(page.bars_.back().amount, 0.0);

    FuturesPage futures;
    futures.bars_ = {Bar("2026/11/30 09:01", 100.0f, 40), Bar("2026/11/30 09:02", 100.0f, 40)};
    futures.bars_[0].baseVolume = 140;
    futures.bars_[1].baseVolume = 180;
    futures.StoreQuote("2026/11/30 09:01:30", 0.0f, 0.0f, 0.0f, 97.0f, 120, 0.0);
    futures.UpdateLiveMinuteBar(1, "2026/11/30", 9, 1, 30);
    ASSERT_EQ(futures.bars_.size(), 2u);
    EXPECT_EQ(futures.bars_.back().volume, 0);
}

TEST_F(MarketBigKUIBarsTest, TheSameMinuteBarTakesTheQuoteAsItsCloseAndExtremes) {
    FuturesPage page;
    page.bars_ = {Bar("2026/11/27 13:45", 90.0f, 100), Bar("2026/11/30 09:01", 100.0f, 40)};
    page.bars_.back().baseVolume = 140;
    page.StoreQuote("2026/11/30 09:00:30", 0.0f, 0.0f, 0.0f, 97.0f, 150, 0.0);
    page.UpdateLiveMinuteBar(1, "2026/11/30", 9, 0, 30);
    ASSERT_EQ(page.bars_.size(), 2u);
    EXPECT_FLOAT_EQ(page.bars_.back().close, 97.0f);
    EXPECT_FLOAT_EQ(page.bars_.back().low, 97.0f);
    EXPECT_FLOAT_EQ(page.bars_.back().high, 100.0f);
    // The bar before is of another day: the whole day's volume is this bar's.
    EXPECT_EQ(page.bars_.back().volume, 150);
    EXPECT_EQ(page.bars_.back().baseVolume, 150);
}

TEST_F(MarketBigKUIBarsTest, ALiveQuoteFoldsIntoTheDayWeekOrMonthBarOfItsDateOrAppendsOne) {
    struct Case {
        int type;
        const char* newest;
        const char* quote;
        bool appended;
    } cases[] = {
        {1, "2024/01/05", "2024/01/05 10:00", false}, {1, "2024/01/05", "2024/01/08 10:00", true},
        {2, "2024/01/05", "2024/01/08 10:00", true},  // Friday and Monday: two weeks
        {2, "2024/12/31", "2025/01/02 10:00", true},  // week numbers 53 and 0
        {2, "2024/01/08", "2024/01/12 10:00", false}, {3, "2024/01/31", "2024/02/01 10:00", true},
        {3, "2024/02/01", "2024/02/29 10:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.newest << " " << c.quote);
        IndexPage page;
        page.loadedTypeIndex_ = c.type;
        page.bars_ = {Bar(c.newest, 100.0f, 7, 20.0)};
        page.bars_[0].high = 110.0f;
        page.bars_[0].low = 90.0f;
        // No trade yet: a quote's zero low and high pull no bar to 0.
        page.StoreQuote(c.quote, 101.0f, 0.0f, 0.0f, 102.0f, 0, 5.0);
        page.MergeLiveQuote();
        ASSERT_EQ(page.bars_.size(), c.appended ? 2u : 1u);
        const IndicatorBar& bar = page.bars_.back();
        EXPECT_EQ(bar.pickDate, std::string(c.quote).substr(0, 10));
        EXPECT_FLOAT_EQ(bar.close, 102.0f);
        if (c.appended) {
            EXPECT_TRUE(bar.date.empty());
            EXPECT_DOUBLE_EQ(bar.amount, 5.0);
            EXPECT_DOUBLE_EQ(bar.baseAmount, 0.0);
        } else {
            EXPECT_FLOAT_EQ(bar.high, 110.0f);
            EXPECT_FLOAT_EQ(bar.low, 90.0f);
            EXPECT_FLOAT_EQ(bar.open, 100.0f);
            EXPECT_DOUBLE_EQ(bar.amount, c.type == 1 ? 5.0 : 25.0);
            EXPECT_EQ(bar.volume, 7);
        }
    }
}

TEST_F(MarketBigKUIBarsTest, TheFuturesMergeWaitsForTheTradeRowsAndAnEmptyQuoteMergesNothing) {
    FuturesPage page;
    page.loadedTypeIndex_ = 1;
    page.bars_ = {Bar("2026/11/30", 100.0f, 7)};
    page.StoreQuote("2026/11/30 10:00:00", 99.0f, 120.0f, 95.0f, 118.0f, 50, 0.0);
    page.MergeLiveQuote();
    EXPECT_FLOAT_EQ(page.bars_[0].close, 100.0f);
    page.tradeRows_.push_back(IndicatorBar());
    page.MergeLiveQuote();
    EXPECT_FLOAT_EQ(page.bars_[0].close, 118.0f);
    EXPECT_FLOAT_EQ(page.bars_[0].high, 120.0f);
    EXPECT_EQ(page.bars_[0].volume, 50);
    page.StoreQuote("", 0.0f, 0.0f, 0.0f, 1.0f, 0, 0.0);
    page.MergeLiveQuote();
    EXPECT_FLOAT_EQ(page.bars_[0].close, 118.0f);
}

}  // namespace
