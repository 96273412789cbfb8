// The page frame: a stock list beside one of the analysis panels chosen with page buttons. Used directly it
// is the watch-list page (one page per stock group of the member); the other page frames derive from it.
//
// Files:
//   ViewPageframeUI.cpp           creation, the controls' handlers, the analysis panels, sizing and the
//                                 page-button layout by product role, the pop-ups, closing
//   ViewPageframeUIPages.cpp      the page list made from the member's stock groups, the group list,
//                                 removing a stock from a group and saving the group pool
//   ViewPageframeUISelection.cpp  choosing the selected stock, showing and hiding, the per-frame update,
//                                 messages, the search strip
//   ViewPageframeUIData.cpp       the description of the selected stock and its limit plate
// The selected stock's figures, requests and feeds are the model's (screens/stock/SelectedStock.h).
#pragma once

#include "datacenter/GroupRecords.h"
#include "screens/lists/StockListOwner.h"
#include "screens/stock/SelectedStock.h"
#include "screens/stock/WatchGroupSave.h"
#include "foundation/RefCountable.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MyStockInfo;
class ViewStockUI;
struct MatchRow;
class VCButton;
class VCEdit;
class VCHTMLViewer;
class VCListBox;

// One page of a page frame: a member's stock group in the watch-list page, an entry of its own in a derived
// frame.
struct PageEntry {
    PageEntry() = default;
    // The group is kept; its pending name and stock list are left to the editor.
    explicit PageEntry(datacenter::StockGroup& group);

    RefPtr<datacenter::StockGroup> group;  // null for a page not made from a group
    std::string id;                        // the page's key
    std::string name;                      // the caption of the group button and the group list
    int32_t sort = 0;  // pages are ordered by it
    bool current = false;
    bool removed = false;
    std::vector<std::string> stockNos;
    // ---- A strategy frame's page (a tab of its strip) ----
    int32_t x = 0;  // the tab's left edge inside the strip and its width
    int32_t width = 0;
    bool pressed = false;
    bool refresh = false;  // the page's flag text is exactly "1"
    // Empty: still to be requested or subscribed; "1": requested, or timed by the frame's countdown;
    // "sub-N": the id of the page's live subscription.
    std::string requestState;
    int32_t mark = 0;             // a mark drawn on the tab (1 to 4), 0 for none
    int32_t idTextNumber = 0;     // the text numbers the page's id and flags were read from
    int32_t flagsTextNumber = 0;
};

class ViewPageframeUI : public CustomUI, public StockListOwner, public SelectedStock::Client {
    SCREEN_CLASS(ViewPageframeUI)
public:
    static constexpr int32_t kPageButtonCount = 29;
    static constexpr int32_t kRankButtonCount = 4;

    // A page button and a copy of its hint: the class name of the analysis panel it shows.
    struct PageButtonEntry {
        VCButton* button = nullptr;  // not owned
        std::string hint;
    };
    // An analysis panel, made with the frame and opened the first time it is shown or placed.
    struct AnalysisPanelSlot {
        PageSlot<CustomUI> panel;
        bool shown = false;
    };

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
    void OnChildClosed(UI* child, int32_t result) override;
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
    // The frame's stock (stockNo, shown as ShowStock does) and group changes (ViewPageframeUIArguments.cpp).
    void TakePageArguments(const PageArguments& arguments) override;

    // ---- The selected stock (ViewPageframeUIData.cpp) ----
    // The model the list panel selects into and the analysis panels read.
    SelectedStock& GetSelectedStock() { return selected_; }
    const SelectedStock& GetSelectedStock() const { return selected_; }
    void BuildDescriptionHtml(const MyStockInfo* record);
    void BuildPlaceholderDescription();
    void PlaceLimitPanel();
    // The model's notices the frame itself shows: the description.
    void OnSelectedStockChanged(SelectedStock& stock, SelectedStock::Change change) override;

