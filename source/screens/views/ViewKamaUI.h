// The Kama view: one of the member's watch groups as a rank-sortable list of live rows beside the K-line
// chart of the highlighted stock, an index strip on top and a stock search at the bottom of the list.
//
// Files:
//   ViewKamaUI.cpp          members, binding, the vertical layout, showing and fitting to the page
//   ViewKamaUILive.cpp      the per-frame update (request countdowns, strip and row subscriptions), the
//                           messages, the periods, the sub-chart row, zoom, scroll, cursor and date range
//   ViewKamaUIList.cpp      the stock rows: pages, sorting and stacking, drawing, touch, the summary line
//   ViewKamaUIGroups.cpp    the stock search with the add-to-group pop-up, and removing a stock (group save)
//   ViewKamaUISeries.cpp    the series read from the data centre, the live merge, the window and the
//                           cursor's bar
//   ViewKamaUIChart.cpp     the chart, the net-flow pane and the sub-chart panes
//   ViewKamaUIStrip.cpp     the index strip and the legends
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/ButtonRow.h"
#include "screens/stock/DateRangePick.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/StockSearchStrip.h"
#include "screens/views/KamaSeries.h"
#include "screens/views/ViewGroupUI.h"
#include "ui/ScreenKit.h"
#include "ui/TimePickUI.h"
#include "ui/charts/BarChartStack.h"

namespace charts {
enum class Indicator : int32_t;
}

class StockInfo;
class UI_ScrollCtrl;
class VCButton;
class VCCheckBox;
class VCEdit;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// The heights and tops the vertical layout reads, and what it gives: the chart column and the list column
// both end above the search bar at the page's bottom edge.
struct KamaLayoutInput {
    int32_t bgTop = 0;
    int32_t pageHeight = 0;  // the page area's height: the background's new height
    int32_t addHeight = 0;
    int32_t addEditHeight = 0;
    int32_t bgBaseTop = 0;
    int32_t listTop = 0;
    int32_t noneHeight = 0;
    int32_t noneLabelHeight = 0;
    int32_t sep0Height = 0;
    int32_t sep1Height = 0;
    int32_t bottomHeight = 0;
    int32_t checkBoxHeight = 0;
    int32_t chartTop = 0;
    int32_t sub1Height = 0;
    int32_t sub2Height = 0;
    int32_t dateLabelHeight = 0;
    int32_t searchListHeight = 0;
};

struct KamaLayout {
    int32_t bgHeight = 0;
    int32_t bgBaseHeight = 0;
    int32_t listHeight = 0;
    int32_t addTop = 0;   // also the filter panel's
    int32_t editTop = 0;  // the search box, the chart's scroll bar, the date range and its label
    int32_t searchListTop = 0;
    int32_t noneTop = 0;
    int32_t noneLabelTop = 0;
    int32_t bottomTop = 0;  // the sub-chart button row and its buttons
    int32_t checkBoxTop = 0;
    int32_t mouseHeight = 0;
    int32_t chartHeight = 0;
    int32_t netFlowHeight = 0;
    int32_t paneHeight = 0;  // the indicator pane ("VolumePanel")
    int32_t sep0Top = 0;
    int32_t sub1Top = 0;
    int32_t netFlowTop = 0;
    int32_t sep1Top = 0;
    int32_t sub2Top = 0;
    int32_t paneTop = 0;
};

class ViewKamaUI : public ViewGroupUI {
    SCREEN_CLASS(ViewKamaUI)
public:
    static constexpr int32_t kSubChartTypes = 9;
    static constexpr int32_t kRankColumns = 4;
    static constexpr int32_t kLineColors = 32;
    static constexpr int32_t kTextSummaryName = 99;
    static constexpr int32_t kTextSummaryQuote = 114;
    static constexpr std::array<int32_t, 3> kStripSymbolTexts = {3003, 3006, 3009};
    static constexpr int32_t kTextFirstLineColor = charts::kFirstSeriesColourText;
    static constexpr int32_t kVisibleBarsOnSwitch = 120;

    ViewKamaUI();
    ~ViewKamaUI() override;

