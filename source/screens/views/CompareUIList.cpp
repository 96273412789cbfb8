// The comparison page's chosen list: the stock search and its keys, adding a stock, the profile's list, the
// rows' presses, drags and removal, and their painting.
#include "screens/views/CompareUI.h"

#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/UserProfile.h"
#include "graphics/ShapeDisplay.h"
#include "screens/stock/EditableStockList.h"
#include "screens/stock/StockSearch.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"

#include <algorithm>
#include <utility>

namespace {

// Edits the chosen list and paints it. Typing fills the search list, and Return or a pick raises
// submitPending_, which the page's update turns into AddSearchedStock. On the rows, ListDown
// records what was pressed, ListMove only tracks the pointer, and ListUp carries out the reorder,
// removal or opening; PaintList draws from the same state. Painting places rows by their stored y
// while hit-testing divides by RowHeight, so entries_ must be restacked after every change or the
// two disagree.
constexpr int32_t kTextTooManyStocks = 8231;

}  // namespace

// The label is a template shared by many draws, so its caption is replaced each time and updated
// before it is drawn at its offset.
void CompareUI::DrawTextClipped(VCLabel* label, const std::string& text, const int32_t clip[4], int32_t dx,
                                int32_t dy) {
    if (!label)
        return;
    label->caption = text;
    label->Update();
    kit::DrawClipped(label, clip, dx, dy);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

int32_t CompareUI::RowHeight() const {
    // At least 1, because EntryAt, the drag code and the painting divide by it.
    return c_.stockLabel ? std::max(1, c_.stockLabel->height) : 1;
}

void CompareUI::RestackEntries() {
    stocklist::Stack(entries_, RowHeight());
}

// Replaces the list with the profile's, in the same order. The indices are reset before the
// profile is tested, so they cannot point into the emptied list even when there is no profile.
void CompareUI::LoadHistory() {
    entries_.clear();
    pressedEntry_ = draggedEntry_ = -1;
    const UserProfile* profile = UserProfile::Instance();
    if (!profile)
        return;
    for (const std::string& stockNo : profile->CompareHistory) {
        CompareStockEntry entry;
        entry.text = stocklist::RowText(stockNo);
        if (entry.text.empty())
            continue;  // a stock the table no longer knows is dropped
        entry.stockNo = stockNo;
        entries_.push_back(std::move(entry));
    }
    RestackEntries();
}

// Turns a y in list coordinates into a row, or -1 outside the rows. With a height of 24, y = 50
// gives row 2 if there are at least three entries, otherwise -1. Negative values are caught first,
// as -5 / 24 truncates to 0 and would hit the first row.
int32_t CompareUI::EntryAt(int32_t y) const {
    if (y < 0)
        return -1;
    const int64_t index = y / RowHeight();
    return index < static_cast<int64_t>(entries_.size()) ? static_cast<int32_t>(index) : -1;
}

// x is relative to the list panel, so the control's left is shifted to match: a panel at 100 and a
// control at 260 of width 20 cover x from 160 to 179. Only x is tested because the control is a
// template drawn in every row.
bool CompareUI::InColumn(const VisualComponent* control, int32_t x) const {
    if (!control || !c_.stockListPanel)
        return false;
    const int32_t left = control->left - c_.stockListPanel->left;
    return x >= left && x < left + control->width;
}

// ---------------------------------------------------------------------------------------------------------
// The search

void CompareUI::HideSearchList() {
    if (c_.stockListBox)
        c_.stockListBox->Hide();
}

void CompareUI::Search() {
    if (!missingControl_.empty())
        return;
    const std::string typed = stocksearch::CutAtCaret(*c_.stockEdit);
    // An empty edit leaves the previous matches in the box, which is why AddSearchedStock empties
    // them itself.
    if (typed.empty())
        return;
    stocksearch::ListMatches(*c_.stockListBox, typed);
}

void CompareUI::EditKey(int32_t key) {
    if (!missingControl_.empty())
        return;
    // Return is only noted here and acted on by the next update; other keys go to the search
    // list's stepping.
    if (key == kit::kKeyEnter) {
        submitPending_ = true;
        return;
    }
    stocksearch::Step(*c_.stockListBox, *c_.stockEdit, key);
}

void CompareUI::PickSearchEntry() {
    if (!missingControl_.empty())
        return;
    VCEdit& edit = *c_.stockEdit;
    if (!stocksearch::TakeChosen(*c_.stockListBox, edit))
        return;
    // The line break is cut from the edit's text directly, so ClampToText follows to fit the edit
    // to the shortened text.
    if (!edit.text.empty() && edit.text.back() == '\n') {
        edit.text.pop_back();
        edit.ClampToText();
    }
    submitPending_ = true;
}

// Runs from Update, which has already checked missingControl_, so the controls are used without
// tests. A full list reports the error and keeps the typed text; no matches just closes the search
// list.
void CompareUI::AddSearchedStock() {
    VCListBox& list = *c_.stockListBox;
    if (entries_.size() >= kMaxEntries) {
        kit::ShowTextError(this, kTextTooManyStocks);
        HideSearchList();
        return;
    }
    if (list.items.empty()) {
        HideSearchList();
        return;
    }
    VCEdit& edit = *c_.stockEdit;
    // With no entry chosen the first match is taken, so Return works straight after typing.
    stocksearch::TakeFirstUnlessChosen(list, edit);
    // A copy, since the edit is emptied below while the entry still needs the text; a trailing
    // line break is cut from the copy only.
    std::string text = edit.text;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (text.empty())
        return;
    CompareStockEntry entry;
    entry.text = text;
    entry.stockNo = stocklist::NumberOf(text);
    entries_.push_back(std::move(entry));
    RestackEntries();
    edit.SetText("");
    // The emptied edit leaves the last results behind: the next Return must not add them again.
    list.SetItems({});
    HideSearchList();
}

// ---------------------------------------------------------------------------------------------------------
// Pointer on the chosen list

void CompareUI::ListDown(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    pressedEntry_ = EntryAt(y);
    draggedEntry_ = -1;
    // Only a press in the move column starts a drag. Elsewhere pressedEntry_ alone is set, and the
    // release decides between removal and opening.
    if (pressedEntry_ >= 0 && InColumn(c_.movePanel, x)) {
        draggedEntry_ = pressedEntry_;
        dragAnchorX_ = x;
        // The offset of the press inside its row: at height 24, y = 50 gives 2. Painting subtracts
        // it from the pointer, 50 - 2 = 48, so the row starts exactly at its own top and does not
        // jump.
        dragAnchorY_ = y % RowHeight();
        pointerX_ = x;
        pointerY_ = y;
    }
}

void CompareUI::ListMove(int32_t x, int32_t y) {
    if (draggedEntry_ < 0)
        return;
    pointerX_ = x;
    pointerY_ = y;
}

void CompareUI::ListUp(int32_t x, int32_t y) {
    if (!missingControl_.empty())
        return;
    // Both indices are cleared as they are read, so no way out of this method leaves one pointing
    // at a row that has moved or gone.
    const int32_t pressed = std::exchange(pressedEntry_, -1);
    if (draggedEntry_ >= 0) {
        const int32_t from = std::exchange(draggedEntry_, -1);
        if (from >= static_cast<int32_t>(entries_.size()))
            return;
        // The row under the pointer; past either end of the rows, the end row.
        const int32_t last = static_cast<int32_t>(entries_.size()) - 1;
        // With four rows of height 24, y = 200 gives 8 and is held to 3. A negative y is handled
        // apart, as -30 / 24 is -1 and no valid place.
        const int32_t to = y < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(y / RowHeight(), last));
        if (to != from) {
            // Moving down it lands after the row under the pointer, moving up before it: either way at `to`
            // once it has left its own place.
            CompareStockEntry moved = std::move(entries_[static_cast<size_t>(from)]);
            // Dragging A in A B C D onto C leaves B C D and inserts at 2, giving B C A D. Dragging
            // D onto B leaves A B C and inserts at 1, giving A D B C.
            entries_.erase(entries_.begin() + from);
            entries_.insert(entries_.begin() + to, std::move(moved));
        }
        RestackEntries();
        return;
    }
    // A press counts only if released on the same row; sliding to another row cancels it.
    if (pressed < 0 || EntryAt(y) != pressed)
        return;
    if (InColumn(c_.delPanel, x)) {
        // Removed from the list only: the profile changes with the next successful comparison.
        entries_.erase(entries_.begin() + pressed);
        RestackEntries();
        return;
    }
    if (PageHost* host = GetHost())
        host->ShowStockInPageframe(entries_[static_cast<size_t>(pressed)].stockNo);
}

