// The watch-group view base: group pages from the pool, the group picker and the page opening order.
#include "screens/views/ViewGroupUI.h"

#include <algorithm>
#include <cstdint>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "screens/stock/GroupDropDown.h"
#include "screens/stock/GroupPages.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

// Turns the pooled watch groups into pages and shows one of them at a time. LoadGroups builds the
// pages and picks the remembered one, and OpenPage feeds its stocks to the subclass through the
// hooks; a pick in the drop-down list takes the same path. The open page is held as a pointer into
// the page list and also as an id, and only the id outlives a rebuild. Saving goes the other way:
// SaveGroups copies the pages into new group records and TakeGroupSaveReply waits for the answer.
GroupViewPage::GroupViewPage(datacenter::StockGroup* source) {
    if (!source)
        return;
    // A group that nobody holds yet is not wrapped, since giving up the page's reference would
    // bring its count back to zero. The fields below are copied, so the page works without the
    // reference.
    if (source->RefCount() > 0)
        group = RefPtr<datacenter::StockGroup>(source);
    id = source->id;
    name = source->name;
    name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
    sort = source->sort;
    stockNos = source->pendingStockNos.empty() ? source->stockNos : source->pendingStockNos;
}

ViewGroupUI::ViewGroupUI() = default;

ViewGroupUI::~ViewGroupUI() = default;

void ViewGroupUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = ViewGroupUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    editButton_ = kit::Bind<VCButton>(this, "EditButton", &Self::OnEditClick);
    groupButton_ = kit::Bind<VCButton>(this, "GroupButton", &Self::OnGroupClick);
    groupOpenButton_ = kit::Bind<VCButton>(this, "GroupOpenButton");
    groupListBox_ = kit::Bind<VCListBox>(this, "GroupListBox", &Self::OnGroupListPick, kHandlerMouseDown);
    kit::Show(groupListBox_, false);
    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
}

void ViewGroupUI::OnClose() {
    ClearPages();
    CustomUI::OnClose();
}

void ViewGroupUI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible() && !*handled)
        CustomUI::OnMessage(message, handled);
}

void ViewGroupUI::TakePageArguments(const PageArguments& arguments) {
    if (arguments.groupChange != PageArguments::GroupChange::kNone)
        ReloadGroups();
}

// The pointer goes first because it refers to a page that is about to be freed. The id stays, so
// that LoadGroups can find the same group again.
void ViewGroupUI::ClearPages() {
    currentPage_ = nullptr;
    pages_.clear();
}

void ViewGroupUI::LoadGroups() {
    ClearPages();
    pages_ = SortedGroupPages<GroupViewPage>(
        [](datacenter::StockGroup& group) { return std::make_unique<GroupViewPage>(&group); });
    groupdropdown::Name(groupListBox_, pages_);
    // The height follows the number of pages, so this has to come after they are built.
    FitGroupList();
    // No remembered group, or it was deleted: the first by sort value opens and is remembered.
    if (!pages_.empty()) {
        currentPage_ = RememberedPage(pages_, currentPageId_);
        currentPage_->selected = true;
    }
    // With no groups this passes null, which still runs OnPageOpening and lets the subclass empty
    // its view.
    OpenPage(currentPage_);
}

void ViewGroupUI::FitGroupList() {
    groupdropdown::Fit(groupListBox_, pages_.size(), bgPanel_);
}

void ViewGroupUI::OpenPage(GroupViewPage* page) {
    OnPageOpening(page);
    if (!page)
        return;
    if (groupButton_)
        groupButton_->caption = page->name;
    // A copy: AddStock may reload the pages and free this one's list.
    const std::vector<std::string> stockNos = page->stockNos;
    for (const std::string& stockNo : stockNos)
        AddStock(stockNo);
    // The hook gets no page, as the one opened above may have been freed by a reload during
    // AddStock.
    OnPageOpened();
}

// Takes the saved list even when the group has a pending one, unlike the page constructor. An
// unknown group id changes nothing.
void ViewGroupUI::ShowGroup(const std::string& groupId) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    RefPtr<datacenter::StockGroup> group = center->groupList.Find(groupId);
    if (!group)
        return;
    for (const auto& page : pages_) {
        if (page->id != groupId)
            continue;
        page->stockNos.clear();
        const bool shown = page->id == currentPageId_;
        // The open page's view is emptied first, so its stocks are not added twice.
        if (shown)
            OnPageOpening(page.get());
        for (const std::string& stockNo : group->stockNos) {
            if (shown)
                AddStock(stockNo);
            page->stockNos.push_back(stockNo);
        }
        if (shown)
            OnPageOpened();
    }
}

void ViewGroupUI::OnGroupButton() {
    groupdropdown::Toggle(groupListBox_, groupOpenButton_);
}

void ViewGroupUI::OnGroupListSelect(VCListBox* list) {
    const int32_t index = list ? groupdropdown::Picked(*list, pages_.size()) : -1;
    if (index < 0)
        return;
    // The id is stored before the page opens, so a reload during AddStock comes back to the picked
    // group and not to the previous one. The scroll position is zeroed because it belonged to the
    // group being left.
    currentPage_ = pages_[static_cast<size_t>(index)].get();
    currentPage_->selected = true;
    currentPageId_ = currentPage_->id;
    pendingScrollPos_ = 0;
    OpenPage(currentPage_);
    groupdropdown::Close(*list, groupOpenButton_);
}

void ViewGroupUI::OnEditClick(VisualComponent*, const VCEventArgs&) {
    OnEditButton();
}

void ViewGroupUI::OnGroupClick(VisualComponent*, const VCEventArgs&) {
    OnGroupButton();
}

void ViewGroupUI::OnGroupListPick(VisualComponent*, const VCEventArgs&) {
    OnGroupListSelect(groupListBox_);
}

// Only the copies are changed; the pages keep their lists. If the open page holds A, B, C,
// removing B and adding D sends A, C, D, while the other groups go out as they are.
void ViewGroupUI::SaveGroups(const std::string& removed, const std::string& added) {
    std::vector<RefPtr<datacenter::StockGroup>> groups;
    for (const auto& page : pages_) {
        RefPtr<datacenter::StockGroup> copy = MakeRef<datacenter::StockGroup>();
        copy->id = page->id;
        copy->name = page->name;
        copy->sort = page->sort;
        const bool open = page->id == currentPageId_;
        for (const std::string& number : page->stockNos)
            if (!open || removed.empty() || number != removed)
                copy->stockNos.push_back(number);
        if (open && !added.empty())
            copy->stockNos.push_back(added);
        groups.push_back(std::move(copy));
    }
    groupSave_.Send(groups, GetClassName());
}

// True means the reply was this view's, whatever the outcome; a save that did not succeed also
// gives true, but without the "saved" text.
bool ViewGroupUI::TakeGroupSaveReply(const UIMessage& message) {
    const auto outcome = groupSave_.OnReply(*this, static_cast<int32_t>(message.p1));
    if (outcome == watchgroups::GroupSave::Outcome::kNotOurs)
        return false;
    if (outcome == watchgroups::GroupSave::Outcome::kSaved) {
        std::string text;
        GetText(text, kTextGroupsSaved);
        ShowMessage(text, "input_finish", 0, 0, true);
    }
    return true;
}
