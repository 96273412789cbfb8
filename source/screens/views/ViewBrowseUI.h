// The tick browser: one stock at a time from a list the main frame hands over, with its header line, the
// day's minute chart with volume strip and read-out, the five best prices, the day's trades and six groups of
// related stocks, warrants, futures and bonds with live quotes for the rows on screen.
//
// Files:
//   ViewBrowseUI.cpp          fields, binding, the stock switch, previous/next, fitting, header line, buttons
//   ViewBrowseUIUpdate.cpp    the kept data sets of the shown stock, the per-frame subscriptions, the
//                             messages, the five prices
//   ViewBrowseUIChart.cpp     the minute series, ranges and scale, the read-out, the chart, volume, five-price
//                             and trade-list painters
//   ViewBrowseUIGroups.cpp    the six symbol groups: building, match quotes, live rows, sorting and painting
#pragma once

#include "datacenter/KeptSets.h"
#include "screens/stock/DepthTradeList.h"
#include "screens/stock/StockInfo.h"
#include "screens/stock/WatchGroupPopups.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/charts/IntradayChart.h"
#include "ui/charts/MinuteSeries.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GuardedListBase;
class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCPanel;
class VCScrollBar;

// One minute of the shown stock's day; seconds -1 marks "no minute" (the live minute before there is one).
struct BrowseTick {
    std::string date;
    std::string timeText;
    int32_t seconds = 0;  // after 09:00:00
    float open = 0.0f;
    float close = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    int32_t cumulativeVolume = 0;
    int32_t volume = 0;
    float avgPrice = 0.0f;
};

// A grid label of the chart: its text and, for the time axis, its offset from the chart's left edge.
struct ChartLabel {
    std::string text;
    int32_t offset = 0;
};

// The chart's price window: the two range modes, the shown window and its middle line.
struct BrowseRanges {
    double limitTop = 0.0;
    double limitBottom = 0.0;
    double fitTop = 0.0;
    double fitBottom = 0.0;
};

class ViewBrowseUI : public CustomUI {
    SCREEN_CLASS(ViewBrowseUI)
public:
    static constexpr int32_t kGroupCount = 6;
    static constexpr int32_t kGroupColumns = 5;  // name, price, change, volume, reference
    static constexpr int32_t kDaySeconds = 16200;
    static constexpr int32_t kPriceLabelCount = 11;
    static constexpr int32_t kTimeLabelCount = 6;
    // Group kinds: the futures group alone is priced from the futures feed.
    enum GroupKind : int32_t { kKindStocks = 0, kKindFutures = 1, kKindBonds = 2, kKindWarrants = 3 };

    // The browse item: a quote item with the texts a group row needs.
    class MyStockInfo : public StockInfo {
    public:
        // The quote item's reset, then the row texts other than the group name are emptied.
        void Reset(bool placeholder) override;

        std::string groupName;
        std::string bondId;
        std::string futuresCode;
        std::string futuresSubscriptionId;
        std::string futuresSymbol;
        std::string warrantCode;
    };

    // One of the six lists beside the chart.
    struct BrowseGroup {
        std::string subtitle;
        int32_t kind = kKindStocks;
        int32_t sortDirection = 0;  // 0, 1, or 2 (built order, traded rows first)
        int32_t sortColumn = 3;     // -1 none, 0 symbol, 1 price, 2 change, 3 volume
        std::vector<MyStockInfo> items;
    };

    // How the page reaches the live feeds (the feed pools unless a test replaces them). A subscribe call is
    // true once the record is ready and gives the subscription id; an unsubscribe acts for every holder of
    // the symbol.
    struct Feeds {
        bool (*subscribeStock)(const std::string& symbol, std::string& id) = nullptr;
        void (*unsubscribeStock)(const std::string& symbol) = nullptr;
        bool (*subscribeFuture)(const std::string& topic, std::string& id) = nullptr;
        void (*unsubscribeFuture)(const std::string& topic) = nullptr;
    };
    // Null restores the pools.
    static void SetFeeds(const Feeds* feeds);

