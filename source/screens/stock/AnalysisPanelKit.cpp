// The analysis panels' wheel helpers and day-table columns.
#include "screens/stock/AnalysisPanelKit.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "controls/VCContainer.h"
#include "controls/VCListBox.h"
#include "controls/VisualComponent.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace panelkit {

VisualComponent* PaneUnderWheel(const UI& panel, const UIMessage& message,
                                std::initializer_list<const VisualComponent*> panes, int32_t& x, int32_t& y) {
    const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
    UIManager* manager = panel.GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    if (!point || !container)
        return nullptr;
    VisualComponent* over = container->HitTest(point[0], point[1]);
    if (!over || std::find(panes.begin(), panes.end(), over) == panes.end())
        return nullptr;
    x = point[0] - over->left;
    y = point[1] - over->top;
    return over;
}

float WheelDays(const UIMessage& message) {
    return static_cast<float>(static_cast<int64_t>(message.p2)) / 100.0f;
}

void FitDayTableColumns(VCListBox& list) {
    FitTableColumns(list, {0.24f, 0.19f, 0.19f, 0.19f, 0.19f});
}

void FitTableColumns(VCListBox& list, std::initializer_list<float> shares) {
    const int32_t bar = list.verticalBar ? list.verticalBar->width : 0;
    const float usable = static_cast<float>(std::max(0, list.width - bar));
    list.columnWidths.assign(shares.size(), 0);
    size_t i = 0;
    for (float share : shares)
        list.columnWidths[i++] = static_cast<int32_t>(usable * share);
}

}  // namespace panelkit
