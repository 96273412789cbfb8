// The Tarvik waveband panel's data side: the bar series from the 30-minute history with the EMA joined, the
// live trade folded into the newest bar, the signal marks and their summary, the scales, the cross-hair bar
// and the headline.
#include "screens/analysis/AnalyseTarvikWavebandUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"

namespace {

// Turns the 30-minute history into bars_ and derives what the painters draw. BuildBars replaces
// the series, lets UpdateLastBar fold in the live trade, then places the window, computes the
// scales and refreshes the headline, in that order because each step reads the one before.
// ApplySignals is a separate pass that looks up marks by each bar's key, and it has to run again
// after a rebuild because the bars are new objects. PickBarAtPointer moves the cross-hair to a bar
// and notes that bar's index for the headline.
constexpr int32_t kWavebandSlotSeconds = 1800;
// Length of the trading day counted from 09:00: 4.5 hours, so it ends at 13:30 and holds nine
// slots of 1800 seconds.
constexpr int32_t kWavebandDaySeconds = 16200;
// Start value for the search for the lowest low, high enough for an ordinary price to replace it.
constexpr float kWavebandNoLow = 999999.0f;
constexpr int32_t kWavebandHeadlineText = 121;
constexpr int32_t kWavebandPriceFlatText = 110;
constexpr int32_t kWavebandColourText = 115;
constexpr int32_t kWavebandEmaColourText = 7024;
constexpr int32_t kWavebandKeyDateText = 108;

const char* WavebandKindColour(uint8_t kind) {
    return kind == 1 ? "#e13b3b" : kind == 2 ? "#31a931" : "#ffffff";
}

// Both arguments are always passed on, an unused one as an empty TextArg.
std::string WavebandText(int32_t id, const TextArg& a = TextArg(), const TextArg& b = TextArg()) {
    std::string text;
    const TextArg args[] = {a, b};
    return GetText(text, id, std::span<const TextArg>(args, 2));
}

}  // namespace

// Gives the end of the trade's slot in seconds after 09:00. 10:10:00 is 4200 seconds in, slot 2,
// so the end is 5400, which is 10:30. A trade at exactly 10:30:00 already belongs to the bar
// ending at 11:00, while anything from 13:30 on stays in the last bar.
int32_t AnalyseTarvikWavebandUI::SlotEndSeconds(int32_t hour, int32_t minute, int32_t second) {
    const int32_t s = 3600 * hour + 60 * minute + second - 32400;
    if (s > kWavebandDaySeconds - 1)
        return kWavebandDaySeconds;
    // A trade before 09:00 still belongs to the first bar.
    return std::max(0, s) / kWavebandSlotSeconds * kWavebandSlotSeconds + kWavebandSlotSeconds;
}

// ---------------------------------------------------------------------------------------------------------
// The series

