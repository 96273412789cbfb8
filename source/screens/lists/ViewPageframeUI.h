// The page frame: a stock list beside one of the analysis panels chosen with page buttons. Used directly it
// is the watch-list page (one page per stock group of the member); the other page frames derive from it.
//
// Files:
//   ViewPageframeUI.cpp           creation, the controls' handlers, the analysis panels, sizing and the
//                                 page-button layout by product role, the pop-ups, closing
//   ViewPageframeUIPages.cpp      the page list made from the member's stock groups, the group list,
//                                 removing a stock from a group and saving the group pool
//   ViewPageframeUISelection.cpp  the selected stock, showing and hiding, the per-frame update, messages
//   ViewPageframeUIData.cpp       the selected stock's data: live snapshot, description, minute bars, large
//                                 trades and the tick histogram
#pragma once

#include "datacenter/GroupRecords.h"
#include "screens/watchlists/GroupEditUI.h"
#include "screens/watchlists/WatchGroupSave.h"
#include "foundation/RefCountable.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AddStockBatchUI;
class AddStockUI;
class MyStockInfo;
struct MatchRow;
class ViewStockUI;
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

class ViewPageframeUI : public CustomUI {
    SCREEN_CLASS(ViewPageframeUI)
public:
    static constexpr int32_t kPageButtonCount = 29;
    static constexpr int32_t kRankButtonCount = 4;

    // Notices the frame sends itself (its derived frames and panels see them first); a panel opens the selected
    // stock's detail page with screenmsg::kMsgOpenDetail.
    enum : int32_t {
        kMsgStockSelected = 17,
        kMsgSameStock = 18,
        kMsgQuoteRefreshed = 19,
        kMsgTicksChanged = 20,
        kMsgMinuteBarsBuilt = 21,  // p1 seconds after 09:00 of the last bar, p2 the number of bars
        kMsgNoData = 22,
        kMsgLargeTradesBuilt = 23,
        kMsgStrategyChainDone = 269,
    };

    // One bar of the selected stock's day.
    struct MinuteBar {
        float open = 0.0f;
        float high = 0.0f;
        float low = 0.0f;
        float close = 0.0f;
        int32_t volume = 0;
        std::string rawTime;  // yyyymmddhhmm
        std::string time;     // yyyy/mm/dd hh:mm
        int32_t secondsFrom0900 = 0;
        float avgPrice = 0.0f;
        float ma5 = 0.0f;  // 0 until the bar has that many bars behind it
        float ma10 = 0.0f;
        float ma20 = 0.0f;
    };
    // One minute of the large-trade series; a filler carries the minute before it with an empty time.
    struct LargeTradeMinute {
        std::string time;  // date and hhmm joined, empty for a filler
        int32_t seconds = 0;  // after 09:00
        // The service's amounts pass 2^31 within a day, so the running sums are kept in 64 bits.
        int64_t value0 = 0;
        int64_t value1 = 0;
        int64_t value2 = 0;
        int64_t value3 = 0;
    };
    static constexpr int32_t kTickSlots = 10000;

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
    virtual void SelectStock(const std::string& stockNo, const std::string& extra);
    // Selects the stock in the list panel and in the frame; the main frame shows a stock this way.
    void ShowStock(const std::string& stockNo);
    // Adds the selected stock's new trades to the tick histogram; analysis panels call it.
    void CollectTodayTicks();

