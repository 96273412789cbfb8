// The K-line analysis panel's window of bars: scrolling with the scroll bar and the guide, zooming with the
// wheel, the price cursor picked with a double click, and which bar the legends describe.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCScrollBar.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kFewestZoomedBars = 10;

}  // namespace

void AnalyseKUI::OnWindowScroll(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Back at the end, the next rebuild follows the newest bars again.
    holdPosition_ = scrollBar0_->position < scrollBar0_->max;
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
    const int32_t first = scrollBar0_->position;
    const int32_t old = visibleCount_;
    // Each whole unit of delta is one bar: a positive one shows fewer, wider bars.
    const double wanted = std::trunc(static_cast<double>(old) - static_cast<double>(delta));
    int32_t shown = static_cast<int32_t>(std::clamp(wanted, 0.0, static_cast<double>(INT32_MAX)));
    if (shown > n)
        shown = n;
    else if (shown < kFewestZoomedBars)
        shown = std::min(kFewestZoomedBars, n);
    visibleCount_ = std::max(1, shown);
    barWidth_ = static_cast<float>(chartPanel_->width) / static_cast<float>(visibleCount_);
    scrollBar0_->max = std::max(0, n - visibleCount_);
    // The window keeps its last bar where it can.
    scrollBar0_->position = std::clamp(first + old - visibleCount_, 0, scrollBar0_->max);
    guideScrollBar_->max = n - visibleCount_;
    guideScrollBar_->position = scrollBar0_->position;
    if (VCDragBar* thumb = guideScrollBar_->dragBar) {
        thumb->width = static_cast<int32_t>(int64_t{guideScrollBar_->width} * visibleCount_ / n);
        // The whole series in view: the guide takes the thumb's colour, so no track shows beside it.
        guideScrollBar_->color = n == visibleCount_ ? thumb->color : VCColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    holdPosition_ = true;
    RecheckBarIndices();
    UpdateView();
}

void AnalyseKUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (cursorVisible_) {
        pointerX_ = args.x;
        pointerY_ = args.y;
        SelectBarAt();
    }
    if (!priceLevels_.empty())
        ShowPriceLevelTip(args.y);
}

void AnalyseKUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (cursorVisible_) {
        cursorVisible_ = false;
        cursorSlot_ = -1;
        holdPosition_ = false;
        ShowLastBarLegend();
        return;
    }
    pointerX_ = args.x;
    pointerY_ = args.y;
    SelectBarAt();
}

void AnalyseKUI::SelectBarAt() {
    if (bars_.empty() || visibleCount_ <= 0 || !ControlsComplete())
        return;
    const float w = barWidth_;
    const float width = static_cast<float>(chartPanel_->width);
    const float x = static_cast<float>(pointerX_);
    const int64_t first = FirstVisibleBar();
    int32_t slot = -1;
    for (int32_t k = 0; k < visibleCount_; ++k) {
        const float centre = (static_cast<float>(k) + 0.5f) * w;
        const float left = centre - w / 2.0f, right = centre + w / 2.0f;
        if (right < 0.0f || left > width)
            continue;
        if (left < x && x < right) {
            slot = k;
            break;
        }
        if (x < left) {
            // In the gap left of a slot: the bar before it, or the first slot at the series' start.
            slot = first + k >= 1 ? std::max(0, k - 1) : 0;
            break;
        }
    }
    if (slot < 0)
        return;
    cursorSlot_ = slot;
    PlaceCursor();
    // A slot past the series' end picks nothing.
    if (cursorSlot_ < 0)
        return;
    cursorVisible_ = true;
    holdPosition_ = true;
}

void AnalyseKUI::ShowLastBarLegend() {
    if (bars_.empty())
        return;
    const int64_t newest = static_cast<int64_t>(bars_.size()) - 1;
    // The cursor's legend stays while it holds an older bar.
    if (cursorVisible_ && cursorSlot_ >= 0 && int64_t{FirstVisibleBar()} + cursorSlot_ != newest)
        return;
    const size_t index = static_cast<size_t>(newest);
    UpdateLegends(bars_[index], index > 0 ? &bars_[index - 1] : nullptr);
}

void AnalyseKUI::OnRestoreButton(VisualComponent*, const VCEventArgs&) {
    // The button has flipped its own state: the series is read again with or without the restored prices.
    LoadSeries();
}
