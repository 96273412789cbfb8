// The group stock editor.
#include "screens/watchlists/StockEditUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/stock/EditableStockList.h"
#include "screens/stock/RequiredControls.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace stockedit {

// Both ends are outside the range: for 10 and 20, the values 11 to 19 pass and 10 and 20 fail. An
// empty or negative span matches nothing.
bool Between(int32_t low, int32_t value, int32_t high) {
    return low < value && value < high;
}

}  // namespace stockedit

// Confirm compares this list with the group's stored one and SaveGroupPool sends it, so the check
// for changes and the save see the same stocks.
std::vector<std::string> StockEditUI::GroupRow::KeptStocks() const {
    return stocklist::KeptNumbers(cells);
}

StockEditUI::StockEditUI() : searchPopup_(this) {}

StockEditUI::~StockEditUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Controls and geometry

void StockEditUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    // Pointers and the missing name from an earlier creation are dropped first, because an empty
    // missingControl_ is what lets the other methods use c_ without null checks.
    c_ = Controls();
    missingControl_.clear();
    // The controls the editor measures, hit-tests or types into are required; a layout without one leaves
    // the editor inert and names the first missing.
    RequiredControls layout(this, missingControl_);
    using Self = StockEditUI;
    if (VisualComponent* background = kit::Find(this, "BgPanel"))
        background->listener = this;
    c_.groupListPanel = layout.Require(kit::Find(this, "GroupListPanel"), "GroupListPanel");
    kit::BindHandler(c_.groupListPanel, this, &Self::OnListTouchDown, kHandlerMouseDown);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnListTouchMove, kHandlerMouseMove);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnListTouchUp, kHandlerMouseUp);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnListDraw, kHandlerPaint);
    // These controls serve as stencils: DrawGroup moves one set from row to row, and the geometry
    // methods read their positions as those of a row at the top of the unscrolled list.
    c_.group = editedgroups::BindGroupTemplates(this, layout, true);
    c_.addPanel = layout.Require(layout.Template(kit::Find(this, "AddPanel")), "AddPanel");
    // Not passed to Require, so it may be null while the editor still works; DrawGroup tests it
    // before drawing.
    c_.addLabel = layout.Template(kit::Find<VCLabel>(this, "AddLabel"));
    c_.stockBasePanel = layout.Require(layout.Template(kit::Find(this, "StockBasePanel")), "StockBasePanel");
    c_.stockDelPanel = layout.Require(layout.Template(kit::Find(this, "StockDelPanel")), "StockDelPanel");
    c_.stockNameLabel =
        layout.Require(layout.Template(kit::Find<VCLabel>(this, "StockNameLabel")), "StockNameLabel");
    c_.nameEdit = layout.Require(kit::Bind<VCEdit>(this, "NameEdit"), "NameEdit");
    kit::Bind(this, "AddButton", &Self::OnAddButton);
    kit::Bind(this, "OkButton", &Self::OnOkButton);
    kit::Bind(this, "CancelButton", &Self::OnCancelButton);
    c_.scrollBar = layout.Require(kit::Bind<VCScrollBar>(this, "ScrollBar"), "ScrollBar");
    if (c_.scrollBar) {
        GetScrollCtrl()->SetTarget(c_.scrollBar, false);
        AddWheelTarget(c_.groupListPanel, c_.scrollBar);
    }
    CMessageBoxUI::Attach(this, bindings);
}

// The header reaches from the top of the list to the separator line: with the line at 140 and the
// panel at 100 it is 40 high. Without the controls the result is 0, otherwise at least 1.
int32_t StockEditUI::GetHeaderHeight() const {
    if (!c_.group.line || !c_.groupListPanel)
        return 0;
    return std::max(1, c_.group.line->top - c_.groupListPanel->top);
}

// The space between the separator and the cell panel is counted above and below the panel. With
// the line at 140 and a panel at 146 that is 20 high, the pitch is 2 * 6 + 20 = 32.
int32_t StockEditUI::GetCellPitch() const {
    if (!c_.stockBasePanel || !c_.group.line)
        return 0;
    return std::max(1, 2 * (c_.stockBasePanel->top - c_.group.line->top) + c_.stockBasePanel->height);
}

int32_t StockEditUI::GetCellGap() const {
    return c_.stockDelPanel ? c_.stockDelPanel->width : 0;
}

