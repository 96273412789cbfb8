// What the two bond panels of a stock page share: the daily K-line of the bond's stock with its moving
// averages and the bond's issue events, the bond tabs, the window of bars (scroll bar, wheel, cursor), the
// range step, the request chain up to the indicator rows and the sub-chart halves under the chart.
//
// Files:
//   BondChartPane.cpp        construction, binding, layout, showing, tabs, chain, window, cursor, messages
//   BondChartPaneBars.cpp    the bars from the K-line, corporate and indicator lists, the live quote, ranges
//   BondChartPanePaint.cpp   the chart painter, the sub-chart halves and the tabs
//   BondChartPaneSubCharts.cpp  the sub-chart painters, their ranges and the legends
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/bonds/BondSubCharts.h"
#include "screens/bonds/BondTerms.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/InductionChart.h"
#include "ui/ScreenKit.h"
#include "ui/charts/ChartKit.h"

class HTMLDocument;
class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One trading day of the bond panels: the stock's bar with its indicator cells (corporate figures 1 .. 7 in
// screenCount1 .. 7), then the stock's net corporate figure, the indicator figure and the bond's own day.
struct BondIndicatorBar : IndicatorBar {
    int32_t corporateNet = 0;
    int32_t indicatorFigure = 0;
    float bondOpen = 0.0f;
    float bondClose = 0.0f;
    float bondHigh = 0.0f;
    float bondLow = 0.0f;
    int32_t bondVolume = 0;
    // The bond's 5-, 10- and 20-day averages of its close (FillBondAverages).
    float bondAverage5 = 0.0f, bondAverage10 = 0.0f, bondAverage20 = 0.0f;
};

// One tab of the bond row, `left` inside GroupPanel.
struct BondTab {
    int32_t left = 0;
    int32_t width = 0;
    std::string name;
    std::string code;
    bool selected = false;
};

// The price range of a window of bars: a nice span centred on the highs, lows and positive 20 and 240-bar
// averages, the slots of the highest high and lowest low (first from the left), and six labels top down.
struct BondPriceScale {
    float max = 0.0f;
    float min = 0.0f;
    int32_t highestBar = 0;
    int32_t lowestBar = 0;
    std::vector<PriceAxisLabel> labels;
};
// `window` holds the bar of each slot, null for a slot the step skips; nothing (false) without a bar.
bool ComputeBondPriceScale(const std::vector<const IndicatorBar*>& window, int32_t chartHeight,
                           BondPriceScale& scale);

// The slots an issue event bands: first and last slot, the slot its name stands on; -1 none.
struct EventSlots {
    int32_t first = -1;
    int32_t last = -1;
    int32_t labelBar = -1;
    bool Drawn() const { return first >= 0 && last >= 0; }
};
// The five events' slots over the window's ISO dates (slot i = isoDates[i]), n slots wide.
std::array<EventSlots, 5> FindEventSlots(const bondterms::IssueEvents& events,
                                         const std::vector<std::string>& isoDates, int32_t n);

// The cursor's slot for a pointer at `x`: the slot holding it, the one before when it lies in a gap (slot 0
// at the series' first bar), -1 when none qualifies. `usable` tells a slot the step does not skip.
int32_t BondCursorSlot(int32_t visible, float barWidth, int32_t first, float x, float panelWidth,
                       bool skipOutside);

class BondChartPanel : public InductionChartUI {
public:
    static constexpr int32_t kShownBars = 60;

