// The licence agreement.
#include "app/screens/EULA_UI.h"

#include "app/screens/ScreenControls.h"
#include "controls/html/VCHTMLViewer.h"
#include "ui/MessageBoxUI.h"

void EULA_UI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    BindViewer("DescHTML");
    if (viewer_ && viewer_->vScrollBar)
        AddWheelTarget(viewer_, viewer_->vScrollBar);
    if (VisualComponent* ok = FindScreenControl(this, "OkButton")) {
        ok->listener = this;
        ok->SetHandler(kHandlerClick, &EULA_UI::OnAccept);
    }
    if (VisualComponent* cancel = FindScreenControl(this, "CancelButton")) {
        cancel->listener = this;
        cancel->SetHandler(kHandlerClick, &EULA_UI::OnDecline);
    }
    CMessageBoxUI::Attach(this, bindings);
}

void EULA_UI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !viewer_)
        return;
    viewer_->Reformat(false, 0);
    ScrollViewerToTop();
}

void EULA_UI::OnAccept(VisualComponent*, const VCEventArgs&) {
    Finish(kResultOk);
}

void EULA_UI::OnDecline(VisualComponent*, const VCEventArgs&) {
    Finish(kResultCancel);
}

void EULA_UI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible() && message.id == kMsgBack) {
        Finish(kResultCancel);
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
