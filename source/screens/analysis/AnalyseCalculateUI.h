// The savings calculator panel of a stock page frame: an amount bought at the close of the first trading day
// on or after a chosen day of every month over one to three years, with the cash dividends those shares would
// have received, put back into the next purchase, and the results graded.
//
// Files:
//   AnalyseCalculateUI.cpp      construction, binding, layout, inputs, the request chain, messages, painters
//   AnalyseCalculateUIPlan.cpp  the dividend entries, the purchases and the plan's figures and texts
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One cash dividend of one quarter. Dates are YYYYMMDD integers.
struct DividendEntry {
    int32_t exDate = 0;  // a purchase on an earlier date receives the dividend
    int32_t payDate = 0;
    float cashAmount = 0.0f;  // per share
};

// One simulated purchase.
struct PurchaseMonth {
    int32_t date = 0;
    float close = 0.0f;
    float gain = 0.0f;  // at the latest close
    float gainPercent = 0.0f;
    float dividendCash = 0.0f;    // of this purchase's shares, in the current horizon
    float reinvestedCash = 0.0f;  // put back into this purchase, in the current horizon
};

// A daily bar as the plan reads it.
struct PlanBar {
    int32_t date = 0;
    float close = 0.0f;
};

// What the member entered.
struct PlanInputs {
    int32_t day = 1;
    double money = 0.0;
    int32_t years = 1;  // 1 to 3
};

// The plan's figures. The horizon sums hold one entry per year count.
struct PlanFigures {
    static constexpr int32_t kMaxYears = 3;
    std::vector<PurchaseMonth> months;    // kept, oldest first
    std::vector<std::string> tableCells;  // four per month, newest first
    int64_t invested = 0;
    float capitalGain = 0.0f;
    float shares = 0.0f;
    float cashDividends = 0.0f;
    std::array<int64_t, kMaxYears> horizonInvested{};
    std::array<float, kMaxYears> horizonDividends{};
    std::array<float, kMaxYears> horizonGain{};
};

// The largest amount per purchase the plan takes: 36 of them still sum exactly in 64 bits and in a double.
inline constexpr double kPlanMaxMoney = 1e12;

// The quarters of the dividend list (newest year first) whose ex-date is set and not after today, oldest
// first.
std::vector<DividendEntry> CollectDividendEntries(const GuardedList<datacenter::SeasonDividendData>& list,
                                                  int32_t today);
// The daily list's bars as dates and closes, oldest first whatever order the list holds them in.
std::vector<PlanBar> CollectPlanBars(const GuardedList<datacenter::CandleChartData>& list);
// The purchases over the bars (oldest first) for the inputs, kept to the newest 12 x years, with the totals
// and the sums of each horizon; latestClose is the close of the last bar. A bar with no positive close is
// never bought.
PlanFigures ComputeSavingsPlan(const std::vector<PlanBar>& bars, const std::vector<DividendEntry>& dividends,
                               const PlanInputs& inputs, float latestClose);
// The period text of a number of months: years (text 8128) then the remaining months (text 8129).
std::string PlanPeriodText(int32_t months);

// The texts the results show, by control.
struct PlanTexts {
    std::string capitalGain, cashDividends, totalPay, payRate, inputPlusDividends, marketValue, cashYield,
        retryRate;
    std::string grade0, grade1;
    std::vector<std::string> retryCells;  // two per horizon
};
// Percent texts are empty when nothing was invested (no purchase month).
PlanTexts FormatPlanTexts(const PlanFigures& figures, const PlanInputs& inputs, float latestClose);

class AnalyseCalculateUI : public kit::SelectedStockPanel {
public:
    static constexpr int32_t kDayColumns = 5;
    static constexpr int32_t kResultPanelCount = 8;
    enum ChainStep : int32_t { kStepBars = 0, kStepDividends, kStepCount };

    explicit AnalyseCalculateUI(SelectedStock* stock = nullptr);
    ~AnalyseCalculateUI() override;

