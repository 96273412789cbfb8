// The big K-line pages' pointer input: the K-line crosshair snapping to a bar, the real-time crosshair
// snapping to a minute, the wheel zoom that keeps the bars right of the view, the scroll bar, the overlay
// check boxes and the lock button.
#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ScreenKit.h"

namespace {

constexpr int32_t kInputMinuteSeconds = 60;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// K-line crosshair

void BigKLinePage::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (!crosshairOn_)
        return;
    pointerInPanel_[0] = args.x;
    pointerInPanel_[1] = args.y;
    PickChartBar();
}

void BigKLinePage::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (crosshairOn_) {
        crosshairOn_ = false;
        userScrolled_ = false;
        if (IsIndexPage())
            pendingCrosshairBar_ = -1;
        RefreshNewestBarTexts();
        return;
    }
    pointerInPanel_[0] = args.x;
    pointerInPanel_[1] = args.y;
    PickChartBar();
}

void BigKLinePage::PickChartBar() {
    if (bars_.empty()) {
        kit::Show(lockButton_, false);
        return;
    }
    if (visibleBarCount_ <= 0 || !(barWidth_ > 0.0f) || !std::isfinite(barWidth_))
        return;
    const auto x = static_cast<float>(pointerInPanel_[0]);
    for (int32_t i = 0; i < visibleBarCount_; ++i) {
        const float c = (static_cast<float>(i) + 0.5f) * barWidth_;
        if (c - barWidth_ / 2.0f < x && x < c + barWidth_ / 2.0f) {
            // A slot past the series' end (a view wider than the bars left) holds no bar to snap to.
            if (int64_t{FirstVisibleBar()} + i >= static_cast<int64_t>(bars_.size()))
                return;
            crosshairOn_ = true;
            crosshairBarIndex_ = i;
            SetChartCrosshair(i);
            return;
        }
    }
}

void BigKLinePage::SetChartCrosshair(int32_t barIndex) {
    const int64_t index = int64_t{FirstVisibleBar()} + barIndex;
    if (barIndex < 0 || index >= static_cast<int64_t>(bars_.size()))
        return;
    const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
    pendingCrosshairBar_ = static_cast<int32_t>(index);
    crosshairX_ = charts::Whole(std::trunc((static_cast<float>(barIndex) + 0.5f) * barWidth_));
    const float range = valueMax_ - valueMin_;
    const int32_t height = chartPanel_ ? chartPanel_->height : 0;
    // A flat or unset scale has no height for the close: the line sits on the top.
    crosshairY_ =
        range > 0.0f && std::isfinite(range)
            ? charts::Whole(std::trunc((valueMax_ - bar.close) * static_cast<float>(height) / range))
            : 0;
    crosshairValue_ = bar.close;
    crosshairDateText_ = bar.pickDate.size() >= 11 ? bar.pickDate.substr(5) : bar.pickDate;
}

// ---------------------------------------------------------------------------------------------------------
// Real-time crosshair

void BigKLinePage::OnRealtimePointerMove(VisualComponent*, const VCEventArgs& args) {
    if (!realtimeCrosshairOn_)
        return;
    pointerInPanel_[0] = args.x;
    pointerInPanel_[1] = args.y;
    PickRealtimeBar();
}

void BigKLinePage::OnRealtimeDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (realtimeCrosshairOn_) {
        realtimeCrosshairOn_ = false;
        pendingRealtimeBar_ = -1;
        // A day emptied while the crosshair was on has no newest minute to show.
        if (!intradayBars_.empty())
            ShowBarQuote(IndicatorBar(intradayBars_.back()));
        return;
    }
    pointerInPanel_[0] = args.x;
    pointerInPanel_[1] = args.y;
    PickRealtimeBar();
}

