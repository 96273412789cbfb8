// The Tarvik intraday chart panel's series: the price ranges, today's minute records and the live minute, the
// daily levels of the day before (CDP, open/high/low, moving averages, EMA-23), the Tarvik minute EMA lines,
// the value scale, and the day's signals as list rows and strip marks.
#include "screens/analysis/AnalyseTarvikRealtimeChartUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/GuardedList.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/ChartAxis.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"
#include "ui/charts/MinuteSeries.h"

namespace {

// Keys of minute EMA records and signal times: yyyymmddhhmm.
constexpr size_t kTarvikMinuteKeyLength = 12;
// 09:00 as seconds of the day, 32400; subtracting it makes the opening second 0.
constexpr int32_t kTarvikOpenSeconds = 9 * 3600;

// Seconds after 09:00 of the "hhmm" digits at `at` of a key, read as UTC+8 clock fields (no machine zone);
// false when they are no clock time.
bool TarvikClockSeconds(const std::string& key, size_t at, int32_t& seconds) {
    // The key must reach four characters past `at`. For a yyyymmddhhmm key the clock starts at 8,
    // so 12 characters are needed.
    if (key.size() < at + 4)
        return false;
    for (size_t i = at; i < at + 4; ++i) {
        if (key[i] < '0' || key[i] > '9')
            return false;
    }
    const int32_t hour = (key[at] - '0') * 10 + (key[at + 1] - '0');
    const int32_t minute = (key[at + 2] - '0') * 10 + (key[at + 3] - '0');
    if (hour > 23 || minute > 59)
        return false;
    // "0905" gives 32700 - 32400 = 300. A time before 09:00 is still a valid clock time and comes
    // out negative: "0830" gives -1800. On every false return `seconds` is left untouched.
    seconds = hour * 3600 + minute * 60 - kTarvikOpenSeconds;
    return true;
}

}  // namespace

// The live minute counts as one more record while its time is 0 or later. The cap at INT32_MAX - 1
// leaves room for that extra one without overflow.
int32_t AnalyseTarvikRealtimeChartUI::DrawnCount() const {
    return static_cast<int32_t>(std::min<size_t>(minuteRecords.size(), INT32_MAX - 1)) +
           (liveRecord.time >= 0 ? 1 : 0);
}

// With 3 closed records, indexes 0 to 2 are those and 3 is the live minute. Any index outside the
// closed records, a negative one included, returns liveRecord, so callers should stay below
// DrawnCount.
const MinuteRecord& AnalyseTarvikRealtimeChartUI::DrawnAt(int32_t index) const {
    return static_cast<size_t>(index) < minuteRecords.size() ? minuteRecords[static_cast<size_t>(index)]
                                                             : liveRecord;
}

int32_t AnalyseTarvikRealtimeChartUI::VolumeAxisFor(int32_t maxVolume) {
    return charts::MinuteSeries::VolumeAxis(maxVolume);
}

// ---------------------------------------------------------------------------------------------------------
// Price ranges and minutes

void AnalyseTarvikRealtimeChartUI::BuildPriceRanges() {
    // Without a stock the three prices become 0, which the scale takes as missing. They are read
    // before UpdateScales, which widens the range to them when their lines are shown.
    todayOpen_ = stock_ ? stock_->GetOpenPrice() : 0.0;
    dayHigh_ = stock_ ? stock_->GetHighPrice() : 0.0;
    dayLow_ = stock_ ? stock_->GetLowPrice() : 0.0;
    TakeStockRanges();
    SelectPriceRange();
    UpdateScales();
}

