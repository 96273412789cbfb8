// Registration of a new member: the account check, the code request to the mobile number, then the
// registration with the code the verification step returns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/screens/VerifyUI.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCEdit;
class VCLabel;

class RegisterUI : public CustomUI {
    SCREEN_CLASS(RegisterUI)
public:
    RegisterUI();
    ~RegisterUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnResize(int32_t width, int32_t height) override;

    // Handlers of the layout's controls.
    void OnCheckAccount(VisualComponent* sender, const VCEventArgs& args);
    void OnRequestCode(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    void OnPhoneButton(VisualComponent* sender, const VCEventArgs& args);
    void OnAccountChanged(VisualComponent* sender, const VCEventArgs& args);

    // The account the service last found free and that the account edit still holds, or an empty text.
    const std::string& GetCheckedAccount() const { return checkedAccount_; }
    VerifyUI* PeekVerify() const { return verify_.Peek(); }

private:
    // Back to "account not checked": the code request waits for a new check.
    void ForgetAccountCheck();

    VCEdit* nameEdit_ = nullptr;  // not owned: controls of the layout
    VCEdit* phoneEdit_ = nullptr;
    VCEdit* passwordEdit_ = nullptr;
    VCEdit* confirmEdit_ = nullptr;
    VCLabel* verifyLabel_ = nullptr;
    VCLabel* versionLabel_ = nullptr;
    VCButton* okButton_ = nullptr;
    PopupSlot<VerifyUI> verify_{this};
    // The account sent for checking while its reply is awaited, and the one found free.
    std::string pendingAccount_;
    std::string checkedAccount_;
    // This screen asked for a code and waits for the reply (a resend's reply belongs to the code screen).
    bool codeRequestPending_ = false;
};
