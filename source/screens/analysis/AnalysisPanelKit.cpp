// The analysis panels' shared binding and layout helpers.
#include "screens/analysis/AnalysisPanelKit.h"

#include <cstdio>

#include "controls/VisualComponent.h"
#include "controls/VCObjectList.h"
#include "ui/CustomUI.h"

namespace panelkit {

// Checks that an analysis panel's layout gave it its controls, opens it only then, and sizes its
// background to the space it was given. AllBound does not stop at the first null, so one run logs
// each missing control. OpenWhenComplete takes `complete` by reference and reads it after the base
// Open, so a value set while opening counts.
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
        // The base has opened the panel by now, so a refusal has to close it again before it
        // returns false.
        panel.Close();
        return false;
    }
    return true;
}

void FillRequestedRect(UI& panel, VisualComponent* bgPanel) {
    int32_t clientWidth = 0, clientHeight = 0;
    panel.GetSize(clientWidth, clientHeight);
    // A size of zero or less leaves the background as the layout made it.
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

}  // namespace panelkit
