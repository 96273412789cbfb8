// The stock search popup: the member types a stock number (or number and name) and confirms.
#pragma once

#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCEdit;

// Closes with result 1 when a stock was chosen; `text` then holds what was entered.
// FIXME: the search list of matching stocks comes with the watch-list screens; until then the popup takes
// the typed text as it is.
class SearchUI : public CustomUI {
    SCREEN_CLASS(SearchUI)
public:
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Ends the popup: result 1 with the edit's text when it holds one, else 2.
    void Choose(const std::string& entered);
    void Cancel();
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    void OnEditKey(VisualComponent* sender, const VCEventArgs& args);
    VCEdit* GetEdit() const { return edit_; }

    std::string text;

private:
    VCEdit* edit_ = nullptr;  // not owned: a control of the layout
};
