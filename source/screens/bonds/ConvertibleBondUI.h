// The convertible-bond table page (menu page 15): every unexpired bond of the bond table with its stock's
// live quote and the bond's polled last match, sortable by column, with a bond search; its second view hands
// the bonds to the frame's stock list beside an analysis panel. The base of the Brannic bond tables.
//
// Files:
//   ConvertibleBondUI.cpp        binding, showing and hiding, the per-frame subscriptions and batched match
//                                requests, messages, the two views, fitting to the main frame
//   ConvertibleBondUITable.cpp   loading the rows, the match replies, laying out, painting, the header and
//   row
//                                hits, sorting
//   ConvertibleBondUISearch.cpp  the search box and its list
//   ConvertibleBondUIRow.h       the row record, its quotes, figures and marks
//   BondShared.h                 the comparators and cell texts the bond tables share
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/bonds/BondPages.h"
#include "screens/bonds/BondShared.h"
#include "screens/bonds/ConvertibleBondUIRow.h"

class ConvertibleBondPreset;
class VCButton;
class VCEdit;
class VCLabel;
class VCListBox;
class VCScrollBar;

class ConvertibleBondUI : public bonds::TablePage {
    SCREEN_CLASS_WITH_LAYOUT(ConvertibleBondUI, "convertibleui.xml")
public:
    static constexpr int32_t kTitleColumns = 19;
    static constexpr int32_t kTypeButtons = 2;
    static constexpr int32_t kFirstSortColumn = 10;
    // The page button whose panel the stock-list view shows (page button 0 when the layout lacks it).
    static constexpr int32_t kListViewPageButton = 12;
    static constexpr int32_t kNoColumn = -1;
    static constexpr int32_t kNoRow = -1;
    // Keys of the search edit.
    static constexpr int32_t kKeyUp = 38;
    static constexpr int32_t kKeyDown = 40;
    static constexpr int32_t kKeyReturn = 13;

    // How the rows reach the live stock and futures feeds: the pools unless a test replaces them (null
    // restores the pool). The subscribers are the shared feed slots (screens/stock/FeedSlots.h), so a fake
    // stands in for every screen that subscribes.
    using Subscriber = bool (*)(const std::string& symbol, std::string& id);
    using Unsubscriber = void (*)(const std::string& symbol);
    static void SetFeeds(Subscriber stockSubscriber, Subscriber futuresSubscriber,
                         Unsubscriber futuresUnsubscriber);

    ConvertibleBondUI();
    ~ConvertibleBondUI() override;

    // ---- Screen ----
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    // No box of this page answers the watch-list page's question, whose yes saves the member's groups.
    void OnMessageBoxResult(const UIMessageBoxRequest&, int32_t) override {}
    void OnChildClosed(UI* child, int32_t result) override { ViewPageframeUI::OnChildClosed(child, result); }
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    void ArrangeControls(int32_t role) override;
    void OnFirstUpdate() override {}

    // ---- The table's operations (the Brannic tables replace some) ----
    // The title column under a point in page coordinates (1 and 4 to 18 here), or kNoColumn.
    virtual int32_t HeaderColumnAt(int32_t x, int32_t y);
    virtual void LoadRows();
    virtual void MatchStrategy(ConvertibleBondRow&) {}
    virtual void SortRows();
    virtual void ReloadSymbolSet();
    virtual void OnRowTouchUp(VisualComponent* panel, const VCEventArgs& args);
    virtual void PaintTable(VisualComponent* panel, const VCEventArgs& args);
    virtual void SelectViewType(VisualComponent* button);
    virtual void SetSortColumn(int32_t column);
    virtual void UpdateSearchList(VisualComponent* sender, const VCEventArgs& args);

    // ---- Rows ----
    // The included row under a point in page coordinates, or null.
    ConvertibleBondRow* FindRowAt(int32_t x, int32_t y) const;
    void ClearRows();
    void LayoutRows();
    void ScrollToBond(const std::string& cbId);
    void StoreMatchReplies();
    void ApplyMatchReplies();
    // The comparator of a column of this table and an order (0 or 1); null for a column without one.
    static bonds::RowLess ColumnOrder(int32_t column, int32_t order);
    // The comparator SortRows sorts a column by: each table's own columns.
    virtual bonds::RowLess RowOrder(int32_t column, int32_t order) const {
        return ColumnOrder(column, order);
    }
    // Whether the bond has expired at `now` (UTC+8): it has an expiry date and now is at or past it.
    static bool IsExpired(const std::string& expiryDate, const std::tm& now);
    // The JSON body of a match request for these ids.
    static std::string MatchBody(const std::set<std::string>& ids);

