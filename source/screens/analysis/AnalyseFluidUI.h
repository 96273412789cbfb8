// The valuation band panel of a stock page frame: the daily close inside price-earnings and price-to-book
// rivers, five band prices per bar from the average ratio of a trailing window of bars, with a cross-hair
// whose bar the four text viewers describe.
//
// Files:
//   AnalyseFluidUI.cpp       what both band panels share; construction, binding, layout, buttons, the request
//                            chain, messages, cross-hair
//   AnalyseFluidUIBands.cpp  the quarter series, trailing figures, bar rows, averages, bands and axes (shared
//                            with the larger band panel)
//   AnalyseFluidUIPaint.cpp  the two charts and the viewer texts
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/analysis/FigureChain.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/ChartDraw.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCHTMLViewer;
class VCLabel;

// One row of the band panels: a quarter of figures, a bar with its ratios and averages, or a chart row with
// its five band prices. Each builder says what its values hold.
struct FluidRow {
    std::string key;
    std::string label;
    float price = 0.0f;
    std::array<float, 5> value{};
    std::array<float, 2> average{};
    std::array<float, 4> spare{};
    std::array<float, 5> multiple{};
    std::array<bool, 5> visible{true, true, true, true, true};
};

// One grid label: its text and its line's offset in pixels from the chart panel's top.
struct FluidAxisLabel {
    std::string text;
    int32_t y = 0;
};

// The band factors, lowest first.
inline constexpr std::array<float, 5> kFluidFactors = {0.618f, 0.8f, 1.0f, 1.2f, 1.382f};

// One quarter's statement: key year x 100 + quarter, quarterly EPS, net asset value per share, share capital.
struct FluidQuarter {
    int32_t key = 0;
    float eps = 0.0f;
    float netValue = 0.0f;
    float capital = 0.0f;
};

// The performance list's quarters, newest first as the list holds them; records without a six-digit quarter
// key are left out.
std::vector<FluidQuarter> ReadFluidQuarters(const GuardedList<datacenter::PerformanceData>& list);

// The quarters oldest first, every quarter missing between two reported ones as an empty row (key only).
// value[0] EPS, value[2] net asset value, value[3] share capital; visible[0] false marks a missing quarter.
std::vector<FluidRow> BuildFluidQuarterRows(const std::vector<FluidQuarter>& newestFirst);

// Trailing figures from the fourth quarter row on: the sum of four quarters' EPS and the latest quarter's net
// asset value. A window over a missing quarter has no EPS (0) rather than a sum with zeros.
struct FluidTrailing {
    float eps = 0.0f;
    float netValue = 0.0f;
};
std::vector<FluidTrailing> BuildFluidTrailing(const std::vector<FluidRow>& quarterRows);

// The entry of the trailing table for a bar of `date` (YYYYMMDD): its latest published quarter's place after
// the first key (the fourth quarter row), capped at the last entry; -1 for a quarter before the first key.
// `quarter` receives that quarter's (year, quarter).
int32_t FluidTrailingIndex(int32_t date, int32_t firstKey, size_t entries,
                           std::pair<int32_t, int32_t>& quarter);

// "24Q1": the quarter's year's last two digits, "Q" and text 10 with the quarter.
std::string FluidQuarterLabel(int32_t year, int32_t quarter);

// One daily bar: its date text and close. The reader turns the data centre's newest-first list oldest first.
struct FluidBar {
    std::string date;
    float close = 0.0f;
};
std::vector<FluidBar> ReadFluidBars(const GuardedList<datacenter::CandleChartData>& list);

// A bar's row from its trailing figures: value[0] PER, [1] trailing EPS, [2] close, [3] PBR, [4] net asset
// value; a ratio over a figure that is not positive is 0.
FluidRow TrailingBarRow(const FluidBar& bar, const FluidTrailing& trailing);

// Bar rows oldest first: value[0] PER, [1] trailing EPS, [2] close, [3] PBR, [4] net asset value; a ratio
// over a non-positive figure is 0. Bars before the first trailing entry are left out; a quarter label marks
// the first bar of each new published quarter. Empty with fewer than four quarter rows.
std::vector<FluidRow> BuildFluidBarRows(const std::vector<FluidBar>& bars,
                                        const std::vector<FluidRow>& quarterRows);

// Means of the positive ratios over the `window` bars ending at each row (0 before the window is full or with
// no positive ratio): PER value[0] into average[0], PBR value[3] into average[1], PSR spare[1] into spare[2].
void ComputeFluidAverages(std::vector<FluidRow>& rows, int32_t window);

// The bar of `count` (bar i centred at origin + (i + 0.5) x step) whose slot holds `x` in a chart `width`
// wide, slots wholly outside it passed over; the last bar for an `x` past the width; -1 otherwise.
int32_t FluidBarAt(int32_t count, float origin, float step, float width, float x);

