// The broker panel's days: the K-line rows with the broker's lots, today's live bar, the window, the ranges
// of the visible days and the cross-hair.
#include "screens/analysis/AnalyseBrokerUI.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/TextIds.h"

namespace {

// Joins the shared K-line rows with the broker's daily rows into one record per day, then derives
// from the days in the window the price, volume and net axes that the painters read. BuildDays
// drives the order: rows, live bar, window, index check, ranges, cross-hair, header. Slots count
// from the window's left edge and indices from the oldest day, so a change to the days or the
// window calls for RecheckDayIndices, and for ComputeRanges before anything is placed by price.
// The cross-hair's header goes through pendingHeaderDay_, while the newest day's is built at once.
constexpr int32_t kTextDateKey = 108;
constexpr size_t kBrokerCellBytes = 31;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The days

void AnalyseBrokerUI::BuildDays() {
    days_.clear();
    // An index into the days just cleared means nothing any more.
    pendingHeaderDay_ = -1;
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    // With no rows held for the stock the list stays empty, and AppendLiveDay also leaves an empty
    // list alone, so a live bar never stands by itself.
    if (center && !stockNo.empty() && charts::HeldFor(center->candleChartList1, stockNo) > 0) {
        // The broker's first row of each date, when the rows held are its rows in this stock.
        std::unordered_map<std::string, const datacenter::BrokerTradeRow*> rowOfDate;
        const std::string broker = BrokerCode();
        // Rows answered for another stock or broker are ignored: the map stays empty and each day
        // keeps 0 lots, but the candles are still built. The map points into the centre's rows and
        // lives no longer than this block. For a repeated date emplace keeps the first row.
        if (!broker.empty() && rowsStock_ == stockNo && rowsBroker_ == broker)
            for (const datacenter::BrokerTradeRow& row : center->brokerTopTable.dailyRows)
                rowOfDate.emplace(row.date, &row);
        charts::ForEachDayRow(center->candleChartList1, [&](const datacenter::CandleChartData& row,
                                                            const charts::DayRowDate& date) {
            BrokerDay record;
            record.date = row.date;
            record.axisLabel = date.axisLabel;
            record.shortDate = texts::Of(texts::kMonthDay, date.month, date.day);
            record.longDate = texts::Of(texts::kDate, date.year, date.month, date.day);
            record.pickDate = record.longDate;
            record.open = FiniteOrZero(row.open);
            record.close = FiniteOrZero(row.close);
            record.high = FiniteOrZero(row.high);
            record.low = FiniteOrZero(row.low);
            record.volume = record.dayVolume = row.volume;
            record.sma5 = FiniteOrZero(row.figure1);
            record.sma10 = FiniteOrZero(row.figure2);
            // An average of 0 means there is none; the ranges, the average line and the header all
            // skip it.
            record.sma20 = FiniteOrZero(row.figure3);
            record.sma60 = FiniteOrZero(row.figure4);
            if (const auto found = rowOfDate.find(row.date); found != rowOfDate.end()) {
                // Whole lots, the rest dropped: 12,999 gives 12 and 999 gives 0. A day with 0 on
                // both sides does not count as traded in ComputeRanges.
                record.boughtLots = static_cast<int32_t>(found->second->buy_volume / 1000u);
                record.soldLots = static_cast<int32_t>(found->second->sell_volume / 1000u);
            }
            days_.push_back(std::move(record));
        });
    }
    // Before the window is placed, so that its day count includes today's bar.
    AppendLiveDay();
    if (days_.empty()) {
        cursor_.shown = false;
        return;
    }
    charts::PlaceBarWindow(static_cast<int32_t>(days_.size()), kMostDays, historyView_, chartPanel_->width,
                           scrollBar_, visibleCount_, barWidth_);
    // The window has moved, so the slots are checked again and the ranges taken anew. SelectBar
    // below needs the new chartTop_ and chartBottom_ to place the cross-hair.
    RecheckDayIndices();
    ComputeRanges();
    // A cross-hair that still lies on a day follows the rebuilt day under it, header included.
    if (cursor_.shown)
        SelectBar();
    // Does nothing while the cross-hair holds an older day, whose header SelectBar has just
    // queued.
    ShowLatestHeader();
}

void AnalyseBrokerUI::AppendLiveDay() {
    if (days_.empty() || !IsNowAtOrAfter(9, 0))
        return;
    charts::LiveMatch live;
    if (!charts::ReadLiveMatch(StockNo(), live))
        return;
    const std::string today = texts::Of(texts::kDate, live.year, live.month, live.day);
    BrokerDay& newest = days_.back();
    // The days are matched by their formatted text, so both sides must be made with the same text
    // id. The open is left as the K-line row gave it.
    if (newest.longDate == today) {
        newest.close = live.price;
        newest.high = live.high;
        newest.low = live.low;
        newest.volume = newest.dayVolume = live.dayVolume;
    } else {
        // The new bar has no broker lots and no axis label, so it gets no date separator.
        BrokerDay bar;
        bar.date = texts::Of(kTextDateKey, live.year, live.month, live.day);
        bar.shortDate = texts::Of(texts::kMonthDay, live.month, live.day);
        bar.longDate = bar.pickDate = today;
        bar.open = live.open;
        bar.close = live.price;
        bar.high = live.high;
        bar.low = live.low;
        bar.volume = bar.dayVolume = live.dayVolume;
        // This may move the records in memory; `newest` must not be used after it.
        days_.push_back(std::move(bar));
        // The new day joins the window at the right unless the user looks at older days.
        const int32_t n = static_cast<int32_t>(days_.size());
        // A count of 0 means there is no window to extend yet. With 61 days and 60 visible the
        // scroll bar's maximum becomes 1.
        if (visibleCount_ > 0) {
            scrollBar_->max = std::max(n - visibleCount_, 0);
            if (!historyView_)
                scrollBar_->position = scrollBar_->max;
        }
    }
    // The newest day's averages over the closes of the newest N days, 0 while fewer exist.
    BrokerDay& last = days_.back();
    const size_t count = days_.size();
    auto average = [&](size_t n) {
        if (count < n)
            return 0.0f;
        double sum = 0.0;
        // For 25 days and n = 20 this sums days 5 to 24.
        for (size_t k = count - n; k < count; ++k)
            sum += days_[k].close;
        return static_cast<float>(sum / static_cast<double>(n));
    };
    // When today already had a K-line row, these replace the averages copied from it, because its
    // close has just changed.
    last.sma5 = average(5);
    last.sma10 = average(10);
    last.sma20 = average(20);
    last.sma60 = average(60);
    RecheckDayIndices();
    ComputeRanges();
}

void AnalyseBrokerUI::RecheckDayIndices() {
    const int64_t n = static_cast<int64_t>(days_.size());
    if (pendingHeaderDay_ >= n)
        pendingHeaderDay_ = -1;
    if (cursor_.shown && DayIndexOf(cursor_.slot) < 0)
        cursor_.shown = false;
}

// ---------------------------------------------------------------------------------------------------------
// Ranges

void AnalyseBrokerUI::ComputeRanges() {
    // The previous axes stay in force when there is nothing to measure.
    if (days_.empty() || !ControlsComplete() || visibleCount_ <= 0)
        return;
    uint32_t volumeHigh = 0;
    // Start values beyond the expected prices, so the first visible day replaces them.
    float priceHigh = 0.0f, priceLow = 999999.0f;
    charts::ExtremeSlots extremes;
    int64_t netHigh = std::numeric_limits<int64_t>::min(), netLow = std::numeric_limits<int64_t>::max();
    bool traded = false;
    // The candle painter and LocateCursorBar use the same half pixel, so the days measured here
    // are the ones drawn and picked there.
    const float width = static_cast<float>(chartPanel_->width) + 0.5f;
    ForEachVisibleDay(width, [&](int32_t i, size_t index) {
        const BrokerDay& d = days_[index];
        volumeHigh = std::max(volumeHigh, static_cast<uint32_t>(std::max(d.volume, 0)));
        extremes.Take(i, d.high, d.low);
        priceHigh = std::max(priceHigh, d.high);
        priceLow = std::min(priceLow, d.low);
        // The average widens the axis so that its line stays inside the chart; a missing one would
        // pull the low down to 0.
        if (d.sma20 > 0.0f) {
            priceHigh = std::max(priceHigh, d.sma20);
            priceLow = std::min(priceLow, d.sma20);
        }
        // Equal lots bought and sold count as traded with a net of 0.
        if (d.boughtLots > 0 || d.soldLots > 0) {
            const int64_t net = int64_t{d.boughtLots} - d.soldLots;
            netHigh = std::max(netHigh, net);
            netLow = std::min(netLow, net);
            traded = true;
        }
    });
    highIndex_ = extremes.highSlot;
    lowIndex_ = extremes.lowSlot;
    // Still true when no day was visible, as the start values are then untouched; the old axes are
    // kept.
    if (priceLow > priceHigh)
        return;

    const charts::AxisSpan span = charts::NiceSpanAround(priceHigh, priceLow);
    chartTop_ = span.top;
    chartBottom_ = span.bottom;
    std::string format;
    ChooseTickFormat(format, chartTop_);
    priceLabels_.assign(kPriceLabels, AxisLabel{});
    const double range = static_cast<double>(chartTop_) - chartBottom_;
    // Six labels make five gaps. From 110 down to 100 the step is 2, and in a chart 200 high the
    // labels lie 40 apart, from 0 to 200.
    const double step = range / 5.0;
    for (int32_t i = 0; i < kPriceLabels; ++i) {
        AxisLabel& label = priceLabels_[static_cast<size_t>(i)];
        FormatTextArgs(label.text, format, chartTop_ - i * step);
        if (label.text.size() > kBrokerCellBytes)
            label.text.resize(kBrokerCellBytes);
        label.y = range > 0.0 ? charts::Whole(chartPanel_->height * i * step / range) : 0;
    }

    const uint32_t unit = volumeHigh >= 1000u ? 1000u : 100u;
    // The next multiple above the highest volume: 2,500 gives 3,000, 1,000 gives 2,000 and 0 gives
    // 100. The top is therefore never 0, which PaintVolumeBars divides by.
    volumeTop_ = static_cast<int32_t>(
        std::min<uint64_t>((uint64_t{volumeHigh} / unit + 1) * unit, std::numeric_limits<int32_t>::max()));
    // With no trade of the broker in the window the net axis has no extent: the chart shows its zero line
    // only.
    const int64_t reach = traded ? std::max(std::llabs(netHigh), std::llabs(netLow)) : 0;
    // The larger reach serves both sides, so zero lies in the middle: nets from -30 to 80 give an
    // axis from 80 to -80.
    netTop_ = static_cast<int32_t>(std::min<int64_t>(reach, std::numeric_limits<int32_t>::max()));
    netBottom_ = -netTop_;
}

// ---------------------------------------------------------------------------------------------------------
// The window and the cross-hair

void AnalyseBrokerUI::OnWindowZoomed() {
    historyView_ = true;
    RecheckDayIndices();
}

void AnalyseBrokerUI::OnScrollChanged(VisualComponent*, const VCEventArgs&) {
    // At the right end the window follows new days again; a bar with no room to scroll counts as
    // the right end.
    historyView_ = scrollBar_->position < scrollBar_->max;
    RecheckDayIndices();
    ComputeRanges();
}

void AnalyseBrokerUI::ShowLatestHeader() {
    if (days_.empty())
        return;
    const int64_t newest = static_cast<int64_t>(days_.size()) - 1;
    if (cursor_.shown && DayIndexOf(cursor_.slot) != newest)
        return;
    BuildHeader(static_cast<size_t>(newest));
}

void AnalyseBrokerUI::LocateCursorBar() {
    if (days_.empty() || visibleCount_ <= 0 || !ControlsComplete())
        return;
    const float px = static_cast<float>(cursor_.pointX);
    const float half = barWidth_ / 2.0f;
    const float width = static_cast<float>(chartPanel_->width) + 0.5f;
    int32_t slot = -1;
    for (int32_t i = 0; i < visibleCount_ && DayIndexOf(i) >= 0; ++i) {
        // Slots outside the chart's width are not painted, so they cannot be picked.
        if (!IsSlotVisible(i, width))
            continue;
        const float x = SlotCentre(i);
        // Both edges are excluded. With bars 10 wide centred on 15, 25 and 35, a pointer at 20
        // misses the first two, and the third then yields the slot before it, the one centred on
        // 25.
        if (x - half < px && px < x + half) {
            slot = i;
            break;
        }
        if (px < x - half) {
            // Left of the first slot, a window starting at the oldest day picks slot 0; otherwise
            // the slot becomes -1 and the cross-hair stays as it was.
            slot = int64_t{FirstVisibleDay()} + i <= 0 ? 0 : i - 1;
            break;
        }
    }
    if (slot < 0)
        return;
    cursor_.slot = slot;
    SelectBar();
    cursor_.shown = true;
    // Keeps a new live day from scrolling the window away under the cross-hair.
    historyView_ = true;
}

void AnalyseBrokerUI::SelectBar() {
    const int64_t index = DayIndexOf(cursor_.slot);
    if (index < 0)
        return;
    const BrokerDay& d = days_[static_cast<size_t>(index)];
    // The header is queued rather than built, so several moves between two updates cost one
    // layout.
    pendingHeaderDay_ = index;
    GetText(yLabel_->caption, texts::kOneDecimal, static_cast<double>(d.close));
    xLabel_->caption = d.longDate;
    cursor_.MarkDay(barWidth_, d.close, chartTop_, chartBottom_, chartPanel_->height);
}

bool AnalyseBrokerUI::TakeCursorOff() {
    if (charts::ClickPlacesCrosshair(cursor_.shown, historyView_))
        return false;
    // Comes after the click is handled, since a cross-hair still shown on an older day would hold
    // its header.
    ShowLatestHeader();
    return true;
}
