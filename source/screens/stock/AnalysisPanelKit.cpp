// The analysis panels' wheel helpers and day-table columns.
#include "screens/stock/AnalysisPanelKit.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "controls/VCContainer.h"
#include "controls/VCListBox.h"
#include "controls/VisualComponent.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "foundation/ValueText.h"
#include "ui/CustomUI.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace kit {

// Finds the chart pane under the wheel and turns the wheel into a zoom, ends a panel's message
// handling, fits column widths and layout scale, and builds the request steps a panel has kept.
// ZoomUnderWheel relies on PaneUnderWheel for the pane and the pointer's place in it, and on
// WheelDays for the amount; its result suits PassOnMessage's `taken`. No state is kept here
// between calls: results go into the panel, the list or the returned KeptData.
VisualComponent* PaneUnderWheel(const UI& panel, const UIMessage& message,
                                std::span<const VisualComponent* const> panes, int32_t& x, int32_t& y) {
    const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
    UIManager* manager = panel.GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    if (!point || !container)
        return nullptr;
    // The control hit has to be one of the panes itself; any other control, even one lying on a
    // pane, counts as none.
    VisualComponent* over = container->HitTest(point[0], point[1]);
    if (!over || std::find(panes.begin(), panes.end(), over) == panes.end())
        return nullptr;
    x = point[0] - over->left;
    y = point[1] - over->top;
    return over;
}

void PassOnMessage(CustomUI& panel, const UIMessage& message, bool* handled, bool taken) {
    if (handled && taken)
        *handled = true;
    // Without a `handled` flag the base handling runs even for a taken message. The qualified call
    // reaches CustomUI's own version, so an override that ends here is not entered again.
    if (!handled || !*handled)
        panel.CustomUI::OnMessage(message, handled);
}

bool ZoomUnderWheel(const UI& panel, const UIMessage& message, std::span<const VisualComponent* const> panes,
                    bool hasDays, const std::function<void(float days)>& zoom,
                    const std::function<void(int32_t x, int32_t y)>& follow) {
    int32_t x = 0, y = 0;
    if (!PaneUnderWheel(panel, message, panes, x, y))
        return false;
    // Over a pane without days the wheel still counts as taken, though neither callback runs.
    if (!hasDays)
        return true;
    // The zoom comes first because `follow` has to place the cross-hair in the window as zoomed.
    zoom(WheelDays(message));
    follow(x, y);
    return true;
}

float WheelDays(const UIMessage& message) {
    // p2 is read as signed so that a turn the other way stays negative: -120 gives -1.2 days.
    return static_cast<float>(static_cast<int64_t>(message.p2)) / 100.0f;
}

void FitDayTableColumns(VCListBox& list) {
    FitTableColumns(list, {0.24f, 0.19f, 0.19f, 0.19f, 0.19f});
}

void FitTableColumns(VCListBox& list, std::initializer_list<float> shares) {
    const int32_t bar = list.verticalBar ? list.verticalBar->width : 0;
    const float usable = static_cast<float>(std::max(0, list.width - bar));
    // Widths are cut to whole pixels: 510 usable pixels at 0.24 and four times 0.19 give 122 and
    // 96 each, leaving 4 unused.
    list.columnWidths.assign(shares.size(), 0);
    size_t i = 0;
    for (float share : shares)
        list.columnWidths[i++] = static_cast<int32_t>(usable * share);
}

void ScaleToHintedDesign(CustomUI& panel, const VisualComponent* background, int32_t width, int32_t height) {
    std::pair<int32_t, int32_t> design{0, 0};
    if (background)
        ParseIntPairPrefix(background->hint, design);
    if (design.first <= 0 || design.second <= 0)
        design = {0, 0};
    panel.ScaleLayout(width, height, design.first, design.second);
}

KeptData ChainStep(CustomUI& panel, const std::string& what, int32_t message, KeptToken token,
                   std::function<bool(GameCenter& center, const std::string& tag)> send,
                   std::function<void()> changed, bool busyOff) {
    KeptData data;
    data.name = std::string(panel.GetClassName()) + " " + what;
    data.message = message;
    data.token = token;
    data.firstDelay = KeptSets::kOnDemand;
    data.send = std::move(send);
    data.changed = std::move(changed);
    CustomUI* shown = &panel;
    // The handler holds the bare panel pointer, so the step must not be used after the panel is
    // gone. The busy indicator goes off even while the panel is hidden; only the error box needs
    // it visible.
    data.failed = [shown, busyOff](int32_t status) {
        UIManager* manager = shown->GetManager();
        if (busyOff && manager)
            manager->PostMessage(GameCenter::kMsgBusy, 0, 0, nullptr);
        if (shown->IsVisible())
            shown->ShowErrorCode(status);
    };
    return data;
}

}  // namespace kit
