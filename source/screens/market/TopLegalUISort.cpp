// The institutional ranking screen's column sorting: the sort buttons cycle their slot through descending,
// ascending and unsorted, the arrows mirror the slots, and each list of the mode is sorted by its own arrows.
#include "screens/market/TopLegalUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "ui/TextIds.h"

namespace {

// Turns a click on a column button into a new order of the rows. Each button handler maps its
// button to one of twelve shared slots, and ClickSort advances that slot, updates the arrows and
// has the current mode's lists sorted and laid out again. The slots are the only record of the
// chosen order, so SortList can rebuild it from them at any time. The period lists read pairs of
// slots and the detail lists blocks of six, so the same slot serves different lists in different
// modes.
enum class TopLegalKey { kChangePercent, kValue, kFigure1, kFigure2, kCount1, kCount2, kCount3, kCount4, kVolume, kAmount };

// Every column comes back as a double, so one comparator serves them all. NaN and infinity become
// 0, because a NaN would break the strict ordering std::sort relies on.
double TopLegalKeyOf(const TopLegalRow& row, TopLegalKey key) {
    double value = 0.0;
    switch (key) {
    case TopLegalKey::kChangePercent: value = row.changePercent; break;
    case TopLegalKey::kValue: value = row.value; break;
    case TopLegalKey::kFigure1: value = row.figure1; break;
    case TopLegalKey::kFigure2: value = row.figure2; break;
    case TopLegalKey::kCount1: value = row.count1; break;
    case TopLegalKey::kCount2: value = row.count2; break;
    case TopLegalKey::kCount3: value = row.count3; break;
    case TopLegalKey::kCount4: value = row.count4; break;
    case TopLegalKey::kVolume: value = row.volume; break;
    case TopLegalKey::kAmount: value = row.amount; break;
    }
    // A figure that is no number sorts as none.
    return std::isfinite(value) ? value : 0.0;
}

// Equal keys compare false both ways, as std::sort requires, but their order among themselves is
// not kept.
void TopLegalSortBy(TopLegalUI::Rows& rows, TopLegalKey key, bool descending) {
    std::sort(rows.begin(), rows.end(), [key, descending](const auto& a, const auto& b) {
        const double left = TopLegalKeyOf(*a, key);
        const double right = TopLegalKeyOf(*b, key);
        return descending ? left > right : left < right;
    });
}

// The keys of the six columns of the detail lists, by list.
constexpr TopLegalKey kTopLegalNetKeys[6] = {TopLegalKey::kChangePercent, TopLegalKey::kValue, TopLegalKey::kFigure1,
                                             TopLegalKey::kFigure2,       TopLegalKey::kCount1, TopLegalKey::kCount2};
// A key's place must match its arrow's place in the block of six. The last four follow what
// DrawRow prints for this list: figure1, the volume, count3 and count4.
constexpr TopLegalKey kTopLegalRatioKeys[6] = {TopLegalKey::kChangePercent, TopLegalKey::kValue, TopLegalKey::kFigure1,
                                               TopLegalKey::kVolume,        TopLegalKey::kCount3, TopLegalKey::kCount4};
constexpr TopLegalKey kTopLegalAmountKeys[6] = {TopLegalKey::kChangePercent, TopLegalKey::kValue, TopLegalKey::kAmount,
                                                TopLegalKey::kVolume,        TopLegalKey::kCount3, TopLegalKey::kCount4};
// The first of the two arrows of each period list.
constexpr int32_t kTopLegalPeriodArrows[4] = {0, 2, 6, 8};

}  // namespace

void TopLegalUI::OnFSortButton(VisualComponent* sender, const VCEventArgs&) {
    for (size_t k = 0; k < fSortButtons_.size(); ++k) {
        if (sender && fSortButtons_[k] == sender)
            ClickSort(static_cast<int32_t>(k), 0, 5);
    }
}

// The second block starts at slot 6, so button 2 drives slot 8, and a click clears only slots 6 to
// 11.
void TopLegalUI::OnSSortButton(VisualComponent* sender, const VCEventArgs&) {
    for (size_t k = 0; k < sSortButtons_.size(); ++k) {
        if (sender && sSortButtons_[k] == sender)
            ClickSort(6 + static_cast<int32_t>(k), 6, 11);
    }
}

