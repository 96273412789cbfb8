// The one-time code step of the registration: the code the member received, sent again on request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCEdit;
class VCLabel;

// Opened modally by the registration screen; its modal result tells the opener how it ended.
class VerifyUI : public CustomUI {
    SCREEN_CLASS(VerifyUI)
public:
    enum : int32_t {
        kResultCodeEntered = 1,
        kResultCancelled = 2,
        kCodeType = 1,  // the code request's type for a registration
    };

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    void OnResend(VisualComponent* sender, const VCEventArgs& args);

    // The mobile number the code goes to, set by the opener before it shows this screen.
    void SetPhone(const std::string& phone);
    const std::string& GetCode() const;

private:
    VCEdit* codeEdit_ = nullptr;  // not owned: controls of the layout
    VCEdit* phoneEdit_ = nullptr;
    VCLabel* verifyLabel_ = nullptr;
    VCLabel* versionLabel_ = nullptr;
    // A resend is waiting for its reply: a code reply of the registration screen's own request is not this
    // screen's to report.
    bool resendPending_ = false;
};