    // ---- Overrides of the screen base ----
    // Fails, closing the view, when the layout lacks a control the view uses unchecked.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // ---- The vertical layout ----
    // Pure arithmetic; no height it gives for the chart and its panes is below 1.
    static KamaLayout ComputeLayout(const KamaLayoutInput& in);
    // Reads the controls, computes, writes them back; the search list is placed only when asked.
    void LayOut(bool placeSearchList);

    // ---- Hooks of the watch-group base (ViewKamaUIList.cpp) ----
    void OnPageOpening(GroupViewPage* page) override;
    // The base's opening (the group's name on the group button, each stock, the stacking), then the chart
    // keeps its stock or starts on the remembered one.
    void OpenPage(GroupViewPage* page) override;
    // The stock's row appended to the open page's rows; 0 when the stock table lacks the number.
    int32_t AddStock(const std::string& stockNo) override;
    // Sorts by the rank column and stacks the rows.
    void OnPageOpened() override;
    // Rebuilds the pages (a confirmed save, message 24 through the main frame, or showing the view).
    void ReloadGroups() override;

    // ---- The stock rows (ViewKamaUIList.cpp) ----
    // The stock's item, made once per stock and kept until the groups reload; null when the stock table
    // lacks the number.
    StockInfo* FindOrMakeRow(const std::string& stockNo);
    virtual void DrawRow(VisualComponent* panel, StockInfo* row, int32_t x, int32_t y);
    void PaintStockList(VisualComponent* panel);
    // Hit test in window coordinates; null outside the list or its rows.
    StockInfo* RowAt(int32_t x, int32_t y) const;
    void StockListDown(int32_t x, int32_t y);
    void StockListMove(int32_t x, int32_t y);
    void StockListUp(int32_t x, int32_t y);
    void PressRankButton(VisualComponent* control);
    void ShowStockSummary(const StockInfo* row);
    void ClearStockCache();
    // The row under the tap becomes the chart's stock: the chart lists emptied and the period started again.
    void SelectRow(StockInfo* row);

    // ---- Search and group saving (ViewKamaUIGroups.cpp) ----
    // The chosen stock goes to the add-to-group pop-up, shown modally.
    void OfferStock(const std::string& stockNo);
    // Writes the groups without the highlighted stock in the open group and sends them.
    void SaveGroupPool();
    CustomUI* GetAddStockPopup() const { return addStockPopup_.Peek(); }

    // ---- Periods and the sub-chart row (ViewKamaUILive.cpp) ----
    // Presses the period button; the series is emptied, the sub-chart row rebuilt for the period and its
    // requests armed.
    void SelectBarMode(VisualComponent* control);
    // The sub-chart buttons of the period (five for minutes, eight for day, week and month).
    void ClearFunctionRow();
    void LayoutFunctionRow();
    void PaintFunctionRow(VisualComponent* panel);
    void FunctionRowDown(int32_t x, int32_t y);
    void FunctionRowMove(int32_t x, int32_t y);
    // A tap (travel within the tap distance) chooses the entry under x.
    void FunctionRowUp(int32_t x, int32_t y);

    // ---- Requests and live updates (ViewKamaUILive.cpp) ----
    static constexpr float kRowQuoteWaitSeconds = 10.0f;
    static constexpr float kMinuteRefreshSeconds = 15.0f;
    // The wheel over the chart at (x, y), window coordinates: the bars right of the window stay as many; a
    // zoom in keeps ten slots even for fewer bars, leaving the rest of a short series empty.
    void ZoomAt(int32_t x, int32_t y, int64_t delta100);
    // Every row's quote subscription forgotten, so the next update subscribes again.
    void DropRowSubscriptions();
    // The chart's input: the window's scroll bar moved, a double click, a pointer move (panel coordinates).
    void ScrollWindow();
    void ChartDoubleClick(int32_t x, int32_t y);
    void ChartPointerMove(int32_t x, int32_t y);
    // The date range's picker over the bars; its result sets the window from the start to the end date.
    void OpenDatePicker();
    void ApplyDateRange(const std::string& startKey, const std::string& endKey);

