// What the page frame's list shows: one page per stock group of the member, with the group button and the
// group list, the stock selected in the list and its description, the stock and group changes the page is
// handed, and the removal of a stock from a group, written back as the member's group pool.
#include "screens/lists/ViewPageframeUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/GroupDropDown.h"
#include "screens/stock/GroupPages.h"
#include "screens/stock/StockInfo.h"
#include "ui/UIManager.h"

namespace {

// The removal question (row key and name) and the notice of a saved pool.
constexpr int32_t kTextRemoveStockAsk = 1036;
constexpr int32_t kTextGroupsSaved = 252;
// Doubles as the key by which OnMessageBoxResult recognises the answer, so the question and the
// check must share this constant.
constexpr const char* kRemoveStockTitle = "DELETE_STOCK";
constexpr const char* kSavedTitle = "FINISH";
constexpr int32_t kStyleOkCancel = 1;
constexpr int32_t kStyleOk = 0;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Pages

void ViewPageframeUI::ClearPages() {
    // The pointer refers into pages_, so it is dropped before the pages are destroyed.
    // currentPageId_ stays, which lets LoadGroups look for the same group among the new pages.
    currentPage_ = nullptr;
    pages_.clear();
}

// Builds new page objects each time, so page pointers taken earlier are invalid afterwards. The
// group list is named from the same vector, which keeps its rows in step with the page indices
// used by OnGroupListSelect.
void ViewPageframeUI::LoadGroups() {
    ClearPages();
    pages_ = SortedGroupPages<PageEntry>(
        [](datacenter::StockGroup& group) { return std::make_unique<PageEntry>(group); });
    groupdropdown::Name(groupListBox_, pages_);
    FitGroupList();
    // Everything after this block needs a page, so a member without groups ends here with a blank
    // group caption and no selected stock.
    if (pages_.empty()) {
        OpenPage(nullptr);
        SelectStock("", "");
        return;
    }
    currentPage_ = RememberedPage(pages_, currentPageId_);
    currentPage_->current = true;
    OpenPage(currentPage_);
}

void ViewPageframeUI::OpenPage(PageEntry* page) {
    if (ViewStockUI* panel = GetStockPanel())
        panel->ForgetScrollStock();
    if (groupButton_)
        groupButton_->caption.clear();
    // A null page has by now cleared the group caption; the list panel keeps its stock list and
    // nothing is requested.
    if (!page)
        return;
    if (groupButton_)
        groupButton_->caption = page->name;
    if (PageHost* host = GetHost())
        host->SetLastPageId(page->id);
    ViewStockUI* panel = GetStockPanel();
    if (!panel)
        return;
    // The stock list is set before the requests below, which are made on the panel for the rows it
    // holds.
    panel->SetStockList(page->stockNos);
    // The product role decides which feed fills the rows. Roles 3 and 5 share one request; a role
    // without a case, such as -1 when there is no data centre, asks for nothing.
    switch (ProductRole()) {
    case 0:
        panel->RequestRowQuotes();
        break;
    case 1:
        panel->SubscribeWarnings();
        break;
    case 2:
        panel->SubscribeRowTopics();
        break;
    case 3:
    case 5:
        panel->RequestSymbolQuotes();
        break;
    default:
        break;
    }
}

// The selection is emptied before the pages are rebuilt, while currentPageId_ is left alone
// because LoadGroups uses it to find the page again.
void ViewPageframeUI::ReloadPages() {
    currentPage_ = nullptr;
    SelectStock("", "");
    LoadGroups();
}

void ViewPageframeUI::OnGroupListSelect(VCListBox* list) {
    // A null list yields -1 and leaves through the same check as no valid pick, so the list can be
    // dereferenced at the end.
    const int32_t index = list ? groupdropdown::Picked(*list, pages_.size()) : -1;
    if (index < 0)
        return;
    currentPage_ = pages_[static_cast<size_t>(index)].get();
    currentPage_->current = true;
    currentPageId_ = currentPage_->id;
    // CollectGroupPool leaves the selected number out of the current page, so a selection from the
    // former group must not carry over into the newly opened one.
    ForgetSelectedStock();
    OpenPage(currentPage_);
    groupdropdown::Close(*list, groupOpenButton_);
}

// Copies the fetched stock list into the page only when the group is also the current one; other
// pages keep their stocks until the groups are loaded again. An unknown group changes nothing.
void ViewPageframeUI::UpdatePageFromGroup(const std::string& groupId) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    RefPtr<datacenter::StockGroup> group = center->groupList.Find(groupId);
    if (!group)
        return;
    for (const auto& page : pages_) {
        if (page->id == groupId && page->id == currentPageId_)
            page->stockNos = group->stockNos;
    }
}

