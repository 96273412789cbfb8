// The global news side panel: its own template label, registration with the shell and its resize.
#include "screens/information/GlobalNewsUI.h"

#include <algorithm>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "ui/SidePanel.h"

GlobalNewsUI::GlobalNewsUI() = default;
GlobalNewsUI::~GlobalNewsUI() = default;

void GlobalNewsUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    BindNewsControls(bindings);
    stdLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "StdLabel"));
    if (!RequireControls({{"BgPanel", bgPanel_},
                          {"ExpPanel", expPanel_},
                          {"NewsList", newsList_},
                          {"StdLabel", stdLabel_}}))
        return;
    KeepNewsSet();
    SetSidePanel(this);
}

void GlobalNewsUI::OnClose() {
    if (GetSidePanel() == this)
        SetSidePanel(nullptr);
    NewsUI::OnClose();
}

void GlobalNewsUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible && ControlsComplete())
        RequestItems();
}

void GlobalNewsUI::OnResize(int32_t width, int32_t height) {
    int32_t areaWidth = 0, areaHeight = 0;
    GetSidePanelArea(areaWidth, areaHeight);
    // The panel's texts keep the application area's scale, however narrow the panel is.
    if (areaWidth > 0 && areaHeight > 0)
        ScaleLayout(areaWidth, areaHeight, 0, 0);
    else
        ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    // The panel's own size is the one the shell asked for; `width` and `height` are the window's.
    kit::FillRequestedRect(*this, bgPanel_);
    newsList_->width = std::max(bgPanel_->left + bgPanel_->width - newsList_->left, 0);
    expPanel_->height = bgPanel_->height;
    const int32_t outer = stdLabel_->width;
    newsList_->columnWidths = {outer, std::max(newsList_->width - 2 * outer, 0), outer};
    newsList_->height = std::max(bgPanel_->top + bgPanel_->height - newsList_->top, 0);
    newsList_->OnResize();
}
