// The page frame's creation, the controls' handlers, the pop-ups, sizing, showing and hiding, the per-frame
// update, the messages it handles, and closing.
#include "screens/lists/ViewPageframeUI.h"

#include <algorithm>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/GroupDropDown.h"
#include "screens/stock/ScreenMessages.h"
#include "screens/stock/StockInfo.h"
#include "screens/stock/WatchGroupPopups.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageArea.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

namespace {

// The format must take exactly one int32_t. The name is cut at 31 characters, and a cut name would
// no longer match the control's name in the layout.
template <class Control>
Control* FindIndexed(ViewPageframeUI* frame, const char* format, int32_t index) {
    char name[32];
    std::snprintf(name, sizeof name, format, index);
    return kit::Bind<Control>(frame, name);
}

// The bars of the main frame's top bar the page wants: exit, logout, search and watch.
constexpr int32_t kPageBars =
    PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch | PageHost::kBarWatch;
// The product whose members have the five alerts marked as seen while the page is shown.
constexpr int32_t kPageframeAlertRole = 1;

// Key codes of the key-down message.
constexpr uint64_t kKeyInsert = 45;
constexpr uint64_t kKeyDelete = 46;

}  // namespace

// The frame hands itself to its helpers here, before any control is bound; OnCreate supplies the
// controls. A stock picked in the search list is selected with an empty convertible-bond text.
ViewPageframeUI::ViewPageframeUI()
    : panelBar_(*this),
      search_([this](const std::string& stockNo) { SelectStock(stockNo, ""); }),
      addStockPopup_(this, watchgroups::PopupByClassName(watchgroups::kAddStockPopup)),
      addStockBatchPopup_(this, watchgroups::PopupByClassName(watchgroups::kAddStockBatchPopup)),
      groupEditPopup_(this, watchgroups::PopupByClassName(watchgroups::kGroupEditPopup)),
      manualPopup_(this, [] { return CreateCustomUIByClassName("ManualUI"); }) {
    selectedSubscription_ = selected_.AddClient(this);
    selected_.SetErrorReporter([this](int32_t status) { ShowErrorCode(status); });
}

ViewPageframeUI::~ViewPageframeUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Creation

void ViewPageframeUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    selected_.SetTag(GetClassName());
    using Self = ViewPageframeUI;
    // The handlers and the sizing code test these pointers for null, so a layout may lack some of
    // the controls.
    bgPanel_ = kit::Bind(this, "BgPanel");
    bgBasePanel_ = kit::Bind(this, "BgBasePanel");
    expPanel_ = kit::Bind(this, "ExpPanel");
    groupButton_ = kit::Bind<VCButton>(this, "GroupButton", &Self::OnGroupButton);
    groupOpenButton_ = kit::Bind<VCButton>(this, "GroupOpenButton", &Self::OnGroupButton);
    editButton_ = kit::Bind<VCButton>(this, "EditButton", &Self::OnEditButton);
    groupListBox_ = kit::Bind<VCListBox>(this, "GroupListBox", &Self::OnGroupListPick, kHandlerMouseDown);
    stockListPanel_ = kit::Bind(this, "StockListPanel");
    description_.Bind(kit::Bind<VCHTMLViewer>(this, "DescriptionViewer", &Self::OnDescriptionLink, kHandlerLink),
                      kit::Bind(this, "LimitPanel"));
    addPanel_ = kit::Bind(this, "AddPanel");
    search_.Bind(kit::Find<VCEdit>(this, "AddEdit"), kit::Find<VCListBox>(this, "SearchListBox"));
    addButton_ = kit::Bind<VCButton>(this, "AddButton", &Self::OnAddButton);
    backButton_ = kit::Bind<VCButton>(this, "BackButton", &Self::OnBackButton);
    // All rank buttons share one handler, which finds the index by comparing pointers; the arrow
    // with the same index belongs to the button. The names, including the spelling "ArrawButton",
    // have to match the layout.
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

    VCListBox* searchList = search_.GetResults();
    // These controls start hidden whatever the layout says, until other code shows them.
    for (VisualComponent* control : {static_cast<VisualComponent*>(groupListBox_), description_.GetLimitPanel(),
                                     static_cast<VisualComponent*>(searchList),
                                     static_cast<VisualComponent*>(addButton_),
                                     static_cast<VisualComponent*>(menuButton_),
                                     static_cast<VisualComponent*>(buyButton_),
                                     static_cast<VisualComponent*>(sellButton_),
                                     static_cast<VisualComponent*>(plusButton_)})
        kit::Show(control, false);
    for (VCButton* arrow : arrowButtons_)
        kit::Show(arrow, false);

    // The background panel is only the fallback; a base panel that is already set is kept.
    if (!basePanel_)
        basePanel_ = bgPanel_;
    CMessageBoxUI::Attach(this, bindings);

    // Has to follow the lookup of bgBasePanel_ above, since the pointer is passed on as it is now.
    panelBar_.Bind(selected_, bgBasePanel_);

    if (groupListBox_)
        AddWheelTarget(groupListBox_, groupListBox_->verticalBar);
    if (searchList)
        AddWheelTarget(searchList, searchList->verticalBar);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void ViewPageframeUI::OnGroupButton(VisualComponent*, const VCEventArgs&) {
    groupdropdown::Toggle(groupListBox_, groupOpenButton_);
}

