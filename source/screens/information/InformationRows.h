// The rows of an information list, as the information centre and the list pages lay out, hit and draw them:
// a row a line template's pitch high, a date and a title in the two columns of the title list's header, and
// the list's scroll bar fitted to the rows and driven by the page's scroll controller.
#pragma once

#include <cstdint>
#include <string>

#include "controls/VisualComponent.h"

class UI_ScrollCtrl;
class VCLabel;
class VCListBox;
class VCScrollBar;

namespace informationrows {

// The row height: from the list's top to the line template's, at least 1; 1 without either.
int32_t RowHeight(const VisualComponent* line, const VisualComponent* list);

// The date and title columns' widths: the header's first two columns, or while the header is not laid out a
// third of the list for the date and the rest for the title.
void ColumnWidths(const VCListBox* header, const VisualComponent* list, int32_t& dateWidth,
                  int32_t& titleWidth);

// The row of `rows` (pointers to rows with their `top` and `height` in the list) at a window point of the
// list scrolled by `scroll`, or null.
template <class Rows>
auto RowAt(const Rows& rows, const VisualComponent* list, int64_t scroll, int32_t x, int32_t y)
    -> decltype(rows.front().get()) {
    if (!list || !(list->left < x && x < int64_t{list->left} + list->width))
        return nullptr;
    for (const auto& row : rows) {
        const int64_t top = int64_t{list->top} + row->top - scroll;
        if (top < y && y < top + row->height)
            return row.get();
    }
    return nullptr;
}

// Fits the bar to rows running `height` down the list, a page a row, and lets the controller drive it.
void FitScroll(VCScrollBar& bar, const VisualComponent* list, int64_t height, int32_t rowHeight,
               UI_ScrollCtrl& scroll);

// Draws a row's date and title with the label template at dy on the list, in the selected colour for the
// row opened; the label keeps its place and colour.
void DrawDateAndTitle(VCLabel& label, const VisualComponent& list, int32_t dateWidth, int32_t titleWidth,
                      const std::string& date, const std::string& title, bool selected, int32_t dy);

}  // namespace informationrows
