// The registration screen.
#include "app/screens/RegisterUI.h"

#include "app/screens/AccountForms.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/StringUtil.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

using namespace accountforms;

// Registration runs as a chain of replies: account check, code request, code screen, registration.
// pendingAccount_ holds the account under check and checkedAccount_ the one found free; the chain
// goes on only while the latter equals the text in the account edit. Editing the account drops
// both and disables the OK button. codeRequestPending_ marks a code reply as this screen's own,
// and the code screen's result comes back through OnChildClosed, which sends the registration.
RegisterUI::RegisterUI() = default;
RegisterUI::~RegisterUI() = default;

void RegisterUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    nameEdit_ = kit::Find<VCEdit>(this, "NameEdit");
    phoneEdit_ = kit::Find<VCEdit>(this, "PhoneEdit");
    passwordEdit_ = kit::Find<VCEdit>(this, "PasswordEdit");
    confirmEdit_ = kit::Find<VCEdit>(this, "ConfirmEdit");
    verifyLabel_ = kit::Find<VCLabel>(this, "VerifyLabel");
    versionLabel_ = kit::Find<VCLabel>(this, "VersionLabel");
    // The typed pointer serves to enable and disable the button; its click handler is bound
    // separately below.
    okButton_ = kit::Find<VCButton>(this, "OkButton");
    kit::Bind(this, "ConfirmButton", &RegisterUI::OnCheckAccount);
    kit::Bind(this, "OkButton", &RegisterUI::OnRequestCode);
    kit::Bind(this, "CancelButton", &RegisterUI::OnCancel);
    kit::Bind(this, "PhoneButton", &RegisterUI::OnPhoneButton);
    kit::Bind(this, "NameEdit", &RegisterUI::OnAccountChanged, kHandlerChange);
    kit::Show(kit::Find(this, "ScrollBar"), false);
    CMessageBoxUI::Attach(this, bindings);
}

void RegisterUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    for (VCEdit* edit : {nameEdit_, phoneEdit_, confirmEdit_, passwordEdit_})
        SetEditText(edit, "");
    // Called outright because the change handler would not do it on a first showing: the empty
    // edit equals the empty checkedAccount_, and the button would keep its state.
    ForgetAccountCheck();
    codeRequestPending_ = false;
    SetVersionCaption(versionLabel_);
    if (nameEdit_)
        nameEdit_->SetFocus();
}

void RegisterUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (GetControls())
        GetControls()->ClearOffset();
}

void RegisterUI::ForgetAccountCheck() {
    pendingAccount_.clear();
    checkedAccount_.clear();
    if (okButton_)
        okButton_->SetEnabled(false);
    kit::Show(verifyLabel_, false);
}

void RegisterUI::OnAccountChanged(VisualComponent*, const VCEventArgs&) {
    // A free account stays free only as long as it is the one in the edit.
    const std::string& account = EditText(nameEdit_);
    // Text equal to the pending account keeps a running check alive. With "a@b" checked, typing
    // "a@bc" matches neither text, so the button goes off and a new check is needed.
    if (account != checkedAccount_ && account != pendingAccount_)
        ForgetAccountCheck();
}

void RegisterUI::OnCheckAccount(VisualComponent*, const VCEventArgs&) {
    std::string account = EditText(nameEdit_);
    // Only the presence of "@" is tested here; the rest is left to the reply.
    if (account.find('@') == std::string::npos) {
        kit::ShowTextError(this, kTextAccountNotMail);
        return;
    }
    if (RemoveChar(account, ' '))
        SetEditText(nameEdit_, account);
    ForgetAccountCheck();
    GameCenter* center = GameCenter::Instance();
    // Set only when the request was accepted; with no pending account, a successful reply is
    // ignored.
    if (center && center->RequestAccountCheck(account, GetClassName()))
        pendingAccount_ = account;
}

void RegisterUI::OnRequestCode(VisualComponent*, const VCEventArgs&) {
    // Zero means the two passwords pass; any other value is the text id of the error to show.
    if (const int32_t error = CheckNewPassword(EditText(passwordEdit_), EditText(confirmEdit_))) {
        kit::ShowTextError(this, error);
        return;
    }
    // The button is disabled until a check succeeds; a click that reaches here anyway sends nothing unchecked.
    if (checkedAccount_.empty() || checkedAccount_ != EditText(nameEdit_))
        return;
    // The data centre sends no code request without a number: say so rather than do nothing.
    const std::string& phone = EditText(phoneEdit_);
    if (phone.empty()) {
        kit::ShowTextError(this, kTextNoMobile);
        return;
    }
    GameCenter* center = GameCenter::Instance();
    if (center && center->RequestVerifyCode(phone, VerifyUI::kCodeType, GetClassName()))
        codeRequestPending_ = true;
}

void RegisterUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    CloseAnimated();
}

void RegisterUI::OnPhoneButton(VisualComponent*, const VCEventArgs&) {}

void RegisterUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    VerifyUI* verify = verify_.Peek();
    // Other children, and a code screen closed without a code, end here and leave the checked
    // account as it is, so the code can be requested again.
    if (!verify || child != verify || result != VerifyUI::kResultCodeEntered)
        return;
    // The account edit cannot change while the code screen is up, but the rule holds here too.
    if (checkedAccount_.empty() || checkedAccount_ != EditText(nameEdit_))
        return;
    if (GameCenter* center = GameCenter::Instance()) {
        center->RequestRegister(EditText(nameEdit_), EditText(phoneEdit_), EditText(passwordEdit_),
                                EditText(confirmEdit_), verify->GetCode(), GetClassName());
    }
}

void RegisterUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    const int32_t status = static_cast<int32_t>(message.p1);
    switch (message.id) {
    case kMsgBack:
        CloseAnimated();
        break;
    case GameCenter::kMsgServerNotice:
        ShowMessage(message.text ? *message.text : std::string(), "Kick_out", 0, 0, true);
        break;
    case GameCenter::kMsgRegister:
        if (status != 0)
            ShowErrorCode(status);
        else
            CloseAnimated();  // the data centre signs the new member in; the login screen takes over
        break;
    case GameCenter::kMsgAccountCheck: {
        // Copied before clearing, because the comparison below still needs the account this reply
        // is about.
        const std::string account = pendingAccount_;
        pendingAccount_.clear();
        if (status != 0) {
            ShowErrorCode(status);
            // A failed check, whatever its status, drops the result and empties the edit, so the
            // member has to type the account again.
            ForgetAccountCheck();
            SetEditText(nameEdit_, "");
        } else if (!account.empty() && account == EditText(nameEdit_)) {
            checkedAccount_ = account;
            if (okButton_)
                okButton_->SetEnabled(true);
            kit::Show(verifyLabel_, true);
        }
        break;
    }
    case GameCenter::kMsgVerifyCode:
        if (!codeRequestPending_) {
            // Passed to the base class without being marked handled, because this screen has no
            // code request of its own open.
            CustomUI::OnMessage(message, handled);
            return;
        }
        codeRequestPending_ = false;
        if (status != 0) {
            ShowErrorCode(status);
        } else if (VerifyUI* verify = verify_.Get()) {
            // The number is handed over before the screen is shown, so it is in place when the
            // modal screen appears.
            verify->SetPhone(EditText(phoneEdit_));
            verify->ShowModal(true);
        }
        break;
    default:
        CustomUI::OnMessage(message, handled);
        return;
    }
    *handled = true;
}