void ViewPageframeUI::OnEditButton(VisualComponent*, const VCEventArgs&) {
    ShowGroupEditor();
}

void ViewPageframeUI::OnGroupListPick(VisualComponent*, const VCEventArgs&) {
    OnGroupListSelect(groupListBox_);
}

void ViewPageframeUI::OnAddButton(VisualComponent*, const VCEventArgs&) {
    std::vector<std::string> stockNos;
    // Without a stock panel the picker is simply given an empty list. It gets its stocks before it
    // is shown, and a pop-up that is not a batch picker is not opened.
    if (ViewStockUI* panel = GetStockPanel())
        panel->CollectStockNumbers(stockNos);
    CustomUI* popup = addStockBatchPopup_.Get();
    if (auto* batch = watchgroups::PopupAs<watchgroups::StockBatchPicker>(popup)) {
        batch->BuildStockItems(stockNos);
        popup->ShowModal(true);
    }
}

void ViewPageframeUI::OnBackButton(VisualComponent*, const VCEventArgs&) {
    // Goes through the message instead of acting here, so the button and any other sender of
    // kMsgBack share the branch in OnMessage.
    SendMessage(kMsgBack, 0, 0);
}

void ViewPageframeUI::OnPlusButton(VisualComponent*, const VCEventArgs&) {
    ShowAddStock();
}

void ViewPageframeUI::OnStateButton(VisualComponent*, const VCEventArgs&) {
    ShowManual();
}

// Clicks on one button cycle through three states. The first click gives state 1 with the arrow
// down, the second state 2 with the arrow not down, the third state 0 without an arrow, and the
// fourth starts again at 1. Another button always begins at state 1.
void ViewPageframeUI::OnRankButton(VisualComponent* sender, const VCEventArgs&) {
    int32_t index = -1;
    for (int32_t i = 0; i < kRankButtonCount; ++i) {
        if (sender && rankButtons_[i] == sender)
            index = i;
    }
    // All arrows are hidden first, so at most the one of the current button is visible afterwards.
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

// Handles the links StockDescription writes, "1=" before a row key and "2=" before a
// classification code. Only the first character is used; the target is the selected stock, not the
// text after the sign. Missing data becomes an empty link, and a link needs at least one character
// after the sign to count.
void ViewPageframeUI::OnDescriptionLink(VisualComponent*, const VCEventArgs& args) {
    const std::string link = args.data ? static_cast<const char*>(args.data) : "";
    PageHost* host = GetHost();
    const std::string& stockNo = selected_.GetStockNo();
    if (link.size() < 3 || !host || stockNo.empty())
        return;
    if (link[0] == '1')
        host->ShowStockInPageframe(stockNo);
    else if (link[0] == '2')
        host->OpenStockIndustryPage(stockNo);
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
    // The picker is given the stock before it opens. Without a selection the number is empty.
    picker->SetStock(selected_.GetStockNo());
    popup->ShowModal(true);
}

// The watch-list page is itself where the host would show the stock, so only other frames pass it
// on.
void ViewPageframeUI::OpenCurrentStock() {
    if (IsWatchListPage() || !selected_.HasStock())
        return;
    if (PageHost* host = GetHost())
        host->ShowStockInPageframe(selected_.GetStockNo());
}


// ---------------------------------------------------------------------------------------------------------
// Sizing and the panels in front

int32_t ViewPageframeUI::ProductRole() {
    return GameCenter::ServerRole();
}

bool ViewPageframeUI::HasBondStock() const {
    const MyStockInfo* record = selected_.GetRecord();
    return record && !record->convertibleBonds.empty();
}

void ViewPageframeUI::FitGroupList() {
    groupdropdown::Fit(groupListBox_, pages_.size(), bgPanel_);
}

// Works out the places from the bottom edge upwards. With the background at top 40 and height 600
// the bottom is 640; a strip of height 50 moves to 590, and a list starting at 200 gets the height
// 640 - (200 + 50) = 390. Without a strip the list reaches the bottom.
void ViewPageframeUI::FitPanelsToPage() {
    if (!bgPanel_)
        return;
    FitBackgroundToPage(*this, *bgPanel_, bgBasePanel_);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    const int32_t stripHeight = addPanel_ ? addPanel_->height : 0;
    if (stockListPanel_)
        stockListPanel_->height = bottom - (stockListPanel_->top + stripHeight);
    if (addPanel_) {
        // A frame whose AddButton sits in the search strip keeps it there as the strip moves with the page's
        // bottom; one that places it elsewhere keeps its place.
        VisualComponent* addInStrip = addButton_ && addButton_->top >= addPanel_->top ? addButton_ : nullptr;
        // Must come after the test above, which compares the button with the strip's old top.
        addPanel_->top = bottom - addPanel_->height;
        for (VisualComponent* control : {static_cast<VisualComponent*>(search_.GetEdit()),
                                         static_cast<VisualComponent*>(backButton_), addInStrip}) {
            // Centres the control in the strip: a height of 30 in a strip of 50 at 590 puts its
            // top at 600.
            if (control)
                control->top = addPanel_->top + (addPanel_->height - control->height) / 2;
        }
        // The result list opens upwards, its lower edge on the strip's top.
        if (VCListBox* results = search_.GetResults())
            results->top = addPanel_->top - results->height;
    }
}

// Also makes the panel visible, so it is meant for a frame that is being shown. The panel takes
// the size and position of the layout's StockListPanel, which FitPanelsToPage has to set first.
void ViewPageframeUI::PlaceStockPanel() {
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->SetVisible(true);
        if (stockListPanel_) {
            panel->RequestResize(stockListPanel_->width, stockListPanel_->height);
            panel->SetHomePosition(stockListPanel_->left, stockListPanel_->top);
        }
    }
}

