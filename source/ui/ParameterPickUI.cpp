// The strategy parameters dialog's groups, rows, reset and saving.
#include "ui/ParameterPickUI.h"

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "foundation/UserProfile.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

#include <algorithm>
#include <cstdio>

namespace {

// Index of the first control for which `on` holds, or -1.
template <class Group, class Test>
int16_t FirstIndex(const Group& group, Test on) {
    // Null entries are skipped before `on` runs, so the tests passed in may dereference their
    // argument. The -1 for no match is also what the dialog stores and reads as "nothing chosen".
    for (size_t i = 0; i < group.size(); ++i) {
        if (group[i] && on(group[i]))
            return static_cast<int16_t>(i);
    }
    return -1;
}

}  // namespace

ParameterPickUI::ParameterPickUI() = default;
ParameterPickUI::~ParameterPickUI() = default;

void ParameterPickUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    background_ = kit::Bind(this, "BgPanel");
    // These two controls stay hidden and serve only as picture sources: index 0 is copied onto
    // unchecked boxes, index 1 onto checked ones.
    for (size_t i = 0; i < looks_.size(); ++i) {
        looks_[i] = kit::Bind(this, "BtnLabel" + std::to_string(i));
        kit::Show(looks_[i], false);
    }
    // The number in a control's name is its array index, and that index is what OnOk stores in the
    // profile, so renumbering the layout changes the meaning of saved choices.
    for (size_t i = 0; i < estimate_.size(); ++i) {
        estimate_[i] =
            kit::Bind<VCCheckBox>(this, "EstimateCheckBox" + std::to_string(i), &ParameterPickUI::OnEstimate);
    }
    for (size_t i = 0; i < rate_.size(); ++i) {
        rate_[i] = kit::Bind<VCCheckBox>(this, "RateCheckBox" + std::to_string(i), &ParameterPickUI::OnRate);
    }
    ban_ = kit::Bind<VCCheckBox>(this, "BanCheckBox", &ParameterPickUI::OnBan);
    for (size_t i = 0; i < up_.size(); ++i) {
        // Both rows share one handler, which finds the row by searching for the sender.
        up_[i] = kit::Bind<VCButton>(this, "UpButton" + std::to_string(i), &ParameterPickUI::OnRowButtonUp,
                                     kHandlerMouseUp);
        down_[i] = kit::Bind<VCButton>(this, "DownButton" + std::to_string(i), &ParameterPickUI::OnRowButtonUp,
                                       kHandlerMouseUp);
    }
    okButton_ = kit::Bind<VCButton>(this, "OkButton", &ParameterPickUI::OnOk);
    cancelButton_ = kit::Bind<VCButton>(this, "CancelButton", &ParameterPickUI::OnCancel);
    resetButton_ = kit::Bind<VCButton>(this, "ResetButton", &ParameterPickUI::OnReset);
    CMessageBoxUI::Attach(this, bindings);
}

template <size_t N>
void ParameterPickUI::ChooseInGroup(std::array<VCCheckBox*, N>& group, int32_t chosen) {
    // The flag and the picture are set together so they cannot disagree. With `chosen` 2 in the
    // seven rate boxes, box 2 gets looks_[1] and the others looks_[0]; -1 or an index past the end
    // matches no box and clears the group.
    for (size_t i = 0; i < N; ++i) {
        if (!group[i])
            continue;
        const bool on = static_cast<int32_t>(i) == chosen;
        group[i]->checked = on;
        kit::CopyPicture(group[i], looks_[on ? 1 : 0]);
    }
}

template <size_t N>
void ParameterPickUI::PressInRow(std::array<VCButton*, N>& row, int32_t pressed) {
    // Unlike the check boxes, these buttons need only the flag; no picture is copied. An index
    // outside the row releases every button.
    for (size_t i = 0; i < N; ++i) {
        if (row[i])
            row[i]->down = static_cast<int32_t>(i) == pressed;
    }
}

