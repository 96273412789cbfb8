// The one-time code screen of the registration.
#include "app/screens/VerifyUI.h"

#include "app/screens/AccountForms.h"
#include "app/screens/ScreenControls.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"

using namespace accountforms;

namespace {

void ShowError(UI* screen, int32_t textId) {
    std::string text;
    GetText(text, textId);
    screen->ShowMessage(text, "err", 0, 0, true);
}

}  // namespace

void VerifyUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    codeEdit_ = FindScreenControl<VCEdit>(this, "OtpCodeEdit");
    phoneEdit_ = FindScreenControl<VCEdit>(this, "PhoneEdit");
    verifyLabel_ = FindScreenControl<VCLabel>(this, "VerifyLabel");
    versionLabel_ = FindScreenControl<VCLabel>(this, "VersionLabel");
    auto bind = [this](const char* name, void (VerifyUI::*handler)(VisualComponent*, const VCEventArgs&)) {
        if (VisualComponent* control = FindScreenControl(this, name)) {
            control->listener = this;
            control->SetHandler(kHandlerClick, handler);
        }
    };
    bind("OkButton", &VerifyUI::OnOk);
    bind("CancelButton", &VerifyUI::OnCancel);
    bind("ResendButton", &VerifyUI::OnResend);
    ShowScreenControl(FindScreenControl(this, "ScrollBar"), false);
    CMessageBoxUI::Attach(this, bindings);
}

void VerifyUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    SetEditText(codeEdit_, "");
    resendPending_ = false;
    ShowScreenControl(verifyLabel_, false);
    SetVersionCaption(versionLabel_);
    if (codeEdit_)
        codeEdit_->SetFocus();
}

void VerifyUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (GetControls())
        GetControls()->ClearOffset();
}

void VerifyUI::SetPhone(const std::string& phone) {
    SetEditText(phoneEdit_, phone);
}

const std::string& VerifyUI::GetCode() const {
    return EditText(codeEdit_);
}

void VerifyUI::Finish(int32_t result) {
    SetResult(result);
    // Hiding a modal screen hands the result to the opener's OnChildClosed.
    SetVisible(false);
}

void VerifyUI::OnOk(VisualComponent*, const VCEventArgs&) {
    if (GetCode().empty()) {
        ShowError(this, kTextNoCode);
        return;
    }
    Finish(kResultCodeEntered);
}

void VerifyUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    Finish(kResultCancelled);
}

void VerifyUI::OnResend(VisualComponent*, const VCEventArgs&) {
    const std::string& phone = EditText(phoneEdit_);
    if (phone.empty()) {
        ShowError(this, kTextNoMobile);
        return;
    }
    GameCenter* center = GameCenter::Instance();
    if (center && center->RequestVerifyCode(phone, kCodeType, GetClassName()))
        resendPending_ = true;
}

void VerifyUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    // Escape cancels this step only; the registration beneath stays.
    if (message.id == kMsgBack) {
        Finish(kResultCancelled);
        *handled = true;
        return;
    }
    if (message.id == GameCenter::kMsgVerifyCode && resendPending_) {
        resendPending_ = false;
        const int32_t status = static_cast<int32_t>(message.p1);
        if (status != 0) {
            ShowErrorCode(status);
        } else {
            std::string text;
            GetText(text, kTextCodeResent);
            ShowMessage(text, "resent", 0, 0, true);
        }
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
