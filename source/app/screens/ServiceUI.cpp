// The service terms and the privacy statement.
#include "app/screens/ServiceUI.h"

#include "controls/html/VCHTMLViewer.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

// Shows one HTML text in the viewer bound here and returns it to the top each time the page
// becomes visible. The button and the back message both finish with the same OK result, so the
// caller cannot tell them apart.
void ServiceUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    BindViewer("DescHTML");
    kit::Bind(this, "YesButton", &ServiceUI::OnYes);
    CMessageBoxUI::Attach(this, bindings);
}

void ServiceUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible)
        ScrollViewerToTop();
}

void ServiceUI::OnYes(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultOk);
}

void ServiceUI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible() && message.id == kMsgBack) {
        kit::Finish(this, kResultOk);
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
