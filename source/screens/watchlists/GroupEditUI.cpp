// The watch-group editor.
#include "screens/watchlists/GroupEditUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "graphics/ShapeDisplay.h"
#include "screens/stock/EditableStockList.h"
#include "screens/stock/RequiredControls.h"
#include "screens/stock/StockSearch.h"
#include "screens/watchlists/DialogKeys.h"
#include "screens/watchlists/ListTemplates.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace {

// Edits a working copy of the member's watch groups and sends it off in one save. Showing the
// screen rebuilds rows_ from the data centre, and touches, keys and buttons then change only those
// rows until Confirm compares them with the stored groups and SaveGroupPool sends them. Rows are
// referred to by integer key, with 0 for none, because reordering, inserting and reloading move
// them in their vectors. After a change to the rows or their stocks, ArrangeRows has to run before
// OpenRow, which sizes the stock scroll bar from the height ArrangeRows computes. A required
// control that the layout lacks leaves its name in missingControl_, and the input, paint and save
// paths then return at once.
constexpr int32_t kTextNoOpenGroup = 83;
constexpr int32_t kKeyTab = 9;

// Asks the edit's container which control has the focus; a null edit or one without a container
// counts as unfocused.
bool HasFocus(const VCEdit* edit) {
    return edit && edit->container && edit->container->GetFocused() == edit;
}

}  // namespace

GroupEditUI::GroupEditUI() = default;

GroupEditUI::~GroupEditUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Controls

void GroupEditUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    // Both are reset before the lookups, so a second OnCreate keeps neither control pointers nor a
    // missing name from the layout before it.
    c_ = Controls();
    missingControl_.clear();
    // The controls the editor measures, hit-tests or types into are required; a layout without one leaves
    // the editor inert and names the first missing.
    RequiredControls layout(this, missingControl_);
    using Self = GroupEditUI;
    if (VisualComponent* background = kit::Find(this, "BgPanel"))
        background->listener = this;
    c_.groupListPanel = layout.Require(kit::Find(this, "GroupListPanel"), "GroupListPanel");
    kit::BindHandler(c_.groupListPanel, this, &Self::OnGroupTouchDown, kHandlerMouseDown);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnGroupTouchMove, kHandlerMouseMove);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnGroupTouchUp, kHandlerMouseUp);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnGroupDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnGroupDraw, kHandlerPaint);
    // The stocks have a list of their own: the group rows only open it.
    c_.group = editedgroups::BindGroupTemplates(this, layout, false);

    c_.stockListPanel = layout.Require(kit::Find(this, "StockListPanel"), "StockListPanel");
    kit::BindHandler(c_.stockListPanel, this, &Self::OnStockTouchDown, kHandlerMouseDown);
    kit::BindHandler(c_.stockListPanel, this, &Self::OnStockTouchMove, kHandlerMouseMove);
    kit::BindHandler(c_.stockListPanel, this, &Self::OnStockTouchUp, kHandlerMouseUp);
    kit::BindHandler(c_.stockListPanel, this, &Self::OnStockDraw, kHandlerPaint);
    c_.stockBasePanel = layout.Require(layout.Template(kit::Find(this, "StockBasePanel")), "StockBasePanel");
    // Left out of Require, so a layout without this label still gives a working editor; DrawStock
    // checks it for null and paints the row without its text.
    c_.stockNameLabel = layout.Template(kit::Find<VCLabel>(this, "StockNameLabel"));
    c_.stockDelPanel = layout.Require(layout.Template(kit::Find(this, "StockDelPanel")), "StockDelPanel");
    c_.stockMovePanel = layout.Require(layout.Template(kit::Find(this, "StockMovePanel")), "StockMovePanel");
    c_.stockLinePanel = layout.Template(kit::Find(this, "StockLinePanel"));

    // Both edits share one key handler; OnEditKey tells them apart by comparing the sender with
    // the pointers kept here.
    c_.nameEdit = layout.Require(kit::Bind<VCEdit>(this, "NameEdit", &Self::OnEditKeyDown, kHandlerKeyDown),
                                 "NameEdit");
    c_.stockEdit = layout.Require(kit::Bind<VCEdit>(this, "StockEdit", &Self::OnEditKeyDown, kHandlerKeyDown),
                                  "StockEdit");
    if (c_.stockEdit) {
        c_.stockEdit->SetHandler(kHandlerMouseDown, &Self::OnStockEditTouchDown);
        c_.stockEdit->SetHandler(kHandlerChange, &Self::OnStockEditTextChanged);
    }
    c_.searchListBox =
        layout.Require(kit::Bind<VCListBox>(this, "SearchListBox", &Self::OnSearchListPick, kHandlerMouseUp),
                       "SearchListBox");
    // The four buttons are bound but not required: a layout lacking one of them loses that button
    // and the editor stays usable.
    kit::Bind(this, "AddButton", &Self::OnAddButton);
    kit::Bind(this, "NewButton", &Self::OnNewButton);
    kit::Bind(this, "OkButton", &Self::OnOkButton);
    kit::Bind(this, "CancelButton", &Self::OnCancelButton);

    c_.scrollBar = layout.Require(kit::Bind<VCScrollBar>(this, "ScrollBar"), "ScrollBar");
    c_.scrollBar1 = layout.Require(kit::Bind<VCScrollBar>(this, "ScrollBar1"), "ScrollBar1");
    // Both bars page by the height of the group name label, the stock bar included, and by at
    // least 1.
    for (VCScrollBar* bar : {c_.scrollBar, c_.scrollBar1}) {
        if (bar && c_.group.name)
            bar->pageSize = std::max(1, c_.group.name->height);
    }
    // The group scroller gets its bar once, here. The stock scroller gets its bar in OpenRow and
    // loses it in CloseOpenRow, so it has a target only after a group is opened.
    if (c_.scrollBar)
        GetScrollCtrl()->SetTarget(c_.scrollBar, false);
    AddWheelTarget(c_.groupListPanel, c_.scrollBar);
    AddWheelTarget(c_.stockListPanel, c_.scrollBar1);
    CMessageBoxUI::Attach(this, bindings);
}