// ---------------------------------------------------------------------------------------------------------
// Painting the chosen list

void CompareUI::DrawEntry(const CompareStockEntry& entry, int32_t dx, int32_t dy, bool dragged) {
    const VisualComponent& panel = *c_.stockListPanel;
    const int32_t clip[4] = {panel.left, panel.top, panel.left + panel.width, panel.top + panel.height};
    kit::DrawClipped(c_.boardPanel, clip, dx, dy);
    // The dragged row is drawn as board and text only, without its buttons and separator line.
    if (!dragged) {
        kit::DrawClipped(c_.delPanel, clip, dx, dy);
        kit::DrawClipped(c_.movePanel, clip, dx, dy);
    }
    DrawTextClipped(c_.stockLabel, entry.text, clip, dx, dy);
    if (!dragged)
        kit::DrawClipped(c_.linePanel, clip, dx, dy);
}

void CompareUI::PaintList() {
    if (!missingControl_.empty())
        return;
    const int32_t height = RowHeight();
    const int32_t count = static_cast<int32_t>(entries_.size());
    // An index past the end is treated as no drag, so the access below stays in range.
    const int32_t dragged = draggedEntry_ < count ? draggedEntry_ : -1;
    // While a row is dragged, the rows between its place and the pointer's row make room for it.
    int32_t target = -1;
    // The same rule as in ListUp, so the gap shown is the place where the row will land.
    if (dragged >= 0)
        target = pointerY_ < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(pointerY_ / height, count - 1));
    for (int32_t i = 0; i < count; ++i) {
        if (i == dragged)
            continue;
        int32_t shift = 0;
        // Dragging row 0 onto row 2 at height 24 moves rows 1 and 2 up by 24 and leaves the gap
        // from 48 to 72. The shift exists only in painting; entries_ changes on release.
        if (dragged >= 0 && i > dragged && i <= target)
            shift = -height;
        else if (dragged >= 0 && i < dragged && i >= target)
            shift = height;
        const CompareStockEntry& entry = entries_[static_cast<size_t>(i)];
        DrawEntry(entry, 0, entry.y + shift, false);
    }
    // Drawn last, so the dragged row lies over the others.
    if (dragged >= 0)
        DrawEntry(entries_[static_cast<size_t>(dragged)], pointerX_ - dragAnchorX_, pointerY_ - dragAnchorY_, true);
}
