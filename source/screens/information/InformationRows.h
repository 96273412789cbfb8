// The rows of an information list, as the information centre and the list pages lay out, hit and draw them:
// a row a line template's pitch high, a date and a title in the two columns of the title list's header, and
// the list's scroll bar fitted to the rows and driven by the page's scroll controller.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "ui/ScreenKit.h"

class UI_ScrollCtrl;

namespace informationrows {

// The controls of an information list, bound by the same names in every layout that has one (each optional):
// the background, the header of the date and title columns, the list with its row templates (the separator
// line, the date and title label, the load-more button), the label of an empty list, the list's scroll bar,
// the opened row's title and the area it opens in.
struct ListControls {
    VisualComponent* bgPanel = nullptr;  // not owned: the layout's
    VCListBox* titleListBox = nullptr;
    VisualComponent* itemListPanel = nullptr;
    VisualComponent* linePanel = nullptr;
    VCLabel* contentLabel = nullptr;
    VCButton* updateButton = nullptr;
    VCLabel* noneLabel = nullptr;
    VCScrollBar* scrollBar = nullptr;
    VCLabel* titleLabel = nullptr;
    VisualComponent* gridPanel = nullptr;
};

// The list's controls of the screen's layout, the list's press, move, release and paint going to the screen's
// handlers; the row templates start hidden.
template <class Screen>
ListControls BindList(Screen* screen, kit::Handler<Screen> down, kit::Handler<Screen> move,
                      kit::Handler<Screen> up, kit::Handler<Screen> paint) {
    ListControls list;
    list.bgPanel = kit::Bind(screen, "BgPanel");
    list.titleListBox = kit::Bind<VCListBox>(screen, "TitleListBox");
    list.itemListPanel = kit::Bind(screen, "ItemListPanel", down, kHandlerMouseDown);
    if (list.itemListPanel) {
        list.itemListPanel->SetHandler(kHandlerMouseMove, move);
        list.itemListPanel->SetHandler(kHandlerMouseUp, up);
        list.itemListPanel->SetHandler(kHandlerPaint, paint);
    }
    list.linePanel = kit::Hidden(kit::Bind(screen, "LinePanel"));
    list.contentLabel = kit::Hidden(kit::Bind<VCLabel>(screen, "ContentLabel"));
    list.updateButton = kit::Hidden(kit::Bind<VCButton>(screen, "UpdateButton"));
    list.noneLabel = kit::Hidden(kit::Bind<VCLabel>(screen, "NoneLabel"));
    list.scrollBar = kit::Bind<VCScrollBar>(screen, "ScrollBar");
    list.titleLabel = kit::Bind<VCLabel>(screen, "TitleLabel");
    list.gridPanel = kit::Bind(screen, "GridPanel");
    return list;
}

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

// Stacks `rows` down the list from its top, each `heightOf(row)` high, and gives the height they take.
template <class Rows, class HeightOf>
int64_t StackRows(const Rows& rows, HeightOf&& heightOf) {
    int64_t y = 0;
    for (const auto& row : rows) {
        row->top = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
        row->height = heightOf(*row);
        y += row->height;
    }
    return y;
}

// Fits the bar to rows running `height` down the list, a page a row, and lets the controller drive it.
void FitScroll(VCScrollBar& bar, const VisualComponent* list, int64_t height, int32_t rowHeight,
               UI_ScrollCtrl& scroll);

// Draws a row's date and title with the label template at dy on the list, in the selected colour for the
// row opened; the label keeps its place and colour.
void DrawDateAndTitle(VCLabel& label, const VisualComponent& list, int32_t dateWidth, int32_t titleWidth,
                      const std::string& date, const std::string& title, bool selected, int32_t dy);

// Draws the rows that show on `list` scrolled down by `scroll`: the load-more row (`isMore`) as the update
// button, any other as its date and title with the label template (when there is one) and the line template
// under it (when there is one); the list's clip is cleared after.
template <class Rows, class IsMore>
void DrawRows(const Rows& rows, VisualComponent& list, int32_t scroll, VCLabel* label,
              VisualComponent* updateButton, VisualComponent* line, int32_t dateWidth, int32_t titleWidth,
              IsMore&& isMore) {
    for (const auto& row : rows) {
        const int64_t offset = int64_t{row->top} - scroll;
        if (offset >= list.height || offset + row->height <= 0)
            continue;
        const auto dy = static_cast<int32_t>(offset);
        if (isMore(*row)) {
            kit::DrawClipped(updateButton, &list, 0, dy);
            continue;
        }
        if (label)
            DrawDateAndTitle(*label, list, dateWidth, titleWidth, row->date, row->title, row->selected, dy);
        kit::DrawClipped(line, &list, 0, dy);
    }
    list.canvas.SetClip(nullptr);
}

}  // namespace informationrows
