// The licence agreement.
#include "app/screens/EULA_UI.h"

#include "controls/html/VCHTMLViewer.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

// Lays out the agreement text afresh at each showing and turns the accept and decline buttons into
// the modal result the opener reads.
void EULA_UI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    BindViewer("DescHTML");
    if (viewer_ && viewer_->vScrollBar)
        AddWheelTarget(viewer_, viewer_->vScrollBar);
    kit::Bind(this, "OkButton", &EULA_UI::OnAccept);
    kit::Bind(this, "CancelButton", &EULA_UI::OnDecline);
    CMessageBoxUI::Attach(this, bindings);
}

void EULA_UI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !viewer_)
        return;
    // The text is laid out before the scroll, so the jump to the top works on the finished page.
    viewer_->Reformat(false, 0);
    ScrollViewerToTop();
}

void EULA_UI::OnAccept(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultOk);
}

void EULA_UI::OnDecline(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void EULA_UI::OnMessage(const UIMessage& message, bool* handled) {
    // Going back counts as declining; a hidden screen passes the message on instead.
    if (IsVisible() && message.id == kMsgBack) {
        kit::Finish(this, kResultCancel);
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
