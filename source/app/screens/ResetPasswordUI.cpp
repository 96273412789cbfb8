// The password reset screen.
#include "app/screens/ResetPasswordUI.h"

#include "app/screens/AccountForms.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

using namespace accountforms;

namespace {

// Asks for an account name and has the data centre request a password reset for it. OK sends the
// request and marks it pending; the reply arrives in OnMessage, which shows either the error or a
// success box carrying this title. Closing the success box finishes the screen with the reset
// result, while the cancel button and the back message end it with the cancelled one.
// OnMessageBoxResult knows the success box by its title alone, so both places must keep using this
// constant.
const char* const kResetTitle = "reset";

}  // namespace

void ResetPasswordUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    nameEdit_ = kit::Find<VCEdit>(this, "NameEdit");
    versionLabel_ = kit::Find<VCLabel>(this, "VersionLabel");
    kit::Bind(this, "OkButton", &ResetPasswordUI::OnOk);
    kit::Bind(this, "CancelButton", &ResetPasswordUI::OnCancel);
    CMessageBoxUI::Attach(this, bindings);
}

void ResetPasswordUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    // The account typed before stays for another try.
    kit::Show(kit::Find(this, "VerifyButton"), false);
    kit::Show(kit::Find(this, "VerifyLabel"), false);
    SetVersionCaption(versionLabel_);
    if (nameEdit_)
        nameEdit_->SetFocus();
}

void ResetPasswordUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (GetControls())
        GetControls()->ClearOffset();
}

void ResetPasswordUI::OnOk(VisualComponent*, const VCEventArgs&) {
    const std::string& account = EditText(nameEdit_);
    if (account.empty()) {
        std::string text;
        GetText(text, kTextNoAccount);
        ShowMessage(text, "err", 0, 0, true);
        return;
    }
    // Sent as typed: a mobile number is an account here as well as an e-mail address.
    GameCenter* center = GameCenter::Instance();
    // Marked pending only when the call returns true, so a missing data centre or a refused
    // request leaves OnMessage ignoring replies as before.
    if (center && center->RequestResetPassword(account, GetClassName()))
        resetPending_ = true;
}

void ResetPasswordUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancelled);
}

void ResetPasswordUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    switch (message.id) {
    case kMsgBack:
        SetResult(kResultCancelled);
        CloseAnimated();
        break;
    case GameCenter::kMsgResetPassword: {
        // With no request of its own outstanding, the reply goes to the base class, which also
        // decides whether it counts as handled.
        if (!resetPending_) {
            CustomUI::OnMessage(message, handled);
            return;
        }
        // Cleared before either box is shown, so one request reports one reply; after an error the
        // user can press OK again.
        resetPending_ = false;
        const int32_t status = static_cast<int32_t>(message.p1);
        if (status != 0) {
            ShowErrorCode(status);
        } else {
            std::string text;
            GetText(text, kTextPasswordReset);
            ShowMessage(text, kResetTitle, 0, 0, true);
        }
        break;
    }
    default:
        CustomUI::OnMessage(message, handled);
        return;
    }
    *handled = true;
}

void ResetPasswordUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t) {
    // Whatever button closed it, the reset is done: back to the login screen.
    if (request.title == kResetTitle)
        kit::Finish(this, kResultReset);
}
