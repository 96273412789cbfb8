// The analysis panels' shared binding and layout helpers.
#include "screens/stock/AnalysisPanelKit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "controls/VisualComponent.h"
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "ui/CustomUI.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace panelkit {

bool AllBound(const CustomUI& panel, const Required& required) {
    bool complete = true;
    for (const auto& [name, control] : required) {
        if (!control) {
            std::fprintf(stderr, "%s: %s has no control %s\n", panel.GetClassName(),
                         panel.GetLayoutName().c_str(), name.c_str());
            complete = false;
        }
    }
    return complete;
}

bool OpenWhenComplete(CustomUI& panel, bool activate, const bool& complete) {
    // The screen base's own opening, not the panel's override that calls here.
    if (!panel.CustomUI::Open(activate))
        return false;
    if (!complete) {
        panel.Close();
        return false;
    }
    return true;
}

void FillRequestedRect(UI& panel, VisualComponent* bgPanel) {
    int32_t clientWidth = 0, clientHeight = 0;
    panel.GetSize(clientWidth, clientHeight);
    if (clientWidth > 0 && clientHeight > 0) {
        bgPanel->width = clientWidth;
        bgPanel->height = clientHeight;
    }
    int32_t originX = 0, originY = 0;
    panel.GetAnchor(originX, originY);
    if (originX != 0 || originY != 0) {
        panel.SetAnchor(0, 0);
        panel.GetControls()->ClearOffset();
    }
}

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

}  // namespace panelkit