    // ---- Handlers ----
    void OnListTouchDown(VisualComponent* panel, const VCEventArgs& args);
    void OnListTouchMove(VisualComponent* panel, const VCEventArgs& args);
    void OnListTouchUp(VisualComponent* panel, const VCEventArgs& args) { OnRowTouchUp(panel, args); }
    void OnListPaint(VisualComponent* panel, const VCEventArgs& args) { PaintTable(panel, args); }
    void OnTypeButton(VisualComponent* button, const VCEventArgs&) { SelectViewType(button); }
    void OnSearchButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchEditTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchEditKey(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchTextChanged(VisualComponent* sender, const VCEventArgs& args) {
        UpdateSearchList(sender, args);
    }
    void OnSearchListTouchDown(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the subclasses and the tests ----
    const bonds::Rows& GetRows() const { return rows_; }
    int32_t GetViewType() const { return viewType_; }
    int32_t GetSortColumn() const { return sortColumn_; }
    int32_t GetSortOrder() const { return sortOrder_; }
    const ConvertibleBondRow* GetPressedRow() const;
    const std::set<std::string>& GetPendingMatchSymbols() const { return pendingMatchSymbols_; }
    const std::map<std::string, std::string>& GetMatchTexts() const { return matchTexts_; }
    float GetMatchCountdown() const { return matchCountdown_; }
    VisualComponent* GetItemListPanel() const { return itemListPanel_; }
    VisualComponent* GetTitlePanel() const { return titlePanel_; }
    VCLabel* GetTitleLabel(int32_t column) const;
    VCLabel* GetIndustryLabel() const { return industryLabel_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    VisualComponent* GetNoDataLabel() const { return noDataLabel_; }
    VCButton* GetTypeButton(int32_t index) const;
    VCButton* GetArrawButton() const { return arrawButton_; }
    VCEdit* GetSearchEdit() const { return searchEdit_; }
    VCListBox* GetSearchListBox() const { return searchListBox_; }

protected:
    bool IsWatchListPage() const override { return false; }
    // Starts the request cycle: the view shown again and the symbol set reloaded on the next frame.
    void StartCycle();
    // One frame of a visible row's feeds; false when a full batch stops the row pass.
    bool UpdateRow(ConvertibleBondRow& row, float dt);
    // The stock quotes the rows watch, applied once per frame.
    void TakeWatchedQuotes();
    // The waiting bonds go out as one batch of their own: a refused batch is asked again itself.
    void SendPendingMatches();
    // A batch's reply: the first builds the rows, later ones update their bond prices.
    void OnMatchBatch();
    // The bond price text of column 4 and the stock list: 8221 unlisted, else the price or "-".
    static std::string BondPriceCell(const ConvertibleBondRow& row);
    void PaintRow(const ConvertibleBondRow& row, VisualComponent* panel, int32_t top);
    // The title column of the first `count` under a point in page coordinates, of those `sorts` takes (all
    // without it); kNoColumn below the header or between columns.
    int32_t TitleColumnAt(int32_t x, int32_t y, int32_t count,
                          const std::function<bool(int32_t column)>& sorts = {}) const;
    // The first `count` title labels, and the sort arrow at the right edge of the sorted one in orders 0
    // and 1.
    void PaintTitles(int32_t count) const;
    void PaintSortArrow() const;
    // Marks each row shown or not on `panel` at the scroll bar's position (an excluded row never) and paints
    // each shown one with its top on the panel.
    void PaintShownRows(VisualComponent* panel,
                        const std::function<void(const ConvertibleBondRow& row, int32_t top)>& paint);
    void ForgetPressedRow();
    // What a tapped row selects in the stock list its tap opens: here the row's stock.
    virtual std::string ListSelectionOf(const ConvertibleBondRow& row) const { return row.stockId; }
    // The bonds the search lists from, as (id, name) in table order: here the bond table's live bonds.
    virtual std::vector<std::pair<std::string, std::string>> SearchCandidates() const;
    // Whether the first character of a search text is a digit: such a text searches the bond ids.
    static bool SearchesIds(const std::string& text);
    // The preset's bonds that are not expired, in id order.
    static std::vector<const ConvertibleBondPreset*> LiveBonds();

    // ---- Bound controls (the layout's; the row list's are the base's) ----
    VisualComponent* newPanel_ = nullptr;
    VisualComponent* titlePanel_ = nullptr;
    std::array<VCButton*, kTypeButtons> typeButtons_{};
    std::array<VCLabel*, kTitleColumns> titleLabels_{};
    VCButton* searchButton_ = nullptr;
    VCEdit* searchEdit_ = nullptr;
    VCListBox* searchListBox_ = nullptr;

    // ---- Rows ----
    bonds::Rows rows_;
    // The pressed row by its bond id: a rebuild or a re-sort between press and release finds another row or
    // none, and ClearRows forgets it.
    std::string pressedBond_;
    int32_t viewType_ = 0;
    int32_t sortColumn_ = kNoColumn;
    int32_t sortOrder_ = 0;

    // ---- Requests ----
    std::set<std::string> pendingMatchSymbols_;
    std::map<std::string, std::string> matchTexts_;
    float reloadCountdown_ = 0;
    float spareCountdown_ = 0;
    float matchCountdown_ = 0;
    // The match batches still out, each kept on its own.
    KeptSets batches_{&batches_};
    // The role token the page waits for before its cycle starts, while it shows.
    KeptSets tokenKeep_{&tokenKeep_};
};
