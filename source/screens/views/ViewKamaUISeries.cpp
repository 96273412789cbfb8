// The Kama view's series: the period's list read into bars, the live quote folded in, the window fitted and
// its ranges recomputed, the newest bar's legends and the bar under the pointer.
#include "screens/views/ViewKamaUI.h"

#include <algorithm>

#include "controls/VCCheckBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "screens/stock/StockInfo.h"

kama::Window ViewKamaUI::ChartWindow() const {
    kama::Window window;
    window.first = stack_.FirstBar();
    window.visibleCount = stack_.VisibleCount();
    window.barWidth = stack_.BarWidth();
    if (chartPanel_) {
        window.panelWidth = static_cast<float>(chartPanel_->width);
        window.panelHeight = static_cast<float>(chartPanel_->height);
    }
    return window;
}

void ViewKamaUI::LoadSeries() {
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = ChartStockNo();
    if (!center || stockNo.empty() || !ControlsComplete())
        return;
    bool changed = true;
    switch (barMode_) {
        case kama::kModeDay:
            kama::ReadDayBars(bars_, *center, stockNo);
            kama::MergeLiveQuoteOf(bars_, barMode_, stockNo);
            break;
        case kama::kModeWeek:
            kama::ReadPeriodBars(bars_, barMode_, center->candleChartList2, stockNo);
            kama::MergeLiveQuoteOf(bars_, barMode_, stockNo);
            break;
        case kama::kModeMonth:
            kama::ReadPeriodBars(bars_, barMode_, center->candleChartList3, stockNo);
            kama::MergeLiveQuoteOf(bars_, barMode_, stockNo);
            break;
        default: {
            GuardedList<datacenter::MinK>* list = center->MinuteKLineList(kama::MinutesOfMode(barMode_));
            changed = list && kama::ReadMinuteBars(bars_, barMode_, *list, stockNo);
            // The net flow of the new 1-minute bars is asked for by the next update.
            if (changed && barMode_ == kama::kModeMinute1)
                netFlowCountdown_ = 0.001f;
            break;
        }
    }
    RecheckBarIndices();
    if (bars_.empty())
        return;
    if (changed) {
        kama::ComputeIndicators(bars_);
        ShowLastBarLegend();
    }
    // At most as many slots as bars, one at least; the newest bars unless the user holds the window.
    windowScrollBar_->min = 0;
    stack_.Place(static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX)), 1, chartPanel_->width);
    UpdateView();
}

void ViewKamaUI::UpdateView() {
    if (bars_.empty() || !ControlsComplete())
        return;
    auto ticked = [](const VCCheckBox* box, bool mustShow) {
        return box && box->checked && (!mustShow || box->visible);
    };
    kama::Overlays overlays;
    overlays.prices = {.shortAverages = ticked(shortCheckBox_, false),
                       .longAverages = ticked(longCheckBox_, false),
                       .bollinger1 = ticked(bollCheckBox_, false),
                       .keltner = ticked(keltnerCheckBox_, false)};
    // The cost lines widen the range only while their boxes show (day bars).
    overlays.costs = {.mainForce = ticked(dayCheckBoxes_[0], true),
                      .foreign = ticked(dayCheckBoxes_[1], true),
                      .credit = ticked(dayCheckBoxes_[2], true),
                      .financing = ticked(dayCheckBoxes_[3], true)};
    kama::ComputeViewRanges(bars_, ChartWindow(), overlays, ranges_);
}

void ViewKamaUI::ShowLastBarLegend() {
    if (stack_.CursorOn() || bars_.empty())
        return;
    const size_t last = bars_.size() - 1;
    UpdateLegends(bars_[last], last > 0 ? &bars_[last - 1] : nullptr);
}

void ViewKamaUI::SelectBarAt() {
    if (!ControlsComplete())
        return;
    kama::BarPick pick;
    if (!kama::SelectBarAt(bars_, ChartWindow(), pointerX_, ranges_.priceTop, ranges_.priceBottom, pick))
        return;
    stack_.SetCursor(true, pick.slot);
    pendingLegendBar_ = pick.barIndex;
    cursorX_ = pick.cursorX;
    cursorY_ = pick.cursorY;
    stack_.SetHeld(true);
}

void ViewKamaUI::FillNetFlow() {
    GameCenter* center = GameCenter::Instance();
    if (!center || barMode_ != kama::kModeMinute1 || bars_.empty())
        return;
    kama::FillNetFlow(bars_, center->sellBuyMinuteList, ChartStockNo());
    UpdateView();
}

void ViewKamaUI::RecheckBarIndices() {
    const int64_t count = static_cast<int64_t>(bars_.size());
    if (pendingLegendBar_ >= count)
        pendingLegendBar_ = -1;
    // The cursor's slot may lie one left of the window (the bar before it); any other bar it no longer names
    // takes the cursor away.
    if (stack_.CursorOn()) {
        const int64_t index = stack_.BarAt(stack_.CursorSlot());
        if (index < 0 || index >= count)
            stack_.DropCursor();
    }
}
