// The bottom strip's stock search: the table's listed stocks matched as the edit's text changes.
#include "screens/stock/StockSearchStrip.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "foundation/StockPreset.h"
#include "ui/ScreenKit.h"

// Searches as the user types and hands the chosen stock's number to onChosen_. A text change fills
// the list; the arrow keys walk it, and Enter, a mouse pick or a sole match ends in Choose, which
// cuts the number out of the item's text. Both controls are kept as plain pointers that the
// handlers test before use. browsing_ starts false because it would otherwise silence the search.
void StockSearchStrip::Bind(VCEdit* edit, VCListBox* results) {
    using Self = StockSearchStrip;
    edit_ = edit;
    results_ = results;
    browsing_ = false;
    kit::BindHandler(edit_, this, &Self::OnEditPressed, kHandlerMouseDown);
    kit::BindHandler(edit_, this, &Self::OnKey, kHandlerKeyDown);
    kit::BindHandler(edit_, this, &Self::OnTextChanged, kHandlerChange);
    kit::BindHandler(results_, this, &Self::OnResultChosen, kHandlerMouseUp);
}

bool StockSearchStrip::IsEditFocused() const {
    VCContainer* container = edit_ ? edit_->container : nullptr;
    return container && container->GetFocused() == edit_;
}

// Refuses when any control of the container has the focus, the edit included, so a starting text
// never replaces what is being typed elsewhere. False means nothing was changed.
bool StockSearchStrip::Start(const char* text) {
    if (!edit_ || !text)
        return false;
    VCContainer* container = edit_->container;
    if (container && container->GetFocused())
        return false;
    edit_->SetText(text);
    edit_->SetFocus();
    edit_->SetCaret(9999);
    return true;
}

void StockSearchStrip::OnEditPressed(VisualComponent*, const VCEventArgs&) {
    if (edit_)
        edit_->SetText("");
    kit::Show(results_, false);
}

void StockSearchStrip::OnTextChanged(VisualComponent*, const VCEventArgs&) {
    // browsing_ is true while OnKey puts a result into the edit. Without this test a change event
    // from that would search for the full item text and replace the list being walked.
    if (!edit_ || !results_ || browsing_)
        return;
    const std::string typed = edit_->text;
    if (typed.empty()) {
        results_->Hide();
        return;
    }
    // Reading the first character is valid because empty text has returned above. A number has to
    // begin with the text, while a name may hold it anywhere.
    const bool byNumber = typed[0] >= '0' && typed[0] <= '9';
    std::vector<std::string> items;
    PresetDB& table = StockPreset::Table();
    for (BasePreset* row = table.First(nullptr, 0); row; row = table.Next()) {
        const auto* preset = dynamic_cast<const StockPreset*>(row);
        if (!preset || !preset->Listed())
            continue;
        const bool taken =
            byNumber ? preset->StockNo.rfind(typed, 0) == 0 : preset->Name.find(typed) != std::string::npos;
        if (taken)
            items.push_back(preset->StockNo + " " + preset->Name);
    }
    results_->SetItems(items);
    results_->rowIndex = -1;
    results_->Show();
    results_->BringToTop();
    // A sole match is taken without waiting for Enter. The edit is cleared afterwards, ready for
    // the next search.
    if (items.size() == 1) {
        results_->Hide();
        Choose(items.front());
        edit_->SetText("");
    }
}

void StockSearchStrip::OnKey(VisualComponent*, const VCEventArgs& args) {
    if (!edit_ || !results_)
        return;
    const int32_t count = static_cast<int32_t>(results_->items.size());
    // A reference, so assigning to it moves the list's own selection. With 3 results, Down goes
    // from 2 to 0, and Up goes from 0 or -1 to 2.
    int32_t& row = results_->rowIndex;
    if (args.key == kit::kKeyDown || args.key == kit::kKeyUp) {
        if (count == 0)
            return;
        if (args.key == kit::kKeyDown)
            row = row < 0 || row + 1 >= count ? 0 : row + 1;
        else
            row = row <= 0 ? count - 1 : row - 1;
        browsing_ = true;
        edit_->SetText(results_->items[static_cast<size_t>(row)]);
        browsing_ = false;
        ScrollResultIntoView(row);
    } else if (args.key == kit::kKeyEnter && count > 0) {
        // Copied before the edit is cleared, as the text would be lost otherwise. With a row
        // selected, the edit holds what the arrow keys put there; with none, the first result is
        // taken.
        const std::string chosen = row < 0 ? results_->items.front() : edit_->text;
        results_->Hide();
        edit_->SetText("");
        Choose(chosen);
    }
}

void StockSearchStrip::OnResultChosen(VisualComponent*, const VCEventArgs&) {
    if (!results_)
        return;
    const int32_t row = results_->rowIndex;
    if (row < 0 || row >= static_cast<int32_t>(results_->items.size()))
        return;
    // A copy, so the text handed on does not depend on the list's items while the choice is
    // carried out.
    const std::string chosen = results_->items[static_cast<size_t>(row)];
    results_->Hide();
    Choose(chosen);
}

void StockSearchStrip::Choose(const std::string& itemText) {
    // "2330 Name" gives "2330". Without a space, find returns npos and the whole text is taken as
    // the number.
    const std::string stockNo = itemText.substr(0, itemText.find(' '));
    if (!stockNo.empty() && onChosen_)
        onChosen_(stockNo);
}

void StockSearchStrip::ScrollResultIntoView(int32_t index) {
    int32_t row = 0;
    int32_t column = 0;
    if (!results_ || !results_->GetItemPosition(index, &row, &column))
        return;
    VCListBox& list = *results_;
    const int64_t itemTop = static_cast<int64_t>(row) * list.itemHeight;
    const int64_t itemBottom = itemTop + list.itemHeight;
    // The header takes its part of the height: 120 less 20 leaves 100, so with rows of 20, row 7
    // ends at 160 and scrolls to 60. A row already in view leaves the scroll as it is, apart from
    // the final clamp.
    const int64_t visible = std::max<int64_t>(0, static_cast<int64_t>(list.height) - list.headerOffset);
    int64_t scroll = list.scrollY;
    if (itemTop < scroll)
        scroll = itemTop;
    else if (itemBottom > scroll + visible)
        scroll = itemBottom - visible;
    list.scrollY = static_cast<int32_t>(std::clamp<int64_t>(scroll, 0, INT32_MAX));
}