void AnalyseTarvikRealtimeChartUI::RebuildMinuteRecords() {
    // Emptied before BuildPriceRanges, so the UpdateScales inside that call returns at once
    // instead of measuring the old minutes. The scale is worked out by the later call, once the
    // records are read.
    minuteRecords.clear();
    BuildPriceRanges();
    ReadMinuteRecords();
    if (minuteRecords.empty()) {
        BlankPriceScale();
        noData_ = true;
        return;
    }
    noData_ = false;
    const int32_t w = realTimePanel_ ? realTimePanel_->width : 0;
    // Width per minute, from the last record's time in seconds. At time 3600 there are 3600 / 60 +
    // 1 = 61 minutes, so a panel 610 wide gives a step of 10. The lower limit of 1 prevents a
    // division by zero.
    minuteStep = static_cast<float>(w) / static_cast<float>(std::max(1, minuteRecords.back().time / 60 + 1));
    UpdateScales();
}

void AnalyseTarvikRealtimeChartUI::RefreshLiveMinute() {
    BuildPriceRanges();
    // -1 means no live minute, and DrawnCount then leaves it out. It is set before reading, so the
    // former live minute is not drawn on when nothing new is read.
    liveRecord.time = -1;
    if (minuteRecords.empty()) {
        BlankPriceScale();
    } else {
        ReadLiveMinute(true);
        UpdateScales();
    }
    // Set with or without minute records, so the trade list is refreshed even when the chart has
    // nothing to draw.
    tickListPending = true;
}

// ---------------------------------------------------------------------------------------------------------
// The value scale

