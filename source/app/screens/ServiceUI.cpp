// The service terms and the privacy statement.
#include "app/screens/ServiceUI.h"

#include "app/screens/ScreenControls.h"
#include "controls/html/VCHTMLViewer.h"
#include "ui/MessageBoxUI.h"

void ServiceUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    BindViewer("DescHTML");
    if (VisualComponent* yes = FindScreenControl(this, "YesButton")) {
        yes->listener = this;
        yes->SetHandler(kHandlerClick, &ServiceUI::OnYes);
    }
    CMessageBoxUI::Attach(this, bindings);
}

void ServiceUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible)
        ScrollViewerToTop();
}

void ServiceUI::OnYes(VisualComponent*, const VCEventArgs&) {
    Finish(kResultOk);
}

void ServiceUI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible() && message.id == kMsgBack) {
        Finish(kResultOk);
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