    // ---- The series (ViewKamaUISeries.cpp) ----
    // Rebuilds bars_ for the period from the data centre's lists, then fits the window and recomputes it; an
    // empty series leaves the window as it was.
    void LoadSeries();
    // Recomputes the window's results (ranges_) from the visible bars and the ticked overlays.
    void UpdateView();
    // The newest bar's legends, unless the cursor shows another bar.
    void ShowLastBarLegend();
    // The bar under pointerX_ gets the cursor; its legends follow at the next update.
    void SelectBarAt();
    // The 1-minute bars take the net flow of their minutes.
    void FillNetFlow();
    // The chart's window as the stack holds it, with the chart panel's size.
    kama::Window ChartWindow() const;

    // ---- Drawing (ViewKamaUIChart.cpp) ----
    // The paint handlers of "ChartPanel", "NetFlowPanel" and "VolumePanel"; they read the series, the window
    // and ranges_ as UpdateView left them and change no data. Without bars the chart draws its grid only and
    // the panes nothing.
    void PaintChart(VisualComponent* panel);
    void PaintNetFlow(VisualComponent* panel);
    // The pane of subChartType_ (0 volume, 1 KD, 2 MACD, 3 RSI, 4 DMI, 5-8 the institutional figures).
    void PaintSubCharts(VisualComponent* panel);
    void PaintVolumePane(VisualComponent* panel);
    // A pane of the indicator table on the range from `top` to `bottom`.
    void PaintTablePane(VisualComponent* panel, charts::Indicator indicator, double top, double bottom);

    // What the painters read, set at once (tests and benchmarks); the window's first bar goes to the scroll
    // bar.
    struct ChartFeed {
        kama::Bars bars;
        kama::ViewRanges ranges;
        int32_t first = 0;
        int32_t visibleCount = 0;
        float barWidth = 0.0f;
        bool cursorVisible = false;
        int32_t cursorIndex = -1;
        int32_t subChartType = 0;
    };
    void FeedChart(ChartFeed feed);

    // ---- The quote strip and the legends (ViewKamaUIStrip.cpp) ----
    // The strip entry of the subscription id; an id of no entry is ignored.
    void UpdateQuoteStrip(const std::string& subscriptionId);
    // The legends of `bar`, with the bar before it (null for the series' first).
    void UpdateLegends(const IndicatorBar& bar, const IndicatorBar* previous);
    // The subscription id of strip entry 0-2 (TSE, TWO, TXF), as the subscription sets it (tests).
    void SetStripSubscriptionId(int32_t entry, const std::string& id);

