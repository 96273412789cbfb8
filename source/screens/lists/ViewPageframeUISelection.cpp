// The page frame's selected stock, its showing and hiding, the per-frame update, the search strip and the
// messages it handles.
#include "screens/lists/ViewPageframeUI.h"

#include "screens/ScreenMessages.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "screens/lists/StockInfo.h"
#include "screens/lists/ViewStockUI.h"

namespace {

// The bars of the main frame's top bar the page wants: exit, logout, search and watch.
constexpr int32_t kPageBars =
    PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch | PageHost::kBarWatch;
// The product whose members have the five alerts marked as seen while the page is shown.
constexpr int32_t kAlertRole = 1;

// Key codes of the key-down message.
constexpr uint64_t kKeyInsert = 45;
constexpr uint64_t kKeyDelete = 46;

// A stock of the table that becomes a list row: listed on the exchange (1) or over the counter (2).
bool IsListedStock(const StockPreset& preset) {
    return preset.IsListed == 1 || preset.IsListed == 2;
}

const StockPreset* FindStockPreset(const std::string& stockNo) {
    return dynamic_cast<const StockPreset*>(StockPreset::Table().FindByName(stockNo));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The list panel and the selected stock

ViewStockUI* ViewPageframeUI::GetStockPanel() {
    if (!stockPanel_.HasPage() && !stockPanelTried_) {
        stockPanelTried_ = true;
        stockPanel_ = PageSlot<ViewStockUI>(std::make_unique<ViewStockUI>(this));
    }
    return stockPanel_.Open() ? stockPanel_.Get() : nullptr;
}

std::unique_ptr<MyStockInfo> ViewPageframeUI::BuildStockRecordFromPreset(const std::string& stockNo,
                                                                         int32_t sortIndex) {
    const StockPreset* preset = FindStockPreset(stockNo);
    if (!preset || !IsListedStock(*preset))
        return nullptr;
    auto record = std::make_unique<MyStockInfo>();
    record->stockNo = stockNo;
    record->stockName = preset->Name;
    record->classification = preset->Classification;
    record->classifyCode = preset->ClassifyCode;
    record->hasFutures = preset->CommodityCode.empty() ? 0 : 1;
    if (!preset->CommodityCode.empty())
        record->productTags += "f";
    if (preset->Class == "OTC")
        record->productTags += "o";
    if (preset->DayTradingForbidden > 0)
        record->warningTags += "b";
    if (preset->InSplit > 0)
        record->warningTags += "c";
    if (preset->FullDelivery > 0)
        record->warningTags += "f";
    if (!preset->ConvertibleBonds.empty()) {
        record->convertibleBonds = preset->ConvertibleBonds;
        record->cbReceiveDate = preset->CB_ReceiveDate;
        record->warningTags += "b";
    }
    record->sortIndex = sortIndex;
    record->numberOfShares = preset->NumberOfShares;
    record->RefreshQuote();
    return record;
}

void ViewPageframeUI::SelectStock(const std::string& stockNo, const std::string& extra) {
    ViewStockUI* panel = stockNo.empty() ? nullptr : GetStockPanel();
    stockInList_ = panel && panel->FindAndScrollTo(stockNo);
    if (stockNo == stockNo_ && currentStock_ && stockInList_ &&
        (extra.empty() || extra == currentStock_->convertibleBonds)) {
        SendMessage(kMsgSameStock, 0, 0);
        return;
    }
    currentStock_.reset();
    selectedStockNo_.clear();
    stockNo_.clear();
    if (stockInList_) {
        if (const MyStockInfo* row = panel->FindSelectedRow())
            currentStock_ = std::make_unique<MyStockInfo>(*row);
    } else if (!stockNo.empty()) {
        currentStock_ = BuildStockRecordFromPreset(stockNo, 0);
    }
    kit::Show(plusButton_, false);
    // FIXME: the selected stock's data (ResetStockData: the live snapshot, minute bars, ticks, large trades
    // and the data centre's per-stock lists) is reset here once it is kept.
    kit::Show(limitPanel_, false);
    const int32_t role = ProductRole();
    if (currentStock_) {
        kit::Show(plusButton_, true);
        stockNo_ = currentStock_->stockNo;
        selectedStockNo_ = currentStock_->stockNo;
        // FIXME: role 1 asks for the last average volume and role 2 starts the strategy-history chain here
        // once the frame keeps the selected stock's data.
        ArrangeControls(role);
    } else if (arrangedWithBond_ && IsVisible()) {
        // The bond button of the previous stock goes with it (a hidden page shows no panel meanwhile).
        ArrangeControls(role);
    }
    // FIXME: the live quote snapshot (RefreshLiveQuote) and the description (BuildDescriptionHtml) follow
    // the selection once the frame keeps the selected stock's data.
    SendMessage(kMsgStockSelected, 0, 0);
}

void ViewPageframeUI::ShowStock(const std::string& stockNo) {
    if (ViewStockUI* panel = GetStockPanel())
        panel->SelectStock(stockNo);
    SelectStock(stockNo, "");
}

void ViewPageframeUI::CollectTodayTicks() {
    // FIXME: the tick histogram of the selected stock (tickVolumes) is filled here once the frame keeps the
    // day's trades; until then the panels find it empty.
}

// ---------------------------------------------------------------------------------------------------------
// Showing, hiding and the update

void ViewPageframeUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    PageHost* host = GetHost();
    if (!visible) {
        // FIXME: the list panel drops its feed subscriptions (ClearSubscriptions) once it keeps them.
        if (ViewStockUI* panel = stockPanel_.GetOpened())
            panel->SetVisible(false);
        ShowAnalysisPanel(nullptr);
        SelectStock("", "");
        return;
    }
    if (host) {
        host->PrepareToolButtons(true);
        host->ShowBars(kPageBars);
        host->SetToolButtonsShown(false);
        host->SetTitle("");
    }
    FitToMainFrame();
    if (bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
    SelectStock("", "");
    firstUpdateDone_ = false;
    stockInList_ = false;
    if (host && ProductRole() == kAlertRole) {
        host->MarkAlertShownA();
        host->MarkAlertShownB();
        host->MarkAlertShownC();
        host->MarkAlertShownD();
        host->MarkAlertShownE();
    }
}

void ViewPageframeUI::OnFirstUpdate() {
    ReloadPages();
    ShowAnalysisPanel(GetPageButton(selectedPageButton_));
    // The host activates the page after showing it, which raises the frame over its panels.
    BringPanelsToFront();
    PageHost* host = GetHost();
    if (!host || host->GetPendingText().empty())
        return;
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
    // FIXME: the selected stock's subscription, its refresh countdowns (quotes, minute bars, ticks, large
    // trades, estimated volume, strategy history) and the subscription watchdogs run here once the frame
    // keeps the selected stock's data.
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ViewPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    PageHost* host = GetHost();
    switch (message.id) {
    case kMsgBack:
        if (IsWatchListPage() && host)
            host->ReturnToPreviousPage(true);
        *handled = true;
        break;
    case screenmsg::kMsgOpenDetail:
        if (currentStock_ && host)
            host->OpenDetailPage(stockNo_, static_cast<int32_t>(message.p2), GetClassName());
        *handled = true;
        break;
    case PageHost::kMsgWatch:
        if (currentStock_ && host) {
            std::vector<std::string> stockNos;
            if (ViewStockUI* panel = GetStockPanel())
                panel->CollectStockNumbers(stockNos);
            if (std::find(stockNos.begin(), stockNos.end(), stockNo_) == stockNos.end())
                stockNos.push_back(stockNo_);
            std::string symbols;
            for (const std::string& no : stockNos)
                symbols += (symbols.empty() ? "" : ",") + no;
            host->OpenBrowsePage(stockNo_, symbols, GetClassName());
        }
        break;
    case PageHost::kMsgTablesSaved:
        ArrangeControls(ProductRole());
        break;
    case kMsgKeyDown:
        OnKeyDown(message.p1, handled);
        break;
    case kMsgTextInput:
        if (IsWatchListPage() && message.p1 != 0)
            *handled = StartSearch(reinterpret_cast<const char*>(message.p1));
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void ViewPageframeUI::OnKeyDown(uint64_t key, bool* handled) {
    VCContainer* container = addEdit_ ? addEdit_->container : nullptr;
    const bool editFocused = container && container->GetFocused() == addEdit_;
    ViewStockUI* panel = stockPanel_.GetOpened();
    switch (key) {
    case kit::kKeyUp:
    case kit::kKeyDown:
        if (!editFocused && panel && panel->IsVisible()) {
            if (key == kit::kKeyUp)
                panel->SelectPreviousRow();
            else
                panel->SelectNextRow();
        }
        *handled = true;
        break;
    case kKeyInsert:
        if (plusButton_ && plusButton_->visible)
            ShowAddStock();
        *handled = true;
        break;
    case kKeyDelete:
        // FIXME: in the watch-list page the Delete key asks to remove the selected stock from the group and
        // saves the group pool once the pool is written back.
        *handled = true;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The description's links and the search strip

void ViewPageframeUI::OnDescriptionLink(VisualComponent*, const VCEventArgs& args) {
    const std::string link = args.data ? static_cast<const char*>(args.data) : "";
    PageHost* host = GetHost();
    if (link.size() < 3 || !host || stockNo_.empty())
        return;
    if (link[0] == '1')
        host->ShowStockInPageframe(stockNo_);
    else if (link[0] == '2')
        host->OpenStockIndustryPage(stockNo_);
}

bool ViewPageframeUI::StartSearch(const char* text) {
    if (!addEdit_ || !text)
        return false;
    VCContainer* container = addEdit_->container;
    if (container && container->GetFocused())
        return false;
    for (PopupSlot<CustomUI>* slot : {&groupEditPopup_, &manualPopup_}) {
        if (CustomUI* popup = slot->Peek(); popup && popup->IsVisible())
            return false;
    }
    addEdit_->SetText(text);
    addEdit_->SetFocus();
    addEdit_->SetCaret(9999);
    return true;
}

void ViewPageframeUI::OnSearchEditPressed(VisualComponent*, const VCEventArgs&) {
    if (addEdit_)
        addEdit_->SetText("");
    kit::Show(searchListBox_, false);
}

void ViewPageframeUI::OnSearchTextChanged(VisualComponent*, const VCEventArgs&) {
    if (!addEdit_ || !searchListBox_ || browsingSearch_)
        return;
    const std::string typed = addEdit_->text;
    if (typed.empty()) {
        searchListBox_->Hide();
        return;
    }
    const bool byNumber = typed[0] >= '0' && typed[0] <= '9';
    std::vector<std::string> items;
    PresetDB& table = StockPreset::Table();
    for (BasePreset* row = table.First(nullptr, 0); row; row = table.Next()) {
        const auto* preset = dynamic_cast<const StockPreset*>(row);
        if (!preset || !IsListedStock(*preset))
            continue;
        const bool taken = byNumber ? preset->StockNo.rfind(typed, 0) == 0
                                    : preset->Name.find(typed) != std::string::npos;
        if (taken)
            items.push_back(preset->StockNo + " " + preset->Name);
    }
    searchListBox_->SetItems(items);
    searchListBox_->rowIndex = -1;
    searchListBox_->Show();
    searchListBox_->BringToTop();
    if (items.size() == 1) {
        searchListBox_->Hide();
        SelectSearchedStock(items.front());
        addEdit_->SetText("");
    }
}

void ViewPageframeUI::OnSearchKey(VisualComponent*, const VCEventArgs& args) {
    if (!addEdit_ || !searchListBox_)
        return;
    const int32_t count = static_cast<int32_t>(searchListBox_->items.size());
    int32_t& row = searchListBox_->rowIndex;
    if (args.key == kit::kKeyDown || args.key == kit::kKeyUp) {
        if (count == 0)
            return;
        if (args.key == kit::kKeyDown)
            row = row < 0 || row + 1 >= count ? 0 : row + 1;
        else
            row = row <= 0 ? count - 1 : row - 1;
        browsingSearch_ = true;
        addEdit_->SetText(searchListBox_->items[static_cast<size_t>(row)]);
        browsingSearch_ = false;
        // FIXME: the list scrolls so that the chosen item is fully visible.
    } else if (args.key == kit::kKeyEnter && count > 0) {
        const std::string chosen = row < 0 ? searchListBox_->items.front() : addEdit_->text;
        searchListBox_->Hide();
        addEdit_->SetText("");
        SelectSearchedStock(chosen);
    }
}

void ViewPageframeUI::OnSearchResultChosen(VisualComponent*, const VCEventArgs&) {
    if (!searchListBox_)
        return;
    const int32_t row = searchListBox_->rowIndex;
    if (row < 0 || row >= static_cast<int32_t>(searchListBox_->items.size()))
        return;
    const std::string chosen = searchListBox_->items[static_cast<size_t>(row)];
    searchListBox_->Hide();
    SelectSearchedStock(chosen);
}

void ViewPageframeUI::SelectSearchedStock(const std::string& itemText) {
    const std::string stockNo = itemText.substr(0, itemText.find(' '));
    if (!stockNo.empty())
        SelectStock(stockNo, "");
}
