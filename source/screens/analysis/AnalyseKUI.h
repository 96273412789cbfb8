// The K-line analysis panel of a stock page frame: the stock's candle chart in nine bar modes (six minute
// lengths, day, week, month) with switchable overlays, the price-volume profile, calendar events and one of
// fourteen indicator panes or the whole-series guide, kept current with the selected-stock model's live
// quote; and its full-width form AnalyseFullKUI, which only lays the same controls out on its own layout.
//
// Files:
//   AnalyseKUI.cpp            construction, binding, colour tables, layout on resize, reset on show, the
//                             stock change, the full-width form and the registration
//   AnalyseKUIRows.cpp        the bar-mode buttons, the check-box row and the sub-chart row
//   AnalyseKUISeries.cpp      the bar series of each mode, the live merge, the tick ladder, the cursor's bar
//   AnalyseKUIIndicators.cpp  the indicator pass, the newest bar's pass and the value window
//   AnalyseKUIRequests.cpp    the per-frame update, the kept sets of each mode's request chain, replies and
//                             the model's notices
//   AnalyseKUIWindow.cpp      scrolling, wheel zoom, the cursor's bar and the newest bar's legend
//   AnalyseKUIPaint.cpp       the candle chart with its overlays, marks, events, separators and profile
//   AnalyseKUIMarks.cpp       the highest and lowest marks, the cursor cross with its labels, the guide bar
//   AnalyseKUILegends.cpp     the price and pane legends and the price-level tip
//   AnalyseKUIPanes.cpp       the indicator panes under the chart, one at a time in the volume panel, each
//                             the shared indicator pane fed its cells, colours and scale
#pragma once

#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/BarPeriods.h"
#include "screens/stock/ButtonRow.h"
#include "screens/stock/DateRangePick.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/PriceOverlays.h"
#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/TimePickUI.h"
#include "ui/charts/BarChartStack.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UI_ScrollCtrl;
class VCButton;
class VCCheckBox;
class VCEdit;
class VCHTMLViewer;
class VCLabel;
class VCScrollBar;

class AnalyseKUI : public CustomUI, public SelectedStock::Client {
public:
    static constexpr int32_t kSubChartCount = 15;  // 0 volume, 1-13 indicator panes, 14 the guide bar
    static constexpr int32_t kSubChartGuide = 14;
    static constexpr int32_t kDefaultVisibleCount = 60;
    static constexpr float kDefaultBarWidth = 10.0f;
    static constexpr int32_t kLineColourCount = 32;
    // The cursor's entry of the line colours: the cross-hair over the chart and its line over the panes.
    static constexpr size_t kCursorColour = 28;
    static constexpr int32_t kPriceLabelCount = 6;
    static constexpr int32_t kTickSlots = SelectedStock::kTickSlots;  // the model's per-tick volume buffer

    // The sixteen overlay check boxes, in the order of kCheckBoxNames.
    enum CheckBox : int32_t {
        kShortCheck,
        kLongCheck,
        kEmaCheck,
        kLongEmaCheck,
        kShortEmaCheck,
        kBoll1Check,
        kBoll2Check,
        kKeltnerCheck,
        kSarCheck,
        kMainforceCheck,
        kForeignCheck,
        kCreditCheck,
        kFinancingCheck,
        kCloseCheck,
        kCalendarCheck,
        kVolumeCheck,
        kCheckBoxCount,
    };
    static const std::array<const char*, kCheckBoxCount> kCheckBoxNames;

    // One control placed in a horizontally scrolled row: its left edge in row coordinates and its width.
    using RowEntry = kit::Entry;

    // One level of the window's price-volume profile; `step` is its height in hundredths of a price unit.
    struct PriceLevel {
        float price = 0.0f;
        int32_t volume = 0;
        int32_t step = 0;
        bool hovered = false;
    };

    // A value-axis label of the price pane and its offset from the chart panel's top.
    struct PriceLabel {
        std::string text;
        int32_t y = 0;
    };

