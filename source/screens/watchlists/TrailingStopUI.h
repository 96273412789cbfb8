// The trailing-stop dialog: three rates (5, 7, 10) for the Tarvik long/short requests, kept as an index in
// the user profile's TrailingStop.
#pragma once

#include <array>
#include <cstdint>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCCheckBox;
class VCLabel;

// Opens on the stored choice; OK stores the ticked rate's index, saves the profile and closes with result 1;
// Cancel and Return close with result 2 and store nothing.
class TrailingStopUI : public CustomUI {
    SCREEN_CLASS(TrailingStopUI)
public:
    static constexpr int32_t kRateCount = 3;
    static constexpr int32_t kDefaultRate = 1;

    // A dialog over the whole window, not a page placed in the frame's page area.
    bool IsFloating() const override { return false; }
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Ticks the given box alone, each box in the look of the ticked or the unticked template label.
    void SelectRate(VisualComponent* box);
    // The profile's index, the default for a value outside the three rates (a hand-edited profile).
    static int32_t StoredRate();

private:
    void OnRateBox(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);

    std::array<VCLabel*, 2> btnLabels_{};  // not owned: the unticked and the ticked look
    std::array<VCCheckBox*, kRateCount> rateBoxes_{};
};
