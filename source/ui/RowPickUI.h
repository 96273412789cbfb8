// The row-count picker: one choice out of four numbered check boxes.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <array>
#include <memory>
#include <string>

class VCButton;
class VCCheckBox;

// Shown modally by the block view; on result 1 the owner reads GetSelectedRow and stores it as
// "ShowBrowseNum". A box's value is the digit its caption begins with.
class RowPickUI : public CustomUI {
    SCREEN_CLASS(RowPickUI)
public:
    RowPickUI();
    ~RowPickUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // The value of the first checked box, or -1 when none is checked.
    int32_t GetSelectedRow() const;
    VCCheckBox* GetBox(size_t index) const { return index < boxes_.size() ? boxes_[index] : nullptr; }

private:
    void Choose(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    static int32_t ValueOf(const VCCheckBox* box);

    VCButton* cancelButton_ = nullptr;  // not owned: controls of the layout
    VCButton* okButton_ = nullptr;
    std::array<VCCheckBox*, 4> boxes_{};
};
