// The text input dialog's limit, results and placement.
#include "ui/InputUI.h"

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

// Binds the dialog's controls, keeps the typed text within the limit and closes with a result.
// Each change of the edit's text runs the limit check, which may write the cut text back. OK
// closes only when there is text, and each showing starts with an empty, focused edit, so the
// owner must read the text before showing the dialog again.
InputUI::InputUI() = default;
InputUI::~InputUI() = default;

void InputUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    board_ = kit::Bind(this, "BoardPanel");
    title_ = kit::Bind<VCLabel>(this, "TitleLabel");
    edit_ = kit::Bind<VCEdit>(this, "TextEdit", &InputUI::OnTextChanged, kHandlerChange);
    okButton_ = kit::Bind<VCButton>(this, "OkButton", &InputUI::OnOk);
    cancelButton_ = kit::Bind<VCButton>(this, "CancelButton", &InputUI::OnCancel);
    CMessageBoxUI::Attach(this, bindings);
}

std::string InputUI::GetText() const {
    return edit_ ? edit_->text : std::string();
}

bool InputUI::TrimToLimit() {
    // If setting the cut text raises the change event again, that second pass counts 20 characters
    // and ends here, without a second message.
    if (!edit_ || VCEdit::CountChars(edit_->text) <= kTextLimit)
        return false;
    // Whole characters only: a cut inside a multi-byte character would leave invalid UTF-8 behind.
    edit_->SetText(VCEdit::FirstChars(edit_->text, kTextLimit));
    std::string message;
    ::GetText(message, kTextTooLong, kTextLimit);
    ShowMessage(message, "", 0, 0, true);
    return true;
}

void InputUI::OnTextChanged(VisualComponent*, const VCEventArgs&) {
    TrimToLimit();
}

void InputUI::OnOk(VisualComponent*, const VCEventArgs&) {
    if (!edit_ || edit_->text.empty())
        return;  // nothing typed: the dialog stays open
    kit::Finish(this, kResultOk);
}

void InputUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void InputUI::OnVisibleChanged(bool visible) {
    if (!visible || !edit_)
        return;
    edit_->SetText("");
    edit_->SetFocus();
}

void InputUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    int32_t x = 0, y = 0;
    GetAnchor(x, y);
    // Must follow the base resize, which sets the anchor from the layout; only x is zeroed and y
    // stays.
    if (x != 0) {
        SetAnchor(0, y);
        GetControls()->ClearOffset();
    }
}

void InputUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    CustomUI::OnMessage(message, handled);
}
