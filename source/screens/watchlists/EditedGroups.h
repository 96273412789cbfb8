// What the two watch-group editors share about the groups they edit: the dialog's own state, a row's own
// fields and the templates it is drawn from, reading the data centre's groups into rows, finding a row by
// key, a row's drag, hover and tap, ordering the rows with the list's scroll range, drawing them with a
// dragged one and scrolling at the list's edges, a new row with its id and the set a save sends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/RefCountable.h"
#include "screens/stock/WatchGroupSave.h"
#include "screens/watchlists/AddGroupUI.h"
#include "ui/CustomUI.h"
#include "ui/ScrollController.h"

class RequiredControls;
class UI;
class VCButton;
class VCLabel;
class VCScrollBar;
class VisualComponent;

namespace editedgroups {

inline constexpr int32_t kDeletedOrder = 9999;

// A group row of an editor; each editor adds its stocks.
struct GroupRowBase {
    int32_t key = 0;  // unique in the editor; what references to the row hold
    std::string name;
    std::string id;
    bool hover = false;
    int32_t order = 0;  // 1 upward among the live rows; kDeletedOrder when deleted
    int32_t y = 0;
    int32_t height = 0;
    bool expanded = false;
    bool deleted = false;
    RefPtr<datacenter::StockGroup> group;  // the data centre's record; null for a group added here
    bool Shown() const { return !deleted; }
};

// The templates of a group row, named alike in both editors' layouts.
struct GroupTemplates {
    VisualComponent* board = nullptr;  // kept only where the row wraps its stocks
    VisualComponent* base = nullptr;
    VisualComponent* del = nullptr;
    VisualComponent* move = nullptr;
    VCButton* detail = nullptr;
    VisualComponent* line = nullptr;
    VCLabel* name = nullptr;
};

// Binds `screen`'s group-row templates (and the arrow labels beside them), the delete mark, move handle, line
// and name required. An editor whose rows wrap their stocks also needs the board (the width they wrap in) and
// the expand arrow (placed after the name).
GroupTemplates BindGroupTemplates(const UI* screen, RequiredControls& layout, bool rowsWrapStocks);

// A drag of a row: coordinates relative to the list panel under the pointer.
struct Drag {
    int32_t pressX = 0;
    int32_t grabOffset = 0;  // scroll offset plus press y minus the dragged row's y
    int32_t currentX = 0;
    int32_t currentY = 0;

