// The row-count picker's boxes and result.
#include "ui/RowPickUI.h"

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "foundation/UserProfile.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

RowPickUI::RowPickUI() = default;
RowPickUI::~RowPickUI() = default;

void RowPickUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i] = kit::Bind<VCCheckBox>(this, "CheckBox" + std::to_string(i));
        if (boxes_[i])
            boxes_[i]->SetHandler(kHandlerClick, &RowPickUI::Choose);
    }
    okButton_ = kit::Bind<VCButton>(this, "OkButton");
    if (okButton_)
        okButton_->SetHandler(kHandlerClick, &RowPickUI::OnOk);
    cancelButton_ = kit::Bind<VCButton>(this, "CancelButton");
    if (cancelButton_)
        cancelButton_->SetHandler(kHandlerClick, &RowPickUI::OnCancel);
    CMessageBoxUI::Attach(this, bindings);
}

// Only the first character counts: "5" gives 5, but "10" gives 1. The cast keeps bytes above 127
// from turning negative before the subtraction.
int32_t RowPickUI::ValueOf(const VCCheckBox* box) {
    // A box without a caption stands for no count (the first character of an empty text is its end).
    return box->caption.empty() ? -1 : static_cast<unsigned char>(box->caption[0]) - '0';
}

// Checking by sender leaves exactly one box on, even when the tapped box was already checked.
void RowPickUI::Choose(VisualComponent* sender, const VCEventArgs&) {
    for (VCCheckBox* box : boxes_) {
        if (box)
            box->checked = box == sender;
    }
}

// Nothing is stored here; the chosen count is read from the boxes through GetSelectedRow.
void RowPickUI::OnOk(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultOk);
}

void RowPickUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

// Gives -1 both when no box is checked and when the checked one has no caption.
int32_t RowPickUI::GetSelectedRow() const {
    for (const VCCheckBox* box : boxes_) {
        if (box && box->checked)
            return ValueOf(box);
    }
    return -1;
}

void RowPickUI::OnVisibleChanged(bool visible) {
    if (!visible)
        return;
    const UserProfile* profile = UserProfile::Instance();
    const int32_t rows = profile ? profile->ShowBrowseNum : -1;
    bool any = false;
    for (VCCheckBox* box : boxes_) {
        if (!box)
            continue;
        // Without a profile `rows` is -1, the same value ValueOf gives a box without a caption;
        // the caption test keeps the two from matching.
        box->checked = !box->caption.empty() && ValueOf(box) == rows;
        any = any || box->checked;
    }
    // A stored count that no caption offers, say 7 among boxes 3, 4 and 5, falls back to the first
    // box, so the picker opens with a choice made.
    if (!any && boxes_[0])
        boxes_[0]->checked = true;
}

void RowPickUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    CustomUI::OnMessage(message, handled);
}
