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
    holdPosition = scrollBar0->position < scrollBar0->max;
    guideScrollBar->position = scrollBar0->position;
    RecheckBarIndices();
    UpdateView();
}

void AnalyseKUI::OnGuideScroll(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    scrollBar0->position = std::clamp(guideScrollBar->position, 0, scrollBar0->max);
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
    if (!over || !(mousePanel->Contains(over) || guideScrollBar->Contains(over)))
        return false;
    const int32_t n = static_cast<int32_t>(bars.size());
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
    const int32_t n = static_cast<int32_t>(bars.size());
    if (n == 0 || !ControlsComplete() || !std::isfinite(delta))
        return;
    const int32_t first = scrollBar0->position;
    const int32_t old = visibleCount;
    // Each whole unit of delta is one bar: a positive one shows fewer, wider bars.
    const double wanted = std::trunc(static_cast<double>(old) - static_cast<double>(delta));
    int32_t shown = static_cast<int32_t>(std::clamp(wanted, 0.0, static_cast<double>(INT32_MAX)));
    if (shown > n)
        shown = n;
    else if (shown < kFewestZoomedBars)
        shown = std::min(kFewestZoomedBars, n);
    visibleCount = std::max(1, shown);
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    scrollBar0->max = std::max(0, n - visibleCount);
    // The window keeps its last bar where it can.
    scrollBar0->position = std::clamp(first + old - visibleCount, 0, scrollBar0->max);
    guideScrollBar->max = n - visibleCount;
    guideScrollBar->position = scrollBar0->position;
    if (VCDragBar* thumb = guideScrollBar->dragBar) {
        thumb->width = static_cast<int32_t>(int64_t{guideScrollBar->width} * visibleCount / n);
        // The whole series in view: the guide takes the thumb's colour, so no track shows beside it.
        guideScrollBar->color = n == visibleCount ? thumb->color : VCColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    holdPosition = true;
    RecheckBarIndices();
    UpdateView();
}

void AnalyseKUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (cursorVisible) {
        pointerX = args.x;
        pointerY = args.y;
        SelectBarAt();
    }
    if (!priceLevels.empty())
        ShowPriceLevelTip(args.y);
}

void AnalyseKUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (cursorVisible) {
        cursorVisible = false;
        cursorSlot = -1;
        holdPosition = false;
        ShowLastBarLegend();
        return;
    }
    pointerX = args.x;
    pointerY = args.y;
    SelectBarAt();
}

void AnalyseKUI::SelectBarAt() {
    if (bars.empty() || visibleCount <= 0 || !ControlsComplete())
        return;
    const float w = barWidth;
    const float width = static_cast<float>(chartPanel->width);
    const float x = static_cast<float>(pointerX);
    const int64_t first = FirstVisibleBar();
    int32_t slot = -1;
    for (int32_t k = 0; k < visibleCount; ++k) {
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
    cursorSlot = slot;
    PlaceCursor();
    // A slot past the series' end picks nothing.
    if (cursorSlot < 0)
        return;
    cursorVisible = true;
    holdPosition = true;
}

void AnalyseKUI::ShowLastBarLegend() {
    if (bars.empty())
        return;
    const int64_t newest = static_cast<int64_t>(bars.size()) - 1;
    // The cursor's legend stays while it holds an older bar.
    if (cursorVisible && cursorSlot >= 0 && int64_t{FirstVisibleBar()} + cursorSlot != newest)
        return;
    const size_t index = static_cast<size_t>(newest);
    UpdateLegends(bars[index], index > 0 ? &bars[index - 1] : nullptr);
}

void AnalyseKUI::OnRestoreButton(VisualComponent*, const VCEventArgs&) {
    // The button has flipped its own state: the series is read again with or without the restored prices.
    LoadSeries();
}