void AnalyseTarvikWavebandUI::BuildBars() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    GuardedList<datacenter::MinK>* list = center->MinuteKLineList(30);
    if (!list)
        return;
    {
        GuardedListLock lock(*list);
        // A list that holds another symbol leaves the present bars alone, so this test must come
        // before they are cleared.
        if (list->name != Symbol())
            return;
    }
    // The index points into the old series and would mean another bar in the new one.
    pendingHeadlineBar_ = -1;
    bars_.clear();
    std::string previousDay;
    const size_t count = list->Size();
    bars_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        RefPtr<datacenter::MinK> record = list->At(i);
        // The key is cut at fixed places: a shorter one is no bar.
        if (!record || record->time.size() < 12)
            continue;
        const std::string& key = record->time;
        const std::string year = key.substr(0, 4), month = key.substr(4, 2), day = key.substr(6, 2);
        const std::string hour = key.substr(8, 2), minute = key.substr(10, 2);
        WavebandBar bar;
        // These twelve characters are also the key under which the EMA and signal lists are
        // searched, so their form must not change here alone.
        bar.key = key.substr(0, 12);
        bar.timeText = hour + ":" + minute;
        bar.fullLabel = year + "/" + month + "/" + day + " " + hour + ":" + minute;
        const std::string dayKey = month + day;
        // Only the first bar of a day gets this label. Both painters take a non-empty label as the
        // sign of a new day and draw the day line from it.
        if (dayKey != previousDay)
            bar.dayStartLabel = month + "/" + day + " " + hour + ":" + minute;
        previousDay = dayKey;
        bar.crosshairLabel =
            WavebandText(texts::kMonthDay, charts::IntAt(key, 4, 2), charts::IntAt(key, 6, 2)) + " " + hour +
            ":" + minute;
        bar.open = record->open;
        bar.high = record->high;
        bar.low = record->low;
        bar.close = record->close;
        bar.volume = bar.cumVolume = record->volume;
        // A value that is not finite is stored as 0, which the scales, the painter and the
        // headline all read as no EMA.
        if (RefPtr<datacenter::EmaData> ema = center->ema30MinList.Find(bar.key))
            bar.ema = std::isfinite(ema->value) ? ema->value : 0.0f;
        // The first ten characters of fullLabel are the date, so the running total restarts each
        // day. Volumes of 300, 200 and 100 on one day give totals of 300, 500 and 600. The sum is
        // made in 64 bits and clamped, so it cannot overflow.
        if (!bars_.empty() && bars_.back().fullLabel.compare(0, 10, bar.fullLabel, 0, 10) == 0)
            bar.cumVolume = static_cast<int32_t>(
                std::clamp(int64_t{bar.volume} + bars_.back().cumVolume, int64_t{0}, int64_t{INT32_MAX}));
        bars_.push_back(std::move(bar));
    }
    // Must come before the bars are counted, since it may append one.
    UpdateLastBar();
    // With no usable record the method stops here, and the window, scales and headline stay as
    // they were.
    if (bars_.empty())
        return;
    const int32_t n = static_cast<int32_t>(bars_.size());
    // A fresh series shows the newest bars again at most, the zoom forgotten.
    stack_.SetWindow(kMostVisibleBars, stack_.BarWidth());
    stack_.Place(n, kMostVisibleBars, chartPanel_->width);
    // The cross-hair's slot may lie past a shorter series now.
    if (stack_.CursorOn() && stack_.BarAt(stack_.CursorSlot()) >= n)
        stack_.SetCursor(false, stack_.CursorSlot());
    // The scales look only at slots in the window, so the window has to be placed first.
    ComputeScales();
    RefreshHeadline();
}

