// The page frame: a stock list beside one of the analysis panels chosen with page buttons. Used directly it
// is the watch-list page (one page per stock group of the member); the other page frames derive from it.
//
// Files:
//   ViewPageframeUI.cpp       creation, the controls' handlers, the pop-ups, sizing, showing and hiding, the
//                             per-frame update, messages, closing
//   ViewPageframeUIPages.cpp  the page list made from the member's stock groups and the group list, the
//                             selected stock, the page's arguments, removing a stock from a group and saving
//                             the group pool
// What the frame holds in classes of their own (the first three bound to their controls in OnCreate):
//   AnalysisPanelBar.h        the page buttons, laid out by product role, and the analysis panels they show
//   StockSearchStrip.h        the bottom strip's stock search
//   StockDescription.h        the description of the selected stock and its limit plate
//   PageEntry.h               the record of one page
// The selected stock's figures, requests and feeds are the model's (screens/stock/SelectedStock.h).
#pragma once

#include "datacenter/GroupRecords.h"
#include "foundation/RefCountable.h"
#include "screens/lists/AnalysisPanelBar.h"
#include "screens/lists/PageEntry.h"
#include "screens/lists/StockDescription.h"
#include "screens/lists/StockListOwner.h"
#include "screens/stock/SelectedStock.h"
#include "screens/stock/StockSearchStrip.h"
#include "screens/stock/WatchGroupSave.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MyStockInfo;
class ViewStockUI;
struct MatchRow;
class VCButton;
class VCListBox;

class ViewPageframeUI : public CustomUI, public StockListOwner, public SelectedStock::Client {
    SCREEN_CLASS(ViewPageframeUI)
public:
    static constexpr int32_t kPageButtonCount = AnalysisPanelBar::kButtonCount;
    static constexpr int32_t kRankButtonCount = 4;

    using PageButtonEntry = AnalysisPanelBar::Entry;

    ViewPageframeUI();
    ~ViewPageframeUI() override;

    // ---- Screen ----
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    // The host raises the page when it activates it; the list and the shown panel then come back in front.
    void OnActivate(bool active) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    // The answer to the removal question (see RemoveSelectedStockFromGroup).
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void FitToMainFrame() override;

    // ---- Virtual operations of every page frame ----
    // Rebuilds the page list from the member's stock groups and opens the current page.
    virtual void LoadGroups();
    // Shows the page's stocks in the list panel (null: no page).
    virtual void OpenPage(PageEntry* page);
    // Derived frames lay their own controls out after sizing; nothing here.
    virtual void LayoutExtras() {}
    // Forgets the current page and the selection, then loads the groups again (the same group reopens).
    virtual void ReloadPages();
    virtual void OnFirstUpdate();
    virtual void ShowGroupEditor();
    // Opens the group chosen in the group list.
    virtual void OnGroupListSelect(VCListBox* list);
    virtual void ShowManual();
    virtual void ShowAddStock();
    // Hands the selected stock to the watch-list page (derived frames only).
    virtual void OpenCurrentStock();
    // Lays the page buttons out for the product role and shows the selected button's panel.
    virtual void ArrangeControls(int32_t role);

    // ---- Stocks ----
    // The list panel, made with this frame as owner on first use and opened when not loaded yet; null when
    // its layout does not open.
    ViewStockUI* GetStockPanel();
    // The list panel's choice: the selected stock's number and its convertible-bond text (both empty: none).
    void SelectStock(const std::string& stockNo, const std::string& extra) override;
    // Selects the stock in the list panel and in the frame; the main frame shows a stock this way.
    void ShowStock(const std::string& stockNo);
    // The frame's stock (stockNo, shown as ShowStock does) and group changes.
    void TakePageArguments(const PageArguments& arguments) override;

    // ---- The selected stock ----
    // The model the list panel selects into and the analysis panels read.
    SelectedStock& GetSelectedStock() { return selected_; }
    const SelectedStock& GetSelectedStock() const { return selected_; }
    // The model's notices the frame itself shows: the description.
    void OnSelectedStockChanged(SelectedStock& stock, SelectedStock::Change change) override;