    explicit AnalyseKUI(SelectedStock* stock = nullptr);
    ~AnalyseKUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseKUI, stock_)
    // The owner frame places the panel on its panel rectangle.
    bool IsFloating() const override { return false; }
    // Also fails, closing the panel, when the layout lacks one of the controls the panel binds.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    // The model's notices, taken while the panel shows (AnalyseKUIRequests.cpp).
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Screen (AnalyseKUI.cpp) ---- Both legends emptied, the cursor dropped, the current bar mode
    // selected again and the no-data caption set.
    void ResetView();
    // The date range picked in the picker applied to the window (see OnChildClosed).
    void ApplyDateRange(const std::string& startText, const std::string& endText);

    // ---- Requests and replies (AnalyseKUIRequests.cpp) ----
    // The steps of the day, week and month modes' chains, one kept set each, asked on demand. Each minute
    // length has a set of its own, asked again every 15 s in trading hours while its mode shows.
    enum ChainStep : int32_t {
        kDayChartStep,
        kDayCandleStep,
        kCorporateStep,
        kIndicatorStep,
        kPriceVolumeStep,
        kCalendarStep,
        kWeekChartStep,
        kWeekCandleStep,
        kMonthChartStep,
        kMonthCandleStep,
        kStepCount,
    };
    static constexpr float kMinuteRefresh = 15.0f;
    void KeepRequestSets();
    // The current mode's chain from its first step, or its minute length's set.
    void AskModeChain();
    // Asks step `step`, or the first step after it in its chain whose list is not held for the stock yet;
    // past the chain's end the series is read again.
    void AskStep(int32_t step);
    // A step's own reply: filed for the stock shown, it goes on to the next step of its chain.
    void OnStepAnswered(int32_t step);
    void OnMinuteBarsAnswered(int32_t mode);
    void OnRequestFailed(int32_t status);
    // The date the day price-volume request names: the last trade's as "yyyymmdd", else today's.
    std::string PriceVolumeDate() const;
    // A reply message taken; true when the panel takes it as handled.
    bool OnReply(const UIMessage& message);

    // ---- Bar modes and rows (AnalyseKUIRows.cpp) ----
    void SelectBarMode(VisualComponent* sender, const VCEventArgs& args);
    void SelectSubChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintCheckRow(VisualComponent* sender, const VCEventArgs& args);
    void PaintFunctionRow(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckRowDown(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckRowMove(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckRowUp(VisualComponent* sender, const VCEventArgs& args);
    void OnFunctionRowDown(VisualComponent* sender, const VCEventArgs& args);
    void OnFunctionRowMove(VisualComponent* sender, const VCEventArgs& args);
    void OnFunctionRowUp(VisualComponent* sender, const VCEventArgs& args);
    void OnRowStartButton(VisualComponent* sender, const VCEventArgs& args);
    void OnRowEndButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCheckBoxClick(VisualComponent* sender, const VCEventArgs& args);
    void UpdateFunctionRowArrows();
    void UpdateCheckRowArrows();
    bool IsInCheckRow(const VisualComponent* control) const;
    // Placed in the current mode's check-box row and ticked.
    bool IsCheckOn(CheckBox which) const;
    // The price overlays and cost lines ticked, as the legend lists them and the price scale takes them in.
    kit::PriceOverlays ShownOverlays() const;
    kit::CostOverlays ShownCosts() const;
    UI_ScrollCtrl* GetFunctionRowScroller();

    // ---- Window, zoom and cursor (AnalyseKUIWindow.cpp) ----
    // The wheel over the charts or the guide zooms; false when the pointer is elsewhere.
    bool OnWheel(const UIMessage& message);
    // Shows `delta` bars fewer (more when negative), keeping the window's last bar where it can.
    void ZoomBy(float delta);
    void OnWindowScroll(VisualComponent* sender, const VCEventArgs& args);
    void OnGuideScroll(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void SelectBarAt();
    void ShowLastBarLegend();

    // ---- Bar series (AnalyseKUISeries.cpp) ----
    void LoadSeries();
    void ReadDayBars();
    // The week or the month bars, their prices restored while the restore button is down.
    void ReadPeriodBars(bool months);
    bool ReadMinuteBars();
    void MergeLiveQuote();
    void MergeLiveMinuteBar(int32_t minutes, const std::string& liveDate, int32_t hour, int32_t minute,
                            int32_t second, float price, int32_t dayVolume);
    // The newest day bar's profile from the frame's per-tick volume buffer, one tick above the day high down
    // to the day low.
    void BuildTickLadder(float dayHigh, float dayLow);
    void PlaceCursor();
    // Drops a selected bar or a cursor slot that no longer lies in the series (after a rebuild, an append,
    // a zoom or a scroll).
    void RecheckBarIndices();

    // ---- Indicator pass and value window (AnalyseKUIIndicators.cpp) ----
    void ComputeIndicators();
    void ComputeLastBarIndicators();
    void UpdateView();

    // ---- Chart, marks, cursor and guide bar (AnalyseKUIPaint.cpp) ----
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    // The name and the label control of an event kind; false for a kind the texts or colours do not name.
    bool FindEventLabel(int32_t kind, std::string& name, size_t& label) const;
    void PaintGuideScrollBar(VisualComponent* sender, const VCEventArgs& args);
    // The chart painter's marks (AnalyseKUIMarks.cpp): the labels of the window's highest and lowest bar, and
    // the cursor's time and value tags beside the candle pane's cross-hair, `closeOffset` under the prices'
    // top. `reserved` is the legend's height above the prices.
    void PaintHighLowMarks(int32_t reserved);
    void PaintCursorTags(int32_t reserved, float closeOffset);
    // The cursor's x from the chart's left edge; false when no cursor is to be drawn.
    bool CursorOffset(float& x) const;

    // ---- Legends (AnalyseKUILegends.cpp) ----
    void UpdateLegends(const IndicatorBar& bar, const IndicatorBar* previous);
    void ShowPriceLevelTip(int32_t y);
    // The two legend lines of a bar (between "<b>" and "</b>"): prices and overlays, and the selected pane.
    std::string PriceLegendLine(const IndicatorBar& bar, const IndicatorBar* previous) const;
    std::string PaneLegendLine(const IndicatorBar& bar, const IndicatorBar* previous) const;

    // ---- Indicator panes (AnalyseKUIPanes.cpp) ----
    // The value range pane `type` (0-13) is drawn on, and where its zero line falls in a pane `height` pixels
    // tall. A flat or inverted range is not `ranged`: the pane then draws its outer grid lines only.
    struct PaneScale {
        double top = 0.0;
        double bottom = 0.0;
        bool ranged = false;
        double zero = 0.0;   // depth of the zero line under the pane's top
        double below = 0.0;  // depth of the pane's bottom under the zero line
    };
    PaneScale GetPaneScale(int32_t type, int32_t height) const;
    void PaintSubCharts(VisualComponent* sender, const VCEventArgs& args);
    // The selected pane: the shared indicator pane fed the pane's cells, colours and scale.
    void PaintIndicatorPane(VisualComponent* panel);

    // ---- Other handlers ----
    void OnRestoreButton(VisualComponent* sender, const VCEventArgs& args);
    // The date edits open nothing.
    void OnDateEditPress(VisualComponent*, const VCEventArgs&) {}

    // ---- State, for the owner and the tests ----
    SelectedStock* GetStock() const { return stock_; }
    const std::vector<IndicatorBar>& GetBars() const { return bars_; }
    int32_t GetBarMode() const { return barMode_; }
    int32_t GetVisibleCount() const { return stack_.VisibleCount(); }
    float GetBarWidth() const { return stack_.BarWidth(); }
    // The index of the first visible bar (the window scroll bar's position), 0 without the bar.
    int32_t FirstVisibleBar() const;

protected:
    // The model's stock number, empty without a model or a stock.
    std::string StockNo() const;
    // How OnResize scales the layout before arranging it.
    enum class LayoutScale {
        kFitRequest,   // the layout's design rectangle fitted into the rectangle the frame asks for
        kWindowWidth,  // the window's width over `designWidth`, as the frame around the panel scales
    };
    // OnResize's work, the layout scaled from `designWidth`: half the design width here, the whole in the
    // full-width form.
    void LayOut(int32_t width, int32_t height, int32_t designWidth,
                LayoutScale scaling = LayoutScale::kFitRequest);
    // Whether the slot of the window touches the chart panel's width (the painters' test too).
    bool IsSlotVisible(int32_t slot) const;

    // The controls the panel with a side column lines its own up with.
    VisualComponent* Background() const { return bgPanel_; }
    VisualComponent* SeparatorPanel() const { return seperatePanel_; }
    VCLabel* ValueLabel() const { return numLabel_; }

private:
    // The tests reach the panel's state through their peer.
    friend class AnalyseKUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VCScrollBar* scrollBar0_ = nullptr;
    VCScrollBar* scrollBar2_ = nullptr;
    std::unique_ptr<UI_ScrollCtrl> functionRowScroller_;
    VCScrollBar* scrollBar3_ = nullptr;
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* mousePanel_ = nullptr;
    VisualComponent* chartPanel_ = nullptr;
    VisualComponent* volumePanel_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    VisualComponent* dotPanel_ = nullptr;
    VisualComponent* seperatePanel_ = nullptr;
    std::array<VisualComponent*, 2> namedPanels_{};
    std::array<VCButton*, 2> namedButtons_{};
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCHTMLViewer* priceViewer_ = nullptr;
    VCScrollBar* guideScrollBar_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VisualComponent* bottomPanel_ = nullptr;
    std::array<VCButton*, kSubChartCount> funcButtons_{};
    VCButton* restoreButton_ = nullptr;
    std::array<VCButton*, 4> dialogButtons_{};
    std::array<VCButton*, 2> leftButtons_{};  // [0] the check-box row's, [1] the sub-chart row's
    std::array<VCButton*, 2> rightButtons_{};
    VisualComponent* checkPanel_ = nullptr;
    std::array<VCCheckBox*, kCheckBoxCount> checkBoxes_{};
    std::array<VCButton*, periods::kLongRowCount> dateTimeButtons_{};
    std::array<VCHTMLViewer*, 2> subDescriptionViewers_{};  // the price legend, the pane legend

    // ---- The series and its window ----
    // Bar mode k is button k of the long period row (periods::kLongRow...).
    int32_t barMode_ = periods::kLongRowDay;
    bool reloadPending_ = false;
    std::vector<IndicatorBar> bars_;  // oldest first
    std::vector<PriceLevel> priceLevels_;
    int32_t profileMaxVolume_ = 0;
    // The window over the bars and the cursor's slot, shared by the chart and its panes.
    charts::BarChartStack stack_{kDefaultVisibleCount, kDefaultBarWidth};
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    // The series index whose legend the next update shows, -1 none. An index rather than a pointer: a
    // rebuild or an append reallocates the bars, so it is checked against the series wherever it is read.
    int32_t selectedBar_ = -1;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    int32_t volumeTop_ = 0;
    int32_t highestSlot_ = 0;
    int32_t lowestSlot_ = 0;
    float seriesHigh_ = 0.0f;
    float seriesLow_ = 0.0f;

    // ---- Pane ranges ----
    int32_t corporate1Top_ = 0, corporate1Bottom_ = 0;
    int32_t corporate2Top_ = 0, corporate2Bottom_ = 0;
    int32_t corporate3Top_ = 0, corporate3Bottom_ = 0;
    int32_t corporate4Top_ = 0, corporate4Bottom_ = 0;
    int32_t indicatorFigureTop_ = 0, indicatorFigureBottom_ = 0;
    int32_t candleFigureTop_ = 0;
    int32_t candleRatioTop_ = 0;
    float macdTop_ = 0.0f, macdBottom_ = 0.0f;
    float kdTop_ = 0.0f, kdBottom_ = 0.0f;
    float rsiTop_ = 0.0f, rsiBottom_ = 0.0f;
    float dmiTop_ = 0.0f, dmiBottom_ = 0.0f;
    float biasTop_ = 0.0f, biasBottom_ = 0.0f;
    float atrTop_ = 0.0f, atrBottom_ = 0.0f;

    int32_t subChartType_ = 0;

    std::vector<RowEntry> functionRow_;
    std::vector<RowEntry> checkRow_;
    SelectedStock* stock_ = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription_;
    std::vector<PriceLabel> priceLabels_;
    std::string priceLabelFormat_;
    std::array<ColorValue, kLineColourCount> lineColors_{};
    std::vector<ColorValue> eventColors_;
    kit::DateRow dates_{this};  // its edits open no picker here

    // ---- Requests ----
    // Set by a bar mode's selection and taken by the next update, so that a show and a change of stock in one
    // frame ask once.
    bool chainStart_ = false;
    std::array<KeepId, kStepCount> stepSets_{};
    std::array<KeepId, periods::kLongRowMinuteCount> minuteSets_{};
    std::array<bool, periods::kLongRowMinuteCount>
        minuteFailed_{};    // a length's last reply failed: it is asked again
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// The full-width form: the same panel on its own layout, drawn at the full design size and scaled from the
// whole design width by the window's, as the frame around it is.
class AnalyseFullKUI : public AnalyseKUI {
public:
    explicit AnalyseFullKUI(SelectedStock* stock = nullptr) : AnalyseKUI(stock) {}

    PANEL_CLASS(AnalyseFullKUI, GetStock())
    void OnResize(int32_t width, int32_t height) override;
};

// Registers both panels' makers with the analysis area, in place of their stand-ins.
void RegisterAnalyseKUI();
