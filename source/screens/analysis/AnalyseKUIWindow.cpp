// The K-line analysis panel's window of bars: scrolling with the scroll bar and the guide, zooming with the
// wheel, the price cursor picked with a double click, and which bar the legends describe.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCScrollBar.h"
#include "ui/UIManager.h"

void AnalyseKUI::OnWindowScroll(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Back at the end, the next rebuild follows the newest bars again.
    stack_.FollowScrollBar();
    guideScrollBar_->position = scrollBar0_->position;
    RecheckBarIndices();
    UpdateView();
}

void AnalyseKUI::OnGuideScroll(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    scrollBar0_->position = std::clamp(guideScrollBar_->position, 0, scrollBar0_->max);
    RecheckBarIndices();
    UpdateView();
}

bool AnalyseKUI::OnWheel(const UIMessage& message) {
    const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
    UIManager* manager = GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    if (!point || !container)
        return false;
    VisualComponent* over = container->HitTest(point[0], point[1]);
    // The guide's thumb and arrows are its children: a wheel over them is the guide's.
    if (!over || !(mousePanel_->Contains(over) || guideScrollBar_->Contains(over)))
        return false;
    const int32_t n = static_cast<int32_t>(bars_.size());
    if (n == 0)
        return true;
    ZoomBy(static_cast<float>(static_cast<int64_t>(message.p2)) / 100.0f);
    VCEventArgs args;
    args.x = point[0] - over->left;
    args.y = point[1] - over->top;
    OnChartPointerMove(over, args);
    return true;
}

void AnalyseKUI::ZoomBy(float delta) {
    const int32_t n = static_cast<int32_t>(bars_.size());
    if (n == 0 || !ControlsComplete() || !std::isfinite(delta))
        return;
    // Each whole unit of delta is one bar: a positive one shows fewer, wider bars.
    stack_.Zoom(n, delta, chartPanel_->width);
    const int32_t shown = stack_.VisibleCount();
    guideScrollBar_->max = n - shown;
    guideScrollBar_->position = stack_.FirstBar();
    if (VCDragBar* thumb = guideScrollBar_->dragBar) {
        thumb->width = static_cast<int32_t>(int64_t{guideScrollBar_->width} * shown / n);
        // The whole series in view: the guide takes the thumb's colour, so no track shows beside it.
        guideScrollBar_->color = n == shown ? thumb->color : VCColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    RecheckBarIndices();
    UpdateView();
}

void AnalyseKUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (stack_.CursorOn()) {
        pointerX_ = args.x;
        pointerY_ = args.y;
        SelectBarAt();
    }
    if (!priceLevels_.empty())
        ShowPriceLevelTip(args.y);
}

void AnalyseKUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (!stack_.ClickPlacesCursor()) {
        ShowLastBarLegend();
        return;
    }
    pointerX_ = args.x;
    pointerY_ = args.y;
    SelectBarAt();
}

void AnalyseKUI::SelectBarAt() {
    if (bars_.empty() || stack_.VisibleCount() <= 0 || !ControlsComplete())
        return;
    const std::optional<int32_t> slot =
        stack_.PointedSlot(static_cast<float>(pointerX_), static_cast<float>(chartPanel_->width));
    if (!slot)
        return;
    stack_.SetCursor(stack_.CursorOn(), *slot);
    PlaceCursor();
    // A slot past the series' end picks nothing.
    if (stack_.CursorSlot() < 0)
        return;
    stack_.SetCursor(true, *slot);
    stack_.SetHeld(true);
}

void AnalyseKUI::ShowLastBarLegend() {
    if (bars_.empty())
        return;
    const int64_t newest = static_cast<int64_t>(bars_.size()) - 1;
    // The cursor's legend stays while it holds an older bar.
    if (stack_.CursorOn() && stack_.CursorSlot() >= 0 && stack_.BarAt(stack_.CursorSlot()) != newest)
        return;
    const size_t index = static_cast<size_t>(newest);
    UpdateLegends(bars_[index], index > 0 ? &bars_[index - 1] : nullptr);
}

void AnalyseKUI::OnRestoreButton(VisualComponent*, const VCEventArgs&) {
    // The button has flipped its own state: the series is read again with or without the restored prices.
    LoadSeries();
}
