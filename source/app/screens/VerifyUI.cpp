// The one-time code screen of the registration.
#include "app/screens/VerifyUI.h"

#include "app/screens/AccountForms.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

using namespace accountforms;

// The control pointers found here serve the later calls: OnVisibleChanged empties the code field,
// OnOk reads it, and OnResend reads the phone field.
void VerifyUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    codeEdit_ = kit::Find<VCEdit>(this, "OtpCodeEdit");
    phoneEdit_ = kit::Find<VCEdit>(this, "PhoneEdit");
    verifyLabel_ = kit::Find<VCLabel>(this, "VerifyLabel");
    versionLabel_ = kit::Find<VCLabel>(this, "VersionLabel");
    kit::Bind(this, "OkButton", &VerifyUI::OnOk);
    kit::Bind(this, "CancelButton", &VerifyUI::OnCancel);
    kit::Bind(this, "ResendButton", &VerifyUI::OnResend);
    kit::Show(kit::Find(this, "ScrollBar"), false);
    CMessageBoxUI::Attach(this, bindings);
}

// Each showing starts afresh: the old code is erased and a resend still waiting is forgotten, so
// its late reply is not reported here. The phone field is left alone because the opener fills it
// before showing the screen.
void VerifyUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    SetEditText(codeEdit_, "");
    resendPending_ = false;
    kit::Show(verifyLabel_, false);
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

// Returns a reference, not a copy; a caller that needs the code later should copy it.
const std::string& VerifyUI::GetCode() const {
    return EditText(codeEdit_);
}

// Only an empty code is stopped here. Any other text ends the screen with kResultCodeEntered, and
// the opener then reads it through GetCode.
void VerifyUI::OnOk(VisualComponent*, const VCEventArgs&) {
    if (GetCode().empty()) {
        kit::ShowTextError(this, kTextNoCode);
        return;
    }
    kit::Finish(this, kResultCodeEntered);
}

void VerifyUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancelled);
}

// The number is read from the field at each press, so it is the field's present text that is used.
// The pending mark is set only when the request was accepted; otherwise OnMessage would claim a
// reply that belongs to another request.
void VerifyUI::OnResend(VisualComponent*, const VCEventArgs&) {
    const std::string& phone = EditText(phoneEdit_);
    if (phone.empty()) {
        kit::ShowTextError(this, kTextNoMobile);
        return;
    }
    GameCenter* center = GameCenter::Instance();
    if (center && center->RequestVerifyCode(phone, kCodeType, GetClassName()))
        resendPending_ = true;
}

// While hidden, the screen drops the message before even the base class sees it.
void VerifyUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    // Escape cancels this step only; the registration beneath stays.
    if (message.id == kMsgBack) {
        kit::Finish(this, kResultCancelled);
        *handled = true;
        return;
    }
    // The mark is cleared before the outcome is shown, so one resend reports one reply and a
    // further one goes to the base class. A status of 0 means the code was sent; other values go
    // to ShowErrorCode.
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
