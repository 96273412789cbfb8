// The page frame's selected stock, its showing and hiding, the per-frame update, the search strip and the
// messages it handles.
#include "screens/lists/ViewPageframeUI.h"

#include "screens/stock/ScreenMessages.h"

#include <algorithm>
#include <climits>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/StockInfo.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/UIManager.h"

namespace {

// The bars of the main frame's top bar the page wants: exit, logout, search and watch.
constexpr int32_t kPageBars =
    PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch | PageHost::kBarWatch;
// The product whose members have the five alerts marked as seen while the page is shown.
constexpr int32_t kAlertRole = 1;

// Key codes of the key-down message.
constexpr uint64_t kKeyInsert = 45;
// These two codes are compared with the message's first parameter in OnKeyDown. The arrow and
// Enter codes come from kit instead.
constexpr uint64_t kKeyDelete = 46;

// A stock of the table that becomes a list row: listed on the exchange (1) or over the counter (2).
bool IsListedStock(const StockPreset& preset) {
    // A delisted or unknown stock has another value, so the search strip leaves it out and no
    // record is built for it.
    return preset.IsListed == 1 || preset.IsListed == 2;
}

// Returns null both when the table has no such stock and when the row found is of another type,
// because the cast of a null pointer is null too. Callers must test the result.
const StockPreset* FindStockPreset(const std::string& stockNo) {
    return dynamic_cast<const StockPreset*>(StockPreset::Table().FindByName(stockNo));
}


}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The list panel and the selected stock

ViewStockUI* ViewPageframeUI::GetStockPanel() {
    // The panel is built on the first call only. The flag is set before the construction, so later
    // calls don't build it a second time and go straight to Open.
    if (!stockPanel_.HasPage() && !stockPanelTried_) {
        stockPanelTried_ = true;
        stockPanel_ = PageSlot<ViewStockUI>(std::make_unique<ViewStockUI>(this));
    }
    // Open can refuse, for example when ViewStockUI finds that its layout lacks a required
    // control. Callers must therefore be ready for null on every call, even after the panel has
    // been built.
    return stockPanel_.Open() ? stockPanel_.Get() : nullptr;
}