// Has to follow each change of ban_->checked made in code, because the picture does not come from
// the flag by itself.
void ParameterPickUI::ApplyBanLook() {
    if (ban_)
        kit::CopyPicture(ban_, looks_[ban_->checked ? 1 : 0]);
}

void ParameterPickUI::OnEstimate(VisualComponent* sender, const VCEventArgs&) {
    // The choice follows the sender and not the box's own state, so tapping the box already chosen
    // leaves it checked.
    ChooseInGroup(estimate_, FirstIndex(estimate_, [sender](VCCheckBox* box) { return box == sender; }));
}

void ParameterPickUI::OnRate(VisualComponent* sender, const VCEventArgs&) {
    ChooseInGroup(rate_, FirstIndex(rate_, [sender](VCCheckBox* box) { return box == sender; }));
}

// The handler leaves the flag alone and only matches the picture to the value the box holds by
// now.
void ParameterPickUI::OnBan(VisualComponent*, const VCEventArgs&) {
    ApplyBanLook();
}

void ParameterPickUI::OnRowButtonUp(VisualComponent* sender, const VCEventArgs&) {
    auto same = [sender](VCButton* button) { return button == sender; };
    // The down row is searched only when the up row does not hold the sender, and a press in one
    // row leaves the other as it was.
    if (const int16_t i = FirstIndex(up_, same); i >= 0)
        PressInRow(up_, i);
    else if (const int16_t j = FirstIndex(down_, same); j >= 0)
        PressInRow(down_, j);
}

// Each showing loads the controls from the profile again, which drops edits left from a cancelled
// round. Without a profile they stay as they were.
void ParameterPickUI::OnVisibleChanged(bool visible) {
    if (!visible)
        return;
    const UserProfile* profile = UserProfile::Instance();
    if (!profile)
        return;
    // Indexes outside a group (a hand-edited profile) simply check nothing.
    ChooseInGroup(estimate_, profile->EstimateGold);
    ChooseInGroup(rate_, profile->SpreadRate);
    if (ban_)
        ban_->checked = profile->ExcludeDayTradingForbidden != 0;
    ApplyBanLook();
    PressInRow(up_, profile->AttackUp);
    PressInRow(down_, profile->AttackDown);
}

// Only the controls change here. Cancel afterwards keeps the saved choices, while Ok stores -1 for
// both groups and both rows and 0 for the ban box.
void ParameterPickUI::OnReset(VisualComponent*, const VCEventArgs&) {
    ChooseInGroup(estimate_, -1);
    ChooseInGroup(rate_, -1);
    if (ban_)
        ban_->checked = false;
    ApplyBanLook();
    PressInRow(up_, -1);
    PressInRow(down_, -1);
}

void ParameterPickUI::OnOk(VisualComponent*, const VCEventArgs&) {
    // A group with nothing chosen is stored as -1, which the next showing turns back into an empty
    // group. A failed save is only logged: the profile object keeps the new values and the dialog
    // still ends with kResultOk.
    if (UserProfile* profile = UserProfile::Instance()) {
        auto checked = [](VCCheckBox* box) { return box->checked; };
        auto isDown = [](VCButton* button) { return button->down; };
        profile->EstimateGold = FirstIndex(estimate_, checked);
        profile->SpreadRate = FirstIndex(rate_, checked);
        profile->ExcludeDayTradingForbidden = ban_ && ban_->checked ? 1 : 0;
        profile->AttackUp = FirstIndex(up_, isDown);
        profile->AttackDown = FirstIndex(down_, isDown);
        if (!profile->Save())
            std::fprintf(stderr, "ParameterPickUI: the profile was not saved\n");
    }
    kit::Finish(this, kResultOk);
}

void ParameterPickUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void ParameterPickUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    // The up and down keys are swallowed here, so the base class does not see them while the
    // dialog is visible.
    if (message.id == kMsgKeyDown && (message.p1 == kit::kKeyUp || message.p1 == kit::kKeyDown)) {
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
