// The larger valuation band panel of a stock page frame: price-earnings, price-to-book and price-to-sales
// rivers stacked in one scrolling list, adjusted for changes of the par value, each with a zone text that
// places the latest close among its bands, and an earnings estimate panel of four methods with a PEG price
// ladder. Stocks whose number begins with "0" (exchange-traded funds) take their ratios from the daily net
// profile.
//
// Files:
//   AnalyseQuendaFluidUI.cpp           construction, binding, layout, buttons, the request chain, messages,
//                                      cross-hair
//   AnalyseQuendaFluidUIRows.cpp       the bar rows of a stock and of a fund, the three charts and their
//   zones AnalyseQuendaFluidUIEstimates.cpp  the four earnings estimates and their display
//   AnalyseQuendaFluidUIPaint.cpp      the chart list and the viewer texts
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screens/analysis/AnalyseFluidUI.h"
#include "ui/ScreenKit.h"

class HTMLDocument;
class VCButton;
class VCEdit;
class VCHTMLViewer;
class VCLabel;
class VCScrollBar;

// The month (YYYYMM) of the newest revenue report out by `date` (YYYYMMDD): the month before last up to the
// 10th, last month from the 11th on.
int32_t QuendaRevenueMonth(int32_t date);

// What the bar rows of a stock read besides the bars and the quarters: par values by year (the first entry is
// basic-data record 0's) and the monthly revenue, newest month first.
struct QuendaParYear {
    std::string year;
    float par = 10.0f;
};
struct QuendaMonth {
    std::string key;  // YYYYMM
    double revenue = 0.0;
};

// Bar rows of a stock, oldest first: value[0] PER, [1] trailing EPS, [2] par ratio (the bar's year's par over
// the newest), [3] PBR, [4] net value; spare[0] sales per share of the latest twelve published months,
// spare[1] PSR. Sales per share is 0 without a published month or share capital, and then there is no PSR.
std::vector<FluidRow> BuildQuendaBarRows(const std::vector<FluidBar>& bars,
                                         const std::vector<FluidRow>& quarterRows,
                                         const std::vector<QuendaParYear>& pars,
                                         const std::vector<QuendaMonth>& months);

// One day of a fund's net profile: columns 3, 4 and 5.
struct QuendaProfile {
    double c3 = 0.0, c4 = 0.0, c5 = 0.0;
};
// Bar rows of a fund from its net profile by date; a bar without a profile day is left out.
std::vector<FluidRow> BuildQuendaEtfBarRows(const std::vector<FluidBar>& bars,
                                            const std::map<std::string, QuendaProfile>& profiles);

// The PER, PBR and PSR chart rows of the bars after the cut-off, with band prices and the close scaled by the
// par ratio.
struct QuendaCharts {
    std::vector<FluidRow> per, pbr, psr;
};
QuendaCharts BuildQuendaChartRows(const std::vector<FluidRow>& barRows, int32_t cutOff);

// Where the latest close lies among the last row's bands: "0" below the lowest, text 16 with j - 1 below band
// j, "3" above them all; empty when the last row shows no bands.
std::string QuendaZone(const std::vector<FluidRow>& rows, float lastClose);

// ---- Earnings estimates ----

// What the four methods read.
struct QuendaEstimateInputs {
    float par = 10.0f;
    int32_t key0 = 0;          // performance record 0's quarter key
    double capital0 = 0.0;     // its share capital (column 33)
    float growthInput = 0.0f;  // column 22 summed over records 0 to 3
    bool hasSum = false;       // performance sum record 0 exists
    double c4 = 0, c5 = 0, c6 = 0, c12 = 0, c14 = 0;
    int32_t month0 = 0;                 // monthly revenue record 0's key
    std::map<int32_t, double> revenue;  // by month key
    float price = 0.0f;                 // the last bar's close
    bool hasDividend = false;
    double cash = 0.0;       // the dividend year's four quarterly cash amounts
    bool hasFourth = false;  // that year's fourth-quarter performance record exists
    double fourthC9 = 0.0;   // its column 9
};

struct QuendaEstimates {
    std::array<float, 4> pe{}, peg{}, eps{}, growth{};
    std::array<float, 2> base{};
    float payout = 0.0f;
};

// The four methods. A quotient over 0 (no sum record, a share count, a revenue sum or c5 of 0) gives no
// value.
QuendaEstimates ComputeQuendaEstimates(const QuendaEstimateInputs& in);

// The texts the panel shows for one method, with the growth input of the edit.
struct QuendaMethodTexts {
    std::string growth, pe, peg, eps;
    std::array<std::string, 5> ladder;
};
QuendaMethodTexts QuendaMethodDisplay(const QuendaEstimates& estimates, int32_t method, double growthInput);

