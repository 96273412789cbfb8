// The convertible-bond induction panel of a stock page: the stock's daily K-line with the bond's issue
// events as the bond-logic record of the Orvath service gives them, the bond's six strategy conditions with
// their marks and its induction description; a stock page item without a bond shows the chart over the
// whole width.
#pragma once

#include <optional>
#include <string>

#include "datacenter/BondRecords.h"
#include "screens/bonds/BondChartPane.h"
#include "ui/ScreenKit.h"

class AnalyseCBInductionUI : public BondChartPanel {
public:
    static constexpr int32_t kIndicatorCount = 14;

    explicit AnalyseCBInductionUI(SelectedStock* stock = nullptr);

    PANEL_CLASS(AnalyseCBInductionUI, stock)
    void OnVisibleChanged(bool visible) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // The trigger rows and the induction description of `strategy_`; nothing without it.
    void BuildDescription();
    // The trigger list's row painter: marks in their colours, labels as the list draws them.
    void PaintTriggerRow(VisualComponent* sender, const VCEventArgs& args);

    bool IsFullMode() const;
    const std::optional<datacenter::ConvertibleBondStrategyFields>& GetStrategy() const { return strategy_; }

protected:
    void BindScreenControls(kit::Required& required) override;
    void LayoutScreen() override;
    void RunLastStep() override;
    void OnBondChanged() override;
    void RunLastStepSoon() override;
    void KeepScreenSets() override;
    void UpdateScreen(float dt) override;
    bool OnScreenMessage(const UIMessage& message) override;
    int32_t FirstSpacedButton() const override { return 2; }
    int32_t LastSpacedButton() const override { return 13; }
    bool TakesTab(const ConvertibleBondPreset& bond) const override;
    bool IssueEventsOf(bondterms::IssueEvents& events) const override;
    VisualComponent* ShownChartPanel() const override;
    VisualComponent* ShownVolumePanel() const override;
    bool SkipsOutside() const override { return false; }
    bool PriceLabelsBeside() const override { return true; }
    void PaintEmptyPane(VisualComponent* panel) override;
    void SetDayTexts(BondIndicatorBar& bar, int32_t year, int32_t month, int32_t day) const override;
    bool PaintsUpper(int32_t k) const override { return k >= 0 && k <= 13; }
    bool PaintsLower(int32_t k) const override { return k >= 1 && k <= 13; }
    BondSubChart SubChartOf(int32_t k) const override { return InductionSubChart(k); }
    void ClearScreenState() override;
    // Bond layout (chart, sub-charts, description, tabs) or the full-width chart.
    void ApplyMode(bool fromStockChange);
    // The record of `bondCode_` from the data centre's bond-logic record; false when it is another bond's.
    bool TakeBondLogic();

private:
    // The tests reach the page's state through its peer.
    friend class AnalyseCBInductionUITestPeer;

    VisualComponent* fullChartPanel_ = nullptr;
    VisualComponent* fullVolumePanel_ = nullptr;
    VisualComponent* fullFilterPanel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VCListBox* triggerListBox_ = nullptr;
    std::optional<datacenter::ConvertibleBondStrategyFields> strategy_;
    float logicCountdown_ = 0.0f;
    KeepId logicSet_ = KeepId::kNone;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseCBInductionUI();
