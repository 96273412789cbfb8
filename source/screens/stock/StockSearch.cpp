// The type-ahead stock search over the local stock table.
#include "screens/stock/StockSearch.h"

#include <algorithm>
#include <vector>

#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "ui/ScreenKit.h"

namespace stocksearch {

// Runs a type-ahead search whose state lives entirely in the edit and the list: the text, the
// caret and rowIndex, where -1 means nothing chosen. Choosing writes edit.text directly and leaves
// the caret, which is what lets this function remove the completion. After typing "23" and
// choosing "2330 Name", a further "3" gives "23330 Name" with the caret at 3, cut to "233". A
// caret at 0 or at the end cuts nothing.
std::string CutAtCaret(VCEdit& edit) {
    const auto length = static_cast<int32_t>(edit.text.size());
    if (edit.caret > 0 && edit.caret < length) {
        edit.text.resize(static_cast<size_t>(VCEdit::SnapToChar(edit.text, edit.caret)));
        edit.ClampToText();
    }
    return edit.text;
}

std::vector<std::string> Matches(const std::string& typed) {
    // Empty text counts as a name search and is found in any name, so it lists every stock that
    // passes the listing test.
    const bool byNumber = !typed.empty() && typed[0] >= '0' && typed[0] <= '9';
    std::vector<std::string> items;
    PresetDB& table = StockPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* row = table.FindFirst(nullptr, 0, cursor); row;
         row = table.FindNext(nullptr, 0, cursor)) {
        const auto* stock = dynamic_cast<const StockPreset*>(row);
        if (!stock || (stock->IsListed != 1 && stock->IsListed != 2))
            continue;
        const bool match = byNumber ? stock->StockNo.compare(0, typed.size(), typed) == 0
                                    : stock->Name.find(typed) != std::string::npos;
        if (match)
            items.push_back(stock->StockNo + " " + stock->Name);
    }
    return items;
}

void ListMatches(VCListBox& list, const std::string& typed) {
    list.SetItems(Matches(typed));
    // Dropping the old index keeps a choice among the former results from being read as one among
    // the new.
    list.rowIndex = -1;
    list.scrollY = 0;
    list.Show();
    list.BringToTop();
}

// The index must be valid for list.items; it is not checked here. With rows of 20 in a height of
// 100, index 7 spans 140 to 160 and scrolls to 60; going back to index 1 scrolls to 20.
void Choose(VCListBox& list, VCEdit& edit, int32_t index) {
    list.rowIndex = index;
    const int64_t h = list.itemHeight;
    const int64_t top = int64_t{index} * h;
    if (top + h - list.scrollY > list.height)
        list.scrollY = static_cast<int32_t>(std::max<int64_t>(0, top + h - list.height));
    else if (top < list.scrollY)
        list.scrollY = static_cast<int32_t>(top);
    edit.text = list.items[static_cast<size_t>(index)];
    edit.ClampToText();
}

void Step(VCListBox& list, VCEdit& edit, int32_t key) {
    if (key != kit::kKeyUp && key != kit::kKeyDown)
        return;
    const auto count = static_cast<int32_t>(list.items.size());
    if (count == 0)
        return;
    const int32_t s = list.rowIndex;
    // With 5 results, Down from 4 or from no choice goes to 0, and Up from 0 or from no choice
    // goes to 4.
    if (key == kit::kKeyDown)
        Choose(list, edit, s < 0 || s + 1 >= count ? 0 : s + 1);
    else
        Choose(list, edit, s <= 0 || s >= count ? count - 1 : s - 1);
}

void TakeFirstUnlessChosen(const VCListBox& list, VCEdit& edit) {
    if (list.rowIndex < 0 || list.rowIndex >= static_cast<int32_t>(list.items.size())) {
        edit.text = list.items.front();
        edit.ClampToText();
    }
}

void Restart(VCListBox& list, VCEdit& edit) {
    edit.SetText("");
    list.Hide();
}

bool TakeChosen(VCListBox& list, VCEdit& edit) {
    if (list.rowIndex < 0 || list.rowIndex >= static_cast<int32_t>(list.items.size()))
        return false;
    edit.text = list.items[static_cast<size_t>(list.rowIndex)];
    edit.ClampToText();
    list.Hide();
    return true;
}

}  // namespace stocksearch