void AnalyseTarvikWavebandUI::UpdateLastBar() {
    // Refreshed before the early returns, because the five-price panel needs it even when there
    // are no bars or the session has not begun.
    refPrice_ = stock_ ? stock_->GetReferencePrice() : 0.0;
    if (bars_.empty() || !IsNowAtOrAfter(9, 0))
        return;
    charts::LiveMatch live;
    if (!charts::ReadLiveMatch(Symbol(), live))
        return;
    std::string dateLabel;
    GetText(dateLabel, texts::kDate, live.year, live.month, live.day);
    const int32_t end = SlotEndSeconds(live.hour, live.minute, live.second);
    // Turns the slot end back into clock time: 5400 gives hour 1 + 9 = 10 and minute 30, and the
    // day's last slot, 16200, gives 13:30.
    const int32_t slotHour = end / 3600 + 9;
    const int32_t slotMinute = (end % 3600) / 60;
    std::string hourMinute;
    GetText(hourMinute, texts::kHourMinute, slotHour, slotMinute);
    // Has to match the fullLabel made in BuildBars character for character. Any difference in the
    // text formats would make the live trade open a second bar for the same slot.
    const std::string slotLabel = dateLabel + " " + hourMinute;
    // The key's two-digit hour and minute: the bars' keys are yyyymmddhhmm.
    std::string slotKey;
    GetText(slotKey, kWavebandKeyDateText, live.year, live.month, live.day);
    char hhmm[8];
    // Padded to two digits each, so that 9:30 becomes 0930 and the key can match those of the
    // lists.
    std::snprintf(hhmm, sizeof hhmm, "%02d%02d", slotHour, slotMinute);
    slotKey += hhmm;

    const auto sameDate = [&dateLabel](const WavebandBar& bar) {
        return bar.fullLabel.compare(0, 10, dateLabel) == 0;
    };
    const float price = live.price;
    WavebandBar& newest = bars_.back();
    // The trade falls in the newest bar: its open stays, the close follows the price, and high and
    // low only widen.
    if (newest.fullLabel == slotLabel) {
        newest.timeText = hourMinute;
        newest.close = price;
        newest.high = std::max(newest.high, price);
        newest.low = std::min(newest.low, price);
        const size_t n = bars_.size();
        const WavebandBar* before = n >= 2 ? &bars_[n - 2] : nullptr;
        // The live feed gives the whole day's volume, so what earlier bars of that day hold is
        // taken off. With 900 for the day and 600 up to the bar before, this bar gets 300. The
        // day's first bar takes the full figure.
        newest.volume = before && sameDate(*before) ? live.dayVolume - before->cumVolume : live.dayVolume;
    } else {
        WavebandBar bar;
        bar.key = slotKey;
        bar.timeText = WavebandText(texts::kMonthDay, live.month, live.day);
        bar.fullLabel = slotLabel;
        bar.crosshairLabel = dateLabel;
        // A label other than the newest bar's opens a new bar, and its four prices all start at
        // the live price.
        bar.open = bar.high = bar.low = bar.close = price;
        bar.volume = sameDate(newest) ? live.dayVolume - newest.cumVolume : live.dayVolume;
        // Appending may move the bars in memory, so `newest` must not be used past this point; the
        // lines below go through bars_.back().
        bars_.push_back(std::move(bar));
    }
    // A day volume behind the history's never makes a negative bar.
    bars_.back().volume = std::max(0, bars_.back().volume);
    if (GameCenter* center = GameCenter::Instance()) {
        // When the list has no entry for this slot, the bar keeps the EMA it already had.
        if (RefPtr<datacenter::EmaData> ema = center->ema30MinList.Find(slotKey))
            bars_.back().ema = std::isfinite(ema->value) ? ema->value : 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Signals

void AnalyseTarvikWavebandUI::ApplySignals() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // The kind of the latest long match, handed on from bar to bar. The bar with the match itself
    // gets state 0 and the ones after it get the kind: with 903 on bar 3 and 904 on bar 6, bars 4
    // and 5 have state 1, bar 6 has 0 and bar 7 onwards has 2.
    uint8_t carried = 0;
    for (WavebandBar& bar : bars_) {
        // Cleared first, so the pass can be repeated on the same bars without old marks staying
        // behind.
        bar.longMark = bar.shortMark = bar.shortPending = 0;
        bar.longState = carried;
        if (RefPtr<datacenter::LongShortMatch> match = center->longMatchList.Find(bar.key)) {
            // The text must equal one of the two ids exactly; an entry listing several ids sets no
            // mark and leaves the carried state alone.
            if (match->strategyIds == "903" || match->strategyIds == "904") {
                const uint8_t kind = match->strategyIds == "903" ? 1 : 2;
                bar.longMark = kind;
                bar.longState = 0;
                carried = kind;
            }
        }
        if (RefPtr<datacenter::ShortSellBuyLog> log = center->shortSellBuyLogList.Find(bar.key)) {
            if (log->strategyId == 905 || log->strategyId == 906) {
                // Status 1 makes a real mark, kind 1 for 905 and kind 2 for 906. Any other status
                // only sets the pending flag, which the painter shows as a dot above the high.
                if (log->status == 1)
                    bar.shortMark = log->strategyId == 906 ? 2 : 1;
                else
                    bar.shortPending = 1;
            }
        }
    }
    BuildSignalSummary();
}

void AnalyseTarvikWavebandUI::BuildSignalSummary() {
    int32_t nLong = 0, nShort = 0;
    uint8_t kLong = 0, kShort = 0;
    int32_t walked = 0;
    // Walks back from the newest bar until the latest mark of each sort is found. The newest bar
    // counts as 1, so a mark two bars before it gives 3.
    for (auto it = bars_.rbegin(); it != bars_.rend() && (kLong == 0 || kShort == 0); ++it) {
        ++walked;
        if (kLong == 0 && it->longMark != 0) {
            kLong = it->longMark;
            nLong = walked;
        }
        if (kShort == 0 && it->shortMark != 0) {
            kShort = it->shortMark;
            nShort = walked;
        }
    }
    // The text needs both marks; if one is missing, the viewer keeps what it showed before.
    if (kLong == 0 || kShort == 0 || !summaryViewer_)
        return;
    // The layout's format gets exactly a text, a count, a text and a count.
    std::string text;
    FormatTextArgs(text, summaryFormat_, std::string(WavebandKindColour(kLong)), nLong,
                   std::string(WavebandKindColour(kShort)), nShort);
    summaryViewer_->source.assign(1, CutUtf8(text, kSummaryBytes));
    summaryViewer_->Reformat(false, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Scales and the cross-hair

void AnalyseTarvikWavebandUI::ComputeScales() {
    if (bars_.empty() || !ControlsComplete() || stack_.VisibleCount() <= 0)
        return;
    const float width = static_cast<float>(chartPanel_->width);
    const int32_t first = FirstVisible();
    const int32_t n = static_cast<int32_t>(bars_.size());
    int32_t largest = 0;
    charts::ExtremeSlots extremes{0.0f, kWavebandNoLow};
    float dataMax = 0.0f, dataMin = kWavebandNoLow;
    for (int32_t i = 0; i < stack_.VisibleCount() && first + i < n; ++i) {
        // Bars outside the pane do not count, so the scale fits what can be seen.
        if (!stack_.SlotOnPane(i, width))
            continue;
        const WavebandBar& bar = bars_[static_cast<size_t>(first + i)];
        largest = std::max(largest, bar.volume);
        // Records the slot i, not the index in bars_, because the painter compares it with its own
        // slot counter.
        extremes.Take(i, bar.high, bar.low);
        dataMax = std::max(dataMax, bar.high);
        dataMin = std::min(dataMin, bar.low);
        // The EMA widens the price range so that its dots stay on the pane, but it does not enter
        // the extremes, which are labelled with real highs and lows.
        if (bar.ema > 0.0f) {
            dataMax = std::max(dataMax, bar.ema);
            dataMin = std::min(dataMin, bar.ema);
        }
    }
    highIndex_ = extremes.highSlot;
    lowIndex_ = extremes.lowSlot;
    // If no slot contributed, dataMin still holds its start value; both then become 0 and the
    // fallback below gives a small range.
    if (dataMin > dataMax)
        dataMin = dataMax;
    float span = NiceAxisStep(dataMax - dataMin);
    // One flat bar still gets a range to draw in: no division by an empty one.
    if (!std::isfinite(span) || span <= 0.0f)
        span = std::max(0.01f, std::fabs(dataMax) * 0.02f);
    const float middle = (dataMax + dataMin) / 2.0f;
    priceTop_ = middle + span / 2.0f;
    priceBottom_ = middle - span / 2.0f;
    std::string format;
    // The format is chosen once, from the top price, so all labels share it.
    ChooseTickFormat(format, priceTop_);
    priceLabels_.assign(kPriceLabelCount, AxisLabel{});
    for (int32_t i = 0; i < kPriceLabelCount; ++i) {
        AxisLabel& label = priceLabels_[static_cast<size_t>(i)];
        // The price divides by a fixed 5 and the position by kPriceLabelCount - 1, so text and
        // line agree only with six labels. From 110 down to 100 the labels are 2 apart. Change the
        // count and the 5 together.
        FormatTextArgs(label.text, format,
                       priceTop_ - static_cast<float>(i) * (priceTop_ - priceBottom_) / 5.0f);
        label.position = static_cast<int32_t>(int64_t{chartPanel_->height} * i / (kPriceLabelCount - 1));
    }
    volumeAxisMax_ = charts::VolumeAxisTopWithin(largest);
}

void AnalyseTarvikWavebandUI::PickBarAtPointer() {
    if (bars_.empty() || stack_.VisibleCount() <= 0 || !ControlsComplete())
        return;
    const int32_t first = FirstVisible();
    const int32_t n = static_cast<int32_t>(bars_.size());
    const int32_t slot = stack_.WindowSlotAt(static_cast<float>(pointerX_)).value_or(-1);
    // Right of the last slot, left of the series, or a slot past the end of a short series: nothing changes.
    if (slot < 0 || first + slot >= n)
        return;
    const WavebandBar& bar = bars_[static_cast<size_t>(first + slot)];
    stack_.SetCursor(stack_.CursorOn(), slot);
    // Only the index is noted; the headline is not rebuilt in this method.
    pendingHeadlineBar_ = first + slot;
    GetText(yLabel_->caption, texts::kOneDecimal, bar.close);
    xLabel_->caption = bar.crosshairLabel;
    // The cross-hair snaps to the middle of the bar's slot rather than staying under the pointer.
    crosshairX_ = static_cast<int32_t>(stack_.SlotCentre(slot));
    const float range = priceTop_ - priceBottom_;
    // The same mapping as in the price painter, so the horizontal line passes through the bar's
    // close. It falls back to 0 when there is no range to divide by.
    crosshairY_ =
        range > 0.0f
            ? charts::Whole((priceTop_ - bar.close) * static_cast<float>(chartPanel_->height) / range)
            : 0;
    stack_.SetCursor(true, slot);
    stack_.SetHeld(true);
}

// ---------------------------------------------------------------------------------------------------------
// Headline

void AnalyseTarvikWavebandUI::RefreshHeadline() {
    const int32_t n = static_cast<int32_t>(bars_.size());
    // While the cross-hair rests on an older bar, the headline keeps describing that bar and live
    // updates do not replace it.
    if (stack_.CursorOn() && stack_.BarAt(stack_.CursorSlot()) != n - 1)
        return;
    if (n > 0)
        BuildHeadline(n - 1, n - 2);
}

void AnalyseTarvikWavebandUI::BuildHeadline(int32_t index, int32_t previousIndex) {
    const int32_t n = static_cast<int32_t>(bars_.size());
    if (index < 0 || index >= n || !ControlsComplete())
        return;
    const WavebandBar& bar = bars_[static_cast<size_t>(index)];
    // One text is chosen from open against close and used for all four prices, so they share the
    // bar's look whatever their own order.
    const int32_t priceText = bar.open < bar.close   ? texts::kPriceRise
                              : bar.open > bar.close ? texts::kPriceFall
                                                     : kWavebandPriceFlatText;
    const auto price = [priceText](float value) {
        return WavebandText(priceText, static_cast<double>(value));
    };
    std::string headline;
    {
        // The texts outlive the arguments that view them.
        const std::string open = price(bar.open), high = price(bar.high), low = price(bar.low),
                          close = price(bar.close);
        const TextArg args[] = {bar.timeText, open, high, low, close};
        GetText(headline, kWavebandHeadlineText, std::span<const TextArg>(args, 5));
    }
    if (previousIndex >= 0 && previousIndex < n) {
        const WavebandBar& previous = bars_[static_cast<size_t>(previousIndex)];
        const double change = static_cast<double>(bar.close) - static_cast<double>(previous.close);
        // A previous close of 0 gives a rate of 0 instead of a division by zero. From 200 to 203
        // the change is 3 and the rate 1.5, shown as +3.00(+1.50%) and the rise mark.
        const double rate = previous.close != 0.0f ? change / previous.close * 100.0 : 0.0;
        const char* colour = "#ffffff";
        std::string arrow;
        // Serves falls and no change: a fall brings its own minus sign, while the rise format has
        // to write the plus. Without a change the text stays white and has no mark.
        const char* format = "<font color=\"%s\">%.02f(%.02f%%)%s</font> ";
        if (change > 0.0) {
            colour = "#e13b3b";
            GetText(arrow, texts::kRiseMark);
            format = "<font color=\"%s\">+%.02f(+%.02f%%)%s</font> ";
        } else if (change < 0.0) {
            colour = "#31a931";
            GetText(arrow, texts::kFallMark);
        }
        std::string text;
        FormatTextArgs(text, format, colour, change, rate, arrow);
        headline += CutUtf8(text, kChangeBytes);
    }
    if (bar.ema > 0.0f) {
        std::string emaColour, emaValue, emaText;
        GetText(emaColour, kWavebandEmaColourText);
        GetText(emaValue, texts::kOneDecimal, bar.ema);
        GetText(emaText, kWavebandColourText, emaColour, "EMA " + emaValue);
        headline += emaText;
    }
    subDescriptionViewer0_->source = {"<b>", headline, "</b>"};
    subDescriptionViewer0_->Reformat(false, 0);
    // The volume header is laid out in the first document and drawn by the volume painter.
    if (HTMLDocument* header = htmlDocs_[0].get()) {
        std::string volume;
        GetText(volume, texts::kVolume, bar.volume);
        // Source and layout go to whichever document is set, so the header must be set first and
        // the viewer's own document put back at the end.
        subDescriptionViewer1_->SetDocument(header, true);
        subDescriptionViewer1_->source = {"<b>", volume, "</b>"};
        subDescriptionViewer1_->Reformat(false, 0);
        subDescriptionViewer1_->SetDocument(subDescriptionViewer1_->GetOwnDocument(), true);
    }
}
