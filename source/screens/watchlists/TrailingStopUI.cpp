// The trailing-stop dialog.
#include "screens/watchlists/TrailingStopUI.h"

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "foundation/UserProfile.h"
#include "ui/MessageBoxUI.h"

// Lets the user pick one of three rates, held between showings as an index in the user profile.
// Each showing ticks the box of the stored index through SelectRate, a tap moves the tick the same
// way, and OK reads the ticked box back and saves its index before closing. The pending choice
// lives in the boxes alone, so leaving by Cancel or Enter has nothing to undo.
void TrailingStopUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    kit::Bind(this, "BgPanel");
    for (size_t i = 0; i < btnLabels_.size(); ++i)
        btnLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(this, "BtnLabel" + std::to_string(i)));
    kit::BindFamily(this, rateBoxes_, "RateCheckBox", &TrailingStopUI::OnRateBox);
    kit::Bind(this, "OkButton", &TrailingStopUI::OnOk);
    kit::Bind(this, "CancelButton", &TrailingStopUI::OnCancel);
    CMessageBoxUI::Attach(this, bindings);
}

int32_t TrailingStopUI::StoredRate() {
    const UserProfile* profile = UserProfile::Instance();
    const int32_t stored = profile ? profile->TrailingStop : kDefaultRate;
    // The result indexes rateBoxes_ directly, so it has to stay within 0 to 2: a stored 7 gives 1.
    return stored >= 0 && stored < kRateCount ? stored : kDefaultRate;
}

void TrailingStopUI::SelectRate(VisualComponent* box) {
    for (VCCheckBox* rate : rateBoxes_) {
        if (!rate)
            continue;
        // Comparing each box with the given one keeps the ticks exclusive; a null argument leaves
        // them all unticked.
        rate->checked = rate == box;
        if (VCLabel* look = btnLabels_[rate == box ? 1 : 0])
            rate->font = look->font;
    }
}

void TrailingStopUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // Every showing starts from the stored choice, not from boxes tapped and cancelled before.
    if (visible)
        SelectRate(rateBoxes_[static_cast<size_t>(StoredRate())]);
}

void TrailingStopUI::OnRateBox(VisualComponent* sender, const VCEventArgs&) {
    SelectRate(sender);
}

void TrailingStopUI::OnOk(VisualComponent*, const VCEventArgs&) {
    // Saved as it stands when no box is ticked.
    int32_t index = kDefaultRate;
    for (int32_t i = 0; i < kRateCount; ++i) {
        if (rateBoxes_[static_cast<size_t>(i)] && rateBoxes_[static_cast<size_t>(i)]->checked) {
            index = i;
            break;
        }
    }
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->TrailingStop = static_cast<uint8_t>(index);
        profile->Save();
    }
    kit::Finish(this, kResultOk);
}

void TrailingStopUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void TrailingStopUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == kMsgKeyDown) {
        const auto key = static_cast<int32_t>(message.p1);
        if (key == kit::kKeyEnter) {
            kit::Finish(this, kResultCancel);
            *handled = true;
            return;
        }
        // Up and Down are swallowed here, so the base handler does not see them.
        if (key == kit::kKeyUp || key == kit::kKeyDown) {
            *handled = true;
            return;
        }
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
