// The stock induction panel of a stock page frame: the stock's daily candles with moving averages, the
// Marrowin high/low marks and the nearest mark prices, two indicator panes chosen from nine functions, a
// crosshair and wheel zoom, the summary line of the newest (or picked) bar, and the stock's Marrowin signal
// rows filtered by signal group. The market and futures induction screens derive from it.
//
// Files:
//   AnalyseInductionUI.cpp          construction, binding, showing, the request chain, messages, wheel zoom,
//                                   layout on resize, the input handlers and the registration
//   AnalyseInductionUIData.cpp      the bar series, the marks, the live bar, the ranges and the crosshair
//   AnalyseInductionUIPanes.cpp     the price chart, the indicator area and the pane painters
//   AnalyseInductionUISummary.cpp   the summary line, the legends, the signal rows, the group filter and the
//                                   signal list's painter
#pragma once

#include "datacenter/KeptData.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/HighLowMarks.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/InductionChart.h"
#include "screens/stock/InductionItem.h"
#include "ui/ScreenKit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HTMLDocument;
class KeptSets;
class VCButton;
class VCCheckBox;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;
template <class T>
class GuardedList;
namespace datacenter {
class HighLow;
class StrategyHistory;
}  // namespace datacenter

class AnalyseInductionUI : public InductionChartUI {
public:
    static constexpr int32_t kFunctionCount = 9;  // indicator functions 0 .. 8
    static constexpr int32_t kBitCheckCount = 8;
    static constexpr int32_t kFilterCount = 3;
    static constexpr int32_t kWindowBars = 60;
    // The signal history is asked again this often on a trading day between 09:00 and 13:35.
    static constexpr float kHistoryRefresh = 60.0f;

    // One daily bar: the shared bar record, then this screen's own cells. The shared record's names for this
    // screen's cells: `shortDate` the day label (text 106), `longDate` the date text and `pickDate` the date
    // key (text 107), `dayVolume` the volume the average costs divide by, `k9`/`d9` K and D, `macd` the
    // signal line and `osc` the histogram (DIF = macd + osc), `plusDi14`/`minusDi14`/`adx14` the DMI, `bias5`
    // the bias against sma5 (0 while sma5 is 0), `costWeight1..3` the corporate columns 3 and 10 and the
    // K-line column 42.
    struct InductionBar : IndicatorBar {
        float kCol8 = 0.0f;  // the K-line row's columns 8 and 9
        float kCol9 = 0.0f;
        float corpCol36 = 0.0f;  // corporate columns of the same date
        int32_t corpCol35 = 0, corpCol5 = 0, corpCol12 = 0, corpCol19 = 0, corpCol23 = 0;
        int32_t indicatorCol6 = 0;  // the indicator list's column 6 of the same date
        float ma8 = 0.0f;
        float ma22 = 0.0f;
        std::string markLetters;  // one letter per Marrowin mark on this bar, in the order placed

        bool operator==(const InductionBar&) const = default;
    };
    // A placed Marrowin mark: `direction` -1 for a high, +1 for a low, 0 for another letter.
    using InductionMark = HighLowBarMark;
    // One entry of GroupListBox: the rows whose key equals `key` belong to it.
    struct InductionGroupEntry {
        std::string key;
        std::string name;
    };
    struct FloatRange {
        float top = 0.0f;
        float bottom = 0.0f;
    };
    struct IntRange {
        int32_t top = 0;
        int32_t bottom = 0;
    };
    // What a sibling chart draws differently on the shared price chart; the defaults are this panel's.
    struct PriceChartLook {
        // The grid at each price label's own y (scaled from ChartPanel's height to the price area) rather
        // than spaced evenly.
        bool labelsAtTheirHeights = false;
        // Whether the 10-day line counts for the price range; it is drawn either way.
        bool ma10InScale = true;
        // The highest and lowest prices' labels keep a marker's height off the price.
        bool extremesOffMarkers = true;
        // The mark line's points lie this share of a bar's width off their price, halved; 0: half a marker.
        float markLineBarShare = 0.0f;
        // A triangle under the bar 5, 10 and 20 back from the newest while its average's line is on.
        bool averageTriangles = false;
    };
    // The price chart's placements, apart from drawing so the looks can be checked by number.
    // Grid line j of `lines` below the price area's top.
    static int32_t PriceGridOffset(const PriceChartLook& look, size_t j, size_t lines, int32_t labelY,
                                   float range, float areaHeight, int32_t chartHeight);
    // The top of the highest (or lowest) price's label about that price's y.
    static int32_t ExtremeLabelTop(const PriceChartLook& look, bool highest, float priceY,
                                   int32_t markerHeight, int32_t labelHeight);
    // How far a mark line's point lies off its price (times the mark's direction).
    static float MarkLineOffset(const PriceChartLook& look, float barWidth, int32_t markerHeight);
    // The left and top of the triangle of window slot k, in the panel's own coordinates.
    static std::array<int32_t, 2> TrianglePlace(int32_t slot, float barWidth, int32_t triangleWidth,
                                                int32_t triangleHeight, int32_t panelHeight);