// The order matters: the background is fitted first because the frame's size, the group list and
// the stock panel are all taken from the panels it adjusts. Without a background panel nothing is
// fitted or placed.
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

// The panel bar works with the window size it was last told, so both callers pass the current one
// before they arrange or place anything.
void ViewPageframeUI::TellPanelArea() {
    int32_t width = 0, height = 0;
    GetWindowSize(width, height);
    panelBar_.SetWindowSize(width, height);
}

void ViewPageframeUI::PlaceShownPanel() {
    TellPanelArea();
    panelBar_.PlaceShown();
}

void ViewPageframeUI::ArrangeControls(int32_t role) {
    TellPanelArea();
    panelBar_.Arrange(role, HasBondStock(), IsWatchListPage(), plusButton_);
}

// Activation raises the frame over its own panels, so they are brought forward again each time.
void ViewPageframeUI::OnActivate(bool active) {
    CustomUI::OnActivate(active);
    if (active)
        BringPanelsToFront();
}

// Uses only a stock panel that is already open. The analysis panel is raised second and so ends in
// front of the list where the two overlap.
void ViewPageframeUI::BringPanelsToFront() {
    if (ViewStockUI* panel = stockPanel_.GetOpened(); panel && panel->IsVisible())
        panel->BringToFront(this);
    panelBar_.BringShownToFront();
}

// ---------------------------------------------------------------------------------------------------------
// Showing, hiding and the update

void ViewPageframeUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    PageHost* host = GetHost();
    if (!visible) {
        // A hidden frame must not go on receiving quotes for its list, so the subscriptions are
        // dropped before the panel is hidden. The analysis panel and the selection are emptied
        // after that.
        if (ViewStockUI* panel = stockPanel_.GetOpened()) {
            panel->ClearSubscriptions();
            panel->SetVisible(false);
        }
        ShowAnalysisPanel(nullptr);
        SelectStock("", "");
        return;
    }
    if (host) {
        host->ShowPageFrame(kPageBars);
    }
    FitToMainFrame();
    if (bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
    if (host)
        currentPageId_ = host->GetLastPageId();
    SelectStock("", "");
    // Makes the next Update run OnFirstUpdate again, so the pages are reloaded at each showing and
    // not just once per frame object.
    firstUpdateDone_ = false;
    if (host && ProductRole() == kPageframeAlertRole)
        host->MarkAlertsShown();
}

// The pages are loaded before the pending stock is handled, so that ShowStock works with the
// current pages.
void ViewPageframeUI::OnFirstUpdate() {
    ReloadPages();
    ShowAnalysisPanel(GetPageButton(GetSelectedPageButton()));
    // The host activates the page after showing it, which raises the frame over its panels.
    BringPanelsToFront();
    PageHost* host = GetHost();
    if (!host || host->GetPendingText().empty())
        return;
    // Copied before the host clears it, and cleared before it is used, so one request is carried
    // out only once.
    const std::string pending = host->GetPendingText();
    host->ClearPendingText();
    ShowStock(pending);
}

void ViewPageframeUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!firstUpdateDone_) {
        OnFirstUpdate();
        firstUpdateDone_ = true;
    }
    // Live figures change the picture on the window's live beat only.
    const UIManager* manager = GetManager();
    // Without a manager there is no beat to wait for, and each update counts as live.
    selected_.Update(dt, !manager || manager->IsLiveBeat());
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ViewPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden frame drops the message altogether; not even the base class sees it, and handled
    // keeps its value.
    if (!IsVisible())
        return;
    PageHost* host = GetHost();
    // Only the answer to a group save reads p1 as a status; for other messages it is a key code or
    // a pointer, and this value is not used.
    const int32_t status = static_cast<int32_t>(message.p1);
    switch (message.id) {
    // Marked as handled in every frame, though only the watch-list page goes back here.
    case kMsgBack:
        if (IsWatchListPage() && host)
            host->ReturnToPreviousPage(true);
        *handled = true;
        break;
    case screenmsg::kMsgOpenDetail:
        if (selected_.HasStock() && host)
            host->OpenDetailPage(selected_.GetStockNo(), static_cast<int32_t>(message.p2), GetClassName());
        *handled = true;
        break;
    case PageHost::kMsgWatch:
        // The browse page gets the list's stocks joined by commas, with the selected one added at
        // the end if the list lacks it: 2317 and 2454 with 2330 selected give "2317,2454,2330".
        // The message is not marked as handled, so the base class gets it too.
        if (selected_.HasStock() && host) {
            const std::string& stockNo = selected_.GetStockNo();
            std::vector<std::string> stockNos;
            if (ViewStockUI* panel = GetStockPanel())
                panel->CollectStockNumbers(stockNos);
            if (std::find(stockNos.begin(), stockNos.end(), stockNo) == stockNos.end())
                stockNos.push_back(stockNo);
            std::string symbols;
            for (const std::string& no : stockNos)
                symbols += (symbols.empty() ? "" : ",") + no;
            host->OpenBrowsePage(stockNo, symbols, GetClassName());
        }
        break;
    case PageHost::kMsgTablesSaved:
        ArrangeControls(ProductRole());
        break;
    case kMsgKeyDown:
        OnKeyDown(message.p1, handled);
        break;
    case kMsgTextInput:
        // The parameter carries a pointer to the typed text, hence the test for 0. Text that the
        // search does not take is left to the base class.
        if (IsWatchListPage() && message.p1 != 0)
            *handled = StartSearch(reinterpret_cast<const char*>(message.p1));
        break;
    case GameCenter::kMsgSaveGroups:
        // Another screen's save is left to that screen.
        if (groupSave_.IsWaiting()) {
            OnGroupsSaved(status);
            *handled = true;
        }
        break;
    case kMsgDayReset:
        if (host && ProductRole() == kPageframeAlertRole)
            host->MarkAlertsShown();
        // Clearing the description leaves the plate as it is, so the plate is hidden separately.
        // The selected stock's day is reset only afterwards, and the message still goes on to the
        // base class.
        if (selected_.HasStock()) {
            description_.HideLimitPanel();
            ClearDescription();
        }
        selected_.ResetDay();
        break;
    default:
        *handled = selected_.HandleMessage(message);
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void ViewPageframeUI::OnKeyDown(uint64_t key, bool* handled) {
    const bool editFocused = search_.IsEditFocused();
    ViewStockUI* panel = stockPanel_.GetOpened();
    switch (key) {
    case kit::kKeyUp:
    case kit::kKeyDown:
        // While the member types in the search box, the arrow keys do not move the list's
        // selection, but the frame still marks them as handled.
        if (!editFocused && panel && panel->IsVisible()) {
            if (key == kit::kKeyUp)
                panel->SelectPreviousRow();
            else
                panel->SelectNextRow();
        }
        *handled = true;
        break;
    case kKeyInsert:
        // The key follows the button: where the plus button is missing or hidden, Insert opens
        // nothing.
        if (plusButton_ && plusButton_->visible)
            ShowAddStock();
        *handled = true;
        break;
    case kKeyDelete:
        // Asks, then saves the pool without the stock; a derived frame keeps its stocks.
        RemoveSelectedStockFromGroup();
        *handled = true;
        break;
    default:
        break;
    }
}

// Typing does not start a search while the group editor or the manual is open. Peek is used
// because a pop-up that was never opened cannot be in the way; it gives null for one, which is
// passed over.
bool ViewPageframeUI::StartSearch(const char* text) {
    const CustomUI* popups[] = {groupEditPopup_.Peek(), manualPopup_.Peek()};
    for (const CustomUI* popup : popups) {
        if (popup && popup->IsVisible())
            return false;
    }
    return search_.Start(text);
}

// ---------------------------------------------------------------------------------------------------------
// Closing

void ViewPageframeUI::OnClose() {
    // The frame's own parts are closed first and the base class last, the reverse of OnCreate,
    // where the base class comes first.
    ClearPages();
    stockPanel_.Close();
    panelBar_.Close();
    CustomUI::OnClose();
}
