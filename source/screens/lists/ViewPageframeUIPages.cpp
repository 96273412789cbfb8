// The page frame's page list: one page per stock group of the member, the group button and the group list.
#include "screens/lists/ViewPageframeUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "screens/lists/StockInfo.h"
#include "screens/lists/ViewStockUI.h"

PageEntry::PageEntry(datacenter::StockGroup& group)
    : group(&group),
      id(group.id),
      name(group.pendingName.empty() ? group.name : group.pendingName),
      sort(group.sort),
      stockNos(group.stockNos) {}

void ViewPageframeUI::ClearPages() {
    currentPage_ = nullptr;
    pages_.clear();
}

void ViewPageframeUI::LoadGroups() {
    ClearPages();
    if (GameCenter* center = GameCenter::Instance()) {
        const size_t count = center->groupList.Size();
        for (size_t i = 0; i < count; ++i) {
            // FIXME: a group marked for deletion is left out once the group record carries that mark.
            if (RefPtr<datacenter::StockGroup> group = center->groupList.At(i))
                pages_.push_back(std::make_unique<PageEntry>(*group));
        }
    }
    std::stable_sort(pages_.begin(), pages_.end(),
                     [](const auto& a, const auto& b) { return a->sort < b->sort; });
    if (groupListBox_) {
        std::vector<std::string> names;
        for (const auto& page : pages_)
            names.push_back(page->name);
        groupListBox_->SetItems(names);
    }
    FitGroupList();
    if (pages_.empty()) {
        OpenPage(nullptr);
        SelectStock("", "");
        return;
    }
    currentPage_ = nullptr;
    for (const auto& page : pages_) {
        if (!currentPageId_.empty() && page->id == currentPageId_) {
            currentPage_ = page.get();
            break;
        }
    }
    if (!currentPage_) {
        currentPage_ = pages_.front().get();
        currentPageId_ = currentPage_->id;
    }
    currentPage_->current = true;
    OpenPage(currentPage_);
}

void ViewPageframeUI::OpenPage(PageEntry* page) {
    // FIXME: the list panel forgets its remembered scroll stock here once it keeps one.
    if (groupButton_)
        groupButton_->caption.clear();
    if (!page)
        return;
    if (groupButton_)
        groupButton_->caption = page->name;
    // FIXME: the main frame's last page id (lastPageId) follows once the page host offers it; the frame keeps
    // its own currentPageId meanwhile, which serves the watch-list page alike.
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetStockList(page->stockNos);
    // FIXME: the rows' quote requests by product role (RequestRowQuotes, SubscribeWarnings,
    // SubscribeRowTopics, RequestSymbolQuotes) once the list panel offers them.
}

void ViewPageframeUI::ReloadPages() {
    currentPage_ = nullptr;
    SelectStock("", "");
    LoadGroups();
}

void ViewPageframeUI::OnGroupListSelect(VCListBox* list) {
    if (!list)
        return;
    const int32_t index = list->rowIndex;
    if (index < 0 || index >= static_cast<int32_t>(pages_.size()))
        return;
    currentPage_ = pages_[static_cast<size_t>(index)].get();
    currentPage_->current = true;
    currentPageId_ = currentPage_->id;
    selectedStockNo_.clear();
    currentStock_.reset();
    OpenPage(currentPage_);
    kit::Show(list, false);
    if (groupOpenButton_)
        groupOpenButton_->down = false;
}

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
    for (const auto& page : pages_) {
        page->current = page->id == currentPageId_;
        if (page->current)
            currentPage_ = page.get();
    }
    LayoutExtras();
}
