// The financial report panel of a stock page frame: eight pages of period tables, each with up to two chart
// panes (legends, ten scrolling period columns and value axes) and the page summaries, for stocks and ETFs.
//
// Files:
//   AnalyseReportUI.cpp          construction, binding, the request chain's kept sets, replies and the
//                                model's notices, clearing, page layout, resizing, the revenue note, the
//                                table cell painter and the registration
//   AnalyseReportUIPages.cpp     the page switch: titles, legends, info buttons, the controls of each page
//   AnalyseReportUIBuilders.cpp  the refresh, the revenue and EPS tables and the dividend tables
//   AnalyseReportUITables.cpp    the quarterly ratio and valuation tables, the pane layout and the four
//                                period tables with their quarterly, four-quarter and yearly series
//   AnalyseReportUIAxes.cpp      the value axes of every pane, the period tables' cells and the summaries
//   AnalyseReportUIPaint.cpp     the chart painters of both panes
#pragma once

#include "datacenter/KeptSets.h"
#include "globalfunc/Geometry.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VCBitCheckBox;
class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One label of a value axis: its text and its line, in pixels from the top of the pane's chart panel.
struct ReportAxisLabel {
    std::string text;
    float y = 0.0f;
};

// The (year, quarter) of the newest statements due by the date YYYYMMDD: annual ones by 31 March, the first
// quarter's by 15 May, the second's by 14 August, the third's by 14 November.
std::pair<int32_t, int32_t> LatestReportedQuarter(int32_t date);

// "r" above 0, "g" below, "n" otherwise (zero and not-a-number).
const char* SignColourLetter(double x);

// One value axis over [min, max] with a pane `height` pixels tall: the grid step, the top and bottom on whole
// steps and the labels from the bottom line up. Nothing (top = bottom = 0, no labels) for an empty, inverted
// or non-finite range. `lossTop` rounds a wholly negative range's top down to a step (the loss chart).
struct AxisScale {
    float top = 0.0f;
    float bottom = 0.0f;
    int32_t step = 0;
    std::vector<ReportAxisLabel> labels;
};
AxisScale ScaleValueAxis(float min, float max, int32_t height, const std::string& format,
                         const std::string& unit, bool lossTop = false);

class AnalyseReportUI : public kit::SelectedStockPanel {
public:
    static constexpr int32_t kPageCount = 8;
    static constexpr int32_t kLegendSize = 5;
    static constexpr int32_t kMaxColumns = 10;
    static constexpr double kNoValue = 1e8;  // what the builders store for an absent value
    static constexpr double kNoValueLimit = 99999999.0;
    // The ids from the first to the last of these the panel takes as handled, without action, while it shows;
    // no request of its own sends them.
    enum : int32_t {
        kMsgQuietFirst = 320,
        kMsgQuietLast = 322,
    };

    // The sixteen tables, in the binding order of their list boxes.
    enum Table : int32_t {
        kIncomeTable,
        kEpsTable,
        kYearDividTable,
        kSeasonDividTable,
        kLossTable,
        kProfitTable,
        kFinanceTable,
        kContractTable,
        kExpendTable,
        kManageTable,
        kStockTable,
        kCashTable,
        kDebtsTable,
        kNetvalueTable,
        kPerTable,
        kPbrTable,
        kTableCount,
    };
    static const std::array<const char*, kTableCount> kListBoxNames;

    // The eight chart panels; a name ending in 0 belongs to pane 0.
    enum Chart : int32_t {
        kChartPanel0,
        kChartLPanel0,
        kRChartPanel0,
        kRChartLPanel0,
        kChartPanel1,
        kChartLPanel1,
        kRChartPanel1,
        kRChartLPanel1,
        kChartCount,
    };
    static const std::array<const char*, kChartCount> kChartNames;

    // A table shown per quarter, per four quarters or per year, and the series its period buttons picked.
    struct PeriodTable {
        std::vector<ReportRow> quarterly;
        std::vector<ReportRow> fourQuarter;
        std::vector<ReportRow> yearly;
        std::vector<ReportRow> shown;
        void Clear() {
            quarterly.clear();
            fourQuarter.clear();
            yearly.clear();
            shown.clear();
        }
    };

