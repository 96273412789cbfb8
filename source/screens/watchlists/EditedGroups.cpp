// The watch-group editors' row templates and list scrolling.
#include "screens/watchlists/EditedGroups.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "screens/stock/RequiredControls.h"
#include "screens/watchlists/AddGroupUI.h"
#include "ui/ScreenKit.h"

namespace editedgroups {

namespace {

constexpr int32_t kTextGroupName = 253;
constexpr int32_t kDragScrollEdge = 10;  // how near an edge a held row scrolls the list
constexpr int32_t kDragScrollStep = 10;  // and by how much each frame

}  // namespace

GroupTemplates BindGroupTemplates(const UI* screen, RequiredControls& layout, bool rowsWrapStocks) {
    GroupTemplates t;
    VisualComponent* board = layout.Template(kit::Find(screen, "GroupBoardPanel"));
    // Otherwise t.board stays null, and a layout without the board is accepted.
    if (rowsWrapStocks)
        t.board = layout.Require(board, "GroupBoardPanel");
    t.base = layout.Template(kit::Find(screen, "GroupBasePanel"));
    t.del = layout.Require(layout.Template(kit::Find(screen, "GroupDelPanel")), "GroupDelPanel");
    t.move = layout.Require(layout.Template(kit::Find(screen, "GroupMovePanel")), "GroupMovePanel");
    t.detail = layout.Template(kit::Find<VCButton>(screen, "DetailButton"));
    if (rowsWrapStocks)
        layout.Require(t.detail, "DetailButton");
    t.line = layout.Require(layout.Template(kit::Find(screen, "GroupLinePanel")), "GroupLinePanel");
    t.name = layout.Require(layout.Template(kit::Find<VCLabel>(screen, "GroupNameLabel")), "GroupNameLabel");
    layout.Template(kit::Find(screen, "DownLabel0"));
    layout.Template(kit::Find(screen, "DownLabel1"));
    return t;
}

EditGroupUI* RenamePopup(PopupSlot<EditGroupUI>& slot) {
    EditGroupUI* popup = slot.Get();
    if (!popup)
        return nullptr;
    // The title is set at every call, replacing whatever the popup showed before.
    std::string title;
    GetText(title, kTextGroupName);
    popup->SetTitle(title);
    return popup;
}

void ScrollAtEdge(VCScrollBar& bar, const VisualComponent& panel, const Drag& drag) {
    // In a panel 300 high, y up to 10 scrolls up, y from 290 scrolls down and anything between
    // leaves the bar alone. A pointer dragged past an edge still counts, and a step stops at the
    // end of the range: from position 4 with min 0 it goes to 0.
    if (drag.currentY <= kDragScrollEdge)
        bar.position = std::max(bar.min, bar.position - kDragScrollStep);
    else if (drag.currentY >= panel.height - kDragScrollEdge)
        bar.position = std::min(bar.max, bar.position + kDragScrollStep);
}

void SetScrollRange(VCScrollBar* bar, const VisualComponent* list, int32_t sum) {
    if (!bar)
        return;
    const int32_t listHeight = list ? list->height : 0;
    bar->min = 0;
    // Rows 500 high in a list of 300 give a maximum of 200, so a position of 350 left from a
    // longer list is pulled back to 200. The maximum must not fall below 0, since std::clamp needs
    // its upper bound to be no less than its lower one. A null list counts as height 0.
    bar->max = std::max(0, sum - listHeight);
    bar->position = std::clamp(bar->position, 0, bar->max);
    bar->autoDragSize = false;
}

}  // namespace editedgroups
