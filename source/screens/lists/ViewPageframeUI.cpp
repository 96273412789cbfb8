// The page frame's creation, handlers, analysis panels, sizing, page-button layout, pop-ups and closing.
#include "screens/lists/ViewPageframeUI.h"

#include <algorithm>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/StockInfo.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/WatchGroupPopups.h"
#include "ui/MessageBoxUI.h"
#include "ui/UIList.h"

namespace {

// The button number that stands for the convertible-bond button: one past the page buttons, so it names no
// page button and the layout falls back to the bond button while that is shown.
constexpr int32_t kCbButtonNumber = ViewPageframeUI::kPageButtonCount;

// The product's page buttons in the watch-list page, left to right; the bond column adds button 21. Button
// 25, the full-width K-line, stands beside the plain K-line of role 4: no other row lists it.
struct RoleButtons {
    std::vector<int32_t> plain;
    std::vector<int32_t> withBond;
};
const RoleButtons kRoleButtons[] = {
    {{0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 12, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {13, 14, 15, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {16, 17, 18, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{0, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{0, 20, 25, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 20, 25, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {{0, 22, 28, 1, 2, 3, 4, 5, 6, 7, 26, 24, 23, 27, 10, 11},
     {0, 21, 22, 28, 1, 2, 3, 4, 5, 6, 7, 26, 24, 23, 27, 10, 11}},
};


template <class Control>
Control* FindIndexed(ViewPageframeUI* frame, const char* format, int32_t index) {
    char name[32];
    std::snprintf(name, sizeof name, format, index);
    return kit::Bind<Control>(frame, name);
}

}  // namespace

ViewPageframeUI::ViewPageframeUI()
    : addStockPopup_(this, watchgroups::PopupByClassName(watchgroups::kAddStockPopup)),
      addStockBatchPopup_(this, watchgroups::PopupByClassName(watchgroups::kAddStockBatchPopup)),
      groupEditPopup_(this, watchgroups::PopupByClassName(watchgroups::kGroupEditPopup)),
      manualPopup_(this, [] { return CreateCustomUIByClassName("ManualUI"); }) {
    selectedSubscription_ = selected_.AddClient(this);
    selected_.SetQuoteCache([this](const std::string& stockNo) {
        PageHost* host = GetHost();
        return host ? host->GetQuoteStock(stockNo) : RefPtr<LumeriStock>();
    });
    selected_.SetErrorReporter([this](int32_t status) { ShowErrorCode(status); });
}

ViewPageframeUI::~ViewPageframeUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Creation

void ViewPageframeUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    selected_.SetTag(GetClassName());
    using Self = ViewPageframeUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    bgBasePanel_ = kit::Bind(this, "BgBasePanel");
    expPanel_ = kit::Bind(this, "ExpPanel");
    groupButton_ = kit::Bind<VCButton>(this, "GroupButton", &Self::OnGroupButton);
    groupOpenButton_ = kit::Bind<VCButton>(this, "GroupOpenButton", &Self::OnGroupButton);
    editButton_ = kit::Bind<VCButton>(this, "EditButton", &Self::OnEditButton);
    groupListBox_ = kit::Bind<VCListBox>(this, "GroupListBox", &Self::OnGroupListPick, kHandlerMouseDown);
    stockListPanel_ = kit::Bind(this, "StockListPanel");
    limitPanel_ = kit::Bind(this, "LimitPanel");
    descriptionViewer_ = kit::Bind<VCHTMLViewer>(this, "DescriptionViewer", &Self::OnDescriptionLink, kHandlerLink);
    addPanel_ = kit::Bind(this, "AddPanel");
    addEdit_ = kit::Bind<VCEdit>(this, "AddEdit", &Self::OnSearchEditPressed, kHandlerMouseDown);
    if (addEdit_) {
        addEdit_->SetHandler(kHandlerKeyDown, &Self::OnSearchKey);
        addEdit_->SetHandler(kHandlerChange, &Self::OnSearchTextChanged);
    }
    searchListBox_ = kit::Bind<VCListBox>(this, "SearchListBox", &Self::OnSearchResultChosen, kHandlerMouseUp);
    addButton_ = kit::Bind<VCButton>(this, "AddButton", &Self::OnAddButton);
    backButton_ = kit::Bind<VCButton>(this, "BackButton", &Self::OnBackButton);
    for (int32_t i = 0; i < kRankButtonCount; ++i) {
        rankButtons_[i] = FindIndexed<VCButton>(this, "RankButton%d", i);
        kit::BindHandler(rankButtons_[i], this, &Self::OnRankButton);
        arrowButtons_[i] = FindIndexed<VCButton>(this, "ArrawButton%d", i);
    }
    menuButton_ = kit::Bind<VCButton>(this, "MenuButton", &Self::OnNothing);
    buyButton_ = kit::Bind<VCButton>(this, "BuyButton", &Self::OnNothing);
    sellButton_ = kit::Bind<VCButton>(this, "SellButton", &Self::OnNothing);
    plusButton_ = kit::Bind<VCButton>(this, "PlusButton", &Self::OnPlusButton);
    stateButton_ = kit::Bind<VCButton>(this, "StateButton", &Self::OnStateButton);
    topPanel_ = kit::Bind(this, "TopPanel");
    for (int32_t i = 0; i < kPageButtonCount; ++i) {
        pageButtons_[i] = FindIndexed<VCButton>(this, "PageButton%d", i);
        kit::BindHandler(pageButtons_[i], this, &Self::OnPageButton, kHandlerMouseUp);
    }
    cbButton_ = kit::Bind<VCButton>(this, "CbButton", &Self::OnPageButton, kHandlerMouseUp);

    for (VisualComponent* control : {static_cast<VisualComponent*>(groupListBox_), limitPanel_,
                                     static_cast<VisualComponent*>(searchListBox_),
                                     static_cast<VisualComponent*>(addButton_),
                                     static_cast<VisualComponent*>(menuButton_),
                                     static_cast<VisualComponent*>(buyButton_),
                                     static_cast<VisualComponent*>(sellButton_),
                                     static_cast<VisualComponent*>(plusButton_)})
        kit::Show(control, false);
    for (VCButton* arrow : arrowButtons_)
        kit::Show(arrow, false);

    if (!basePanel_)
        basePanel_ = bgPanel_;
    CMessageBoxUI::Attach(this, bindings);

    analysisPanels_.clear();
    for (const char* className : kAnalysisPanelClasses) {
        AnalysisPanelSlot& slot = analysisPanels_[className];
        slot.panel = PageSlot<CustomUI>(MakeAnalysisPanel(className, selected_));
        slot.shown = false;
    }

    pageButtonEntries_.clear();
    for (VCButton* button : pageButtons_) {
        if (button)
            pageButtonEntries_.push_back({button, button->hint});
    }
    if (cbButton_)
        pageButtonEntries_.push_back({cbButton_, cbButton_->hint});

    if (groupListBox_)
        AddWheelTarget(groupListBox_, groupListBox_->verticalBar);
    if (searchListBox_)
        AddWheelTarget(searchListBox_, searchListBox_->verticalBar);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void ViewPageframeUI::OnGroupButton(VisualComponent*, const VCEventArgs&) {
    if (!groupListBox_)
        return;
    kit::Show(groupListBox_, !groupListBox_->visible);
    // The list drops over the list panel, a screen of its own drawn above the frame.
    if (groupListBox_->visible)
        groupListBox_->BringToTop();
    if (groupOpenButton_)
        groupOpenButton_->down = groupListBox_->visible;
}

void ViewPageframeUI::OnEditButton(VisualComponent*, const VCEventArgs&) {
    ShowGroupEditor();
}

void ViewPageframeUI::OnGroupListPick(VisualComponent*, const VCEventArgs&) {
    OnGroupListSelect(groupListBox_);
}

void ViewPageframeUI::OnAddButton(VisualComponent*, const VCEventArgs&) {
    std::vector<std::string> stockNos;
    if (ViewStockUI* panel = GetStockPanel())
        panel->CollectStockNumbers(stockNos);
    CustomUI* popup = addStockBatchPopup_.Get();
    if (auto* batch = watchgroups::PopupAs<watchgroups::StockBatchPicker>(popup)) {
        batch->BuildStockItems(stockNos);
        popup->ShowModal(true);
    }
}

void ViewPageframeUI::OnBackButton(VisualComponent*, const VCEventArgs&) {
    SendMessage(kMsgBack, 0, 0);
}

void ViewPageframeUI::OnPageButton(VisualComponent* sender, const VCEventArgs&) {
    ShowAnalysisPanel(dynamic_cast<VCButton*>(sender));
}

void ViewPageframeUI::OnPlusButton(VisualComponent*, const VCEventArgs&) {
    ShowAddStock();
}

void ViewPageframeUI::OnStateButton(VisualComponent*, const VCEventArgs&) {
    ShowManual();
}

void ViewPageframeUI::OnRankButton(VisualComponent* sender, const VCEventArgs&) {
    int32_t index = -1;
    for (int32_t i = 0; i < kRankButtonCount; ++i) {
        if (sender && rankButtons_[i] == sender)
            index = i;
    }
    for (VCButton* arrow : arrowButtons_)
        kit::Show(arrow, false);
    if (index == rankIndex_) {
        if (rankState_ >= 2)
            rankState_ = 0;
        else
            ++rankState_;
    } else {
        rankIndex_ = index;
        rankState_ = 1;
    }
    // An index of -1 (a sender that is no rank button) has no arrow to show.
    if (rankState_ == 0 || rankIndex_ < 0)
        return;
    if (VCButton* arrow = arrowButtons_[rankIndex_]) {
        arrow->Show();
        arrow->down = rankState_ == 1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Pop-ups

void ViewPageframeUI::ShowGroupEditor() {
    if (CustomUI* editor = groupEditPopup_.Get())
        editor->ShowModal(true);
}

void ViewPageframeUI::ShowManual() {
    if (CustomUI* popup = manualPopup_.Get())
        popup->ShowModal(true);
}

void ViewPageframeUI::ShowAddStock() {
    CustomUI* popup = addStockPopup_.Get();
    auto* picker = watchgroups::PopupAs<watchgroups::StockPicker>(popup);
    if (!picker)
        return;
    picker->SetStock(selected_.GetStockNo());
    popup->ShowModal(true);
}

void ViewPageframeUI::OpenCurrentStock() {
    if (IsWatchListPage() || !selected_.HasStock())
        return;
    if (PageHost* host = GetHost())
        host->ShowStockInPageframe(selected_.GetStockNo());
}

void ViewPageframeUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
}

// ---------------------------------------------------------------------------------------------------------
// Analysis panels

VCButton* ViewPageframeUI::GetPageButton(int32_t index) const {
    if (index == kCbButtonNumber)
        return cbButton_;
    return index >= 0 && index < kPageButtonCount ? pageButtons_[index] : nullptr;
}

CustomUI* ViewPageframeUI::FindAnalysisPanel(const std::string& className) const {
    const auto found = analysisPanels_.find(className);
    return found == analysisPanels_.end() ? nullptr : found->second.panel.Get();
}

std::string ViewPageframeUI::GetShownPanelClass() const {
    for (const auto& [className, slot] : analysisPanels_) {
        if (slot.shown)
            return className;
    }
    return {};
}

void ViewPageframeUI::PlacePanel(CustomUI* panel) {
    if (!panel || !panel->IsLoaded() || !bgBasePanel_)
        return;
    panel->RequestResize(bgBasePanel_->width, bgBasePanel_->height);
    panel->SetHomePosition(bgBasePanel_->left, bgBasePanel_->top);
}

void ViewPageframeUI::ShowAnalysisPanel(VCButton* button) {
    AnalysisPanelSlot* shown = nullptr;
    for (auto& [className, slot] : analysisPanels_) {
        if (slot.shown) {
            shown = &slot;
            break;
        }
    }
    AnalysisPanelSlot* target = nullptr;
    for (const PageButtonEntry& entry : pageButtonEntries_) {
        entry.button->down = false;
        if (!button || entry.button != button)
            continue;
        entry.button->down = true;
        for (int32_t i = 0; i <= kCbButtonNumber; ++i) {
            if (GetPageButton(i) == button)
                selectedPageButton_ = i;
        }
        const auto found = analysisPanels_.find(entry.hint);
        if (found != analysisPanels_.end())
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
    target->shown = true;
    if (!target->panel.Open())
        return;
    CustomUI* panel = target->panel.Get();
    PlacePanel(panel);
    panel->SetVisible(true);
    panel->BringToFront(this);
}

void ViewPageframeUI::PlaceShownPanel() {
    for (auto& [className, slot] : analysisPanels_) {
        if (slot.shown && slot.panel.Open()) {
            PlacePanel(slot.panel.Get());
            return;
        }
    }
}

void ViewPageframeUI::OnActivate(bool active) {
    CustomUI::OnActivate(active);
    if (active)
        BringPanelsToFront();
}

void ViewPageframeUI::BringPanelsToFront() {
    if (ViewStockUI* panel = stockPanel_.GetOpened(); panel && panel->IsVisible())
        panel->BringToFront(this);
    for (auto& [className, slot] : analysisPanels_) {
        if (CustomUI* panel = slot.panel.GetOpened(); slot.shown && panel)
            panel->BringToFront(this);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sizing and the page-button layout

int32_t ViewPageframeUI::ProductRole() {
    GameCenter* center = GameCenter::Instance();
    return center ? center->serverRole : -1;
}

bool ViewPageframeUI::HasBondStock() const {
    const MyStockInfo* record = selected_.GetRecord();
    return record && !record->convertibleBonds.empty();
}

std::vector<int32_t> ViewPageframeUI::PageButtonsOfRole(int32_t role, bool withBond) {
    if (role < 0 || role >= static_cast<int32_t>(std::size(kRoleButtons)))
        return {};
    return withBond ? kRoleButtons[role].withBond : kRoleButtons[role].plain;
}

void ViewPageframeUI::FitGroupList() {
    if (!groupListBox_)
        return;
    int32_t height = static_cast<int32_t>(pages_.size()) * groupListBox_->itemHeight;
    if (bgPanel_)
        height = std::min(height, bgPanel_->top + bgPanel_->height - groupListBox_->top);
    groupListBox_->height = std::max(height, 0);
}

void ViewPageframeUI::FitPanelsToPage() {
    if (!bgPanel_)
        return;
    int32_t area[4] = {bgPanel_->left, bgPanel_->top, bgPanel_->left + bgPanel_->width,
                       bgPanel_->top + bgPanel_->height};
    if (PageHost* host = GetHost())
        host->GetPageRect(area, true);
    const int32_t h = area[3] - area[1];
    bgPanel_->height = h;
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    if (bgBasePanel_)
        bgBasePanel_->height = bgPanel_->top + h - bgBasePanel_->top;
    const int32_t stripHeight = addPanel_ ? addPanel_->height : 0;
    if (stockListPanel_)
        stockListPanel_->height = bottom - (stockListPanel_->top + stripHeight);
    if (addPanel_) {
        // A frame whose AddButton sits in the search strip keeps it there as the strip moves with the page's
        // bottom; one that places it elsewhere keeps its place.
        VisualComponent* addInStrip = addButton_ && addButton_->top >= addPanel_->top ? addButton_ : nullptr;
        addPanel_->top = bottom - addPanel_->height;
        for (VisualComponent* control : {static_cast<VisualComponent*>(addEdit_),
                                         static_cast<VisualComponent*>(backButton_), addInStrip}) {
            if (control)
                control->top = addPanel_->top + (addPanel_->height - control->height) / 2;
        }
        if (searchListBox_)
            searchListBox_->top = addPanel_->top - searchListBox_->height;
    }
}

void ViewPageframeUI::PlaceStockPanel() {
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->SetVisible(true);
        if (stockListPanel_) {
            panel->RequestResize(stockListPanel_->width, stockListPanel_->height);
            panel->SetHomePosition(stockListPanel_->left, stockListPanel_->top);
        }
    }
}

void ViewPageframeUI::FitToMainFrame() {
    if (!bgPanel_)
        return;
    FitPanelsToPage();
    SetSize(bgPanel_->width, bgPanel_->height);
    FitGroupList();
    ArrangeControls(ProductRole());
    PlaceStockPanel();
    PlaceShownPanel();
}

void ViewPageframeUI::ArrangeControls(int32_t role) {
    for (VCButton* button : pageButtons_)
        kit::Show(button, false);
    const bool withBond = HasBondStock();
    arrangedWithBond_ = withBond;
    if (!IsWatchListPage()) {
        // A derived frame keeps its layout's buttons and puts the bond button before button 1.
        for (VCButton* button : pageButtons_)
            kit::Show(button, true);
        VCButton* first = pageButtons_[0];
        VCButton* second = pageButtons_[1];
        if (cbButton_) {
            if (first)
                cbButton_->top = first->top;
            cbButton_->Hide();
            if (withBond) {
                cbButton_->Show();
                if (second)
                    cbButton_->left = second->left - cbButton_->width;
            }
        }
        if (first) {
            if (cbButton_ && cbButton_->visible)
                first->left = cbButton_->left - first->width;
            else if (second)
                first->left = second->left - first->width;
            if (plusButton_)
                plusButton_->left = first->left - plusButton_->width * 3 / 2;
        }
    } else {
        const std::vector<int32_t> listed = PageButtonsOfRole(role, withBond);
        for (int32_t index : listed)
            kit::Show(pageButtons_[index], true);
        // The last two keep their places; each one before them goes just left of the next bound one.
        VCButton* right = nullptr;
        for (size_t i = listed.size(); i-- > 0;) {
            VCButton* button = pageButtons_[listed[i]];
            if (!button)
                continue;
            if (i + 2 < listed.size() && right)
                button->left = right->left - button->width;
            right = button;
        }
        if (right && plusButton_)
            plusButton_->left = right->left - plusButton_->width * 3 / 2;
        if (!listed.empty() && std::find(listed.begin(), listed.end(), selectedPageButton_) == listed.end())
            selectedPageButton_ = listed.front();
    }
    VCButton* selected = GetPageButton(selectedPageButton_);
    if (!selected)
        selected = cbButton_ && cbButton_->visible ? cbButton_ : pageButtons_[0];
    ShowAnalysisPanel(selected);
}

// ---------------------------------------------------------------------------------------------------------
// Closing

void ViewPageframeUI::OnClose() {
    ClearPages();
    stockPanel_.Close();
    for (auto& [className, slot] : analysisPanels_)
        slot.panel.Close();
    analysisPanels_.clear();
    pageButtonEntries_.clear();
    CustomUI::OnClose();
}
