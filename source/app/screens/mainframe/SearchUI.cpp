// The stock search popup.
#include "app/screens/mainframe/SearchUI.h"

#include "controls/VCEdit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

namespace {
constexpr int32_t kKeyEnter = 13;
}  // namespace

void SearchUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    edit_ = kit::Bind<VCEdit>(this, "SearchEdit", &SearchUI::OnEditKey, kHandlerKeyDown);
    kit::Bind(this, "OkButton", &SearchUI::OnOk);
    kit::Bind(this, "CancelButton", &SearchUI::OnCancel);
    CMessageBoxUI::Attach(this, bindings);
}

void SearchUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // Each showing starts with an empty, focused edit; hiding returns before the edit is touched.
    if (!visible || !edit_)
        return;
    edit_->SetText("");
    edit_->SetFocus();
}

// An empty entry overwrites `text` too and ends as a cancel, whereas Cancel() keeps the earlier
// value.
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
    // Without an edit, the empty string makes Choose end the popup as a cancel.
    Choose(edit_ ? edit_->text : std::string());
}

void SearchUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    Cancel();
}

void SearchUI::OnEditKey(VisualComponent*, const VCEventArgs& args) {
    // Enter takes the OK button's path; OnOk ignores its sender, so null will do.
    if (args.key == kKeyEnter)
        OnOk(nullptr, args);
}

void SearchUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden popup leaves the back message to the base class.
    if (IsVisible() && message.id == kMsgBack) {
        Cancel();
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