// The room for cells runs from the left edge of the first cell to the right edge of the board: a
// board at 20 that is 600 wide and cells starting at 50 leave 570.
int32_t StockEditUI::GetCellRowWidth() const {
    if (!c_.group.board || !c_.stockBasePanel)
        return 0;
    return c_.group.board->left + c_.group.board->width - c_.stockBasePanel->left;
}

int32_t StockEditUI::GetScroll() const {
    return c_.scrollBar ? c_.scrollBar->position : 0;
}

// Measures by writing the name into the shared label, so its caption is overwritten; DrawGroup
// sets it again before drawing. Rows cache the result in nameWidth, which must be measured anew
// whenever the name changes.
int32_t StockEditUI::MeasureName(const std::string& name) {
    if (!c_.group.name)
        return 0;
    c_.group.name->caption = name;
    c_.group.name->Update();
    return c_.group.name->width;
}

StockEditUI::StockCell StockEditUI::MakeCell(const std::string& text, const std::string& stockNo) {
    StockCell cell;
    cell.text = text;
    cell.stockNo = stockNo;
    cell.height = GetCellPitch();
    if (c_.stockNameLabel && c_.stockDelPanel) {
        c_.stockNameLabel->caption = text;
        c_.stockNameLabel->Update();
        // The five mark widths leave two and a half on each side of the centred name. With a mark
        // of 10 and a name of 60 the cell is 110 wide: the name covers 25 to 85 and the mark, one
        // width further on, 95 to 105. A change here has to be matched in DrawGroup.
        cell.width = 5 * c_.stockDelPanel->width + c_.stockNameLabel->width;
    }
    return cell;
}

