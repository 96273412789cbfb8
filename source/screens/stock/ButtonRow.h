// A horizontally scrolled row of controls that lie hidden in a layout (a panel's sub-chart buttons, its
// overlay check boxes): the entries' places, the hit test, the drawing at the scroll offset and the row's
// scroll bar.
#pragma once

#include <cstdint>
#include <vector>

class VCScrollBar;
class VisualComponent;

namespace kit {

// One control placed in the row: its left edge in row coordinates and the width it takes (which may hold the
// spacing after it, so a tap there still reaches it).
struct Entry {
    int32_t x = 0;
    int32_t width = 0;
    VisualComponent* control = nullptr;  // the layout's
};
using Row = std::vector<Entry>;

// The first entry whose span (x - offset, x + width - offset), bounds excluded, holds px; null for none.
const Entry* EntryAt(const Row& row, int32_t px, int64_t offset);
// The entry of the control; null when the row lacks it (or the control is null).
const Entry* Find(const Row& row, const VisualComponent* control);

// Calls draw(entry, dx) for each entry that shows in a panel `panelWidth` wide with the row scrolled by
// `offset`; dx is the entry's shift from its control's place.
template <class Draw>
void ForEachShown(const Row& row, int32_t panelWidth, int64_t offset, Draw&& draw) {
    for (const Entry& entry : row) {
        const int64_t dx = int64_t{entry.x} - offset;
        if (dx >= panelWidth || dx + entry.width <= 0)
            continue;
        draw(entry, static_cast<int32_t>(dx));
    }
}

// Draws each entry that shows in the panel at its scrolled place: its control moved there for the drawing and
// put back.
void Paint(const Row& row, const VisualComponent& panel, int64_t offset);
// As Paint, in the panel's first `shownWidth` pixels only: the row stops where a scroll arrow over the
// panel's end begins, so no part of an entry shows beside or over the arrow, and an entry the arrow would cut
// is left out whole. Without an arrow (`shownWidth` the panel's width or more) the entries are cut at the
// panel's end.
void PaintBefore(const Row& row, const VisualComponent& panel, int64_t offset, int32_t shownWidth);
// True when the entry, scrolled by `offset`, ends within the first `shownWidth` pixels: one that PaintBefore
// draws whole, so a tap may reach it.
bool WhollyBefore(const Entry& entry, int64_t offset, int32_t shownWidth);

// The bar set for a row `rowWidth` wide in a panel `panelWidth` wide: Min and Position 0, Max the overflow
// (never below 0). True when the row overflows, so there is something to scroll.
bool FitScrollBar(VCScrollBar& bar, int32_t rowWidth, int32_t panelWidth);

}  // namespace kit