    // ---- Reading the state (tests) ----
    const std::vector<StockInfo*>& GetStockRows() const { return stockRows_; }
    size_t GetCachedRowCount() const { return stockCache_.size(); }
    StockInfo* GetSelectedRow() const { return selectedRow_; }
    const std::string& GetSelectedStockNo() const { return selectedStockNo_; }
    int32_t GetSortColumn() const { return sortColumn_; }
    int32_t GetBarMode() const { return barMode_; }
    bool IsReloadPending() const { return reloadPending_; }
    const std::array<float, 5>& GetMinuteCountdowns() const { return minuteCountdowns_; }
    const ColorValue& GetLineColor(int32_t k) const { return lineColors_[static_cast<size_t>(k)]; }
    const std::string& GetStripSymbol(int32_t k) const { return stripSymbols_[static_cast<size_t>(k)]; }
    VCScrollBar* GetListScrollBar() const { return listScrollBar_; }
    const kama::Bars& GetBars() const { return bars_; }
    const kama::ViewRanges& GetRanges() const { return ranges_; }
    int32_t GetVisibleCount() const { return stack_.VisibleCount(); }
    float GetBarWidth() const { return stack_.BarWidth(); }
    bool IsHoldingPosition() const { return stack_.Held(); }
    bool IsCursorVisible() const { return stack_.CursorOn(); }
    int32_t GetCursorIndex() const { return stack_.CursorSlot(); }
    int32_t GetPendingLegendBar() const { return pendingLegendBar_; }
    int32_t GetSubChartType() const { return subChartType_; }
    // The sub-chart row's buttons in order, as type numbers.
    std::vector<int32_t> GetFunctionRowTypes() const;
    const std::string& GetStripSubscriptionId(int32_t k) const {
        return stripSubscriptionIds_[static_cast<size_t>(k)];
    }
    UI_ScrollCtrl* GetListScroller();
    UI_ScrollCtrl* GetFunctionRowScroller();

private:
    // The data centre's lists of the chart's stock emptied, so the next period requests them again.
    void ClearChartLists(bool withCandleData);
    // A new chart: countdowns armed, cursor dropped, the current period pressed again.
    void StartChart();
    void ClearTexts();
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void OnListPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnRankClick(VisualComponent* sender, const VCEventArgs& args);
    void OnBarModeClick(VisualComponent* sender, const VCEventArgs& args);
    void OnFunctionRowDown(VisualComponent*, const VCEventArgs& args) { FunctionRowDown(args.x, args.y); }
    void OnFunctionRowMove(VisualComponent*, const VCEventArgs& args) { FunctionRowMove(args.x, args.y); }
    void OnFunctionRowUp(VisualComponent*, const VCEventArgs& args) { FunctionRowUp(args.x, args.y); }
    void OnFunctionRowPaint(VisualComponent* sender, const VCEventArgs&) { PaintFunctionRow(sender); }
    void OnWindowScroll(VisualComponent*, const VCEventArgs&) { ScrollWindow(); }
    void OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) { ChartDoubleClick(args.x, args.y); }
    void OnChartPointerMove(VisualComponent*, const VCEventArgs& args) { ChartPointerMove(args.x, args.y); }
    void OnDateEditPress(VisualComponent*, const VCEventArgs&) { OpenDatePicker(); }
    void OnIndexClick(VisualComponent*, const VCEventArgs&) {}
    void OnChartPaint(VisualComponent* sender, const VCEventArgs&) { PaintChart(sender); }
    void OnNetFlowPaint(VisualComponent* sender, const VCEventArgs&) { PaintNetFlow(sender); }
    void OnSubChartsPaint(VisualComponent* sender, const VCEventArgs&) { PaintSubCharts(sender); }
    void OnCheckBoxClick(VisualComponent*, const VCEventArgs&);

    // ---- Controls (not owned: the layout's) ----
    VisualComponent* logoPanel_ = nullptr;
    VisualComponent* stockListPanel_ = nullptr;
    VisualComponent* stockBasePanel_ = nullptr;
    std::array<VCLabel*, 3> stripLabels_{};  // TSE, TWO, TXF
    std::array<VCLabel*, 3> stripDecLabels_{};
    std::array<VCButton*, 3> stripButtons_{};
    VCScrollBar* windowScrollBar_ = nullptr;    // "ScrollBar0": first bar of the chart's window
    VCScrollBar* listScrollBar_ = nullptr;      // "ScrollBar2": pixels the list is scrolled
    VCScrollBar* functionScrollBar_ = nullptr;  // "ScrollBar3": the sub-chart row's scroll
    VisualComponent* limitPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VisualComponent* nonePanel_ = nullptr;
    VisualComponent* noneLabel_ = nullptr;
    VisualComponent* selectPanel_ = nullptr;
    VisualComponent* stockShinePanel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* stockNameLabel_ = nullptr;
    VCLabel* stockNoLabel_ = nullptr;
    VCLabel* priceLabel_ = nullptr;
    VCLabel* spreadLabel_ = nullptr;
    VCLabel* volLabel_ = nullptr;
    VCLabel* evalLabel_ = nullptr;
    VCLabel* fundsLabel_ = nullptr;
    VCLabel* industryLabel_ = nullptr;
    VisualComponent* bgBasePanel_ = nullptr;
    VisualComponent* mousePanel_ = nullptr;
    VisualComponent* chartPanel_ = nullptr;
    VisualComponent* netFlowPanel_ = nullptr;
    VisualComponent* volumePanel_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    std::array<VisualComponent*, 2> separators_{};
    VCLabel* numLabel_ = nullptr;
    VCLabel* noFlowLabel_ = nullptr;  // the net-flow pane's notice in the periods without net flow
    VCLabel* dateLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VisualComponent* addPanel_ = nullptr;
    VCEdit* addEdit_ = nullptr;
    VCListBox* searchListBox_ = nullptr;
    VisualComponent* bottomPanel_ = nullptr;
    std::array<VCButton*, kSubChartTypes> typeButtons_{};
    VCCheckBox* longCheckBox_ = nullptr;
    VCCheckBox* shortCheckBox_ = nullptr;
    VCCheckBox* bollCheckBox_ = nullptr;
    VCCheckBox* keltnerCheckBox_ = nullptr;
    std::array<VCCheckBox*, 4> dayCheckBoxes_{};  // main force, foreign, credit, financing: day bars only
    std::array<VCButton*, kRankColumns> rankButtons_{};
    std::array<VCButton*, kRankColumns> arrowButtons_{};
    std::array<VCButton*, kama::kModeCount> barModeButtons_{};
    VCHTMLViewer* descriptionViewer_ = nullptr;
    std::array<VCHTMLViewer*, 3> legendViewers_{};

    // ---- Drawing state ----
    // A switch of the overlays: visible and ticked (the legend's Keltner item asks ticked only).
    static bool SwitchOn(const VCCheckBox* box);
    const ColorValue& LineColor(int32_t textId) const;
    // The high and low tags of the window, drawn over the chart and under the cursor.
    void PaintHighLowTags(VisualComponent* panel);

    // ---- Owned state ----
    std::unique_ptr<UI_ScrollCtrl> listScroller_;
    std::unique_ptr<UI_ScrollCtrl> functionRowScroller_;
    std::vector<StockInfo*> stockRows_;  // the open page's rows in display order, pointing into stockCache_
    std::vector<std::unique_ptr<StockInfo>> stockCache_;
    StockInfo* pressedRow_ = nullptr;  // into stockCache_; cleared before the cache empties
    StockInfo* selectedRow_ = nullptr;
    std::string selectedStockNo_;
    std::array<std::string, 3> stripSubscriptionIds_;
    std::array<std::string, 3> stripSymbols_;
    std::array<float, 5> minuteCountdowns_{};
    int32_t barMode_ = 0;
    bool reloadPending_ = false;
    kama::Bars bars_;
    kama::ViewRanges ranges_;  // the visible window's results, rewritten by every UpdateView
    // The window over the bars and the cursor's slot, shared by the chart and the panes under it. The
    // cursor's slot may be -1: the bar just left of the window.
    charts::BarChartStack stack_{0, 0.0f};
    int32_t pendingLegendBar_ = -1;  // an index into bars_, checked when it is used
    int32_t subChartType_ = 0;
    float dayChartCountdown_ = 0.0f;
    float weekChartCountdown_ = 0.0f;
    float monthChartCountdown_ = 0.0f;
    float corporateCountdown_ = 0.0f;
    float netFlowCountdown_ = 0.0f;
    std::array<ColorValue, kLineColors> lineColors_{};
    int32_t sortColumn_ = -1;
    StockSearchStrip search_;
    PopupSlot<CustomUI> addStockPopup_;

    // ---- Requests, live updates and input (ViewKamaUILive.cpp) ----
    // The chart's stock: the highlighted row's number, empty without one.
    std::string ChartStockNo() const;
    // The data centre's sets of the chart's requests, asked when their countdowns run out.
    void KeepRequestSets();
    void UpdateStrip();
    void UpdateChartRequests(float dt);
    void UpdateRows(float dt);
    // A reply of a set for the stock charted now, while the view shows.
    bool TakesReplyFor(const GuardedListBase& list) const;
    void OnRequestFailed(int32_t status);
    // The quotes of the open page's rows, taken once per frame; a row's quote also updates the chart of the
    // selected one.
    void TakeWatchedQuotes();
    void ApplyQuote(StockInfo* row);
    // The cursor's and the pending legend's bar indices dropped when they no longer name a bar.
    void RecheckBarIndices();
    enum RequestSet : size_t {
        kSetDayChart,
        kSetCorporate,
        kSetWeekChart,
        kSetMonthChart,
        kSetNetFlow,
        kSetCount
    };
    KeptSets keeps_{this};
    std::array<KeepId, kSetCount> sets_{};
    std::array<KeepId, 5> minuteSets_{};
    kit::Row functionRow_;  // entries of typeButtons_
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    kit::DateRow dates_{this};
};