    // ---- Panels ----
    // Shows the panel named by the button's hint and hides the one shown; null only hides.
    void ShowAnalysisPanel(VCButton* button) {
        TellPanelArea();
        panelBar_.Show(button);
    }
    // The panel of that class while it lives, else null.
    CustomUI* FindAnalysisPanel(const std::string& className) const { return panelBar_.FindPanel(className); }
    // The class name of the panel shown, or empty.
    std::string GetShownPanelClass() const { return panelBar_.GetShownClass(); }

    // ---- Pages ----
    void ClearPages();
    // A group's stock list was fetched again: the current page takes it and is opened again when it is that
    // group.
    void OnGroupUpdated(const std::string& groupId);
    void UpdatePageFromGroup(const std::string& groupId);
    // The Delete key of the watch-list page: asks whether to remove the selected stock from the current
    // group; a yes saves the pool without it. Nothing in a derived frame or without a selected stock.
    void RemoveSelectedStockFromGroup();
    // Writes the pages as the member's group pool, without removed pages and without the selected stock in
    // the current page, and sends it; the pool text waits for the service's yes. False when nothing was sent.
    bool SaveGroupPool();
    // The reply to a group save (its status): on 0 the waiting pool text goes to the user profile and the
    // main frame is told the groups changed; another status is shown. Nothing when no save of this frame
    // waits.
    void OnGroupsSaved(int32_t status);
    // The pages as SaveGroupPool writes them: removed pages and the selected stock in the current page left out.
    void CollectGroupPool(std::vector<RefPtr<datacenter::StockGroup>>& groups) const;
    // The pool text of a save not yet answered with 0 (empty when none).
    const std::string& GetPendingPoolText() const { return groupSave_.GetPendingPoolText(); }

