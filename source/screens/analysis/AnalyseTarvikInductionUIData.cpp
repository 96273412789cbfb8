// The Tarvik induction panel's bars: the series from the K-line, corporate, EMA-23 and high/low lists,
// today's live bar, the indicator pass, the EMA-23 step and the icon dates; then the window's scales, the
// cursor's bar and the HTML texts of one bar.
#include "screens/analysis/AnalyseTarvikInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/HighLowMarks.h"
#include "screens/stock/IndicatorKit.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"

namespace {

// EmaStep uses this as a plain divisor, so a live step covers 1/23 of the distance to the close.
constexpr int32_t kTarvikEmaPeriod = 23;
// Start value for the running minimum of prices; max starts at 0, so a window that saw no bar ends
// with max below min and fails the test that guards the price scale.
constexpr float kTarvikNoLow = 999999.0f;
// Starts the flow extremes, with its negative for the maximum, and doubles as the half range of
// the flow panes when no bar is visible.
constexpr float kTarvikNoFlow = 999999.0f;
constexpr size_t kTarvikChangeBytes = 62;  // what a 63-byte buffer held
constexpr int32_t kTarvikLegendFlowNames[3] = {267, 268, 269};
constexpr int32_t kTarvikAveragePeriods[3] = {5, 10, 20};
// The boxes from this place on switch the 5, 10 and 20 bar averages, so places 5, 6 and 7 of
// bitCheckBoxes_ must keep that order.
constexpr size_t kTarvikFirstAverageBox = 5;

// Flow 0, 1 or 2 follows the order of kTarvikLegendFlowNames and flowRanges_; an index outside
// that range reads the third figure.
int32_t TarvikCorporateFlow(const TarvikInductionBar& bar, int32_t flow) {
    return flow == 0 ? bar.corpValue5 : flow == 1 ? bar.corpValue12 : bar.corpValue19;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The series

void AnalyseTarvikInductionUI::BuildBars() {
    bars_.clear();
    // The index pointed into the bars just cleared, so it must not outlive them.
    selectedBar_ = -1;
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    // A candle list filed for another stock is not read; the series then stays empty and the build
    // ends at the empty check below.
    if (center && !stockNo.empty() && ListIsOf(center->candleChartList1, stockNo)) {
        ReadInductionDayBars(*center, bars_,
                             [center](TarvikInductionBar& bar, const datacenter::CandleChartData& row) {
                                 bar.rowFigure8 = row.figure5;
                                 bar.rowFigure9 = row.figure6;
                                 JoinInductionCorporate(bar, *center, bar.date);
                                 if (RefPtr<datacenter::EmaData> ema = center->ema23List.Find(bar.date))
                                     bar.ema23 = FiniteOrZero(ema->value);
                             });
    }
    // Merged before the marks and indicators are worked out, so both see today's prices. The
    // result is not needed: the bars are usable with or without a live quote.
    UpdateLiveBar();
    // Reset ahead of the empty check, so a stock without bars does not keep the levels of an
    // earlier build.
    resistancePrice_ = 0.0f;
    supportPrice_ = 0.0f;
    if (bars_.empty())
        return;

    highLowMarks_.clear();
    // Marks answered for another stock give this one no levels and no marks.
    if (center && !charts::FiledForOther(center->dataHighLowList, StockNo())) {
        const GuardedList<datacenter::HighLow>& marks = center->dataHighLowList;
        // Without the stock's record there is no price to measure the levels against.
        if (stock && stock->HasStock()) {
            const HighLowLevels levels = NearestHighLowLevels(marks, stock->GetLastPrice());
            resistancePrice_ = levels.resistance;
            supportPrice_ = levels.support;
        }
        // One date per bar in the same order, so the position PlaceHighLowMarks returns can index
        // bars_ directly.
        std::vector<std::string> dates;
        dates.reserve(bars_.size());
        for (const TarvikInductionBar& bar : bars_)
            dates.push_back(bar.date);
        for (const HighLowPlacement& placed : PlaceHighLowMarks(marks, dates)) {
            TarvikInductionBar& bar = bars_[placed.bar];
            highLowMarks_.push_back(MarkOnBar(placed, bar.high, bar.low));
            // Appended rather than assigned, because several marks can fall on one bar.
            bar.markLetters.push_back(placed.letter);
        }
    }
    // The order matters: the summary prints the averages, and the scales read the window's first
    // bar and bar count, so they are computed after the window is placed.
    ComputeIndicators();
    LayoutWindow();
    ComputeScales();
    ShowBarSummary();
}

bool AnalyseTarvikInductionUI::UpdateLiveBar() {
    if (bars_.empty() || !IsNowAtOrAfter(9, 0))
        return false;
    charts::LiveMatch live;
    // A quote that is missing, empty, stale or the pre-opening trial leaves the bars as they are.
    if (!charts::ReadLiveMatch(StockNo(), live))
        return true;
    // Both volume cells: the averages read the first, so today's bar counts in them.
    MergeInductionLiveMatch(bars_, live, true);
    // Taken after the merge, which may have added a bar for today.
    const int32_t lastIndex = static_cast<int32_t>(bars_.size()) - 1;
    // Stepped from the bar before, not from this bar's own earlier value, so repeated quotes
    // within a day do not pile up: the same close gives the same result each time.
    bars_.back().ema23 = EmaStep(lastIndex, kTarvikEmaPeriod);
    // The newest bar's averages follow its new close, so its captions and lines do not drop out.
    if (bars_.size() > 1) {
        // The pass works on a list of plain IndicatorBar, so the shared part of each bar is copied
        // out. Only the last bar is computed, with the running states rebuilt from the bar before
        // it, which spares a full pass on each quote.
        std::vector<IndicatorBar> cells(bars_.begin(), bars_.end());
        IndicatorStates states = IndicatorStatesAfter(cells[static_cast<size_t>(lastIndex) - 1]);
        IndicatorComputeBar(cells, lastIndex, states, IndicatorPass::kFull);
        // Saved before the copy below, which would replace the stepped value with the pass's own.
        const float ema23 = bars_.back().ema23;
        // The bar before is copied back as well, so anything the pass changed in it is kept.
        static_cast<IndicatorBar&>(bars_[static_cast<size_t>(lastIndex) - 1]) =
            cells[static_cast<size_t>(lastIndex) - 1];
        static_cast<IndicatorBar&>(bars_.back()) = cells.back();
        bars_.back().ema23 = ema23;
        // Percentage distance from the 5-bar mean: a close of 105 over a mean of 100 gives 5. A
        // mean of 0 gives 0 instead of a division by zero.
        bars_.back().bias5 = bars_.back().sma5 != 0.0f
                                 ? (bars_.back().close - bars_.back().sma5) / bars_.back().sma5 * 100.0f
                                 : 0.0f;
    }
    return true;
}

// The weight is 1/n, not the common 2/(n+1): from 100 towards a close of 123 with n = 23 it gives
// 101, where the common weight would give about 101.9. An index outside the bars gives 0, and a
// period of 0 or less returns the close and so avoids the division.
float AnalyseTarvikInductionUI::EmaStep(int32_t index, int32_t n) const {
    if (index < 0 || static_cast<size_t>(index) >= bars_.size())
        return 0.0f;
    const float close = bars_[static_cast<size_t>(index)].close;
    if (index < 1 || n <= 0)
        return close;
    const float previous = bars_[static_cast<size_t>(index) - 1].ema23;
    return previous + (close - previous) / static_cast<float>(n);
}

void AnalyseTarvikInductionUI::ComputeIndicators() {
    // The kit's pass writes its own EMA-23 from the closes: the service's value is kept instead.
    std::vector<IndicatorBar> cells(bars_.begin(), bars_.end());
    // One set of states is carried from the oldest bar to the newest, so the loop cannot start
    // midway or change direction without giving other values.
    IndicatorStates states;
    for (size_t i = 0; i < cells.size(); ++i) {
        IndicatorComputeBar(cells, static_cast<int32_t>(i), states, IndicatorPass::kFull);
        const float ema23 = bars_[i].ema23;
        static_cast<IndicatorBar&>(bars_[i]) = cells[i];
        bars_[i].ema23 = ema23;
        // Measured against the 5-bar mean; no mean yet gives 0 rather than an infinite bias.
        bars_[i].bias5 =
            bars_[i].sma5 != 0.0f ? (bars_[i].close - bars_[i].sma5) / bars_[i].sma5 * 100.0f : 0.0f;
    }
}

// Splits one mixed list into two sets by the first character of the key: '1' followed by a date
// goes to iconDates1_, '2' to iconDates2_, and other keys are passed over. Both sets are emptied
// first, so they stay empty when there is no GameCenter, and a repeated date is held once.
void AnalyseTarvikInductionUI::LoadIconDates() {
    iconDates1_.clear();
    iconDates2_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const GuardedList<datacenter::HighLow>& list = center->cowbearKLineList;
    for (size_t k = 0; k < list.Size(); ++k) {
        RefPtr<datacenter::HighLow> record = list.At(k);
        // An empty key names no icon and no date.
        if (!record || record->key.empty())
            continue;
        if (record->key[0] == '1')
            iconDates1_.insert(record->key.substr(1));
        else if (record->key[0] == '2')
            iconDates2_.insert(record->key.substr(1));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Scales

void AnalyseTarvikInductionUI::ComputeScales() {
    // Without bars or a chart panel all scales keep their former values.
    if (bars_.empty() || !chartPanel_)
        return;
    const float width = static_cast<float>(chartPanel_->width);
    int32_t volumeMax = 0;
    // A window whose bars set no extreme keeps the slots it had.
    charts::ExtremeSlots extremes{0.0f, kTarvikNoLow, highestIndex_, lowestIndex_};
    float max = 0.0f, min = kTarvikNoLow;
    std::array<float, 3> flowMax{-kTarvikNoFlow, -kTarvikNoFlow, -kTarvikNoFlow};
    std::array<float, 3> flowMin{kTarvikNoFlow, kTarvikNoFlow, kTarvikNoFlow};
    bool seen = false;
    // One visible bar of the window at its slot.
    const auto take = [&](int32_t i, size_t index) {
        const TarvikInductionBar& bar = bars_[index];
        seen = true;
        volumeMax = std::max(volumeMax, bar.volume);
        // Records the slot within the window, not the place in bars_; highestIndex_ and
        // lowestIndex_ therefore hold slots too.
        extremes.Take(i, bar.high, bar.low);
        // The running value stays the first argument: std::max and std::min then keep it when the
        // price is NaN, so one bad bar does not spoil the scale. An infinite price does get
        // through and is caught by the isfinite test below.
        max = std::max(max, bar.high);
        min = std::min(min, bar.low);
        // Widens the scale so that the EMA line stays inside the plot. A value of 0 means none for
        // the date and would drag the bottom of the scale to 0.
        if (bar.ema23 > 0.0f) {
            max = std::max(max, bar.ema23);
            min = std::min(min, bar.ema23);
        }
        for (int32_t f = 0; f < 3; ++f) {
            const float value = static_cast<float>(TarvikCorporateFlow(bar, f));
            // Flows beyond the start values still scale correctly, since only the larger magnitude
            // is used later: a lone flow of -2000000 leaves the maximum at -999999 but sets the
            // minimum, giving 2000000.
            flowMax[static_cast<size_t>(f)] = std::max(flowMax[static_cast<size_t>(f)], value);
            flowMin[static_cast<size_t>(f)] = std::min(flowMin[static_cast<size_t>(f)], value);
        }
    };
    charts::ForEachShownBar(bars_.size(), stack_.FirstBar(), stack_.VisibleCount(), stack_.BarWidth(), width,
                            take);
    highestIndex_ = extremes.highSlot;
    lowestIndex_ = extremes.lowSlot;

    // A window without a bar, or one whose prices are not numbers, keeps the scales it had.
    if (seen && std::isfinite(max) && std::isfinite(min) && max >= min) {
        const charts::AxisSpan span = charts::NiceSpanAround(max, min);
        priceTop_ = span.top;
        priceBottom_ = span.bottom;
        std::string format;
        // Chosen once from the top price, so the six labels share one format.
        ChooseTickFormat(format, priceTop_);
        priceAxisMarks_.clear();
        // Five steps make six labels from the top down: a span of 110 to 100 gives a step of 2 and
        // the labels 110, 108, 106, 104, 102 and 100.
        const float step = (priceTop_ - priceBottom_) / 5.0f;
        const float height = static_cast<float>(chartPanel_->height);
        for (int32_t k = 0; k < 6; ++k) {
            PriceAxisLabel mark;
            FormatTextArgs(mark.text, format, static_cast<double>(priceTop_ - static_cast<float>(k) * step));
            // Even fifths of the height; a zero range still spaces the labels evenly.
            mark.y = static_cast<int32_t>(height * static_cast<float>(k) / 5.0f);
            priceAxisMarks_.push_back(std::move(mark));
        }
    }

    // The top of the largest day volume is held within int.
    volumeTop_ = charts::VolumeAxisTopWithin(volumeMax);
    for (size_t f = 0; f < 3; ++f) {
        // The range is symmetric, which puts zero in the middle of the pane: flows between -1200
        // and 300 give 1200 and -1200.
        const float m = seen ? std::max(std::fabs(flowMax[f]), std::fabs(flowMin[f])) : kTarvikNoFlow;
        // 2147483520 is the largest float below 2^31. The most negative int32 has the magnitude
        // 2^31, which would not fit the cast back to int32_t.
        const int32_t whole = static_cast<int32_t>(std::min(m, 2147483520.0f));
        flowRanges_[f] = {whole, -whole};
    }
}

// ---------------------------------------------------------------------------------------------------------
// The cursor

void AnalyseTarvikInductionUI::ShowCursorLabels() {
    // The offset counts from the window, which a zoom or a rebuild may have moved past the bars.
    const int64_t index = stack_.BarAt(stack_.CursorSlot());
    // Off the bars, the axis labels and the selected bar stay as they were.
    if (index < 0 || index >= static_cast<int64_t>(bars_.size()))
        return;
    const TarvikInductionBar& bar = bars_[static_cast<size_t>(index)];
    selectedBar_ = static_cast<int32_t>(index);
    if (yLabel_)
        GetText(yLabel_->caption, texts::kOneDecimal, static_cast<double>(FiniteOrZero(bar.close)));
    if (xLabel_)
        xLabel_->caption = bar.longDate;
}

// ---------------------------------------------------------------------------------------------------------
// Bar texts

void AnalyseTarvikInductionUI::ShowBarSummary() {
    if (bars_.empty())
        return;
    const int64_t last = static_cast<int64_t>(bars_.size()) - 1;
    // A cursor on the newest bar, or past it, does not stop the refresh, so a changed live price
    // still reaches the texts.
    if (stack_.CursorOn() && stack_.BarAt(stack_.CursorSlot()) < last)
        return;  // the cursor's older bar keeps its texts
    BuildBarTexts(bars_.back(), last > 0 ? &bars_[static_cast<size_t>(last) - 1] : nullptr);
}

std::string AnalyseTarvikInductionUI::BarHeadline(const TarvikInductionBar& bar,
                                                  const TarvikInductionBar* previous) const {
    const float open = FiniteOrZero(bar.open), close = FiniteOrZero(bar.close);
    // The text id carries the colour of all four prices: 111 for a close above the open, 112
    // below, 110 when equal. An open of 50 and a close of 51 use 111. The comparison is made on
    // the cleaned values, so a NaN counts as 0.
    const int32_t colour = close > open ? 111 : close < open ? 112 : 110;
    std::string openText, highText, lowText, closeText, line;
    GetText(openText, colour, static_cast<double>(open));
    GetText(highText, colour, static_cast<double>(FiniteOrZero(bar.high)));
    GetText(lowText, colour, static_cast<double>(FiniteOrZero(bar.low)));
    GetText(closeText, colour, static_cast<double>(close));
    GetText(line, 121, bar.shortDate, openText, highText, lowText, closeText);

    // A change against a close of 0 (or of no number) is not shown.
    const float before = previous ? previous->close : 0.0f;
    if (previous && std::isfinite(before) && before != 0.0f) {
        // Only the rise format writes a plus, as a negative number prints its own sign: from 50, a
        // close of 51 reads +1.00(+2.00%) and 49 reads -1.00(-2.00%). No change stays white and
        // has no arrow.
        const float diff = close - before;
        const char* colourText = "#ffffff";
        const char* format = "<font color=\"%s\">%.02f(%.02f%%)%s</font> ";
        std::string arrow;
        if (diff > 0.0f) {
            colourText = "#e13b3b";
            GetText(arrow, texts::kRiseMark);
            format = "<font color=\"%s\">+%.02f(+%.02f%%)%s</font> ";
        } else if (diff < 0.0f) {
            colourText = "#31a931";
            GetText(arrow, texts::kFallMark);
        }
        std::string change;
        FormatTextArgs(change, format, colourText, static_cast<double>(diff),
                       static_cast<double>(diff / before * 100.0f), arrow);
        // The limit counts the markup too: the font tags and the closing space take 30 of the 62
        // bytes, leaving 32 for the figures and the arrow.
        line += CutUtf8(std::move(change), kTarvikChangeBytes);
    }

    for (size_t k = 0; k < 3; ++k) {
        const float average = k == 0 ? bar.sma5 : k == 1 ? bar.sma10 : bar.sma20;
        // An average is listed only while its box is ticked; the negated test also drops a NaN,
        // which "average <= 0" would let through.
        const VCCheckBox* box = bitCheckBoxes_[kTarvikFirstAverageBox + k];
        if (!box || !box->checked || !(average > 0.0f))
            continue;
        const float earlier = !previous ? 0.0f
                              : k == 0  ? previous->sma5
                              : k == 1  ? previous->sma10
                                        : previous->sma20;
        std::string name, arrow, entry;
        GetText(name, 7001 + static_cast<int32_t>(k));
        // Without a previous bar, or with an unchanged average, neither arrow applies and text 3
        // takes its place.
        GetText(arrow, previous && average > earlier   ? texts::kRiseMark
                       : previous && average < earlier ? texts::kFallMark
                                                       : 3);
        GetText(entry, 7201, name, kTarvikAveragePeriods[k], arrow, static_cast<double>(average));
        line += entry;
    }
    // Not tied to a check box, unlike the averages above; a date without a value simply has no
    // entry.
    if (bar.ema23 > 0.0f && std::isfinite(bar.ema23)) {
        std::string name, value, entry;
        GetText(name, 7030);
        GetText(value, texts::kOneDecimal, static_cast<double>(bar.ema23));
        GetText(entry, 115, name, "EMA " + value);
        line += entry;
    }
    return line;
}

std::array<std::string, AnalyseTarvikInductionUI::kLegendCount> AnalyseTarvikInductionUI::BarPaneLines(
    const TarvikInductionBar& bar) const {
    std::array<std::string, kLegendCount> lines;
    GetText(lines[0], 122, bar.volume);
    for (int32_t f = 0; f < 3; ++f) {
        std::string& line = lines[static_cast<size_t>(f) + 1];
        // In 64 bits: the most negative count has no positive int32.
        const int64_t v = TarvikCorporateFlow(bar, f);
        GetText(line, kTarvikLegendFlowNames[f]);
        // A zero flow leaves only the name on its line; on the third line this omits corpValue23
        // as well.
        if (v == 0)
            continue;
        std::string word, number, unit;
        // The word gives the direction, so the number is printed without a sign: -1200 becomes
        // text 53 followed by 1200.
        GetText(word, v > 0 ? 52 : 53);
        FormatTextArgs(number, "%d ", v > 0 ? v : -v);
        GetText(unit, 50);
        line += word + number + unit;
        if (f == 2) {
            std::string usage;
            line += GetText(usage, 51, bar.corpValue23);
        }
    }
    return lines;
}

void AnalyseTarvikInductionUI::BuildBarTexts(const TarvikInductionBar& bar,
                                             const TarvikInductionBar* previous) {
    // Either viewer may be missing from the layout; the heading is written on its own, whether or
    // not the captions can be.
    if (VCHTMLViewer* heading = subDescriptionViewers_[0]) {
        heading->source = {"<b>", BarHeadline(bar, previous), "</b>"};
        heading->Reformat(false, 0);
    }
    VCHTMLViewer* captions = subDescriptionViewers_[1];
    if (!captions)
        return;
    const std::array<std::string, kLegendCount> lines = BarPaneLines(bar);
    // One viewer formats all four captions by taking each legend document in turn, so its own
    // document is remembered and put back at the end. Otherwise it would be left on the last
    // legend.
    HTMLDocument* remembered = captions->GetDocument();
    for (size_t j = 0; j < legends_.size(); ++j) {
        if (!legends_[j])
            continue;
        captions->SetDocument(legends_[j].get(), true);
        // Source and Reformat act on the document set just before, so the three steps must stay in
        // this order for each legend.
        captions->source = {"<b>", lines[j], "</b>"};
        captions->Reformat(false, 0);
    }
    captions->SetDocument(remembered, true);
}