class AnalyseQuendaFluidUI : public FluidPanel {
public:
    enum ChainStep : int32_t {
        kStepBars = 0,
        kStepDividends,
        kStepPerformance,
        kStepSums,
        kStepRevenue,
        kStepBasic,
        kStepProfile,
        kStepCount
    };

    // One chart of the list with its laid-out viewer texts.
    struct ChartItem {
        ChartItem();
        ~ChartItem();
        int32_t y = 0;
        int32_t height = 0;
        std::vector<FluidRow> rows;
        std::string zone;
        std::string title;
        std::unique_ptr<HTMLDocument> left, right;
        FluidAxis axis;
        float crossPrice = 0.0f;
    };

    explicit AnalyseQuendaFluidUI(SelectedStock* stock = nullptr);
    ~AnalyseQuendaFluidUI() override;

    PANEL_CLASS(AnalyseQuendaFluidUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Builders ----
    void BuildBarRows();
    void BuildEtfBarRows();
    void ComputeAverages(int32_t window) override;
    void BuildCharts();
    void ClearCharts();
    void UpdateTexts() override;
    void ComputeEstimates();
    void SelectBarAt();

    // ---- Handlers ----
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButton2(VisualComponent* sender, const VCEventArgs& args);
    void OnEarningEditChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void PaintChartList(VisualComponent* sender, const VCEventArgs& args);

    // ---- State and controls, for the tests ----
    VisualComponent* GetFluidListPanel() const { return fluidListPanel_; }
    VisualComponent* GetFluidPanel() const { return fluidPanel_; }
    VCHTMLViewer* GetLViewer() const { return lViewer_; }
    VCHTMLViewer* GetRViewer() const { return rViewer_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    VCButton* GetInfoButton2() const { return infoButton2_; }
    VCEdit* GetEarningEdit() const { return earningEdit_; }
    VCLabel* GetFuncNumLabel() const { return funcNumLabel_; }
    const std::array<VCLabel*, 5>& GetPegLabels() const { return pegLabels_; }
    const std::array<VCButton*, 4>& GetFuncButtons() const { return funcButtons_; }
    const std::vector<std::unique_ptr<ChartItem>>& GetCharts() const { return charts_; }
    int32_t GetMethod() const { return method_; }
    double GetGrowthInput() const { return growthInput_; }
    const QuendaEstimates& GetEstimates() const { return estimates_; }

protected:
    bool IsEtf() const;
    void KeepChainSets();
    void RunChain(int32_t step) override;
    void OnStepAnswered(int32_t step);
    void FinishChain(int32_t step);
    void ResetChain();
    void ShowAfresh() override;
    void ResetForDay() override;
    void DateRangeChanged() override;
    void ShowMethod(int32_t method);
    void PaintItem(const ChartItem& item, int32_t l);

private:
    // ---- Controls ----
    VisualComponent* fluidListPanel_ = nullptr;
    VisualComponent* fluidPanel_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    VCLabel* currentLabel_ = nullptr;
    VCLabel* priceLabel_ = nullptr;
    std::array<VCButton*, 4> valueButtons_{};
    VCHTMLViewer* lViewer_ = nullptr;
    VCHTMLViewer* rViewer_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    VCButton* infoButton2_ = nullptr;
    VCEdit* earningEdit_ = nullptr;
    VCLabel* epsTitleLabel_ = nullptr;
    VCLabel* peTitleLabel_ = nullptr;
    VCLabel* pegTitleLabel_ = nullptr;
    VCLabel* epsLabel_ = nullptr;
    VCLabel* peLabel_ = nullptr;
    VCLabel* pegLabel_ = nullptr;
    VCLabel* funcNumLabel_ = nullptr;
    std::array<VCLabel*, 5> pegLabels_{};
    VCHTMLViewer* funcViewer_ = nullptr;
    std::array<VCButton*, 4> funcButtons_{};
    std::array<VCLabel*, 4> funcLabels_{};
    std::array<VCLabel*, 4> funcSLabels_{};

    int32_t pointerY_ = 0;
    float crossX_ = -1.0f;
    std::vector<std::unique_ptr<ChartItem>> charts_;
    bool resetPending_ = false;
    int32_t method_ = 3;
    double growthInput_ = 0.0;
    QuendaEstimates estimates_;
    std::string lastEditText_;

    std::array<KeepId, kStepCount> stepSets_{};
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

void RegisterAnalyseQuendaFluidUI();
