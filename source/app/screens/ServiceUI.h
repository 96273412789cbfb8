// The service terms and the privacy statement: a heading, a scrolling text and one button.
#pragma once

#include <memory>
#include <string>

#include "app/screens/TextPageUI.h"

// Kept for the settings and registration pages that may link them; nothing opens them yet.
class ServiceUI : public TextPageUI {
public:
    const char* GetClassName() const override { return "ServiceUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<ServiceUI>(); }
    std::string GetLayoutName() const override { return "serviceui.xml"; }
    void OnCreate(UIBindings* bindings) override;
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    void OnYes(VisualComponent* sender, const VCEventArgs& args);
};

class PrivacyUI : public ServiceUI {
public:
    const char* GetClassName() const override { return "PrivacyUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<PrivacyUI>(); }
    std::string GetLayoutName() const override { return "privacyui.xml"; }
};
