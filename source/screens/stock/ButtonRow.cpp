// The scrolled row of hidden controls: hit test, drawing at the offset and the scroll bar's fit.
#include "screens/stock/ButtonRow.h"

#include <algorithm>
#include <cstdint>

#include "controls/VCScrollBar.h"
#include "ui/ScreenKit.h"

namespace kit {

// Hit-tests, draws and measures a row of controls by the places in its entries, each shown at its
// x less the scroll offset. The offset is passed in on each call, so hit test and painting need
// the same one for a tap to reach the entry drawn there. WhollyBefore applies to taps the rule by
// which PaintBefore leaves out entries an arrow would cut. Differences are taken in 64 bits so
// that large offsets do not overflow.
const Entry* EntryAt(const Row& row, int32_t px, int64_t offset) {
    for (const Entry& entry : row) {
        const int64_t dx = int64_t{entry.x} - offset;
        if (dx < px && px < dx + entry.width)
            return &entry;
    }
    return nullptr;
}

const Entry* Find(const Row& row, const VisualComponent* control) {
    if (!control)
        return nullptr;
    const auto found = std::find_if(row.begin(), row.end(),
                                    [control](const Entry& entry) { return entry.control == control; });
    return found == row.end() ? nullptr : &*found;
}

void Paint(const Row& row, const VisualComponent& panel, int64_t offset) {
    ForEachShown(row, panel.width, offset, [](const Entry& entry, int32_t dx) {
        if (entry.control)
            kit::DrawPlaced(entry.control, entry.control->left + dx, entry.control->top);
    });
}

void PaintBefore(const Row& row, const VisualComponent& panel, int64_t offset, int32_t shownWidth) {
    // A width at or past the panel's means no arrow; a negative one becomes 0.
    const int32_t width = std::clamp(shownWidth, 0, panel.width);
    const int32_t clip[4] = {panel.left, panel.top, panel.left + width, panel.top + panel.height};
    const bool arrow = width < panel.width;
    ForEachShown(row, width, offset, [&clip, arrow, width](const Entry& entry, int32_t dx) {
        // Before an arrow only whole entries stand: a check box cut there kept its box and lost its caption.
        if (arrow && int64_t{dx} + entry.width > width)
            return;
        if (entry.control)
            kit::DrawClipped(entry.control, clip, dx, 0);
    });
}

bool WhollyBefore(const Entry& entry, int64_t offset, int32_t shownWidth) {
    // An entry at 180, 60 wide, scrolled by 100 ends at 140, which fits a shown width of 140 but
    // not 139.
    return int64_t{entry.x} - offset + entry.width <= shownWidth;
}

bool FitScrollBar(VCScrollBar& bar, int32_t rowWidth, int32_t panelWidth) {
    const int64_t overflow = int64_t{rowWidth} - panelWidth;
    bar.min = 0;
    bar.max = static_cast<int32_t>(std::clamp<int64_t>(overflow, 0, INT32_MAX));
    // Each fit sends the row back to its start.
    bar.position = 0;
    return overflow > 0;
}

}  // namespace kit