    explicit AnalyseReportUI(SelectedStock* stock = nullptr);
    ~AnalyseReportUI() override;

    // ---- Overrides of the screen base ----
    PANEL_CLASS(AnalyseReportUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    // The model's notices, taken while the panel shows.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Period tables: layouts and builders (AnalyseReportUITables.cpp) ----
    virtual void LayoutLossTable();
    virtual void LayoutCashTable();
    virtual void LayoutProfitTable();
    virtual void LayoutFinanceTable();
    virtual void BuildLossTable();
    virtual void BuildCashTable();
    virtual void BuildProfitTable();
    virtual void BuildFinanceTable();

    // ---- Value axes (AnalyseReportUIAxes.cpp) ----
    virtual void ScaleRevenueChart();
    virtual void ScaleEpsChart();
    virtual void ScaleDividendChart();
    virtual void ScaleLossChart();
    virtual void ScaleQuarterChart();
    virtual void ScaleCashChart();
    virtual void ScaleProfitChart();
    virtual void ScaleFinanceChart();
    virtual void ScaleContractChart();
    virtual void ScaleDebtChart();
    virtual void ScaleOperatingChart();
    virtual void ScaleExpenditureChart();
    virtual void ScaleNetValueChart();
    virtual void ScalePerChart();
    virtual void ScalePbrChart();
    virtual void ClearAxisLabels();
    virtual void ScaleInventoryChart();
    // The current page's axis operations, pane 0 first.
    void ScaleModeAxes();

    // ---- Screen (AnalyseReportUI.cpp) ----
    void LayoutPage();
    void ClearReport();
    // The chain starts again from its first step at the next update.
    void RestartChain();
    void KeepChainSets();
    // The chain's steps in order, one kept set each, asked on demand; the ETF's distributions go beside the
    // season dividends.
    enum ChainStep : int32_t {
        kDailyBarsStep,
        kWeeklyBarsStep,
        kMonthlyBarsStep,
        kPerformanceStep,
        kPerformanceSumStep,
        kDividendStep,
        kRevenueStep,
        kCapexStep,
        kBasicDataStep,
        kStepCount,
    };
    // Asks for step `step`, or for the first step after it whose list is not held for the stock yet; past the
    // last step the tables are refreshed and the page shown.
    void AskStep(int32_t step);
    // A step's own reply: filed for the stock shown, it goes on to the next step. A failure is shown (by
    // the chain's kept sets).
    void OnStepAnswered(int32_t step);
    void OnEtfDividendAnswered();
    // A reply message taken; true when the panel takes it as handled.
    bool OnReply(const UIMessage& message);

    // ---- Page switch (AnalyseReportUIPages.cpp) ----
    void ShowPage(VisualComponent* button);
    void ShowPageHandler(VisualComponent* sender, const VCEventArgs&) { ShowPage(sender); }

    // ---- Builders (AnalyseReportUIBuilders.cpp, AnalyseReportUITables.cpp) ----
    void RefreshTables();
    void BuildRevenueTable();
    void BuildEpsTable();
    void BuildDividendTables();
    void BuildExpenditureTable();
    void BuildContractTable();
    void BuildInventoryTable();
    void BuildOperatingTable();
    void BuildDebtTable();
    void BuildNetValueTable();
    void BuildPerTable();
    void BuildPbrTable();
    // The pane shows at most ten of `rows`, the newest at the right, in columns as wide as `panel` allows.
    void LayoutChartPane(const std::vector<ReportRow>& rows, int32_t pane, const VisualComponent* panel);

    // ---- Handlers (non-virtual members) ----
    void OnSeasonLButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSeasonRButton(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButton(VisualComponent* sender, const VCEventArgs& args);
    void OnScrollBarChanged(VisualComponent* sender, const VCEventArgs& args);
    void PaintLeftChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintRightChart(VisualComponent* sender, const VCEventArgs& args);
    void OnIncomeListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnIncomeListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnIncomeListUp(VisualComponent* sender, const VCEventArgs& args);
    void DrawReportCell(VisualComponent* sender, const VCEventArgs& args);
    void DrawHeaderCell(VisualComponent* sender, const VCEventArgs& args);

    // ---- Chart painters (AnalyseReportUIPaint.cpp) ----
    void PaintRevenueChart(VisualComponent* panel);
    void PaintDividendChart(VisualComponent* panel);
    void PaintLossChart(VisualComponent* panel);
    void PaintExpenditureChart(VisualComponent* panel);
    void PaintInventoryChart(VisualComponent* panel);
    void PaintFinanceChart(VisualComponent* panel);
    void PaintDebtChart(VisualComponent* panel);
    void PaintPerChart(VisualComponent* panel);
    void PaintEpsChart(VisualComponent* panel);
    void PaintProfitChart(VisualComponent* panel);
    void PaintContractChart(VisualComponent* panel);
    void PaintOperatingChart(VisualComponent* panel);
    void PaintCashChart(VisualComponent* panel);
    void PaintNetValueChart(VisualComponent* panel);
    void PaintPbrChart(VisualComponent* panel);

    // ---- State, for the owner and the tests ----
    int32_t GetCurrentPage() const { return currentPage_; }
    SelectedStock* GetStock() const { return stock_; }

    // ---- State and controls, for the tests ----
    const std::array<VCButton*, kPageCount>& GetFuncButtons() const { return funcButtons_; }
    const std::array<VCLabel*, 6>& GetTitle0Labels() const { return title0Labels_; }
    const std::array<VCLabel*, 5>& GetData0Labels() const { return data0Labels_; }
    const std::array<VCLabel*, 2>& GetTitle1Labels() const { return title1Labels_; }
    const std::array<VCLabel*, 2>& GetData1Labels() const { return data1Labels_; }
    const std::array<VCLabel*, 2>& GetData2Labels() const { return data2Labels_; }
    const std::array<VisualComponent*, kChartCount>& GetCharts() const { return charts_; }
    const std::array<VCButton*, 3>& GetSeasonLButtons() const { return seasonLButtons_; }
    const std::array<VCButton*, 3>& GetSeasonRButtons() const { return seasonRButtons_; }
    VCLabel* GetNoDataLabel() const { return noDataLabel_; }
    const std::array<VCListBox*, kTableCount>& GetListBoxes() const { return listBoxes_; }
    const std::array<VCBitCheckBox*, kLegendSize>& GetBitCheckBoxes() const { return bitCheckBoxes_; }
    const std::array<VCBitCheckBox*, kLegendSize>& GetRCheckBoxes() const { return rCheckBoxes_; }
    const std::array<VCButton*, 2>& GetInfoButtons() const { return infoButtons_; }
    const std::array<VCScrollBar*, 2>& GetScrollBars() const { return scrollBars_; }
    const std::array<int32_t, 2>& GetShownColumns() const { return shownColumns_; }
    const std::array<float, 2>& GetColumnWidth() const { return columnWidth_; }
    const std::array<std::array<float, 3>, 2>& GetAxisTop() const { return axisTop_; }
    const std::array<std::array<float, 3>, 2>& GetAxisBottom() const { return axisBottom_; }
    const std::array<std::array<std::vector<ReportAxisLabel>, 2>, 2>& GetAxisLabels() const {
        return axisLabels_;
    }
    const std::vector<ReportRow>& GetRevenueRows() const { return revenueRows_; }
    const std::vector<ReportRow>& GetEpsRows() const { return epsRows_; }
    const std::vector<ReportRow>& GetAnnualRows() const { return annualRows_; }
    const std::vector<ReportRow>& GetAnnualChartRows() const { return annualChartRows_; }
    const std::vector<ReportRow>& GetDistributionRows() const { return distributionRows_; }
    const std::vector<ReportRow>& GetStockDistributionRows() const { return stockDistributionRows_; }
    const std::vector<ReportRow>& GetExpenditureRows() const { return expenditureRows_; }
    const std::vector<ReportRow>& GetContractRows() const { return contractRows_; }
    const std::vector<ReportRow>& GetInventoryRows() const { return inventoryRows_; }
    const std::vector<ReportRow>& GetOperatingRows() const { return operatingRows_; }
    const std::vector<ReportRow>& GetNetValueRows() const { return netValueRows_; }
    const std::vector<ReportRow>& GetPerRows() const { return perRows_; }
    const std::vector<ReportRow>& GetPbrRows() const { return pbrRows_; }
    const PeriodTable& GetLossTable() const { return lossTable_; }
    const PeriodTable& GetCashTable() const { return cashTable_; }
    const PeriodTable& GetProfitTable() const { return profitTable_; }
    const PeriodTable& GetFinanceTable() const { return financeTable_; }
    const std::vector<ColorValue>& GetLeftLegendColours() const { return leftLegendColours_; }
    const std::vector<ColorValue>& GetRightLegendColours() const { return rightLegendColours_; }
    bool GetChainStart() const { return chainStart_; }
    bool GetClearPending() const { return clearPending_; }
    const std::array<KeepId, kStepCount>& GetStepSets() const { return stepSets_; }
    KeepId GetEtfDividendSet() const { return etfDividendSet_; }

protected:
    bool IsEtf() const;
    // The cell of `list` under (x, y): row and column, each -1 when none.
    std::pair<int32_t, int32_t> CellAt(const VCListBox* list, int32_t x, int32_t y) const;
    // The revenue note's test: column 1 of a row whose same month a year earlier reported another amount.
    bool IsNoteCell(int32_t row, int32_t column) const;
    // The revenue row of the same month a year earlier, found by its month key; -1 when there is none.
    int64_t YearEarlierRevenueRow(int64_t row) const;
    void ShowNote(int32_t row);
    // Text 88 in the no-data label (the builders' empty-list answer).
    void SetNoData();
    // Every control a page may show hidden; the value labels emptied, the row titles of the lower lines kept.
    void HidePageControls();
    // A table's list (null when the layout lacks it) and rows, emptied for a new build.
    VCListBox* ClearTable(Table table, std::vector<ReportRow>& rows);
    // The data centre when it holds the shown stock's quarters; else null, the panel showing no data.
    GameCenter* CenterWithQuarters();
    // The legend boxes of one pane placed side by side from the first, with the layout's gap.
    void PlaceLegend(const std::array<VCBitCheckBox*, kLegendSize>& boxes);
    // Pane geometry of the shown rows in the given chart panel, after the period buttons.
    void LayoutPeriodTable(PeriodTable& table, int32_t pane, const std::array<VCButton*, 3>& buttons,
                           const VisualComponent* panel);
    // The running range of one axis over the shown columns: comparisons at double precision against the
    // float bounds; a non-finite value is left out.
    struct AxisRange {
        float max = -1e9f;
        float min = 1e9f;
        void Feed(double value) {
            if (!std::isfinite(value))
                return;
            if (value > max)
                max = static_cast<float>(value);
            if (value < min)
                min = static_cast<float>(value);
        }
    };
    struct AxisOptions {
        std::array<std::string, 2> formats;
        std::array<std::string, 2> units;
        std::array<bool, 2> zeroIn{};  // the axis widened to include 0
        bool lossTop = false;
        bool newestColumns = false;      // the newest s rows, whatever the scroll position
        bool unitRangeWhenFlat = false;  // an empty range gives 0 to 1 with step 1
        float start = 1e9f;              // the running ranges start at -start and start
    };
    using AxisPick = std::function<void(const ReportRow&, std::array<AxisRange, 3>&)>;
    // The common axis pass of a pane over its shown columns of `rows`; `pick` feeds a row's values to the
    // three axes. False, the axes left at 0, when the rows are empty.
    bool ScalePane(const std::vector<ReportRow>& rows, int32_t pane, const VisualComponent* panel,
                   const AxisOptions& options, const AxisPick& pick);
    // The period table's list box cells from its shown rows.
    void WritePeriodCells(Table table, const std::vector<ReportRow>& rows, int32_t values);
    // The common frame of a chart painter; `series` draws the columns. False when nothing but the
    // no-data label was drawn.
    bool PaintFrame(VisualComponent* panel, int32_t pane, const std::vector<ReportRow>& rows, bool leftGrid,
                    bool rightLabels, bool rightGrid, int32_t periodRule);

    // ---- What the Quenda report panel's EPS captions rewrite ----
    std::array<VCLabel*, 2> title1Labels_{};
    std::array<VCLabel*, 2> data1Labels_{};
    std::vector<ReportRow> epsRows_;  // newest period first

private:
    friend struct AnalyseReportUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* leftBasePanel_ = nullptr;
    VisualComponent* rightBasePanel_ = nullptr;
    VisualComponent* topPanel_ = nullptr;
    VCLabel* leftTitleLabel_ = nullptr;
    VCLabel* rightTitleLabel_ = nullptr;
    VisualComponent* differentPanel_ = nullptr;
    VCLabel* differentLabel_ = nullptr;
    std::array<VisualComponent*, 5> seperatePanels_{};
    std::array<VisualComponent*, 3> buttonPanels_{};
    std::array<VCButton*, kPageCount> funcButtons_{};
    std::array<VCLabel*, 6> title0Labels_{};
    std::array<VCLabel*, 5> data0Labels_{};
    std::array<VCLabel*, 2> title2Labels_{};
    std::array<VCLabel*, 2> data2Labels_{};
    std::array<VCLabel*, 3> btnLabels_{};
    std::array<VisualComponent*, kChartCount> charts_{};
    std::array<VCButton*, 3> seasonLButtons_{};
    std::array<VCButton*, 3> seasonRButtons_{};
    VCLabel* lNumLabel_ = nullptr;
    VCLabel* lTitleLabel_ = nullptr;
    VCLabel* rTitleLabel_ = nullptr;
    VCLabel* rNumLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    std::array<VCListBox*, kTableCount> listBoxes_{};
    std::array<VCBitCheckBox*, kLegendSize> bitCheckBoxes_{};
    std::array<VCBitCheckBox*, kLegendSize> rCheckBoxes_{};
    VCHTMLViewer* description_ = nullptr;
    std::array<VCButton*, 2> infoButtons_{};
    std::array<VCScrollBar*, 2> scrollBars_{};

    // ---- Pane geometry and axes (pane 0, pane 1) ----
    std::array<int32_t, 2> shownColumns_{};
    std::array<float, 2> columnWidth_{};
    std::array<std::array<float, 3>, 2> axisTop_{};
    std::array<std::array<float, 3>, 2> axisBottom_{};
    std::array<std::array<std::vector<ReportAxisLabel>, 2>, 2> axisLabels_;  // [pane][axis 1, axis 2]

    int32_t noteRow_ = -1;
    int32_t noteColumn_ = -1;
    int32_t currentPage_ = 0;

    // ---- Rows, newest period first ----
    std::vector<ReportRow> revenueRows_;
    std::vector<ReportRow> annualRows_;
    std::vector<ReportRow> annualChartRows_;
    std::vector<ReportRow> distributionRows_;
    std::vector<ReportRow> stockDistributionRows_;
    std::vector<ReportRow> expenditureRows_;
    std::vector<ReportRow> contractRows_;
    std::vector<ReportRow> inventoryRows_;
    std::vector<ReportRow> operatingRows_;
    std::vector<ReportRow> debtRows_;
    std::vector<ReportRow> netValueRows_;
    std::vector<ReportRow> perRows_;
    std::vector<ReportRow> pbrRows_;
    std::vector<ReportRow> quarterRows_;  // the quarter chart's, which no builder fills
    PeriodTable lossTable_;
    PeriodTable cashTable_;
    PeriodTable profitTable_;
    PeriodTable financeTable_;

    std::vector<ColorValue> leftLegendColours_;
    std::vector<ColorValue> rightLegendColours_;

    // ---- The request chain ----
    // Set by a restart (or the day's reset, which also clears the report) and taken by the next update, so
    // that a show and a change of stock in one frame ask once.
    bool chainStart_ = false;
    bool clearPending_ = false;
    std::array<KeepId, kStepCount> stepSets_{};
    KeepId etfDividendSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseReportUI();
