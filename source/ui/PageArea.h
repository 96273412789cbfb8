// The room a page screen fills in the frame.
#pragma once

#include <cstdint>

#include "ui/CustomUI.h"
#include "ui/PageHost.h"

// The height of the page area between the frame's bars, below its visible sub-bars; without a frame, the
// height of `background`, the panel the page fills it with. Negative where the frame's bars overlap: a page
// that cannot take that clamps it.
inline int32_t PageAreaHeight(const CustomUI& screen, const VisualComponent& background) {
    int32_t area[4] = {background.left, background.top, background.left + background.width,
                       background.top + background.height};
    if (PageHost* host = screen.GetHost())
        host->GetPageRect(area, true);
    return area[3] - area[1];
}

// Stretches a page's background over the page area's height (PageAreaHeight, as it comes) and its base panel,
// when it has one, down to the background's new bottom.
inline void FitBackgroundToPage(const CustomUI& screen, VisualComponent& background, VisualComponent* base) {
    const int32_t height = PageAreaHeight(screen, background);
    background.height = height;
    if (base)
        base->height = background.top + height - base->top;
}
