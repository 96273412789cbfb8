// The main frame's market page.
#include "screens/market/MarketPageframeUI.h"

#include <cstdio>
#include <memory>

#include "controls/VCButton.h"
#include "controls/VCObjectList.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/market/MarketPlexaUI.h"
#include "ui/UIList.h"

// Hosts six market screens behind a row of page buttons and lets the role decide which buttons
// show. OnCreate binds the buttons and fills the page slots; ArrangeControls then lays out the
// role's buttons, hands them to pages_ and selects one. The tab in current_ links the calls:
// SetTab stores a wish, ButtonToSelect looks it up among the offered buttons, and SelectPage
// writes back the page that was really opened.
MarketPageframeUI::MarketPageframeUI() = default;

MarketPageframeUI::~MarketPageframeUI() = default;

// The numbers are page slots, equal to the PageButton suffixes and the SetPage indexes in
// OnCreate, so all three have to change together.
std::vector<int32_t> MarketPageframeUI::ButtonsOfRole(int32_t role) {
    if (role == 0)
        return {0, 1, 2, 3, 4};
    if (role >= 1 && role <= 5)
        return {0, 1, 2, 3};
    if (role == 6)
        return {0, 1, 2, 3, 5};
    return {};
}

void MarketPageframeUI::OnCreate(UIBindings* bindings) {
    HostedPagesFrame::OnCreate(bindings);
    expPanel_ = kit::Bind(this, "ExpPanel");
    for (int32_t i = 0; i < kPageCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "PageButton%d", i);
        pageButtons_[static_cast<size_t>(i)] =
            kit::Bind<VCButton>(this, name, &MarketPageframeUI::OnPageButton, kHandlerMouseUp);
    }
    topPanel_ = kit::Bind(this, "TopPanel");
    kit::AnchorTo(this, bindings);
    pages_.Reset(kPageCount);
    pages_.SetPage(0, PageSlot<CustomUI>(CreateCustomUIByClassName("MarketUI")));
    pages_.SetPage(1, PageSlot<CustomUI>(std::make_unique<MarketBigKUI>(MarketBigKUI::kListedIndex)));
    pages_.SetPage(2, PageSlot<CustomUI>(std::make_unique<MarketBigKUI>(MarketBigKUI::kOtcIndex)));
    pages_.SetPage(3, PageSlot<CustomUI>(std::make_unique<MarketFutureBigKUI>()));
    pages_.SetPage(4, PageSlot<CustomUI>(CreateCustomUIByClassName("MarketRiruvUI")));
    pages_.SetPage(5, PageSlot<CustomUI>(std::make_unique<MarketPlexaUI>()));
}

VCButton* MarketPageframeUI::GetPageButton(int32_t page) const {
    return page >= 0 && page < kPageCount ? pageButtons_[static_cast<size_t>(page)] : nullptr;
}

// The tab is stored unchecked because ButtonToSelect falls back to the first offered button.
// OnHidden puts current_ back to 0, so a tab meant for the next showing must be set after the
// frame was hidden.
void MarketPageframeUI::SetTab(int32_t tab) {
    current_ = tab;
    if (IsVisible())
        selectionApplied_ = false;
}

void MarketPageframeUI::TakePageArguments(const PageArguments& arguments) {
    if (arguments.mode != PageArguments::kNoMode)
        SetTab(arguments.mode);
}

VCButton* MarketPageframeUI::ButtonToSelect() const {
    const std::vector<ShownButton>& offered = pages_.Offered();
    for (const ShownButton& shown : offered) {
        if (shown.page == current_)
            return shown.button;
    }
    return offered.empty() ? nullptr : offered.front().button;
}

void MarketPageframeUI::SelectPage(VCButton* button) {
    // A negative answer leaves current_ alone but is still passed on to ShowOnly.
    const int32_t toShow = pages_.Press(button);
    if (toShow >= 0)
        current_ = toShow;
    pages_.ShowOnly(toShow, bgBasePanel_);
}

void MarketPageframeUI::OnPageButton(VisualComponent* sender, const VCEventArgs&) {
    SelectPage(dynamic_cast<VCButton*>(sender));
}

void MarketPageframeUI::ArrangeControls(int32_t role) {
    for (VCButton* button : pageButtons_) {
        if (button)
            button->Hide();
    }
    std::vector<VCButton*> offered;
    for (int32_t page : ButtonsOfRole(role)) {
        if (VCButton* button = GetPageButton(page))
            offered.push_back(button);
    }
    for (VCButton* button : offered)
        button->Show();
    // The last two keep their layout place; each earlier one touches the one to its right.
    for (int32_t i = static_cast<int32_t>(offered.size()) - 3; i >= 0; --i) {
        // Runs right to left because each button reads the settled left of its neighbour. With
        // five buttons it places 2, 1 and 0; with two or fewer nothing moves.
        VCButton* button = offered[static_cast<size_t>(i)];
        button->left = offered[static_cast<size_t>(i) + 1]->left - button->width;
    }
    // Must come before ButtonToSelect, which searches the offered list.
    pages_.Offer(pageButtons_);
    SelectPage(ButtonToSelect());
}
