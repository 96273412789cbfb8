// The big K-line pages' bar series: the day, week and month readers of the data centre's lists, the minute
// bars (index page: the minute lists; futures page: the quote registry), and the live quote folded into the
// newest bar.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

#include "datacenter/GameCenter.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/RefMutex.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/LumeriKBars.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/BarRecords.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/LiveDayQuote.h"
#include "ui/TextIds.h"

namespace {

constexpr double kBigKDayAmountDivisor = 100.0;   // the K-line rows give turnover in millions
constexpr double kBigKMinuteAmountDivisor = 1e8;  // the minute rows give it in dollars
constexpr size_t kBigKDateLength = 10;            // yyyy/mm/dd
// The merge's periods as the shared live merge numbers them.
constexpr int32_t kBigKMergePeriods[4] = {0, periods::kDay, periods::kWeek, periods::kMonth};

int32_t BigKBarInt(std::string_view text, size_t at, size_t length) {
    int32_t value = 0;
    if (at < text.size())
        ParseInt(text.substr(at, length), value);
    return value;
}

std::string BigKBarCut(const std::string& text, size_t at, size_t length) {
    return at < text.size() ? text.substr(at, length) : std::string();
}

bool BigKSameDay(const std::string& a, const std::string& b) {
    return a.size() >= kBigKDateLength && b.size() >= kBigKDateLength &&
           a.compare(0, kBigKDateLength, b, 0, kBigKDateLength) == 0;
}

// A month bar is marked with its year whenever the year changes, so the first one always is.
void MarkYearBreak(IndicatorBar& bar, int32_t year, int32_t& previousYear) {
    if (year != previousYear)
        bar.axisLabel = BigKBarCut(bar.date, 0, 4);
    previousYear = year;
}

int32_t BigKClampInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Index page: history readers

void MarketBigKUI::BuildDayBars() {
    BuildHistoryBars(1);
}

void MarketBigKUI::BuildWeekBars() {
    BuildHistoryBars(2);
}

void MarketBigKUI::BuildMonthBars() {
    BuildHistoryBars(3);
}

const GuardedList<datacenter::CorporateData>* MarketBigKUI::InstitutionalList() const {
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return nullptr;
    if (center->corporateList2.Size() > 0)
        return &center->corporateList2;
    {
        GuardedListLock lock(center->corporateList1);
        if (center->corporateList1.name != symbol_)
            return nullptr;
    }
    return center->corporateList1.Size() > 0 ? &center->corporateList1 : nullptr;
}

void MarketBigKUI::BuildHistoryBars(int32_t type) {
    EmptyBars();
    GameCenter* center = GameCenter::Instance();
    if (!center || type < 1 || type > 3)
        return;
    const GuardedList<GameCenter::MarketChartData>& list = type == 1   ? center->marketChartList1
                                                           : type == 2 ? center->marketChartList2
                                                                       : center->marketChartList3;
    const GuardedList<datacenter::CorporateData>* figureList = type == 1 ? InstitutionalList() : nullptr;
    int32_t previousYear = 0, previousMonth = 0;
    // The K-line lists hold the newest record first (as their reader files them); the series runs oldest
    // first.
    for (size_t i = list.Size(); i-- > 0;) {
        const RefPtr<GameCenter::MarketChartData> record = list.At(i);
        if (!record)
            continue;
        IndicatorBar bar;
        int32_t year = 0, month = 0;
        if (!FillDayBar(bar, *record, year, month))
            continue;
        if (type == 3) {
            MarkYearBreak(bar, year, previousYear);
            bar.shortDate = BigKBarCut(record->date, 4, 2) + "/" + BigKBarCut(record->date, 6, 2);
        } else {
            MarkMonthBreak(bar, year, month, previousYear, previousMonth);
        }
        // The index page shows turnover in units of 100 million; the merge adds today's on top of the
        // record's.
        bar.amount = record->price / kBigKDayAmountDivisor;
        bar.baseAmount = bar.amount;
        std::array<double, 3> figures{};
        if (type == 1) {
            if (const RefPtr<GameCenter::CorporateData> corp =
                    figureList ? figureList->Find(record->date) : RefPtr<GameCenter::CorporateData>()) {
                // Columns 8, 15 and 22 of the row: one figure per investor group.
                figures = {static_cast<double>(corp->figure6), static_cast<double>(corp->figure13),
                           static_cast<double>(corp->figure21)};
            }
        } else {
            figures = {static_cast<double>(record->figure23), static_cast<double>(record->figure24),
                       static_cast<double>(record->figure25)};
        }
        bars_.push_back(std::move(bar));
        institutional_.push_back(figures);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Futures page: history readers

void MarketFutureBigKUI::BuildDayBars() {
    BuildHistoryBars(1);
}

void MarketFutureBigKUI::BuildWeekBars() {
    BuildHistoryBars(2);
}

void MarketFutureBigKUI::BuildMonthBars() {
    BuildHistoryBars(3);
}

void MarketFutureBigKUI::BuildHistoryBars(int32_t type) {
    EmptyBars();
    GameCenter* center = GameCenter::Instance();
    if (!center || type < 1 || type > 3)
        return;
    const GuardedList<GameCenter::TXFCandleData>& list = type == 1   ? center->txfCandleList1
                                                         : type == 2 ? center->txfCandleList2
                                                                     : center->txfCandleList3;
    int32_t previousYear = 0, previousMonth = 0;
    for (size_t i = list.Size(); i-- > 0;) {
        const RefPtr<GameCenter::TXFCandleData> record = list.At(i);
        if (!record)
            continue;
        const std::string& date = record->date;
        int32_t year = 0, month = 0, day = 0;
        if (type == 1) {
            // The day reader takes any date; fields it cannot read stay 0.
            std::sscanf(date.c_str(), "%04d%02d%02d", &year, &month, &day);
        } else {
            if (date.size() < 8)
                continue;
            year = BigKBarInt(date, 0, 4);
            month = BigKBarInt(date, 4, 2);
            day = BigKBarInt(date, 6, 2);
        }
        IndicatorBar bar;
        FillFuturesBar(bar, *record, year, month, day, &IndicatorBar::baseVolume);
        if (type == 1) {
            MarkMonthNumberBreak(bar, year, month, previousYear, previousMonth);
        } else {
            // A week or month shows its date's own digits.
            bar.shortDate = date.substr(4, 2) + "/" + date.substr(6, 2);
            if (type == 2)
                MarkMonthBreak(bar, year, month, previousYear, previousMonth);
            else
                MarkYearBreak(bar, year, previousYear);
        }
        bars_.push_back(std::move(bar));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Minute bars

void MarketBigKUI::BuildMinuteBars() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const int32_t minutes = minuteIndex_ >= 0 && minuteIndex_ < periods::kShortRowMinuteCount
                                ? periods::kShortRowMinutes[static_cast<size_t>(minuteIndex_)]
                                : 1;
    const GuardedList<GameCenter::MinK>* list = center->MinuteKLineList(minutes);
    if (!list)
        return;
    size_t count = 0;
    {
        GuardedListLock lock(*list);
        if (list->name != symbol_)
            return;
        count = list->Size();
    }
    if (count == 0)
        return;
    // The series is current when it already holds the list's newest record.
    if (const RefPtr<GameCenter::MinK> newest = list->At(count - 1)) {
        for (auto bar = bars_.rbegin(); bar != bars_.rend(); ++bar) {
            if (!bar->date.empty() && bar->date == newest->time)
                return;
        }
    }
    EmptyBars();
    std::string lastMark;
    for (size_t i = 0; i < list->Size(); ++i) {
        const RefPtr<GameCenter::MinK> record = list->At(i);
        IndicatorBar bar;
        // A key too short for its date and time is skipped.
        if (!record || !ReadMinuteRecord(*record, bar))
            continue;
        const std::string& key = record->time;
        const std::string mark = minuteIndex_ == 0 || minuteIndex_ == 1 ? key.substr(8, 2) : key.substr(4, 4);
        if (mark != lastMark)
            bar.axisLabel =
                key.substr(4, 2) + "/" + key.substr(6, 2) + " " + key.substr(8, 2) + ":" + key.substr(10, 2);
        lastMark = mark;
        bar.longDate = bar.pickDate;
        bar.amount = record->price / kBigKMinuteAmountDivisor;
        bar.baseAmount = bar.amount;
        if (!bars_.empty() && BigKSameDay(bars_.back().pickDate, bar.pickDate))
            bar.baseAmount += bars_.back().baseAmount;
        bars_.push_back(std::move(bar));
    }
}

void MarketFutureBigKUI::BuildMinuteBars() {
    std::string text;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        const RefPtr<LumeriStock> record = registry.GetOrCreate(symbol_);
        if (!record)
            return;
        RefMutexLock lock(registry.Mutex());
        if (loadedTypeIndex_ == 0)
            text = record->GetMinuteBarText(minuteBarLength_);
    }
    EmptyBars();
    // The live feed's bars and the minute history's reply reach the registry in different forms.
    const std::vector<LumeriKBar> rows = LumeriKBars::ReadRows(text);
    std::string lastDay;
    const bool shortBars = minuteBarLength_ == 1 || minuteBarLength_ == 2;
    for (const LumeriKBar& row : rows) {
        // Rows too short for their date and time cuts are skipped.
        if (row.date.size() < 8 || row.hhmm.size() < 4)
            continue;
        const std::string yyyy = row.date.substr(0, 4), mm = row.date.substr(4, 2),
                          dd = row.date.substr(6, 2);
        const std::string hh = row.hhmm.substr(0, 2), mi = row.hhmm.substr(2, 2);
        IndicatorBar bar;
        bar.date = row.date + row.hhmm;
        bar.shortDate = hh + ":" + mi;
        bar.pickDate = yyyy + "/" + mm + "/" + dd + " " + hh + ":" + mi;
        bar.longDate = bar.pickDate;
        if (shortBars) {
            if (dd != lastDay)
                bar.axisLabel = mm + "/" + dd;
            if (mi == "00")
                bar.note = hh;
            lastDay = dd;
        } else {
            const std::string monthDay = row.date.substr(4);
            if (monthDay != lastDay)
                bar.note = mm + "/" + dd;
            lastDay = monthDay;
        }
        bar.open = static_cast<float>(row.open);
        bar.high = static_cast<float>(row.high);
        bar.low = static_cast<float>(row.low);
        bar.close = static_cast<float>(row.close);
        bar.volume = row.volume;
        bar.baseVolume = row.volume;
        if (!bars_.empty() && BigKSameDay(bars_.back().pickDate, bar.pickDate))
            bar.baseVolume = BigKClampInt(int64_t{bar.baseVolume} + bars_.back().baseVolume);
        bars_.push_back(std::move(bar));
    }
}

// ---------------------------------------------------------------------------------------------------------
// The live quote

void BigKLinePage::StoreQuote(const std::string& time, float open, float high, float low, float last,
                              int32_t volume, double amount) {
    quoteTime_ = time;
    quoteOpen_ = open;
    quoteHigh_ = high;
    quoteLow_ = low;
    quoteLast_ = last;
    quoteVolume_ = volume;
    quoteAmount_ = amount;
}

void MarketBigKUI::MergeLiveQuote() {
    MergeQuoteIntoBars();
}

void MarketFutureBigKUI::MergeLiveQuote() {
    RefreshIntraday();
    if (tradeRows_.empty())
        return;
    MergeQuoteIntoBars();
}

void BigKLinePage::MergeQuoteIntoBars() {
    if (bars_.empty() || quoteTime_.size() < kBigKDateLength)
        return;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(quoteTime_.c_str(), "%04d/%02d/%02d %02d:%02d:%02d", &year, &month, &day, &hour, &minute,
                &second);
    const std::string quoteDate = quoteTime_.substr(0, kBigKDateLength);
    if (loadedTypeIndex_ == 0) {
        if (minuteIndex_ >= 0 && minuteIndex_ < periods::kShortRowMinuteCount)
            UpdateLiveMinuteBar(periods::kShortRowMinutes[static_cast<size_t>(minuteIndex_)], quoteDate, hour,
                                minute, second);
        return;
    }
    if (loadedTypeIndex_ < 1 || loadedTypeIndex_ > 3)
        return;
    // Without a trade yet there is nothing to fold in; a high or low not above 0 is no price either and
    // leaves the bar's own (a new bar starts at the last price).
    if (!(quoteLast_ > 0.0f))
        return;
    const IndicatorBar& newest = bars_.back();
    LiveDayQuote live;
    live.today = quoteDate;
    live.at.year = year;
    live.at.month = month;
    live.at.day = day;
    live.at.hour = hour;
    live.at.minute = minute;
    live.at.second = second;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", year, month, day);
    live.at.digits8 = digits;
    const bool sameDay = loadedTypeIndex_ == 1 && BigKSameDay(newest.pickDate, quoteDate);
    live.price = quoteLast_;
    live.open = quoteOpen_ > 0.0f ? quoteOpen_ : quoteLast_;
    live.high = quoteHigh_ > 0.0f ? quoteHigh_ : sameDay ? newest.high : quoteLast_;
    live.low = quoteLow_ > 0.0f ? quoteLow_ : sameDay ? newest.low : quoteLast_;
    LiveMergeCells cells;
    if (IsIndexPage()) {
        // The index bars show turnover; their record volume stays as it is.
        cells.volume = &IndicatorBar::dayVolume;
        cells.baseVolume = &IndicatorBar::dayVolume;
        live.volume = 0;
        live.amount = quoteAmount_ > 0.0 ? quoteAmount_ : sameDay ? newest.amount : 0.0;
    } else {
        live.volume = quoteVolume_;
        cells.amount = false;
    }
    MergeLiveDayQuote(bars_, kBigKMergePeriods[loadedTypeIndex_], live, cells);
}

void BigKLinePage::UpdateLiveMinuteBar(int32_t minutes, const std::string& quoteDate, int32_t hour,
                                       int32_t minute, int32_t second) {
    if (bars_.empty() || minutes <= 0)
        return;
    const bool index = IsIndexPage();
    if (hour > 13 || (index && hour == 13 && minute > 30))
        return;
    const int32_t origin = index ? 32400 : 31500;  // 09:00:00, 08:45:00
    const int32_t cap = index ? 16200 : 18000;     // 13:30, 13:45
    int32_t t = hour * 3600 + minute * 60 + second - origin;
    // Quotes stamped before the session's first bar (night trading, the pre-open) belong to no bar.
    if (t < 0)
        return;
    const int32_t length = minutes * 60;
    const int32_t q = t / length;
    if (t - q * length > 0)
        t = (q + 1) * length;
    t = std::min(t, cap);
    int32_t endHour = 0, endMinute = 0;
    if (index) {
        endHour = 9 + t / 3600;
        endMinute = t % 3600 / 60;
    } else if (t >= 900) {
        endHour = 9 + (t - 900) / 3600;
        endMinute = (t - 900) % 3600 / 60;
    } else {
        endHour = 8;
        endMinute = 60 - (900 - t) % 3600 / 60;
    }
    std::string hourMinute;
    GetText(hourMinute, texts::kHourMinute, endHour, endMinute);
    const std::string label = quoteDate + " " + hourMinute;

    IndicatorBar& newest = bars_.back();
    // A quote older than the newest bar (the bars were asked for after it came) changes nothing: it would
    // append a bar out of order, its running total short of the bars' own.
    if (BigKSameDay(newest.pickDate, quoteDate) && label < newest.pickDate)
        return;
    // The running day total before the bar: that of the bar before it on the same day.
    auto dayTotalBefore = [&](const IndicatorBar* before) {
        const bool same = before && BigKSameDay(before->pickDate, quoteDate);
        return index ? (same ? before->baseAmount : 0.0)
                     : (same ? static_cast<double>(before->baseVolume) : 0.0);
    };
    // The bar takes the quote's running total and its part beyond `prior`; a quote's total behind it gives
    // the bar nothing rather than a negative turnover or volume.
    auto takeTotal = [&](IndicatorBar& bar, double prior) {
        if (index) {
            bar.baseAmount = quoteAmount_;
            bar.amount = std::max(0.0, quoteAmount_ - prior);
        } else {
            bar.baseVolume = quoteVolume_;
            bar.volume =
                BigKClampInt(std::max<int64_t>(0, int64_t{quoteVolume_} - static_cast<int64_t>(prior)));
        }
    };
    if (newest.pickDate == label) {
        newest.shortDate = hourMinute;
        newest.close = quoteLast_;
        newest.high = std::max(newest.high, quoteLast_);
        newest.low = std::min(newest.low, quoteLast_);
        const IndicatorBar* before = bars_.size() > 1 ? &bars_[bars_.size() - 2] : nullptr;
        takeTotal(newest, dayTotalBefore(before));
        return;
    }
    const double prior = dayTotalBefore(&newest);
    IndicatorBar bar;
    bar.shortDate = hourMinute;
    bar.pickDate = label;
    bar.longDate = label;
    bar.open = bar.high = bar.low = bar.close = quoteLast_;
    takeTotal(bar, prior);
    bars_.push_back(std::move(bar));
}
