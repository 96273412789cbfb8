// The Brannic futures page: every stock with a stock future set against its future, in two lists of the
// stocks whose spread between the markets passes half a percent of the price; in list mode one list goes to
// the frame's stock list beside the analysis panels.
//
// Files:
//   BrannicFuturesUI.cpp      binding, showing and hiding, the per-frame subscriptions and batched match
//                             requests, messages, the two modes, fitting to the main frame
//   BrannicFuturesUIRows.cpp  building and refreshing the rows, laying out, drawing, sorting and hitting the
//   lists BrannicFuturesRow.h       the row record and its figures
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "foundation/RefCountable.h"
#include "screens/industry/BrannicFuturesRow.h"
#include "screens/lists/ViewPageframeUI.h"

class SubscribedFivePrice;
class SubscribedFuture;
class VCButton;
class VCLabel;
class VCScrollBar;

class BrannicFuturesUI : public ViewPageframeUI {
    SCREEN_CLASS(BrannicFuturesUI)
public:
    static constexpr int32_t kLists = BrannicFuturesRow::kLists;
    static constexpr int32_t kTitleColumns = 9;
    static constexpr int32_t kBatchSize = 20;
    static constexpr int32_t kSortDescending = 0;
    static constexpr int32_t kSortAscending = 1;
    static constexpr int32_t kNoSortColumn = -1;
    static constexpr int32_t kNoRow = -1;
    // The futures quote topic: this prefix and the commodity code.
    static constexpr int32_t kTextFuturesTopic = 3111;

    // How the rows reach the live feeds: the stock five-price and futures feeds unless a test replaces them
    // (null restores the feed). The futures calls are the shared feed slots (screens/stock/FeedSlots.h).
    using StockSubscriber = bool (*)(const std::string& symbol, std::string& id);
    using DepthFinder = RefPtr<SubscribedFivePrice> (*)(const std::string& symbol);
    using FutureSubscriber = bool (*)(const std::string& topic, std::string& id);
    using FutureFinder = RefPtr<SubscribedFuture> (*)(const std::string& topic);
    static void SetFeeds(StockSubscriber stockSubscriber, DepthFinder depthFinder,
                         FutureSubscriber futureSubscriber, FutureFinder futureFinder);

    BrannicFuturesUI();
    ~BrannicFuturesUI() override;

    // ---- Screen ----
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    // No box of this page answers the watch-list page's question, whose yes saves the member's groups.
    void OnMessageBoxResult(const UIMessageBoxRequest&, int32_t) override {}
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // The frame's first-update step (an analysis panel shown, the pending stock selected) does not run here.
    void OnFirstUpdate() override {}

    // ---- Modes ----
    void ShowOverview();
    // List mode with the list of that type button; any other control changes nothing.
    void ShowTypeList(const VisualComponent* button);
    void SortAndLayout();

    // ---- Rows (BrannicFuturesUIRows.cpp) ----
    void LoadStockQuotes();
    void LoadFuturesQuotes();
    // New rows for every stock with a future, from both quote maps; nothing unless both hold a quote.
    void BuildRows();
    void RefreshStockQuotes();
    void RefreshFuturesQuotes();
    void ClearRows();
    void LayoutList(int32_t list);
    void SortList0();
    void SortList1();
    // The title column (1 to 8) under a point in screen coordinates, or -1.
    int32_t HitTitle(int32_t list, int32_t x, int32_t y) const;
    // The row of the list under a point in screen coordinates, or kNoRow.
    int32_t HitRow(int32_t list, int32_t x, int32_t y) const;
    // A press on a title column: descending first, then alternating; another column starts descending.
    void PressTitle(int32_t list, int32_t column);

