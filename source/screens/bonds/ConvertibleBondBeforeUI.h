// The three bond issue-stage lists (before listing, after listing, conversion): the bonds an Orvath strategy
// picks, one row per bond with its stock's live quote and the bond's polled last match, sortable by column;
// the second view hands the bonds to the frame's stock list beside an analysis panel. The two later stages
// derive from ConvertibleBondBeforeUI and differ only in layout, constants, sort keys, sort-button places and
// cells.
//
// Files:
//   ConvertibleBondBeforeUI.cpp      binding, showing and hiding, the per-frame update (strategy request,
//   live
//                                    subscriptions, match batches, re-sort), messages, strategy and view
//                                    choice, taps, fitting to the main frame
//   ConvertibleBondBeforeUIRows.cpp  the row record's quote readers, building and laying the rows out,
//   sorting,
//                                    the sort buttons and painting
//   ConvertibleBondAfterUI.h/.cpp, ConvertibleBondASUI.h/.cpp: the two later stages' cells and keys
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "net/LumeriStockRegistry.h"
#include "screens/bonds/BondPages.h"

class VCButton;
class VCLabel;
class VCListBox;
class VCScrollBar;
namespace datacenter {
class ConvertibleBondStrategy;
}

// One bond of a stage list, made from one strategy record of the data centre.
struct ConvertibleBondStrategyRow {
    int32_t rowTop = 0;
    int32_t rowHeight = 0;
    int32_t index = 0;  // place in the data centre's list: the list order
    std::string bondId;
    std::string bondName;
    std::string stockId;
    std::string stockName;
    std::string classification;
    std::string receiveDate;
    std::string effectiveDate;
    std::string inquiryBidDateBegin;
    std::string inquiryBidDateEnd;
    std::string listingDate;
    std::string expiryDate;
    float premiumRate = 0.0f;
    float conversionPrice = 0.0f;
    float value10015 = 0.0f;
    float value10016 = 0.0f;
    float value10017 = 0.0f;
    float value10018 = 0.0f;
    int32_t count10019 = 0;
    int32_t count10020 = 0;
    int32_t count10021 = 0;
    float ratio10022 = 0.0f;
    bool condition1 = false;
    bool condition2 = false;
    bool condition3 = false;
    float parity = 0.0f;
    double stockOpen = 0.0;
    double stockHigh = 0.0;
    double stockLow = 0.0;
    double stockPrice = 0.0;
    std::string stockSubscriptionId;
    QuoteWatch stockWatch;  // the stock's quotes, taken on the page's next frame
    float staleSeconds = 0.0f;
    float matchDelay = 0.0f;
    bool quoteSeen = false;
    bool visible = false;
    bool included = true;
    bool isListed = false;
    double bondPrice = 0.0;

    // The fields a strategy record gives; the two conditions of the first pair follow the strategy code.
    void ReadRecord(const datacenter::ConvertibleBondStrategy& record, const std::string& strategyCode);
    // The stock's live record (refreshed from the frame's cache when it has no match yet); false, nothing
    // changed, while it has none.
    bool UpdateStockQuote();
    // A match record's XML text: its first number becomes bondPrice when it has a match.
    void ReadBondQuote(const std::string& text);
    // stockPrice * 100 / conversionPrice, 0 without a conversion price.
    void ComputeParity();
    // "-" for a listed bond without a price, text 8221 for one not listed.
    std::string BondPriceText() const;
};

class ConvertibleBondBeforeUI : public bonds::TablePage {
    SCREEN_CLASS_WITH_LAYOUT(ConvertibleBondBeforeUI, "convertiblebeforeui.xml")
public:
    static constexpr int32_t kMaxStrategies = 5;
    static constexpr int32_t kMaxSortButtons = 9;
    static constexpr int32_t kTypeButtons = 2;
    static constexpr int32_t kSortDescending = 0;
    static constexpr int32_t kSortAscending = 1;
    static constexpr int32_t kSortListOrder = 2;
    // The stock list view's analysis panel.
    static constexpr int32_t kListViewPageButton = 12;

    ConvertibleBondBeforeUI();
    ~ConvertibleBondBeforeUI() override;

    // ---- Screen ----
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    // No box of this page answers the watch-list page's question, whose yes saves the member's groups.
    void OnMessageBoxResult(const UIMessageBoxRequest&, int32_t) override {}
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // The frame's arrangement for a selected stock, with page button 0 kept left of the bond button (12).
    void ArrangeControls(int32_t role) override;
    // The stage lists have no group pages.
    void LoadGroups() override {}
    void ReloadPages() override {}
    void OnFirstUpdate() override {}

    // ---- Per stage ----
    virtual int32_t StrategyCount() const { return 3; }
    virtual int32_t SortColumnCount() const { return 7; }
    virtual int32_t DefaultSortColumn() const { return 1; }
    // Sort column unset: the stage's default; the order descending in every case.
    void ResetSort();
    virtual void LayoutSortButtons();
    // Orders the rows by the sort column (or list order), places the arrow, then lays them out.
    void SortRows();
    // -1, 0 or 1 as a's key of the sort column compares with b's.
    virtual int32_t CompareRows(const ConvertibleBondStrategyRow& a, const ConvertibleBondStrategyRow& b,
                                int32_t column) const;
    // The stage cells from cell 5 on, at the header's column lefts `x` and widths `w` (equal sizes).
    virtual void PaintStageCells(const ConvertibleBondStrategyRow& row, const std::vector<int32_t>& x,
                                 const std::vector<int32_t>& w, int32_t dy);
    // Whether every text cell of the row is white (the after-listing stage keeps the layout's colour).
    virtual bool PaintsWhite() const { return true; }