// The add cell lives in the same vector as the stocks and is told apart by its reserved number.
// Its height follows the same rule as GetCellPitch, using the add panel.
StockEditUI::StockCell StockEditUI::MakeAddCell() const {
    StockCell cell;
    cell.stockNo = kAddCellNo;
    if (c_.addPanel && c_.group.line) {
        cell.width = c_.addPanel->width;
        cell.height = 2 * (c_.addPanel->top - c_.group.line->top) + c_.addPanel->height;
    }
    return cell;
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void StockEditUI::ClearGroups() {
    rows_.clear();
    // The keys name rows that are now gone; 0 stands for no row.
    pressedKey_ = draggedKey_ = editingKey_ = 0;
}

// Rebuilds the rows from the stored groups and drops any unsaved edits. The old rows are cleared
// even when a control is missing, so an inert editor holds none.
void StockEditUI::BuildGroups() {
    ClearGroups();
    if (!missingControl_.empty())
        return;
    const auto addCells = [this](GroupRow& row, const datacenter::StockGroup& group) {
        row.nameWidth = MeasureName(row.name);
        for (const std::string& stockNo : group.stockNos) {
            if (const std::string text = stocklist::RowText(stockNo); !text.empty()) {
                row.cells.push_back(MakeCell(text, stockNo));
            } else {
                // Kept unseen, so the save writes the member's stock back.
                StockCell cell;
                cell.stockNo = stockNo;
                cell.known = false;
                row.cells.push_back(std::move(cell));
            }
        }
        // The add cell goes in last and has to stay last: OnChildClosed takes it from the back of
        // the vector when it inserts a stock.
        row.cells.push_back(MakeAddCell());
    };
    rows_ = editedgroups::Read<GroupRow>(nextKey_, addCells);
    // Sorting comes before arranging, since the layout stacks the rows in vector order and also
    // numbers them.
    editedgroups::SortByOrder(rows_);
    ArrangeGroups();
}

// Has to run after every change to the rows, their cells or their expanded state, because drawing
// and hit-testing read the positions and heights stored here.
void StockEditUI::ArrangeGroups() {
    const int32_t h0 = GetHeaderHeight();
    const int32_t pitch = GetCellPitch();
    const int32_t gap = GetCellGap();
    const int32_t width = GetCellRowWidth();
    // A row is its header, and when expanded the lines its cells wrap into.
    editedgroups::Arrange(rows_, c_.scrollBar, c_.groupListPanel, [&](GroupRow& row) {
        if (!row.expanded)
            return h0;
        int32_t x = 0, y = 0;
        // Hidden cells are left out beforehand, so the look-ahead below sees the next visible cell
        // and a removed stock leaves no hole.
        std::vector<StockCell*> shown;
        for (StockCell& cell : row.cells)
            if (cell.Shown())
                shown.push_back(&cell);
        // With a width of 300, a gap of 10 and three cells of 100, the second starts at 110. Then
        // x is 220, and 220 + 10 + 100 = 330 exceeds 300, so the third starts a new line at 0.
        // Only the following cell is tested, so one wider than the row still gets a line of its
        // own.
        for (size_t i = 0; i < shown.size(); ++i) {
            StockCell& cell = *shown[i];
            cell.x = x;
            cell.y = y;
            x += cell.width + gap;
            // The next cell goes to a new line when it would reach past the row's width.
            if (i + 1 < shown.size() && x + gap + shown[i + 1]->width > width) {
                y += cell.height;
                x = 0;
            }
        }
        // The loop advances y only when it wraps, so the last line is added here. Two lines with a
        // pitch of 32 give 64, and with a header of 40 the row is 104 high.
        if (x > 0)
            y += pitch;
        // An expanded row with no visible cell still takes up one line.
        if (y <= 0)
            y += pitch;
        return h0 + y;
    });
}

// Shares the search with RowAt; the cast is harmless to the rows because RowAt only reads them,
// and the result is const again.
const StockEditUI::GroupRow* StockEditUI::GroupAt(int32_t x, int32_t y) const {
    return const_cast<StockEditUI*>(this)->RowAt(x, y);
}

// Takes a window point. Row positions are in list coordinates, so the panel's top is added and the
// scroll subtracted. Deleted rows stay in rows_ until the editor closes and must be skipped.
StockEditUI::GroupRow* StockEditUI::RowAt(int32_t x, int32_t y) {
    const VisualComponent* panel = c_.groupListPanel;
    if (!panel || !stockedit::Between(panel->left, x, panel->left + panel->width))
        return nullptr;
    for (GroupRow& row : rows_) {
        if (row.deleted)
            continue;
        const int32_t top = row.y + panel->top - GetScroll();
        if (stockedit::Between(top, y, top + row.height))
            return &row;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Pointer

void StockEditUI::ListTouchDown(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    // The point arrives relative to the list panel, while the scroll control and RowAt expect
    // window coordinates, hence the added panel origin.
    const int32_t px = c_.groupListPanel->left, py = c_.groupListPanel->top;
    GetScrollCtrl()->TouchDown(x + px, y + py);
    GroupRow* row = RowAt(x + px, y + py);
    // The key is remembered instead of the pointer, because rows_ can be reordered or rebuilt
    // before the release.
    pressedKey_ = row ? row->key : 0;
    draggedKey_ = 0;
    if (!row)
        return;
    const VisualComponent& handle = *c_.group.move;
    // Moves the handle from its stencil place to this row, relative to the panel: with the handle
    // at 110, the panel at 100, the row at 80 and a scroll of 30, its top is at 60.
    const int32_t t = row->y + handle.top - py - GetScroll();
    if (stockedit::Between(handle.left - px, x, handle.left + handle.width - px) &&
        stockedit::Between(t, y, t + handle.height)) {
        draggedKey_ = row->key;
        drag_.Start(x, y, GetScroll(), row->y);
    }
}

void StockEditUI::ListTouchMove(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    // While a row is being dragged the scroll control gets no moves, so the gesture does not also
    // pan the list.
    if (FindRow(draggedKey_)) {
        drag_.Follow(x, y);
        return;
    }
    const int32_t px = c_.groupListPanel->left, py = c_.groupListPanel->top;
    GetScrollCtrl()->TouchMove(x + px, y + py);
    editedgroups::HoverOnly(rows_, RowAt(x + px, y + py));
}

void StockEditUI::ListTouchUp(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    const int32_t px = c_.groupListPanel->left, py = c_.groupListPanel->top;
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    // Comes before the drag branch, so the TouchDown that started a drag is also matched by a
    // TouchUp.
    scroll->TouchUp(x + px, y + py);
    if (FindRow(draggedKey_)) {
        // The drop: the rows above the drop point, the dragged row, the rest, then the deleted rows.
        rows_ = editedgroups::DropOrder(rows_, draggedKey_, y + GetScroll(),
                                        [](const GroupRow& row) { return !row.deleted; });
        draggedKey_ = pressedKey_ = 0;
        ArrangeGroups();  // numbers the rows in their new order
        return;
    }
    // From here on only a tap counts; the pressed key, the scroll control and the row under the
    // release decide whether it was one.
    GroupRow* r = editedgroups::Tapped(pressedKey_, *scroll, RowAt(x + px, y + py));
    if (!r)
        return;
    // Subtracting s turns a stencil's window top plus a row's list position into a panel-relative
    // y, the system the touch point is in.
    const int32_t s = py + GetScroll();
    const VisualComponent& del = *c_.group.del;
    const int32_t bt = del.top + r->y - s;
    const int32_t bb = bt + del.height;
    const int32_t lx = c_.group.name->left - px;
    const int32_t dx = del.left - px;
    const int32_t arrow = c_.group.detail->width;
    // The height of the delete button serves as the band for all three header targets. Their
    // horizontal ranges overlap, so the order of the tests decides: delete, then expand, then
    // rename.
    const bool inBand = stockedit::Between(bt, y, bb);
    if (inBand && stockedit::Between(dx, x, dx + del.width)) {
        // The row is only flagged, since Confirm still has to see the deletion. The mark on the
        // shared group is recorded in flaggedHere only when it was set here, so that cancelling
        // does not clear one that was there before.
        r->deleted = true;
        if (r->group && !r->group->markedForDeletion) {
            r->group->markedForDeletion = true;
            r->flaggedHere = true;
        }
        ArrangeGroups();
        return;
    }
    // The left bound is where DrawGroup puts the arrow, one arrow width after the name. With the
    // name at 40 and 80 wide and an arrow of 16, it lies at 136.
    if (inBand && stockedit::Between(lx + r->nameWidth + arrow, x, dx + arrow)) {
        r->expanded = !r->expanded;
        ArrangeGroups();
        return;
    }
    if (inBand && stockedit::Between(lx, x, dx + r->nameWidth)) {
        EditGroupUI* popup = editedgroups::RenamePopup(renamePopup_);
        if (!popup)
            return;
        // Set before the popup is shown, because OnChildClosed finds the row to rename through
        // this key.
        editingKey_ = r->key;
        popup->ShowModal(true);
        return;
    }
    if (!r->expanded || y <= bb)
        return;
    for (StockCell& cell : r->cells) {
        if (!cell.Shown())
            continue;
        const int32_t cx = cell.x + c_.stockBasePanel->left - px;
        // The hit area starts at the separator's height and is a full pitch tall, so it includes
        // the space above and below the drawn panel.
        const int32_t cy = r->y + c_.group.line->top + cell.y - s;
        if (!stockedit::Between(cx, x, cx + cell.width) || !stockedit::Between(cy, y, cy + cell.height))
            continue;
        if (cell.IsAddCell()) {
            SearchUI* popup = searchPopup_.Get();
            if (!popup)
                return;
            editingKey_ = r->key;
            // Hides the add label while the search edit lies over the cell; OnChildClosed clears
            // the flag again.
            cell.adding = true;
            // Back to window coordinates, and down by the space above the panel, so the edit
            // covers the drawn cell and not the top of its hit area.
            popup->PlaceEdit(cx + px, cy + py + c_.stockBasePanel->top - c_.group.line->top);
            popup->ShowModal(true);
        } else {
            cell.removed = true;
            ArrangeGroups();
        }
        // One tap acts on one cell. Going on would test the same point against cells that
        // ArrangeGroups has just moved.
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void StockEditUI::DrawGroup(const GroupRow& row, int32_t dx, int32_t dy) {
    // Draws one row by shifting the shared stencils: dx and dy are the offsets from their layout
    // place. Captions are set before widths are read, since Update refreshes the label's size.
    const VisualComponent* list = c_.groupListPanel;
    kit::DrawClipped(c_.group.base, list, dx, dy);
    kit::DrawClipped(c_.group.del, list, dx, dy);
    VCLabel* name = c_.group.name;
    name->caption = row.name;
    name->Update();
    kit::DrawClipped(name, list, dx, dy);
    {
        VCButton* detail = c_.group.detail;
        const kit::Placed placed(detail, name->left + dx + row.nameWidth + detail->width, detail->top);
        detail->down = row.expanded;
        // dx is already part of the placed left edge, so the horizontal offset passed here is 0.
        kit::DrawClipped(detail, list, 0, dy);
    }
    if (row.hover)
        kit::DrawClipped(c_.group.move, list, dx, dy);
    // How far the separator moves down from its place under the header; it stays 0 for a collapsed
    // row.
    int32_t t = 0;
    if (row.expanded) {
        bool drawn = false;
        int32_t lastY = 0;
        for (const StockCell& cell : row.cells) {
            if (!cell.Shown())
                continue;
            drawn = true;
            lastY = cell.y;
            if (cell.IsAddCell()) {
                const kit::Placed placed(c_.addPanel);
                c_.addPanel->width = cell.width;
                kit::DrawClipped(c_.addPanel, list, cell.x, dy + cell.y);
                if (!cell.adding && c_.addLabel) {
                    const kit::Placed label(c_.addLabel, c_.addPanel->left + cell.x, c_.addPanel->top);
                    kit::DrawClipped(c_.addLabel, list, 0, dy + cell.y);
                }
                continue;
            }
            {
                const kit::Placed placed(c_.stockBasePanel);
                c_.stockBasePanel->width = cell.width;
                kit::DrawClipped(c_.stockBasePanel, list, cell.x, dy + cell.y);
            }
            VCLabel* label = c_.stockNameLabel;
            label->caption = cell.text;
            label->Update();
            // Centres the name in the width from MakeCell; the delete mark follows one mark width
            // after it.
            const int32_t labelLeft = c_.stockBasePanel->left + cell.x + (cell.width - label->width) / 2;
            const kit::Placed placedLabel(label, labelLeft, label->top);
            kit::DrawClipped(label, list, 0, dy + cell.y);
            const int32_t markLeft = labelLeft + label->width + c_.stockDelPanel->width;
            const kit::Placed placedMark(c_.stockDelPanel, markLeft, c_.stockDelPanel->top);
            kit::DrawClipped(c_.stockDelPanel, list, 0, dy + cell.y);
        }
        // Matches the height from ArrangeGroups, so the separator lands on the row's lower edge:
        // with the last line at 32 and a pitch of 32 it moves down by 64. With no cell drawn, one
        // empty line is left.
        t = drawn ? lastY + GetCellPitch() : GetCellPitch();
    }
    kit::DrawClipped(c_.group.line, list, dx, dy + t);
}

void StockEditUI::OnListDraw(VisualComponent*, const VCEventArgs&) {
    if (!missingControl_.empty())
        return;
    editedgroups::DrawRows(rows_, FindRow(draggedKey_), drag_, GetScroll(), c_.groupListPanel->height,
                           [this](const GroupRow& row, int32_t dx, int32_t dy) { DrawGroup(row, dx, dy); });
}

// ---------------------------------------------------------------------------------------------------------
// Adding, Ok, Cancel

void StockEditUI::AddGroup() {
    if (!missingControl_.empty())
        return;
    GroupRow* row = editedgroups::AddRow(*this, rows_, nextKey_, c_.nameEdit->text, clock_);
    // Without a new row the method ends here, and the typed name stays in the edit.
    if (!row)
        return;
    row->nameWidth = MeasureName(row->name);
    // A new group gets its add cell here, as BuildGroups does for stored ones, so the last cell of
    // a row is the add cell in both cases.
    row->cells.push_back(MakeAddCell());
    ArrangeGroups();
    c_.nameEdit->SetText("");
}

// Decides between closing at once and saving. When there is something to save the dialog stays
// open, and OnMessage closes it once the reply reports success.
void StockEditUI::Confirm() {
    if (!missingControl_.empty())
        return;
    bool changed = false;
    bool deleted = false;
    for (const GroupRow& row : rows_) {
        if (row.deleted) {
            // A group added and deleted again here was never stored: nothing to delete.
            deleted = deleted || static_cast<bool>(row.group);
            continue;
        }
        // A row without a stored group is new and counts as a change; testing that first also
        // protects the dereferences after it.
        if (!row.group || row.name != row.group->name || row.order != row.group->sort ||
            row.KeptStocks() != row.group->stockNos)
            changed = true;
    }
    // Adding a group and deleting it again, for example, leaves both flags false, so nothing is
    // sent and the opener gets the cancel result.
    if (!changed && !deleted) {
        kit::Finish(this, kResultCancel);
        return;
    }
    SaveGroupPool();
}

void StockEditUI::SaveGroupPool() {
    const auto groups = editedgroups::Pool(rows_, [](const GroupRow& row) { return row.KeptStocks(); });
    groupSave_.Send(groups, GetClassName());
}

// Takes back only the marks set by this editor. Clearing flaggedHere makes a second call do
// nothing, which matters because both Cancel and OnClose come through here.
void StockEditUI::RestoreRemovedFlags() {
    for (GroupRow& row : rows_) {
        if (row.flaggedHere && row.group)
            row.group->markedForDeletion = false;
        row.flaggedHere = false;
    }
}

void StockEditUI::Cancel() {
    RestoreRemovedFlags();
    kit::Finish(this, kResultCancel);
}

// ---------------------------------------------------------------------------------------------------------
// Screen operations

void StockEditUI::OnClose() {
    // Must precede ClearGroups, which discards the rows that know which groups were marked. After
    // a successful save flaggedHere is already false, so those marks stay.
    RestoreRemovedFlags();
    ClearGroups();
    CustomUI::OnClose();
}

// Edge scrolling is driven by the frame and not by moves, so it goes on while the pointer is held
// still during a drag.
void StockEditUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!missingControl_.empty() || !FindRow(draggedKey_))
        return;
    editedgroups::ScrollAtEdge(*c_.scrollBar, *c_.groupListPanel, drag_);
}

void StockEditUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !missingControl_.empty())
        return;
    // Each showing starts with an empty name and freshly read rows.
    c_.nameEdit->SetText("");
    BuildGroups();
}

void StockEditUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    // A popup slot can be empty, and a null child would then compare equal to it.
    if (!child)
        return;
    if (child == renamePopup_.Peek()) {
        // The key is read and cleared in one step, whatever the result, so a later closing cannot
        // act on this row again.
        GroupRow* row = FindRow(std::exchange(editingKey_, 0));
        if (row && result == kResultOk) {
            row->name = renamePopup_.Peek()->GetText();
            row->nameWidth = MeasureName(row->name);
            ArrangeGroups();
        }
        return;
    }
    if (child != searchPopup_.Peek())
        return;
    GroupRow* row = FindRow(std::exchange(editingKey_, 0));
    if (!row)
        return;
    // Done before the result is checked, so the add label also comes back after a cancelled
    // search.
    for (StockCell& cell : row->cells)
        cell.adding = false;
    if (result != kResultOk)
        return;
    const std::string text = searchPopup_.Peek()->GetChosen();
    const std::string stockNo = stocklist::NumberOf(text);
    if (stockNo.empty())
        return;
    // A stock the group already shows is not added twice: it would be drawn and saved twice.
    if (stocklist::Holds(row->cells, stockNo)) {
        kit::ShowTextError(this, texts::kStockInGroup);
        return;
    }
    // The add cell is lifted off the end and put back after the new stock: A, B, add becomes A, B,
    // C, add.
    StockCell add = std::move(row->cells.back());
    row->cells.pop_back();
    row->cells.push_back(MakeCell(text, stockNo));
    row->cells.push_back(std::move(add));
    ArrangeGroups();
}