    explicit AnalyseInductionUI(SelectedStock* stock = nullptr);
    ~AnalyseInductionUI() override;

    // ---- Overrides of the screen base (AnalyseInductionUI.cpp) ----
    // The class name is also the requester tag of every request, so a subclass sends its own.
    PANEL_CLASS(AnalyseInductionUI, stock)
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- The operations subclasses replace ----
    // Rebuilds bars, marks, mark prices, the window and the ranges from the data centre's lists; ends with
    // RefreshSummary (AnalyseInductionUIData.cpp).
    virtual void LoadChartData();
    // Merges the live quote into the newest bar (or appends today's); false without bars or before 09:00.
    virtual bool UpdateLiveQuote();
    // The summary line of `bar` and the nine legends (AnalyseInductionUISummary.cpp).
    virtual void BuildSummaryHtml(const InductionBar& bar, const InductionBar* previous);
    // A press on FuncListBox: a valid item becomes the upper function; the list closes in every case.
    virtual void ApplySelectedItem(VisualComponent* sender, const VCEventArgs& args);
    // Pane painters: the panel, the band's top below the panel's top, the band's height
    // (AnalyseInductionUIPanes.cpp).
    virtual void PaintPane1(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane2(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane3(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane4(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane5(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane6(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane7(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane8(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane9(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane10(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane11(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane12(VisualComponent* panel, int32_t top, float height);
    virtual void PaintPane13(VisualComponent* panel, int32_t top, float height);
    // The pane of indicator function k (0 .. 8) in the band (top, height); nothing for another k. The sibling
    // screens give their own functions to the numbers.
    virtual void PaintFunction(int32_t function, VisualComponent* panel, int32_t top, float height);
    // What a pane painter hands the shared indicator pane: its range, scale and cells
    // (AnalyseInductionUIPanes.cpp).
    struct PaneSetup;
    // One pane drawn by the shared indicator pane in the band (top, height) of the panel, over the window.
    void PaintSharedPane(VisualComponent* panel, int32_t top, float height, const PaneSetup& setup);

    // ---- Chart data (AnalyseInductionUIData.cpp) ----
    void ComputeSeries();
    void UpdateLastBarSeries();
    void ComputeVisibleRanges();
    // The newest bar's summary, unless the crosshair rests on an earlier bar.
    void RefreshSummary();
    // Puts the crosshair on the visible bar under the pointer; right of every slot the crosshair stays,
    // unless a zoom left it on a slot the window no longer has: then it goes to the last bar shown.
    void PickPointedBar() override;
    void UpdateCrosshair();

    // ---- Painters (AnalyseInductionUIPanes.cpp) ----
    void PaintPriceChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintIndicatorPanel(VisualComponent* sender, const VCEventArgs& args);

    // ---- Summary and signal rows (AnalyseInductionUISummary.cpp) ----
    // The summary line's source without the bold tags: the date and prices, the change, the averages switched
    // on (the check boxes' states are passed, so the sibling screens can use it with their own boxes).
    static std::string SummaryLine(const InductionBar& bar, const InductionBar* previous,
                                   const std::array<bool, kBitCheckCount>& switches);
    // Legend text of function k (0 .. 8); empty for any other k.
    static std::string LegendText(int32_t function, const InductionBar& bar, const InductionBar* previous);
    // The legend the summary builds for function k: LegendText here; the market screens word their turnover
    // and institutional figures in units of 100,000,000.
    virtual std::string BarLegendText(int32_t function, const InductionBar& bar,
                                      const InductionBar* previous) const {
        return LegendText(function, bar, previous);
    }
    // One signal row from a Marrowin history record, named through the signal table of text 40000; false (the
    // row left as it was) for a record whose key is too short to cut.
    static bool FillSignalRow(const datacenter::StrategyHistory& record, InductionItem& row);
    // The groups filter 1 or 2 offers; empty for any other filter.
    static std::vector<InductionGroupEntry> FilterGroups(int32_t filter);
    // Gives every visible row its place, height and group-start mark; the height of all visible rows.
    static int32_t PlaceRows(std::vector<InductionItem>& rows_, int32_t rowHeight);
    void BuildSignalRows();
    void LayoutItemRows();
    // Places the signal list for filter k: filter 0 hides the group choice and shows every row (true);
    // another shows the group choice above the list (false), its groups still to be listed.
    bool PlaceRowList(int32_t filter);
    // GroupListBox listing `names`, as tall as they are, its selection at `row`.
    void ListGroups(const std::vector<std::string>& names, int32_t row);
    // The entry picked in GroupListBox among `count` groups, the list closed and its button up; -1 for a
    // press outside the entries.
    int32_t TakeGroupPick(size_t count);
    // The rows of group entry `picked` (GroupListBox's item names it on StrategyButton) shown, the others
    // hidden, and the list laid out again.
    void ShowGroupRows(int32_t picked, const std::function<bool(const InductionItem& row)>& inGroup);
    void SelectFilter(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupListSelect(VisualComponent* sender, const VCEventArgs& args);
    void PaintItemList(VisualComponent* sender, const VCEventArgs& args);

    // ---- Input handlers (AnalyseInductionUI.cpp) ----
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncSelectButton(VisualComponent* sender, const VCEventArgs& args);
    void OnStrategyButton(VisualComponent* sender, const VCEventArgs& args);
    // Message 337 over ChartPanel, VolumePanel or FullChartPanel; false over anything else.
    bool OnWheel(const UIMessage& message);

    // ---- State, for the owner, the subclasses and the tests ----
    const std::vector<InductionBar>& GetBars() const { return bars_; }
    const std::vector<InductionItem>& GetRows() const { return rows_; }
    const std::vector<InductionGroupEntry>& GetGroups() const { return groups_; }
    int32_t GetVisibleCount() const { return stack_.VisibleCount(); }
    int32_t GetUpperFunction() const { return upperFunction_; }
    int32_t GetLowerFunction() const { return lowerFunction_; }
    int32_t GetFilterIndex() const { return filterIndex_; }
    // The index of the first visible bar (ScrollBar0's position), 0 without the bar.
    int32_t FirstVisibleBar() const { return stack_.FirstBar(); }
    std::array<bool, kBitCheckCount> Switches() const;

protected:
    // ---- The induction chart's steps (AnalyseInductionUI.cpp) ----
    void ChartShown() override;
    void ChartClosed() override;
    // Another stock (message 17): the data emptied, the texts cleared.
    void StockChanged() override;
    // The live quote refreshed (message 19).
    void StockNotice(SelectedStock::Change change) override;
    void DayReset() override;
    bool ChartMessage(const UIMessage& message) override;
    // The bars, marks and ranges from the chain's lists.
    void ChainDone() override { LoadChartData(); }
    // ---- The window's parts ----
    int32_t WindowBars() const override;
    void WindowMoved() override { ComputeVisibleRanges(); }
    void CursorLeft() override { RefreshSummary(); }
    void CursorPlaced() override { UpdateCrosshair(); }

    // The model's last price of the stock, 0 without one.
    float LastPrice() const;
    // After the bars are filled: the live bar, the marks of `marksList` (none without one) with the nearest
    // mark prices about `price`, the indicator passes, a window of at most `windowBars` bars, the ranges and
    // the summary. The market screens fill their own bars and share the rest.
    void FinishChartData(const GuardedList<datacenter::HighLow>* marksList, float price, int32_t windowBars);
    // The bars from the held K-line list of the stock with the corporate cells of their dates; with
    // `stockColumns` also the K-line column 42 (the third average cost's weight) and the indicator column 6.
    void ReadCandleBars(bool stockColumns);
    // The history starts again with the chain (a show, another stock, the day's reset).
    void RestartHistory();
    // What a show and another stock both begin with: the bars, rows and texts gone, the cursor off, the
    // history's minute started again.
    void ForgetStockData();
    // The chain's sets and the signal history's. The sibling and market screens state their own.
    virtual void KeepRequestSets();
    // One set beside the chain, asked on demand: `changed` goes on to the next step; a failure (not a
    // 401, which the keeper renews and asks again) turns the busy mark off when `busyOff` and shows its box.
    KeptData ChainSet(const char* what, int32_t message, KeptToken token,
                      std::function<bool(GameCenter&, const std::string&)> send,
                      std::function<void()> changed, bool busyOff);
    // The price chart and the indicator area share the height above the function buttons evenly, the date
    // band and the separator between them.
    virtual void SplitChartHeights();
    void AskHistory();

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* seperatePanel_ = nullptr;
    std::array<VCCheckBox*, kBitCheckCount> bitCheckBoxes_{};
    VCButton* fullButton_ = nullptr;
    std::array<VCButton*, kFunctionCount> funcButtons_{};
    VCButton* funcSelectButton_ = nullptr;
    VCButton* funcOpenButton_ = nullptr;
    VCListBox* funcListBox_ = nullptr;
    std::array<VCButton*, kFilterCount> filterButtons_{};
    VCButton* strategyButton_ = nullptr;
    VCButton* openButton_ = nullptr;
    VCListBox* groupListBox_ = nullptr;

    // ---- Owned data ----
    std::vector<InductionBar> bars_;  // oldest first
    int32_t upperFunction_ = 0;       // FuncListBox choice
    int32_t filterIndex_ = 0;         // FilterButton choice
    std::vector<InductionItem> rows_;
    // The institutional panes' (7 to 9) grid labels: null prints the whole figures; the market screens give
    // theirs in units of 100,000,000. Pane 9 draws the usage line of corpCol23 unless told not to.
    std::function<std::string(double value)> figureLabels_;
    bool corp23Line_ = true;
    PriceChartLook chartLook_;

    // ---- The signal history beside the chain ----
    float historyCountdown_ = 0.0f;  // seconds to the next history request; 0 or less idle

private:
    // The tests reach the panel's state through their peer, over this panel or a screen built on it.
    template <class Panel>
    friend class AnalyseInductionUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* seperatePanel1_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VisualComponent* supportPanel_ = nullptr;
    VCLabel* supportLabel_ = nullptr;
    std::array<VCHTMLViewer*, 2> subDescriptionViewers_{};
    VCLabel* noneLabel_ = nullptr;
    VCButton* highLowButton_ = nullptr;

    // ---- Owned data ----
    std::array<std::unique_ptr<HTMLDocument>, kFunctionCount> legends_;
    std::vector<InductionMark> marks_;
    float markHigh_ = 0.0f;  // nearest mark price above the last price, 0 none
    float markLow_ = 0.0f;   // nearest mark price below it, 0 none
    // The crosshair's place in ChartPanel, from its slot and its bar's close.
    int32_t crosshairX_ = 0;
    int32_t crosshairY_ = 0;
    // The index in `bars_` whose summary the next update builds, -1 none. An index rather than a pointer: a
    // rebuild or an appended bar reallocates the bars, so it is checked on each use.
    int32_t pendingSummary_ = -1;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    double volumeTop_ = 0.0;
    int32_t highestIndex_ = 0;
    int32_t lowestIndex_ = 0;
    IntRange corpRange35_, corpRange5_, corpRange12_, corpRange19_, indicatorRange6_;
    FloatRange macdRange_, kdRange_, rsiRange_, dmiRange_, biasRange_, atrRange_;
    // Whether a range took a value from the visible bars: one that took none (the DMI's +-999999, say) draws
    // no labels.
    bool dmiSeen_ = false;
    bool macdSeen_ = false;
    bool kdSeen_ = false;
    bool rsiSeen_ = false;
    int32_t lowerFunction_ = 1;  // FuncButton choice
    // GroupListBox's chosen entry, -1 none yet: a press outside the entries puts the list's selection back
    // to it rather than using -1 as an index.
    int32_t groupIndex_ = -1;
    std::vector<InductionGroupEntry> groups_;
    std::vector<PriceAxisLabel> priceLabels_;  // y down from ChartPanel's top
    InductionColours chartColors_ = BlackInductionColours();

    // ---- The signal history beside the chain ----
    // Whether the history request sent last fell in trading hours: only then is it asked again in 60 s.
    bool historyRepeats_ = false;
    KeepId historySet_ = KeepId::kNone;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseInductionUI();
