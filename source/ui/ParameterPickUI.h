// The strategy parameters dialog: two single-choice groups of boxes, an on/off box and two single-choice rows
// of buttons, saved in the user profile.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <array>
#include <memory>
#include <string>

class VCButton;
class VCCheckBox;

// On result 1 the owner reads "EstimateGold", "SpreadRate", "ExcludeDayTradingForbidden", "AttackUp" and
// "AttackDown" from the profile, which Ok saved. A profile index outside its group checks nothing.
class ParameterPickUI : public CustomUI {
    SCREEN_CLASS(ParameterPickUI)
public:
    ParameterPickUI();
    ~ParameterPickUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    VCCheckBox* GetEstimateBox(size_t i) const { return i < estimate_.size() ? estimate_[i] : nullptr; }
    VCCheckBox* GetRateBox(size_t i) const { return i < rate_.size() ? rate_[i] : nullptr; }
    VCCheckBox* GetBanBox() const { return ban_; }
    VCButton* GetUpButton(size_t i) const { return i < up_.size() ? up_[i] : nullptr; }
    VCButton* GetDownButton(size_t i) const { return i < down_.size() ? down_[i] : nullptr; }

private:
    template <size_t N>
    void ChooseInGroup(std::array<VCCheckBox*, N>& group, int32_t chosen);
    template <size_t N>
    void PressInRow(std::array<VCButton*, N>& row, int32_t pressed);
    void ApplyBanLook();
    void OnEstimate(VisualComponent* sender, const VCEventArgs& args);
    void OnRate(VisualComponent* sender, const VCEventArgs& args);
    void OnBan(VisualComponent* sender, const VCEventArgs& args);
    void OnRowButtonUp(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    void OnReset(VisualComponent* sender, const VCEventArgs& args);

    VisualComponent* background_ = nullptr;  // not owned: controls of the layout
    VCButton* cancelButton_ = nullptr;
    VCButton* okButton_ = nullptr;
    VCButton* resetButton_ = nullptr;
    std::array<VCCheckBox*, 3> estimate_{};
    std::array<VCCheckBox*, 7> rate_{};
    VCCheckBox* ban_ = nullptr;
    std::array<VCButton*, 5> up_{};
    std::array<VCButton*, 5> down_{};
    std::array<VisualComponent*, 2> looks_{};  // the unchecked and the checked look
};
