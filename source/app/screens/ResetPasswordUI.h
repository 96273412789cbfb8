// The password reset for a member who forgot it: the account goes to the member service, which issues a new
// password.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCEdit;
class VCLabel;

// Shown modally by the login screen; its modal result is 1 after a reset, 2 when cancelled.
class ResetPasswordUI : public CustomUI {
    SCREEN_CLASS(ResetPasswordUI)
public:
    enum : int32_t {
        kResultReset = 1,
        kResultCancelled = 2,
    };

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnResize(int32_t width, int32_t height) override;

    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);

private:
    VCEdit* nameEdit_ = nullptr;  // not owned: controls of the layout
    VCLabel* versionLabel_ = nullptr;
    // A reset was sent and its reply is awaited; another screen's 120 is not this one's to report.
    bool resetPending_ = false;
};