    // ---- Panels ----
    // Shows the panel named by the button's hint and hides the one shown; null only hides.
    void ShowAnalysisPanel(VCButton* button);
    // The panel of that class while it lives, else null.
    CustomUI* FindAnalysisPanel(const std::string& className) const;
    // The class name of the panel shown, or empty.
    std::string GetShownPanelClass() const;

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
    void OnPageButton(VisualComponent* sender, const VCEventArgs& args);
    void OnRankButton(VisualComponent* sender, const VCEventArgs& args);
    void OnPlusButton(VisualComponent* sender, const VCEventArgs& args);
    void OnStateButton(VisualComponent* sender, const VCEventArgs& args);
    // The description's links: "1=..." opens the stock in the watch-list page, "2=..." its industry page.
    void OnDescriptionLink(VisualComponent* sender, const VCEventArgs& args);
    // The bottom strip's stock search.
    void OnSearchEditPressed(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchKey(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchTextChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchResultChosen(VisualComponent* sender, const VCEventArgs& args);
    void OnNothing(VisualComponent*, const VCEventArgs&) {}

    // ---- State ----
    const std::string& GetSelectedStockNo() const { return selectedStockNo_; }
    const MyStockInfo* GetCurrentStock() const { return selected_.GetRecord(); }
    const std::vector<std::unique_ptr<PageEntry>>& GetPages() const { return pages_; }
    PageEntry* GetCurrentPage() const { return currentPage_; }
    const std::string& GetCurrentPageId() const { return currentPageId_; }
    const std::vector<PageButtonEntry>& GetPageButtonEntries() const { return pageButtonEntries_; }
    // The position in the page-button entries of the button last pressed.
    int32_t GetSelectedPageButton() const { return selectedPageButton_; }
    int32_t GetRankIndex() const { return rankIndex_; }
    int32_t GetRankState() const { return rankState_; }
    VCButton* GetPageButton(int32_t index) const;
    VCButton* GetCbButton() const { return cbButton_; }
    VCButton* GetPlusButton() const { return plusButton_; }
    VCButton* GetGroupButton() const { return groupButton_; }
    VCListBox* GetGroupListBox() const { return groupListBox_; }
    // The group editor once ShowGroupEditor made it, while it lives; null before.
    CustomUI* GetGroupEditor() const { return groupEditPopup_.Peek(); }
    // The page-button indexes the watch-list page shows for a role, with or without a convertible-bond stock
    // selected; empty outside roles 0 to 6.
    static std::vector<int32_t> PageButtonsOfRole(int32_t role, bool withBond);

protected:
    // Whether this is the watch-list page itself rather than a derived frame (each derived frame says no).
    virtual bool IsWatchListPage() const { return true; }
    // Whether a stock with a convertible-bond text is selected.
    bool HasBondStock() const;
    // The data centre's product role, -1 without one.
    static int32_t ProductRole();
    void PlaceShownPanel();
    // Stretches BgPanel, BgBasePanel and the list's panel (above the search strip) to the page area's height.
    void FitPanelsToPage();
    // Shows the list panel on StockListPanel's rectangle.
    void PlaceStockPanel();
    // Empties the description and lays it out again.
    void ClearDescription();
    // Puts the list panel and the shown analysis panel just above the frame again.
    void BringPanelsToFront();
    void PlacePanel(CustomUI* panel);
    void FitGroupList();
    // A stock picked in the search strip: its number (the item text up to the first blank) is selected.
    void SelectSearchedStock(const std::string& itemText);
    // Typing anywhere in the watch-list page starts a search with the typed text; false when it does not.
    bool StartSearch(const char* text);
    void OnKeyDown(uint64_t key, bool* handled);
    // A new record of a listed stock from the stock table, or null for a stock the table lacks or does not list.
    static std::unique_ptr<MyStockInfo> BuildStockRecordFromPreset(const std::string& stockNo, int32_t sortIndex);
    // Forgets the selected stock without emptying its figures (a derived frame's page changes).
    void ForgetSelectedStock();
    void ScrollSearchItemIntoView(int32_t index);

    // ---- Bound controls (not owned: the layout's; each may be missing) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* bgBasePanel_ = nullptr;
    VisualComponent* expPanel_ = nullptr;
    VCButton* groupButton_ = nullptr;
    VCButton* groupOpenButton_ = nullptr;
    VCButton* editButton_ = nullptr;
    VCListBox* groupListBox_ = nullptr;
    VisualComponent* stockListPanel_ = nullptr;
    VisualComponent* limitPanel_ = nullptr;
    VCHTMLViewer* descriptionViewer_ = nullptr;
    VisualComponent* addPanel_ = nullptr;
    VCEdit* addEdit_ = nullptr;
    VCListBox* searchListBox_ = nullptr;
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
    VCButton* pageButtons_[kPageButtonCount] = {};
    VCButton* cbButton_ = nullptr;

    bool firstUpdateDone_ = false;
    bool browsingSearch_ = false;    // the arrow keys are putting a result into the edit: no new search
    bool arrangedWithBond_ = false;  // the page buttons were last laid out for a convertible-bond stock
    // ---- The selected stock ----
    SelectedStock selected_;
    SelectedStock::Subscription selectedSubscription_;
    std::string selectedStockNo_;  // compared with list rows and page contents
    // ---- Pages ----
    std::vector<std::unique_ptr<PageEntry>> pages_;
    PageEntry* currentPage_ = nullptr;  // one of pages_, or null
    std::string currentPageId_;
    watchgroups::GroupSave groupSave_;
    // ---- Page buttons and panels ----
    std::vector<PageButtonEntry> pageButtonEntries_;
    std::map<std::string, AnalysisPanelSlot> analysisPanels_;
    int32_t selectedPageButton_ = 0;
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