// Makes a stand-alone record for a stock that is not a row of the list, using the preset table
// alone. SelectStock takes this path and passes 0 as the sort index.
std::unique_ptr<MyStockInfo> ViewPageframeUI::BuildStockRecordFromPreset(const std::string& stockNo,
                                                                         int32_t sortIndex) {
    const StockPreset* preset = FindStockPreset(stockNo);
    // Null means no stock to show. SelectStock hands that null on, so an unlisted stock ends up as
    // an empty selection.
    if (!preset || !IsListedStock(*preset))
        return nullptr;
    auto record = std::make_unique<MyStockInfo>();
    record->stockNo = stockNo;
    record->stockName = preset->Name;
    record->classification = preset->Classification;
    record->classifyCode = preset->ClassifyCode;
    record->hasFutures = preset->CommodityCode.empty() ? 0 : 1;
    // Each tag is one letter appended to a string, so several can hold at once: a stock with a
    // commodity code and the class "OTC" gets the product tags "fo". The same letter means
    // something else in warningTags, where "f" comes from FullDelivery.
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

// Central entry for each change of the selected stock: the list panel calls it through its owner
// pointer, and the search strip, ShowStock and the hiding of the page call it directly. An empty
// number clears the selection.
void ViewPageframeUI::SelectStock(const std::string& stockNo, const std::string& extra) {
    ViewStockUI* panel = stockNo.empty() ? nullptr : GetStockPanel();
    // FindAndScrollTo accepts only a row that already carries the selected flag. A stock that is
    // in the list but not marked there counts as not in the list here.
    const bool inList = panel && panel->FindAndScrollTo(stockNo);
    const MyStockInfo* held = selected_.GetRecord();
    // The stock already held is only reselected, which keeps its description and panels in place.
    // When extra is given it must also match the bond of the held record; an empty extra matches
    // whatever bond is held.
    if (held && stockNo == selected_.GetStockNo() && inList && (extra.empty() || extra == held->convertibleBonds)) {
        selected_.Reselect(inList);
        return;
    }
    selectedStockNo_.clear();
    selected_.Forget();
    std::unique_ptr<MyStockInfo> record;
    if (inList) {
        // The row is copied because the list owns its rows and clears them on close, while the
        // selection must outlive that.
        if (const MyStockInfo* row = panel->FindSelectedRow())
            record = std::make_unique<MyStockInfo>(*row);
    } else if (!stockNo.empty()) {
        record = BuildStockRecordFromPreset(stockNo, 0);
    }
    if (record)
        selectedStockNo_ = record->stockNo;
    // The plus button and the limit panel belong to the previous stock and are hidden first. The
    // plus button returns only in the callback below, once the selection really holds a stock.
    kit::Show(plusButton_, false);
    kit::Show(limitPanel_, false);
    ClearDescription();
    const int32_t role = ProductRole();
    // The role is read once and captured by value, so both branches of the callback arrange the
    // controls for the role that was current at the time of the selection.
    selected_.Select(std::move(record), inList, [this, role] {
        if (selected_.HasStock()) {
            kit::Show(plusButton_, true);
            ArrangeControls(role);
        } else if (arrangedWithBond_ && IsVisible()) {
            // The bond button of the previous stock goes with it (a hidden page shows no panel meanwhile).
            ArrangeControls(role);
        }
    });
    // The record was moved into selected_, so the local pointer is empty by now and the
    // description has to read the record back from there.
    BuildDescriptionHtml(selected_.GetRecord());
}

// Clears the two places that hold the selection together, so that they can't disagree. Unlike
// SelectStock with an empty number, it leaves the buttons, panels and description alone.
void ViewPageframeUI::ForgetSelectedStock() {
    selectedStockNo_.clear();
    selected_.Forget();
}

// The panel goes first because it sets the selected flag that FindAndScrollTo needs. If it finds a
// row, it has already called SelectStock through its owner, and the second call normally ends in
// the short reselect path. If it finds none, it clears the selection, and the second call builds
// the stock from the preset table.
void ViewPageframeUI::ShowStock(const std::string& stockNo) {
    if (ViewStockUI* panel = GetStockPanel())
        panel->SelectStock(stockNo);
    SelectStock(stockNo, "");
}

// ---------------------------------------------------------------------------------------------------------
// Showing, hiding and the update

void ViewPageframeUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    PageHost* host = GetHost();
    if (!visible) {
        // Takes the panel only if it is open already. GetStockPanel would build and open one just
        // to hide it again.
        if (ViewStockUI* panel = stockPanel_.GetOpened()) {
            panel->ClearSubscriptions();
            panel->SetVisible(false);
        }
        ShowAnalysisPanel(nullptr);
        // Hiding drops the selected stock, so the page starts without one when it is shown again.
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
    if (host)
        currentPageId_ = host->GetLastPageId();
    SelectStock("", "");
    // Makes the next Update run OnFirstUpdate again. This happens each time the page is shown, not
    // just once in its life.
    firstUpdateDone_ = false;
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
    // The text is copied before it is cleared, as the clearing would empty a reference. It is
    // cleared before use so that the same request isn't carried out again the next time the page
    // is shown.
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
    // Without a manager there is no beat to wait for, so each update counts as a live one.
    selected_.Update(dt, !manager || manager->IsLiveBeat());
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ViewPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page leaves the handled flag untouched and doesn't pass the message to the base
    // class either.
    if (!IsVisible())
        return;
    PageHost* host = GetHost();
    const int32_t status = static_cast<int32_t>(message.p1);
    switch (message.id) {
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
        if (selected_.HasStock() && host) {
            const std::string& stockNo = selected_.GetStockNo();
            std::vector<std::string> stockNos;
            if (ViewStockUI* panel = GetStockPanel())
                panel->CollectStockNumbers(stockNos);
            // The selected stock may come from the search and not be in the list, so it is added
            // at the end when missing. With A and B in the list and C selected, the symbols become
            // "A,B,C".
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
        // The first parameter carries a pointer to the typed text, so zero is ruled out before the
        // cast. StartSearch decides whether the text is consumed.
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
        if (host && ProductRole() == kAlertRole) {
            host->MarkAlertShownA();
            host->MarkAlertShownB();
            host->MarkAlertShownC();
            host->MarkAlertShownD();
            host->MarkAlertShownE();
        }
        // The limit panel and the description show figures of the day that ended. The stock itself
        // stays selected.
        if (selected_.HasStock()) {
            kit::Show(limitPanel_, false);
            ClearDescription();
        }
        selected_.ResetDay();
        break;
    default:
        *handled = selected_.HandleMessage(message);
        break;
    }
    // Cases that leave the flag unset, such as the watch, saved-tables and day-reset messages,
    // still go on to the base class after the work done here.
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void ViewPageframeUI::OnKeyDown(uint64_t key, bool* handled) {
    VCContainer* container = addEdit_ ? addEdit_->container : nullptr;
    // While the search edit has the focus, the arrows move through the search results in
    // OnSearchKey, so they must not move the stock list as well.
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
        // The plus button is visible only while a stock is selected, so its visibility stands for
        // "there is something to add".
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

// ---------------------------------------------------------------------------------------------------------
// The description's links and the search strip

void ViewPageframeUI::OnDescriptionLink(VisualComponent*, const VCEventArgs& args) {
    const std::string link = args.data ? static_cast<const char*>(args.data) : "";
    PageHost* host = GetHost();
    const std::string& stockNo = selected_.GetStockNo();
    // Only the first character is read, and it picks the target. The stock is the one selected at
    // the time of the click, not one named in the link.
    if (link.size() < 3 || !host || stockNo.empty())
        return;
    if (link[0] == '1')
        host->ShowStockInPageframe(stockNo);
    else if (link[0] == '2')
        host->OpenStockIndustryPage(stockNo);
}

// Lets the user start a search by typing anywhere on the page. False means the text wasn't taken:
// another control has the focus or a popup is open, and the typing belongs there.
bool ViewPageframeUI::StartSearch(const char* text) {
    if (!addEdit_ || !text)
        return false;
    VCContainer* container = addEdit_->container;
    if (container && container->GetFocused())
        return false;
    const CustomUI* popups[] = {groupEditPopup_.Peek(), manualPopup_.Peek()};
    for (const CustomUI* popup : popups) {
        if (popup && popup->IsVisible())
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
    // The flag is set while OnSearchKey writes a result into the edit. Without this test the list
    // could be filtered again by that text and lose the other results.
    if (!addEdit_ || !searchListBox_ || browsingSearch_)
        return;
    const std::string typed = addEdit_->text;
    if (typed.empty()) {
        searchListBox_->Hide();
        return;
    }
    // A leading digit searches stock numbers from their start, so "23" takes 2345 but not 1234.
    // Other text is looked for anywhere in the name.
    const bool byNumber = typed[0] >= '0' && typed[0] <= '9';
    std::vector<std::string> items;
    PresetDB& table = StockPreset::Table();
    // Next takes no argument, so the table itself keeps the position of the walk. The loop body
    // must not start another walk over the same table.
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
    // No result is highlighted yet; Enter then takes the first one.
    searchListBox_->rowIndex = -1;
    searchListBox_->Show();
    searchListBox_->BringToTop();
    // A single match is chosen without waiting for Enter. The item is read from the local vector,
    // so hiding the list and clearing the edit can't affect it.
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
    // A reference into the list box, so the assignments below move its highlighted row directly.
    int32_t& row = searchListBox_->rowIndex;
    if (args.key == kit::kKeyDown || args.key == kit::kKeyUp) {
        if (count == 0)
            return;
        // Both directions wrap. With three results, down goes from 2 to 0, and up goes from 0, or
        // from no row at all, to 2.
        if (args.key == kit::kKeyDown)
            row = row < 0 || row + 1 >= count ? 0 : row + 1;
        else
            row = row <= 0 ? count - 1 : row - 1;
        browsingSearch_ = true;
        addEdit_->SetText(searchListBox_->items[static_cast<size_t>(row)]);
        browsingSearch_ = false;
        ScrollSearchItemIntoView(row);
    } else if (args.key == kit::kKeyEnter && count > 0) {
        // Once the arrows have been used, the edit holds the full text of the highlighted result.
        // It is copied here because the edit is emptied before the stock is selected.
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
    // Items are built as number, space, name, so the text up to the first space is the number.
    // Without a space the whole text is used.
    const std::string stockNo = itemText.substr(0, itemText.find(' '));
    if (!stockNo.empty())
        SelectStock(stockNo, "");
}

// Moves the scroll just far enough to show the item. With items 30 high, a box 330 high and a
// header offset of 30, 300 are visible; item row 12 ends at 390, so a scroll of 0 becomes 90.
void ViewPageframeUI::ScrollSearchItemIntoView(int32_t index) {
    int32_t row = 0;
    int32_t column = 0;
    if (!searchListBox_ || !searchListBox_->GetItemPosition(index, &row, &column))
        return;
    VCListBox& list = *searchListBox_;
    // The products and sums are taken in 64 bits so that they can't overflow, and the result is
    // clamped before it goes back to 32 bits.
    const int64_t itemTop = static_cast<int64_t>(row) * list.itemHeight;
    const int64_t itemBottom = itemTop + list.itemHeight;
    const int64_t visible = std::max<int64_t>(0, static_cast<int64_t>(list.height) - list.headerOffset);
    int64_t scroll = list.scrollY;
    if (itemTop < scroll)
        scroll = itemTop;
    else if (itemBottom > scroll + visible)
        scroll = itemBottom - visible;
    list.scrollY = static_cast<int32_t>(std::clamp<int64_t>(scroll, 0, INT32_MAX));
}
