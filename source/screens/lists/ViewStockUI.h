// The stock list panel of a page frame: one row per stock, kept live through the feeds and batched requests,
// filtered, sorted, scrolled and selected; the rows are drawn from hidden template controls of its layout.
//
// Files:
//   ViewStockUI.cpp        frame: construction, controls, resize, filter strip, headers, touch, selection
//   ViewStockUIUpdate.cpp  per-frame update (subscriptions, ageing), the kept data sets of the batched
//                          requests, messages and replies
//   ViewStockUIRows.cpp    the row factory and the builders that fill the list from each source
//   ViewStockUILayout.cpp  row heights and tops, and the scroll range
//   ViewStockUIDraw.cpp    the rows drawn from the template controls: candle, texts, plates, mini chart, details
//   ViewStockUISort.cpp    the row orders of the sort headers and the signal order of the strategy builders
//   ViewStockUITarvik.cpp  the Tarvik strategy rows
//   ViewStockUIBonds.cpp   bond detail lines and their quotes, the bond pages' text rows, rows' fundamentals
//   ViewStockUIBrannic.cpp the Brannic bond-strategy rows
#pragma once

#include "datacenter/KeptSets.h"
#include "screens/lists/RowTopics.h"
#include "screens/stock/StockInfo.h"
#include "screens/lists/StockListOwner.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ConvertibleBondPreset;
class StockPreset;
class VCButton;
class VCLabel;
class VCScrollBar;
namespace datacenter {
class StrategyHistory;
}

// A broker's net buy of one stock, in shares.
struct BrokerStockEntry {
    std::string stockNo;
    int32_t net = 0;
};

class ViewStockUI : public CustomUI {
public:
    static constexpr int32_t kRankCount = 6;
    static constexpr int32_t kFilterCount = 9;
    static constexpr int32_t kShineCount = 3;
    // The sell/buy batch goes out at once when this many numbers wait.
    static constexpr size_t kSellBuyBatch = 20;
    // A subscription that brings nothing for this long is dropped and made again.
    static constexpr float kSubscriptionTimeout = 10.0f;

    explicit ViewStockUI(StockListOwner* owner = nullptr);
    ~ViewStockUI() override;

