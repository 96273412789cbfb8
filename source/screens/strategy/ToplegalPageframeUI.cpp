// The institutional-investor page frame: hosting, switching and sizing its five pages.
#include "screens/strategy/ToplegalPageframeUI.h"

#include <cstdio>
#include <memory>
#include <span>

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "screens/stock/InvestorRanking.h"
#include "screens/strategy/TopLegalChipsUI.h"

namespace {

// Fills slot 0 with the chips page and the slots after it with one ranking page per mode, then
// shows the page whose button is chosen. OnCreate has to run first, because it fills the button
// arrays and pages_ that the other methods read. A page press and a change of role both end in
// SelectPage, which keeps selectedPage_ and decides which tab and date buttons appear. A tab press
// reaches all the ranking pages, a date press only those on show. The date buttons share buttons_
// with the page buttons and come after them.
constexpr int32_t kToplegalChipsPage = 0;
constexpr int32_t kToplegalRangePage = 1;  // the period rankings: the only page with date buttons

// The result counts from `first`, so a date button gives its range and not its slot in the array.
// A null sender is refused because it would otherwise match the empty entry of a button the layout
// lacks.
template <size_t N>
int32_t ToplegalIndexOf(const std::array<VCButton*, N>& buttons, const VisualComponent* sender, size_t first,
                        size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (sender && buttons[first + i] == sender)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Moves `button` so that its right edge touches `next`'s left edge.
void ToplegalPlaceLeftOf(VCButton* button, const VCButton* next) {
    if (button && next)
        button->left = next->left - button->width;
}

}  // namespace

ToplegalPageframeUI::ToplegalPageframeUI() = default;

ToplegalPageframeUI::~ToplegalPageframeUI() = default;

VCButton* ToplegalPageframeUI::GetPageButton(int32_t page) const {
    return page >= 0 && page < kPageCount ? buttons_[static_cast<size_t>(page)] : nullptr;
}

VCButton* ToplegalPageframeUI::GetTabButton(int32_t tab) const {
    return tab >= 0 && tab < kTabCount ? tabButtons_[static_cast<size_t>(tab)] : nullptr;
}

// Null for a range outside the row, and also for a button the layout does not have, so callers
// check the result.
VCButton* ToplegalPageframeUI::GetDateButton(int32_t range) const {
    return range >= 0 && range < kDateCount ? buttons_[static_cast<size_t>(kPageCount + range)] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Creation and closing

void ToplegalPageframeUI::OnCreate(UIBindings* bindings) {
    HostedPagesFrame::OnCreate(bindings);
    using Self = ToplegalPageframeUI;
    char name[32];
    for (int32_t i = 0; i < kPageCount; ++i) {
        std::snprintf(name, sizeof name, "PageButton%d", i);
        buttons_[static_cast<size_t>(i)] =
            kit::Bind<VCButton>(this, name, &Self::OnPageButton, kHandlerMouseUp);
    }
    for (int32_t i = 0; i < kTabCount; ++i) {
        std::snprintf(name, sizeof name, "FuncButton%d", i);
        tabButtons_[static_cast<size_t>(i)] = kit::Bind<VCButton>(this, name, &Self::OnTabButton);
    }
    for (int32_t i = 0; i < kDateCount; ++i) {
        std::snprintf(name, sizeof name, "DateButton%d", i);
        buttons_[static_cast<size_t>(kPageCount + i)] = kit::Bind<VCButton>(this, name, &Self::OnDateButton);
    }
    if (bgPanel_)
        kit::AnchorTo(this, bindings);

    // A layout made again makes its pages again, in place of the ones before.
    pages_.Reset(kPageCount);
    pages_.SetPage(0, PageSlot<CustomUI>(std::make_unique<ToplegalChipsUI>()));
    // The ranking pages are the market area's, made by class name, one per mode.
    for (int32_t mode = 0; mode < InvestorRanking::kModeCount; ++mode) {
        PageArguments arguments;
        arguments.mode = mode;
        std::unique_ptr<CustomUI> ranking = CreateCustomUIByClassName(InvestorRanking::kClassName);
        // A ranking that could not be made still takes its slot, empty, so page 1 + mode keeps
        // matching its button. The arguments go in before the move, which leaves this pointer
        // empty.
        if (ranking)
            ranking->TakePageArguments(arguments);
        pages_.SetPage(1 + mode, PageSlot<CustomUI>(std::move(ranking)));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Pages

void ToplegalPageframeUI::SelectPage(VCButton* button) {
    // A negative result keeps selectedPage_, so the button rows below still follow the last page
    // chosen.
    const int32_t toShow = pages_.Press(button);
    if (toShow >= 0)
        selectedPage_ = toShow;

    // Sets the common case first, tabs shown and dates hidden, then corrects it by page: the chips
    // page has neither row, the range page has both.
    kit::ShowAll(tabButtons_, true);
    for (int32_t range = 0; range < kDateCount; ++range)
        kit::Show(GetDateButton(range), false);
    if (selectedPage_ == kToplegalChipsPage)
        kit::ShowAll(tabButtons_, false);
    if (selectedPage_ == kToplegalRangePage) {
        for (int32_t range = 0; range < kDateCount; ++range)
            kit::Show(GetDateButton(range), true);
    }

    pages_.ShowOnly(toShow, bgBasePanel_);
}

void ToplegalPageframeUI::OnPageButton(VisualComponent* sender, const VCEventArgs&) {
    SelectPage(dynamic_cast<VCButton*>(sender));
}

void ToplegalPageframeUI::OnTabButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : tabButtons_) {
        if (button)
            button->down = sender && button == sender;
    }
    // The loop above has already released the other tabs; an unknown sender leaves them all up and
    // changes no page.
    const int32_t tab = ToplegalIndexOf(tabButtons_, sender, 0, kTabCount);
    if (tab < 0)
        return;
    // Every ranking page takes the side, shown or not, so a page shown later opens on it.
    for (int32_t page = 1; page < static_cast<int32_t>(pages_.Count()); ++page) {
        if (auto* ranking = dynamic_cast<InvestorRanking*>(pages_.Open(page)))
            ranking->SetTab(tab);
    }
}

void ToplegalPageframeUI::OnDateButton(VisualComponent* sender, const VCEventArgs&) {
    for (int32_t range = 0; range < kDateCount; ++range) {
        if (VCButton* button = GetDateButton(range))
            button->down = sender && button == sender;
    }
    const int32_t range = ToplegalIndexOf(buttons_, sender, kPageCount, kDateCount);
    if (range < 0)
        return;
    // Unlike the tab, the range goes only to a page on show. The chips page fails the cast and is
    // skipped.
    for (int32_t page = 0; page < static_cast<int32_t>(pages_.Count()); ++page) {
        if (!pages_.IsShown(page))
            continue;
        if (auto* ranking = dynamic_cast<InvestorRanking*>(pages_.Open(page)))
            ranking->SetRange(range);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Showing, sizing and the role's buttons

void ToplegalPageframeUI::FitRows() {
    for (int32_t page = 0; page < kPageCount; ++page)
        kit::Show(GetPageButton(page), page <= 2);
    const VCButton* last = GetPageButton(2);
    // In this role pages 3 and 4 take the place of page 2, so the date row is measured from button
    // 3.
    if (GameCenter::ServerRole() == kMainForceRole) {
        kit::Show(GetPageButton(3), true);
        kit::Show(GetPageButton(4), true);
        kit::Show(GetPageButton(2), false);
        last = GetPageButton(3);
    }
    if (last) {
        // The row starts a quarter of a button past the last page button: at 400 and 80 wide, that
        // is 400 + 100 = 500. Date buttons 60 wide then stand at 500, 575 and 650. One that is
        // missing takes no space.
        int32_t x = last->left + 5 * last->width / 4;
        for (int32_t range = 0; range < kDateCount; ++range) {
            if (VCButton* button = GetDateButton(range)) {
                button->left = x;
                x += 5 * button->width / 4;
            }
        }
    }
}

void ToplegalPageframeUI::ArrangeControls(int32_t role) {
    // Hides all of them first, so none stays from the role before.
    for (int32_t page = 0; page < kPageCount; ++page)
        kit::Show(GetPageButton(page), false);
    if (role == kMainForceRole) {
        for (int32_t page : {4, 3, 1, 0})
            kit::Show(GetPageButton(page), true);
        // Button 1 has to move before button 0, which is placed against it. With button 3 at 300
        // and widths of 80, they land at 220 and 140.
        ToplegalPlaceLeftOf(GetPageButton(1), GetPageButton(3));
        ToplegalPlaceLeftOf(GetPageButton(0), GetPageButton(1));
    } else {
        for (int32_t page : {2, 1, 0})
            kit::Show(GetPageButton(page), true);
        ToplegalPlaceLeftOf(GetPageButton(0), GetPageButton(1));
    }
    // Offers only the page part of the array, since the date buttons choose no page. SelectPage
    // then brings the tab and date rows in line with the page.
    pages_.Offer(std::span<VCButton* const>(buttons_).first(kPageCount));
    SelectPage(ButtonToSelect());
}