// Derives the height of a group row from the layout: the distance from the top of the list panel
// to the template's separator line. With the panel at 40 and the line at 75 the pitch is 35.
// Without either control it is 0, otherwise at least 1.
int32_t GroupEditUI::GetRowPitch() const {
    if (!c_.group.line || !c_.groupListPanel)
        return 0;
    return std::max(1, c_.group.line->top - c_.groupListPanel->top);
}

int32_t GroupEditUI::GetStockHeight() const {
    return c_.stockBasePanel ? std::max(1, c_.stockBasePanel->height) : 0;
}

int32_t GroupEditUI::Scroll() const {
    return c_.scrollBar ? c_.scrollBar->position : 0;
}

int32_t GroupEditUI::Scroll1() const {
    return c_.scrollBar1 ? c_.scrollBar1->position : 0;
}

// The stock list scrolls through a scroller of its own, held in stockScrollCtrl_, so that it moves
// independently of the group list, which uses GetScrollCtrl.
UI_ScrollCtrl* GroupEditUI::GetStockScrollCtrl() {
    return OwnScroller(stockScrollCtrl_, 2.0f, 0.2f);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

GroupEditUI::StockRow* GroupEditUI::FindStock(int32_t key) {
    // Only the open group is searched. Once another group is open or none is, a stock key kept
    // from before finds nothing, and the drag or press it stood for lapses.
    GroupRow* open = FindRow(openKey_);
    if (!open || key == 0)
        return nullptr;
    for (StockRow& stock : open->stocks)
        if (stock.key == key)
            return &stock;
    return nullptr;
}

// Drops the rows together with the keys that refer to them. nextKey_ is left running here.
void GroupEditUI::ClearGroups() {
    rows_.clear();
    openKey_ = pressedKey_ = draggedKey_ = renamingKey_ = 0;
    pressedStockKey_ = draggedStockKey_ = 0;
}

void GroupEditUI::LoadGroups() {
    ClearGroups();
    const int32_t stockHeight = GetStockHeight();
    const auto addStocks = [this, stockHeight](GroupRow& row, const datacenter::StockGroup& group) {
        for (const std::string& stockNo : group.stockNos) {
            StockRow stock;
            // Stocks take their keys from the same counter that is handed to the group rows, so
            // one number does not stand for both a group and a stock.
            stock.key = nextKey_++;
            stock.stockNo = stockNo;
            stock.height = stockHeight;
            // A number the table lacks is kept, unseen, so the save writes the member's stock back.
            stock.text = stocklist::RowText(stockNo);
            // An empty text from the table is what marks a number as unknown; Shown() is then
            // false, and StockAt passes over the stock.
            stock.known = !stock.text.empty();
            row.stocks.push_back(std::move(stock));
        }
    };
    rows_ = editedgroups::Read<GroupRow>(nextKey_, addStocks);
    // The rows are sorted before they are arranged, because their y positions follow from their
    // place in the vector.
    editedgroups::SortByOrder(rows_);
    ArrangeRows();
}

// Recomputes positions and heights from the current order. It must run after a group or stock is
// added, deleted or moved, and after the panels change size; until then, hit tests and painting
// use the old places.
void GroupEditUI::ArrangeRows() {
    const int32_t pitch = GetRowPitch();
    const int32_t stockHeight = GetStockHeight();
    // Every group row is one pitch high: the open group's stocks have a list of their own.
    editedgroups::Arrange(rows_, c_.scrollBar, c_.groupListPanel, [&](GroupRow& row) {
        // Done for the closed groups too, so that stocksHeight is ready when one of them is
        // opened.
        row.stocksHeight = stocklist::Stack(row.stocks, stockHeight);
        return pitch;
    });
}

// Makes the row the open one and starts its stocks at the top. It does not touch the row's
// expanded flag, which the callers set, and a null row changes nothing.
void GroupEditUI::OpenRow(GroupRow* row) {
    if (!row)
        return;
    openKey_ = row->key;
    if (VCScrollBar* bar = c_.scrollBar1) {
        const int32_t listHeight = c_.stockListPanel ? c_.stockListPanel->height : 0;
        bar->position = 0;
        bar->min = 0;
        // The range is the part of the stocks that does not fit: a stocksHeight of 360 in a list
        // 200 high gives a maximum of 160, while 150 gives 0 and the list stays put.
        bar->max = std::max(0, row->stocksHeight - listHeight);
        GetStockScrollCtrl()->SetTarget(bar, false);
    }
}

// Forgets the open group along with any press or drag in its stocks, then detaches the scroller
// and empties the bar's range so that Scroll1() reads 0. The group row's expanded flag is left to
// the caller.
void GroupEditUI::CloseOpenRow() {
    openKey_ = 0;
    pressedStockKey_ = draggedStockKey_ = 0;
    GetStockScrollCtrl()->SetTarget(nullptr, false);
    if (VCScrollBar* bar = c_.scrollBar1) {
        bar->max = 0;
        bar->min = 0;
        bar->position = 0;
    }
}

// Finds the group under a point relative to the panel. Deleted rows stay in rows_ and are passed
// over. The pointer is into the vector, so it holds only until rows_ is changed.
GroupEditUI::GroupRow* GroupEditUI::GroupAt(int32_t x, int32_t y) {
    const VisualComponent* panel = c_.groupListPanel;
    if (!panel || x <= 0 || x >= panel->width)
        return nullptr;
    for (GroupRow& row : rows_) {
        if (row.deleted)
            continue;
        // row.y counts from the top of the content, so the scroll position is taken off first. The
        // edges are exclusive: with y 70, height 35 and scroll 40 the top is 30, and the row is
        // hit from 31 to 64. A point exactly on an edge between two rows hits neither.
        const int32_t top = row.y - Scroll();
        if (top < y && y < top + row.height)
            return &row;
    }
    return nullptr;
}

GroupEditUI::StockRow* GroupEditUI::StockAt(int32_t x, int32_t y) {
    const VisualComponent* panel = c_.stockListPanel;
    GroupRow* open = FindRow(openKey_);
    if (!panel || !open || x <= 0 || x >= panel->width)
        return nullptr;
    for (StockRow& stock : open->stocks) {
        // Removed stocks and those the table lacks are still in the vector but take no hits.
        if (!stock.Shown())
            continue;
        const int32_t top = stock.y - Scroll1();
        if (top < y && y < top + stock.height)
            return &stock;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The group list

void GroupEditUI::GroupTouchDown(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    // The scroller hears of the press before the hit test, so a press on empty space below the
    // rows can start a scroll as well.
    GetScrollCtrl()->TouchDown(x, y);
    GroupRow* row = GroupAt(x, y);
    pressedKey_ = row ? row->key : 0;
    if (!row)
        return;
    draggedKey_ = 0;
    // A press on the move handle starts a drag; a press elsewhere on the row leaves only
    // pressedKey_, to be judged as a tap on release. The handle is a template placed once in the
    // layout, hence the row's y and the scroll position that go with it.
    if (watchgroups::InTemplate(c_.group.move, c_.groupListPanel, row->y, Scroll(), x, y)) {
        draggedKey_ = row->key;
        drag_.Start(x, y, Scroll(), row->y);
    }
}

void GroupEditUI::GroupTouchMove(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    // During a drag the scroller gets no moves, otherwise the list would scroll under the row
    // being carried. Scrolling is then left to Update, which does it at the panel's edges.
    if (FindRow(draggedKey_)) {
        drag_.Follow(x, y);
        return;
    }
    GetScrollCtrl()->TouchMove(x, y);
    editedgroups::HoverOnly(rows_, GroupAt(x, y));
}

void GroupEditUI::GroupTouchUp(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    // Runs ahead of the drag check because the scroller was told of the press even when that press
    // began a drag, and because Tapped consults the scroller afterwards.
    scroll->TouchUp(x, y);
    if (FindRow(draggedKey_)) {
        const VisualComponent& panel = *c_.groupListPanel;
        // Released outside the panel, the row is not moved: the order stays as it was and only the
        // drag ends. Inside, y is turned into a content position by adding the scroll, so a
        // release at 50 with scroll 120 drops at 170.
        if (x >= 0 && y >= 0 && x <= panel.width && y <= panel.height)
            rows_ =
                editedgroups::DropOrder(rows_, draggedKey_, Scroll() + y, [](const GroupRow& row) { return !row.deleted; });
        draggedKey_ = pressedKey_ = 0;
        ArrangeRows();
        return;
    }
    GroupRow* row = editedgroups::Tapped(pressedKey_, *scroll, GroupAt(x, y));
    if (!row)
        return;
    // Tested before the open and close logic, so a tap on the delete control never toggles the
    // group.
    if (watchgroups::InTemplate(c_.group.del, c_.groupListPanel, row->y, Scroll(), x, y)) {
        // A deleted open group stays open: its stocks can still be looked at until another group opens.
        row->deleted = true;
        ArrangeRows();
        return;
    }
    // Read before the loop below clears the flags; without the copy, a tap on an open group would
    // look like one on a closed group and open it again instead of closing it.
    const bool wasExpanded = row->expanded;
    const int32_t key = row->key;
    for (GroupRow& other : rows_)
        other.expanded = false;
    if (wasExpanded) {
        CloseOpenRow();
        return;
    }
    openKey_ = 0;
    GroupRow* target = FindRow(key);
    target->expanded = true;
    OpenRow(target);
}

void GroupEditUI::GroupDoubleClick(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    GroupRow* row = GroupAt(x, y);
    if (!row)
        return;
    EditGroupUI* popup = editedgroups::RenamePopup(renamePopup_);
    if (!popup)
        return;
    // The key is kept rather than the row pointer, since the row is needed again only when the
    // popup closes. OnChildClosed looks it up then.
    renamingKey_ = row->key;
    popup->SetInitialText(row->name);
    popup->ShowModal(true);
}

// ---------------------------------------------------------------------------------------------------------
// The stock list

void GroupEditUI::StockTouchDown(int32_t x, int32_t y) {
    if (!missingControl_.empty() || !FindRow(openKey_))
        return;
    GetStockScrollCtrl()->TouchDown(x, y);
    StockRow* stock = StockAt(x, y);
    pressedStockKey_ = stock ? stock->key : 0;
    if (!stock)
        return;
    draggedStockKey_ = 0;
    if (watchgroups::InTemplate(c_.stockMovePanel, c_.stockListPanel, stock->y, Scroll1(), x, y)) {
        draggedStockKey_ = stock->key;
        // drag_ is shared with the group list; draggedKey_ and draggedStockKey_ say which list the
        // drag belongs to.
        drag_.Start(x, y, Scroll1(), stock->y);
    }
}

void GroupEditUI::StockTouchMove(int32_t x, int32_t y) {
    GroupRow* open = FindRow(openKey_);
    if (!missingControl_.empty() || !open)
        return;
    if (FindStock(draggedStockKey_)) {
        drag_.Follow(x, y);
        return;
    }
    GetStockScrollCtrl()->TouchMove(x, y);
    editedgroups::HoverOnly(open->stocks, StockAt(x, y));
}

void GroupEditUI::StockTouchUp(int32_t x, int32_t y) {
    GroupRow* open = FindRow(openKey_);
    if (!missingControl_.empty() || !open)
        return;
    UI_ScrollCtrl* scroll = GetStockScrollCtrl();
    scroll->TouchUp(x, y);
    // The stock has to be found in the open group for the drop to count; a key that no longer
    // matches falls through to the tap handling.
    if (FindStock(draggedStockKey_)) {
        const VisualComponent& panel = *c_.stockListPanel;
        if (x >= 0 && y >= 0 && x <= panel.width && y <= panel.height) {
            // Stocks the table lacks are not on screen: they follow the shown ones, ahead of the removed.
            open->stocks = editedgroups::DropOrder(open->stocks, draggedStockKey_, Scroll1() + y,
                                     [](const StockRow& stock) { return stock.Shown(); });
            // Moves the removed stocks to the back and keeps the order within both parts. With B
            // and A shown, R removed and U not in the table, B A R U becomes B A U R.
            std::stable_partition(open->stocks.begin(), open->stocks.end(),
                                  [](const StockRow& stock) { return stock.Shown() || !stock.removed; });
        }
        draggedStockKey_ = pressedStockKey_ = 0;
        ArrangeRows();
        return;
    }
    StockRow* stock = editedgroups::Tapped(pressedStockKey_, *scroll, StockAt(x, y));
    if (!stock)
        return;
    if (watchgroups::InTemplate(c_.stockDelPanel, c_.stockListPanel, stock->y, Scroll1(), x, y)) {
        // The stock is only flagged. It stays in the vector, and the data centre's group is not
        // changed by this.
        stock->removed = true;
        ArrangeRows();
        // Opening the group again fits the scroll range to the shorter list, using the height
        // ArrangeRows has just computed. It also returns the list to the top.
        OpenRow(FindRow(openKey_));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void GroupEditUI::DrawGroup(const GroupRow& row, int32_t dx, int32_t dy) {
    // One set of template controls paints all the group rows, shifted by dx and dy, so what
    // differs between rows is set on the control just before it is drawn. The order of the calls
    // is the paint order: later parts cover earlier ones.
    const VisualComponent* list = c_.groupListPanel;
    kit::DrawClipped(c_.group.base, list, dx, dy);
    if (VCButton* detail = c_.group.detail) {
        detail->down = row.expanded;
        kit::DrawClipped(detail, list, dx, dy);
    }
    kit::DrawClipped(c_.group.del, list, dx, dy);
    if (VCLabel* label = c_.group.name) {
        label->caption = row.name;
        label->Update();
        kit::DrawClipped(label, list, dx, dy);
    }
    if (row.hover)
        kit::DrawClipped(c_.group.move, list, dx, dy);
    kit::DrawClipped(c_.group.line, list, dx, dy);
}

void GroupEditUI::DrawStock(const StockRow& row, int32_t dx, int32_t dy) {
    const VisualComponent* list = c_.stockListPanel;
    kit::DrawClipped(c_.stockBasePanel, list, dx, dy);
    kit::DrawClipped(c_.stockDelPanel, list, dx, dy);
    if (VCLabel* label = c_.stockNameLabel) {
        label->caption = row.text;
        label->Update();
        kit::DrawClipped(label, list, dx, dy);
    }
    // The move handle is painted only on the row under the pointer, though StockTouchDown accepts
    // a press on its place whether or not it shows.
    if (row.hover)
        kit::DrawClipped(c_.stockMovePanel, list, dx, dy);
    kit::DrawClipped(c_.stockLinePanel, list, dx, dy);
}

void GroupEditUI::OnGroupDraw(VisualComponent*, const VCEventArgs&) {
    if (!missingControl_.empty())
        return;
    editedgroups::DrawRows(rows_, FindRow(draggedKey_), drag_, Scroll(), c_.groupListPanel->height,
                           [this](const GroupRow& row, int32_t dx, int32_t dy) { DrawGroup(row, dx, dy); });
}

void GroupEditUI::OnStockDraw(VisualComponent*, const VCEventArgs&) {
    const GroupRow* open = FindRow(openKey_);
    if (!missingControl_.empty() || !open)
        return;
    const StockRow* dragged = nullptr;
    // The check against 0 keeps "no drag" from matching a stock. With dragged left null, no stock
    // is passed to DrawRows as being carried.
    for (const StockRow& stock : open->stocks)
        if (stock.key == draggedStockKey_ && draggedStockKey_ != 0)
            dragged = &stock;
    const auto draw = [this](const StockRow& stock, int32_t dx, int32_t dy) { DrawStock(stock, dx, dy); };
    editedgroups::DrawRows(open->stocks, dragged, drag_, Scroll1(), c_.stockListPanel->height, draw);
}

// ---------------------------------------------------------------------------------------------------------
// Edits and the stock search

void GroupEditUI::OnEditKey(VCEdit* edit, int32_t key) {
    // The edit is null when OnEditKeyDown's sender was not a VCEdit; such keys are ignored.
    if (!missingControl_.empty() || !edit)
        return;
    if (key == kKeyTab) {
        VCEdit* other = edit == c_.nameEdit ? c_.stockEdit : c_.nameEdit;
        other->SetFocus();
        other->SetCaret(9999);
        return;
    }
    if (key == kit::kKeyEnter) {
        if (edit == c_.nameEdit)
            AddGroup();
        else
            AddStock();
        return;
    }
    // Keys other than Tab and Return matter only in the stock edit, where they are passed on to
    // the search list. In the name edit they do nothing here.
    if (edit == c_.stockEdit)
        stocksearch::Step(*c_.searchListBox, *c_.stockEdit, key);
}

void GroupEditUI::OnStockEditChanged() {
    if (!missingControl_.empty())
        return;
    const std::string typed = stocksearch::CutAtCaret(*c_.stockEdit);
    // With nothing to search for, the list is hidden rather than filled.
    if (typed.empty()) {
        c_.searchListBox->Hide();
        return;
    }
    stocksearch::ListMatches(*c_.searchListBox, typed);
}

void GroupEditUI::AddGroup() {
    if (!missingControl_.empty())
        return;
    // When the row is refused, the typed name stays in the edit for the member to correct; it is
    // cleared only after a group was added.
    if (!editedgroups::AddRow(*this, rows_, nextKey_, c_.nameEdit->text, clock_))
        return;
    ArrangeRows();
    // Set after ArrangeRows, which is given the bar along with the rows; an earlier read would
    // take the maximum from before the new group.
    if (c_.scrollBar)
        c_.scrollBar->position = c_.scrollBar->max;
    c_.nameEdit->SetText("");
}

void GroupEditUI::AddStock() {
    if (!missingControl_.empty())
        return;
    GroupRow* open = FindRow(openKey_);
    if (!open)
        kit::ShowTextError(this, kTextNoOpenGroup);
    VCListBox& list = *c_.searchListBox;
    if (list.items.empty())
        return;
    VCEdit& edit = *c_.stockEdit;
    // The edit's text is read only after this call, since the call is handed both the list and the
    // edit and the stock is taken from the edit, not from the list.
    stocksearch::TakeFirstUnlessChosen(list, edit);
    if (!open || edit.text.empty())
        return;
    const std::string text = edit.text;
    const std::string stockNo = stocklist::NumberOf(text);
    // Because the number is confirmed here, the new row can keep known at its default of true and
    // be shown.
    if (!StockPreset::Find(stockNo)) {
        kit::ShowTextError(this, texts::kNoSuchStock);
        return;
    }
    if (stocklist::Holds(open->stocks, stockNo)) {
        kit::ShowTextError(this, texts::kStockInGroup);
        return;
    }
    StockRow stock;
    stock.key = nextKey_++;
    stock.stockNo = stockNo;
    stock.text = text;
    stock.height = GetStockHeight();
    // New stocks go to the front. The insertion shifts the others, so StockRow pointers taken
    // earlier are no longer valid; keys still are.
    open->stocks.insert(open->stocks.begin(), std::move(stock));
    ArrangeRows();
    // Widens the scroll range for the added stock and returns to the top, where the new stock
    // stands.
    OpenRow(FindRow(openKey_));
    edit.SetText("");
}

// ---------------------------------------------------------------------------------------------------------
// Ok, Cancel and the save

void GroupEditUI::Confirm() {
    if (!missingControl_.empty())
        return;
    bool changed = false;
    for (const GroupRow& row : rows_) {
        // A row without a stored group behind it was added in this editor, so there is nothing to
        // compare it with: it counts as a change unless it was deleted again.
        if (!row.group) {
            // A group added and deleted again here counts for nothing.
            changed = changed || !row.deleted;
            continue;
        }
        if (row.deleted) {
            changed = true;  // a deletion, a group the data centre had flagged removed among them
            continue;
        }
        // Besides the name and the place among the groups, the stock numbers are compared in
        // order, so moving a stock within its group is a change even when the set of stocks is the
        // same.
        if (row.name != row.group->name || row.order != row.group->sort ||
            Concatenated(stocklist::KeptNumbers(row.stocks)) != Concatenated(row.group->stockNos))
            changed = true;
    }
    // With nothing to save, no request is sent and the editor closes with the cancel result, as
    // Cancel would close it.
    if (!changed) {
        kit::Finish(this, kResultCancel);
        return;
    }
    SaveGroupPool();
}

void GroupEditUI::SaveGroupPool() {
    const auto groups =
        editedgroups::Pool(rows_, [](const GroupRow& row) { return stocklist::KeptNumbers(row.stocks); });
    // Sending does not close the screen. The reply comes in through OnMessage, which finishes with
    // kResultOk only when the outcome is kSaved, so after a failed save the edits are still there.
    groupSave_.Send(groups, GetClassName());
}

void GroupEditUI::Cancel() {
    kit::Finish(this, kResultCancel);
}

// ---------------------------------------------------------------------------------------------------------
// Screen operations

void GroupEditUI::OnClose() {
    ClearGroups();
    CustomUI::OnClose();
}

void GroupEditUI::Update(float dt) {
    CustomUI::Update(dt);
    // The member is tested directly instead of going through GetStockScrollCtrl, so a frame update
    // does not ask for a scroller that has not been needed yet.
    if (stockScrollCtrl_)
        stockScrollCtrl_->Update(dt);
    if (!missingControl_.empty())
        return;
    // Run on each update and not on each move, so a row held still at the edge keeps the list
    // scrolling.
    if (FindRow(draggedKey_))
        editedgroups::ScrollAtEdge(*c_.scrollBar, *c_.groupListPanel, drag_);
    else if (FindStock(draggedStockKey_))
        editedgroups::ScrollAtEdge(*c_.scrollBar1, *c_.stockListPanel, drag_);
}

void GroupEditUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !missingControl_.empty())
        return;
    c_.nameEdit->SetText("");
    // Each showing starts afresh from the data centre, and edits left from an earlier showing are
    // dropped. The open group is closed before loading so that the stock scroller and its bar
    // carry nothing over.
    ClearGroups();
    CloseOpenRow();
    LoadGroups();
    const PageHost* host = GetHost();
    const std::string current = host ? host->GetLastPageId() : std::string();
    for (GroupRow& row : rows_) {
        // Opens the group whose page the member was last on. The test for an empty page id keeps a
        // row with an empty id from matching when there is no such page. This comes after
        // LoadGroups because OpenRow needs the computed stocksHeight.
        if (!current.empty() && row.id == current) {
            row.expanded = true;
            OpenRow(&row);
        }
    }
    c_.searchListBox->Hide();
}

void GroupEditUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    if (!child || child != renamePopup_.Peek())
        return;
    // The key is cleared whatever the result, so one closing of the popup renames at most one
    // group. A row that is gone by then is simply not found, and a cancelled popup leaves the name
    // alone.
    GroupRow* row = FindRow(std::exchange(renamingKey_, 0));
    if (row && result == kResultOk)
        row->name = renamePopup_.Peek()->GetText();
}

void GroupEditUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    // The edits' own key handler acts on Return and the arrows; Return elsewhere leaves the editor.
    const auto returnKey = [this] {
        if (!HasFocus(c_.nameEdit) && !HasFocus(c_.stockEdit))
            Cancel();
    };
    if (watchgroups::TakeDialogKey(message, handled, returnKey, [this] { Cancel(); }))
        return;
    if (message.id == GameCenter::kMsgSaveGroups) {
        // Only the low 32 bits of p1 carry the result, read as a signed number: 0x100000005 gives
        // 5, and 0x1FFFFFFFF gives -1.
        const auto outcome = groupSave_.OnReply(*this, static_cast<int32_t>(message.p1 & 0xFFFFFFFF));
        if (outcome == watchgroups::GroupSave::Outcome::kSaved)
            kit::Finish(this, kResultOk);
        // A reply to some other request is passed on to the base class below. Any other outcome,
        // failures included, ends here and is marked handled.
        if (outcome != watchgroups::GroupSave::Outcome::kNotOurs) {
            *handled = true;
            return;
        }
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void GroupEditUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (!missingControl_.empty())
        return;
    // Scroll ranges depend on the panel heights, so both lists are laid out again after the base
    // class has resized the screen. Opening the group again also takes its stock list back to the
    // top.
    ArrangeRows();
    if (GroupRow* open = FindRow(openKey_))
        OpenRow(open);
}

// ---------------------------------------------------------------------------------------------------------
// Control handlers

void GroupEditUI::OnGroupTouchDown(VisualComponent*, const VCEventArgs& args) {
    GroupTouchDown(args.x, args.y);
}
void GroupEditUI::OnGroupTouchMove(VisualComponent*, const VCEventArgs& args) {
    GroupTouchMove(args.x, args.y);
}
void GroupEditUI::OnGroupTouchUp(VisualComponent*, const VCEventArgs& args) {
    GroupTouchUp(args.x, args.y);
}
void GroupEditUI::OnGroupDoubleClick(VisualComponent*, const VCEventArgs& args) {
    GroupDoubleClick(args.x, args.y);
}
void GroupEditUI::OnStockTouchDown(VisualComponent*, const VCEventArgs& args) {
    StockTouchDown(args.x, args.y);
}
void GroupEditUI::OnStockTouchMove(VisualComponent*, const VCEventArgs& args) {
    StockTouchMove(args.x, args.y);
}
void GroupEditUI::OnStockTouchUp(VisualComponent*, const VCEventArgs& args) {
    StockTouchUp(args.x, args.y);
}
void GroupEditUI::OnEditKeyDown(VisualComponent* sender, const VCEventArgs& args) {
    // The cast yields null for a sender of another type, which OnEditKey checks for.
    OnEditKey(dynamic_cast<VCEdit*>(sender), args.key);
}
void GroupEditUI::OnStockEditTouchDown(VisualComponent*, const VCEventArgs&) {
    if (!missingControl_.empty())
        return;
    stocksearch::Restart(*c_.searchListBox, *c_.stockEdit);
}
void GroupEditUI::OnStockEditTextChanged(VisualComponent*, const VCEventArgs&) {
    OnStockEditChanged();
}
void GroupEditUI::OnSearchListPick(VisualComponent*, const VCEventArgs&) {
    if (!missingControl_.empty())
        return;
    // A click in the search list only hands the choice to the stock edit; the stock joins the
    // group when AddStock runs, from NewButton or Return.
    stocksearch::TakeChosen(*c_.searchListBox, *c_.stockEdit);
}
void GroupEditUI::OnAddButton(VisualComponent*, const VCEventArgs&) {
    AddGroup();
}
void GroupEditUI::OnNewButton(VisualComponent*, const VCEventArgs&) {
    AddStock();
}
void GroupEditUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    Confirm();
}
void GroupEditUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    Cancel();
}
