// The Tarvik induction panel of a stock page frame: the stock's daily candles with moving averages, the
// Tarvik service's EMA-23 line and bull/bear icons, high/low marks with support and resistance, four fixed
// panes (volume and the three institutional flows) with HTML captions, a strip of stars, gold and the attack
// text, and the Tarvik strategy triggers of the stock filtered by direction and strategy.
//
// Files:
//   AnalyseTarvikInductionUI.cpp          construction, binding, showing, the request walk, messages, layout
//                                         on resize, the input handlers and the registration
//   AnalyseTarvikInductionUIData.cpp      the bars, the live bar, indicators, EMA step, icon dates, scales,
//                                         the cursor and the bar texts
//   AnalyseTarvikInductionUITriggers.cpp  the trigger rows, their layout and the filter tabs
//   AnalyseTarvikInductionUIPaint.cpp     the price chart, the four panes, the state strip and the row list
#pragma once

#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/HighLowMarks.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/InductionChart.h"
#include "screens/stock/InductionItem.h"
#include "ui/ScreenKit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class HTMLDocument;
class VCButton;
class VCCheckBox;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One daily bar of the Tarvik chart: the shared bar record (its `volume` and `dayVolume` both hold the day's
// volume; `ema23` the service's value of the date) and the corporate figures of the date (23 is printed with
// 19), then the panel's own cells.
struct TarvikInductionBar : IndicatorBar, InductionCorporateCells {
    float rowFigure8 = 0.0f;  // the K-line record's columns 8 and 9, copied together
    float rowFigure9 = 0.0f;
    std::string markLetters;  // 'H' and 'L' of the high/low marks on the bar, in the order found

    bool operator==(const TarvikInductionBar&) const = default;
};

// A high/low mark of the chart: `direction` -1 for a high drawn above the bar, +1 for a low below, 0 else.
using TarvikHighLowMark = HighLowBarMark;

class AnalyseTarvikInductionUI : public InductionChartUI {
public:
    static constexpr int32_t kBitCheckCount = 9;
    static constexpr int32_t kLegendCount = 4;
    static constexpr int32_t kWindowBars = 60;
    static constexpr int32_t kStrategyTableBase = 40200;
    static constexpr int32_t kStarPlaces = 5;
    static constexpr int32_t kHalfGoldPlaces = 10;

    // An entry of the strategy choice of the long and short tabs.
    struct StrategyOption {
        std::string id;
        std::string name;
    };

    explicit AnalyseTarvikInductionUI(SelectedStock* stock = nullptr);
    ~AnalyseTarvikInductionUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseTarvikInductionUI, stock)
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- The induction chart's steps (AnalyseTarvikInductionUI.cpp) ----
    void ChartShown() override;
    void ChartClosed() override;
    // The stock changed: bars, rows and icon dates emptied.
    void StockChanged() override;
    void StockNotice(SelectedStock::Change change) override;
    bool ChartMessage(const UIMessage& message) override;
    // The bull/bear icons' step passed: their dates are read before the next step.
    void StepPassed(size_t step) override;
    void ChainDone() override { BuildBars(); }

    // ---- Bars (AnalyseTarvikInductionUIData.cpp) ----
    void BuildBars();
    // False without bars or before 09:00; else true, whether or not the live quote was usable.
    bool UpdateLiveBar();
    void ComputeIndicators();
    // Bar index's close moved 1/n of the way from the EMA-23 cell of the bar before (the close of bar 0).
    float EmaStep(int32_t index, int32_t n) const;
    void LoadIconDates();

    // ---- Scales, cursor and texts (AnalyseTarvikInductionUIData.cpp) ----
    void ComputeScales();
    void ShowCursorLabels();
    void BuildBarTexts(const TarvikInductionBar& bar, const TarvikInductionBar* previous);
    void ShowBarSummary();
    // The first viewer's line and the second viewer's four lines of a bar, without their bold tags.
    std::string BarHeadline(const TarvikInductionBar& bar, const TarvikInductionBar* previous) const;
    std::array<std::string, kLegendCount> BarPaneLines(const TarvikInductionBar& bar) const;

    // ---- Trigger rows (AnalyseTarvikInductionUITriggers.cpp) ----
    void BuildTriggerRows();
    void LayoutTriggerRows();
    void SelectTriggerFilter(VisualComponent* sender, const VCEventArgs& args);
    // The option picked in GroupListBox: its rows alone are shown.
    void ApplyStrategyOption();

    // ---- Input ----
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSwitchButton(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButton(VisualComponent* sender, const VCEventArgs& args);
    void OnStrategyButton(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupListSelect(VisualComponent* sender, const VCEventArgs& args);
    bool OnWheel(const UIMessage& message);

    // ---- Painters (AnalyseTarvikInductionUIPaint.cpp) ----
    void PaintPriceChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintIndicatorPanel(VisualComponent* sender, const VCEventArgs& args);
    void PaintStatePanel(VisualComponent* sender, const VCEventArgs& args);
    void PaintItemList(VisualComponent* sender, const VCEventArgs& args);
    // A quarter of VolumePanel: its top below the panel's top and its plotting height.
    void PaintPane1(VisualComponent* panel, int32_t paneTop, int32_t paneHeight);
    void PaintFlowPane(VisualComponent* panel, int32_t paneTop, int32_t paneHeight, int32_t flow);

    // ---- State, for the owner and the tests ----
    const std::vector<TarvikInductionBar>& GetBars() const { return bars_; }
    const std::vector<InductionItem>& GetTriggerRows() const { return triggerRows_; }
    // The index of the first visible bar (the chart scroll bar's position).
    int32_t FirstVisibleBar() const { return stack_.FirstBar(); }
    // The stars and the half gold icons the strip draws for the stock's figures: {count, sign}, the count
    // capped at the strip's places.
    static std::pair<int32_t, int32_t> StarPlaces(int32_t star);
    static std::pair<int32_t, int32_t> GoldHalves(int32_t dollar);

protected:
    // The window of the newest bars again, unless the user holds it.
    void LayoutWindow() { PlaceFreshWindow(kWindowBars); }
    // What a show and another stock both begin with: the bars, rows, icon dates, strategy choices and
    // headings gone, the cursor off and the window free to follow the newest bars.
    void ForgetStockData();
    // ---- The window's parts ----
    int32_t WindowBars() const override { return static_cast<int32_t>(bars_.size()); }
    void WindowMoved() override { ComputeScales(); }
    void CursorLeft() override { ShowBarSummary(); }
    void CursorPlaced() override { ShowCursorLabels(); }
    // FullButton and the switches beside it.
    void PlaceSwitchRow();

private:
    // The tests reach the panel's state through their peer.
    friend class AnalyseTarvikInductionUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* separatePanel_ = nullptr;
    VisualComponent* separatePanel1_ = nullptr;
    VCButton* highLowButton_ = nullptr;
    VCButton* fullButton_ = nullptr;
    std::array<VCCheckBox*, kBitCheckCount> bitCheckBoxes_{};
    std::array<VCHTMLViewer*, 2> subDescriptionViewers_{};
    VCButton* strategyButton_ = nullptr;
    VCButton* openButton_ = nullptr;
    VCListBox* groupListBox_ = nullptr;
    std::array<VCButton*, 3> filterButtons_{};
    VCLabel* noneLabel_ = nullptr;
    VisualComponent* starPanel_ = nullptr;
    VisualComponent* goldPanel_ = nullptr;
    VisualComponent* statePanel_ = nullptr;
    VCButton* switchButton_ = nullptr;
    VCButton* infoButton_ = nullptr;
    VCLabel* attackLabel_ = nullptr;

    // ---- Owned data ----
    std::array<std::unique_ptr<HTMLDocument>, kLegendCount> legends_;
    std::vector<TarvikInductionBar> bars_;  // oldest first; the last may be today's live bar
    std::vector<TarvikHighLowMark> highLowMarks_;
    float resistancePrice_ = 0.0f;
    float supportPrice_ = 0.0f;
    std::set<std::string> iconDates1_;
    std::set<std::string> iconDates2_;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    std::vector<PriceAxisLabel> priceAxisMarks_;
    int32_t volumeTop_ = 0;
    int32_t highestIndex_ = 0;
    int32_t lowestIndex_ = 0;
    std::array<std::pair<int32_t, int32_t>, 3> flowRanges_{};
    // The index in `bars_` whose texts the next update writes, -1 none. An index rather than a pointer: a
    // rebuild or an appended bar reallocates the bars, so it is checked on each use.
    int32_t selectedBar_ = -1;
    std::vector<InductionItem> triggerRows_;
    int32_t filterTab_ = 0;
    std::vector<StrategyOption> strategyOptions_;
    int32_t switchMode_ = 0;
    InductionColours chartColors_ = BlackInductionColours();
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseTarvikInductionUI();