    const char* GetClassName() const override { return "ViewStockUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<ViewStockUI>(owner_); }
    std::string GetLayoutName() const override { return "viewstockui.xml"; }
    // Fails, naming it on standard error, when the layout lacks a control the panel cannot do without.
    bool Open(bool activate) override;

    // ---- Screen operations ----
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- Virtual operations of the list ----
    // After-draw of the list panel: every visible shown row.
    virtual void DrawRows(VisualComponent* panel);
    // Coordinates relative to the list panel.
    virtual void OnTouchDown(VisualComponent* panel, int32_t button, int32_t x, int32_t y);
    virtual void OnTouchUp(VisualComponent* panel, int32_t button, int32_t x, int32_t y);
    virtual void OnTouchMove(VisualComponent* panel, int32_t x, int32_t y);
    // A click on a sort header (null or a foreign control counts as no column).
    virtual void OnHeaderClick(VisualComponent* button);
    virtual void OnScrollBarChanged() {}
    virtual void DrawRow(VisualComponent* panel, MyStockInfo* row, int32_t dx, int32_t dy);
    virtual void DrawRowChart(VisualComponent* chartPanel, MyStockInfo* row);

    // ---- Rows ----
    // Deletes every row and forgets the last-trade symbols.
    void ClearRows();
    // Deletes every warning topic.
    void ClearSubscriptions();
    // The row of a listed stock (the existing one when unique), or null for a stock the table lacks.
    MyStockInfo* AddStock(const std::string& stockNo, int32_t sourceIndex, bool unique);
    // Re-reads every row's tag letters from the stock table.
    void RefreshPresetTags();
    // Rows for a plain list of numbers (a watch group).
    void SetStockList(const std::vector<std::string>& stockNos);
    // No rows, and the notice in place of the no-data text (why the list is empty) until rows are set again.
    void ShowNoStocks(std::string notice);
    // Marks the rows in the visible band and selects the remembered (or first) shown row.
    void UpdateVisibleRows();
    // The five-button filter strip, then sort and filter again.
    void LayoutHeader();
    // Asks for the high/low marks of every row.
    void RequestRowQuotes();
    // Shows only the rows whose scout key is in the set.
    void FlagRowsInSet(const std::set<int32_t>& keys);
    void CollectStockNumbers(std::vector<std::string>& out) const;
    void FillFromStrategyStocks(bool todayOnly, bool allGroups, int32_t ascending, int32_t sortMode);
    // kinds: bit 1 the first treasure list, 2 the second, 4 one stock's entries.
    void FillFromTreasure(int32_t kinds);
    void FillFromAIReply(int32_t typeCode, int32_t textId, const std::deque<std::string>& stockNos);
    void FillFromBrokerStocks(const std::vector<BrokerStockEntry>& entries);
    void FillFromDrexoStocksJson(const std::string& text);
    void FillFromScoutJson(const std::string& text);
    void FillFromDrexoQuotesJson(const std::string& text, bool withSurgeLog);
    void FillFromPowerJson(const std::string& text);
    // The Tarvik strategy rows (ViewStockUITarvik.cpp): one row per stock of the data centre's strategy-history
    // list, with one signal entry per accepted record, from the kept match or quote reply text.
    void FillFromTarvikSignalJson();
    void FillFromTarvikBarsJson(bool showAll, bool breakoutCheck);
    void FillFromTarvikAttackJson(bool showAll);
    void FillFromTarvikPoolJson(bool showAll);
    // The stock a Tarvik signal record names: its symbol, or, for a record without one, its key after the
    // twelve characters of date and time. Empty when neither gives one.
    static std::string TarvikStockNo(const datacenter::StrategyHistory& record);
    // Row fundamentals from the screening records (zero figures too), and the row topics of the strategy roles.
    void RefreshRowFundamentals();
    void SubscribeRowTopics();
    // Every row with bonds gets its stock's unexpired bonds as detail lines; their last trades are asked for
    // (ViewStockUIBonds.cpp).
    void RequestSymbolQuotes();
    // The bond pages' rows: per bond six strings (stock, bond number, name, "1" when listed, price text, date);
    // a trailing partial group is ignored.
    void FillFromTextRows(const std::vector<std::string>& groups);
    // Per bond three strings (stock, bond number, price text): the bond's line takes the price text.
    void SetRowTexts(const std::vector<std::string>& triples);
    // The Brannic strategy's matched bonds from the strategy-history list (ViewStockUIBrannic.cpp); without
    // showAll the bonds that no longer match are kept but not shown.
    void FillFromBrannicStrategy(bool showAll);
    // A bond's dates against now (UTC+8): expired after its expiry date, listed from its listing date on; a
    // date text shorter than a date counts as neither.
    static bool BondExpired(const ConvertibleBondPreset& bond, const std::tm& now);
    static bool BondListed(const ConvertibleBondPreset& bond, const std::tm& now);
    static BondEntry MakeBondEntry(const ConvertibleBondPreset& bond, const std::tm& now);
    // Role 1: the list's nine warning topics, made once; the update subscribes them.
    void SubscribeWarnings();
    const std::vector<std::unique_ptr<WarningTopic>>& GetWarningTopics() const { return warningTopics_; }

    // ---- Filter, order and layout ----
    // Click of a filter button; the builders call it to re-apply the current filter.
    void OnHeaderButton(VisualComponent* button);
    void ApplyFilter();
    void SetSortColumn(int32_t column);
    // Puts the rows in the order of the sort column and state, then lays them out.
    void SortRows();
    // Whether a comes before b in the order of that column and state (rows with trades first).
    static bool RowPrecedes(const MyStockInfo& a, const MyStockInfo& b, int32_t column, int32_t state);
    // The strategy builders' order: newest signal first among rows with trades, then the rows without.
    static bool SignalPrecedes(const MyStockInfo& a, const MyStockInfo& b);
    // Row tops and heights and the scroll range.
    void LayoutRows();
    // The height of one detail line, the same for the layout and the drawing.
    int32_t DetailLineHeight() const;
    // A signal entry without a date takes no line: neither laid out nor drawn.
    static bool IsBlankSignal(const SignalEntry& entry);
    // Whether a signal entry has a second line (its hit texts): scout rows always keep room for it.
    static bool TakesHitLine(const MyStockInfo& row, const SignalEntry& entry);

    // ---- Selection ----
    // The first shown row under the window point, or null.
    MyStockInfo* RowAt(int32_t x, int32_t y) const;
    bool FindAndScrollTo(const std::string& stockNo);
    void SelectStock(const std::string& rowKey);
    MyStockInfo* FindSelectedRow() const;
    void SelectNextRow();
    void SelectPreviousRow();
    void OpenTouchedRowIndustry();

    // ---- State ----
    StockListOwner* GetOwner() const { return owner_; }
    const std::vector<MyStockInfo*>& GetRows() const { return rows_; }
    int32_t GetSortColumn() const { return sortColumn_; }
    int32_t GetSortState() const { return sortState_; }
    int32_t GetFilterIndex() const { return filterIndex_; }
    int32_t GetScrollRowIndex() const { return scrollRowIndex_; }
    // A new page's rows start from the first shown row, not from the stock the last page scrolled to.
    void ForgetScrollStock() { scrollStockNo_.clear(); }
    // The current header (filter) index, 0 to 8; the strategy frames choose it on show and on a new page.
    void SetHeaderIndex(int32_t index) { filterIndex_ = index; }
    const MyStockInfo* GetTouchedRow() const;
    int32_t GetScrollPosition() const;
    void SetScrollPosition(int32_t position);

    // Template controls whose geometry the layout and the hit tests read; not owned.
    struct Controls {
        VisualComponent* bgPanel = nullptr;
        VisualComponent* listPanel = nullptr;
        VisualComponent* stockBasePanel = nullptr;
        VCScrollBar* scrollBar = nullptr;
        VisualComponent* limitPanel = nullptr;
        VisualComponent* linePanel = nullptr;
        VisualComponent* noDataPanel = nullptr;
        VCLabel* noDataLabel = nullptr;
        VisualComponent* shinePanels[kShineCount] = {};
        VisualComponent* selectPanel = nullptr;
        VisualComponent* warningPanel = nullptr;
        VisualComponent* candlePanel = nullptr;
        VisualComponent* xPanel = nullptr;
        VCLabel* stockNameLabel = nullptr;
        VCLabel* stockNoLabel = nullptr;
        VCLabel* testingLabel = nullptr;
        VCLabel* priceLabel = nullptr;
        VCLabel* spreadLabel = nullptr;
        VisualComponent* chartPanel = nullptr;
        VCLabel* numLabel = nullptr;
        VCLabel* volLabel = nullptr;
        VCLabel* fundsLabel = nullptr;
        VCLabel* brokerLabel = nullptr;
        VCLabel* epsLabel = nullptr;
        VCLabel* perLabel = nullptr;
        VCLabel* industryLabel = nullptr;
        VCLabel* typeLabel = nullptr;
        VCLabel* banLabel = nullptr;
        VCLabel* stateLabel = nullptr;
        VCLabel* chiliLabel = nullptr;
        VisualComponent* tarvikPanel = nullptr;
        VisualComponent* priorityPanel = nullptr;
        VisualComponent* birdPanel = nullptr;
        VisualComponent* cowPanel = nullptr;
        VisualComponent* crownPanel = nullptr;
        VisualComponent* spadesPanel = nullptr;
        VCLabel* conditionLabel = nullptr;
        VCLabel* attackLabel = nullptr;
        VCLabel* estimateLabel = nullptr;
        VisualComponent* blockTopPanel = nullptr;
        VisualComponent* blockCenPanel = nullptr;
        VisualComponent* blockBtmPanel = nullptr;
        VisualComponent* histSeperatePanel = nullptr;
        VCLabel* histSeperateLabel = nullptr;
        VCLabel* histPriceLabel = nullptr;
        VCLabel* histTimeLabel = nullptr;
        VCLabel* histSpreadLabel = nullptr;
        VisualComponent* dotPanel = nullptr;
        VCLabel* paramLabel = nullptr;
        VCLabel* hitBeanLabel = nullptr;
        VCLabel* hitMessageLabel = nullptr;
        VCButton* rankButtons[kRankCount] = {};
        VCButton* arrowButtons[kRankCount] = {};
        // The layout's captions of the EPS and PER headers, which a broker's rows caption as their net.
        std::string epsHeader;
        std::string perHeader;
        VCButton* filterButtons[kFilterCount] = {};
        VisualComponent* filterPanel = nullptr;
    };
    const Controls& GetControlSet() const { return c_; }

    // Countdowns of the list's own timing, in seconds; a countdown at zero or below is idle.
    struct Countdowns {
        float sort = 0.0f;
        float filter = 0.0f;
        // Above 0, the batch started from idle and gathers the numbers behind its first (ViewStockUIUpdate.cpp).
        float sellBuyGather = 0.0f;
        float minuteBarsGather = 0.0f;
    };
    const Countdowns& GetCountdowns() const { return delays_; }
    // Asks the row builders leave for the next update, once the rows they ask about are complete: the bonds'
    // last trades and the Tarvik match chain's first step (each later step is asked by the reply before it).
    struct PendingAsks {
        bool match = false;
        bool tarvikMatches = false;
    };
    const PendingAsks& GetPendingAsks() const { return pending_; }
    // The panel's kept data sets while it is shown; kNone while hidden.
    struct KeptRequests {
        KeepId sellBuy = KeepId::kNone;
        KeepId minuteBars = KeepId::kNone;
        KeepId match = KeepId::kNone;  // the bonds' last trades
        KeepId tarvik0905 = KeepId::kNone;
        KeepId tarvikLongShort = KeepId::kNone;
        KeepId tarvikJoker = KeepId::kNone;
        KeepId highLow = KeepId::kNone;  // the rows' high/low marks (Marrowin)
    };
    const KeptRequests& GetKeptRequests() const { return kept_; }
    const std::set<std::string>& GetSellBuySymbols() const { return sellBuySymbols_; }
    const std::set<std::string>& GetMinuteBarSymbols() const { return minuteBarSymbols_; }
    const std::string& GetMatchSymbols() const { return matchSymbols_; }
    const std::string& GetStrategySymbols() const { return strategySymbols_; }

    // ---- Reply operations (from OnMessage) ----
    void ApplySellBuyList();
    void ApplyHighLowMatches();
    void ApplyMatchList();
    void ApplyTarvik0905Matches();
    void ApplyTarvikLongShortMatches();
    void ApplyTarvikJokerMatches();
    void ApplyMinuteBars();

protected:
    // The topic of a row that the analysis feed serves: signal, kama or score.
    enum class RowTopic { kSignal, kKama, kScore };

    // Row drawing's parts (ViewStockUIDraw.cpp). A control drawn "at" (dx, dy) is shifted by it, clipped to
    // the list and put back.
    void DrawControlAt(VisualComponent* control, int32_t dx, int32_t dy);
    void DrawLabelAt(VCLabel* label, const std::string& text, int32_t dx, int32_t dy);
    // A picture control showing the cell at `position` (0..1 over its cells) still; other controls as they are.
    void DrawFrameAt(VisualComponent* control, float position, int32_t dx, int32_t dy);
    void DrawRowCandle(const MyStockInfo& row, int32_t dx, int32_t dy);
    void DrawSellBuyBar(const MyStockInfo& row, int32_t dy);
    // The signal strip's plate, icons and texts; returns the strip's height.
    int32_t DrawSignalStrip(const MyStockInfo& row, int32_t dx, int32_t dy);
    // The detail block under the main line (and strip), whose top is y0.
    void DrawDetailBlock(const MyStockInfo& row, int32_t dx, int32_t y0);
    void DrawBlockFrame(const MyStockInfo& row, int32_t dx, int32_t y0);
    void DrawBondLines(const MyStockInfo& row, int32_t dx, int32_t y0, int32_t& off);
    void DrawSelectionFrame(const MyStockInfo& row, int32_t dx, int32_t dy);

    // Handler adapters of the bound controls.
    void HandleListDown(VisualComponent* sender, const VCEventArgs& args);
    void HandleListUp(VisualComponent* sender, const VCEventArgs& args);
    void HandleListMove(VisualComponent* sender, const VCEventArgs& args);
    void HandleListPaint(VisualComponent* sender, const VCEventArgs& args);
    void HandleHeaderClick(VisualComponent* sender, const VCEventArgs& args);
    void HandleFilterClick(VisualComponent* sender, const VCEventArgs& args);
    void HandleScrollChange(VisualComponent* sender, const VCEventArgs& args);

    // Update's parts.
    // What each row's watch heard since the last frame: a quote waits for the live beat, the day's minute
    // bars are read at once.
    void TakeWatchedChanges();
    // On the window's live beat, every row with a quote waiting is rebuilt from its live record.
    void ApplyPendingQuotes();
    void UpdateRows(float dt);
    void UpdateRowTopics(MyStockInfo& row);
    void AgeRow(MyStockInfo& row, float dt);
    void UpdateRequests(float dt);
    // Message 57: the row topic or warning topic of that subscription id gets its last body.
    void ApplyTopicMessage(const std::string& id);
    void GiveRowTopicBody(MyStockInfo& row, RowTopic topic, const std::string& body);
    void GiveWarningBody(WarningTopic& topic, const std::string& body);
    void CollectRowWarnings(MyStockInfo& row);
    void ResetRowTopics(MyStockInfo& row);
    void ClearRowTopicIds();

    // The selected row goes to the frame (two empty texts for none).
    void TellOwner(const MyStockInfo* row);
    // Index of the control in the array, or -1.
    template <size_t N>
    static int32_t IndexOf(VCButton* const (&buttons)[N], const VisualComponent* control);
    bool FilterButtonVisible(int32_t index) const;
    // Builders' strip arrangements.
    void ArrangeStripHidden();
    void ArrangeListOverStrip();
    // Range buttons 0-4 (with the toggle, button 5, twice as wide), or the three tabs 6-8; then the filter again.
    void ArrangeRangeButtons(bool withToggle);
    void ArrangeTabs();
    // The JSON builders' tail: the signal order, positions as source order, the list over the strip.
    void FinishSignalList();
    // A row with its signal for each element of the array that names a listed stock; the counter, which
    // numbers the rows' source order, comes back advanced by the rows made.
    int32_t AddSignalRows(DataNode& root, const char* array, int32_t counter);
    // A row of a listed stock built as AddStock builds it, not added to the list; false for a stock the table lacks.
    bool FillRowFromTable(MyStockInfo& row, const std::string& stockNo) const;
    static void SetTableFigures(MyStockInfo& row, const StockPreset& stock);
    static void SetTableTags(MyStockInfo& row, const StockPreset& stock);
    // Signal texts of the JSON replies: date and time from a "time" text.
    static void SplitTime(const std::string& time, std::string& date, std::string& clock);

    StockListOwner* owner_ = nullptr;  // not owned: the frame that made the panel
    Controls c_;
    std::string missingControl_;  // the first required control the layout lacks
    int32_t filterLow_ = 0;
    int32_t filterHigh_ = 0;
    std::string scrollStockNo_;
    std::string emptyNotice_;  // said by the empty list in place of the no-data text; cleared with the rows
    int32_t scrollRowIndex_ = 0;
    std::vector<MyStockInfo*> rows_;  // owned; deleted in ClearRows
    // Index of the row under the pointer at the last press, -1 for none; an index, so ClearRows cannot
    // leave it dangling (ClearRows resets it).
    int32_t touchedRow_ = -1;
    int32_t filterIndex_ = 0;
    Countdowns delays_;
    PendingAsks pending_;
    std::set<std::string> sellBuySymbols_;
    std::set<std::string> minuteBarSymbols_;
    std::string matchSymbols_;
    std::string strategySymbols_;
    std::vector<std::unique_ptr<WarningTopic>> warningTopics_;
    bool warningsChanged_ = false;
    int32_t sortColumn_ = -1;
    int32_t sortState_ = 0;

private:
    // The EPS and PER headers stand over the broker's net while its rows show, their own captions otherwise.
    static constexpr int32_t kEpsHeader = 4;
    static constexpr int32_t kPerHeader = 5;
    void CaptionNetHeaders(bool brokerRows);

    // The four Tarvik builders are one routine; the kind picks its row of the variants table
    // (ViewStockUITarvik.cpp).
    enum class TarvikRows { kSignal, kBars, kAttack, kPool };
    void BuildTarvikRows(TarvikRows kind, bool showAll, bool breakoutCheck);

    // The kept data sets (ViewStockUIUpdate.cpp): kept on show, released on hide, so a hidden list asks
    // nothing.
    void KeepRequests();
    void ReleaseRequests();
    // Asks the set at once unless it waits for its reply or its token: the batch then goes with its next ask.
    static void AskUnlessWaiting(KeepId id);
    // The Tarvik match chain from its first step, when the list has symbols to match.
    void AskTarvikMatches();
    bool HasMatchSymbols() const;

    KeptSets keeps_{this};
    KeptRequests kept_;
    // The batches whose replies are awaited: a retry asks for them again, with what was queued meanwhile.
    std::set<std::string> sellBuyAsked_;
    std::set<std::string> minuteBarsAsked_;
    // The last reply of the periodic matches failed: its retry is due outside the session as well.
    bool matchRetry_ = false;
    bool tarvikRetry_ = false;
};
