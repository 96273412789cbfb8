// The screen the shell shows beside the application area of a very wide full-screen window (the global news
// panel), and the size of the application area while it does.
#pragma once

#include <cstdint>

class CustomUI;

// How a window of that size divides: in wide mode (full screen, at least 2.35 times as wide as high) the
// application area keeps 1.9 x the height and the panel takes the rest at the right edge.
struct SidePanelShape {
    bool wide = false;
    int32_t panelWidth = 0;
    int32_t areaWidth = 0;  // 0 outside wide mode
    int32_t areaHeight = 0;
};
SidePanelShape SidePanelShapeFor(int32_t width, int32_t height, bool fullScreen);

// The panel loaded last (it registers itself when it is made and clears itself when it closes); null while
// there is none or it is gone.
void SetSidePanel(CustomUI* panel);
CustomUI* GetSidePanel();
// The application area's size in side-panel mode, (0, 0) otherwise: what the panel scales its layout to.
void GetSidePanelArea(int32_t& width, int32_t& height);

// The shell's resize: the area recorded, then the panel sized to the rest, activated and moved to the right
// edge in wide mode, or hidden otherwise. Returns the shape.
SidePanelShape PlaceSidePanel(int32_t width, int32_t height, bool fullScreen);