// The cut-off date of a date range: the last date less one, two or three years (`rangeIndex` 0 to 2); the
// last date itself for another index.
int32_t FluidCutOff(int32_t lastDate, int32_t rangeIndex);

// One band row from a bar: value[k] = ratio x factor k x figure x scale, multiple[k] = ratio x factor k. No
// band is shown for a ratio or figure of 0 or less, nor when the middle band is three times the price or
// more.
FluidRow MakeFluidBandRow(const FluidRow& bar, float ratio, float figure, float price, float scale,
                          bool shown);

// The PER and PBR band rows of the bars after the cut-off that have a positive average.
void BuildFluidBands(const std::vector<FluidRow>& barRows, int32_t cutOff, std::vector<FluidRow>& perBands,
                     std::vector<FluidRow>& pbrBands);

// A chart's value range over its visible bands and positive prices, on whole grid steps, with its labels for
// a panel `height` pixels tall. An empty chart gives top = bottom = 0 and no labels.
struct FluidAxis {
    float top = 0.0f;
    float bottom = 0.0f;
    std::vector<FluidAxisLabel> labels;
};
FluidAxis ScaleFluidAxis(const std::vector<FluidRow>& rows, int32_t height);

// A value's y from the panel's top on the axis; the panel's bottom for an empty range.
float FluidValueY(const FluidAxis& axis, double value, int32_t height);

// The band fill of rows under (x0 + j x step, y) as triangles in colours[0..3]: a pair of bands stops half a
// step after its last row that shows both.
struct FluidColour {
    uint8_t r = 0, g = 0, b = 0;
};
std::vector<FluidColour> ReadFluidColours(int32_t textId);
// The drawing colour set to one of the list's colours, opaque.
void SetFluidColour(const FluidColour& colour);
// The grid lines, the cross-hair, and the width of the top band line and the close line.
inline constexpr float kFluidGridRgba[4] = {0.3f, 0.3f, 0.3f, 1.0f};
inline constexpr float kFluidCrossRgba[4] = {248.0f / 255.0f, 201.0f / 255.0f, 28.0f / 255.0f, 1.0f};
inline constexpr float kFluidLineWidth = 3.0f;
void AddFluidBandFill(std::vector<ChartColoredVertex>& out, const std::vector<FluidRow>& rows, int32_t pair,
                      float x0, float step, const FluidAxis& axis, float top, int32_t height,
                      FluidColour colour);

// The averaging windows of the window buttons, in bars.
inline constexpr std::array<int32_t, 3> kFluidWindows = {60, 120, 240};

// The button family pressed at `sender` (every other one up); the sender's place, or -1.
template <size_t N>
int32_t FluidPress(const std::array<VCButton*, N>& family, const VisualComponent* sender) {
    for (VCButton* button : family)
        button->down = button == sender;
    return kit::IndexIn(family, sender);
}

// The place of the family's first button down, or -1.
template <size_t N>
int32_t FluidDownIndex(const std::array<VCButton*, N>& family) {
    for (size_t k = 0; k < N; ++k)
        if (family[k]->down)
            return static_cast<int32_t>(k);
    return -1;
}

// The window button pressed at `sender` (every other one up) sets `window` to its averaging window; another
// sender leaves it.
template <size_t N>
void PressFluidWindow(const std::array<VCButton*, N>& family, const VisualComponent* sender,
                      int32_t& window) {
    const int32_t index = FluidPress(family, sender);
    if (index >= 0)
        window = kFluidWindows[static_cast<size_t>(index)];
}

// What both band panels share: the chart captions and the cross-hair's panels, the date, window and
// information buttons, the bar rows and their averaging window, and the showing, the chain's start and the
// messages they take alike.
class FluidPanel : public kit::SelectedStockPanel {
public:
    // `chain` is the panel's request chain table, whose replies the panel takes.
    FluidPanel(SelectedStock* stock, std::span<const FigureChainStep> chain);

    // Shown with the whole layout: sized to its background, then the panel's own start (ShowAfresh).
    void OnVisibleChanged(bool visible) override;
    // While shown with the whole layout: the day's reset (ResetForDay); the chain's replies are taken.
    void OnMessage(const UIMessage& message, bool* handled) override;

    // The bar rows' averages over `window` bars and the charts from them.
    virtual void ComputeAverages(int32_t window) = 0;

