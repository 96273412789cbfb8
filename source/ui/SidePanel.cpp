// The side panel of very wide windows: its registration and its placing by the shell's resize.
#include "ui/SidePanel.h"

#include <memory>

#include "ui/CustomUI.h"

namespace {

// Keeps one slot holding the registered panel and the size of the application area, shared by the
// functions below. A resize runs through PlaceSidePanel, which computes the shape, stores the area
// and then sizes or hides the panel that GetSidePanel still considers alive.
constexpr double kWideRatio = 2.35;
constexpr double kAreaRatio = 1.9;

struct SidePanelSlot {
    CustomUI* panel = nullptr;
    std::weak_ptr<const UI*> life;  // a closed and deleted panel is never handed out
    int32_t areaWidth = 0;
    int32_t areaHeight = 0;
};

SidePanelSlot& Slot() {
    static SidePanelSlot slot;
    return slot;
}

}  // namespace

SidePanelShape SidePanelShapeFor(int32_t width, int32_t height, bool fullScreen) {
    SidePanelShape shape;
    if (!fullScreen || width <= 0 || height <= 0 || static_cast<double>(width) / height < kWideRatio)
        return shape;
    shape.wide = true;
    shape.areaWidth = static_cast<int32_t>(height * kAreaRatio);
    shape.areaHeight = height;
    // A full-screen 2560 x 1080 window has a ratio of about 2.37, so the area gets 2052 and the
    // panel 508.
    shape.panelWidth = static_cast<int32_t>(width - height * kAreaRatio);
    return shape;
}

void SetSidePanel(CustomUI* panel) {
    SidePanelSlot& slot = Slot();
    slot.panel = panel;
    slot.life = panel ? panel->GetLifeToken() : std::weak_ptr<const UI*>();
}

CustomUI* GetSidePanel() {
    SidePanelSlot& slot = Slot();
    // The life token is tested before IsClosing, because the raw pointer may be followed only
    // while its object exists.
    if (!slot.panel || slot.life.expired() || slot.panel->IsClosing())
        return nullptr;
    return slot.panel;
}

void GetSidePanelArea(int32_t& width, int32_t& height) {
    width = Slot().areaWidth;
    height = Slot().areaHeight;
}

SidePanelShape PlaceSidePanel(int32_t width, int32_t height, bool fullScreen) {
    const SidePanelShape shape = SidePanelShapeFor(width, height, fullScreen);
    // Stored even without a panel, and before the panel is resized, so a layout that reads
    // GetSidePanelArea sees the new size.
    Slot().areaWidth = shape.areaWidth;
    Slot().areaHeight = shape.areaHeight;
    CustomUI* panel = GetSidePanel();
    if (!panel)
        return shape;
    if (shape.wide) {
        panel->RequestResize(shape.panelWidth, height);
        panel->SetActive(true);
        panel->SetHomePosition(width - shape.panelWidth, 0);
    } else {
        panel->SetVisible(false);
    }
    return shape;
}
