// The photo editor.
#include "app/screens/mainframe/EditPhotoUI.h"

#include "controls/VCLabel.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

// Keeps the path of a picture and the chosen tool, and shows the path in a label. The close button
// and the back message both end in OnClose.
void EditPhotoUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    pathLabel_ = kit::Find<VCLabel>(this, "PathLabel");
    kit::Bind(this, "CloseButton", &EditPhotoUI::OnClose);
    CMessageBoxUI::Attach(this, bindings);
}

bool EditPhotoUI::OpenImage(const std::string& path, const std::string&) {
    // An empty path leaves the earlier one in place. Whether the file exists is not checked.
    if (path.empty())
        return false;
    imagePath_ = path;
    if (pathLabel_)
        pathLabel_->caption = path;
    return true;
}

void EditPhotoUI::SelectTool(int32_t tool) {
    if (tool >= 0 && tool < kToolCount)
        tool_ = tool;
}

void EditPhotoUI::OnClose(VisualComponent*, const VCEventArgs&) {
    // The result is set before hiding, because hiding is what reports it to the owner.
    SetResult(kResultCancel);
    SetVisible(false);
}

void EditPhotoUI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible() && message.id == kMsgBack) {
        OnClose(nullptr, VCEventArgs());
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
