// The convertible-bond analysis panel of a stock page: the stock's daily K-line with the bond's issue
// events, the bond tabs, the bond's own day series merged by date with its live quote, and the terms
// description of the selected bond.
#pragma once

#include <string>

#include "net/LumeriStockRegistry.h"

#include "screens/bonds/BondChartPane.h"
#include "ui/ScreenKit.h"

class AnalyseCBUI : public BondChartPanel {
public:
    static constexpr int32_t kIndicatorCount = 15;

    explicit AnalyseCBUI(SelectedStock* stock = nullptr);

    PANEL_CLASS(AnalyseCBUI, stock)
    void OnVisibleChanged(bool visible) override;

    // The terms of the selected bond into CardViewer, the bond's live quote kept for the bars. Without a
    // preset row the viewer is emptied: terms shown under another bond would mislead.
    void BuildDescription();
    // The bond's K-line rows of the bars' dates into their bond cells.
    void MergeBondBars();

    const std::string& GetSubscriptionId() const { return subscriptionId_; }
    bool HasPresetRow() const { return hasPreset_; }

protected:
    void RunLastStep() override;
    void AfterBarsRebuilt() override;
    void OnBondChanged() override;
    void RunLastStepSoon() override;
    void KeepScreenSets() override;
    void UpdateScreen(float dt) override;
    bool OnScreenMessage(const UIMessage& message) override;
    // The bond's quote the watch heard of since the last frame.
    void ApplyWatchedQuote();
    int32_t FirstSpacedButton() const override { return 3; }
    int32_t LastSpacedButton() const override { return 12; }
    bool IssueEventsOf(bondterms::IssueEvents& events) const override;
    void FillBondCells(BondIndicatorBar& bar) const override;
    void ApplyBondLive(BondIndicatorBar& bar) const override;
    bool PaintsUpper(int32_t k) const override { return k >= 0 && k <= 13; }
    bool PaintsLower(int32_t k) const override { return k >= 2 && k <= 14; }
    BondSubChart SubChartOf(int32_t k) const override { return AnalysisSubChart(k); }
    void ClearScreenState() override;
    void AskBondCandles();
    void Unsubscribe();

private:
    // The tests reach the page's state through its peer.
    friend class AnalyseCBUITestPeer;

    bool hasPreset_ = false;
    bondterms::IssueEvents presetEvents_;  // the selected bond's row, copied: a table reload frees rows
    double bondLiveOpen_ = 0.0, bondLiveHigh_ = 0.0, bondLiveLow_ = 0.0, bondLivePrice_ = 0.0;
    int32_t bondLiveVolume_ = 0;
    float bondCandleCountdown_ = 0.0f;
    float descriptionCountdown_ = 0.0f;
    std::string subscriptionId_;
    QuoteWatch quoteWatch_;  // the bond's quotes, taken on the panel's next frame
    KeepId bondCandleSet_ = KeepId::kNone;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseCBUI();
