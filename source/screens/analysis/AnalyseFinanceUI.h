// The financial data panel of a stock page frame: a function list picks a group of statement rows, a type
// list the period's own, four-period or full-year figures; a chart of the group's charted rows over the
// newest twenty periods sits above a table of every row, scrolled by dragging.
//
// Files:
//   AnalyseFinanceUI.cpp        construction, binding, the two lists, the rows from the text table, the
//   request
//                               chain, messages, resizing, dragging and the registration
//   AnalyseFinanceUIValues.cpp  the rows' figures from the performance and basic data records
//   AnalyseFinanceUIPaint.cpp   the chart series, the value axis, the chart and the table painters
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "foundation/RefCountable.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/CustomUI.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"

class VCCheckBox;
class VCLabel;
class VCListBox;

namespace datacenter {
class BasicData;
class PerformanceData;
}  // namespace datacenter

// One period of a row: its own figure and the figure over four periods, each with its empty flag.
struct FinanceValue {
    double first = 0.0;
    double second = 0.0;
    bool firstEmpty = false;
    bool secondEmpty = false;
};

struct FinanceYearValue {
    double value = 0.0;
    bool empty = false;
};

// One table row of one function, made from its definition in the text table.
struct FinanceRow {
    int32_t x = 0;  // indent, pixels
    int32_t y = 0;  // top in the table content
    int32_t height = 0;
    bool noData = false;  // the row shows "no data" instead of values
    int32_t funcIndex = 0;
    std::vector<int32_t> periods;  // year x 100 + quarter, newest first
    std::vector<FinanceValue> values;
    std::vector<int32_t> years;  // the years with a full-year figure, parallel to yearValues
    std::vector<FinanceYearValue> yearValues;
    int32_t width = 0;
    int32_t reserved = 0;
    std::string name;
    int32_t valueIndex = 0;
    int32_t kind = 0;  // 0 not charted; 1 to 5 charted, its legend is check box kind - 1
};

// One chart column, oldest first: the five series' values (0 draws nothing) and the x-axis label.
struct FinanceChartPoint {
    std::array<double, 5> values{};
    std::string label;
};

// One value-axis line: its label and its distance from the chart panel's top.
struct FinanceAxisMark {
    std::string text;
    float y = 0.0f;
};

// ---- The figures (AnalyseFinanceUIValues.cpp) ----

// The rows' periods and values from the performance records (newest first) and the basic data records, then
// the four-period and full-year figures. Rows are emptied first, so a second load gives the same lists. A
// divisor of 0 leaves the figure empty.
void LoadFinanceValues(std::vector<FinanceRow>& rows,
                       const std::vector<RefPtr<datacenter::PerformanceData>>& performance,
                       const std::vector<RefPtr<datacenter::BasicData>>& basic);
// The second values (sums over four periods, ratios and averages) and the full-year values.
void ComputeFinanceDerived(std::vector<FinanceRow>& rows);

// ---- The chart and table (AnalyseFinanceUIPaint.cpp) ----

// The chart of one function and type: the points (the newest period last), the series each legend shows
// (index s: the row kind of series s, 0 for none) and the value count that sets the table's width.
struct FinanceSeries {
    std::vector<FinanceChartPoint> points;
    std::array<int32_t, 5> seriesKinds{};
    size_t count = 0;
};
FinanceSeries BuildFinanceSeries(const std::vector<FinanceRow>& rows, int32_t funcIndex, int32_t typeIndex);

// The value axis over the newest twenty points for a chart `height` pixels tall: a step rounded up from a
// quarter of the range, the bottom and top on whole steps around the values and a mark per step, lowest
// first, each written as the table writes its cells. No marks (top = bottom = 0) when fewer than two distinct
// finite values are not 0.
struct FinanceAxis {
    double top = 0.0;
    double bottom = 0.0;
    double step = 0.0;
    std::vector<FinanceAxisMark> marks;
};
FinanceAxis ScaleFinanceAxis(const std::vector<FinanceChartPoint>& points, int32_t height);

// A table cell: "-" in white for an empty value, a magnitude below 0.01 or a value that is not finite; else
// two decimals with thousands separators, in the rise or fall colour by its sign.
struct FinanceCell {
    std::string text;
    const palette::Colour* colour = &palette::kFlat;
};
FinanceCell FinanceCellText(double value, bool empty);

class AnalyseFinanceUI : public kit::SelectedStockPanel {
public:
    static constexpr int32_t kLegendCount = 5;
    static constexpr int32_t kMaxColumns = 20;
    // The text table's list of function definitions.
    static constexpr int32_t kFunctionListText = 8599;
    enum ChainStep : int32_t { kStepPerformance = 0, kStepBasic, kStepCount };