    // ---- Handlers ----
    void OnListPress(VisualComponent* sender, const VCEventArgs& args);
    void OnListRelease(VisualComponent* sender, const VCEventArgs& args);
    void OnListDrag(VisualComponent* sender, const VCEventArgs& args);
    void OnListPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnListButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<BrannicFuturesRow>& GetRows() const { return rows_; }
    std::vector<BrannicFuturesRow>& GetRows() { return rows_; }
    int32_t GetPressedRow() const { return pressedRow_; }
    int32_t GetTypeIndex() const { return typeIndex_; }
    int32_t GetSortColumn(int32_t list) const { return sortColumn_[Index(list)]; }
    int32_t GetSortState(int32_t list) const { return sortState_[Index(list)]; }
    const std::set<std::string>& GetPendingSymbols() const { return pendingSymbols_; }
    const std::set<std::string>& GetPendingCodes() const { return pendingCodes_; }
    const std::map<std::string, std::string>& GetStockQuotes() const { return stockQuotes_; }
    const std::map<std::string, std::string>& GetFuturesQuotes() const { return futuresQuotes_; }
    bool InListMode() const;
    VisualComponent* GetListPanel(int32_t list) const { return itemListPanels_[Index(list)]; }
    VCScrollBar* GetScrollBar(int32_t list) const { return scrollBars_[Index(list)]; }
    VisualComponent* GetNoDataLabel(int32_t list) const { return noDataLabels_[Index(list)]; }
    VCButton* GetTypeButton(int32_t list) const { return typeButtons_[Index(list)]; }
    VCButton* GetFuncButton(int32_t list) const { return funcButtons_[Index(list)]; }
    VisualComponent* GetTitleLabel(int32_t column) const { return titleLabels_[static_cast<size_t>(column)]; }
    VisualComponent* GetIndustryLabel() const { return industryLabel_; }
    VisualComponent* GetTitlePanel() const { return titlePanel_; }

    // The request bodies: {"symbols":[...]} and {"codes":[...]}, every key a JSON string.
    static std::string SymbolsBody(const std::set<std::string>& symbols);
    static std::string CodesBody(const std::set<std::string>& codes);

private:
    static size_t Index(int32_t i) { return i == 1 ? 1u : 0u; }
    // Every stock with a commodity code (ETFs included) into the pending sets.
    void FillPendingSets();
    // Starts over from the stock table (once the Hollin token is held).
    void StartLoading();
    // One frame of one row's feeds; false when a batch filled and the row pass stops here.
    bool UpdateRowStock(BrannicFuturesRow& row, float dt);
    bool UpdateRowFutures(BrannicFuturesRow& row, float dt);
    void SendPendingSymbols();
    void SendPendingCodes();
    // A stock (or futures) batch's reply: the first pair builds the rows, later ones refresh them.
    void OnBatchAnswered(bool stock);
    // The list a panel draws, or -1.
    int32_t ListOfPanel(const VisualComponent* panel) const;
    void SortList(int32_t list);
    void PaintRow(int32_t list, const BrannicFuturesRow& row, int32_t dx, int32_t dy);
    void PaintTitles(int32_t list, int32_t dx, const VisualComponent* panel);
    void ForgetPressedRow();

    // ---- Bound controls (the layout's) ----
    VisualComponent* listPanel_ = nullptr;
    std::array<VisualComponent*, kLists> itemListPanels_{};
    VisualComponent* titlePanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VisualComponent* newPanel_ = nullptr;
    VCLabel* stateLabel_ = nullptr;
    VCLabel* contentLabel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* industryLabel_ = nullptr;
    VCButton* arrawButton_ = nullptr;
    std::array<VCLabel*, kTitleColumns> titleLabels_{};
    std::array<VisualComponent*, kLists> noDataLabels_{};
    VCButton* listButton_ = nullptr;
    std::array<VCButton*, kLists> typeButtons_{};
    std::array<VCButton*, kLists> funcButtons_{};
    std::array<VCScrollBar*, kLists> scrollBars_{};

    // ---- Rows and lists ----
    std::vector<BrannicFuturesRow> rows_;
    // The pressed row by place and stock; forgotten whenever the rows are rebuilt or reordered.
    int32_t pressedRow_ = kNoRow;
    std::string pressedSymbol_;
    int32_t typeIndex_ = 0;
    int32_t sortColumn_[kLists] = {kNoSortColumn, kNoSortColumn};
    int32_t sortState_[kLists] = {kSortDescending, kSortDescending};

    // ---- Requests ----
    std::set<std::string> pendingSymbols_;
    std::set<std::string> pendingCodes_;
    // The batches sent and not yet answered, each kept on its own: a refused batch is asked again itself.
    KeptSets batches_{this};
    std::map<std::string, std::string> stockQuotes_;
    std::map<std::string, std::string> futuresQuotes_;
    float symbolsCountdown_ = 0.0f;
    float codesCountdown_ = 0.0f;
    float resortCountdown_ = 0.0f;
    // The row the per-frame pass starts from: after a full batch it resumes where it stopped.
    size_t rowCursor_ = 0;
    // The role token the page waits for before it starts, while it shows.
    KeptSets tokenKeep_{&tokenKeep_};
};