    // A press at (x, y) on the move handle of the row at `rowY` of a list scrolled by `scroll`.
    void Start(int32_t x, int32_t y, int32_t scroll, int32_t rowY) {
        pressX = currentX = x;
        currentY = y;
        grabOffset = scroll + y - rowY;
    }
    void Follow(int32_t x, int32_t y) {
        currentX = x;
        currentY = y;
    }
};

// The editor's name popup titled for a group's new name, or null when it cannot be made.
EditGroupUI* RenamePopup(PopupSlot<EditGroupUI>& slot);

// A row held near the top or bottom edge of its list panel scrolls the list a step (each frame it is held),
// the bar kept inside its range.
void ScrollAtEdge(VCScrollBar& bar, const VisualComponent& panel, const Drag& drag);

// The row of `key`, or null; 0 names no row.
template <class Row>
Row* Find(std::vector<Row>& rows, int32_t key) {
    if (key == 0)
        return nullptr;
    for (Row& row : rows)
        if (row.key == key)
            return &row;
    return nullptr;
}

// A row per group of the data centre, in the groups' order, each keyed from `nextKey` on (names lose their
// line breaks); `addStocks(row, group)` gives the row its stocks.
template <class Row, class AddStocks>
std::vector<Row> Read(int32_t& nextKey, AddStocks addStocks) {
    std::vector<Row> rows;
    if (GameCenter* center = GameCenter::Instance()) {
        for (size_t i = 0; i < center->groupList.Size(); ++i) {
            RefPtr<datacenter::StockGroup> group = center->groupList.At(i);
            if (!group)
                continue;
            Row row;
            row.key = nextKey++;
            row.name = group->name;
            std::erase(row.name, '\n');
            row.id = group->id;
            row.deleted = group->markedForDeletion;
            row.order = group->sort;
            addStocks(row, *group);
            row.group = std::move(group);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Only the row under the pointer, if any, is hovered: its move handle is drawn.
template <class Row>
void HoverOnly(std::vector<Row>& rows, Row* under) {
    for (Row& row : rows)
        row.hover = false;
    if (under)
        under->hover = true;
}

// The row a release taps: the pressed row when it is the one under the pointer and the list moved no further
// than a tap may (a longer way scrolled it). The press is over either way.
template <class Row>
Row* Tapped(int32_t& pressedKey, const UI_ScrollCtrl& scroll, Row* under) {
    const int32_t pressed = std::exchange(pressedKey, 0);
    if (scroll.GetTravelled() > kDragThreshold || !under || under->key != pressed)
        return nullptr;
    return under;
}

// The drop of the row keyed `draggedKey` at list y `dropY`, walking the rows in their order: the live rows
// above the drop point, the dragged row, the live rows below it, then the others (`live(row)` false). The point
// is measured without the dragged row from where the walk meets it on (the rows past it move into its place),
// so a row dropped on a row above it takes that row's place.
template <class Row, class Live>
std::vector<Row> DropOrder(const std::vector<Row>& rows, int32_t draggedKey, int32_t dropY, Live live) {
    std::vector<Row> before, after, rest;
    const Row* dragged = nullptr;
    int32_t d = dropY;
    for (const Row& row : rows) {
        if (!live(row)) {
            rest.push_back(row);
        } else if (row.key == draggedKey) {
            dragged = &row;
            if (row.y + row.height < d)
                d += row.height;
            else if (row.y > d)
                d -= row.height;
        } else if (row.y + row.height <= d) {
            before.push_back(row);
        } else {
            after.push_back(row);
        }
    }
    if (dragged)
        before.push_back(*dragged);
    before.insert(before.end(), after.begin(), after.end());
    before.insert(before.end(), rest.begin(), rest.end());
    return before;
}

// The rows in their order, the deleted ones last.
template <class Row>
void SortByOrder(std::vector<Row>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.order < b.order; });
}

// The scroll bar's range over rows `sum` high in the list panel, its position kept inside it.
void SetScrollRange(VCScrollBar* bar, const VisualComponent* list, int32_t sum);

// Numbers the live rows 1 upward in their order and stacks them, each as high as `layOut(row)` makes it once
// it has placed the row's stocks; the deleted rows get kDeletedOrder and go last. Then the scroll bar's range
// over the stacked rows.
template <class Row, class LayOut>
void Arrange(std::vector<Row>& rows, VCScrollBar* bar, const VisualComponent* list, LayOut layOut) {
    int32_t n = 0;
    int32_t sum = 0;
    for (Row& row : rows) {
        if (row.deleted) {
            row.order = kDeletedOrder;
            continue;
        }
        row.order = ++n;
        row.y = sum;
        row.height = layOut(row);
        sum += row.height;
    }
    SortByOrder(rows);
    SetScrollRange(bar, list, sum);
}

// Draws the shown rows (a group's or a stock's) that fall in a list `listHeight` high scrolled by `scroll`,
// those between the dragged row's place and the pointer moved a row's height to make room for it, then the
// dragged row at the pointer. `draw(row, dx, dy)` draws a row.
template <class Row, class Draw>
void DrawRows(const std::vector<Row>& rows, const Row* dragged, const Drag& drag, int32_t scroll,
              int32_t listHeight, Draw draw) {
    const int32_t dragTop = drag.currentY - drag.grabOffset;
    for (const Row& row : rows) {
        if (!row.Shown() || &row == dragged)
            continue;
        const int32_t vy = row.y - scroll;
        if (vy + row.height < 0 || vy > listHeight)
            continue;
        int32_t shift = 0;
        if (dragged && dragged->y > row.y && dragTop < vy)
            shift = row.height;
        else if (dragged && dragged->y < row.y && dragTop > vy)
            shift = -row.height;
        draw(row, 0, vy + shift);
    }
    if (dragged)
        draw(*dragged, drag.currentX - drag.pressX, dragTop);
}

// A new group's id made at `now`, none of the rows' ids: two groups made in one second get ids a second
// apart.
template <class Row>
std::string NewId(const std::vector<Row>& rows, std::time_t now) {
    return watchgroups::MakeNewGroupId(now, [&rows](const std::string& id) {
        return std::any_of(rows.begin(), rows.end(), [&](const Row& other) { return other.id == id; });
    });
}

// Appends the row of a new group named `name`, keyed from `nextKey` with a new id made at `clock()` (the wall
// clock without one), or refuses the name with its reason in the screen's error box: null then. Rows deleted
// while the editor is open still count against the limit, until it is shown again. The row comes after the
// deleted ones; the numbering puts it after the live ones. Valid until the rows are arranged.
template <class Row>
Row* AddRow(CustomUI& screen, std::vector<Row>& rows, int32_t& nextKey, const std::string& name,
            const std::function<std::time_t()>& clock) {
    if (!watchgroups::AcceptNewGroup(screen, rows.size(), name))
        return nullptr;
    Row row;
    row.key = nextKey++;
    row.name = name;
    row.id = NewId(rows, clock ? clock() : std::time(nullptr));
    rows.push_back(std::move(row));
    return &rows.back();
}

// The groups a save sends: every live row with its name, id, order and `stocksOf(row)`.
template <class Row, class StocksOf>
std::vector<RefPtr<datacenter::StockGroup>> Pool(const std::vector<Row>& rows, StocksOf stocksOf) {
    std::vector<RefPtr<datacenter::StockGroup>> groups;
    for (const Row& row : rows) {
        if (row.deleted)
            continue;
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->name = row.name;
        group->id = row.id;
        group->sort = row.order;
        group->stockNos = stocksOf(row);
        groups.push_back(std::move(group));
    }
    return groups;
}

// What both editors are made of: a dialog over the whole window that edits `Row`s read from the data centre's
// groups, drags them by key, asks for a group's new name and saves the whole set in one request.
template <class Row>
class Editor : public CustomUI {
    // A dialog over the whole window, centred in it, not a page placed in the frame's page area.
    bool IsFloating() const override { return false; }

public:
    static constexpr int32_t kDeletedOrder = editedgroups::kDeletedOrder;

    // The time new group ids are made from (seconds since 1970); the wall clock unless a test sets one.
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    const std::vector<Row>& GetRows() const { return rows_; }
    // Whether a save waits for the service's reply.
    bool IsSaving() const { return groupSave_.IsWaiting(); }
    EditGroupUI* GetRenamePopup() { return renamePopup_.Peek(); }
    // The control of the layout this editor lacks and needs, or empty when it has them all.
    const std::string& GetMissingControl() const { return missingControl_; }

protected:
    Editor() : renamePopup_(this) {}

    Row* FindRow(int32_t key) { return Find(rows_, key); }
    const Row* FindRow(int32_t key) const { return Find(const_cast<std::vector<Row>&>(rows_), key); }

    std::string missingControl_;
    std::vector<Row> rows_;
    int32_t nextKey_ = 1;
    // Rows are referred to by key, never by pointer: a rebuild or a reorder leaves no reference dangling.
    int32_t pressedKey_ = 0;
    int32_t draggedKey_ = 0;
    Drag drag_;
    PopupSlot<EditGroupUI> renamePopup_;
    watchgroups::GroupSave groupSave_;
    std::function<std::time_t()> clock_;
};

}  // namespace editedgroups