    ViewBrowseUI();
    ~ViewBrowseUI() override;

    // ---- Overrides of the screen base ----
    // Also fails, closing the page, when the layout lacks a control the page lays out or reads.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override { CustomUI::OnChildClosed(child, result); }
    void OnMessage(const UIMessage& message, bool* handled) override;
    void Hook41() override {}
    void FitToMainFrame() override;
    // The list to step through (stockNos) and the stock to show (stockNo), taken before the page shows:
    // showing it loads the chart of the stock set.
    void TakePageArguments(const PageArguments& arguments) override;

    // ---- The symbols ----
    void SetSymbols(const std::vector<std::string>& list);
    void SetStock(const std::string& symbol);
    void ShowPreviousSymbol();
    void ShowNextSymbol();

    // ---- Header line and five prices (ViewBrowseUI.cpp, ViewBrowseUIUpdate.cpp) ----
    void BuildHeaderHtml();
    void FitHeaderLine();
    void PlaceLimitPanel();
    void ReadFivePrice();

    // ---- The minute series and its scale (ViewBrowseUIChart.cpp) ----
    // The two windows of the chart from a quote: the limit prices (±10 % about the reference, widened to the
    // next 10 % step past `reachTop`/`reachBottom`, when the limit-up price is 9990 or more) and the day's
    // move rounded up to a whole percent, at most 10 %. A quote without a reference gives empty windows.
    static BrowseRanges ComputeRanges(const StockInfo& quote, double reachTop, double reachBottom);
    void LoadTicksFromBars();
    void UpdateQuoteAndLiveTick();
    void ComputeChartScale();
    void BuildTimeLabels();
    void SelectLastTick();
    void PickTickAtPointer();
    void ShowTickDetails();
    // The close line of the ticks and the live minute on a panel at (left, top) of that size.
    IntradayCloseLine BuildCloseLine(float left, float top, float width, float height) const;
    // x of a minute and y of a price on a panel of that size; 0 for an empty window.
    float XOfSeconds(int32_t seconds, float width) const;
    float YOfPrice(double price, float height) const;
    // The ticks (and the live minute when asked and present) as the shared minute series.
    charts::MinuteSeries MinuteSeriesOf(bool withLive) const;
    // The intraday chart pane over a panel at (left, top) of that size, on the chart's window.
    charts::IntradayChart ChartPane(float left, float top, float width, float height) const;

    // ---- Groups (ViewBrowseUIGroups.cpp) ----
    void BuildGroups();
    void ClearGroups();
    void ApplyMatchQuotes();
    void UpdateWarrantFlowLabels();
    void FormatStockItem(MyStockInfo& row);
    void FormatFuturesItem(MyStockInfo& row);
    void FormatItemFromMatch(MyStockInfo& row, const std::string& text);
    static void SortGroup(BrowseGroup& group);
    // Subscribes the visible rows and drops the rows that left the screen (every frame).
    void UpdateGroupSubscriptions();
    // The quotes the rows' and the page's own watches heard of since the last frame.
    void ApplyWatchedQuotes();
    // The texts a row shows for its figures (FormatStockItem's second step).
    static void FormatRowTexts(MyStockInfo& row);