void StockEditUI::OnMessage(const UIMessage& message, bool* handled) {
    // A save already sent is finished even when the dialog was closed meanwhile, so the profile and the
    // other screens still learn of it.
    if (message.id == GameCenter::kMsgSaveGroups && groupSave_.IsWaiting()) {
        // The low 32 bits are read as a signed number, so 0xFFFFFFFF arrives as -1.
        const auto outcome = groupSave_.OnReply(*this, static_cast<int32_t>(message.p1 & 0xFFFFFFFF));
        if (outcome == watchgroups::GroupSave::Outcome::kSaved) {
            // The deletions are the saved pool's now; the main frame reloads it on message 24.
            for (GroupRow& row : rows_)
                row.flaggedHere = false;
            // A dialog closed in the meantime must not be finished a second time.
            if (IsVisible())
                kit::Finish(this, kResultOk);
        }
        *handled = true;
        return;
    }
    if (!IsVisible())
        return;
    // The back key takes the same path as the Cancel button, so the deletion marks are restored.
    if (message.id == kMsgBack) {
        Cancel();
        *handled = true;
        return;
    }
    // The up and down keys are consumed here without effect and do not reach CustomUI.
    if (message.id == kMsgKeyDown && (message.p1 == static_cast<uint64_t>(kit::kKeyUp) ||
                                      message.p1 == static_cast<uint64_t>(kit::kKeyDown))) {
        *handled = true;
        return;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Control handlers

void StockEditUI::OnListTouchDown(VisualComponent*, const VCEventArgs& args) {
    // The event coordinates are passed on unchanged, so ListTouchDown, ListTouchMove and
    // ListTouchUp all expect points relative to the list panel.
    ListTouchDown(args.x, args.y);
}
void StockEditUI::OnListTouchMove(VisualComponent*, const VCEventArgs& args) {
    ListTouchMove(args.x, args.y);
}
void StockEditUI::OnListTouchUp(VisualComponent*, const VCEventArgs& args) {
    ListTouchUp(args.x, args.y);
}
void StockEditUI::OnAddButton(VisualComponent*, const VCEventArgs&) {
    AddGroup();
}
void StockEditUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    Confirm();
}
void StockEditUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    Cancel();
}
