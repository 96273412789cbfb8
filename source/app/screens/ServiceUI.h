// The service terms and the privacy statement: a heading, a scrolling text and one button.
#pragma once

#include <memory>
#include <string>

#include "app/screens/TextPageUI.h"
#include "ui/ScreenKit.h"

// Kept for the settings and registration pages that may link them; nothing opens them yet.
class ServiceUI : public TextPageUI {
    SCREEN_CLASS(ServiceUI)
public:
    void OnCreate(UIBindings* bindings) override;
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    void OnYes(VisualComponent* sender, const VCEventArgs& args);
};

class PrivacyUI : public ServiceUI {
    SCREEN_CLASS(PrivacyUI)
public:
};
