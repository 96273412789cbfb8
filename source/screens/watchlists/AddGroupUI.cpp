// The group name popups.
#include "screens/watchlists/AddGroupUI.h"

#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/stock/WatchGroupSave.h"
#include "screens/watchlists/DialogKeys.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"

namespace {
// Runs the popup that asks for a group name. OnCreate finds the controls and wires the buttons, a
// showing fills the edit box, and OnConfirm either closes with the Ok result or shows an error and
// stays open. The opener sets title and initial text before the popup is shown, and reads GetText
// after it closed.
constexpr int32_t kTextNameEmpty = 251;
}  // namespace

void AddGroupUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    if (VisualComponent* background = kit::Find(this, "BgPanel"))
        background->listener = this;
    codeEdit_ = kit::Find<VCEdit>(this, "CodeEdit");
    if (codeEdit_)
        codeEdit_->listener = this;
    mainLabel_ = kit::Find<VCLabel>(this, "MainLabel");
    kit::Bind(this, "OkButton", &AddGroupUI::OnOkButton);
    kit::Bind(this, "CancelButton", &AddGroupUI::OnCancelButton);
    CMessageBoxUI::Attach(this, bindings);
}

void AddGroupUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !codeEdit_)
        return;
    // The initial text serves one showing: cleared right after use, it leaves the next showing
    // with an empty box unless SetInitialText is called again.
    codeEdit_->SetText(initialText_);
    initialText_.clear();
    codeEdit_->SetFocus();
}

void AddGroupUI::OnConfirm() {
    // A layout without CodeEdit reads as an empty name, so it ends in the error below and never in
    // an accepted result.
    const std::string name = codeEdit_ ? codeEdit_->text : std::string();
    if (name.empty()) {
        std::string text;
        GetText(text, kTextNameEmpty);
        ShowMessage(text, "error", 0, 0, true);
        return;
    }
    if (!watchgroups::IsAcceptedGroupName(name)) {
        kit::ShowTextError(this, texts::kNameRefused);
        return;
    }
    // The result is set before the parent is shown again.
    kit::Finish(this, kResultOk);
    if (UI* parent = GetParent())
        parent->SetVisible(true);
}

void AddGroupUI::Cancel() {
    kit::Finish(this, kResultCancel);
}

void AddGroupUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden popup takes no keys, so Return or Escape meant for another screen is not taken
    // here.
    if (!IsVisible())
        return;
    // Return leaves the popup as Cancel does, wherever the focus is.
    if (watchgroups::TakeDialogKey(
            message, handled, [this] { Cancel(); }, [this] { Cancel(); }))
        return;
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void AddGroupUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    OnConfirm();
}

void AddGroupUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    Cancel();
}

void EditGroupUI::SetTitle(const std::string& text) {
    if (mainLabel_)
        mainLabel_->caption = text;
}

std::string EditGroupUI::GetText() const {
    return codeEdit_ ? codeEdit_->text : std::string();
}