void ViewPageframeUI::OnGroupUpdated(const std::string& groupId) {
    UpdatePageFromGroup(groupId);
    if (groupId != currentPageId_)
        return;
    // Sets the flag on every page, clearing it where the id differs, and points currentPage_ at
    // the matching page before it is reopened.
    for (const auto& page : pages_) {
        page->current = page->id == currentPageId_;
        if (page->current)
            currentPage_ = page.get();
    }
    // The list shows the group's new stocks only once the page is opened again.
    OpenPage(currentPage_);
    LayoutExtras();
}

// ---------------------------------------------------------------------------------------------------------
// The list panel and the selected stock

ViewStockUI* ViewPageframeUI::GetStockPanel() {
    // The panel is constructed at most once. Later calls only ask the slot to open it, and callers
    // must cope with null.
    if (!stockPanel_.HasPage() && !stockPanelTried_) {
        stockPanelTried_ = true;
        stockPanel_ = PageSlot<ViewStockUI>(std::make_unique<ViewStockUI>(this));
    }
    return stockPanel_.Open() ? stockPanel_.Get() : nullptr;
}

// Stands in for a list row when the stock is not in the list shown. Tag letters are appended in
// the order of the tests: a stock with a commodity code and class OTC gets the product tags "fo".
std::unique_ptr<MyStockInfo> ViewPageframeUI::BuildStockRecordFromPreset(const std::string& stockNo,
                                                                         int32_t sortIndex) {
    const StockPreset* preset = StockPreset::Find(stockNo);
    if (!preset || !preset->Listed())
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

// Takes the record from the list row if the stock is listed there, otherwise from the stock table,
// and hands it to the model. An empty number, or a stock found in neither place, ends with nothing
// selected.
void ViewPageframeUI::SelectStock(const std::string& stockNo, const std::string& extra) {
    ViewStockUI* panel = stockNo.empty() ? nullptr : GetStockPanel();
    const bool inList = panel && panel->FindAndScrollTo(stockNo);
    const MyStockInfo* held = selected_.GetRecord();
    // Choosing the held stock again keeps its figures. With 1234 held, 1234 with an empty extra
    // text only reselects, while 1234 with a different bond text goes through the full selection
    // below.
    if (held && stockNo == selected_.GetStockNo() && inList && (extra.empty() || extra == held->convertibleBonds)) {
        selected_.Reselect(inList);
        return;
    }
    selectedStockNo_.clear();
    selected_.Forget();
    std::unique_ptr<MyStockInfo> record;
    if (inList) {
        // The row is copied because the model takes ownership of its record, while the row remains
        // the panel's.
        if (const MyStockInfo* row = panel->FindSelectedRow())
            record = std::make_unique<MyStockInfo>(*row);
    } else if (!stockNo.empty()) {
        record = BuildStockRecordFromPreset(stockNo, 0);
    }
    // Taken before the record is moved into the model. Without a record the number stays empty, as
    // cleared above.
    if (record)
        selectedStockNo_ = record->stockNo;
    // Whatever belongs to the previous stock is hidden or emptied first; the plus button returns
    // only if the model then holds a stock.
    kit::Show(plusButton_, false);
    description_.HideLimitPanel();
    ClearDescription();
    const int32_t role = ProductRole();
    selected_.Select(std::move(record), inList, [this, role] {
        if (selected_.HasStock()) {
            kit::Show(plusButton_, true);
            ArrangeControls(role);
        } else if (panelBar_.IsArrangedWithBond() && IsVisible()) {
            // The bond button of the previous stock goes with it (a hidden page shows no panel meanwhile).
            ArrangeControls(role);
        }
    });
    // Reads the record back from the model, because the local pointer was emptied by the move.
    description_.Build(selected_.GetRecord(), selected_.GetEstimateText(), !IsWatchListPage());
}

// The number and the model's selection are cleared together, since SaveGroupPool goes by the
// number and the removal question by the model's record.
void ViewPageframeUI::ForgetSelectedStock() {
    selectedStockNo_.clear();
    selected_.Forget();
}

// The list panel is moved first, then the frame. If the panel's own choice has already reached
// SelectStock for a listed stock, the second call ends in the short reselect path.
void ViewPageframeUI::ShowStock(const std::string& stockNo) {
    if (ViewStockUI* panel = GetStockPanel())
        panel->SelectStock(stockNo);
    SelectStock(stockNo, "");
}

// A stale quote swaps in the placeholder until a record notice rebuilds the full text; other
// notices leave the description as it is.
void ViewPageframeUI::OnSelectedStockChanged(SelectedStock& stock, SelectedStock::Change change) {
    switch (change) {
    case SelectedStock::Change::kStaleQuote:
        description_.BuildPlaceholder(selected_.GetRecord(), !IsWatchListPage());
        break;
    case SelectedStock::Change::kRecord:
        description_.Build(stock.GetRecord(), selected_.GetEstimateText(), !IsWatchListPage());
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// What the page is handed

void ViewPageframeUI::TakePageArguments(const PageArguments& arguments) {
    // The derived frames' pages are strategy tabs, not the member's groups.
    if (IsWatchListPage()) {
        // Group changes are handled before the stock, because ReloadPages empties the selection
        // and would undo a stock shown earlier.
        switch (arguments.groupChange) {
        case PageArguments::GroupChange::kGroups:
            ReloadPages();
            break;
        case PageArguments::GroupChange::kGroupStocks:
            // The stock-list reply names no group: the page shown takes its own group's list again.
            OnGroupUpdated(currentPageId_);
            break;
        case PageArguments::GroupChange::kNone:
            break;
        }
    }
    if (!arguments.stockNo.empty())
        ShowStock(arguments.stockNo);
}

// ---------------------------------------------------------------------------------------------------------
// Removing a stock and saving the pool

void ViewPageframeUI::RemoveSelectedStockFromGroup() {
    const MyStockInfo* record = selected_.GetRecord();
    if (!IsWatchListPage() || !record)
        return;
    std::string text;
    GetText(text, kTextRemoveStockAsk, record->rowKey, record->stockName);
    // This only asks; the pool is saved later, when OnMessageBoxResult receives the answer.
    ShowMessage(text, kRemoveStockTitle, kStyleOkCancel, 0, true);
}

void ViewPageframeUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) {
    CustomUI::OnMessageBoxResult(request, result);
    // Results of other message boxes arrive here too, so both the title and the OK result must
    // match before anything is saved.
    if (request.title == kRemoveStockTitle && result == kResultOk)
        SaveGroupPool();
}

// The pages themselves stay unchanged. If the current group holds 1101 and 1102 and 1102 is
// selected, the copy holds only 1101; another group with 1102 keeps it.
void ViewPageframeUI::CollectGroupPool(std::vector<RefPtr<datacenter::StockGroup>>& groups) const {
    // Copies of the pages as group records, so the one writer escapes names and numbers for both forms.
    for (const auto& page : pages_) {
        if (page->removed)
            continue;
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = page->id;
        group->name = page->name;
        group->sort = page->sort;
        for (const std::string& stockNo : page->stockNos) {
            // Both conditions are needed: without the page test the stock would vanish from every
            // group of the member.
            if (page->id != currentPageId_ || stockNo != selectedStockNo_)
                group->stockNos.push_back(stockNo);
        }
        groups.push_back(std::move(group));
    }
}

bool ViewPageframeUI::SaveGroupPool() {
    std::vector<RefPtr<datacenter::StockGroup>> groups;
    CollectGroupPool(groups);
    return groupSave_.Send(groups, GetClassName());
}

void ViewPageframeUI::OnGroupsSaved(int32_t status) {
    // The notice appears only for a completed save. Any other outcome ends here, with the reply
    // already handled by groupSave_.
    if (groupSave_.OnReply(*this, status) != watchgroups::GroupSave::Outcome::kSaved)
        return;
    std::string text;
    GetText(text, kTextGroupsSaved);
    ShowMessage(text, kSavedTitle, kStyleOk, 0, true);
}
