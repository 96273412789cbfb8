// The broker page frame's picks: the six category buttons and the broker grid they fill, the inline search, the
// search dialog and the favourite mark kept in the member's profile.
#include "screens/market/BrokerPageframeUI.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "foundation/BrokerPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/lists/ViewStockUI.h"

namespace {

// The code of a broker line: the text up to its first blank.
std::string BrokerCodeOfLine(const std::string& line) {
    // The line has the shape BrokerLine builds, so a code must hold no blank itself. "8450 Main
    // Branch" gives "8450"; a line without a blank comes back whole, because substr then runs to
    // the end.
    return line.substr(0, line.find(' '));
}

std::string BrokerLine(const BrokerPreset& broker) {
    return broker.CodeNo + " " + broker.Name;
}

// Every broker of the table in its own order, as the filter and its datum accept them.
template <class Visit>
void ForEachBroker(PresetFilter filter, intptr_t userData, Visit visit) {
    // The cursor carries the place in the table from one find to the next, so both calls must get
    // the same filter and datum. An entry that isn't a BrokerPreset is passed over.
    PresetDB& table = BrokerPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(filter, userData, cursor); preset;
         preset = table.FindNext(filter, userData, cursor))
        if (const auto* broker = dynamic_cast<const BrokerPreset*>(preset))
            visit(*broker);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Favourites

bool BrokerPageframeUI::IsFavoriteBroker(const std::string& code) {
    const UserProfile* profile = UserProfile::Instance();
    if (!profile || code.empty())
        return false;
    const auto& favourites = profile->FavoriteBrokers;
    // The profile holds bare codes, so a saved code may outlive its broker. Such a code counts as
    // no favourite, but it stays in the profile, since this only reads.
    return std::find(favourites.begin(), favourites.end(), code) != favourites.end() &&
           BrokerPreset::Table().FindByName(code) != nullptr;
}

// Without a profile path nothing is written, and a changed favourite lives in memory only.
void BrokerPageframeUI::SaveFavourites() {
    // The profile writes its file whole through a temporary file, so a crash never leaves half a list.
    if (UserProfile* profile = UserProfile::Instance(); profile && !profile->profilePath.empty())
        profile->Save();
}

// The button's down state is read as the state wanted: down adds the chosen code, up removes it.
void BrokerPageframeUI::OnFavoriteButton(VisualComponent*, const VCEventArgs&) {
    if (!favoriteButton_)
        return;
    UserProfile* profile = UserProfile::Instance();
    // Without a chosen broker there is nothing to mark: the button stays up.
    if (chosenCode_.empty() || !profile) {
        favoriteButton_->down = false;
        return;
    }
    auto& favourites = profile->FavoriteBrokers;
    const auto found = std::find(favourites.begin(), favourites.end(), chosenCode_);
    std::string text;
    if (favoriteButton_->down) {
        // A code already in the list is not added twice, and neither a save nor a message follows.
        if (found != favourites.end())
            return;
        favourites.push_back(chosenCode_);
        SaveFavourites();
        ShowMessage(GetText(text, kTextFavouriteAdded), "ok", 0, 0, true);
        return;
    }
    if (found != favourites.end()) {
        // The iterator still holds here: the push_back that could invalidate it lies on the branch
        // that has already returned.
        favourites.erase(found);
        SaveFavourites();
    }
    ShowMessage(GetText(text, kTextFavouriteRemoved), "ok", 0, 0, true);
}

// ---------------------------------------------------------------------------------------------------------
// Categories and the grid

void BrokerPageframeUI::SelectCategory(VisualComponent* sender, const VCEventArgs&) {
    // The six buttons share this handler, so the category is the index at which the sender's
    // pointer is found. Another sender, or null, changes nothing.
    for (int32_t i = 0; i < kCategoryCount; ++i)
        if (sender && sender == categoryButtons_[i])
            ChooseCategory(i);
}

void BrokerPageframeUI::ChooseCategory(int32_t category) {
    if (!ControlsComplete() || category < 0 || category >= kCategoryCount)
        return;
    for (int32_t i = 0; i < kCategoryCount; ++i)
        categoryButtons_[i]->down = i == category;
    category_ = category;
    items_.clear();
    // The pressed cell is an index into the rows just cleared. Kept, it could match a release over
    // a different broker of the new category.
    pressedCell_ = -1;
    // The button's index is itself the datum HasType tests each broker against.
    ForEachBroker(&BrokerPreset::HasType, category, [this](const BrokerPreset& broker) {
        items_.push_back({broker.Name, broker.CodeNo, false});
    });

    // The grid's scroll range: whole rows of the template's height (the product divided, not the count).
    const int64_t n = static_cast<int64_t>(items_.size());
    const int64_t h = cellTemplate_->height;
    // With 3 columns and cells 20 high, 6 brokers give 120 / 3 = 40. 7 brokers give 140 / 3 = 46,
    // plus 20 for the begun row, so 66; in a grid 50 high the range is then 16, while the 40 needs
    // no scrolling and gives 0.
    const int64_t content = n * h / kGridColumns + (n % kGridColumns != 0 ? h : 0);
    const int64_t range = content - brokerGrid_->height;
    gridScrollBar_->max =
        range > 0 ? static_cast<int32_t>(std::min<int64_t>(range, std::numeric_limits<int32_t>::max())) : 0;
    gridScrollBar_->position = 0;

    if (items_.empty()) {
        // A category without brokers chooses none: no label, no mark, no request, and no list of another's.
        chosenCode_.clear();
        SetTopText("");
        favoriteButton_->down = false;
        // This path never reaches RequestBrokerLists, which otherwise drops the earlier ask, so it
        // is dropped here; a late reply would refill the list emptied below.
        ForgetBrokerLists();
        if (ViewStockUI* panel = GetStockPanel())
            panel->FillFromBrokerStocks({});
        SelectStock("", "");
        return;
    }
    // The order matters: RequestBrokerLists takes its broker from TopLabel, which ChooseItem has
    // to set first.
    ChooseItem(0);
    RequestBrokerLists();
}

// This only moves the mark, the label and the favourite state; the caller asks for the lists. An
// index out of range leaves the earlier choice standing.
void BrokerPageframeUI::ChooseItem(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(items_.size()))
        return;
    for (BrokerItem& item : items_)
        item.selected = false;
    BrokerItem& item = items_[static_cast<size_t>(index)];
    item.selected = true;
    chosenCode_ = item.CodeNo;
    SetTopText(item.CodeNo + " " + item.Name);
    favoriteButton_->down = IsFavoriteBroker(chosenCode_);
}

