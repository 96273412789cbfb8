// The Drexo induction panel of a stock page frame: the stock's daily candles with the service's signal marks,
// high/low marks and pressure and support lines, two panes chosen from fifteen chart functions with HTML
// captions, the trigger list gathered from eight live Drexo topics, the main frame's alert queues and the
// energy-surge log, and three multi-period panels in minute mode; and its mini form with 30 bars.
//
// Files:
//   AnalyseDrexoInductionUI.cpp           construction, binding, showing, the request chain, the topics, the
//                                         messages, the wheel zoom, the mini form and the registration
//   AnalyseDrexoInductionUIData.cpp       the chart bars, trigger flags, price levels, marks; the
//   trigger-entry
//                                         reader; the live bar and the indicator passes
//   AnalyseDrexoInductionUITopics.cpp     the topic readers, the energy-surge log, the merge and its layout
//   AnalyseDrexoInductionUISummary.cpp    the HTML heading and the fifteen function captions of one bar
//   AnalyseDrexoInductionUILayout.cpp     layout on resize and the input handlers
//   AnalyseDrexoInductionUIRanges.cpp     value ranges, grid lines and the crosshair
//   AnalyseDrexoInductionUIMultiChart.cpp the multi-period series, their ranges and painters
//   AnalyseDrexoInductionUIPanes.cpp      the fifteen function panes
//   AnalyseDrexoInductionUIPaint.cpp      the main chart, the panes' frame, the function strip, the trigger
//   list
#pragma once

#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/analysis/DrexoScoutRows.h"
#include "screens/stock/ButtonRow.h"
#include "screens/stock/HighLowMarks.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/InductionChart.h"
#include "ui/ScreenKit.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DataNode;
class HTMLDocument;
class VCButton;
class VCCheckBox;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One daily bar of the induction chart: the shared bar record, then the panel's own cells.
// The shared record's names for this panel's texts: `date` the yyyymmdd key, `shortDate` text 106 (month,
// day), `longDate` and `pickDate` text 107 (year, month, day; `pickDate` is what trigger items match),
// `dayVolume` the record's own volume. Indicator cells: `k9`/`d9` are K and D, `macd` the signal line and
// `osc` the histogram, `plusDi14`/`minusDi14`/`adx14` the DMI, `breakout` the breakout state, `bias5` against
// sma5.
// The corporate figures of the date come with the shared cells.
struct InductionBar : IndicatorBar, InductionCorporateCells {
    // Row figures of the K-line record.
    float rowFigure8 = 0.0f;
    float rowFigure9 = 0.0f;
    float rowFigure42 = 0.0f;

    float compareData = 0.0f;              // "data" of the DKF_O_130 record of the date
    std::array<float, 3> compareValues{};  // "value4" .. "value6" of the DKF_O_129 record
    bool hasCompareValues = false;
    bool hasCompareData = false;
    float weightedPrice = 0.0f;     // (2 close + high + low) / 4
    float weightedMomentum = 0.0f;  // change of weightedPrice over 5 bars against sma20, in per cent
    float openDeviation = 0.0f;     // (close - openSma20) x 4 / atr20
    float trueRange = 0.0f;
    float atr20 = 0.0f;
    float openSma20 = 0.0f;
    int32_t indicatorValue = 0;  // the indicator list's column 32 of the date
    bool longMark = false;       // a long trigger item has the bar's date
    bool shortMark = false;
    std::string markTypes;  // the letters of the high/low marks on the bar, in the order found

    bool operator==(const InductionBar&) const = default;
};

// A high/low mark of the main chart: `direction` -1 for a high, +1 for a low, 0 for another letter.
using MarkPoint = HighLowBarMark;

enum class DrexoTriggerSource : int32_t { kKama = 0, kInfantry = 1, kPool = 2, kEnergySurge = 3, kVe = 4 };

// One row of the trigger list: the Drexo signal row the scout list shares.
using DrexoTriggerItem = ScoutRow;