    PANEL_CLASS(AnalyseCalculateUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // Reads the inputs, checks them, computes and fills every output.
    void RunCalculation();
    // Adds cash x shares to the first month later than the pay date and returns it; 0 when none is later.
    static float ReinvestDividend(int32_t payDate, float cashAmount, float shares,
                                  std::vector<PurchaseMonth>& months);

    // ---- Handlers ----
    void OnInfoButton(VisualComponent* sender, const VCEventArgs& args);
    void OnAddressButton(VisualComponent* sender, const VCEventArgs& args);
    void OnDayButton(VisualComponent* sender, const VCEventArgs& args);
    void OnYearButton(VisualComponent* sender, const VCEventArgs& args);
    void OnDayListPress(VisualComponent* sender, const VCEventArgs& args);
    void OnYearListPress(VisualComponent* sender, const VCEventArgs& args);
    void OnCalcButton(VisualComponent* sender, const VCEventArgs& args);
    // ---- Painters ----
    void DrawResultPanel(VisualComponent* sender, const VCEventArgs& args);
    void PaintRetryItem(VisualComponent* sender, const VCEventArgs& args);
    void PaintExcelItem(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    float GetLatestClose() const { return latestClose_; }
    const PlanFigures& GetFigures() const { return figures_; }
    VCListBox* GetExcelList() const { return excelListBox_; }
    VCListBox* GetRetryList() const { return retryListBox_; }
    VCListBox* GetDayList() const { return dayListBox_; }
    VCListBox* GetYearList() const { return yearListBox_; }
    VCButton* GetDayButton() const { return dayButton_; }
    VCButton* GetYearButton() const { return yearButton_; }
    VCEdit* GetMoneyEdit() const { return moneyEdit_; }
    VCHTMLViewer* GetOutline() const { return outlineViewer_; }
    VCLabel* GetPayRateTitle() const { return payRateTitleLabel_; }
    VCLabel* GetGrade(int32_t i) const { return resultLabels_[static_cast<size_t>(i)]; }
    VisualComponent* GetResultPanel(int32_t i) const { return resultPanels_[static_cast<size_t>(i)]; }
    VCLabel* GetNumLabel() const { return numLabel_; }
    VCLabel* GetUnitLabel() const { return unitLabel_; }

    // The result panels, in the order of GetResultPanel.
    enum ResultPanel : int32_t {
        kTotalIndec = 0,
        kTotalCashDivid,
        kTotalPay,
        kTotalInput,
        kMarketValue,
        kTotalPayRate,
        kCashYield,
        kRetryRate,
    };

private:
    void KeepSets();
    void OnStepAnswered(int32_t step);
    void AskCandles();
    void AskDividends();

    // ---- Controls (the layout's) ----
    VisualComponent* bgPanel_ = nullptr;
    std::array<VisualComponent*, 3> infoButtons_{};
    VCButton* dayButton_ = nullptr;
    VCListBox* dayListBox_ = nullptr;
    VCEdit* moneyEdit_ = nullptr;
    VCButton* yearButton_ = nullptr;
    VCListBox* yearListBox_ = nullptr;
    VisualComponent* calcButton_ = nullptr;
    std::array<VisualComponent*, kResultPanelCount> resultPanels_{};
    VCLabel* payRateTitleLabel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* unitLabel_ = nullptr;
    std::array<VCLabel*, 2> resultLabels_{};
    VCListBox* retryListBox_ = nullptr;
    VCListBox* excelListBox_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    VCHTMLViewer* outlineViewer_ = nullptr;

    bool restartPending_ = false;
    float dividendDelay_ = 0.0f;
    float candleDelay_ = 0.0f;
    float latestClose_ = 0.0f;
    PlanFigures figures_;

    std::array<KeepId, kStepCount> stepSets_{};
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

void RegisterAnalyseCalculateUI();