    explicit AnalyseFinanceUI(SelectedStock* stock = nullptr);
    ~AnalyseFinanceUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseFinanceUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Steps ----
    void BuildRows();
    void ClearRows();
    void ApplyFunction();
    void LayoutRows();
    void LoadValues();
    void BuildChartSeries();

    // ---- Handlers ----
    void ToggleFuncList(VisualComponent* sender, const VCEventArgs& args);
    void ToggleTypeList(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncSelected(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeSelected(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoClick(VisualComponent*, const VCEventArgs&) {}
    void OnListPress(VisualComponent* sender, const VCEventArgs& args);
    void OnListDrag(VisualComponent* sender, const VCEventArgs& args);
    void OnListRelease(VisualComponent* sender, const VCEventArgs& args);
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintTable(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<FinanceRow>& GetRows() const { return rows_; }
    const std::vector<FinanceChartPoint>& GetChartPoints() const { return chartPoints_; }
    const std::vector<FinanceAxisMark>& GetAxisMarks() const { return axisMarks_; }
    double GetAxisTop() const { return axisTop_; }
    double GetAxisBottom() const { return axisBottom_; }
    int32_t GetFuncIndex() const { return funcIndex_; }
    int32_t GetTypeIndex() const { return typeIndex_; }
    float GetScrollX() const { return scrollX_; }
    float GetScrollY() const { return scrollY_; }
    float GetContentWidth() const { return contentWidth_; }
    float GetContentHeight() const { return contentHeight_; }
    VCListBox* GetFuncListBox() const { return funcListBox_; }
    VCListBox* GetTypeListBox() const { return typeListBox_; }
    VCLabel* GetTypeLabel() const { return typeLabel_; }
    VCLabel* GetNoneLabel() const { return noneLabel_; }
    VCLabel* GetNameLabel() const { return nameLabel_; }
    VCLabel* GetNumLabel() const { return numLabel_; }
    VisualComponent* GetChartPanel() const { return chartPanel_; }
    VisualComponent* GetListPanel(int32_t i) const { return listPanels_[static_cast<size_t>(i & 1)]; }
    VCCheckBox* GetCheckBox(int32_t i) const { return bitCheckBoxes_[static_cast<size_t>(i)]; }
    VCCheckBox* GetShowCheckBox() const { return showCheckBox_; }

private:
    void KeepSets();
    void OnStepAnswered(int32_t step);
    // The chain again from the rows, 0.1 s later (a show, a stock change, the day's reset).
    void Restart();
    // The performance list when held for the shown stock, else the request; then the basic data likewise,
    // and the figures once both are held.
    void AskPerformance();
    void AskBasicData();
    // The item texts of the list the type button's hint names: the three type names.
    std::vector<std::string> TypeNames() const;
    // The current function's rows, by index into rows_.
    std::vector<size_t> FunctionRows() const;
    // The value count of a row for the current type (values, or full-year values for type 2).
    size_t CountOf(const FinanceRow& row) const;
    void PlaceLegends(const std::vector<std::string>& captions);

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* funcButton_ = nullptr;
    VCListBox* funcListBox_ = nullptr;
    VCLabel* funcLabel_ = nullptr;
    VisualComponent* typeButton_ = nullptr;
    VCListBox* typeListBox_ = nullptr;
    VCLabel* typeLabel_ = nullptr;
    VisualComponent* infoButton_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VisualComponent* chartPanel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* valueLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    std::array<VisualComponent*, 2> titlePanels_{};
    std::array<VisualComponent*, 2> listPanels_{};
    VCLabel* nameLabel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    std::array<VCLabel*, 2> titleLabels_{};
    VCLabel* unitLabel_ = nullptr;
    std::array<VCCheckBox*, kLegendCount> bitCheckBoxes_{};
    VCLabel* markLabel_ = nullptr;
    VCCheckBox* showCheckBox_ = nullptr;

    int32_t funcIndex_ = 0;
    int32_t typeIndex_ = 0;
    bool dragging_ = false;
    int32_t grabX_ = 0;
    int32_t grabY_ = 0;
    float scrollX_ = 0.0f;
    float scrollY_ = 0.0f;
    float contentWidth_ = 0.0f;
    float contentHeight_ = 0.0f;
    std::vector<FinanceRow> rows_;
    std::vector<FinanceChartPoint> chartPoints_;
    double axisTop_ = 0.0;
    double axisBottom_ = 0.0;
    std::vector<FinanceAxisMark> axisMarks_;
    float startTimer_ = 0.0f;

    std::array<KeepId, kStepCount> stepSets_{};
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

void RegisterAnalyseFinanceUI();