class AnalyseDrexoInductionUI : public InductionChartUI {
public:
    static constexpr int32_t kFuncCount = 15;
    static constexpr int32_t kBitCheckCount = 9;
    static constexpr int32_t kMultiPanelCount = 3;
    static constexpr int32_t kMultiKindCount = 8;  // 1, 5, 15, 30, 60 minutes, daily, 12181a, 12179a
    static constexpr int32_t kDailyKind = 5;
    static constexpr int32_t kTopicCount = 8;

    // An item of the strategy filter's list.
    struct StrategyEntry {
        std::string code;
        std::string name;
    };
    // A value range {max, min}.
    struct FloatRange {
        float max = 0.0f;
        float min = 0.0f;
    };
    // One live topic: the subscription id (empty: not subscribed), the topic text and its last body.
    struct TopicSlot {
        std::string subId;
        std::string topic;
        std::string body;
    };
    enum Topic : int32_t {
        kKamaTopic,
        kKamaShortTopic,
        kInfantryTopic,
        kInfantryShortTopic,
        kPoolTopic,
        kPoolEmptyTopic,
        kVe1Topic,
        kVe2Topic,
    };
    static const std::array<const char*, kTopicCount> kTopicPrefixes;

    explicit AnalyseDrexoInductionUI(SelectedStock* stock = nullptr);
    ~AnalyseDrexoInductionUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseDrexoInductionUI, stock)
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnResize(int32_t width, int32_t height) override;
    // Bars of the chart's window after a build.
    virtual int32_t ChartPointCount() const { return 60; }

    // ---- Life, chain and topics (AnalyseDrexoInductionUI.cpp) ----
    void ChartShown() override;
    void ChartClosed() override;
    // The stock changed: bars emptied, topics started again.
    void StockChanged() override;
    // The quote was refreshed.
    void StockNotice(SelectedStock::Change change) override;
    // The day's series go with the day; the panels ask for the new day's at once.
    void DayReset() override;
    bool ChartMessage(const UIMessage& message) override;
    void ChainDone() override { BuildChartData(); }
    // The chain's sets and the sets beside it: the energy-surge log and the minute mode's series.
    void KeepChainSets();
    void PrepareTopics();
    void SubscribeTopics();
    // A message 57: the slot whose id is "sub-<p1>" reads its body again; false when no slot has that id.
    bool DispatchTopic(int32_t subscription);
    void RunTopicReader(int32_t slot);
    // The minute mode's panels: each asks its period's set when its countdown runs out.
    void UpdateMultiPanels(float dt);
    bool OnWheel(const UIMessage& message);

    // ---- Chart data (AnalyseDrexoInductionUIData.cpp) ----
    void BuildChartData();
    // Fills `item` from one entry of a topic body or of the energy-surge log; false when its time text is too
    // short to cut (the item is then not listed).
    static bool ReadTriggerEntry(DrexoTriggerItem& item, const DataNode& entry);
    // The item's date and time from a service time text (date at 0-3, 5-6, 8-9, time of day at 11-18); false,
    // leaving the item, when the text is too short to cut.
    static bool CutTriggerTime(const std::string& time, DrexoTriggerItem& item);
    // Each bar's long and short marks from the trigger items of its date.
    void MarkTriggerBars();
    bool UpdateLiveBar();
    void ComputeBarIndicators();
    void ComputeLastBarIndicators();

    // ---- Topic readers (AnalyseDrexoInductionUITopics.cpp) ----
    void ReadKamaTopics();
    void ReadInfantryTopics();
    void ReadPoolTopics();
    void ReadVeTopics();
    void ReadEnergySurgeLog();
    void RebuildTriggerItems();
    void LayoutTriggerItems();

    // ---- Summaries (AnalyseDrexoInductionUISummary.cpp) ----
    void BuildSummaryHtml(const InductionBar& bar, const InductionBar* previousBar);
    // The chart heading's source (without the bold tags) and function k's caption (0 to 14).
    std::string SummaryHeading(const InductionBar& bar, const InductionBar* previousBar) const;
    std::string FunctionCaption(int32_t func, const InductionBar& bar, const InductionBar* previousBar) const;

    // ---- Ranges and crosshair ----
    void ComputeRanges();
    void SummarizeLastBar();
    void ShowCrosshairValues();
    // ---- The window's parts ----
    int32_t WindowBars() const override { return static_cast<int32_t>(bars_.size()); }
    void WindowMoved() override { ComputeRanges(); }
    void CursorLeft() override { SummarizeLastBar(); }
    void CursorPlaced() override { ShowCrosshairValues(); }

    // ---- Multi-period series ----
    void BuildSeries12181a();
    void BuildSeries12179a();
    void BuildMinuteSeries(int32_t period);
    void BuildMultiRanges();
    // Empties every multi-period series and its ranges: a panel shows nothing of a stock or day left behind,
    // also when the new one's request fails.
    void ClearMultiSeries();
    void ComputeMultiRange(const std::vector<IndicatorBar>& series, VCScrollBar* scrollBar,
                           int32_t visibleCount, int32_t subKind, FloatRange& priceRange,
                           FloatRange& subRange);

    // ---- Layout and input ----
    void UpdatePagingButtons();
    void ZoomMultiPanel(int32_t panel, int32_t delta);
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckBox(VisualComponent* sender, const VCEventArgs& args);
    void SelectFunction(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncSelectButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncListPick(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncStripPointerDown(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncStripPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncStripPointerUp(VisualComponent* sender, const VCEventArgs& args);
    void OnLeftButton(VisualComponent* sender, const VCEventArgs& args);
    void OnRightButton(VisualComponent* sender, const VCEventArgs& args);
    void SelectFilter(VisualComponent* sender, const VCEventArgs& args);
    void OnLogButton(VisualComponent* sender, const VCEventArgs& args);
    void OnStrategyButton(VisualComponent* sender, const VCEventArgs& args);
    void OnStrategyListPick(VisualComponent* sender, const VCEventArgs& args);
    void OnSelectMainButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSelectSubButton(VisualComponent* sender, const VCEventArgs& args);
    void OnMultiListPick(VisualComponent* sender, const VCEventArgs& args);
    void OnMultiScroll(VisualComponent* sender, const VCEventArgs& args);

    // ---- Painters ----
    void PaintMainChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintFunctionPanes(VisualComponent* sender, const VCEventArgs& args);
    void PaintFuncStrip(VisualComponent* sender, const VCEventArgs& args);
    void PaintTriggerItems(VisualComponent* sender, const VCEventArgs& args);
    void PaintMultiMainPanel(VisualComponent* sender, const VCEventArgs& args);
    void PaintMultiSubPanel(VisualComponent* sender, const VCEventArgs& args);

    // ---- Function panes: the panel, the pane's top below the panel's top, the plotting height ----
    void PaintFunc0(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc1(VisualComponent* panel, int32_t paneTop, int32_t paneHeight);
    void PaintFunc2(VisualComponent* panel, int32_t paneTop, int32_t paneHeight);
    void PaintFunc3(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc4(VisualComponent* panel, int32_t paneTop, int32_t paneHeight);
    void PaintFunc5(VisualComponent* panel, int32_t paneTop, int32_t paneHeight);
    void PaintFunc6(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc7(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc8(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc9(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc10(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc11(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc12(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc13(VisualComponent* panel, int32_t paneTop, float paneHeight);
    void PaintFunc14(VisualComponent* panel, int32_t paneTop, float paneHeight);

    // ---- Multi-chart painters: panel, series, top offset, scroll bar, count, height, max, min, bar width
    // ----
    void PaintMultiCandles(VisualComponent* panel, const std::vector<IndicatorBar>& series, int32_t top,
                           VCScrollBar* scrollBar, int32_t count, float height, float max, float min,
                           float barWidth);
    void PaintMultiVolume(VisualComponent* panel, const std::vector<IndicatorBar>& series, int32_t top,
                          VCScrollBar* scrollBar, int32_t count, float height, float max, float min,
                          float barWidth);
    void PaintMultiKd(VisualComponent* panel, const std::vector<IndicatorBar>& series, int32_t top,
                      VCScrollBar* scrollBar, int32_t count, float height, float max, float min,
                      float barWidth);
    void PaintMultiRsi(VisualComponent* panel, const std::vector<IndicatorBar>& series, int32_t top,
                       VCScrollBar* scrollBar, int32_t count, float height, float max, float min,
                       float barWidth);
    void PaintMultiMacd(VisualComponent* panel, const std::vector<IndicatorBar>& series, int32_t top,
                        VCScrollBar* scrollBar, int32_t count, float height, float max, float min,
                        float barWidth);
    void PaintMultiDmi(VisualComponent* panel, const std::vector<IndicatorBar>& series, int32_t top,
                       VCScrollBar* scrollBar, int32_t count, float height, float max, float min,
                       float barWidth);
    // KD, RSI and DMI: lines of their cells, each in its colour. With `skipped`, a bar it names adds no
    // point, and a window of such bars only gets the notice.
    using MultiCells = std::initializer_list<std::pair<float IndicatorBar::*, ColorValue>>;
    using MultiBarTest = bool (*)(const std::vector<IndicatorBar>&, size_t);
    void PaintMultiLines(VisualComponent* panel, const std::vector<IndicatorBar>& series, int32_t top,
                         VCScrollBar* scrollBar, int32_t count, float height, float max, float min,
                         float barWidth, MultiCells cells, MultiBarTest skipped = nullptr);

    // The no-data notice across `panel` from `top` (window points) down `height`: a pane whose indicator has
    // no reading among the bars shown says so instead of standing empty.
    void DrawPaneNotice(const VisualComponent* panel, float top, float height);

    // ---- State, for the owner and the tests ----
    const std::vector<InductionBar>& GetBars() const { return bars_; }
    const std::vector<DrexoTriggerItem>& GetTriggerItems() const { return triggerItems_; }
    int32_t GetVisibleBarCount() const { return stack_.VisibleCount(); }
    // The index of the first visible bar (the chart scroll bar's position), 0 without the bar.
    int32_t FirstVisibleBar() const { return stack_.FirstBar(); }

protected:
    // Whether the daily mode's button is checked.
    bool IsDailyMode() const;
    // What a show, another stock and the day's reset all begin with: the daily bars and the minute series
    // gone, the panels' timers due at once, the topics to be prepared again.
    void ForgetSeries();
    // The bar the pending summary names, or null when the index no longer lies in the bars.
    const InductionBar* PendingSummaryBar() const;

private:
    // The tests reach the panel's state through their peers (the chart's over either form).
    friend class AnalyseDrexoInductionUITestPeer;
    template <class Panel>
    friend class AnalyseDrexoInductionUIChartPeer;

    // ---- Controls (the layout's; never deleted here) ----
    std::array<VisualComponent*, 3> separatePanels_{};
    VCLabel* markLabel_ = nullptr;
    VCButton* triggerButton_ = nullptr;
    VisualComponent* supportPanel_ = nullptr;
    VCLabel* supportLabel_ = nullptr;
    std::array<VCCheckBox*, kBitCheckCount> bitCheckBoxes_{};
    VCButton* fullButton_ = nullptr;
    std::array<VCHTMLViewer*, 2> subDescriptionViewers_{};
    std::array<VCButton*, kFuncCount> funcButtons_{};
    VisualComponent* bottomPanel_ = nullptr;
    VCButton* leftButton_ = nullptr;
    VCButton* rightButton_ = nullptr;
    VCScrollBar* scrollBar2_ = nullptr;
    VCButton* funcSelectButton_ = nullptr;
    VCButton* funcOpenButton_ = nullptr;
    VCListBox* funcListBox_ = nullptr;
    VCButton* strategyButton_ = nullptr;
    VCButton* openButton_ = nullptr;
    VCListBox* strategyListBox_ = nullptr;
    std::array<VCButton*, 3> logButtons_{};
    VCLabel* scoutLabel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    std::array<VCButton*, 2> filterButtons_{};
    std::array<VCCheckBox*, 3> checkBoxes_{};
    std::array<VCButton*, kMultiPanelCount> selectMainButtons_{};
    std::array<VCButton*, kMultiPanelCount> selectSubButtons_{};
    std::array<VCListBox*, 2> listBoxes_{};
    VisualComponent* multiChartPanel_ = nullptr;
    VCLabel* mNumLabel_ = nullptr;
    VCLabel* mDateLabel_ = nullptr;
    std::array<VisualComponent*, kMultiPanelCount> mainPanels_{};
    std::array<VisualComponent*, kMultiPanelCount> subPanels_{};
    std::array<VCScrollBar*, kMultiPanelCount> multiScrollBars_{};

    // ---- Owned data ----
    std::array<std::unique_ptr<HTMLDocument>, kFuncCount> funcDocs_;
    std::vector<InductionBar> bars_;  // oldest first
    std::vector<MarkPoint> markPoints_;
    float pressurePrice_ = 0.0f;
    float supportPrice_ = 0.0f;
    // The index in `bars_` whose summary the next update builds, -1 none. An index rather than a pointer: a
    // rebuild or an appended bar reallocates the bars, so it is checked on each use.
    int32_t pendingSummary_ = -1;
    float priceMax_ = 0.0f;
    float priceMin_ = 0.0f;
    int32_t volumeMax_ = 0;
    int32_t highBarIndex_ = 0;
    int32_t lowBarIndex_ = 0;
    // Entry k: the range of function k; function 3 keeps one per check box in funcRanges3.
    std::array<FloatRange, kFuncCount> funcRanges_{};
    std::array<FloatRange, 3> funcRanges3_{};
    int32_t secondFunc_ = 6;  // lower pane, 0 = none
    int32_t firstFunc_ = 0;   // upper pane
    int32_t filterIndex_ = 0;
    int32_t logIndex_ = 0;
    int32_t strategyIndex_ = 0;
    std::vector<StrategyEntry> strategyEntries_;
    kit::Row funcStrip_;  // FuncButton1 .. FuncButton14
    std::array<TopicSlot, kTopicCount> topics_{};
    std::vector<DrexoTriggerItem> kamaItems_;
    std::vector<DrexoTriggerItem> infantryItems_;
    std::vector<DrexoTriggerItem> poolItems_;
    std::vector<DrexoTriggerItem> surgeItems_;
    std::vector<DrexoTriggerItem> ve1Items_;
    std::vector<DrexoTriggerItem> ve2Items_;
    std::vector<DrexoTriggerItem> triggerItems_;
    bool topicsPrepared_ = false;
    bool surgeLogPending_ = false;
    std::array<int32_t, kMultiPanelCount> multiKinds_{1, 2, 4};
    std::array<int32_t, kMultiPanelCount> multiSubKinds_{0, 2, 4};
    int32_t selectedMainSlot_ = 0;
    int32_t selectedSubSlot_ = 0;
    std::array<float, kMultiPanelCount> multiTimers_{};
    std::array<float, kMultiPanelCount> multiBarWidths_{};
    std::array<int32_t, kMultiPanelCount> multiVisibleCounts_{};
    std::array<FloatRange, kMultiPanelCount> multiPriceRanges_{};
    std::array<FloatRange, kMultiPanelCount> multiSubRanges_{};
    std::array<std::vector<IndicatorBar>, kMultiKindCount> multiBars_;
    std::vector<PriceAxisLabel> gridLines_;  // the main chart's price grid
    InductionColours colors_ = BlackInductionColours();

    // ---- The sets beside the chain ----
    KeepId surgeLogSet_ = KeepId::kNone;
    KeepId series12181aSet_ = KeepId::kNone;
    KeepId series12179aSet_ = KeepId::kNone;
    std::array<KeepId, 5> minuteSets_{};  // 1, 5, 15, 30, 60 minutes

    // Charts, layout and painters
    // Whether a function's range took a value from the visible bars: one that took none ({0, 0}) draws no
    // labels, where its start values would have shown.
    std::array<bool, kFuncCount> funcRangeSeen_{};
    std::array<bool, 3> funcRanges3Seen_{};
};

// The mini form: 30 bars on its own layout.
class AnalyseDrexoInductionMiniUI : public AnalyseDrexoInductionUI {
public:
    explicit AnalyseDrexoInductionMiniUI(SelectedStock* stock = nullptr) : AnalyseDrexoInductionUI(stock) {}
    ~AnalyseDrexoInductionMiniUI() override;

    PANEL_CLASS(AnalyseDrexoInductionMiniUI, stock)
    int32_t ChartPointCount() const override { return 30; }
};

// Registers both panels' makers with the analysis area, in place of their stand-ins.
void RegisterAnalyseDrexoInductionUI();