// Drives slots 2 and 3, the pair of period list 1. The range 1 to 0 is empty, so the other slots
// keep their state.
void TopLegalUI::OnISortButton(VisualComponent* sender, const VCEventArgs&) {
    for (size_t k = 0; k < iSortButtons_.size(); ++k) {
        if (sender && iSortButtons_[k] == sender)
            ClickSort(2 + static_cast<int32_t>(k), 1, 0);
    }
}

void TopLegalUI::OnTSortButton(VisualComponent* sender, const VCEventArgs&) {
    for (size_t k = 0; k < tSortButtons_.size(); ++k) {
        if (sender && tSortButtons_[k] == sender)
            ClickSort(8 + static_cast<int32_t>(k), 1, 0);
    }
}

void TopLegalUI::ClickSort(int32_t slot, int32_t first, int32_t last) {
    if (!ControlsComplete())
        return;
    // A reference, so the new state is already in the array when ShowArrow and SortLists read it.
    int32_t& own = sortSlots_[static_cast<size_t>(slot)];
    own = own == kSortNone ? kSortDown : own == kSortDown ? kSortUp : kSortNone;
    for (int32_t k = first; k <= last; ++k) {
        if (k != slot) {
            sortSlots_[static_cast<size_t>(k)] = kSortNone;
            ShowArrow(k);
        }
    }
    ShowArrow(slot);
    SortLists();
}

void TopLegalUI::ShowArrow(int32_t slot) {
    VCButton* arrow = arrowButtons_[static_cast<size_t>(slot)];
    const int32_t state = sortSlots_[static_cast<size_t>(slot)];
    arrow->Hide();
    if (state == kSortNone)
        return;
    arrow->down = state == kSortDown;
    arrow->caption = texts::Of(state == kSortDown ? texts::kFallMark : texts::kRiseMark);
    arrow->Show();
}

void TopLegalUI::SortLists() {
    for (int32_t list = 0; list < kListCount; ++list) {
        if (ListInMode(list, mode_))
            SortList(list);
    }
    // Sorting moves rows but not their stored y, which RowAt uses for touches, while DrawRows
    // places rows by index. Without a new layout a touch could pick another row than the one drawn
    // there.
    LayoutRows();
}

void TopLegalUI::SortList(int32_t list) {
    Rows& rows = lists_[static_cast<size_t>(list)];
    if (rows.size() < 2)
        return;
    // A rebuild or a sort moves rows: a press waiting for its release no longer names its row.
    if (pressed_.list == list) {
        // With the list back at -1, OnRowUp returns early and the release opens no stock.
        pressed_ = RowRef();
        pressedCode_.clear();
    }
    const auto shown = [this](int32_t slot) { return sortSlots_[static_cast<size_t>(slot)] != kSortNone; };
    const auto descending = [this](int32_t slot) { return sortSlots_[static_cast<size_t>(slot)] == kSortDown; };
    if (list < 4) {
        // List 2 starts at slot 6: slot 6 sorts by change percent and slot 7 by value. The first
        // is tested first, so it decides when both are set.
        const int32_t arrow = kTopLegalPeriodArrows[list];
        if (shown(arrow))
            TopLegalSortBy(rows, TopLegalKey::kChangePercent, descending(arrow));
        else if (shown(arrow + 1))
            TopLegalSortBy(rows, TopLegalKey::kValue, descending(arrow + 1));
        else
            TopLegalSortBy(rows, TopLegalKey::kValue, true);
        return;
    }
    // Even lists read slots 0 to 5 and odd ones 6 to 11, so the two detail lists of a mode sort
    // independently.
    const int32_t firstArrow = list % 2 == 0 ? 0 : 6;
    const TopLegalKey* keys = list <= 5 ? kTopLegalNetKeys : list == 6 ? kTopLegalRatioKeys : kTopLegalAmountKeys;
    int32_t sum = 0;
    for (int32_t k = 0; k < 6; ++k)
        sum += sortSlots_[static_cast<size_t>(firstArrow + k)];
    // Unsorted counts 2, so six unsorted slots give 12, while a single ascending one already
    // lowers the sum to 11 and a descending one to 10. Above 11 therefore means no column is
    // chosen, and the list's default order applies.
    if (sum > 11) {
        TopLegalSortBy(rows, list == 7 ? TopLegalKey::kAmount : TopLegalKey::kFigure1, true);
        return;
    }
    // Each set slot sorts the whole list again, so the last one found decides the order.
    for (int32_t k = 0; k < 6; ++k) {
        if (shown(firstArrow + k))
            TopLegalSortBy(rows, keys[k], descending(firstArrow + k));
    }
}
