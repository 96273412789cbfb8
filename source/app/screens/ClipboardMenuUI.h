// The clipboard menu: a small bar of Paste, Copy, Cut and Select placed just above an edit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/CustomUI.h"

class VCEdit;
struct VCEventArgs;

class ClipboardMenuUI : public CustomUI {
public:
    enum Command : int32_t { kPaste = 1, kSelect = 2, kCopy = 4, kCut = 8 };
    static constexpr int32_t kMsgCommandDone = 359;

    ClipboardMenuUI();
    ~ClipboardMenuUI() override;

    const char* GetClassName() const override { return "ClipboardMenuUI"; }
    // Made by the start-up only, never by class name.
    std::unique_ptr<UI> New() const override { return nullptr; }
    std::string GetLayoutName() const override { return "clipboardmenuui.xml"; }
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Lays the bar out for the edit (the commands it allows now) and places it just above the edit's caret,
    // inside the window. The caller shows the screen.
    void ShowFor(VCEdit* edit);
    // The commands offered for the edit as it is now: a bit set of Command.
    static int32_t CommandsFor(const VCEdit* edit);

    // The draw hook of the bar: its background and the separators.
    void PaintBar(VisualComponent* sender, const VCEventArgs& args);
    void PressButton(VisualComponent* sender, const VCEventArgs& args);

    int32_t GetLastCommand() const { return lastCommand_; }
    const std::vector<int32_t>& GetSeparators() const { return separators_; }
    // The edit the menu works on while it still exists, else null.
    VCEdit* GetTarget() const;

private:
    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* buttons_[4] = {};    // Paste, Copy, Cut, Select: the order they stand in the bar
    VCEdit* target_ = nullptr;
    std::weak_ptr<const int> targetLife_;
    int32_t lastCommand_ = 0;
    std::vector<int32_t> separators_;
};