    // ---- Handlers of the layout's controls ----
    void OnGroupButton(VisualComponent* sender, const VCEventArgs& args);
    void OnEditButton(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupListPick(VisualComponent* sender, const VCEventArgs& args);
    void OnAddButton(VisualComponent* sender, const VCEventArgs& args);
    void OnBackButton(VisualComponent* sender, const VCEventArgs& args);
    void OnRankButton(VisualComponent* sender, const VCEventArgs& args);
    void OnPlusButton(VisualComponent* sender, const VCEventArgs& args);
    void OnStateButton(VisualComponent* sender, const VCEventArgs& args);
    // The description's links: "1=..." opens the stock in the watch-list page, "2=..." its industry page.
    void OnDescriptionLink(VisualComponent* sender, const VCEventArgs& args);
    void OnNothing(VisualComponent*, const VCEventArgs&) {}

    // ---- State ----
    const std::string& GetSelectedStockNo() const { return selectedStockNo_; }
    const MyStockInfo* GetCurrentStock() const { return selected_.GetRecord(); }
    const std::vector<std::unique_ptr<PageEntry>>& GetPages() const { return pages_; }
    PageEntry* GetCurrentPage() const { return currentPage_; }
    const std::string& GetCurrentPageId() const { return currentPageId_; }
    const std::vector<PageButtonEntry>& GetPageButtonEntries() const { return panelBar_.GetEntries(); }
    // The number of the page button last pressed (kPageButtonCount for the bond button).
    int32_t GetSelectedPageButton() const { return panelBar_.GetSelected(); }
    int32_t GetRankIndex() const { return rankIndex_; }
    int32_t GetRankState() const { return rankState_; }
    VCButton* GetPageButton(int32_t index) const { return panelBar_.GetButton(index); }
    VCButton* GetCbButton() const { return panelBar_.GetBondButton(); }
    VCButton* GetPlusButton() const { return plusButton_; }
    VCButton* GetGroupButton() const { return groupButton_; }
    VCListBox* GetGroupListBox() const { return groupListBox_; }
    // The group editor once ShowGroupEditor made it, while it lives; null before.
    CustomUI* GetGroupEditor() const { return groupEditPopup_.Peek(); }
    // The bottom strip's search and the description above the list.
    StockSearchStrip& GetSearchStrip() { return search_; }
    const StockDescription& GetDescription() const { return description_; }

protected:
    // Whether this is the watch-list page itself rather than a derived frame (each derived frame says no).
    virtual bool IsWatchListPage() const { return true; }
    // Whether a stock with a convertible-bond text is selected.
    bool HasBondStock() const;
    // The data centre's product role, -1 without one.
    static int32_t ProductRole();
    void PlaceShownPanel();
    // Tells the panel bar the window the panels are laid out for, before it places one.
    void TellPanelArea();
    // Stretches BgPanel, BgBasePanel and the list's panel (above the search strip) to the page area's height.
    void FitPanelsToPage();
    // Shows the list panel on StockListPanel's rectangle.
    void PlaceStockPanel();
    // Empties the description and lays it out again.
    void ClearDescription() { description_.Clear(); }
    // Puts the list panel and the shown analysis panel just above the frame again.
    void BringPanelsToFront();
    void FitGroupList();
    // Typing anywhere in the watch-list page starts a search with the typed text; false when it does not.
    bool StartSearch(const char* text);
    void OnKeyDown(uint64_t key, bool* handled);
    // A new record of a listed stock from the stock table, or null for a stock the table lacks or does not list.
    static std::unique_ptr<MyStockInfo> BuildStockRecordFromPreset(const std::string& stockNo, int32_t sortIndex);
    // Forgets the selected stock without emptying its figures (a derived frame's page changes).
    void ForgetSelectedStock();

    // ---- Bound controls (not owned: the layout's; each may be missing) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* bgBasePanel_ = nullptr;
    VisualComponent* expPanel_ = nullptr;
    VCButton* groupButton_ = nullptr;
    VCButton* groupOpenButton_ = nullptr;
    VCButton* editButton_ = nullptr;
    VCListBox* groupListBox_ = nullptr;
    VisualComponent* stockListPanel_ = nullptr;
    VisualComponent* addPanel_ = nullptr;
    VCButton* addButton_ = nullptr;
    VCButton* backButton_ = nullptr;
    VCButton* rankButtons_[kRankButtonCount] = {};
    VCButton* arrowButtons_[kRankButtonCount] = {};
    VCButton* menuButton_ = nullptr;
    VCButton* buyButton_ = nullptr;
    VCButton* sellButton_ = nullptr;
    VCButton* plusButton_ = nullptr;
    VCButton* stateButton_ = nullptr;
    VisualComponent* topPanel_ = nullptr;

    bool firstUpdateDone_ = false;
    // ---- The selected stock ----
    SelectedStock selected_;
    SelectedStock::Subscription selectedSubscription_;
    std::string selectedStockNo_;  // compared with list rows and page contents
    // ---- Pages ----
    std::vector<std::unique_ptr<PageEntry>> pages_;
    PageEntry* currentPage_ = nullptr;  // one of pages_, or null
    std::string currentPageId_;
    watchgroups::GroupSave groupSave_;
    // ---- Bound to their controls in OnCreate (after selected_, which the panels read till they go) ----
    AnalysisPanelBar panelBar_;
    StockSearchStrip search_;
    StockDescription description_;
    // ---- The list panel ----
    PageSlot<ViewStockUI> stockPanel_;
    bool stockPanelTried_ = false;  // a panel whose layout did not open is not made again
    // ---- Rank buttons ----
    int32_t rankIndex_ = -1;
    int32_t rankState_ = 0;
    // ---- Pop-ups, made by class name on first use ----
    PopupSlot<CustomUI> addStockPopup_;
    PopupSlot<CustomUI> addStockBatchPopup_;
    PopupSlot<CustomUI> groupEditPopup_;
    PopupSlot<CustomUI> manualPopup_;
};
