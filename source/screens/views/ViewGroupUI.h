// The base of the screens that show one of the member's watch groups at a time: a page per group, the group
// button and its drop-down list, the edit button, and the open page remembered by group id across reloads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GroupRecords.h"
#include "foundation/RefCountable.h"
#include "screens/stock/WatchGroupSave.h"
#include "ui/CustomUI.h"

class VCButton;
class VCListBox;

// One watch group as the view shows it.
struct GroupViewPage {
    // A null group gives an empty page.
    explicit GroupViewPage(datacenter::StockGroup* source);

    RefPtr<datacenter::StockGroup> group;
    std::string id;
    std::string name;  // line feeds removed, so the list shows one line per group
    int32_t sort = 0;
    bool selected = false;
    std::vector<std::string> stockNos;  // the pending list when the group has one, else the saved one
};

// Abstract: the subclass gives the class name, factory and layout, and fills the views of a page through
// AddStock and the opening hooks.
class ViewGroupUI : public CustomUI {
public:
    ViewGroupUI();
    ~ViewGroupUI() override;

    // Hooks of OpenPage, in calling order: OnPageOpening (also with null), AddStock per stock, OnPageOpened.
    virtual void OnPageOpened() {}
    virtual void OnPageOpening(GroupViewPage* page) { (void)page; }
    // The subclass rebuilds its pages here (through LoadGroups).
    virtual void ReloadGroups() {}
    virtual void OpenPage(GroupViewPage* page);
    // Adds one stock to the view; the base adds nothing.
    virtual int32_t AddStock(const std::string& stockNo) {
        (void)stockNo;
        return 0;
    }
    virtual void OnEditButton() {}
    // Opens or closes the group list.
    virtual void OnGroupButton();
    virtual void OnGroupListSelect(VCListBox* list);

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override {}
    // A change of the member's watch groups rebuilds the pages (ReloadGroups); nothing else is taken.
    void TakePageArguments(const PageArguments& arguments) override;

    // Rebuilds the pages from the group pool, sorted by sort value, and opens the remembered one.
    void LoadGroups();
    // Refreshes the pages of one group from its saved stock list; the open one shows it again.
    void ShowGroup(const std::string& groupId);
    void ClearPages();

    const std::vector<std::unique_ptr<GroupViewPage>>& GetPages() const { return pages_; }
    GroupViewPage* GetCurrentPage() const { return currentPage_; }
    VCButton* GetGroupOpenButton() const { return groupOpenButton_; }
    const std::string& GetCurrentPageId() const { return currentPageId_; }
    // The pool text of a save the service has not answered yet.
    const std::string& GetPendingPoolText() const { return groupSave_.GetPendingPoolText(); }
    static constexpr int32_t kTextGroupsSaved = 252;  // "saved"

protected:
    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout, each optional
    VCButton* groupButton_ = nullptr;
    VCListBox* groupListBox_ = nullptr;
    std::vector<std::unique_ptr<GroupViewPage>> pages_;
    GroupViewPage* currentPage_ = nullptr;  // one of pages_, or null
    std::string currentPageId_;
    int32_t pendingScrollPos_ = 0;  // restored once by the subclass after it rebuilt a page (0 = none)

    // Saves every group as the pages hold it, in page order, the open page without `removed` and with `added`
    // at its end (either may be empty); the pool writer numbers and escapes.
    void SaveGroups(const std::string& removed, const std::string& added);
    // A group-save reply (message 96): true when it answered this view's save, "saved" (text 252) shown when
    // the service took it; another screen's reply is left to that screen.
    bool TakeGroupSaveReply(const UIMessage& message);

private:
    void OnEditClick(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupClick(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupListPick(VisualComponent* sender, const VCEventArgs& args);
    // The list is as tall as its pages, cut to end at the background panel's bottom edge.
    void FitGroupList();

    VCButton* groupOpenButton_ = nullptr;
    VCButton* editButton_ = nullptr;
    watchgroups::GroupSave groupSave_;
};
