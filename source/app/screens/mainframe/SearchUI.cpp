// The stock search popup.
#include "app/screens/mainframe/SearchUI.h"

#include "app/screens/ScreenControls.h"
#include "controls/VCEdit.h"
#include "ui/MessageBoxUI.h"

namespace {
constexpr int32_t kKeyEnter = 13;
}  // namespace

void SearchUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    edit_ = FindScreenControl<VCEdit>(this, "SearchEdit");
    if (edit_) {
        edit_->listener = this;
        edit_->SetHandler(kHandlerKeyDown, &SearchUI::OnEditKey);
    }
    if (VisualComponent* ok = FindScreenControl(this, "OkButton")) {
        ok->listener = this;
        ok->SetHandler(kHandlerClick, &SearchUI::OnOk);
    }
    if (VisualComponent* cancel = FindScreenControl(this, "CancelButton")) {
        cancel->listener = this;
        cancel->SetHandler(kHandlerClick, &SearchUI::OnCancel);
    }
    CMessageBoxUI::Attach(this, bindings);
}

void SearchUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !edit_)
        return;
    edit_->SetText("");
    edit_->SetFocus();
}

void SearchUI::Choose(const std::string& entered) {
    text = entered;
    SetResult(text.empty() ? kResultCancel : kResultOk);
    SetVisible(false);
}

void SearchUI::Cancel() {
    SetResult(kResultCancel);
    SetVisible(false);
}

void SearchUI::OnOk(VisualComponent*, const VCEventArgs&) {
    Choose(edit_ ? edit_->text : std::string());
}

void SearchUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    Cancel();
}

void SearchUI::OnEditKey(VisualComponent*, const VCEventArgs& args) {
    if (args.key == kKeyEnter)
        OnOk(nullptr, args);
}

void SearchUI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible() && message.id == kMsgBack) {
        Cancel();
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
