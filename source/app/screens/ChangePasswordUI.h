// The password change page of the settings for a signed-in member: the new password twice, stored in the
// profile once the member service has taken it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCEdit;

class ChangePasswordUI : public CustomUI {
    SCREEN_CLASS(ChangePasswordUI)
public:
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnResize(int32_t width, int32_t height) override;

    void OnOk(VisualComponent* sender, const VCEventArgs& args);

    // Whether a change was sent and its reply has not come yet.
    bool IsChangePending() const { return pending_; }

private:
    VCEdit* newEdit_ = nullptr;  // not owned: controls of the layout
    VCEdit* checkEdit_ = nullptr;
    VisualComponent* bgPanel_ = nullptr;
    // The password sent, kept until the reply: the edits may be emptied or retyped meanwhile, and the
    // profile must get what the service took.
    std::string sentPassword_;
    bool pending_ = false;
};
