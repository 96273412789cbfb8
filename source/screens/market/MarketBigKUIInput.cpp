// The big K-line pages' pointer input: the K-line crosshair snapping to a bar, the wheel zoom that keeps the
// bars right of the view, the scroll bar, the overlay check boxes and the lock button.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ScreenKit.h"

// ---------------------------------------------------------------------------------------------------------
// K-line crosshair

void BigKLinePage::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (!stack_.CursorOn())
        return;
    pointerInPanel_[0] = args.x;
    pointerInPanel_[1] = args.y;
    PickChartBar();
}

void BigKLinePage::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (!stack_.ClickPlacesCursor()) {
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
    const float w = stack_.BarWidth();
    if (stack_.VisibleCount() <= 0 || !(w > 0.0f) || !std::isfinite(w))
        return;
    // Only a slot whose bar lies strictly under the pointer: an edge between two bars picks neither.
    const auto x = static_cast<float>(pointerInPanel_[0]);
    const std::optional<int32_t> slot = charts::SlotAt(x, w, stack_.VisibleCount(), stack_.FirstBar());
    if (!slot || *slot < 0)
        return;
    const float centre = stack_.SlotCentre(*slot);
    if (!(centre - w / 2.0f < x && x < centre + w / 2.0f))
        return;
    // A slot past the series' end (a view wider than the bars left) holds no bar to snap to.
    if (stack_.BarAt(*slot) >= static_cast<int64_t>(bars_.size()))
        return;
    stack_.SetCursor(true, *slot);
    SetChartCrosshair(*slot);
}

void BigKLinePage::SetChartCrosshair(int32_t barIndex) {
    const int64_t index = stack_.BarAt(barIndex);
    if (barIndex < 0 || index >= static_cast<int64_t>(bars_.size()))
        return;
    const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
    pendingCrosshairBar_ = static_cast<int32_t>(index);
    crosshairX_ = charts::Whole(std::trunc(stack_.SlotCentre(barIndex)));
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
// Wheel zoom, scroll bar, check boxes, lock button

void BigKLinePage::ZoomChart(VisualComponent* panel, int32_t x, int32_t y, int32_t delta100) {
    if (!panel || bars_.empty() || !scrollBar_)
        return;
    const int32_t n = static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX));
    // The index page zooms by the delta's notches in floats, the futures page by whole notches.
    const float notches =
        IsIndexPage() ? static_cast<float>(delta100) / 100.0f : static_cast<float>(delta100 / 100);
    if (!stack_.Zoom(n, notches, panel->width))
        return;
    UpdateValueScale();
    if (stack_.CursorOn()) {
        pointerInPanel_[0] = x - panel->left;
        pointerInPanel_[1] = y - panel->top;
        PickChartBar();
    }
}

void BigKLinePage::OnScrollBarChange(VisualComponent*, const VCEventArgs&) {
    stack_.FollowScrollBar();
    UpdateValueScale();
}

void BigKLinePage::OnIndicatorCheck(VisualComponent*, const VCEventArgs&) {
    UpdateValueScale();
    RefreshNewestBarTexts();
}

void BigKLinePage::OnLockButton(VisualComponent*, const VCEventArgs&) {
    kit::Show(lockButton_, false);
    stack_.SetCursor(false, stack_.CursorSlot());
    SendMessage(kMsgInputLock, 0, 0);
}
