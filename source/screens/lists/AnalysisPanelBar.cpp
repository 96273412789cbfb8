// The page frame's page buttons and analysis panels: which buttons the product role shows, their places, the
// button pressed and the panel it shows.
#include "screens/lists/AnalysisPanelBar.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "controls/VCButton.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/LayoutScaling.h"
#include "ui/ScreenKit.h"

namespace {

// The product's page buttons in the watch-list page, left to right; the bond column adds button 21. Button
// 25, the full-width K-line, stands beside the plain K-line of role 4: no other row lists it.
struct PanelBarRoleButtons {
    // Numbers index buttons_. Order matters: ArrangeForRole leaves the last two where the layout
    // put them and lines the others up to their left.
    std::vector<int32_t> plain;
    // Number 21 here is PageButton21, not CbButton, which answers to kBondButtonNumber. Role 3 has
    // the same list in both columns.
    std::vector<int32_t> withBond;
};
// The row number is the role. ArrangeForRole indexes buttons_ with these numbers unchecked, so
// each must stay below kButtonCount; the highest in use is 28.
const PanelBarRoleButtons kPanelBarRoleButtons[] = {
    {{0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 12, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {13, 14, 15, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {16, 17, 18, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{0, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{0, 20, 25, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 20, 25, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{0, 22, 28, 1, 2, 3, 4, 5, 6, 7, 26, 24, 23, 27, 10, 11},
     {0, 21, 22, 28, 1, 2, 3, 4, 5, 6, 7, 26, 24, 23, 27, 10, 11}},
};

}  // namespace

void AnalysisPanelBar::Bind(SelectedStock& stock, VisualComponent* basePanel) {
    for (int32_t i = 0; i < kButtonCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "PageButton%d", i);
        buttons_[i] = kit::Find<VCButton>(&frame_, name);
    }
    bondButton_ = kit::Find<VCButton>(&frame_, "CbButton");
    basePanel_ = basePanel;
    // Only buttons that were found become entries, so the loops over entries_ need no null test.
    entries_.clear();
    for (VCButton* button : buttons_) {
        if (button)
            entries_.push_back({button, button->hint});
    }
    if (bondButton_)
        entries_.push_back({bondButton_, bondButton_->hint});
    for (const Entry& entry : entries_) {
        // The shown panel's tab stays highlighted while the member works in the panel: a plain button lets
        // go of its highlight when the focus leaves it.
        entry.button->selectable = true;
        kit::BindHandler(entry.button, this, &AnalysisPanelBar::OnButtonReleased, kHandlerMouseUp);
    }
    panels_.clear();
    // The class name is the key that Show looks up with a button's hint, so a hint must match it
    // exactly to bring up a panel.
    for (const char* className : kAnalysisPanelClasses)
        panels_[className].panel = PageSlot<CustomUI>(MakeAnalysisPanel(className, stock));
}

// With both containers empty, a later Show finds no entry and no panel and does nothing.
void AnalysisPanelBar::Close() {
    for (auto& [className, slot] : panels_)
        slot.panel.Close();
    panels_.clear();
    entries_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

VCButton* AnalysisPanelBar::GetButton(int32_t number) const {
    if (number == kBondButtonNumber)
        return bondButton_;
    return number >= 0 && number < kButtonCount ? buttons_[number] : nullptr;
}

void AnalysisPanelBar::OnButtonReleased(VisualComponent* sender, const VCEventArgs&) {
    Show(dynamic_cast<VCButton*>(sender));
}

std::vector<int32_t> AnalysisPanelBar::PageButtonsOfRole(int32_t role, bool withBond) {
    if (role < 0 || role >= static_cast<int32_t>(std::size(kPanelBarRoleButtons)))
        return {};
    return withBond ? kPanelBarRoleButtons[role].withBond : kPanelBarRoleButtons[role].plain;
}

// Hides the page buttons of the last layout, places the new ones, then shows the chosen panel. The
// layout step comes before selected_ is read because ArrangeForRole may replace the choice.
// Arranging again with the same choice leaves its panel alone, as Show returns early for it.
void AnalysisPanelBar::Arrange(int32_t role, bool withBond, bool watchListPage, VCButton* plusButton) {
    for (VCButton* button : buttons_)
        kit::Show(button, false);
    arrangedWithBond_ = withBond;
    if (watchListPage)
        ArrangeForRole(role, withBond, plusButton);
    else
        ArrangeDerived(withBond, plusButton);
    VCButton* selected = GetButton(selected_);
    if (!selected)
        selected = bondButton_ && bondButton_->visible ? bondButton_ : buttons_[0];
    Show(selected);
}

void AnalysisPanelBar::ArrangeForRole(int32_t role, bool withBond, VCButton* plusButton) {
    const std::vector<int32_t> listed = PageButtonsOfRole(role, withBond);
    for (int32_t index : listed)
        kit::Show(buttons_[index], true);
    // The last two keep their places; each one before them goes just left of the next bound one.
    VCButton* right = nullptr;
    // Walks from right to left. With button 10 at 900 and buttons 9 and 8 each 80 wide, 9 goes to
    // 820 and 8 to 740. A missing button is skipped without leaving a gap, because right still
    // points at the last one found.
    for (size_t i = listed.size(); i-- > 0;) {
        VCButton* button = buttons_[listed[i]];
        if (!button)
            continue;
        if (i + 2 < listed.size() && right)
            button->left = right->left - button->width;
        right = button;
    }
    // After the loop, right is the leftmost button found. With it at 200 and a plus button 40
    // wide, the plus button goes to 140.
    if (right && plusButton)
        plusButton->left = right->left - plusButton->width * 3 / 2;
    // The bond button's number is in no list, so a bond choice also gives way to the role's first
    // button here.
    if (!listed.empty() && std::find(listed.begin(), listed.end(), selected_) == listed.end())
        selected_ = listed.front();
}

// Works leftwards from button 1, which stays put: the bond button must be placed before button 0,
// whose place depends on it. With button 1 at 300, a bond button 60 wide goes to 240 and a button
// 0 of 80 to 160; without a bond, button 0 goes to 220.
void AnalysisPanelBar::ArrangeDerived(bool withBond, VCButton* plusButton) {
    for (VCButton* button : buttons_)
        kit::Show(button, true);
    VCButton* first = buttons_[0];
    VCButton* second = buttons_[1];
    if (bondButton_) {
        if (first)
            bondButton_->top = first->top;
        bondButton_->Hide();
        if (withBond) {
            bondButton_->Show();
            if (second)
                bondButton_->left = second->left - bondButton_->width;
        }
    }
    if (first) {
        if (bondButton_ && bondButton_->visible)
            first->left = bondButton_->left - first->width;
        else if (second)
            first->left = second->left - first->width;
        if (plusButton)
            plusButton->left = first->left - plusButton->width * 3 / 2;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Panels

CustomUI* AnalysisPanelBar::FindPanel(const std::string& className) const {
    const auto found = panels_.find(className);
    return found == panels_.end() ? nullptr : found->second.panel.Get();
}

std::string AnalysisPanelBar::GetShownClass() const {
    for (const auto& [className, slot] : panels_) {
        if (slot.shown)
            return className;
    }
    return {};
}

// Does nothing until the panel is loaded, so callers open it first.
void AnalysisPanelBar::Place(CustomUI* panel) const {
    if (!panel || !panel->IsLoaded() || !basePanel_)
        return;
    panel->RequestResize(basePanel_->width, basePanel_->height);
    // A panel scales its layout with the window's width alone, so on a narrower base panel it would run past
    // the window's edge: it is laid out for the window width at which its design width fills the base. The
    // watch-list page's own base (within rounding) keeps the window's layout.
    if (windowWidth_ > 0) {
        // With a window as wide as kDesignWidth, drawnFor is 1184. A base panel of 592 then gives
        // a fitted width of half kDesignWidth, while one of 1182 or more is left alone. The 64-bit
        // products cannot overflow.
        const int64_t drawnFor = int64_t{windowWidth_} * kPanelDesignWidth / kDesignWidth;
        const int64_t fitted = int64_t{basePanel_->width} * kDesignWidth / kPanelDesignWidth;
        if (basePanel_->width + 2 < drawnFor && fitted > 0)
            panel->OnResize(static_cast<int32_t>(fitted), windowHeight_);
    }
    panel->SetHomePosition(basePanel_->left, basePanel_->top);
}

// Only stores the size: a panel already shown keeps its layout until PlaceShown or another
// placing.
void AnalysisPanelBar::SetWindowSize(int32_t width, int32_t height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

// Notes the panel now shown, sets the buttons and finds the new panel, then swaps the two. A
// button whose hint matches no panel still goes down and becomes the choice, but the old panel is
// hidden and none replaces it.
void AnalysisPanelBar::Show(VCButton* button) {
    PanelSlot* shown = nullptr;
    for (auto& [className, slot] : panels_) {
        if (slot.shown) {
            shown = &slot;
            break;
        }
    }
    PanelSlot* target = nullptr;
    for (const Entry& entry : entries_) {
        entry.button->down = false;
        // No early exit after a match: the remaining buttons still have to be lifted.
        if (!button || entry.button != button)
            continue;
        entry.button->down = true;
        for (int32_t i = 0; i <= kBondButtonNumber; ++i) {
            if (GetButton(i) == button)
                selected_ = i;
        }
        const auto found = panels_.find(entry.hint);
        if (found != panels_.end())
            target = &found->second;
    }
    if (target && target == shown)
        return;
    if (shown) {
        shown->shown = false;
        shown->panel.Open();
        shown->panel.Hide();
    }
    if (!target)
        return;
    // Marked before opening, so a panel that fails to open still counts as the shown one, and
    // PlaceShown tries to open it again.
    target->shown = true;
    if (!target->panel.Open())
        return;
    CustomUI* panel = target->panel.Get();
    // Placed while not yet visible, so it appears at its final size and position.
    Place(panel);
    panel->SetVisible(true);
    panel->BringToFront(&frame_);
}

void AnalysisPanelBar::PlaceShown() {
    for (auto& [className, slot] : panels_) {
        if (slot.shown && slot.panel.Open()) {
            Place(slot.panel.Get());
            return;
        }
    }
}

void AnalysisPanelBar::BringShownToFront() {
    for (auto& [className, slot] : panels_) {
        // Uses GetOpened where PlaceShown uses Open: a change of stacking order is no reason to
        // open a panel.
        if (CustomUI* panel = slot.panel.GetOpened(); slot.shown && panel)
            panel->BringToFront(&frame_);
    }
}