    BondChartPanel(SelectedStock* stock, int32_t indicatorCount);
    ~BondChartPanel() override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- Handlers (the chart panes' pointer and the scroll bar are the induction chart's) ----
    void PaintChartPane(VisualComponent* sender, const VCEventArgs& args);
    void PaintSubCharts(VisualComponent* sender, const VCEventArgs& args);
    void OnTabMouseDown(VisualComponent* sender, const VCEventArgs& args);
    void PaintTabs(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncSelectClick(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncListSelect(VisualComponent* sender, const VCEventArgs& args);
    void OnEditMouseDown(VisualComponent*, const VCEventArgs&) {}
    void SelectLowerIndicator(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the owner and the tests ----
    const std::vector<BondIndicatorBar>& GetBars() const { return bars_; }
    const std::vector<BondTab>& GetTabs() const { return bondTabs_; }
    const std::string& GetBondCode() const { return bondCode_; }
    int32_t GetVisibleCount() const { return stack_.VisibleCount(); }
    int32_t FirstVisibleBar() const { return stack_.FirstBar(); }
    const BondPriceScale& GetPriceScale() const { return priceScale_; }
    const BondSubChartRanges& GetSubChartRanges() const { return subRanges_; }

protected:
    // ---- The induction chart's steps (BondChartPane.cpp) ----
    void ChartShown() override { ResetForShow(); }
    void ChartClosed() override;
    // The previous bond's live quote goes with the stock.
    void StockChanged() override;
    // The same stock chosen again asks the chain again; a quote refreshes today's bar.
    void StockNotice(SelectedStock::Change change) override;
    bool ChartMessage(const UIMessage& message) override;
    void ChainDone() override { FinishChain(); }

    // The bond code the page's item carries with its stock (empty: none).
    std::string ItemBondCode() const;
    // The chain's last step and what follows the bars; the screens' own parts.
    virtual void RunLastStep() = 0;
    virtual void AfterBarsRebuilt() {}
    // The selected bond is about to change: what is held for it (a live subscription, a record) goes.
    virtual void OnBondChanged() = 0;
    // A tab picked another bond: its own steps run again shortly.
    virtual void RunLastStepSoon() = 0;
    // The screen's own controls, bound after the shared ones and added to `required`.
    virtual void BindScreenControls(kit::Required&) {}
    // The function buttons re-spaced after the first of them (the others keep the layout's places).
    virtual int32_t FirstSpacedButton() const = 0;
    virtual int32_t LastSpacedButton() const = 0;
    // The screen's own places after the shared layout.
    virtual void LayoutScreen() {}
    // The screen's own request sets, kept beside the chain's.
    virtual void KeepScreenSets() {}
    // The screen's own countdowns, each frame after the chain's start.
    virtual void UpdateScreen(float) {}
    // A message the base does not take; true when the screen took it.
    virtual bool OnScreenMessage(const UIMessage&) { return false; }
    // Whether a preset bond gets a tab (the induction screen leaves out expired ones).
    virtual bool TakesTab(const class ConvertibleBondPreset&) const { return true; }
    // The bond's issue events, and whether there are any.
    virtual bool IssueEventsOf(bondterms::IssueEvents& events) const = 0;
    // The visible chart and sub-chart panels (the induction screen's full layout swaps them).
    virtual VisualComponent* ShownChartPanel() const { return chartPanel_; }
    virtual VisualComponent* ShownVolumePanel() const { return volumePanel_; }
    // Whether the window and cursor steps skip slots outside the chart.
    virtual bool SkipsOutside() const { return true; }
    // The price texts right of the painted panel (else at the layout's place).
    virtual bool PriceLabelsBeside() const { return false; }
    // What a pane shows without bars.
    virtual void PaintEmptyPane(VisualComponent*) {}
    // The bars' date texts: the ISO date the events compare with and the date the cursor shows.
    virtual void SetDayTexts(BondIndicatorBar& bar, int32_t year, int32_t month, int32_t day) const;
    // The bond's own cells of the same day (the analysis screen's), after the stock's cells are set.
    virtual void FillBondCells(BondIndicatorBar&) const {}
    // The live bond values the newest bar takes (the analysis screen's).
    virtual void ApplyBondLive(BondIndicatorBar&) const {}
    // Sub-charts: whether indicator k has a painter in that half.
    virtual bool PaintsUpper(int32_t k) const = 0;
    virtual bool PaintsLower(int32_t k) const = 0;
    virtual void ClearScreenState() {}

    // The sub-chart an indicator button names in this panel's set.
    virtual BondSubChart SubChartOf(int32_t indicator) const = 0;

    // ---- Sub-charts (BondChartPaneSubCharts.cpp) ----
    // The painter of `indicator` in the band `yOffset` .. `yOffset` + `height` of `panel`.
    void PaintIndicator(int32_t indicator, VisualComponent* panel, int32_t yOffset, int32_t height);
    void ComputeIndicatorRanges(const std::vector<const BondIndicatorBar*>& window);
    // The quote line of `bar` and the legend of every indicator, each parsed into its own document.
    void BuildLegends(const BondIndicatorBar& bar, const BondIndicatorBar* previous);
    // The issue events' bands from `top` to `bottom` over the window's bars; or, `namesOnly`, each banded
    // event's name mid-way down the shown sub-chart panel.
    void PaintEventBands(float left, float top, float bottom, bool namesOnly);
    void PaintBondCandles(VisualComponent* panel, int32_t yOffset, int32_t height);
    void PaintPeaks(VisualComponent* panel, int32_t yOffset, int32_t height, const BondFigureRange& range,
                    int32_t IndicatorBar::*cell);

    // ---- Steps ----
    void ResetForShow();
    void ResetForStock();
    void BuildBondTabs();
    void KeepChainSets();
    void FinishChain();
    void LoadBars();
    void ReloadBars();
    // The live quote of the stock merged into today's bar (appended when the newest bar is older, and the
    // window fitted to show it).
    void ApplyLiveQuote();
    void ComputeIndicators();
    void UpdateLastIndicators();
    void ComputeRanges();
    void UpdateLatestLegend();
    // The bond chart's own pick: among the slots that hold bars only, passing over slots off the pane
    // where the panel skips them, and nothing left of a scrolled window (BondCursorSlot).
    void PickPointedBar() override;
    void ShowCursor();
    // ---- The window's parts ----
    int32_t WindowBars() const override { return static_cast<int32_t>(bars_.size()); }
    int32_t WindowWidth() const override;
    void WindowMoved() override { ComputeRanges(); }
    void CursorLeft() override { UpdateLatestLegend(); }
    void CursorPlaced() override { ShowCursor(); }
    // The window's slots that hold bars: the painters never read past the bars, whatever the window says.
    int32_t ShownSlots() const;
    bool OnWheel(const UIMessage& message);
    void LayoutPanel();
    // The scroll bar's range for the bars, the window at the newest bars unless held.
    void FitWindow();
    float ChartWidth() const;

    // ---- Controls (the layout's) ----
    VisualComponent* separatePanel_ = nullptr;
    VisualComponent* separatePanel2_ = nullptr;
    VisualComponent* groupPanel_ = nullptr;
    std::vector<VCButton*> funcButtons_;
    VCHTMLViewer* cardViewer_ = nullptr;

    // ---- Data ----
    bool dataReady_ = false;
    std::vector<BondIndicatorBar> bars_;  // oldest first
    std::string bondCode_;
    int32_t lowerIndicator_ = 0;
    int32_t upperIndicator_ = 0;

private:
    // The tests reach the chart's state through their peer, over either bond page.
    template <class Panel>
    friend class BondChartPanelTestPeer;

    // ---- Controls (the layout's) ----
    VCLabel* markLabel_ = nullptr;
    VCButton* groupButton_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VisualComponent* startEdit_ = nullptr;
    VisualComponent* endEdit_ = nullptr;
    VisualComponent* editLabel_ = nullptr;
    VCButton* funcSelectButton_ = nullptr;
    VCButton* funcOpenButton_ = nullptr;
    VCListBox* funcListBox_ = nullptr;
    VisualComponent* bottomPanel_ = nullptr;
    VCHTMLViewer* quoteViewer_ = nullptr;
    VCHTMLViewer* legendViewer_ = nullptr;

    // ---- Data ----
    std::vector<std::unique_ptr<HTMLDocument>> legendDocs_;
    std::vector<BondTab> bondTabs_;
    // The cursor's place in the shown chart panel, from its slot and its bar's close.
    int32_t cursorX_ = 0, cursorY_ = 0;
    // The bar whose legend the next update builds, as an index into `bars_` checked then: a rebuild or the
    // live append in between may have moved or shortened the bars.
    int32_t pendingLegendBar_ = -1;
    BondPriceScale priceScale_;
    BondSubChartRanges subRanges_;
    InductionColours palette_{};
};
