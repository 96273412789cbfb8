// The licence agreement the member accepts before registering.
#pragma once

#include <memory>
#include <string>

#include "app/screens/TextPageUI.h"
#include "ui/ScreenKit.h"

// Shown modally by the login screen; its result is 1 when accepted and 2 when declined.
class EULA_UI : public TextPageUI {
    SCREEN_CLASS_WITH_LAYOUT(EULA_UI, "eulaui.xml")
public:
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    void OnAccept(VisualComponent* sender, const VCEventArgs& args);
    void OnDecline(VisualComponent* sender, const VCEventArgs& args);
};