    // ---- Handlers ----
    // A date button keeps its range, then the charts follow it (DateRangeChanged).
    void OnDateButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFilterButton(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- State and controls, for the tests ----
    VCLabel* GetXLabel() const { return xLabel_; }
    VCLabel* GetNoDataLabel() const { return noDataLabel_; }
    const std::array<VCButton*, 3>& GetDateButtons() const { return dateButtons_; }
    const std::array<VCButton*, 3>& GetFilterButtons() const { return filterButtons_; }
    int32_t GetSelectedIndex() const { return selectedIndex_; }
    int32_t GetWindow() const { return window_; }
    const std::vector<FluidRow>& GetBarRows() const { return barRows_; }
    bool GetCrossShown() const { return crossShown_; }

protected:
    // Binds the shared controls, the buttons to the handlers here.
    void BindFluidControls();
    // Names the shared controls among those the panel uses unchecked.
    void RequireFluidControls(kit::Required& required) const;
    // The kept range's date button and the first window button pressed again.
    void PressKeptButtons();
    // The no-data caption: loading while a stock is selected, no data without one.
    void ShowLoading();
    // The stock's quarter rows, four at least, when the data centre holds its daily bars and statements (and
    // `alsoHeld`, when given); none otherwise, with the no-data caption.
    std::vector<FluidRow> HeldQuarterRows(const GameCenter* center, const GuardedListBase* alsoHeld);
    // A chain start that is due (from its first step, the daily bars), then the viewer texts when due.
    void RunPending();

    virtual void ShowAfresh() = 0;
    virtual void ResetForDay() = 0;
    virtual void DateRangeChanged() = 0;
    virtual void RunChain(int32_t step) = 0;
    virtual void UpdateTexts() = 0;

    // ---- Controls ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    std::array<VCButton*, 3> dateButtons_{};
    std::array<VCButton*, 3> filterButtons_{};
    VCButton* infoButton_ = nullptr;

    int32_t pointerX_ = 0;
    bool textsDirty_ = false;
    int32_t selectedIndex_ = -1;
    int32_t window_ = 60;
    float xStep_ = 0.0f;
    std::vector<FluidRow> barRows_;
    int32_t dateRangeIndex_ = 0;
    bool crossShown_ = false;
    std::vector<FluidColour> colours_;
    bool chainStart_ = false;

private:
    std::span<const FigureChainStep> chain_;
};

class AnalyseFluidUI : public FluidPanel {
public:
    enum ChainStep : int32_t { kStepBars = 0, kStepFigures, kStepCount };

    explicit AnalyseFluidUI(SelectedStock* stock = nullptr);
    ~AnalyseFluidUI() override;

    PANEL_CLASS(AnalyseFluidUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Builders ----
    void BuildBarRows();
    void ComputeAverages(int32_t window) override;
    void BuildBands();
    void ScaleAxes();
    void SelectBarAt();

    // ---- Handlers ----
    void OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);

    // ---- State and controls, for the tests ----
    VisualComponent* GetPerPanel() const { return perPanel_; }
    VisualComponent* GetPbrPanel() const { return pbrPanel_; }
    const std::array<VCHTMLViewer*, 4>& GetViewers() const { return viewers_; }
    const std::vector<FluidRow>& GetPerBands() const { return perBands_; }
    const std::vector<FluidRow>& GetPbrBands() const { return pbrBands_; }

protected:
    void KeepChainSets();
    void RunChain(int32_t step) override;
    void OnStepAnswered(int32_t step);
    void ShowAfresh() override;
    void ResetForDay() override;
    void DateRangeChanged() override;
    void ClearShown(bool loading);
    void HideViewers();
    void UpdateTexts() override;
    void PaintOne(VisualComponent* panel, const std::vector<FluidRow>& rows, const FluidAxis& axis,
                  int32_t crossY, float crossPrice);

private:
    // ---- Controls ----
    VisualComponent* perBasePanel_ = nullptr;
    VisualComponent* perPanel_ = nullptr;
    VisualComponent* pbrBasePanel_ = nullptr;
    VisualComponent* pbrPanel_ = nullptr;
    VCLabel* perLabel_ = nullptr;
    VCLabel* pbrLabel_ = nullptr;
    std::array<VCButton*, 4> perButtons_{};
    std::array<VCButton*, 4> pbrButtons_{};
    std::array<VCHTMLViewer*, 4> viewers_{};  // LHTMLViewer0, RHTMLViewer0, LHTMLViewer1, RHTMLViewer1

    float xOrigin_ = 0.0f;
    int32_t crossX_ = -1;
    int32_t crossYPer_ = -1, crossYPbr_ = -1;
    float crossPricePer_ = 0.0f, crossPricePbr_ = 0.0f;
    std::vector<FluidRow> perBands_, pbrBands_;
    bool dataShown_ = false;
    FluidAxis perAxis_, pbrAxis_;

    std::array<KeepId, kStepCount> stepSets_{};
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

void RegisterAnalyseFluidUI();