void AnalyseTarvikRealtimeChartUI::UpdateScales() {
    // Without closed minutes the scale, labels and volume axis keep what they had; callers that
    // need an empty scale use BlankPriceScale.
    if (minuteRecords.empty())
        return;
    int64_t maxVolume = 0;
    // Deliberately crossed start values: the first usable price replaces both. If they are still
    // crossed after all the lines, nothing had a price.
    double top = 0.0;
    double bottom = 999999.0;
    // Zero, negative and non-finite values are passed over, because 0 marks a level or average
    // that has no value. One missing average would otherwise pull the bottom of the chart down to
    // 0.
    auto widen = [&](double v) {
        if (v > 0.0 && std::isfinite(v)) {
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
    };
    const int32_t count = DrawnCount();
    for (int32_t i = 0; i < count; ++i) {
        const MinuteRecord& record = DrawnAt(i);
        maxVolume = std::max<int64_t>(maxVolume, record.volume);
        // The first record with the greatest high (smallest low) keeps the tag; a live minute without a trade
        // price yet (0) is no low.
        if (std::isfinite(record.high) && record.high > top) {
            top = record.high;
            highIndex = i;
        }
        if (std::isfinite(record.low) && record.low > 0.0f && record.low < bottom) {
            bottom = record.low;
            lowIndex = i;
        }
        const float averages[3] = {record.ma5, record.ma10, record.ma20};
        for (size_t k = 0; k < 3; ++k) {
            if (minuteMaShown_[k])
                widen(averages[k]);
        }
    }
    for (const Level& level : lastDayLevel_) {
        if (level.shown)
            widen(level.value);
    }
    // Same order as todayLevelShown_: open, high, low.
    const double todayValues[3] = {todayOpen_, dayHigh_, dayLow_};
    for (size_t k = 0; k < 3; ++k) {
        if (todayLevelShown_[k])
            widen(todayValues[k]);
    }
    for (const Level& level : cdpLevel_) {
        if (level.shown)
            widen(level.value);
    }
    WidenToLines(ema5Shown_, ema30Shown_, top, bottom);
    if (ema23Level_.shown)
        widen(ema23Level_.value);
    for (const Level& level : dailyMaLevel_) {
        if (level.shown)
            widen(level.value);
    }
    // Nothing priced yet: the range stays at the centre rather than spreading to 0 or the starting bottom.
    if (bottom > top) {
        // With the centre at 100 and no prices, top goes from 0 to 100 and bottom from 999999 to
        // 100, which leaves a range of zero height.
        top = std::max(top, axisCentre);
        bottom = std::min(top, axisCentre);
    }
    // The wider side sets both, so the centre price stays in the middle. With centre 100, top 103
    // and bottom 99, the distances are 3 and 1, and the range becomes 97 to 103.
    const double a = std::fabs(top - axisCentre);
    const double b = std::fabs(bottom - axisCentre);
    if (a > b) {
        top = axisCentre + a;
        bottom = axisCentre - a;
    } else if (b > a) {
        top = axisCentre + b;
        bottom = axisCentre - b;
    }
    // With the mode button on, the range chosen elsewhere stays as it is and prices outside it do
    // not stretch it. With it off, the range only grows here; narrowing it takes a new
    // SelectPriceRange.
    if (!IsOn(modeButton_)) {
        priceTop = std::max(priceTop, top);
        priceBottom = std::min(priceBottom, bottom);
    }
    ChooseTickFormat(priceFormat, static_cast<float>(top));

    // The labels step from the top to the centre and on to the bottom; a half range of 0 (the range touches
    // the centre) puts its labels on the centre line instead of dividing by it.
    const int32_t half = realTimePanel_ ? realTimePanel_->height / 2 : 0;
    priceLabels_.assign(kPriceLabelCount, AxisLabel{});
    // Each half is divided into five steps of its own, since priceTop and priceBottom need not lie
    // equally far from the centre.
    const float stepUp = static_cast<float>(priceTop - axisCentre) / 5.0f;
    const float stepDown = static_cast<float>(axisCentre - priceBottom) / 5.0f;
    const double upSpan = priceTop - axisCentre;
    const double downSpan = axisCentre - priceBottom;
    for (int32_t j = 0; j < kPriceLabelCount; ++j) {
        const bool upper = j < 5;
        const int32_t k = upper ? j : j - 5;
        // With top 105, centre 100 and half 200, label 2 has the value 105 - 2 = 103 at position 2
        // * 1 * 200 / 5 = 80. Label 5 starts the lower half with the centre price at position 200.
        const double value = upper ? priceTop - k * static_cast<double>(stepUp)
                                   : axisCentre - k * static_cast<double>(stepDown);
        const double span = upper ? upSpan : downSpan;
        const double step = upper ? stepUp : stepDown;
        double position = upper ? 0.0 : half;
        if (span > 0.0 && std::isfinite(span))
            position += k * step * half / span;
        std::string formatted;
        FormatTextArgs(formatted, priceFormat, std::isfinite(value) ? value : 0.0);
        AxisLabel& label = priceLabels_[static_cast<size_t>(j)];
        label.text = CutUtf8(std::move(formatted), kCellBytes);
        label.position = FiniteTruncToInt32(position);
    }
    // Volumes are compared in 64 bits and capped here, so the narrowing cast cannot wrap to a
    // negative axis.
    volumeAxisMax = VolumeAxisFor(static_cast<int32_t>(std::min<int64_t>(maxVolume, INT32_MAX)));
    ShowLatestMinute();
}

// ---------------------------------------------------------------------------------------------------------
// Daily levels

void AnalyseTarvikRealtimeChartUI::ComputeDailyLevels() {
    // Cleared before the early returns, so without a trade time or a bar these levels count as
    // missing instead of showing earlier figures.
    for (Level& level : cdpLevel_)
        level.value = 0.0;
    for (Level& level : dailyMaLevel_)
        level.value = 0.0;
    GameCenter* center = GameCenter::Instance();
    const std::string& tradeTime = TradeTime();
    if (!center || tradeTime.empty())
        return;
    const RefPtr<GameCenter::CandleChartData> bar =
        charts::DayBeforeBar(center->candleChartList1, Symbol(), tradeTime);
    if (!bar)
        return;
    std::array<float, kCdpCount> cdp{};
    // When the bar gives no CDP levels, the zeros set above remain and the scale skips them.
    if (charts::CdpLevelsOf(bar->high, bar->low, bar->close, cdp)) {
        for (size_t k = 0; k < cdp.size(); ++k)
            cdpLevel_[k].value = cdp[k];
    }
    const float dayValues[3] = {bar->open, bar->high, bar->low};
    // The three figures after the close are the bar's 5-, 10- and 20-day averages.
    const float averages[3] = {bar->figure1, bar->figure2, bar->figure3};
    for (size_t k = 0; k < 3; ++k) {
        lastDayLevel_[k].value = std::isfinite(dayValues[k]) ? dayValues[k] : 0.0;
        dailyMaLevel_[k].value = std::isfinite(averages[k]) ? averages[k] : 0.0;
    }
    // The first eight characters are the bar's day, which must equal an EMA-23 record's whole key;
    // the value therefore belongs to the same day as the other levels.
    const std::string date = bar->date.substr(0, 8);
    // The owner check stands in the loop condition, so a list fetched for another symbol is not
    // read at all. The first record with the right day and a finite value is taken.
    for (size_t i = 0; ema23Of_ == Symbol() && i < center->ema23List.Size(); ++i) {
        RefPtr<GameCenter::EmaData> record = center->ema23List.At(i);
        if (record && record->key == date && std::isfinite(record->value)) {
            ema23Level_.value = record->value;
            break;
        }
    }
    UpdateScales();
}

// ---------------------------------------------------------------------------------------------------------
// Tarvik minute EMA lines

void AnalyseTarvikRealtimeChartUI::LoadMinuteEmaSeries(const GuardedList<datacenter::EmaData>& list,
                                                       std::deque<SeriesPoint>& line) {
    // Returns before the line is cleared, so without minute records the points already held stay.
    if (minuteRecords.empty())
        return;
    const std::string& tradeTime = TradeTime();
    // The first ten characters of the trade time are the date, in the form SlashedDate gives for a
    // record key. With a shorter trade time `today` is empty, no record matches and the line ends
    // up empty.
    const std::string today = tradeTime.size() >= 10 ? tradeTime.substr(0, 10) : std::string();
    line.clear();
    float previous = 0.0f;
    bool started = false;
    // The size is read again each step: a reply may refill the list meanwhile.
    for (size_t i = 0; i < list.Size(); ++i) {
        RefPtr<datacenter::EmaData> record = list.At(i);
        if (!record)
            continue;
        const float value = std::isfinite(record->value) ? record->value : 0.0f;
        int32_t seconds = 0;
        if (!today.empty() && record->key.size() >= kTarvikMinuteKeyLength &&
            charts::SlashedDate(record->key) == today && TarvikClockSeconds(record->key, 8, seconds)) {
            // The line starts at 09:00 with the last value before today.
            if (!started)
                line.push_back({0.0f, previous});
            // If the last record before today is 101.5 and today's first is "0905" with 102, the
            // line begins (0, 101.5), (300, 102). When the list has nothing before today, the
            // first point is (0, 0).
            line.push_back({static_cast<float>(seconds), value});
            started = true;
        }
        // Updated for records of other days too, which is how the value before today is known when
        // today's first record comes. This relies on the list being in time order.
        previous = value;
    }
    UpdateScales();
}

// ---------------------------------------------------------------------------------------------------------
// Signals

int32_t AnalyseTarvikRealtimeChartUI::SignalKindOf(const std::string& strategyId, const std::string& title) {
    // Ids are compared as text, so the result is by character order and not by number. 907 and 909
    // give 3, 908 and 910 give 2, and an id below "907" gives 1 or 2 by the title's length, which
    // is counted in bytes.
    if (strategyId == "907" || strategyId == "909")
        return 3;
    if (strategyId >= "907")
        return 2;
    return title.size() < 5 ? 1 : 2;
}

int32_t AnalyseTarvikRealtimeChartUI::MarkStampOf(const std::string& strategyId, int32_t isBear, float& u) {
    // Only 0 is bullish. The tag -1 of a signal that has no strategy entry therefore takes the
    // bearish stamp.
    const bool bull = isBear == 0;
    if (strategyId == "901" || strategyId == "902") {
        u = bull ? 0.5f : 0.0f;
        return 0;
    }
    // This text comparison is only a first sieve: "95" passes it, and the numeric range below then
    // turns it away.
    if (strategyId > "906") {
        char* end = nullptr;
        const long n = std::strtol(strategyId.c_str(), &end, 10);
        // Only the four joker strategies have a frame of their own; any other id takes the strip's default.
        if (end != strategyId.c_str() && n >= 907 && n <= 910) {
            // Quarter steps along the strip: 907 gives 0, 908 gives 0.25, 909 gives 0.5 and 910
            // gives 0.75. Direction plays no part for these.
            u = static_cast<float>(n - 907) * 0.25f;
            return 2;
        }
    }
    // The halves lie the other way round from 901 and 902: here bullish is at 0 and bearish at
    // 0.5.
    u = bull ? 0.0f : 0.5f;
    return 1;
}

void AnalyseTarvikRealtimeChartUI::BuildSignalRows() {
    signalRows_.clear();
    signalMarks_.clear();
    const std::string& tradeTime = TradeTime();
    GameCenter* center = GameCenter::Instance();
    if (center && tradeTime.size() >= 10) {
        const std::string tradeDate = tradeTime.substr(0, 10);
        const GuardedList<GameCenter::StrategyHistory>& list = center->strategyHistoryList1;
        bool ofStock = false;
        {
            // The name is read under the list's lock, as a reply may change it meanwhile. The lock
            // is released before the loop, which takes the records one at a time and checks each
            // for null.
            GuardedListLock lock(list);
            ofStock = !Symbol().empty() && list.name == Symbol();
        }
        for (size_t i = 0; ofStock && i < list.Size(); ++i) {
            RefPtr<GameCenter::StrategyHistory> record = list.At(i);
            // The list is shared with the other services' signals of the stock (Marrowin, Veldran, Skelvar).
            if (!record || record->origin != datacenter::HistoryOrigin::kTarvik ||
                record->key.size() < kTarvikMinuteKeyLength)
                continue;
            const std::string dateText = charts::SlashedDate(record->key);
            if (dateText != tradeDate)
                continue;
            InductionItem row;
            row.key = record->id;
            // Stays -1 when the strategy table has no entry for the id; such a row also keeps an
            // empty title and its default title colour.
            row.tag = -1;
            StrategyTableEntry entry;
            if (FindStrategyEntry(kStrategyTableBase, row.key, entry)) {
                row.title = entry.title;
                row.tag = entry.flag;
                row.titleColour = entry.flag != 0 ? palette::kFall.Bgr() : palette::kRise.Bgr();
            }
            const std::string hhmm = record->key.substr(8, 4);
            int32_t seconds = -1;
            // A signal stamped 14:00 is the day's summary: it has no time of day.
            if (hhmm != "1400" && TarvikClockSeconds(record->key, 8, seconds)) {
                std::string suffix;
                GetText(suffix, texts::kSignal);
                row.timeText = hhmm.substr(0, 2) + ":" + hhmm.substr(2, 2) + suffix;
            } else {
                seconds = -1;
            }
            row.dateText = dateText;
            const float price = std::isfinite(record->closePrice) ? record->closePrice : 0.0f;
            const float change = std::isfinite(record->pxSpread) ? record->pxSpread : 0.0f;
            const float range = std::isfinite(record->pxSpreadRate) ? record->pxSpreadRate : 0.0f;
            GetText(row.valueText, texts::kOneDecimal, price);
            row.valueText = CutUtf8(std::move(row.valueText), kCellBytes);
            std::string changeText;
            // A change of 1.5 and a rate of 0.75 read "1.50(0.75%)"; the rise or fall mark is
            // added after the text has been cut, so the cut cannot remove it.
            FormatTextArgs(changeText, "%.02f(%.02f%%)", change, range);
            row.changeText = CutUtf8(std::move(changeText), kCellBytes);
            row.changeColour = palette::kFlat.Bgr();
            if (change != 0.0f) {
                std::string mark;
                row.changeText += GetText(mark, change > 0.0f ? texts::kRiseMark : texts::kFallMark);
                row.changeColour = change > 0.0f ? palette::kRise.Bgr() : palette::kFall.Bgr();
            }
            row.shown = true;
            // Alignment and reversal signals (903 to 906) are listed only; other service signals are marked
            // when they match now, signals of other services always.
            const bool listedOnly = row.key >= "903" && row.key <= "906";
            // A 901 signal that does not match now gets a row but no mark, while an id that is
            // empty or does not begin with 9 is marked either way.
            if (!listedOnly && (record->current_match || row.key.empty() || row.key[0] != '9')) {
                SignalMark mark;
                // The mark copies from the row, so it has to be built before the row is moved into
                // signalRows_ below.
                mark.caption = CutUtf8(row.title, kCellBytes);
                mark.strategyId = row.key;
                mark.secondsSinceOpen = seconds;
                mark.price = price;
                mark.isBear = row.tag;
                mark.kind = SignalKindOf(row.key, row.title);
                mark.selected = true;
                signalMarks_.push_back(std::move(mark));
            }
            signalRows_.push_back(std::move(row));
        }
    }
    // Newest first: date and time have a fixed width, so text order is time order. A row without a
    // time has the shorter text and falls below the timed rows of its date. Equal times go by id,
    // highest first. signalMarks_ is not sorted and keeps the list's order.
    std::stable_sort(signalRows_.begin(), signalRows_.end(),
                     [](const InductionItem& a, const InductionItem& b) {
                         const int order = (a.dateText + a.timeText).compare(b.dateText + b.timeText);
                         if (order != 0)
                             return order > 0;
                         return a.key > b.key;
                     });
    LayoutSignalRows();
    LayoutSignalMarks();
}

void AnalyseTarvikRealtimeChartUI::LayoutSignalRows() {
    if (!ControlsComplete())
        return;
    int32_t y = 0;
    std::string previousDate;
    const int32_t rowHeight = boardPanel_->height;
    for (InductionItem& row : signalRows_) {
        if (!row.shown)
            continue;
        // Tops are stacked over shown rows only, so a hidden row leaves no gap and keeps its
        // former position values.
        row.rowTop = y;
        row.rowHeight = rowHeight;
        if (row.dateText != previousDate)
            row.firstOfDate = true;
        previousDate = row.dateText;
        y += rowHeight;
    }
    scrollBar1_->min = 0;
    // The scroll range is the part that does not fit: 8 rows of 40 in a panel 250 high give 320 -
    // 250 = 70. When all rows fit it is 0, never negative.
    scrollBar1_->max = std::max(y - itemListPanel_->height, 0);
    scrollBar1_->position = 0;
    noneLabel_->Hide();
    // The label depends on the panel being visible, so an empty list puts no "none" text over
    // another view.
    if (signalRows_.empty() && itemListPanel_->visible)
        noneLabel_->Show();
}

void AnalyseTarvikRealtimeChartUI::LayoutSignalMarks() {
    if (!ControlsComplete())
        return;
    int32_t x = 0;
    // The space between marks is taken from the panels' own layout, the offset of the trigger list
    // from the background's left edge.
    const int32_t gap = triggerListPanel_->left - bgPanel_->left;
    for (SignalMark& mark : signalMarks_) {
        mark.listX = x;
        // Each mark is as wide as the button of its kind; the clamp keeps the index inside the
        // array. With widths 60 and 80 and a gap of 4, the marks start at 0 and 64, and a third
        // would start at 148.
        mark.listWidth = bullButton_[static_cast<size_t>(std::clamp(mark.kind, 0, 3))]->width;
        x += mark.listWidth + gap;
    }
}