void BigKLinePage::PickRealtimeBar() {
    VisualComponent* panel = ShownRealtimePanel();
    if (intradayBars_.empty() || !panel || panel->width <= 0)
        return;
    const auto W = static_cast<float>(panel->width);
    const float u = W / RealtimeSessionSeconds();
    const auto x = static_cast<float>(pointerInPanel_[0]);
    const float half = static_cast<float>(kInputMinuteSeconds / 2) * u;
    int32_t first = -1, last = -1;
    for (size_t i = 0; i < intradayBars_.size(); ++i) {
        const float xb = (static_cast<float>(intradayBars_[i].seconds) + 0.5f) * u;
        if (xb < 0.0f || xb > W + 0.5f)
            continue;
        if (first < 0)
            first = static_cast<int32_t>(i);
        last = static_cast<int32_t>(i);
        if (xb - half <= x && x <= xb + half) {
            realtimeCrosshairIndex_ = static_cast<int32_t>(i);
            realtimeCrosshairOn_ = true;
            SetRealtimeCrosshair(realtimeCrosshairIndex_);
            return;
        }
    }
    if (first < 0)
        return;
    auto at = [&](int32_t i) {
        return (static_cast<float>(intradayBars_[static_cast<size_t>(i)].seconds) + 0.5f) * u;
    };
    int32_t chosen = -1;
    if (x > at(last))
        chosen = last;
    else if (x < at(first))
        chosen = first;
    if (chosen < 0)
        return;
    realtimeCrosshairIndex_ = chosen;
    realtimeCrosshairOn_ = true;
    SetRealtimeCrosshair(chosen);
}

void BigKLinePage::SetRealtimeCrosshair(int32_t index) {
    VisualComponent* panel = ShownRealtimePanel();
    if (index < 0 || static_cast<size_t>(index) >= intradayBars_.size() || !panel)
        return;
    const IndicatorBar& bar = intradayBars_[static_cast<size_t>(index)];
    pendingRealtimeBar_ = index;
    const float u = static_cast<float>(panel->width) / RealtimeSessionSeconds();
    realtimeCrosshairX_ = charts::Whole(std::trunc((static_cast<float>(bar.seconds) + 0.5f) * u));
    // Before the first quote or on a flat day there is no scale: no crosshair height either.
    realtimeCrosshairY_ =
        RealtimeScaleDrawable()
            ? charts::Whole(std::trunc((intradayMax_ - bar.close) * static_cast<float>(panel->height) /
                                         (intradayMax_ - intradayMin_)))
            : -1;
    realtimeCrosshairValue_ = bar.close;
    realtimeCrosshairTimeText_ = bar.shortDate;
}

// ---------------------------------------------------------------------------------------------------------
// Wheel zoom, scroll bar, check boxes, lock button

void BigKLinePage::ZoomChart(VisualComponent* panel, int32_t x, int32_t y, int32_t delta100) {
    if (!panel || bars_.empty() || !scrollBar_)
        return;
    const int32_t n = static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX));
    // The index page zooms by the delta's notches in floats, the futures page by whole notches.
    const float notches =
        IsIndexPage() ? static_cast<float>(delta100) / 100.0f : static_cast<float>(delta100 / 100);
    const charts::DayWindow window =
        charts::ZoomDayWindow(n, visibleBarCount_, scrollBar_->position, notches);
    if (window.visibleCount <= 0)
        return;
    visibleBarCount_ = window.visibleCount;
    barWidth_ = static_cast<float>(panel->width) / static_cast<float>(visibleBarCount_);
    scrollBar_->max = window.maximum;
    scrollBar_->position = window.position;
    userScrolled_ = true;
    UpdateValueScale();
    if (crosshairOn_) {
        pointerInPanel_[0] = x - panel->left;
        pointerInPanel_[1] = y - panel->top;
        PickChartBar();
    }
}

void BigKLinePage::OnScrollBarChange(VisualComponent*, const VCEventArgs&) {
    userScrolled_ = scrollBar_ && scrollBar_->position < scrollBar_->max;
    UpdateValueScale();
}

void BigKLinePage::OnIndicatorCheck(VisualComponent*, const VCEventArgs&) {
    UpdateValueScale();
    RefreshNewestBarTexts();
}

void BigKLinePage::OnLockButton(VisualComponent*, const VCEventArgs&) {
    kit::Show(lockButton_, false);
    crosshairOn_ = false;
    SendMessage(kMsgInputLock, 0, 0);
}