    // ---- Handlers ----
    void OnPrevClick(VisualComponent* sender, const VCEventArgs& args);
    void OnNextClick(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnModeClick(VisualComponent* sender, const VCEventArgs& args);
    void OnHeaderLink(VisualComponent* sender, const VCEventArgs& args);
    void OnIndustryClick(VisualComponent* sender, const VCEventArgs& args);
    void OnAddClick(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailScrollTop(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailScrollEnd(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupHeaderDown(VisualComponent* sender, const VCEventArgs& args);
    // A header press at x (list-box coordinates) on group g's header.
    void PressGroupHeader(int32_t g, int32_t x);

    // ---- Painters ----
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintVolume(VisualComponent* sender, const VCEventArgs& args);
    void PaintFivePrice(VisualComponent* sender, const VCEventArgs& args);
    void PaintDetailItem(VisualComponent* sender, const VCEventArgs& args);
    void PaintGroupRows(VisualComponent* sender, const VCEventArgs& args);
    void PaintGroupHeaderItem(VisualComponent* sender, const VCEventArgs& args);
    // Marks the rows of group g that lie in its list panel's band as visible, the others not.
    void MarkVisibleRows(int32_t g);

    // ---- State, for the main frame and the tests ----
    const std::string& GetCurrentSymbol() const { return currentSymbol_; }
    const std::vector<std::string>& GetSymbols() const { return symbols_; }
    const MyStockInfo& GetQuote() const { return quote_; }
    const std::vector<BrowseTick>& GetTicks() const { return ticks_; }
    const BrowseTick& GetLiveTick() const { return liveTick_; }
    const std::vector<std::unique_ptr<BrowseGroup>>& GetGroups() const { return groups_; }
    const std::vector<ChartLabel>& GetPriceLabels() const { return priceLabels_; }
    const std::string& GetFivePriceSubscriptionId() const { return fivePriceSubscriptionId_; }

protected:
    static const Feeds& CurrentFeeds();
    bool LimitMode() const;
    void SetNoDataTexts(int32_t textId);
    // Empties what the page shows of a stock (header line, read-out, price labels, trades), so nothing of the
    // stock before stays on screen under the next one.
    void ClearShownStock();
    // True when the data centre's list was filled for the shown stock: a list named with another stock holds a
    // reply asked for before the last stock change.
    bool ListIsForShownStock(const GuardedListBase& list) const;
    // Shares the trade list's and each group header's width among their columns.
    void FitColumns();
    void RefillTradeList();

    // ---- The kept data sets of the shown stock (ViewBrowseUIUpdate.cpp) ----
    // Keeps the sets of the stock just set, in place of the ones before (none without a stock). The minute
    // bars, the sell/buy counts, the trade pages and the warrants' money flow are asked on their schedules once
    // the quote has its exchange; the warrant issues and the day chart are asked on demand by the update,
    // each only while its list does not already hold the shown stock's records; the group quotes follow the
    // groups.
    void KeepStockSets();
    void ReleaseStockSets();
    // The steps the update takes on demand: the day chart, the warrant issues (or the groups at once from a
    // list already held), and the sell/buy counts the feed asked for again.
    void AskStockSteps();
    // Shown, and the shown stock's quote subscribed with its exchange known: the scheduled sets may ask.
    bool Shown() const;
    bool QuoteReady() const;
    void OnRequestFailed(int32_t status);
    // The group whose control of that family is `control`, or -1.
    int32_t GroupOfControl(const std::array<VisualComponent*, kGroupCount>& family,
                           const VisualComponent* control) const;
    // Sets a group's subtitle label and scroll range: from the top after it was built, else kept in range (a
    // refit changes the list's height).
    void PlaceGroupControls(int32_t g, bool fromTop);
    // The stock-feed symbol another visible row still holds, or the page's own: such a symbol is kept.
    bool StockSymbolStillNeeded(const std::string& symbol, const MyStockInfo* leaving) const;
    bool FutureTopicStillNeeded(const std::string& topic, const MyStockInfo* leaving) const;

private:
    // The tests reach the page's state through their peer.
    friend class ViewBrowseUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCButton* prevButton_ = nullptr;
    VCButton* nextButton_ = nullptr;
    VisualComponent* realTimePanel_ = nullptr;
    VisualComponent* shinePanel_ = nullptr;
    VisualComponent* shineCenterPanel_ = nullptr;
    VisualComponent* dotPanel_ = nullptr;
    VisualComponent* dotPanel2_ = nullptr;
    VCLabel* mainLabel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCPanel* limitPanel_ = nullptr;
    VisualComponent* seperatePanel_ = nullptr;
    VisualComponent* vSeperatePanel_ = nullptr;
    VisualComponent* vLinePanel_ = nullptr;
    VisualComponent* realTimeVolumePanel_ = nullptr;
    VCHTMLViewer* description_ = nullptr;
    VCHTMLViewer* mainViewer_ = nullptr;
    // The header's font size as the layout gives it, and the smaller size last set to keep the line on one
    // line.
    int32_t headerFontSize_ = 0;
    int32_t headerFittedSize_ = 0;
    // The five-price panel with its templates.
    DepthPanelControls depthPanel_;
    VCLabel* noDataLabel1_ = nullptr;
    VCLabel* noDataLabel2_ = nullptr;
    VCButton* modeButton_ = nullptr;
    VCListBox* detailListBox_ = nullptr;
    TradeListFit fitTradeList_;  // the list's columns and, in a narrow panel, its font
    std::array<VisualComponent*, kGroupCount> groupPanels_{};
    std::array<VisualComponent*, kGroupCount> groupListPanels_{};
    std::array<VCLabel*, kGroupCount> groupLabels_{};
    std::array<VCLabel*, kGroupCount> groupNameLabels_{};
    std::array<VisualComponent*, kGroupCount> groupListBoxes_{};  // VCListBox each
    std::array<VCScrollBar*, kGroupCount> scrollBars_{};
    VCLabel* itemLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VisualComponent* arrawButton_ = nullptr;
    VCButton* industryButton_ = nullptr;
    VCButton* plusButton_ = nullptr;

    // ---- State ----
    std::array<int32_t, 2> pointerPos_{};
    std::array<int32_t, 2> crosshairPos_{-1, -1};
    int32_t selectedTick_ = -1;
    float shinePhase_ = 0.0f;
    BrowseTick liveTick_;
    std::string currentSymbol_;
    std::vector<std::string> symbols_;
    MyStockInfo quote_;
    bool reloadTradeRows_ = false;
    // The chart scale block.
    int32_t volumeMax_ = 0;
    double chartTop_ = 0.0;
    double chartBottom_ = 0.0;
    std::array<double, 2> limitRange_{};
    std::array<double, 2> fitRange_{};
    double chartReference_ = 0.0;
    double quoteReference_ = 0.0;
    int32_t highIndex_ = 0;
    int32_t lowIndex_ = 0;
    bool pendingReload_ = false;
    std::vector<BrowseTick> ticks_;
    bool crosshairOn_ = false;
    std::string fivePriceSubscriptionId_;
    bool rebuildTradeList_ = false;
    DepthBook depth_;  // the five prices as the feed last gave them
    std::vector<std::unique_ptr<BrowseGroup>> groups_;
    std::vector<ChartLabel> priceLabels_;
    std::vector<ChartLabel> timeLabels_;
    // The add-to-group pop-up (the watch lists' AddStockUI, made by class name).
    PopupSlot<CustomUI> addStockPopup_{this, watchgroups::PopupByClassName(watchgroups::kAddStockPopup)};

    // ---- The kept sets ----
    KeepId minuteBarsSet_ = KeepId::kNone;
    KeepId sellBuySet_ = KeepId::kNone;
    KeepId tradePagesSet_ = KeepId::kNone;
    KeepId warrantFlowSet_ = KeepId::kNone;
    KeepId warrantsSet_ = KeepId::kNone;
    KeepId candlesSet_ = KeepId::kNone;
    KeepId groupQuotesSet_ = KeepId::kNone;
    // The on-demand steps the next update takes (AskStockSteps).
    bool candlesAsk_ = false;
    bool warrantsAsk_ = false;
    bool sellBuyAsk_ = false;
    // The warrants' money flow was read once for this stock: from then on it is asked only in the session.
    bool warrantFlowRead_ = false;
    std::string groupQuotesBody_;  // the JSON symbols of the groups' rows, for the group quotes
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};