void BrokerPageframeUI::SetTopText(const std::string& text) {
    if (topLabel_ && topLabel_->caption != text)
        topLabel_->caption = text;
}

int32_t BrokerPageframeUI::CellAt(int32_t x, int32_t y) const {
    if (!ControlsComplete())
        return -1;
    const int32_t w = cellTemplate_->width;
    const int32_t h = cellTemplate_->height;
    if (w <= 0 || h <= 0)
        return -1;
    // The template's left is turned into the grid's own coordinates, which the point uses. Rows
    // are counted from the grid's top edge.
    const int64_t left0 = static_cast<int64_t>(cellTemplate_->left) - brokerGrid_->left;
    const int64_t scroll = gridScrollBar_->position;
    for (size_t i = 0; i < items_.size(); ++i) {
        const int64_t column = static_cast<int64_t>(i % kGridColumns);
        const int64_t row = static_cast<int64_t>(i / kGridColumns);
        const int64_t left = left0 + column * w;
        const int64_t top = row * h - scroll;
        // With cells 100 by 20, left0 at 0 and a scroll of 10, the point (150, 25) falls in cell
        // 4: column 1 spans 100 to 200 and row 1 spans 10 to 30. A point exactly on an edge
        // belongs to no cell.
        if (left < x && x < left + w && top < y && y < top + h)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void BrokerPageframeUI::OnBrokerGridPress(VisualComponent*, const VCEventArgs& args) {
    const int32_t cell = CellAt(args.x, args.y);
    if (cell >= 0)
        pressedCell_ = cell;
}

void BrokerPageframeUI::OnBrokerGridRelease(VisualComponent*, const VCEventArgs& args) {
    const int32_t cell = CellAt(args.x, args.y);
    // A release counts only on the cell that took the press, so dragging to another cell chooses
    // nothing. The cell is worked out anew from the current scroll position.
    if (cell < 0 || cell != pressedCell_)
        return;
    ChooseItem(cell);
    RequestBrokerLists();
}

void BrokerPageframeUI::PaintBrokerGrid(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // One template control is drawn once per visible broker, so its caption and down state are
    // borrowed and put back after the loop.
    const std::string caption = cellTemplate_->caption;
    const bool down = cellTemplate_->down;
    const int32_t w = cellTemplate_->width;
    const int32_t h = cellTemplate_->height;
    for (size_t i = 0; i < items_.size(); ++i) {
        const int64_t dx = static_cast<int64_t>(i % kGridColumns) * w;
        const int64_t dy = static_cast<int64_t>(i / kGridColumns) * h - gridScrollBar_->position;
        // Cells wholly outside the grid are not drawn (the container clips the rest).
        if (dy + h <= 0 || dy >= brokerGrid_->height)
            continue;
        cellTemplate_->caption = items_[i].Name;
        cellTemplate_->down = items_[i].selected;
        kit::DrawPlaced(cellTemplate_, cellTemplate_->left + static_cast<int32_t>(dx),
                        cellTemplate_->top + static_cast<int32_t>(dy));
    }
    cellTemplate_->caption = caption;
    cellTemplate_->down = down;
}

// ---------------------------------------------------------------------------------------------------------
// Searches

void BrokerPageframeUI::TakeBrokerLine(const std::string& line) {
    // A broker taken from a search becomes the chosen one too, so the favourite mark acts on the broker shown.
    const std::string code = BrokerCodeOfLine(line);
    // The broker may belong to another category. Then no cell is marked, and the grid and its
    // category stay as they are.
    for (BrokerItem& item : items_)
        item.selected = item.CodeNo == code;
    chosenCode_ = code;
    SetTopText(line);
    favoriteButton_->down = IsFavoriteBroker(code);
    RequestBrokerLists();
}

void BrokerPageframeUI::SearchBrokers(const std::string& text) {
    if (!ControlsComplete())
        return;
    if (text.empty()) {
        searchList_->Hide();
        return;
    }
    std::vector<std::string> found;
    const bool byCode = text[0] >= '0' && text[0] <= '9';
    ForEachBroker(nullptr, 0, [&](const BrokerPreset& broker) {
        // The text "84" matches code "8450" but not "9841". A code shorter than the text never
        // matches. Names match anywhere, with case counting.
        const bool match = byCode ? broker.CodeNo.compare(0, text.size(), text) == 0
                                  : broker.Name.find(text) != std::string::npos;
        if (match)
            found.push_back(BrokerLine(broker));
    });
    searchList_->SetItems(found);
    // No row counts as picked in the new list; OnSearchListPick ignores a negative index.
    searchList_->rowIndex = -1;
    searchList_->Show();
    // A single match needs no pick. The matches are held in a local, so the nested search that
    // clearing the edit sets off cannot disturb them.
    if (found.size() == 1) {
        searchEdit_->SetText("");  // its change handler hides the list
        TakeBrokerLine(found.front());
    }
    // The list stays up only when there are at least two brokers to choose between.
    if (found.size() < 2)
        searchList_->Hide();
    else
        searchList_->BringToTop();
}

void BrokerPageframeUI::OnSearchTextChanged(VisualComponent*, const VCEventArgs&) {
    if (searchEdit_)
        SearchBrokers(searchEdit_->text);
}

void BrokerPageframeUI::OnSearchEditPress(VisualComponent*, const VCEventArgs&) {
    if (!searchEdit_ || !searchList_)
        return;
    searchEdit_->SetText("");
    searchList_->Hide();
}

void BrokerPageframeUI::OnSearchListPick(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t index = searchList_->rowIndex;
    if (index < 0 || index >= static_cast<int32_t>(searchList_->items.size()))
        return;
    // The line is copied, so it no longer depends on the list's items while the edit is cleared
    // and the broker taken.
    const std::string line = searchList_->items[static_cast<size_t>(index)];
    searchEdit_->SetText("");
    TakeBrokerLine(line);
    searchList_->Hide();
}

void BrokerPageframeUI::OnSearchButton(VisualComponent*, const VCEventArgs&) {
    if (CustomUI* dialog = searchDialog_.Get())
        dialog->ShowModal(true);
}

void BrokerPageframeUI::OnChildClosed(UI* child, int32_t result) {
    ViewPageframeUI::OnChildClosed(child, result);
    // The base sees every closed child first. Only the search dialog closed with OK goes on, so a
    // cancelled search keeps the current broker.
    if (!child || child != searchDialog_.Peek() || result != kResultOk || !ControlsComplete())
        return;
    // The dialog is read through the BrokerLinePicker interface alone. A dialog without it counts
    // as an empty line, which takes no broker.
    const auto* picker = dynamic_cast<const BrokerLinePicker*>(child);
    const std::string line = picker ? picker->GetPickedLine() : std::string();
    if (!line.empty())
        TakeBrokerLine(line);
}
