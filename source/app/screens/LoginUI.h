// Signing in: the login screen (account and password) and the relogin screen (the stored account again).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/RegisterUI.h"
#include "app/screens/ResetPasswordUI.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCCheckBox;
class VCEdit;
class VCLabel;
class VCListBox;
class EULA_UI;
class MailUI;

// Opens what follows a completed sign-in (the main frame with its news panel); true when it opened. The main
// frame installs it; without one the screens stay and report the sign-in on standard error.
using MainFrameOpener = std::function<bool()>;
void SetMainFrameOpener(MainFrameOpener opener);

class LoginUI : public CustomUI {
    SCREEN_CLASS(LoginUI)
public:
    enum : int32_t {
        kTextVersion = 12,
        kTextRoleApplied = 16,
        kTextMissingInput = 1001,
        kTextTokenFailed = 9038,
        kTextStockTableFailed = 1048,
        kTextServiceName = 30000,
        kLoginRole = 6,
        kTokenRetries = 5,
        kStatusNeedVerify = 903,
    };

    LoginUI();
    ~LoginUI() override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnChildClosed(UI* child, int32_t result) override;

    // Handlers of the layout's controls.
    void OnSelectButton(VisualComponent* sender, const VCEventArgs& args);
    void ApplyRole(VisualComponent* sender, const VCEventArgs& args);
    void OnEditKey(VisualComponent* sender, const VCEventArgs& args);
    void OnEditChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnRememberAccount(VisualComponent* sender, const VCEventArgs& args);
    void OnRememberPassword(VisualComponent* sender, const VCEventArgs& args);
    void OnConfirm(VisualComponent* sender, const VCEventArgs& args);
    void OnClearButton(VisualComponent* sender, const VCEventArgs& args);
    void OnEyeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnContactButton(VisualComponent* sender, const VCEventArgs& args);
    void OnWindowButton(VisualComponent* sender, const VCEventArgs& args);
    // The feedback mail: the login screen fades out and the mail screen returns to it.
    void OnServiceButton(VisualComponent* sender, const VCEventArgs& args);
    // The licence agreement, modally; accepting it leads on to the registration.
    void OnRegisterButton(VisualComponent* sender, const VCEventArgs& args);
    // The password reset, modally over this screen.
    void OnResetButton(VisualComponent* sender, const VCEventArgs& args);
    // Hands over to the registration: this screen hides, the registration shows and returns here when it
    // closes.
    void OpenRegistration();

    int32_t GetTokenBudget() const { return tokenBudget_; }
    VCEdit* GetPhoneEdit() const { return phoneEdit_; }
    VCEdit* GetCodeEdit() const { return codeEdit_; }
    // The popups while they live, else null.
    MailUI* GetMailScreen() const;
    EULA_UI* GetAgreementScreen() const;
    RegisterUI* GetRegisterScreen() const;
    ResetPasswordUI* GetResetScreen() const;

    // Sets the data centre's role and its service-name text.
    static void ApplyServerRole(int32_t role);
    // One name per role, 0 to 6, from the roles' service-name texts (the role's number where a text is missing).
    static std::vector<std::string> RoleNames();
    // Closes the screen and opens what follows the sign-in.
    static void EnterMainFrame(UI* screen);

private:
    VisualComponent* Control(const char* name) const;

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VCLabel* versionLabel_ = nullptr;
    VCButton* selectButton_ = nullptr;
    VCButton* openButton_ = nullptr;
    VCLabel* selectLabel_ = nullptr;
    VCListBox* roleList_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCEdit* phoneEdit_ = nullptr;
    VCEdit* codeEdit_ = nullptr;
    VCCheckBox* accountBox_ = nullptr;
    VCCheckBox* passwordBox_ = nullptr;
    VCButton* confirmButton_ = nullptr;
    VCButton* eyeButton_ = nullptr;
    VCButton* maxButton_ = nullptr;
    VCButton* normButton_ = nullptr;
    int32_t tokenBudget_ = kTokenRetries;
    PopupSlot<MailUI> mailSlot_{this};
    PopupSlot<EULA_UI> eulaSlot_{this};
    PopupSlot<RegisterUI> registerSlot_{this};
    PopupSlot<ResetPasswordUI> resetSlot_{this};
};

// Signs in again with the account, password and role kept in the profile.
class ReloginUI : public CustomUI {
    SCREEN_CLASS(ReloginUI)
public:
    static constexpr float kTimeOut = 30.0f;
    static constexpr int32_t kTextGaveUp = 9038;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;

    float GetCountdown() const { return countdown_; }

private:
    // Back to a fresh login screen.
    void ReturnToLogin();

    float countdown_ = 0.0f;
};