    // ---- The selected stock's data (ViewPageframeUIData.cpp) ----
    void ResetStockData();
    // The snapshot of the live record; message 22 when it is not usable, else 19.
    void RefreshLiveQuote();
    void BuildDescriptionHtml(const MyStockInfo* record);
    void BuildPlaceholderDescription();
    void PlaceLimitPanel();
    void UpdateEstimateText();
    // From the data centre's 1-minute list (a successful reply of period 1).
    void BuildMinuteBars();
    void BuildLargeTradeSeries();
    // The eight strategy-history countdowns; each that runs out sends its request.
    void UpdateStrategyTimers(float dt);
    // Readers for the analysis panels and tests.
    const std::vector<MinuteBar>& GetMinuteBars() const { return minuteBars_; }
    bool AreMinuteBarsReady() const { return minuteBarsReady_; }
    const std::vector<LargeTradeMinute>& GetLargeTradeSeries() const { return largeTradeSeries_; }
    const std::vector<int32_t>& GetTickVolumes() const { return tickVolumes_; }
    float GetLowPrice() const { return lowPrice_; }
    float GetLastPrice() const { return lastPrice_; }
    float GetReferencePrice() const { return referencePrice_; }
    float GetLimitUpPrice() const { return limitUpPrice_; }
    float GetLimitDownPrice() const { return limitDownPrice_; }
    float GetHighPrice() const { return highPrice_; }
    // The further price of the latest trade record (its fourth number).
    float GetOpenPrice() const { return openPrice_; }
    int32_t GetTotalVolume() const { return totalVolume_; }
    float GetSellShare() const { return sellShare_; }
    const std::string& GetLastMatchTime() const { return lastMatchTime_; }
    const std::string& GetEstimateText() const { return estimateText_; }
    bool HasNoData() const { return noData_; }
    // The strategy countdowns in their fixed order: 901, 902, bull/bear, long/short, 907, 908, 909, 910.
    enum StrategyTimer : int32_t {
        kTimer901, kTimer902, kTimerCowbear, kTimerLongShort, kTimer907, kTimer908, kTimer909, kTimer910,
        kStrategyTimerCount
    };
    float GetStrategyDelay(StrategyTimer timer) const { return strategyDelays_[timer]; }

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
    const MyStockInfo* GetCurrentStock() const { return currentStock_.get(); }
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
    GroupEditUI* GetGroupEditor() const { return groupEditPopup_.Peek(); }
    // The page-button indexes the watch-list page shows for a role, with or without a convertible-bond stock
    // selected; empty outside roles 0 to 6.
    static std::vector<int32_t> PageButtonsOfRole(int32_t role, bool withBond);

protected:
    // Whether this is the watch-list page itself rather than a derived frame (the class name decides).
    bool IsWatchListPage() const;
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
    // The selected record's subscription, request countdowns and watchdogs, once per frame.
    void UpdateSelectedStock(float dt);
    // The countdowns, then the 907 request 5 s later: a failed or renewed strategy reply starts over.
    void RestartStrategyChain();
    // A strategy reply's status: false when it failed (the failure is shown or the token renewed).
    bool StrategyReplyOk(int32_t status);
    void AddTickToHistogram(const MatchRow& row);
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
    std::unique_ptr<MyStockInfo> currentStock_;
    std::string selectedStockNo_;  // compared with list rows and page contents
    std::string stockNo_;          // the live record's key and the requests' argument
    bool stockInList_ = false;
    // ---- Its data and countdowns (seconds; a countdown above zero is running) ----
    float minuteBarDelay_ = 0.0f;
    float quoteDelay_ = 0.0f;
    float matchDetailDelay_ = 0.0f;
    float largeTradeDelay_ = 0.0f;
    float estimateDelay_ = 0.0f;
    float strategyDelays_[kStrategyTimerCount] = {};
    int32_t matchOffset_ = 0;
    bool newTicks_ = false;
    bool ticksReady_ = false;
    bool noData_ = false;
    bool minuteBarsReady_ = false;
    std::string exchange_;
    float referencePrice_ = 0.0f;
    float limitUpPrice_ = 0.0f;
    float limitDownPrice_ = 0.0f;
    float highPrice_ = 0.0f;
    float lowPrice_ = 0.0f;
    float openPrice_ = 0.0f;
    float lastPrice_ = 0.0f;
    int32_t totalVolume_ = 0;
    std::string lastMatchTime_;  // yyyy/mm/dd hh:mm:ss; its first 10 characters are the trade date
    int32_t buyCount_ = 0;
    int32_t sellCount_ = 0;
    double buyAmount_ = 0.0;
    double sellAmount_ = 0.0;
    float sellShare_ = 50.0f;
    int32_t tradingSession_ = -1;
    std::string estimateText_;
    std::vector<MinuteBar> minuteBars_;
    std::vector<LargeTradeMinute> largeTradeSeries_;
    std::vector<int32_t> tickVolumes_ = std::vector<int32_t>(kTickSlots, 0);
    int32_t tickRowsCounted_ = 0;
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
    PopupSlot<AddStockUI> addStockPopup_;
    PopupSlot<AddStockBatchUI> addStockBatchPopup_;
    PopupSlot<GroupEditUI> groupEditPopup_;
    PopupSlot<CustomUI> manualPopup_;
};
