/*
 * Derives the sizes of an information list from its template controls, fits its scroll bar and
 * draws the two text cells of a row. The row height and column widths have fallbacks for controls
 * that are absent or not laid out. Nothing is stored here: the results go to the caller or into
 * the controls passed in, and the label template is borrowed for each row and put back.
 */
#include "screens/information/InformationRows.h"

#include <algorithm>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/ScrollRange.h"

namespace informationrows {

namespace {

constexpr VCColor kRowColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr VCColor kSelectedRowColour{16.0f / 255.0f, 169.0f / 255.0f, 207.0f / 255.0f, 1.0f};

}  // namespace

int32_t RowHeight(const VisualComponent* line, const VisualComponent* list) {
    if (!line || !list)
        return 1;
    // A line at 148 in a list at 100 gives 48; a line at or above the list's top still gives 1.
    return std::max(1, line->top - list->top);
}

void ColumnWidths(const VCListBox* header, const VisualComponent* list, int32_t& dateWidth,
                  int32_t& titleWidth) {
    dateWidth = titleWidth = 0;
    if (header && header->columnWidths.size() >= 2) {
        dateWidth = header->columnWidths[0];
        titleWidth = header->columnWidths[1];
    }
    // A list 400 wide gives 133 and 267.
    if (dateWidth <= 0 && titleWidth <= 0 && list) {
        dateWidth = list->width / 3;
        titleWidth = list->width - dateWidth;
    }
}

void FitScroll(VCScrollBar& bar, const VisualComponent* list, int64_t height, int32_t rowHeight,
               UI_ScrollCtrl& scroll) {
    FitScrollRange(bar, height, list ? list->height : 0);
    bar.pageSize = rowHeight;
    scroll.SetTarget(&bar, false);
}

void DrawDateAndTitle(VCLabel& label, const VisualComponent& list, int32_t dateWidth, int32_t titleWidth,
                      const std::string& date, const std::string& title, bool selected, int32_t dy) {
    // Restores the label's place on leaving the function; the colour is put back by hand below.
    const kit::Placed keep(&label);
    const VCColor kept = label.font.textColor;
    label.font.textColor = selected ? kSelectedRowColour : kRowColour;
    label.left = list.left;
    label.width = dateWidth;
    label.caption = date;
    kit::DrawClipped(&label, &list, 0, dy);
    label.left = list.left + dateWidth;
    label.width = titleWidth;
    label.caption = title;
    kit::DrawClipped(&label, &list, 0, dy);
    label.font.textColor = kept;
}

}  // namespace informationrows