    // ---- Rows ----
    void BuildRows();
    void ClearRows();
    void LayoutRows();
    // The first included row under a window point, or -1.
    int32_t FindRowAt(int32_t x, int32_t y) const;
    // The strategy's list answered: every bond of it goes out in the next batch.
    void ReloadSymbolSet();
    void StoreMatchReplies();
    void ApplyMatchReplies();
    // The build-time parity filter of the A104 codes.
    void ApplyBuildFilter(ConvertibleBondStrategyRow& row) const;
    // A later stock quote under an A104 code: true when it dropped the row.
    bool ApplyLiveFilter(ConvertibleBondStrategyRow& row);
    // The stock quotes the rows watch, applied once per frame.
    void TakeWatchedQuotes();

    // ---- Choices ----
    void SelectStrategy(const VisualComponent* button);
    void SelectViewType(const VisualComponent* button);
    void OnSortButton(const VisualComponent* button);

    // ---- Handlers ----
    void OnStrategyUp(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeUp(VisualComponent* sender, const VCEventArgs& args);
    void OnSortClick(VisualComponent* sender, const VCEventArgs& args);
    void OnRowTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnRowTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnRowTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintRows(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<std::unique_ptr<ConvertibleBondStrategyRow>>& GetRows() const { return rows_; }
    std::vector<std::unique_ptr<ConvertibleBondStrategyRow>>& GetRows() { return rows_; }
    int32_t GetStrategyIndex() const { return strategyIndex_; }
    const std::string& GetStrategyCode() const { return strategyCode_; }
    int32_t GetViewType() const { return viewType_; }
    int32_t GetSortColumn() const { return sortColumn_; }
    int32_t GetSortOrder() const { return sortOrder_; }
    const std::set<std::string>& GetPendingMatchSymbols() const { return pendingMatchSymbols_; }
    const std::map<std::string, std::string>& GetMatchTexts() const { return matchTexts_; }
    int32_t GetPressedRow() const { return pressedRow_; }
    VCButton* GetStrategyButton(int32_t i) const { return Slot(strategyButtons_, i); }
    VCButton* GetSortButton(int32_t k) const { return Slot(sortButtons_, k); }
    VCButton* GetTypeButton(int32_t k) const { return Slot(typeButtons_, k); }
    VCListBox* GetTitleListBox(int32_t i) const { return Slot(titleListBoxes_, i); }
    VisualComponent* GetItemListPanel() const { return itemListPanel_; }
    VisualComponent* GetNoDataLabel() const { return noDataLabel_; }
    VCButton* GetArrowButton() const { return arrawButton_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    // The column widths of the current strategy's header (none when it has no header).
    std::vector<int32_t> HeaderWidths() const;

    // ---- Cells ----
    // White, or the layout's colour on the after-listing stage.
    void PaintText(int32_t x, int32_t w, int32_t dy, const std::string& text);
    void PaintColoured(int32_t x, int32_t w, int32_t dy, const std::string& text, const float rgba[4]);
    // "V" in the rise colour when true, "X" in the fall colour when false.
    void PaintMark(int32_t x, int32_t w, int32_t dy, bool flag);
    static std::string FormatValue(int32_t textId, double value);
    static std::string FormatCount(int32_t value);

protected:
    bool IsWatchListPage() const override { return false; }
    // The strategy request, kept for the page while it shows; asked by the strategy choice.
    void KeepStrategySet();
    // Releases the strategy set and every batch still out, and forgets the queued bonds.
    void ForgetRequests();
    // The queued bonds go out as one batch of their own: a refused batch is asked again itself.
    void SendMatchBatch();
    // A batch's reply: the first builds the rows, later ones update their bond prices.
    void OnMatchBatch();
    template <class Array>
    static typename Array::value_type Slot(const Array& controls, int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < controls.size() ? controls[static_cast<size_t>(i)]
                                                                  : nullptr;
    }
    // Places sort button k over header column `column`; false when the header lacks that column.
    bool PlaceSortButton(int32_t k, int32_t column, const std::vector<int32_t>& widths);
    void PlaceArrow();
    bool IsViewTypePressed(int32_t k) const;
    void ForgetPressedRow();
    ViewStockUI* ListPanelIfVisible();

    // ---- Bound controls (the layout's; the row list's are the base's) ----
    std::array<VCButton*, kMaxStrategies> strategyButtons_{};
    std::array<VCListBox*, kMaxStrategies> titleListBoxes_{};
    std::array<VCButton*, kMaxSortButtons> sortButtons_{};
    std::array<VCButton*, kTypeButtons> typeButtons_{};

    // ---- State ----
    int32_t strategyIndex_ = 0;
    std::string strategyCode_;
    int32_t viewType_ = 0;
    std::vector<std::unique_ptr<ConvertibleBondStrategyRow>> rows_;
    // The pressed row by place and bond: a rebuild or re-sort between press and release forgets it.
    int32_t pressedRow_ = -1;
    std::string pressedBond_;
    int32_t sortColumn_ = -1;
    int32_t sortOrder_ = kSortListOrder;
    std::set<std::string> pendingMatchSymbols_;
    std::map<std::string, std::string> matchTexts_;
    float strategyRequestCountdown_ = 0.0f;
    float resortCountdown_ = 0.0f;
    float matchCountdown_ = 0.0f;
    KeptSets keeps_{this};
    KeepId strategySet_ = KeepId::kNone;
    // The match batches still out, released together when the rows they ask for go.
    KeptSets batches_{&batches_};
};
