// The broker-strategy page frame: seven strategy buttons, each asking the Orvath service for the stocks of
// the broker strategy named in its hint; the reply's stocks fill the frame's stock list beside the analysis
// panels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "datacenter/KeptSets.h"
#include "screens/lists/ViewPageframeUI.h"

class VCButton;

class PowerCBPageframeUI : public ViewPageframeUI {
    SCREEN_CLASS(PowerCBPageframeUI)
public:
    static constexpr int32_t kStrategyButtons = 7;
    // The page buttons are laid right to left from this one; the last is shown but not moved.
    static constexpr int32_t kAnchorPageButton = 11;
    static constexpr int32_t kLastPageButton = 12;

    PowerCBPageframeUI();
    ~PowerCBPageframeUI() override;

    // ---- Screen ----
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void FitToMainFrame() override;
    // The frame has no group pages.
    void LoadGroups() override {}
    void ReloadPages() override;
    void OnFirstUpdate() override;

    // Presses the strategy button and asks for its stocks; any other control changes nothing.
    void SelectStrategy(const VisualComponent* button);
    // The data centre's strategy symbols into the stock list, in reply order.
    void ShowStrategyStocks();

    void OnStrategyUp(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    int32_t GetStrategyIndex() const { return strategyIndex_; }
    VCButton* GetStrategyButton(int32_t i) const {
        return i >= 0 && i < kStrategyButtons ? strategyButtons_[static_cast<size_t>(i)] : nullptr;
    }

protected:
    bool IsWatchListPage() const override { return false; }

private:
    // The strategy request kept for the frame while it shows; asked by the strategy buttons.
    void KeepStrategySet();

    std::array<VCButton*, kStrategyButtons> strategyButtons_{};
    VCButton* infoButton_ = nullptr;
    int32_t strategyIndex_ = 0;
    KeptSets keeps_{this};
    KeepId strategySet_ = KeepId::kNone;
};
