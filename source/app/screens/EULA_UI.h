// The licence agreement the member accepts before registering.
#pragma once

#include <memory>
#include <string>

#include "app/screens/TextPageUI.h"

// Shown modally by the login screen; its result is 1 when accepted and 2 when declined.
class EULA_UI : public TextPageUI {
public:
    const char* GetClassName() const override { return "EULA_UI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<EULA_UI>(); }
    std::string GetLayoutName() const override { return "eulaui.xml"; }
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    void OnAccept(VisualComponent* sender, const VCEventArgs& args);
    void OnDecline(VisualComponent* sender, const VCEventArgs& args);
};
