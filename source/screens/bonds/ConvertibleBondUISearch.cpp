// The convertible-bond table's search: the edit lists the live bonds whose id begins with a typed number or
// whose name holds a typed text, the arrow keys walk the list and a choice scrolls the table to the bond.
#include "screens/bonds/ConvertibleBondUI.h"

#include <algorithm>

#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/TextEncoding.h"

namespace {

// The list box's first visible row brought to the selection (rows are itemHeight apart).
void CbSearchScrollListTo(VCListBox* list, int32_t row) {
    const int32_t height = std::max(list->itemHeight, 1);
    const int32_t visibleRows = std::max(1, (list->height - list->headerOffset) / height);
    const int32_t first = list->scrollY / height;
    if (row < first)
        list->scrollY = row * height;
    else if (row >= first + visibleRows)
        list->scrollY = (row - visibleRows + 1) * height;
}

// The text's first `count` characters, cut on a character boundary.
std::string CbSearchFirstChars(const std::string& text, int32_t count) {
    int offset = 0;
    for (int32_t n = 0; n < count; ++n) {
        const int size = Utf8CharSize(text.c_str(), offset);
        if (size <= 0)
            break;
        offset += size;
    }
    return text.substr(0, static_cast<size_t>(offset));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ConvertibleBondUI::SearchCandidates() const {
    std::vector<std::pair<std::string, std::string>> candidates;
    for (const ConvertibleBondPreset* bond : LiveBonds())
        candidates.emplace_back(bond->cbId, bond->name);
    return candidates;
}

bool ConvertibleBondUI::SearchesIds(const std::string& text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

void ConvertibleBondUI::UpdateSearchList(VisualComponent*, const VCEventArgs&) {
    if (!searchEdit_ || !searchListBox_)
        return;
    std::string text = searchEdit_->text;
    // A text longer than the edit takes (its limit counts characters) is cut on a character boundary.
    if (searchEdit_->maxLength > 0) {
        const std::string cut = CbSearchFirstChars(text, searchEdit_->maxLength);
        if (cut.size() < text.size()) {
            searchEdit_->SetText(cut);
            if (searchEdit_->text == cut)
                return;  // SetText reported the cut text, which listed the bonds
            text = cut;
        }
    }
    if (text.empty())
        return;
    std::vector<std::string> items;
    const bool byId = SearchesIds(text);
    for (const auto& [id, name] : SearchCandidates()) {
        const bool hit = byId ? id.rfind(text, 0) == 0 : name.find(text) != std::string::npos;
        if (hit)
            items.push_back(id + " " + name);
    }
    searchListBox_->SetItems(items);
    searchListBox_->rowIndex = -1;
    searchListBox_->scrollY = 0;
    searchListBox_->Show();
}

void ConvertibleBondUI::OnSearchEditKey(VisualComponent* sender, const VCEventArgs& args) {
    if (!searchEdit_ || !searchListBox_)
        return;
    if (args.key == kKeyReturn) {
        OnSearchButton(sender, args);
        return;
    }
    if (args.key != kKeyUp && args.key != kKeyDown)
        return;
    const int32_t count = static_cast<int32_t>(searchListBox_->items.size());
    // An empty list has nothing to walk to.
    if (count == 0)
        return;
    int32_t row = searchListBox_->rowIndex;
    if (args.key == kKeyDown)
        row = row < 0 || row + 1 >= count ? 0 : row + 1;
    else
        row = row <= 0 || row >= count ? count - 1 : row - 1;
    searchListBox_->rowIndex = row;
    CbSearchScrollListTo(searchListBox_, row);
    const std::string line = searchListBox_->items[static_cast<size_t>(row)];
    // The edit's text changes without listing again: the list being walked stays.
    const VCHandler kept = searchEdit_->handlers[kHandlerChange];
    searchEdit_->handlers[kHandlerChange] = nullptr;
    searchEdit_->SetText(line);
    searchEdit_->handlers[kHandlerChange] = kept;
}

void ConvertibleBondUI::OnSearchEditTouchDown(VisualComponent*, const VCEventArgs&) {
    if (!searchEdit_ || !searchListBox_)
        return;
    searchEdit_->SetText("");
    searchListBox_->Hide();
}

void ConvertibleBondUI::OnSearchListTouchDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!searchEdit_ || !searchListBox_)
        return;
    const int32_t row = searchListBox_->rowIndex;
    if (row < 0 || row >= static_cast<int32_t>(searchListBox_->items.size()))
        return;
    const std::string line = searchListBox_->items[static_cast<size_t>(row)];
    searchEdit_->SetCaret(0);
    const VCHandler kept = searchEdit_->handlers[kHandlerChange];
    searchEdit_->handlers[kHandlerChange] = nullptr;
    searchEdit_->SetText(line);
    searchEdit_->handlers[kHandlerChange] = kept;
    searchListBox_->Hide();
    OnSearchButton(sender, args);
}

void ConvertibleBondUI::OnSearchButton(VisualComponent*, const VCEventArgs&) {
    if (!searchEdit_ || !searchListBox_)
        return;
    if (searchListBox_->items.empty()) {
        searchListBox_->Hide();
        return;
    }
    const int32_t row = searchListBox_->rowIndex;
    if (row < 0 || row >= static_cast<int32_t>(searchListBox_->items.size())) {
        const VCHandler kept = searchEdit_->handlers[kHandlerChange];
        searchEdit_->handlers[kHandlerChange] = nullptr;
        searchEdit_->SetText(searchListBox_->items.front());
        searchEdit_->handlers[kHandlerChange] = kept;
    }
    const std::string& text = searchEdit_->text;
    const std::string id = text.substr(0, text.find(' '));
    searchListBox_->Hide();
    ScrollToBond(id);
}
